#include "lister/lists/listing_lines.h"

#include <array>
#include <string>
#include <string_view>

#include "common/io_check.h"
#include "common/text_helpers.h"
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
  AreaListing(const ListingWalk& walkIn, const ShortString& fileDirIn, AreaTotals& totalsIn)
      : walk(walkIn),
        fileDir(fileDirIn),
        totals(totalsIn),
        clock(walkIn.services.clock, walkIn.settings.setup.DaysInNewfiles) {}

  const ListingWalk& walk;
  const ShortString& fileDir;  // where the disk format looks its files up
  AreaTotals& totals;
  // The Newfiles list's side of the area: its box is written before its first new entry.
  AreaTotals newfilesTotals;
  bool newfilesHeaderWritten = false;
  NewFileClock clock;
  std::uint32_t lineNumber = 0;  // 1-based, of the line being processed
};

std::string_view TrimLeadingBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

void AddToTotals(AreaTotals& totals, std::int64_t size, std::int64_t count) {
  totals.bytes = WrappingAdd(totals.bytes, size);
  totals.files = WrappingAdd(totals.files, 1);
  totals.downloadedBytes = WrappingAdd(totals.downloadedBytes, WrappingMultiply(count, size));
  totals.downloads = WrappingAdd(totals.downloads, count);
}

// hostPath: where a disk-format entry's file was found, for the observer.
void WriteEntry(AreaListing& area, const EntryFields& f, common::ListingFormat format, std::string_view hostPath = {}) {
  const ListingWalk& walk = area.walk;
  ListOutputs& lists = walk.lists;
  const bool monthFirst = common::DatesMonthFirst(format);
  std::int64_t size = SizeValue(f.size);
  std::int64_t count = CounterValue(f.counter);
  bool isNew = walk.settings.HasNewfiles() && IsNewFileAt(f.date, monthFirst, area.clock.Threshold());
  if (!isNew) {
    // Only the Allfiles list takes it, so it is put down straight into that list's buffer,
    // with no copy.
    char* at = nullptr;
    IO_CHECK(lists.allfiles.Reserve(at));
    IO_CHECK(lists.allfiles.Commit(static_cast<std::size_t>(PutEntry(at, f, size) - at)));
  } else {
    // Built once in a block of its own and written from there to both lists.
    std::array<char, kEntryRoom> block;
    std::string_view entry(block.data(),
                           static_cast<std::size_t>(PutEntry(block.data(), f, size) - block.data()));
    IO_CHECK(lists.allfiles.Write(entry));
    if (!area.newfilesHeaderWritten) {
      area.newfilesHeaderWritten = true;
      WriteAreaHeader(lists.newfiles, area.totals);
    }
    IO_CHECK(lists.newfiles.Write(entry));
    AddToTotals(area.newfilesTotals, size, count);
  }
  AddToTotals(area.totals, size, count);
  if (walk.observer != nullptr) [[unlikely]] {
    ObservedEntry observed;
    observed.name = f.name;
    observed.size = size;
    observed.sizeText = TrimLeadingBlanks(f.size);
    // Only a disk look-up writes "MISSING"; in a listing it is just a size word.
    observed.missing = format == common::ListingFormat::kSizeDateFromDisk && f.size == "MISSING";
    std::int64_t plain = 0;
    observed.sizeIsNumber = !observed.missing && (PlainDigitsValue(f.size, plain) || common::IsInt64Text(f.size));
    observed.dateText = f.date;
    observed.format = format;
    observed.downloads = count;
    observed.description = f.description;
    observed.isNew = isNew;
    observed.lineNumber = area.lineNumber;
    observed.hostPath = hostPath;
    observed.diskName = hostPath.substr(hostPath.rfind('/') + 1);
    walk.observer->OnEntry(observed);
  }
}

