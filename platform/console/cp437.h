#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

// The UTF-8 glyph of a code page 437 byte; bytes 0-31 and 127 give their PC glyphs
// (0 gives a blank), so no byte ever reaches a terminal as a control byte.
std::string_view Cp437Glyph(std::uint8_t byte);

// CP437 bytes as UTF-8 text.
std::string Cp437ToUtf8(std::string_view bytes);

// The capital of a CP437 letter where code page 437 has it: ASCII's, ç ü é ä å æ ö ñ and
// the Greek σ φ; every other byte is its own.
std::uint8_t Cp437UpperCase(std::uint8_t byte);

// The CP437 byte for a Unicode code point, when code page 437 has it.
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

}  // namespace console
