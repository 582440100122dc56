#include "lister/listing_lines.h"

#include <string>
#include <string_view>

#include "common/io_check.h"
#include "common/text_helpers.h"
#include "lister/area_walk.h"
#include "lister/listing_fields.h"
#include "lister/new_file_window.h"
#include "lister/run_log.h"
#include "platform/dos/binary_file.h"
#include "platform/dos/text_reader.h"

namespace lister {

namespace {

constexpr std::string_view kIndent = "                                ";
static_assert(kIndent.size() == 32);
constexpr std::size_t kLongestWrappedLine = 76;
constexpr std::int64_t kTimeCap = 6000;

std::size_t LeadingBlanks(std::string_view text) {
  std::size_t n = text.find_first_not_of(' ');
  return n == std::string_view::npos ? text.size() : n;
}

// Two digits with a leading "0"; pre: 0 <= value <= 99.
void AppendTwoDigits(ShortString& text, std::int64_t value) {
  text += static_cast<char>('0' + value / 10);
  text += static_cast<char>('0' + value % 10);
}

// Wraps two's complement instead of overflowing, as the old 32-bit sums did at their width.
std::int64_t WrappingAdd(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t WrappingMultiply(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

ShortString Entry(const ShortString& name, const ShortString& size, const ShortString& date,
                  const ShortString& counter) {
  ShortString entry = name;
  entry += "  ";
  entry += size;
  entry += "  ";
  entry += date;
  entry += ' ';
  entry += counter;
  entry += ' ';
  entry += TransferTimes(size);
  return entry;
}

// Steps 4 to 7 of an entry line, shared by both formats; description is what is left of it.
void WriteEntry(RunState& run, const ShortString& entry, const ShortString& description,
                const ShortString& size, const ShortString& date, const ShortString& counter,
                bool monthFirst, AreaTotals& totals, AreaTotals& newfilesTotals,
                bool& newfilesHeaderWritten) {
  IO_CHECK(run.allfiles.WriteLine(entry.view()));
  WriteDescription(run.allfiles, description);
  // The clock is read afresh for every entry: a run that passes midnight moves the window.
  if (run.HasNewfiles() && IsNewFile(date, monthFirst, run.settings.DaysInNewfiles,
                                     common::GetDateTime(run.clock))) {
    if (!newfilesHeaderWritten) {
      newfilesHeaderWritten = true;
      WriteAreaHeader(run.newfiles, totals);
    }
    IO_CHECK(run.newfiles.WriteLine(entry.view()));
    WriteDescription(run.newfiles, description);
    AddEntryToTotals(newfilesTotals, size, counter);
  }
  AddEntryToTotals(totals, size, counter);
}

// Empty and continuation lines; true when the line was one of them.
bool ProcessPlainLine(RunState& run, ShortString& line) {
  if (line.empty()) {
    IO_CHECK(run.allfiles.WriteLine({}));
    return true;
  }
  if (line[0] == ' ' || line[0] == '+') {
    FormatContinuationLine(line);
    IO_CHECK(run.allfiles.WriteLine(line.view()));
    return true;
  }
  return false;
}

}  // namespace

void ProcessAreaListing(RunState& run, const ShortString& listingPath, const ShortString& fileDir,
                        std::uint8_t sizeDateInListing, AreaTotals& totals) {
  // An area without a listing is shown with its boxes and nothing in between.
  if (listingPath.empty()) return;

  AreaTotals newfilesTotals;
  bool newfilesHeaderWritten = false;

  dos::TextReader listing;
  IO_CHECK(listing.Open(run.paths, listingPath.view()));
  std::string buffer;
  buffer.reserve(dos::TextReader::kMaxLine);
  for (;;) {
    bool atEnd = false;
    IO_CHECK(listing.AtEnd(atEnd));
    if (atEnd) break;
    IO_CHECK(listing.ReadLine(buffer));
    ShortString line(buffer);
    if (sizeDateInListing == 1) {
      ProcessLineFromListing(run, line, totals, newfilesTotals, newfilesHeaderWritten);
    } else {
      ProcessLineFromDisk(run, line, fileDir, totals, newfilesTotals, newfilesHeaderWritten);
    }
  }
  if (newfilesHeaderWritten) WriteAreaFooter(run.newfiles, newfilesTotals);
  IO_CHECK(listing.Close());
}

void ProcessLineFromListing(RunState& run, ShortString line, AreaTotals& totals,
                            AreaTotals& newfilesTotals, bool& newfilesHeaderWritten) {
  if (ProcessPlainLine(run, line)) return;
  ShortString name = common::PadRight(common::TakeFirstWord(line), 12);
  common::TrimLeft(line);
  ShortString size = common::PadLeft(common::TakeFirstWord(line), 7);
  common::TrimLeft(line);
  ShortString date = common::TakeFirstWord(line);
  common::TrimLeft(line);
  ShortString counter = TakeDownloadCounter(line);
  WriteEntry(run, Entry(name, size, date, counter), line, size, date, counter, true, totals,
             newfilesTotals, newfilesHeaderWritten);
}

void ProcessLineFromDisk(RunState& run, ShortString line, const ShortString& fileDir,
                         AreaTotals& totals, AreaTotals& newfilesTotals,
                         bool& newfilesHeaderWritten) {
  if (ProcessPlainLine(run, line)) return;
  ShortString fileName = common::TakeFirstWord(line);
  common::TrimLeft(line);
  ShortString size;
  ShortString date;
  LookUpFileOnDisk(run, fileDir + fileName, size, date);
  ShortString name = common::PadRight(fileName, 12);
  ShortString counter = TakeDownloadCounter(line);
  WriteEntry(run, Entry(name, size, date, counter), line, size, date, counter, false, totals,
             newfilesTotals, newfilesHeaderWritten);
}

void FormatContinuationLine(ShortString& line) {
  std::string_view text = line.view();
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
  } else {
    text.remove_prefix(LeadingBlanks(text));
    // Only a "|" word marks a re-indented continuation; other indented text stays as written.
    if (text.empty() || text[0] != '|') return;
    std::size_t wordEnd = text.find(' ');
    text.remove_prefix(wordEnd == std::string_view::npos ? text.size() : wordEnd);
  }
  text.remove_prefix(LeadingBlanks(text));
  ShortString result(kIndent);
  result += text;
  line = result;
}

ShortString TakeDownloadCounter(ShortString& rest) {
  if (rest.empty() || rest[0] != '[') return "[000]";
  std::size_t close = rest.find(']');
  ShortString inside = close == std::string_view::npos ? ShortString() : rest.substr(1, close - 1);
  common::TakeFirstWord(rest);
  common::TrimLeft(rest);
  ShortString counter("[");
  counter += common::PadLeftWith(inside, 3, '0');
  counter += ']';
  return counter;
}

void LookUpFileOnDisk(RunState& run, const ShortString& path, ShortString& sizeText,
                      ShortString& dateText) {
  dos::BinaryFile file;
  // Whatever the reason the open fails, the file counts as missing.
  if (file.OpenRead(run.paths, path.view()) != 0) {
    sizeText = "MISSING";
    dateText = "?\?-?\?-?\?";
    LogLine(run, "Missing file found: " + path);
    return;
  }
  std::uint64_t length = 0;
  IO_CHECK(file.Size(length));
  dos::LocalDateTime changed;
  IO_CHECK(file.ModificationTime(changed));
  sizeText = common::PadLeft(common::FormatInt(static_cast<std::int64_t>(length)), 7);
  dateText.clear();
  AppendTwoDigits(dateText, changed.day % 100);
  dateText += '-';
  AppendTwoDigits(dateText, changed.month % 100);
  dateText += '-';
  AppendTwoDigits(dateText, changed.year % 100);
  IO_CHECK(file.Close());
}

ShortString TransferTimes(const ShortString& sizeText) {
  // The number grammar allows leading blanks, so the padded size text parses as it stands.
  std::int64_t size = common::ParseInt64OrZero(sizeText);
  ShortString times("(2k4-");
  times += TransferTime(size, 232);
  times += " / 14k4-";
  times += TransferTime(size, 1650);
  times += " / 19k2-";
  times += TransferTime(size, 2250);
  times += ')';
  return times;
}

ShortString TransferTime(std::int64_t size, std::uint16_t rate) {
  std::int64_t seconds = rate == 0 ? -1 : size / rate;
  if (seconds >= kTimeCap || seconds < 0) return "99:99";
  ShortString time;
  AppendTwoDigits(time, seconds / 60);
  time += ':';
  AppendTwoDigits(time, seconds % 60);
  return time;
}

void WriteDescription(dos::TextWriter& list, const ShortString& description) {
  std::string_view rest = description.view();
  while (LeadingBlanks(rest) < rest.size()) {
    rest.remove_prefix(LeadingBlanks(rest));
    std::size_t wordEnd = rest.find(' ');
    if (wordEnd == std::string_view::npos) wordEnd = rest.size();
    ShortString line(kIndent);
    line += rest.substr(0, wordEnd);
    rest.remove_prefix(wordEnd);
    for (;;) {
      std::size_t blanks = LeadingBlanks(rest);
      std::size_t nextEnd = rest.find(' ', blanks);
      if (nextEnd == std::string_view::npos) nextEnd = rest.size();
      // A word and the blanks before it join the line only while it stays within 76.
      if (nextEnd == blanks || line.size() + nextEnd > kLongestWrappedLine) break;
      line += rest.substr(0, nextEnd);
      rest.remove_prefix(nextEnd);
    }
    IO_CHECK(list.WriteLine(line.view()));
  }
}

void AddEntryToTotals(AreaTotals& totals, const ShortString& sizeText,
                      const ShortString& counterText) {
  std::int64_t size = common::ParseInt64OrZero(sizeText);
  std::int64_t count = counterText.size() < 2
                           ? 0
                           : common::ParseInt64OrZero(counterText.substr(1, counterText.size() - 2));
  if (count < 0) count = 0;
  totals.Bytes = WrappingAdd(totals.Bytes, size);
  totals.Files = WrappingAdd(totals.Files, 1);
  totals.DownloadedBytes = WrappingAdd(totals.DownloadedBytes, WrappingMultiply(count, size));
  totals.Downloads = WrappingAdd(totals.Downloads, count);
}

}  // namespace lister
