#include "lister/listing_lines.h"

#include <algorithm>
#include <array>
#include <bit>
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
#include "lister/run_observer.h"
#include "platform/dos/binary_file.h"
#include "platform/dos/text_reader.h"

// A million entries must cost little more than copying their bytes, so an entry is taken
// apart through views of its line and built up where a list's buffer keeps it, not through a
// chain of copies.
namespace lister {

namespace {

constexpr std::string_view kIndent = "                                ";
static_assert(kIndent.size() == 32);
constexpr std::size_t kLongestWrappedLine = 76;
constexpr std::size_t kMaxListLine = ShortString::kMaxLength;
constexpr std::size_t kMaxListingLine = dos::TextReader::kMaxLine;
constexpr std::int64_t kTimeCap = 6000;

// The small steps below are taken several times for each of a million entries: they are
// inlined whatever the weighing of the compiler.
#define LORVANE_STEP [[gnu::always_inline]] inline

// Every line taken apart here is a padded line: kReadableAfter bytes after it may be read,
// as the reader gives its lines, so that it is scanned and copied in steps of fixed size
// that may pass its end. The bytes past its end never count.
constexpr std::size_t kReadableAfter = dos::TextReader::kReadableAfterLine;

// A line of text of any length made a padded line of at most 255 bytes, as a listing's
// lines are read.
class PaddedCopy {
 public:
  explicit PaddedCopy(std::string_view line) : size_(std::min(line.size(), kMaxListingLine)) {
    std::copy_n(line.begin(), size_, bytes_.begin());
  }
  std::string_view text() const { return {bytes_.data(), size_}; }

 private:
  std::array<char, kMaxListingLine + kReadableAfter> bytes_{};
  std::size_t size_;
};

// Eight bytes are looked at in one step: a word or a run of blanks is rarely longer.
static_assert(std::endian::native == std::endian::little);
constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = kEveryByte * 0x80;

LORVANE_STEP std::uint64_t LoadEight(const char* at) {
  std::uint64_t bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  return bytes;
}
// The place of the first zero byte of bytes, marked by its bit 7 and no lower bit.
LORVANE_STEP std::uint64_t FirstZeroByte(std::uint64_t bytes) {
  return (bytes - kEveryByte) & ~bytes & kHighBits;
}
LORVANE_STEP std::size_t MarkedByte(std::uint64_t mark) {
  return static_cast<std::size_t>(std::countr_zero(mark)) / 8;
}

// Position of the first ch in text at or after from, or the size. Pre: a padded line.
LORVANE_STEP std::size_t FindFrom(std::string_view text, std::size_t from, char ch) {
  const std::uint64_t pattern = kEveryByte * static_cast<unsigned char>(ch);
  for (; from < text.size(); from += 8) {
    if (std::uint64_t mark = FirstZeroByte(LoadEight(text.data() + from) ^ pattern)) {
      return std::min(from + MarkedByte(mark), text.size());
    }
  }
  return text.size();
}
LORVANE_STEP std::size_t BlankFrom(std::string_view text, std::size_t from) { return FindFrom(text, from, ' '); }

// Position of the first byte other than a blank at or after from, or the size.
LORVANE_STEP std::size_t NonBlankFrom(std::string_view text, std::size_t from) {
  constexpr std::uint64_t kEightBlanks = kEveryByte * ' ';
  for (; from < text.size(); from += 8) {
    if (std::uint64_t others = LoadEight(text.data() + from) ^ kEightBlanks) {
      return std::min(from + MarkedByte(others & (~others + 1)), text.size());
    }
  }
  return text.size();
}

// Where the words of a padded line are taken off one after the other.
class LineScan {
 public:
  explicit LineScan(std::string_view line) : line_(line) {}

  // The word before the next blank; the scan stops at the blank.
  LORVANE_STEP std::string_view Word() {
    std::size_t end = BlankFrom(line_, at_);
    std::string_view word = line_.substr(at_, end - at_);
    at_ = end;
    return word;
  }
  LORVANE_STEP void SkipBlanks() { at_ = NonBlankFrom(line_, at_); }
  // The text between "[" and the first "]", or nothing; the scan passes the word that
  // begins with the "[" and the blanks after it.
  LORVANE_STEP std::string_view Counter(bool& present) {
    present = at_ < line_.size() && line_[at_] == '[';
    if (!present) return line_.substr(at_, 0);
    std::size_t close = FindFrom(line_, at_, ']');
    std::string_view inside =
        close == line_.size() ? line_.substr(at_, 0) : line_.substr(at_ + 1, close - at_ - 1);
    Word();
    SkipBlanks();
    return inside;
  }
  bool AtEnd() const { return at_ == line_.size(); }
  char Next() const { return line_[at_]; }
  std::string_view Rest() const { return line_.substr(at_); }

