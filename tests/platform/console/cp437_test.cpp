/*
 * Checks the code page 437 tables in both directions, byte to UTF-8 glyph and code point to byte,
 * and the upper-casing built on them. Chosen bytes are compared with literal glyphs, then loops
 * over the 256 bytes test the rules that hold for the table as a whole. The upper-case test takes
 * its expected values from the C library's locale functions.
 */
#include "platform/console/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <cwctype>

#include <string>

namespace console {
namespace {

struct GlyphCase {
  std::uint8_t byte;
  const char* utf8;
};
// The cast to int matters: a uint8_t would be streamed as a character, not as a number.
void PrintTo(const GlyphCase& c, std::ostream* os) {
  *os << "0x" << std::hex << static_cast<int>(c.byte) << " -> " << c.utf8;
}

class Cp437Glyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Cp437Glyphs, MapToTheirPcGlyphAndBack) {
  const GlyphCase& c = GetParam();
  EXPECT_EQ(Cp437Glyph(c.byte), c.utf8);
  EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8);
}

// The low bytes and 0x7F expect symbols instead of control characters: a lone 0x0A becomes U+25D9,
// not a line break.
INSTANTIATE_TEST_SUITE_P(
    TellingPoints, Cp437Glyphs,
    ::testing::Values(GlyphCase{0x00, " "}, GlyphCase{0x01, "\u263A"}, GlyphCase{0x07, "\u2022"},
                      GlyphCase{0x0A, "\u25D9"}, GlyphCase{0x0D, "\u266A"},
                      GlyphCase{0x1B, "\u2190"}, GlyphCase{0x1F, "\u25BC"}, GlyphCase{0x41, "A"},
                      GlyphCase{0x7F, "\u2302"}, GlyphCase{0x80, "\u00C7"},
                      GlyphCase{0x84, "\u00E4"}, GlyphCase{0x9E, "\u20A7"},
                      GlyphCase{0xB0, "\u2591"}, GlyphCase{0xBA, "\u2551"},
                      GlyphCase{0xC9, "\u2554"}, GlyphCase{0xCD, "\u2550"},
                      GlyphCase{0xE1, "\u00DF"}, GlyphCase{0xE2, "\u0393"},
                      GlyphCase{0xE6, "\u00B5"}, GlyphCase{0xFE, "\u25A0"},
                      GlyphCase{0xFF, "\u00A0"}));

// Decodes one UTF-8 sequence; the whole string must be exactly one well-formed code point.
char32_t DecodeSingle(std::string_view s) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (s.size() == 1 && b0 < 0x80) return b0;
  // The lead byte gives the high five bits and the second byte the low six: C3 87 becomes (3 << 6)
  // | 7 = 0xC7.
  if (s.size() == 2 && (b0 & 0xE0) == 0xC0) return ((b0 & 0x1Fu) << 6) | (s[1] & 0x3Fu);
  if (s.size() == 3 && (b0 & 0xF0) == 0xE0)
    return ((b0 & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu);
  // Lies beyond the last Unicode code point, so it cannot be mistaken for a decoded glyph.
  return 0xFFFFFFFF;
}

TEST(Cp437Table, EveryGlyphIsOnePrintableCodePointThatMapsBack) {
  for (int b = 0; b < 256; ++b) {
    const std::string_view g = Cp437Glyph(static_cast<std::uint8_t>(b));
    ASSERT_FALSE(g.empty()) << b;
    for (char c : g) {
      const auto u = static_cast<unsigned char>(c);
      EXPECT_TRUE(u >= 0x20 && u != 0x7F) << "byte " << b << " gives raw " << int(u);
    }
    const char32_t cp = DecodeSingle(g);
    ASSERT_NE(cp, 0xFFFFFFFF) << "byte " << b;
    if (b == 0) continue;  // 0 shares the blank with 0x20
    EXPECT_EQ(UnicodeToCp437(cp), static_cast<std::uint8_t>(b)) << "byte " << b;
  }
}

TEST(Cp437Table, DistinctGlyphsForAllButTheTwoBlanks) {
  for (int a = 1; a < 256; ++a) {
    for (int b = a + 1; b < 256; ++b) {
      EXPECT_NE(Cp437Glyph(static_cast<std::uint8_t>(a)), Cp437Glyph(static_cast<std::uint8_t>(b)))
          << a << " and " << b;
    }
  }
}

// Built from Unicode's own capitals: a letter whose capital code page 437 has maps to it.
TEST(Cp437UpperCase, IsUnicodesCapitalWhereCodePage437HasIt) {
  // mbrtowc and towupper follow LC_CTYPE; in the plain "C" locale the multi-byte glyphs would not
  // decode as UTF-8.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  int changed = 0;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    std::uint8_t expected = byte;
    const std::string_view glyph = Cp437Glyph(byte);
    std::mbstate_t state{};
    wchar_t wide = 0;
    // A full decode consumes exactly the glyph's length. The error results of mbrtowc are huge
    // values and fail the comparison, leaving the byte to expect itself.
    if (b >= 0x20 && std::mbrtowc(&wide, glyph.data(), glyph.size(), &state) == glyph.size()) {
      const auto upper = static_cast<char32_t>(std::towupper(static_cast<std::wint_t>(wide)));
      if (upper != static_cast<char32_t>(wide)) {
        // 0x84 (U+00E4) has the capital U+00C4 and expects its byte 0x8E; 0x85 (U+00E0) has
        // U+00C0, which the code page lacks, and stays as it is.
        if (auto capital = UnicodeToCp437(upper)) expected = *capital;
      }
    }
    EXPECT_EQ(Cp437UpperCase(byte), expected) << "byte " << b;
    changed += expected != byte;
  }
  // Guards the loop above: if glyphs stopped decoding, the expected values would quietly shrink to
  // "unchanged".
  EXPECT_EQ(changed, 26 + 8 + 2);  // a-z, the accented letters, and two Greek ones
  std::setlocale(LC_CTYPE, "C");
}

TEST(UnicodeToCp437, TakesTypedTextAndRefusesWhatCodePage437Lacks) {
  EXPECT_EQ(UnicodeToCp437(U'a'), 'a');
  EXPECT_EQ(UnicodeToCp437(U' '), 0x20);
  EXPECT_EQ(UnicodeToCp437(U'\u00A0'), 0xFF);
  EXPECT_EQ(UnicodeToCp437(U'\u00E4'), 0x84);
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);  // beta typed for the sharp-s glyph
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // euro sign
  EXPECT_EQ(UnicodeToCp437(U'\u00C0'), std::nullopt);  // A grave
  // Control characters are refused although their byte values have glyphs: 0x0D is reached through
  // U+266A, not through a carriage return.
  EXPECT_EQ(UnicodeToCp437(U'\r'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\x1B'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(U'\x7F'), std::nullopt);
  EXPECT_EQ(UnicodeToCp437(0x1F600), std::nullopt);
}

}  // namespace
}  // namespace console
