#pragma once
// The steps of one listing line, open to the tests.
#include <cstdint>

#include "lister/run_state.h"

namespace lister {

// Size format 1: name, size, date (mm-dd-yy), optional [counter], description.
void ProcessLineFromListing(RunState& run, ShortString line, AreaTotals& totals,
                            AreaTotals& newfilesTotals, bool& newfilesHeaderWritten);
// Disk format: name, optional [counter], description; size and date from the file itself.
void ProcessLineFromDisk(RunState& run, ShortString line, const ShortString& fileDir,
                         AreaTotals& totals, AreaTotals& newfilesTotals,
                         bool& newfilesHeaderWritten);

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