 private:
  std::string_view line_;
  std::size_t at_ = 0;
};

// Lines are put down whole and then cut, so the room of an entry is bounded by its listing
// line of 255 bytes: an entry line of at most 255 + 22 + 45 bytes, and at most 128 description
// lines (each takes a byte and a blank of the line) of 32 + 2 bytes and the bytes they wrap.
// A piece is copied in a step that may write up to 48 bytes past it.
constexpr std::size_t kEntryRoom = 8192;
constexpr std::size_t kLargestStep = 48;
static_assert(kEntryRoom <= dos::TextWriter::kMaxReserve);
static_assert(kMaxListLine + 22 + 45 + 128 * (kIndent.size() + 2) + kMaxListLine + kLargestStep <
              kEntryRoom);
static_assert(kLargestStep <= kReadableAfter);

// Copies text, in one step of kStep bytes when it is no longer. Pre: kStep bytes from
// text.data() may be read, and kStep bytes from out written.
template <std::size_t kStep>
LORVANE_STEP char* PutPiece(char* out, std::string_view text) {
  static_assert(kStep <= kLargestStep);
  if (text.size() <= kStep) {
    std::memcpy(out, text.data(), kStep);
  } else {
    std::memcpy(out, text.data(), text.size());
  }
  return out + text.size();
}
// Pre: count <= 32.
LORVANE_STEP char* PutBlanks(char* out, std::size_t count) {
  std::memcpy(out, kIndent.data(), kIndent.size());
  return out + count;
}
// Pre: count <= 3.
LORVANE_STEP char* PutZeros(char* out, std::size_t count) {
  std::memcpy(out, "0000", 4);
  return out + count;
}
// Ends the line begun at start, cut at the 255 bytes of a list's line, with CR LF.
LORVANE_STEP char* EndLine(char* start, char* end) {
  char* cut = end - start > static_cast<std::ptrdiff_t>(kMaxListLine) ? start + kMaxListLine : end;
  std::memcpy(cut, "\r\n", 2);
  return cut + 2;
}

LORVANE_STEP std::size_t FillTo(std::string_view text, std::size_t width) {
  return text.size() < width ? width - text.size() : 0;
}

// Two digits with a leading "0"; pre: 0 <= value <= 99.
void PutTwoDigits(char* out, std::int64_t value) {
  out[0] = static_cast<char>('0' + value / 10);
  out[1] = static_cast<char>('0' + value % 10);
}

using TimeText = std::array<char, 5>;
TimeText TransferTimeText(std::int64_t size, std::uint16_t rate) {
  std::int64_t seconds = rate == 0 ? -1 : size / rate;
  if (seconds >= kTimeCap || seconds < 0) return {'9', '9', ':', '9', '9'};
  TimeText time;
  PutTwoDigits(time.data(), seconds / 60);
  time[2] = ':';
  PutTwoDigits(time.data() + 3, seconds % 60);
  return time;
}

// TransferTimeText for a rate known when compiling, without a branch: the divisions become
// multiplications, the digits come from a table and the cap is a select.
constexpr auto kTwoDigits = [] {
  std::array<std::uint16_t, 100> digits{};
  for (int i = 0; i < 100; ++i) {
    digits[static_cast<std::size_t>(i)] =
        static_cast<std::uint16_t>(('0' + i / 10) | ('0' + i % 10) << 8);
  }
  return digits;
}();
template <std::uint16_t kRate>
LORVANE_STEP void PutTransferTime(char* out, std::int64_t size) {
  static_assert(kRate > 0 && kTimeCap * kRate < std::int64_t{1} << 32);
  constexpr std::uint64_t kCapped = '9' | '9' << 8 | ':' << 16 | std::uint64_t{'9'} << 24 |
                                    std::uint64_t{'9'} << 32;
  // The seconds S div Rate, cut towards zero, lie in 0 to 5999 exactly for these sizes; the
  // division is then one of 32 bits.
  bool shown = size > -std::int64_t{kRate} && size < kTimeCap * kRate;
  auto bytes = static_cast<std::uint32_t>(shown && size > 0 ? size : 0);
  std::uint32_t s = bytes / kRate;
  std::uint64_t time = kTwoDigits[s / 60] | ':' << 16 | std::uint64_t{kTwoDigits[s % 60]} << 24;
  std::uint64_t text = shown ? time : kCapped;
  std::memcpy(out, &text, 5);
}

// The times are filled into their frame at fixed places.
constexpr std::string_view kTimesFrame = "(2k4-00:00 / 14k4-00:00 / 19k2-00:00)";
LORVANE_STEP char* PutTransferTimes(char* out, std::int64_t size) {
  std::memcpy(out, kTimesFrame.data(), kTimesFrame.size());
  PutTransferTime<232>(out + 5, size);
  PutTransferTime<1650>(out + 18, size);
  PutTransferTime<2250>(out + 31, size);
  return out + kTimesFrame.size();
}

// "[" + the counter text filled with "0" to 3 + "]", "[000]" without a counter.
void AppendCounter(ShortString& text, std::string_view inside) {
  constexpr std::string_view kZeros = "000";
  text += '[';
  text += kZeros.substr(0, FillTo(inside, 3));
  text += inside;
  text += ']';
}

// A count as a "[nnn]" of the lists shows it; negative counts 0.
std::int64_t ShownCount(std::string_view shown) {
  std::int64_t count = common::ParseInt64OrZero(shown);
  return count < 0 ? 0 : count;
}

// PlainDigitsValue of one to eight bytes, all at once: the digits are moved to the top of a
// word with "0" below them, checked, and summed in pairs, fours and eights. Pre: as there.
LORVANE_STEP bool EightDigitsValue(std::string_view text, std::int64_t& value) {
  constexpr std::uint64_t kZeros = kEveryByte * '0';
  constexpr std::uint64_t kHighNibbles = kEveryByte * 0xF0;
  const std::size_t below = 8 * (8 - text.size());
  std::uint64_t digits = LoadEight(text.data()) << below;
  digits |= kZeros & ((std::uint64_t{1} << below) - 1);
  bool plain = (digits & kHighNibbles) == kZeros &&
               ((digits + kEveryByte * 6) & kHighNibbles) == kZeros;
  if (!plain) return false;
  digits -= kZeros;  // the first digit in the lowest byte
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FF;
  digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFF;
  digits = (digits * 10000 + (digits >> 32)) & 0xFFFFFFFF;
  value = static_cast<std::int64_t>(digits);
  return true;
}

// The value of plain digits, as nearly every size and counter is written; false for any other
// text, and for more digits than are sure to fit. Pre: 8 bytes from text.data() may be read.
LORVANE_STEP bool PlainDigitsValue(std::string_view text, std::int64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  if (text.size() <= 8) return EightDigitsValue(text, value);
  value = 0;
  for (char c : text) {
    auto digit = static_cast<unsigned char>(c - '0');
    if (digit > 9) return false;
    value = value * 10 + digit;
  }
  return true;
}

LORVANE_STEP std::int64_t SizeValue(std::string_view size) {
  std::int64_t value = 0;
  return PlainDigitsValue(size, value) ? value : common::ParseInt64OrZero(size);
}

// The value of a counter's text as the list writes it ("0" filled).
LORVANE_STEP std::int64_t CounterValue(std::string_view inside) {
  std::int64_t plain = 0;
  if (inside.empty()) return 0;
  if (PlainDigitsValue(inside, plain)) return plain;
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

// The length of the next description line: a word joins a line while the line stays within
// 76, so a line holds the words that end within 44 bytes of its first one, or its first word
// alone however long. Pre: rest begins with a word.
LORVANE_STEP std::size_t WrappedLineLength(std::string_view rest) {
  constexpr std::size_t kTextWidth = kLongestWrappedLine - kIndent.size();
  static_assert(kTextWidth <= kLargestStep);
  std::size_t end = std::min(rest.size(), kTextWidth);
  if (end < rest.size() && rest[end] != ' ') {
    while (end > 0 && rest[end - 1] != ' ') --end;
  }
  while (end > 0 && rest[end - 1] == ' ') --end;
  return end == 0 ? BlankFrom(rest, 0) : end;
}

// Pre: rest lies within a padded line.
char* PutDescription(char* out, std::string_view rest) {
  for (std::size_t at = NonBlankFrom(rest, 0); at < rest.size(); at = NonBlankFrom(rest, at)) {
    std::string_view text = rest.substr(at);
    std::size_t length = WrappedLineLength(text);
    char* line = out;
    out = PutPiece<kLargestStep>(PutBlanks(out, kIndent.size()), text.substr(0, length));
    out = EndLine(line, out);
    at += length;
  }
  return out;
}

// One entry of either format, once its fields are known; description is what is left. Each
// field may be read 16 bytes from its start.
struct EntryFields {
  std::string_view name;
  std::string_view size;  // as the entry shows it, before padding
  std::string_view date;
  std::string_view counter;  // the text between the brackets
  std::string_view description;
};

char* PutEntryLine(char* out, const EntryFields& f, std::int64_t size) {
  char* line = out;
  out = PutPiece<16>(out, f.name);
  out = PutBlanks(out, FillTo(f.name, 12) + 2 + FillTo(f.size, 7));
  out = PutPiece<16>(out, f.size);
  out = PutBlanks(out, 2);
  out = PutPiece<16>(out, f.date);
  out = PutPiece<2>(out, " [");
  out = PutZeros(out, FillTo(f.counter, 3));
  out = PutPiece<16>(out, f.counter);
  out = PutPiece<2>(out, "] ");
  out = PutTransferTimes(out, size);
  return EndLine(line, out);
}

char* PutEntry(char* out, const EntryFields& f, std::int64_t size) {
  return PutDescription(PutEntryLine(out, f, size), f.description);
}

// The threshold of the new-file test at this moment. dos::Clock::Now is the local time of
// time(), which cannot change within one second of time(): the host clock is asked once a
// second, any other clock at every call.
std::int64_t ReadNewFileThreshold(const dos::Clock& clock, std::int32_t days, EntryClock& cache) {
  if (typeid(clock) != typeid(dos::Clock)) {
    return NewFileThreshold(DateTimeToSeconds(common::GetDateTime(clock)), days);
  }
  std::time_t second = std::time(nullptr);
  if (second != cache.second) {
    cache.nowCount = DateTimeToSeconds(common::GetDateTime(clock));
    cache.second = second;
  }
  return NewFileThreshold(cache.nowCount, days);
}

void WriteEntry(RunState& run, const EntryFields& f, bool monthFirst, AreaTotals& totals,
                AreaTotals& newfilesTotals, bool& newfilesHeaderWritten, EntryClock& clock) {
  // Blanks in front do not change a number, so the size word parses as the padded size would.
  std::int64_t size = SizeValue(f.size);
  std::int64_t count = CounterValue(f.counter);
  bool isNew = run.HasNewfiles() &&
               IsNewFileAt(f.date, monthFirst,
                           ReadNewFileThreshold(run.clock, run.settings.DaysInNewfiles, clock));
  if (!isNew) {
    // Built where the list's buffer keeps it.
    char* at = nullptr;
    IO_CHECK(run.allfiles.Reserve(at));
    IO_CHECK(run.allfiles.Commit(static_cast<std::size_t>(PutEntry(at, f, size) - at)));
  } else {
    // Built aside, as both lists take it.
    std::array<char, kEntryRoom> block;
    std::string_view entry(block.data(),
                           static_cast<std::size_t>(PutEntry(block.data(), f, size) - block.data()));
    IO_CHECK(run.allfiles.Write(entry));
    if (!newfilesHeaderWritten) {
      newfilesHeaderWritten = true;
      WriteAreaHeader(run.newfiles, totals);
    }
    IO_CHECK(run.newfiles.Write(entry));
    AddToTotals(newfilesTotals, size, count);
  }
  AddToTotals(totals, size, count);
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

// The text a continuation line keeps after its mark; false when the line stays as written.
// Pre: a padded line.
bool ContinuationText(std::string_view line, std::string_view& text) {
  LineScan scan(line);
  if (!scan.AtEnd() && scan.Next() == '+') {
    scan = LineScan(line.substr(1));
  } else {
    scan.SkipBlanks();
    // Only a "|" word marks a re-indented continuation; other indented text stays as written.
    if (scan.AtEnd() || scan.Next() != '|') return false;
    scan.Word();
  }
  scan.SkipBlanks();
  text = scan.Rest();
  return true;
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
  char* end = EndLine(at, PutPiece<kLargestStep>(PutBlanks(at, kIndent.size()), text));
  std::size_t length = static_cast<std::size_t>(end - at);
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

// Pre for both: a padded line.
void ProcessPaddedLineFromListing(RunState& run, std::string_view line, AreaTotals& totals,
                                  AreaTotals& newfilesTotals, bool& newfilesHeaderWritten,
                                  EntryClock& clock) {
  if (ProcessPlainLine(run, line)) return;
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
  WriteEntry(run, f, true, totals, newfilesTotals, newfilesHeaderWritten, clock);
}

void ProcessPaddedLineFromDisk(RunState& run, std::string_view line, const ShortString& fileDir,
                               AreaTotals& totals, AreaTotals& newfilesTotals,
                               bool& newfilesHeaderWritten, EntryClock& clock) {
  if (ProcessPlainLine(run, line)) return;
  LineScan scan(line);
  EntryFields f;
  f.name = scan.Word();
  scan.SkipBlanks();
  // Both texts hold their 255 bytes, so 16 of them may be read.
  ShortString sizeText;
  ShortString dateText;
  LookUpFileOnDisk(run, fileDir + f.name, sizeText, dateText);
  f.size = sizeText.view();
  f.date = dateText.view();
  bool present = false;
  f.counter = scan.Counter(present);
  f.description = scan.Rest();
  WriteEntry(run, f, false, totals, newfilesTotals, newfilesHeaderWritten, clock);
}

}  // namespace

void ProcessAreaListing(RunState& run, const ShortString& listingPath, const ShortString& fileDir,
                        std::uint8_t sizeDateInListing, AreaTotals& totals) {
  // An area without a listing is shown with its boxes and nothing in between.
  if (listingPath.empty()) return;

  AreaTotals newfilesTotals;
  bool newfilesHeaderWritten = false;
  EntryClock clock;

  dos::TextReader listing;
  IO_CHECK(listing.Open(run.paths, listingPath.view()));
  std::string_view line;
  bool gotLine = false;
  run.listingLine = 0;
  for (;;) {
    IO_CHECK(listing.NextLineView(line, gotLine));
    if (!gotLine) break;
    ++run.listingLine;
    // The reader's lines are padded lines.
    if (sizeDateInListing == 1) {
      ProcessPaddedLineFromListing(run, line, totals, newfilesTotals, newfilesHeaderWritten,
                                   clock);
    } else {
      ProcessPaddedLineFromDisk(run, line, fileDir, totals, newfilesTotals,
                                newfilesHeaderWritten, clock);
    }
  }
  if (newfilesHeaderWritten) WriteAreaFooter(run.newfiles, newfilesTotals);
  IO_CHECK(listing.Close());
}

void ProcessLineFromListing(RunState& run, std::string_view line, AreaTotals& totals,
                            AreaTotals& newfilesTotals, bool& newfilesHeaderWritten,
                            EntryClock& clock) {
  PaddedCopy copy(line);
  ProcessPaddedLineFromListing(run, copy.text(), totals, newfilesTotals, newfilesHeaderWritten,
                               clock);
}

void ProcessLineFromDisk(RunState& run, std::string_view line, const ShortString& fileDir,
                         AreaTotals& totals, AreaTotals& newfilesTotals,
                         bool& newfilesHeaderWritten, EntryClock& clock) {
  PaddedCopy copy(line);
  ProcessPaddedLineFromDisk(run, copy.text(), fileDir, totals, newfilesTotals,
                            newfilesHeaderWritten, clock);
}

void FormatContinuationLine(ShortString& line) {
  PaddedCopy copy(line.view());
  std::string_view text;
  if (!ContinuationText(copy.text(), text)) return;
  ShortString result(kIndent);
  result += text;
  line = result;
}

ShortString TakeDownloadCounter(ShortString& rest) {
  PaddedCopy copy(rest.view());
  LineScan scan(copy.text());
  bool present = false;
  std::string_view inside = scan.Counter(present);
  ShortString counter;
  AppendCounter(counter, inside);
  if (present) rest = ShortString(scan.Rest());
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
  std::array<char, kTimesFrame.size()> times;
  PutTransferTimes(times.data(), common::ParseInt64OrZero(sizeText));
  return ShortString(std::string_view(times.data(), times.size()));
}

ShortString TransferTime(std::int64_t size, std::uint16_t rate) {
  TimeText time = TransferTimeText(size, rate);
  return ShortString(std::string_view(time.data(), time.size()));
}

void WriteDescription(dos::TextWriter& list, const ShortString& description) {
  PaddedCopy copy(description.view());
  std::array<char, kEntryRoom> block;
  char* end = PutDescription(block.data(), copy.text());
  IO_CHECK(list.Write({block.data(), static_cast<std::size_t>(end - block.data())}));
}

void AddEntryToTotals(AreaTotals& totals, const ShortString& sizeText,
                      const ShortString& counterText) {
  std::string_view shown = counterText.view();
  std::int64_t count = shown.size() < 2 ? 0 : ShownCount(shown.substr(1, shown.size() - 2));
  AddToTotals(totals, common::ParseInt64OrZero(sizeText), count);
}

}  // namespace lister