// An empty or continuation line. Pre: a padded line.
void WritePlainLine(AreaListing& area, std::string_view line) {
  dos::TextWriter& allfiles = area.walk.lists.allfiles;
  RunObserver* observer = area.walk.observer;
  if (line.empty()) {
    IO_CHECK(allfiles.WriteLine({}));
    return;
  }
  std::string_view text;
  if (!ContinuationText(line, text)) {
    IO_CHECK(allfiles.WriteLine(line));
    if (observer != nullptr) observer->OnContinuation({line, area.lineNumber});
    return;
  }
  char* at = nullptr;
  IO_CHECK(allfiles.Reserve(at));
  std::size_t length = static_cast<std::size_t>(PutContinuation(at, text) - at);
  // The view of the line as written, without its CR LF, before Commit may move the buffer.
  if (observer != nullptr) observer->OnContinuation({{at, length - 2}, area.lineNumber});
  IO_CHECK(allfiles.Commit(length));
}

// Empty and continuation lines; true when the line was one of them. Most lines are entries,
// which the first byte tells without a call. Pre: a padded line.
LORVANE_STEP bool ProcessPlainLine(AreaListing& area, std::string_view line) {
  if (!line.empty() && line[0] != ' ' && line[0] != '+') [[likely]] return false;
  WritePlainLine(area, line);
  return true;
}

// Size format 1: name, size, date (mm-dd-yy), optional [counter], description. Pre: a padded
// line.
void ProcessLineFromListing(AreaListing& area, std::string_view line) {
  if (ProcessPlainLine(area, line)) return;
  LineScan scan(line);
  EntryFields f;
  f.name = scan.Word();
  scan.SkipBlanks();
  f.size = scan.Word();
  scan.SkipBlanks();
  f.date = scan.Word();
  scan.SkipBlanks();
  f.counter = scan.Counter();
  f.description = scan.Rest();
  WriteEntry(area, f, common::ListingFormat::kSizeDateInListing);
}

// Disk format: name, optional [counter], description; size and date (dd-mm-yy) from the file
// itself. Pre: a padded line.
void ProcessLineFromDisk(AreaListing& area, std::string_view line) {
  if (ProcessPlainLine(area, line)) return;
  LineScan scan(line);
  EntryFields f;
  f.name = scan.Word();
  scan.SkipBlanks();
  // PutEntry copies each field in steps of 16 bytes that may pass the field's end (see
  // EntryFields). A field of the line may, as the line is padded; these two texts are not in
  // the line, but a ShortString keeps room for 255 bytes whatever its length, so the 16 bytes
  // from their start are still its own.
  ShortString sizeText;
  ShortString dateText;
  std::string hostPath;
  LookUpFileOnDisk(area.walk.services, area.walk.log, area.fileDir, f.name, sizeText, dateText,
                   area.walk.observer != nullptr ? &hostPath : nullptr);
  f.size = sizeText.view();
  f.date = dateText.view();
  f.counter = scan.Counter();
  f.description = scan.Rest();
  WriteEntry(area, f, common::ListingFormat::kSizeDateFromDisk, hostPath);
}

}  // namespace

void ProcessAreaListing(const ListingWalk& walk, const ShortString& listingPath, const ShortString& fileDir,
                        common::ListingFormat format, AreaTotals& totals) {
  // An area without a listing is shown with its boxes and nothing in between.
  if (listingPath.empty()) return;

  if (walk.filesCheck != nullptr) walk.filesCheck->OnListing(walk.services, listingPath, totals.areaNumber);
  AreaListing area(walk, fileDir, totals);
  dos::TextReader listing;
  IO_CHECK(listing.Open(walk.services.paths, listingPath.view()));
  std::string_view line;
  bool gotLine = false;
  for (;;) {
    IO_CHECK(listing.NextLineView(line, gotLine));
    if (!gotLine) break;
    ++area.lineNumber;
    // The reader pads every line it gives, as the line processing needs.
    if (format == common::ListingFormat::kSizeDateInListing) {
      ProcessLineFromListing(area, line);
    } else {
      ProcessLineFromDisk(area, line);
    }
  }
  if (area.newfilesHeaderWritten) WriteAreaFooter(walk.lists.newfiles, area.newfilesTotals);
  IO_CHECK(listing.Close());
}

}  // namespace lister
