#include "common/text_helpers.h"

#include <limits>
#include <string>
#include <type_traits>

namespace common {

namespace {

constexpr char kBlank = ' ';

ShortString FillInFront(const ShortString& text, std::uint8_t width, char fill) {
  if (text.size() >= width) return text;
  return ShortString(width - text.size(), fill) + text;
}

}  // namespace

ShortString PadLeft(const ShortString& text, std::uint8_t width) {
  return FillInFront(text, width, kBlank);
}

ShortString PadRight(const ShortString& text, std::uint8_t width) {
  ShortString result = text;
  PadRightInPlace(result, width);
  return result;
}

void PadRightInPlace(ShortString& text, std::uint8_t width) {
  if (text.size() < width) text += ShortString(width - text.size(), kBlank);
}

ShortString PadLeftWith(const ShortString& text, std::uint8_t width, char fill) {
  return FillInFront(text, width, fill);
}

ShortString Centre(const ShortString& text, std::uint8_t width) {
  if (text.size() >= width) return text;
  std::size_t spare = width - text.size();
  std::size_t front = spare / 2;
  return ShortString(front, kBlank) + text + ShortString(spare - front, kBlank);
}

ShortString FirstWord(const ShortString& text) {
  std::size_t blank = text.find(kBlank);
  if (blank == std::string_view::npos) return text;
  return text.substr(0, blank);
}

ShortString TakeFirstWord(ShortString& text) {
  ShortString word = FirstWord(text);
  text.erase(0, word.size());
  return word;
}

ShortString TakeLeadingBlanks(ShortString& text) {
  std::size_t count = 0;
  while (count < text.size() && text[count] == kBlank) ++count;
  ShortString blanks = text.substr(0, count);
  text.erase(0, count);
  return blanks;
}

void TrimLeft(ShortString& text) { TakeLeadingBlanks(text); }

std::uint8_t CountChar(const ShortString& text, char ch) {
  std::uint8_t count = 0;
  for (char c : text.view()) {
    if (c == ch) ++count;
  }
  return count;
}

// Pre: replacement does not contain pattern, or the loop never ends.
ShortString ReplaceAll(ShortString& text, std::string_view pattern, std::string_view replacement) {
  if (pattern.empty()) return text;
  // The search restarts at the front on purpose: a replacement that joins its neighbours
  // into a new occurrence is replaced too.
  for (std::size_t p = text.find(pattern); p != std::string_view::npos; p = text.find(pattern)) {
    text.erase(p, pattern.size());
    text.insert(p, replacement);
  }
  return text;
}

ShortString UpperCase(const ShortString& text) {
  ShortString result = text;
  for (std::size_t i = 0; i < result.size(); ++i) {
    if (result[i] >= 'a' && result[i] <= 'z') result[i] = static_cast<char>(result[i] - 'a' + 'A');
  }
  return result;
}

ShortString FormatInt(std::int64_t value) { return ShortString(std::to_string(value)); }

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The grammar both parsers share: blanks, an optional sign, then decimal digits or "$" and
// hex digits, and nothing after. Decimal magnitudes are checked against the signed range
// of the target; hex gives a bit pattern of at most `bits` significant bits, read as
// signed and negated (wrapping) by a minus sign. False for an invalid text.
template <typename Signed>
bool ParseSigned(std::string_view text, Signed& value) {
  using Unsigned = std::make_unsigned_t<Signed>;
  constexpr int kBits = std::numeric_limits<Unsigned>::digits;
  std::size_t i = 0;
  while (i < text.size() && text[i] == kBlank) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size()) return false;

  Unsigned magnitude = 0;
  if (text[i] == '$') {
    ++i;
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i) {
      int digit = HexDigitValue(text[i]);
      if (digit < 0) return false;
      if ((magnitude >> (kBits - 4)) != 0) return false;  // a 33rd (or 65th) significant bit
      magnitude = static_cast<Unsigned>((magnitude << 4) | static_cast<Unsigned>(digit));
    }
    if (negative) magnitude = static_cast<Unsigned>(Unsigned{0} - magnitude);
    value = static_cast<Signed>(magnitude);
    return true;
  }

  const Unsigned limit = negative ? static_cast<Unsigned>(std::numeric_limits<Signed>::max()) + 1u
                                  : static_cast<Unsigned>(std::numeric_limits<Signed>::max());
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    auto digit = static_cast<Unsigned>(c - '0');
    if (magnitude > (limit - digit) / 10u) return false;
    magnitude = static_cast<Unsigned>(magnitude * 10u + digit);
  }
  value = negative ? static_cast<Signed>(Unsigned{0} - magnitude) : static_cast<Signed>(magnitude);
  return true;
}

}  // namespace

std::int32_t ParseIntOrZero(std::string_view text) {
  std::int32_t value = 0;
  return ParseSigned(text, value) ? value : 0;
}

std::int64_t ParseInt64OrZero(std::string_view text) {
  // Sizes are nearly always plain digits, and 18 of them cannot leave the range.
  if (!text.empty() && text.size() <= 18) {
    std::int64_t plain = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
      auto digit = static_cast<unsigned char>(text[i] - '0');
      if (digit > 9) break;
      plain = plain * 10 + digit;
    }
    if (i == text.size()) return plain;
  }
  std::int64_t value = 0;
  return ParseSigned(text, value) ? value : 0;
}

bool IsInt64Text(std::string_view text) {
  std::int64_t value = 0;
  return ParseSigned(text, value);
}

ShortString AddBackslash(const ShortString& text) {
  if (!text.empty() && text.back() == '\\') return text;
  return text + '\\';
}

}  // namespace common
