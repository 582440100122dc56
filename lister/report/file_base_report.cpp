/*
 * Gathers the findings of a run from its stream of records and writes them as one text. Take hands
 * the records to steps: an area's start reads its host folder, entries tick off that folder's
 * files, log missing files and feed the duplicate tables, and the area's end logs what no entry
 * named. The findings wait in temporary spools because the head, which carries the totals, has to
 * be written first. EndRun composes the report, and PutInPlace finishes it when the other outputs
 * are done. The first message in failure_ ends the work.
 */
#include "lister/report/file_base_report.h"

#include <sys/stat.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <utility>

#include "common/text_helpers.h"
#include "lister/lists/output_failure.h"
#include "lister/report/report_duplicates.h"
#include "lister/report/report_text.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos_error.h"

namespace lister {

namespace {

// Compares device and inode, so two spellings of one path or a symbolic link still match. A path
// that stat cannot reach matches nothing.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

void AppendTwoDigits(std::string& out, int value) {
  char digits[2];
  common::PutTwoDigits(digits, value);
  out.append(digits, 2);
}

// "  12345 bytes, 2026-12-24" of a file on the host, or a note when it went meanwhile.
void AppendFileFacts(std::string& out, const std::string& hostPath) {
  struct stat st {};
  if (::stat(hostPath.c_str(), &st) != 0) {
    out += "  (gone since the folder was read)";
    return;
  }
  out += "  ";
  AppendNumber(out, static_cast<std::int64_t>(st.st_size));
  out += " bytes, ";
  const dos::LocalDateTime changed = dos::ToLocalDateTime(st.st_mtime);
  AppendNumber(out, changed.year);
  out += '-';
  AppendTwoDigits(out, changed.month);
  out += '-';
  AppendTwoDigits(out, changed.day);
}

void AppendCount(std::string& out, std::string_view label, std::int64_t count) {
  out.append(label);
  AppendNumber(out, count);
  out += '\n';
}

void AppendSectionTitle(std::string& out, std::string_view title) {
  out += "\n== ";
  out.append(title);
  out += " ==\n";
}

}  // namespace

FileBaseReport::FileBaseReport(std::string reportPath, std::string spoolFolder, dos::EnvLookup env,
                               std::size_t duplicateBudget)
    : reportPath_(std::move(reportPath)),
      spoolFolder_(std::move(spoolFolder)),
      paths_(std::move(env)),
      repeated_(duplicateBudget) {}

namespace {
// What the check gathers waits in TMPDIR, not beside the report: a failure there names it.
constexpr std::string_view kSpoolKind = "a temporary file for the report in TMPDIR";
}  // namespace

// An earlier message is kept, as later errors may only follow from it. Take looks at failure_
// after each record and turns it into the WorkFailure.
void FileBaseReport::FailSpool(int err, const char* step) {
  if (failure_.empty()) failure_ = OutputFailureMessage(step, kSpoolKind, spoolFolder_, err);
}

void FileBaseReport::Spool(TempSpool& spool, const std::string& text) {
  if (!spool.Append(text)) FailSpool(spool.error());
}

// The state of the area and the run lives in members, so a span may end in the middle of an area.
// The steps rely on the order of the records: an entry or an area's end uses what StartArea set.
WorkResult FileBaseReport::Take(std::span<const WorkRecord> records) {
  // The names' hashes first, so that the memory of each look-up can be asked for well before
  // it is needed: the table's slot some entries ahead, the name it points to a few entries
  // later.
  nameHashes_.clear();
  for (const WorkRecord& record : records) {
    if (const auto* entry = std::get_if<ObservedEntry>(&record)) {
      // A listing's word is at most a line's 255 bytes.
      nameHashes_.push_back(DuplicateNames::Hash(entry->name.substr(0, 255)));
    }
  }
  constexpr std::size_t kSlotsAhead = 16;
  constexpr std::size_t kNamesAhead = 8;
  const std::size_t entries = nameHashes_.size();
  std::size_t entry = 0;
  for (const WorkRecord& record : records) {
    if (const auto* observed = std::get_if<ObservedEntry>(&record)) [[likely]] {
      // The index counts only ObservedEntry records, as the first pass did, so it stays in step
      // with nameHashes_. With 20 entries, entry 3 fetches slot 19 and name 11; from entry 4 on no
      // slot is left to fetch.
      if (entry + kSlotsAhead < entries) names_.FetchSlot(nameHashes_[entry + kSlotsAhead]);
      if (entry + kNamesAhead < entries) names_.FetchName(nameHashes_[entry + kNamesAhead]);
      NoteEntry(*observed, nameHashes_[entry++]);
    } else if (const auto* area = std::get_if<ObservedArea>(&record)) {
      StartArea(*area);
    } else if (std::holds_alternative<AreaEndRecord>(record)) {
      EndArea();
    } else if (std::holds_alternative<RunStartRecord>(record)) {
      Start();
    } else if (const auto* end = std::get_if<RunEndRecord>(&record)) {
      EndRun(*end->facts);
    } else if (std::holds_alternative<OutputsDoneRecord>(record)) {
      PutInPlace();
    }
    if (!failure_.empty()) [[unlikely]] {
      // No half report stays behind, whatever becomes of this object.
      report_.Abandon();
      return WorkFailure{failure_};
    }
  }
  return std::nullopt;
}

void FileBaseReport::Start() {
  // Without room for what the check gathers the run stops before the walk.
  auto cannotSpool = [this](int err) { FailSpool(err, "create"); };
  if (!missing_.Create(spoolFolder_)) return cannotSpool(missing_.error());
  if (!notListed_.Create(spoolFolder_)) return cannotSpool(notListed_.error());
  if (!unreadable_.Create(spoolFolder_)) return cannotSpool(unreadable_.error());
  if (!repeated_.Create(spoolFolder_)) return cannotSpool(repeated_.error());
}

// Uses area_ and its name, so StartArea must have run. Callers pass the listing's path for missing
// files and the folder's path for the other sections.
std::string FileBaseReport::AreaHeading(std::string_view path) const {
  std::string heading = "\nArea ";
  AppendNumber(heading, area_);
  heading += ": ";
  heading += areaNames_[area_];
  heading += " (";
  AppendCp437(heading, path);
  heading += ")\n";
  return heading;
}

void FileBaseReport::StartArea(const ObservedArea& area) {
  ++counts_.areas;
  area_ = area.number;
  areaListing_ = area.listingPath;
  areaFolder_ = area.fileDir;
  missingHeadingDone_ = false;
  // Area numbers index the vector directly, so gaps leave empty names. The clear matters when a
  // number comes again, because the name is appended.
  if (areaNames_.size() <= area_) areaNames_.resize(area_ + 1u);
  areaNames_[area_].clear();
  AppendCp437(areaNames_[area_], area.name);

  std::vector<std::string> files;
  std::string hostFolder;
  // An empty FilePath comes as a lone backslash: the root of the host, which is no area's
  // folder; the area has none.
  folderSet_ = area.fileDir != "\\";
  folderError_ = folderSet_ ? paths_.ListRegularFiles(area.fileDir, hostFolder, files) : 0;
  folderFound_ = folderSet_ && folderError_ == 0;
  areaHostFolder_ = hostFolder;
  folder_.Start(std::move(files));
  if (!folderFound_ || area.listingPath.empty()) return;
  // The area's own listing in its folder is no file of the area.
  std::string hostListing;
  if (paths_.ResolveExisting(area.listingPath, hostListing) != 0) return;
  // Splits folder and name: /a/FILES.BBS gives /a, FILES.BBS alone gives the current folder, and
  // /FILES.BBS, with its slash at 0, would give an empty folder and so becomes the root.
  std::size_t slash = hostListing.rfind('/');
  std::string listingFolder = slash == std::string::npos ? "." : hostListing.substr(0, slash);
  if (slash == 0) listingFolder = "/";
  if (SameFile(listingFolder, hostFolder.empty() ? "." : hostFolder)) {
    folder_.NoteExact(std::string_view(hostListing).substr(slash == std::string::npos ? 0 : slash + 1));
  }
}

void FileBaseReport::NoteEntry(const ObservedEntry& entry, std::uint32_t nameHash) {
  // Once every file of the folder is named, the rest of the listing can name no other.
  if (folderFound_ && !folder_.AllListed()) folder_.NoteListed(entry.name);
  if (entry.missing) {
    ++counts_.missing;
    line_.clear();
    // The heading goes out with the area's first missing file, so an area without one leaves no
    // trace in this spool.
    if (!missingHeadingDone_) {
      missingHeadingDone_ = true;
      line_ = AreaHeading(areaListing_);
    }
    line_ += "  line ";
    AppendNumber(line_, entry.lineNumber);
    line_ += ": ";
    AppendCp437(line_, entry.name);
    std::size_t before = line_.size();
    line_ += "  ";
    AppendCp437(line_, entry.description);
    // When the description adds no text, the two separating spaces are taken off again, so they do
    // not trail the name.
    if (line_.size() == before + 2) line_.resize(before);
    line_ += '\n';
    Spool(missing_, line_);
  }

  NamedEntry named;
  // Cut exactly as in Take, where the hash was made: Add gets both, and they must belong to the
  // same text. DuplicateEntries also keeps a name's length in one byte, which 255 just fits.
  named.name = entry.name.substr(0, 255);
  named.area = area_;
  named.line = entry.lineNumber;
  named.size = entry.size;
  named.missing = entry.missing;
  named.sizeIsNumber = entry.sizeIsNumber;
  if (const CalendarDate date = CalendarDateOf(entry); date.valid) named.date = PackDate(date.year, date.month, date.day);
  DuplicateNames::Seen seen = names_.Add(named.name, nameHash);
  // The second entry of a name counts for two, as the first was not known to be repeated when it
  // passed. Three entries of one name add 0, 2 and 1, which makes 3.
  if (seen.before == 1) repeatedEntries_ += 2;
  if (seen.before == 2) repeatedEntries_ += 1;
  // The key has to be set before repeated_.Add, which finds the record of the name's first entry
  // by it.
  named.key = seen.key;
  if (!repeated_.Add(names_, named, seen)) FailSpool(repeated_.error());
}

void FileBaseReport::EndArea() {
  if (!folderFound_) {
    line_ = AreaHeading(areaFolder_);
    if (folderSet_ && folderError_ != dos::kPathNotFound) {
      // The folder is there: its files are unknown, not absent.
      ++counts_.foldersUnreadable;
      line_ += "  ";
      line_ += dos::DosErrorWords(folderError_);
      line_ += " (DOS error ";
      AppendNumber(line_, folderError_);
      line_ += ")\n";
      Spool(unreadable_, line_);
      return;
    }
    ++counts_.foldersNotFound;
    line_ += folderSet_ ? "  folder not found\n" : "  no folder set\n";
    // Shares the spool of the unlisted files, so these notes appear in that section in walk order;
    // Compose therefore opens the section for either count.
    Spool(notListed_, line_);
    return;
  }
  bool headingDone = false;
  // Has to wait for the area's end: a file is unlisted only when the whole listing has passed
  // without naming it.
  folder_.ForEachNotListed([&](std::string_view name) {
    ++counts_.notListed;
    line_.clear();
    if (!headingDone) {
      headingDone = true;
      line_ = AreaHeading(areaFolder_);
    }
    line_ += "  ";
    AppendCp437(line_, name);
    AppendFileFacts(line_, areaHostFolder_ + "/" + std::string(name));
    line_ += '\n';
    Spool(notListed_, line_);
  });
  folder_.Start({});
}

void FileBaseReport::EndRun(const RunFacts& facts) {
  // Filled in before Compose, because the head and FoundProblems read them from counts_.
  counts_.repeatedEntries = repeatedEntries_;
  counts_.repeatedNames = static_cast<std::int64_t>(names_.RepeatedCount());
  facts_ = facts;
  report_.Create(reportPath_);
  if (report_.failed()) {
    failure_ = OutputFailureMessage(report_, "the report");
    return;
  }
  if (!Compose()) failure_ = composeFailure_;
}

void FileBaseReport::PutInPlace() {
  if (!report_.Finish()) failure_ = OutputFailureMessage(report_, "the report");
}

// The repeated names are counted in EndRun, so before that the answer leaves them out. They count
// as a problem even when all their copies agree.
bool FileBaseReport::FoundProblems() const {
  return counts_.missing > 0 || counts_.notListed > 0 || counts_.foldersNotFound > 0 ||
         counts_.foldersUnreadable > 0 || counts_.repeatedNames > 0;
}

std::string FileBaseReport::Head(const RunFacts& facts, std::int64_t sameFileNames) const {
  std::string head;
  AppendCp437(head, facts.programName.view());
  head += ' ';
  AppendCp437(head, facts.programVersion.view());
  head += " file base report, ";
  const dos::LocalDateTime& now = facts.now;
  AppendNumber(head, now.year);
  head += '-';
  AppendTwoDigits(head, now.month);
  head += '-';
  AppendTwoDigits(head, now.day);
  head += ' ';
  AppendTwoDigits(head, now.hour);
  head += ':';
  AppendTwoDigits(head, now.minute);
  head += "\n\n";
  AppendCount(head, "Areas checked: ", counts_.areas);
  AppendCount(head, "Missing files: ", counts_.missing);
  AppendCount(head, "Files not listed: ", counts_.notListed);
  AppendCount(head, "Area folders not found: ", counts_.foldersNotFound);
  AppendCount(head, "Area folders that cannot be read: ", counts_.foldersUnreadable);
  head += "Names listed more than once: ";
  AppendNumber(head, counts_.repeatedNames);
  head += " (";
  AppendNumber(head, counts_.repeatedEntries);
  head += " entries)";
  if (counts_.repeatedNames > 0) {
    head += ", ";
    // The repeated names split in two: of 5 names with 3 the same file, the other 2 are told as
    // different files.
    AppendNumber(head, sameFileNames);
    head += " the same file, ";
    AppendNumber(head, counts_.repeatedNames - sameFileNames);
    head += " different files";
  }
  head += '\n';
  if (!FoundProblems()) head += "\nNo problems found.\n";
  return head;
}

bool FileBaseReport::Compose() {
  DuplicateNames& names = names_;
  DuplicateEntries& repeated = repeated_;
  auto write = [this](std::string_view text) {
    report_.Write(text);
    return !report_.failed();
  };
  // The report's own failure, or else the spool's that `err` is.
  auto failed = [this](int err) {
    // A pass over a spool can also end because write returned false, so the report is asked first.
    // After a plain write, the 0 passed as err is never used.
    composeFailure_ = report_.failed() ? OutputFailureMessage(report_, "the report")
                                       : OutputFailureMessage("read", kSpoolKind, spoolFolder_, err);
    return false;
  };
  // Sealing comes before any text: it ranks the repeated names for the DuplicateReport, whose
  // count of same-file names the head already needs.
  if (!repeated.Seal(names)) return failed(repeated.error());
  DuplicateReport duplicates(names, repeated, areaNames_);
  if (!write(Head(facts_, duplicates.SameFileNames()))) return failed(0);

  // A section without findings is left out, title included; the counts decide this, not the
  // spools.
  if (counts_.missing > 0) {
    std::string title;
    AppendSectionTitle(title, "Missing files");
    if (!write(title)) return failed(0);
    if (!missing_.ForEachPiece(write)) return failed(missing_.error());
  }
  if (counts_.notListed > 0 || counts_.foldersNotFound > 0) {
    std::string title;
    AppendSectionTitle(title, "Files not listed");
    if (!write(title)) return failed(0);
    if (!notListed_.ForEachPiece(write)) return failed(notListed_.error());
  }
  if (counts_.foldersUnreadable > 0) {
    std::string title;
    AppendSectionTitle(title, "Area folders that cannot be read");
    if (!write(title)) return failed(report_.error());
    if (!unreadable_.ForEachPiece(write)) {
      return failed(report_.error() != 0 ? report_.error() : unreadable_.error());
    }
  }
  if (counts_.repeatedNames > 0) {
    std::string title;
    AppendSectionTitle(title, "Names listed more than once");
    if (!write(title)) return failed(0);
    if (!duplicates.Write(write)) return failed(repeated.error());
  }
  return true;
}

}  // namespace lister
