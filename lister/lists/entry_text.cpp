#include "lister/lists/entry_text.h"

#include <algorithm>
#include <cstring>

#include "common/short_string.h"
#include "common/text_helpers.h"
#include "lister/lists/line_scan.h"

namespace lister {

namespace {

constexpr std::string_view kIndent = "                                ";
static_assert(kIndent.size() == 32);
constexpr std::size_t kLongestWrappedLine = 76;
constexpr std::size_t kMaxListLine = common::ShortString::kMaxLength;
constexpr std::int64_t kTimeCap = 6000;

// A piece is copied in a step that may write up to 48 bytes past it.
constexpr std::size_t kLargestStep = 48;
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
static_assert(kTimesFrame.size() == kTransferTimesSize);
LORVANE_STEP char* PutTimes(char* out, std::int64_t size) {
  std::memcpy(out, kTimesFrame.data(), kTimesFrame.size());
  PutTransferTime<232>(out + 5, size);
  PutTransferTime<1650>(out + 18, size);
  PutTransferTime<2250>(out + 31, size);
  return out + kTimesFrame.size();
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

LORVANE_STEP char* PutDescriptionLines(char* out, std::string_view rest) {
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

LORVANE_STEP char* PutEntryLine(char* out, const EntryFields& f, std::int64_t size) {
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
  out = PutTimes(out, size);
  return EndLine(line, out);
}

}  // namespace

char* PutEntry(char* out, const EntryFields& f, std::int64_t size) {
  return PutDescriptionLines(PutEntryLine(out, f, size), f.description);
}

char* PutDescription(char* out, std::string_view rest) { return PutDescriptionLines(out, rest); }

char* PutTransferTimes(char* out, std::int64_t size) { return PutTimes(out, size); }

TimeText TransferTimeText(std::int64_t size, std::uint16_t rate) {
  std::int64_t seconds = rate == 0 ? -1 : size / rate;
  if (seconds >= kTimeCap || seconds < 0) return {'9', '9', ':', '9', '9'};
  TimeText time;
  common::PutTwoDigits(time.data(), seconds / 60);
  time[2] = ':';
  common::PutTwoDigits(time.data() + 3, seconds % 60);
  return time;
}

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

char* PutContinuation(char* out, std::string_view text) {
  return EndLine(out, PutPiece<kLargestStep>(PutBlanks(out, kIndent.size()), text));
}

}  // namespace lister
