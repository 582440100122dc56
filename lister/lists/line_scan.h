#pragma once
// Taking a listing line apart a word at a time. A million entries must cost little more
// than copying their bytes, so a line is scanned through views, eight bytes in one step, and
// sizes and counters of plain digits are read all at once.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/text_helpers.h"
#include "platform/dos/text_reader.h"

// The small steps below are taken several times for each of a million entries, so they are
// always inlined, even where the compiler's own cost estimate would make them calls.
#define LORVANE_STEP [[gnu::always_inline]] inline

namespace lister {

// Every line taken apart here is a padded line: kReadableAfter bytes after it may be read,
// as the reader gives its lines, so that it is scanned and copied in steps of fixed size
// that may pass its end. The bytes past its end never count.
inline constexpr std::size_t kReadableAfter = dos::TextReader::kReadableAfterLine;

namespace line_scan_detail {

// Eight bytes are looked at in one step: a word or a run of blanks is rarely longer.
static_assert(std::endian::native == std::endian::little);
inline constexpr std::uint64_t kEveryByte = 0x0101010101010101;
inline constexpr std::uint64_t kHighBits = kEveryByte * 0x80;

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

}  // namespace line_scan_detail

// Position of the first ch in text at or after from, or the size. Pre: a padded line.
LORVANE_STEP std::size_t FindFrom(std::string_view text, std::size_t from, char ch) {
  using namespace line_scan_detail;
  const std::uint64_t pattern = kEveryByte * static_cast<unsigned char>(ch);
  for (; from < text.size(); from += 8) {
    if (std::uint64_t mark = FirstZeroByte(LoadEight(text.data() + from) ^ pattern)) {
      return std::min(from + MarkedByte(mark), text.size());
    }
  }
  return text.size();
}
LORVANE_STEP std::size_t BlankFrom(std::string_view text, std::size_t from) {
  return FindFrom(text, from, ' ');
}

// Position of the first byte other than a blank at or after from, or the size. Pre: a
// padded line.
LORVANE_STEP std::size_t NonBlankFrom(std::string_view text, std::size_t from) {
  using namespace line_scan_detail;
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
  LORVANE_STEP std::string_view Counter() {
    if (at_ == line_.size() || line_[at_] != '[') return line_.substr(at_, 0);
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

// The value of plain digits, as nearly every size and counter is written; false for any other
// text, and for more digits than are sure to fit. Pre: 8 bytes from text.data() may be read.
LORVANE_STEP bool PlainDigitsValue(std::string_view text, std::int64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  if (text.size() <= 8) return line_scan_detail::EightDigitsValue(text, value);
  value = 0;
  for (char c : text) {
    auto digit = static_cast<unsigned char>(c - '0');
    if (digit > 9) return false;
    value = value * 10 + digit;
  }
  return true;
}

// The size an entry's size word counts as: its number, 0 for what is not one ("MISSING").
// Blanks in front do not change a number, so a padded size counts as the word does. Pre: 8
// bytes from size.data() may be read.
LORVANE_STEP std::int64_t SizeValue(std::string_view size) {
  std::int64_t value = 0;
  return PlainDigitsValue(size, value) ? value : common::ParseInt64OrZero(size);
}

// A count as the "[nnn]" of the lists shows it; a negative one counts 0.
inline std::int64_t ShownCount(std::string_view shown) {
  std::int64_t count = common::ParseInt64OrZero(shown);
  return count < 0 ? 0 : count;
}

// The value of a counter's text (between its brackets) as the list writes it, filled with
// "0" to three bytes. Pre: 8 bytes from inside.data() may be read.
LORVANE_STEP std::int64_t CounterValue(std::string_view inside) {
  std::int64_t plain = 0;
  if (inside.empty()) return 0;
  if (PlainDigitsValue(inside, plain)) return plain;
  if (inside.size() >= 3) return ShownCount(inside);
  char shown[3] = {'0', '0', '0'};
  std::copy(inside.begin(), inside.end(), shown + 3 - inside.size());
  return ShownCount({shown, 3});
}

}  // namespace lister
