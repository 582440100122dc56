#include "lister/lists/listing_lines.h"

#include <array>
#include <string_view>

#include "common/io_check.h"
#include "lister/lists/area_boxes.h"
#include "lister/lists/disk_lookup.h"
#include "lister/lists/entry_text.h"
#include "lister/lists/line_scan.h"
#include "lister/lists/new_file_clock.h"
#include "lister/lists/new_file_window.h"
#include "lister/lists/run_files_check.h"
#include "lister/lists/run_observer.h"
#include "lister/lists/wrapping_sum.h"
#include "platform/dos/text_reader.h"

// A million entries must cost little more than copying their bytes, so an entry is taken
// apart through views of its line and built up where a list's buffer keeps it, not through a
// chain of copies.
namespace lister {

namespace {

// One area while its listing is walked.
struct AreaListing {
  AreaListing(RunState& runIn, const ShortString& fileDirIn, AreaTotals& totalsIn)
      : run(runIn),
        fileDir(fileDirIn),
        totals(totalsIn),
        clock(runIn.clock, runIn.settings.DaysInNewfiles) {}

  RunState& run;
  const ShortString& fileDir;  // where the disk format looks its files up
  AreaTotals& totals;
  // The Newfiles list's side of the area: its box is written before its first new entry.
  AreaTotals newfilesTotals;
  bool newfilesHeaderWritten = false;
  NewFileClock clock;
};

void AddToTotals(AreaTotals& totals, std::int64_t size, std::int64_t count) {
  totals.Bytes = WrappingAdd(totals.Bytes, size);
  totals.Files = WrappingAdd(totals.Files, 1);
  totals.DownloadedBytes = WrappingAdd(totals.DownloadedBytes, WrappingMultiply(count, size));
  totals.Downloads = WrappingAdd(totals.Downloads, count);
}

void WriteEntry(AreaListing& area, const EntryFields& f, bool monthFirst) {
  RunState& run = area.run;
  std::int64_t size = SizeValue(f.size);
  std::int64_t count = CounterValue(f.counter);
  bool isNew = run.HasNewfiles() && IsNewFileAt(f.date, monthFirst, area.clock.Threshold());
  if (!isNew) {
    // Only the Allfiles list takes it, so it is put down straight into that list's buffer,
    // with no copy.
    char* at = nullptr;
    IO_CHECK(run.allfiles.Reserve(at));
    IO_CHECK(run.allfiles.Commit(static_cast<std::size_t>(PutEntry(at, f, size) - at)));
  } else {
    // Built once in a block of its own and written from there to both lists.
    std::array<char, kEntryRoom> block;
    std::string_view entry(block.data(),
                           static_cast<std::size_t>(PutEntry(block.data(), f, size) - block.data()));
    IO_CHECK(run.allfiles.Write(entry));
    if (!area.newfilesHeaderWritten) {
      area.newfilesHeaderWritten = true;
      WriteAreaHeader(run.newfiles, area.totals);
    }
    IO_CHECK(run.newfiles.Write(entry));
    AddToTotals(area.newfilesTotals, size, count);
  }
  AddToTotals(area.totals, size, count);
  if (run.observer != nullptr) [[unlikely]] {
    ObservedEntry observed;
    observed.name = f.name;
    observed.size = size;
    // Only a disk look-up writes "MISSING"; in a listing it is just a size word.
    observed.missing = !monthFirst && f.size == "MISSING";
    observed.dateText = f.date;
    observed.date = EntryCalendarDate(f.date, monthFirst);
    observed.downloads = count;
    observed.description = f.description;
    observed.isNew = isNew;
    observed.lineNumber = run.listingLine;
    run.observer->OnEntry(observed);
  }
}

// An empty or continuation line. Pre: a padded line.
void WritePlainLine(RunState& run, std::string_view line) {
  if (line.empty()) {
    IO_CHECK(run.allfiles.WriteLine({}));
    return;
  }
  std::string_view text;
  if (!ContinuationText(line, text)) {
    IO_CHECK(run.allfiles.WriteLine(line));
    if (run.observer != nullptr) run.observer->OnContinuation(line, run.listingLine);
    return;
  }
  char* at = nullptr;
  IO_CHECK(run.allfiles.Reserve(at));
  std::size_t length = static_cast<std::size_t>(PutContinuation(at, text) - at);
  // The view of the line as written, without its CR LF, before Commit may move the buffer.
  if (run.observer != nullptr) run.observer->OnContinuation({at, length - 2}, run.listingLine);
  IO_CHECK(run.allfiles.Commit(length));
}

// Empty and continuation lines; true when the line was one of them. Most lines are entries,
// which the first byte tells without a call. Pre: a padded line.
LORVANE_STEP bool ProcessPlainLine(RunState& run, std::string_view line) {
  if (!line.empty() && line[0] != ' ' && line[0] != '+') [[likely]] return false;
  WritePlainLine(run, line);
  return true;
}

// Size format 1: name, size, date (mm-dd-yy), optional [counter], description. Pre: a padded
// line.
void ProcessLineFromListing(AreaListing& area, std::string_view line) {
  if (ProcessPlainLine(area.run, line)) return;
  LineScan scan(line);
  EntryFields f;
  f.name = scan.Word();
  scan.SkipBlanks();
  f.size = scan.Word();
  scan.SkipBlanks();
  f.date = scan.Word();
  scan.SkipBlanks();
  bool present = false;
  f.counter = scan.Counter(present);
  f.description = scan.Rest();
  WriteEntry(area, f, true);
}

// Disk format: name, optional [counter], description; size and date (dd-mm-yy) from the file
// itself. Pre: a padded line.
void ProcessLineFromDisk(AreaListing& area, std::string_view line) {
  if (ProcessPlainLine(area.run, line)) return;
  LineScan scan(line);
  EntryFields f;
  f.name = scan.Word();
  scan.SkipBlanks();
  // Both texts hold their 255 bytes, so 16 of them may be read.
  ShortString sizeText;
  ShortString dateText;
  LookUpFileOnDisk(area.run, area.fileDir, f.name, sizeText, dateText);
  f.size = sizeText.view();
  f.date = dateText.view();
  bool present = false;
  f.counter = scan.Counter(present);
  f.description = scan.Rest();
  WriteEntry(area, f, false);
}

}  // namespace

void ProcessAreaListing(RunState& run, const ShortString& listingPath, const ShortString& fileDir,
                        std::uint8_t sizeDateInListing, AreaTotals& totals) {
  // An area without a listing is shown with its boxes and nothing in between.
  if (listingPath.empty()) return;

  if (run.filesCheck != nullptr) run.filesCheck->OnListing(run, listingPath, totals.AreaNumber);
  AreaListing area(run, fileDir, totals);
  dos::TextReader listing;
  IO_CHECK(listing.Open(run.paths, listingPath.view()));
  std::string_view line;
  bool gotLine = false;
  run.listingLine = 0;
  for (;;) {
    IO_CHECK(listing.NextLineView(line, gotLine));
    if (!gotLine) break;
    ++run.listingLine;
    // The reader pads every line it gives, as the line processing needs.
    if (sizeDateInListing == 1) {
      ProcessLineFromListing(area, line);
    } else {
      ProcessLineFromDisk(area, line);
    }
  }
  if (area.newfilesHeaderWritten) WriteAreaFooter(run.newfiles, area.newfilesTotals);
  IO_CHECK(listing.Close());
}

}  // namespace lister
