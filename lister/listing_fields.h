#pragma once
// The steps of one listing line, open to the tests.
#include <cstdint>
#include <ctime>
#include <string_view>

#include "common/text_helpers.h"
#include "lister/run_state.h"

namespace lister {

// The seconds count of the host clock's last reading in an area, with the second of time()
// it was taken in: the new-file test reads the clock afresh for every entry.
struct EntryClock {
  std::time_t second = -1;
  std::int64_t nowCount = 0;
};

// Size format 1: name, size, date (mm-dd-yy), optional [counter], description.
void ProcessLineFromListing(RunState& run, std::string_view line, AreaTotals& totals,
                            AreaTotals& newfilesTotals, bool& newfilesHeaderWritten,
                            EntryClock& clock);
// Disk format: name, optional [counter], description; size and date from the file itself.
void ProcessLineFromDisk(RunState& run, std::string_view line, const ShortString& fileDir,
                         AreaTotals& totals, AreaTotals& newfilesTotals,
                         bool& newfilesHeaderWritten, EntryClock& clock);

// Pre: line begins with a blank or "+".
void FormatContinuationLine(ShortString& line);
// Pre: rest has no leading blanks. Returns "[nnn]", "[000]" when there is no counter.
ShortString TakeDownloadCounter(ShortString& rest);
// "MISSING" and "??-??-??" (and a log line) when the file cannot be opened.
void LookUpFileOnDisk(RunState& run, const ShortString& path, ShortString& sizeText,
                      ShortString& dateText);
ShortString TransferTimes(const ShortString& sizeText);
ShortString TransferTime(std::int64_t size, std::uint16_t rate);
void WriteDescription(dos::TextWriter& list, const ShortString& description);
void AddEntryToTotals(AreaTotals& totals, const ShortString& sizeText,
                      const ShortString& counterText);

}  // namespace lister
