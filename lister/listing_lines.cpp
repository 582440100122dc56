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
  // Room for n more bytes of the line, or null when they would pass a cut.
  char* Extend(std::size_t n) {
    if (n > Room()) return nullptr;
    char* at = data_.data() + length_;
    length_ += n;
    return at;
  }
  EntryBlock& operator+=(std::string_view text) {
    std::size_t n = std::min(text.size(), Room());
    if (n == 0) return *this;  // an empty view may carry a null pointer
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

std::size_t FillTo(std::string_view text, std::size_t width) {
  return text.size() < width ? width - text.size() : 0;
}

// An empty view may carry a null pointer, which memcpy must never see.
char* Put(char* out, std::string_view text) {
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}
char* PutFill(char* out, char fill, std::size_t count) {
  std::memset(out, fill, count);
  return out + count;
}

// Two digits with a leading "0"; pre: 0 <= value <= 99.
void PutTwoDigits(char* out, std::int64_t value) {
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
}

using TimeText = std::array<char, 5>;
// Inlined with a constant rate, the divisions become multiplications.
inline TimeText TransferTimeText(std::int64_t size, std::uint16_t rate) {
  std::int64_t seconds = rate == 0 ? -1 : size / rate;
  if (seconds >= kTimeCap || seconds < 0) return {'9', '9', ':', '9', '9'};
  TimeText time;
  PutTwoDigits(time.data(), seconds / 60);
  time[2] = ':';
  PutTwoDigits(time.data() + 3, seconds % 60);
  return time;
}

// The times are filled into their frame at fixed places, the frame copied whole.
constexpr std::string_view kTimesFrame = "(2k4-00:00 / 14k4-00:00 / 19k2-00:00)";
using TimesText = std::array<char, kTimesFrame.size()>;
TimesText TransferTimesText(std::int64_t size) {
  TimesText times;
  std::copy(kTimesFrame.begin(), kTimesFrame.end(), times.begin());
  auto place = [&](std::size_t at, const TimeText& time) {
    std::copy(time.begin(), time.end(), times.begin() + static_cast<std::ptrdiff_t>(at));
  };
  place(5, TransferTimeText(size, 232));
  place(18, TransferTimeText(size, 1650));
  place(31, TransferTimeText(size, 2250));
  return times;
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
  // A word joins a line while the line stays within 76, so a line holds the words that end
  // within 44 bytes of its first one, or its first word alone however long.
  constexpr std::size_t kTextWidth = kLongestWrappedLine - kIndent.size();
  for (;;) {
    SkipBlanks(rest);
    if (rest.empty()) return;
    std::size_t end = std::min(rest.size(), kTextWidth);
    if (end < rest.size() && rest[end] != ' ') {
      while (end > 0 && rest[end - 1] != ' ') --end;
    }
    while (end > 0 && rest[end - 1] == ' ') --end;
    if (end == 0) end = BlankFrom(rest, 0);
    block += kIndent;
    block += rest.substr(0, end);
    block.EndLine();
    rest.remove_prefix(end);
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

void AppendEntryLine(EntryBlock& block, const EntryFields& f, std::int64_t size) {
  TimesText times = TransferTimesText(size);
  std::size_t nameFill = FillTo(f.name, 12);
  std::size_t sizeFill = FillTo(f.size, 7);
  std::size_t zeros = FillTo(f.counter, 3);
  std::size_t length = f.name.size() + nameFill + 2 + sizeFill + f.size.size() + 2 +
                       f.date.size() + 2 + zeros + f.counter.size() + 2 + times.size();
  // Nearly every entry line fits its 255 bytes and is put down without a check per field.
  if (char* out = block.Extend(length)) {
    out = Put(out, f.name);
    out = PutFill(out, ' ', nameFill + 2);
    out = PutFill(out, ' ', sizeFill);
    out = Put(out, f.size);
    out = PutFill(out, ' ', 2);
    out = Put(out, f.date);
    out = Put(out, " [");
    out = PutFill(out, '0', zeros);
    out = Put(out, f.counter);
    out = Put(out, "] ");
    Put(out, {times.data(), times.size()});
  } else {
    AppendPadded(block, f.name, 12, false);
    block += "  ";
    AppendPadded(block, f.size, 7, true);
    block += "  ";
    block += f.date;
    block += ' ';
    AppendCounter(block, f.counter);
    block += ' ';
    block += std::string_view(times.data(), times.size());
  }
  block.EndLine();
}

void WriteEntry(RunState& run, const EntryFields& f, bool monthFirst, AreaTotals& totals,
                AreaTotals& newfilesTotals, bool& newfilesHeaderWritten, EntryClock& clock) {
  // Blanks in front do not change a number, so the size word parses as the padded size would.
  std::int64_t size = common::ParseInt64OrZero(f.size);
  std::int64_t count = CounterValue(f.counter);
  EntryBlock block;
  AppendEntryLine(block, f, size);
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
  std::array<char, 8> date;
  PutTwoDigits(date.data(), changed.day % 100);
  date[2] = '-';
  PutTwoDigits(date.data() + 3, changed.month % 100);
  date[5] = '-';
  PutTwoDigits(date.data() + 6, changed.year % 100);
  dateText = std::string_view(date.data(), date.size());
  IO_CHECK(file.Close());
}

ShortString TransferTimes(const ShortString& sizeText) {
  TimesText times = TransferTimesText(common::ParseInt64OrZero(sizeText));
  return ShortString(std::string_view(times.data(), times.size()));
}

ShortString TransferTime(std::int64_t size, std::uint16_t rate) {
  TimeText time = TransferTimeText(size, rate);
  return ShortString(std::string_view(time.data(), time.size()));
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
