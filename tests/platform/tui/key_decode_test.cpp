/*
 * Checks DecodeKey, which turns one code read through curses, either a KEY_ constant or a
 * character, into a key event. The rows of KeyCase run through one parameterized test that
 * compares the refusal flag and the key code. A separate test looks at the character byte, which
 * the rows leave out.
 */
#include <gtest/gtest.h>

#include <curses.h>

#include "platform/tui/terminal.h"

namespace {

using namespace tui;

struct KeyCase {
  int code;
  bool isKey;
  // Esc came just before the code: 'x' then gives kbAltX, and KEY_F(3) gives the same kbAltF3 as
  // KEY_F(51) does without it.
  bool alt;
  std::uint16_t keyCode;  // 0: nothing comes of it
  // Expected for a character with no CP437 byte. KEY_F(40) also yields no event, but as a key it
  // is not refused.
  bool refused = false;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << (c.isKey ? "key " : "char ") << c.code << (c.alt ? " after Esc" : "");
}

class DecodeKeyCases : public testing::TestWithParam<KeyCase> {};

TEST_P(DecodeKeyCases, GivesTheBiosKeyCode) {
  const KeyCase& c = GetParam();
  bool refused = false;
  auto e = DecodeKey(c.code, c.isKey, c.alt, &refused);
  EXPECT_EQ(refused, c.refused);
  if (c.keyCode == 0) {
    EXPECT_FALSE(e.has_value());
  } else {
    // Must stop the test on an empty optional, since the next lines dereference it.
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->what, evKeyDown);
    EXPECT_EQ(e->keyDown.keyCode, c.keyCode);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeKeyCases,
    testing::Values(KeyCase{KEY_F(10), true, false, kbF10}, KeyCase{'x', false, true, kbAltX},
                    KeyCase{'X', false, true, kbAltX}, KeyCase{' ', false, true, kbAltSpace},
                    KeyCase{'s', false, true, kbAltS}, KeyCase{KEY_IC, true, false, kbIns},
                    KeyCase{KEY_DC, true, false, kbDel}, KeyCase{'\r', false, false, kbEnter},
                    KeyCase{KEY_ENTER, true, false, kbEnter}, KeyCase{27, false, false, kbEsc},
                    KeyCase{'\t', false, false, kbTab}, KeyCase{KEY_BTAB, true, false, kbShiftTab},
                    KeyCase{127, false, false, kbBack}, KeyCase{KEY_BACKSPACE, true, false, kbBack},
                    KeyCase{KEY_UP, true, false, kbUp}, KeyCase{KEY_NPAGE, true, false, kbPgDn},
                    KeyCase{KEY_HOME, true, false, kbHome}, KeyCase{KEY_END, true, false, kbEnd},
                    KeyCase{KEY_F(18), true, false, kbShiftF6}, KeyCase{KEY_F(29), true, false, kbCtrlF5},
                    KeyCase{KEY_F(51), true, false, kbAltF3}, KeyCase{KEY_F(3), true, true, kbAltF3},
                    KeyCase{KEY_F(5), true, false, kbF5}, KeyCase{'a', false, false, 0x1E61},
                    KeyCase{' ', false, false, kbSpace},
                    KeyCase{0xE9, false, false, 0x0082},            // é is CP437 0x82
                    KeyCase{0x2591, false, false, 0x00B0},          // ░
                    KeyCase{0x20AC, false, false, 0, true},         // € is not in CP437: refused
                    KeyCase{KEY_F(40), true, false, 0}));

TEST(DecodeKey, TypedCharacterCarriesItsCp437Byte) {
  // The input is the Unicode code point 0xFC, the result its CP437 byte 0x81.
  auto e = DecodeKey(0xFC, false, false);  // ü
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(e->keyDown.charCode, 0x81);
}

}  // namespace
