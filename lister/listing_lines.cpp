#include "lister/listing_lines.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>

#include "common/io_check.h"
#include "common/text_helpers.h"
#include "lister/area_walk.h"
#include "lister/listing_fields.h"
#include "lister/new_file_window.h"
#include "lister/run_log.h"
#include "platform/dos/binary_file.h"
#include "platform/dos/text_reader.h"

// A million entries must cost little more than copying their bytes, so an entry is taken
// apart through views of its line and built up in one text, not through a chain of copies.
namespace lister {

namespace {

constexpr std::string_view kBlanks = "                                ";
constexpr std::string_view kIndent = kBlanks;
static_assert(kIndent.size() == 32);
constexpr std::string_view kZeros = "000";
constexpr std::size_t kLongestWrappedLine = 76;
constexpr std::int64_t kTimeCap = 6000;

std::size_t LeadingBlanks(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] == ' ') ++n;
  return n;
}

// Position of the first blank at or after from, or the size. Words are short: a plain loop
// beats a library search call per word.
std::size_t BlankFrom(std::string_view text, std::size_t from) {
  while (from < text.size() && text[from] != ' ') ++from;
  return from;
}

void SkipBlanks(std::string_view& text) { text.remove_prefix(LeadingBlanks(text)); }

// The word before the first blank, which the text loses (it keeps the blank).
std::string_view TakeWord(std::string_view& text) {
  std::size_t end = BlankFrom(text, 0);
  std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

// The lines of one entry, each cut at 255 bytes and ended with CR LF, handed to a list in
// one write. Every line takes at least one byte of a listing line of 255 (and its blank),
// so an entry never needs more than 128 lines of 32 + 2 bytes and the 255 bytes it wraps.
class EntryBlock {
 public:
  static constexpr std::size_t kCapacity = 8192;

  std::size_t LineSize() const { return length_ - lineStart_; }
  std::string_view view() const { return {data_.data(), length_}; }
  // The line being built, without its line end.
  std::string_view Line() const { return {data_.data() + lineStart_, LineSize()}; }
  EntryBlock& operator+=(std::string_view text) {
    std::size_t n = std::min(text.size(), Room());
    std::memcpy(data_.data() + length_, text.data(), n);
    length_ += n;
    return *this;
  }
  EntryBlock& operator+=(char ch) {
    if (Room() > 0) data_[length_++] = ch;
    return *this;
  }
  void EndLine() {
    data_[length_++] = '\r';
    data_[length_++] = '\n';
    lineStart_ = length_;
  }

 private:
  // Two bytes are always kept for the line end.
  std::size_t Room() const {
    std::size_t lineRoom = ShortString::kMaxLength - LineSize();
    std::size_t blockRoom = kCapacity - 2 - length_;
    return std::min(lineRoom, blockRoom);
  }

  std::array<char, kCapacity> data_;
  std::size_t length_ = 0;
  std::size_t lineStart_ = 0;
};

template <typename Text>
void AppendPadded(Text& out, std::string_view text, std::size_t width, bool left) {
  std::size_t fill = text.size() < width ? width - text.size() : 0;
  if (left) out += kBlanks.substr(0, fill);
  out += text;
  if (!left) out += kBlanks.substr(0, fill);
}

// Two digits with a leading "0"; pre: 0 <= value <= 99.
template <typename Text>
void AppendTwoDigits(Text& text, std::int64_t value) {
  text += static_cast<char>('0' + value / 10);
  text += static_cast<char>('0' + value % 10);
}

template <typename Text>
void AppendTransferTime(Text& text, std::int64_t size, std::uint16_t rate) {
  std::int64_t seconds = rate == 0 ? -1 : size / rate;
  if (seconds >= kTimeCap || seconds < 0) {
    text += "99:99";
    return;
  }
  AppendTwoDigits(text, seconds / 60);
  text += ':';
  AppendTwoDigits(text, seconds % 60);
}

template <typename Text>
void AppendTransferTimes(Text& text, std::int64_t size) {
  text += "(2k4-";
  AppendTransferTime(text, size, 232);
  text += " / 14k4-";
  AppendTransferTime(text, size, 1650);
  text += " / 19k2-";
  AppendTransferTime(text, size, 2250);
  text += ')';
}

// The text between "[" and the first "]", or nothing; rest loses its first word and blanks.
std::string_view TakeCounterText(std::string_view& rest, bool& present) {
  present = !rest.empty() && rest[0] == '[';
  if (!present) return {};
  std::size_t close = rest.find(']');
  std::string_view inside =
      close == std::string_view::npos ? std::string_view() : rest.substr(1, close - 1);
  TakeWord(rest);
  SkipBlanks(rest);
  return inside;
}

// "[" + the counter text filled with "0" to 3 + "]", "[000]" without a counter.
template <typename Text>
void AppendCounter(Text& text, std::string_view inside) {
  text += '[';
  text += kZeros.substr(0, inside.size() < 3 ? 3 - inside.size() : 0);
  text += inside;
  text += ']';
}

// A count as a "[nnn]" of the lists shows it; negative counts 0.
std::int64_t ShownCount(std::string_view shown) {
  std::int64_t count = common::ParseInt64OrZero(shown);
  return count < 0 ? 0 : count;
}

// The value of a counter's text as the list writes it ("0" filled).
std::int64_t CounterValue(std::string_view inside) {
  if (inside.size() >= 3) return ShownCount(inside);
  std::array<char, 3> shown = {'0', '0', '0'};
  std::copy(inside.begin(), inside.end(), shown.end() - static_cast<std::ptrdiff_t>(inside.size()));
  return ShownCount({shown.data(), shown.size()});
}

// Wraps two's complement instead of overflowing, as the old 32-bit sums did at their width.
std::int64_t WrappingAdd(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
std::int64_t WrappingMultiply(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

void AddToTotals(AreaTotals& totals, std::int64_t size, std::int64_t count) {
  totals.Bytes = WrappingAdd(totals.Bytes, size);
  totals.Files = WrappingAdd(totals.Files, 1);
  totals.DownloadedBytes = WrappingAdd(totals.DownloadedBytes, WrappingMultiply(count, size));
  totals.Downloads = WrappingAdd(totals.Downloads, count);
}

void AppendDescription(EntryBlock& block, std::string_view rest) {
  while (LeadingBlanks(rest) < rest.size()) {
    SkipBlanks(rest);
    block += kIndent;
    block += TakeWord(rest);
    for (;;) {
      std::size_t blanks = LeadingBlanks(rest);
      std::size_t nextEnd = BlankFrom(rest, blanks);
      // A word and the blanks before it join the line only while it stays within 76.
      if (nextEnd == blanks || block.LineSize() + nextEnd > kLongestWrappedLine) break;
      block += rest.substr(0, nextEnd);
      rest.remove_prefix(nextEnd);
    }
    block.EndLine();
  }
}

// One entry of either format, once its fields are known; description is what is left.
struct EntryFields {
  std::string_view name;
  std::string_view size;  // as the entry shows it, before padding
  std::string_view date;
  std::string_view counter;  // the text between the brackets
  std::string_view description;
};

void WriteEntry(RunState& run, const EntryFields& f, bool monthFirst, AreaTotals& totals,
                AreaTotals& newfilesTotals, bool& newfilesHeaderWritten, EntryClock& clock) {
  EntryBlock block;
  AppendPadded(block, f.name, 12, false);
  block += "  ";
  AppendPadded(block, f.size, 7, true);
  block += "  ";
  block += f.date;
  block += ' ';
  AppendCounter(block, f.counter);
  block += ' ';
  // Blanks in front do not change a number, so the size word parses as the padded size would.
  std::int64_t size = common::ParseInt64OrZero(f.size);
  std::int64_t count = CounterValue(f.counter);
  AppendTransferTimes(block, size);
  block.EndLine();
  AppendDescription(block, f.description);

  IO_CHECK(run.allfiles.Write(block.view()));
  if (run.HasNewfiles() &&
      IsNewFile(f.date, monthFirst, run.settings.DaysInNewfiles, ReadEntryClock(run.clock, clock))) {
    if (!newfilesHeaderWritten) {
      newfilesHeaderWritten = true;
      WriteAreaHeader(run.newfiles, totals);
    }
    IO_CHECK(run.newfiles.Write(block.view()));
    AddToTotals(newfilesTotals, size, count);
  }
  AddToTotals(totals, size, count);
}

// The text a continuation line keeps after its mark; false when the line stays as written.
bool ContinuationText(std::string_view line, std::string_view& text) {
  text = line;
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
  } else {
    SkipBlanks(text);
    // Only a "|" word marks a re-indented continuation; other indented text stays as written.
    if (text.empty() || text[0] != '|') return false;
    TakeWord(text);
  }
  SkipBlanks(text);
  return true;
}

// Empty and continuation lines; true when the line was one of them.
bool ProcessPlainLine(RunState& run, std::string_view line) {
  if (line.empty()) {
    IO_CHECK(run.allfiles.WriteLine({}));
    return true;
  }
  if (line[0] == ' ' || line[0] == '+') {
    std::string_view text;
    if (!ContinuationText(line, text)) {
      IO_CHECK(run.allfiles.WriteLine(line));
      return true;
    }
    EntryBlock block;
    block += kIndent;
    block += text;
    block.EndLine();
    IO_CHECK(run.allfiles.Write(block.view()));
    return true;
  }
  return false;
}

}  // namespace

common::DateTimeRecord ReadEntryClock(const dos::Clock& clock, EntryClock& cache) {
  // dos::Clock::Now is the local time of time(), which cannot change within one second of
  // time(): the host clock is asked once a second, any other clock at every call.
  if (typeid(clock) != typeid(dos::Clock)) return common::GetDateTime(clock);
  std::time_t second = std::time(nullptr);
  if (second != cache.second) {
    cache.now = common::GetDateTime(clock);
    cache.second = second;
  }
  return cache.now;
}

void ProcessAreaListing(RunState& run, const ShortString& listingPath, const ShortString& fileDir,
                        std::uint8_t sizeDateInListing, AreaTotals& totals) {
  // An area without a listing is shown with its boxes and nothing in between.
  if (listingPath.empty()) return;

  AreaTotals newfilesTotals;
  bool newfilesHeaderWritten = false;
  EntryClock clock;

  dos::TextReader listing;
  IO_CHECK(listing.Open(run.paths, listingPath.view()));
  for (;;) {
    bool atEnd = false;
    IO_CHECK(listing.AtEnd(atEnd));
    if (atEnd) break;
    std::string_view line;
    IO_CHECK(listing.ReadLineView(line));
    if (sizeDateInListing == 1) {
      ProcessLineFromListing(run, line, totals, newfilesTotals, newfilesHeaderWritten, clock);
    } else {
      ProcessLineFromDisk(run, line, fileDir, totals, newfilesTotals, newfilesHeaderWritten,
                          clock);
    }
  }
  if (newfilesHeaderWritten) WriteAreaFooter(run.newfiles, newfilesTotals);
  IO_CHECK(listing.Close());
}

void ProcessLineFromListing(RunState& run, std::string_view line, AreaTotals& totals,
                            AreaTotals& newfilesTotals, bool& newfilesHeaderWritten,
                            EntryClock& clock) {
  if (ProcessPlainLine(run, line)) return;
  std::string_view rest = line;
  EntryFields f;
  f.name = TakeWord(rest);
  SkipBlanks(rest);
  f.size = TakeWord(rest);
  SkipBlanks(rest);
  f.date = TakeWord(rest);
  SkipBlanks(rest);
  bool present = false;
  f.counter = TakeCounterText(rest, present);
  f.description = rest;
  WriteEntry(run, f, true, totals, newfilesTotals, newfilesHeaderWritten, clock);
}

void ProcessLineFromDisk(RunState& run, std::string_view line, const ShortString& fileDir,
                         AreaTotals& totals, AreaTotals& newfilesTotals,
                         bool& newfilesHeaderWritten, EntryClock& clock) {
  if (ProcessPlainLine(run, line)) return;
  std::string_view rest = line;
  EntryFields f;
  f.name = TakeWord(rest);
  SkipBlanks(rest);
  ShortString sizeText;
  ShortString dateText;
  LookUpFileOnDisk(run, fileDir + f.name, sizeText, dateText);
  f.size = sizeText.view();
  f.date = dateText.view();
  bool present = false;
  f.counter = TakeCounterText(rest, present);
  f.description = rest;
  WriteEntry(run, f, false, totals, newfilesTotals, newfilesHeaderWritten, clock);
}

void FormatContinuationLine(ShortString& line) {
  std::string_view text;
  if (!ContinuationText(line.view(), text)) return;
  ShortString result(kIndent);
  result += text;
  line = result;
}

ShortString TakeDownloadCounter(ShortString& rest) {
  std::string_view text = rest.view();
  bool present = false;
  std::string_view inside = TakeCounterText(text, present);
  ShortString counter;
  AppendCounter(counter, inside);
  if (present) rest = ShortString(text);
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
  ShortString times;
  AppendTransferTimes(times, common::ParseInt64OrZero(sizeText));
  return times;
}

ShortString TransferTime(std::int64_t size, std::uint16_t rate) {
  ShortString time;
  AppendTransferTime(time, size, rate);
  return time;
}

void WriteDescription(dos::TextWriter& list, const ShortString& description) {
  EntryBlock block;
  AppendDescription(block, description.view());
  IO_CHECK(list.Write(block.view()));
}

void AddEntryToTotals(AreaTotals& totals, const ShortString& sizeText,
                      const ShortString& counterText) {
  std::string_view shown = counterText.view();
  std::int64_t count = shown.size() < 2 ? 0 : ShownCount(shown.substr(1, shown.size() - 2));
  AddToTotals(totals, common::ParseInt64OrZero(sizeText), count);
}

}  // namespace lister
