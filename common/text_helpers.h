#pragma once
// Text field helpers on ShortString: exact about lengths, since the lists' column layouts
// depend on them. A blank is byte 32 only.
#include <cstdint>
#include <string_view>

#include "common/short_string.h"

namespace common {

ShortString PadLeft(const ShortString& text, std::uint8_t width);
ShortString PadRight(const ShortString& text, std::uint8_t width);
void PadRightInPlace(ShortString& text, std::uint8_t width);
ShortString PadLeftWith(const ShortString& text, std::uint8_t width, char fill);
ShortString Centre(const ShortString& text, std::uint8_t width);

ShortString FirstWord(const ShortString& text);
ShortString TakeFirstWord(ShortString& text);
ShortString TakeLeadingBlanks(ShortString& text);
void TrimLeft(ShortString& text);
std::uint8_t CountChar(const ShortString& text, char ch);
ShortString ReplaceAll(ShortString& text, std::string_view pattern, std::string_view replacement);
ShortString UpperCase(const ShortString& text);

ShortString FormatInt(std::int64_t value);  // decimal, '-' for negatives, no leading zeros
std::int32_t ParseIntOrZero(std::string_view text);
// ParseIntOrZero's grammar with a signed 64-bit range (up to 16 hex digits after '$').
std::int64_t ParseInt64OrZero(std::string_view text);
// Whether ParseInt64OrZero reads text as a number, rather than giving 0 for what is none.
bool IsInt64Text(std::string_view text);
// The text of a fixed field of a binary record: its bytes up to the first NUL, all of them
// when there is none.
template <std::size_t kSize>
ShortString FieldText(const char (&field)[kSize]) {
  std::string_view bytes(field, kSize);
  return ShortString(bytes.substr(0, bytes.find('\0')));
}
// Stores text (cut to the field) with NUL bytes after it.
template <std::size_t kSize>
void SetFieldText(char (&field)[kSize], std::string_view text) {
  std::size_t length = text.size() < kSize ? text.size() : kSize;
  for (std::size_t i = 0; i < kSize; ++i) field[i] = i < length ? text[i] : '\0';
}

ShortString AddBackslash(const ShortString& text);

// Two digits of value with a leading "0", at out; a value of 100 or more gives its last two.
inline void PutTwoDigits(char* out, std::int64_t value) {
  out[0] = static_cast<char>('0' + value / 10 % 10);
  out[1] = static_cast<char>('0' + value % 10);
}

}  // namespace common
