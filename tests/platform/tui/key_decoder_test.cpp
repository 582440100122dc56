/*
 * Feeds terminal byte streams to KeyDecoder and compares the events that come out. Tables of
 * sequences go through Decode, which sends all bytes at one moment and then lets the delay run
 * out, so they test meaning and not timing. The later tests keep one decoder across several Feed,
 * Timeout and WaitMs calls with made-up clock values, because a pending Esc, a split sequence, the
 * refusal count and the last click are state carried from call to call.
 */
#include "platform/tui/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace tui;

// The bytes as C would write them, so a failing row shows what was sent.
std::string Shown(const std::string& bytes) {
  std::string out;
  // Unsigned, so that a byte such as 0xC3 prints as two hex digits; a plain char may be signed and
  // would be widened to a negative number.
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      out += "ESC ";
    } else if (c < 0x20 || c >= 0x7F) {
      // The longest output is five characters, as in "\xC3 ", and the terminating NUL.
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X ", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Key codes of the events, or for a mouse event its kind.
std::vector<std::uint16_t> Keys(const std::vector<TEvent>& events) {
  std::vector<std::uint16_t> keys;
  // An event other than a key press becomes 0xFFFF, so a stray mouse event in a key row shows as a
  // mismatch and its keyDown part is not read.
  for (const TEvent& e : events) keys.push_back(e.what == evKeyDown ? e.keyDown.keyCode : static_cast<std::uint16_t>(0xFFFF));
  return keys;
}

// All the bytes at once at time 1000, then the pause after them.
std::vector<TEvent> Decode(const std::string& bytes, KeyDecoder decoder = KeyDecoder(25)) {
  std::vector<TEvent> out;
  // The decoder is taken by value, so nothing pending from one row can reach the next.
  decoder.Feed(bytes, 1000, out);
  // The delay counts as over at exactly 25 ms. This call turns a lone Esc into kbEsc and discards
  // an unfinished sequence such as ESC [ 1 ; 5.
  decoder.Timeout(1000 + 25, out);
  return out;
}

std::uint16_t Char(char c) { return CharEvent(static_cast<std::uint8_t>(c)).keyDown.keyCode; }

struct SequenceCase {
  const char* terminal;
  // A std::string and not a C string, because one row sends a NUL byte.
  std::string bytes;
  // In the order they must arrive; an empty list means the bytes are swallowed without an event.
  std::vector<std::uint16_t> keys;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.terminal << ": " << Shown(c.bytes); }

class Sequences : public testing::TestWithParam<SequenceCase> {};

TEST_P(Sequences, GiveTheirKeysAndNothingElse) {
  const SequenceCase& c = GetParam();
  // Whole lists are compared, so the tail of a sequence leaking out as text fails the row as well.
  EXPECT_EQ(Keys(Decode(c.bytes)), c.keys);
}

// The number after the semicolon is one more than a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So 5
// is Ctrl, 3 is Alt, and 9 is Meta, which is treated as Alt. Shift is ignored on a cursor key:
// 1;2D is plain kbLeft.
INSTANTIATE_TEST_SUITE_P(
    Xterm, Sequences,
    testing::Values(
        SequenceCase{"xterm", "\x1b[A", {kbUp}}, SequenceCase{"xterm", "\x1b[B", {kbDown}},
        SequenceCase{"xterm", "\x1b[C", {kbRight}}, SequenceCase{"xterm", "\x1b[D", {kbLeft}},
        SequenceCase{"xterm", "\x1b[H", {kbHome}}, SequenceCase{"xterm", "\x1b[F", {kbEnd}},
        SequenceCase{"xterm application mode", "\x1bOA", {kbUp}},
        SequenceCase{"xterm application mode", "\x1bOH", {kbHome}},
        SequenceCase{"xterm application mode", "\x1bOF", {kbEnd}},
        SequenceCase{"xterm", "\x1b[1;5D", {kbCtrlLeft}}, SequenceCase{"xterm", "\x1b[1;5C", {kbCtrlRight}},
        SequenceCase{"xterm", "\x1b[1;5A", {kbCtrlUp}}, SequenceCase{"xterm", "\x1b[1;5B", {kbCtrlDown}},
        SequenceCase{"xterm", "\x1b[1;5H", {kbCtrlHome}}, SequenceCase{"xterm", "\x1b[1;5F", {kbCtrlEnd}},
        SequenceCase{"xterm", "\x1b[1;3D", {kbAltLeft}}, SequenceCase{"xterm", "\x1b[1;2D", {kbLeft}},
        SequenceCase{"xterm, Meta", "\x1b[1;9A", {kbAltUp}},
        SequenceCase{"xterm", "\x1bOP", {kbF1}}, SequenceCase{"xterm", "\x1bOS", {kbF4}},
        SequenceCase{"xterm", "\x1b[15~", {kbF5}}, SequenceCase{"xterm", "\x1b[17~", {kbF6}},
        SequenceCase{"xterm", "\x1b[21~", {kbF10}}, SequenceCase{"xterm", "\x1b[23~", {kbF11}},
        SequenceCase{"xterm", "\x1b[24~", {kbF12}},
        SequenceCase{"xterm", "\x1b[1;2P", {FunctionKeyCode(1, kmShift)}},
        SequenceCase{"xterm", "\x1b[17;2~", {kbShiftF6}}, SequenceCase{"xterm", "\x1b[15;5~", {kbCtrlF5}},
        SequenceCase{"xterm", "\x1b[13;3~", {kbAltF3}}, SequenceCase{"xterm", "\x1b[1;3R", {kbAltF3}},
        SequenceCase{"xterm", "\x1b[2~", {kbIns}}, SequenceCase{"xterm", "\x1b[3~", {kbDel}},
        SequenceCase{"xterm", "\x1b[5~", {kbPgUp}}, SequenceCase{"xterm", "\x1b[6~", {kbPgDn}},
        SequenceCase{"xterm", "\x1b[3;5~", {kbCtrlDel}}, SequenceCase{"xterm", "\x1b[5;5~", {kbCtrlPgUp}},
        SequenceCase{"xterm", "\x1b[2;2~", {kbShiftIns}}, SequenceCase{"xterm", "\x1b[Z", {kbShiftTab}}));

// The rxvt rows carry the modifier in the last byte: $ is Shift, ^ is Ctrl, and a lower-case
// letter after ESC O is Ctrl with a cursor key. Shifted function keys have numbers of their own,
// 25 for F3 up to 34 for F10. The old xterm form has no leading "1;", so the 5 in ESC [ 5 D is the
// modifier itself.
INSTANTIATE_TEST_SUITE_P(
    OtherTerminals, Sequences,
    testing::Values(
        SequenceCase{"VT220, screen, tmux", "\x1b[1~", {kbHome}}, SequenceCase{"VT220, screen, tmux", "\x1b[4~", {kbEnd}},
        SequenceCase{"VT220", "\x1b[11~", {kbF1}}, SequenceCase{"VT220", "\x1b[14~", {kbF4}},
        SequenceCase{"screen", "\x1b[1;5D", {kbCtrlLeft}},
        SequenceCase{"rxvt", "\x1b[7~", {kbHome}}, SequenceCase{"rxvt", "\x1b[8~", {kbEnd}},
        SequenceCase{"rxvt", "\x1b[2$", {kbShiftIns}}, SequenceCase{"rxvt", "\x1b[3^", {kbCtrlDel}},
        SequenceCase{"rxvt", "\x1b[7^", {kbCtrlHome}}, SequenceCase{"rxvt", "\x1b[5^", {kbCtrlPgUp}},
        SequenceCase{"rxvt", "\x1bOd", {kbCtrlLeft}}, SequenceCase{"rxvt", "\x1bOc", {kbCtrlRight}},
        SequenceCase{"rxvt", "\x1bOa", {kbCtrlUp}}, SequenceCase{"rxvt", "\x1b[d", {kbLeft}},
        SequenceCase{"rxvt", "\x1b[25~", {FunctionKeyCode(3, kmShift)}},
        SequenceCase{"rxvt", "\x1b[29~", {kbShiftF6}}, SequenceCase{"rxvt", "\x1b[34~", {FunctionKeyCode(10, kmShift)}},
        SequenceCase{"rxvt", "\x1b[23$", {FunctionKeyCode(11, kmShift)}},
        SequenceCase{"rxvt", "\x1b[15^", {kbCtrlF5}},
        SequenceCase{"rxvt, Alt", "\x1b\x1b[A", {kbAltUp}},
        SequenceCase{"Linux console", "\x1b[[A", {kbF1}}, SequenceCase{"Linux console", "\x1b[[E", {kbF5}},
        SequenceCase{"keypad, application mode", "\x1bOM", {kbEnter}},
        SequenceCase{"keypad, application mode", "\x1bOp", {Char('0')}},
        SequenceCase{"keypad, application mode", "\x1bOk", {Char('+')}},
        SequenceCase{"old xterm", "\x1bO5A", {kbCtrlUp}}, SequenceCase{"old xterm", "\x1b[5D", {kbCtrlLeft}}));

// The Alt-1 literal is split because a hex escape takes in every hex digit after it, and "\x1b1"
// would be one escape. The Ctrl-Space row passes its length, since the string would otherwise end
// at the NUL.
INSTANTIATE_TEST_SUITE_P(
    PlainKeys, Sequences,
    testing::Values(SequenceCase{"", "\r", {kbEnter}}, SequenceCase{"", "\n", {kbEnter}},
                    SequenceCase{"", "\t", {kbTab}}, SequenceCase{"", "\x7f", {kbBack}},
                    SequenceCase{"", "\x08", {kbBack}}, SequenceCase{"Ctrl-A", "\x01", {0x1E01}},
                    SequenceCase{"", "a", {0x1E61}}, SequenceCase{"", "A", {0x1E41}},
                    SequenceCase{"", " ", {kbSpace}}, SequenceCase{"Alt-X", "\x1bx", {kbAltX}},
                    SequenceCase{"Alt-Shift-X", "\x1bX", {kbAltX}}, SequenceCase{"Alt-Space", "\x1b ", {kbAltSpace}},
                    SequenceCase{"Alt-1", "\x1b" "1", {0x7800}}, SequenceCase{"Esc alone", "\x1b", {kbEsc}},
                    SequenceCase{"Esc twice", "\x1b\x1b", {kbEsc, kbEsc}},
                    SequenceCase{"Ctrl-Space, Ctrl-\\", std::string("\0\x1c", 2), {}},
                    SequenceCase{"é", "\xC3\xA9", {0x0082}}, SequenceCase{"░", "\xE2\x96\x91", {0x00B0}},
                    SequenceCase{"text around a key", "ab\x1b[1~cd", {Char('a'), Char('b'), kbHome, Char('c'), Char('d')}},
                    SequenceCase{"two keys in one read", "\x1b[A\x1b[B", {kbUp, kbDown}},
                    SequenceCase{"rxvt, Alt with a VT220 key", "\x1b\x1b[1~x", {kbAltHome, Char('x')}}));

// Complete sequences that are not keys: replies, focus, paste marks, colours a terminal
// echoes, keypad Begin, codes no key sends, and xterm's modifyOtherKeys form.
INSTANTIATE_TEST_SUITE_P(
    Dropped, Sequences,
    testing::Values(SequenceCase{"paste", "\x1b[200~", {}}, SequenceCase{"device attributes", "\x1b[?1;2c", {}},
                    SequenceCase{"secondary attributes", "\x1b[>0;136;0c", {}},
                    SequenceCase{"focus in", "\x1b[I", {}}, SequenceCase{"focus out", "\x1b[O", {}},
                    SequenceCase{"keypad Begin", "\x1bOE", {}}, SequenceCase{"keypad Begin", "\x1b[E", {}},
                    SequenceCase{"Ctrl-Begin", "\x1b[1;5E", {}}, SequenceCase{"unknown code", "\x1b[99~", {}},
                    SequenceCase{"a colour", "\x1b[38;5;1m", {}}, SequenceCase{"modifyOtherKeys", "\x1b[27;5;9~", {}},
                    SequenceCase{"an intermediate byte", "\x1b[ q", {}},
                    SequenceCase{"mode report", "\x1b[?1;2$y", {}},
                    SequenceCase{"cut short by Esc", "\x1b[1;\x1b[B", {kbDown}},
                    SequenceCase{"cut short by a control", "\x1b[1\r", {kbEnter}},
                    SequenceCase{"unfinished at the pause", "\x1b[1;5", {}},
                    SequenceCase{"Esc [ alone", "\x1b[", {}}, SequenceCase{"SS3 and a blank", "\x1bO ", {}}));

// A number that wrapped round could land on a known key code, so it has to stick at a limit. The x
// after the sequence shows that decoding resumes at the right byte.
TEST(KeyDecoder, ALongRunOfDigitsSaturatesAndTheSequenceStillEndsWithoutText) {
  const std::string digits(5000, '9');
  EXPECT_TRUE(Decode("\x1b[" + digits + "~x").size() == 1);
  EXPECT_EQ(Keys(Decode("\x1b[" + digits + "~x")), (std::vector<std::uint16_t>{Char('x')}));
  // A huge modifier is still a modifier: one key of the Left family, no character.
  std::vector<TEvent> left = Decode("\x1b[1;" + std::string(30, '9') + "D");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].what, evKeyDown);
  EXPECT_EQ(left[0].keyDown.charCode, 0);
  // Mouse coordinates saturate as well.
  const std::string big(20, '9');
  std::vector<TEvent> click = Decode("\x1b[<0;" + big + ";" + big + "Mz");
  ASSERT_EQ(click.size(), 2u);
  EXPECT_EQ(click[0].what, evMouseDown);
  // Reported positions are 1-based, so a coordinate held at 65535 comes out as 65534.
  EXPECT_EQ(click[0].mouse.where, (TPoint{65534, 65534}));
  EXPECT_EQ(click[1].keyDown.keyCode, Char('z'));
}

TEST(KeyDecoder, EscIsTheEscKeyOnlyAfterItsDelay) {
  KeyDecoder d(25);
  std::vector<TEvent> out;
  d.Feed("\x1b", 1000, out);
  EXPECT_TRUE(out.empty());
  // Esc came at 1000 and is due at 1025, which leaves 15 ms at 1010.
  EXPECT_EQ(d.WaitMs(1010), 15);
  d.Timeout(1010, out);  // too soon
  EXPECT_TRUE(out.empty());
  d.Feed("x", 1020, out);  // within the delay: Alt-X
  EXPECT_EQ(Keys(out), (std::vector<std::uint16_t>{kbAltX}));
  // -1 means that nothing is pending and the caller need not wake up for the decoder.
  EXPECT_EQ(d.WaitMs(1020), -1);

  out.clear();
  d.Feed("\x1b", 2000, out);
  // Overdue gives 0; a negative remainder could be mistaken for the -1 of an idle decoder.
  EXPECT_EQ(d.WaitMs(2030), 0);
  // No Timeout call came in between: Feed itself settles the overdue Esc before it reads the new
  // byte.
  d.Feed("x", 2030, out);  // too late: Esc, then x
  EXPECT_EQ(Keys(out), (std::vector<std::uint16_t>{kbEsc, Char('x')}));

  out.clear();
  d.Feed("\x1b", 3000, out);
  d.Timeout(3025, out);
  EXPECT_EQ(Keys(out), (std::vector<std::uint16_t>{kbEsc}));
  // The event carries the time it was settled, not 3000, when the byte arrived.
  EXPECT_EQ(out[0].time, 3025u);
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsIsOneKey) {
  KeyDecoder d(25);
  std::vector<TEvent> out;
  // The last byte comes 30 ms after this one, longer than the delay, so the wait has to restart
  // with each read.
  d.Feed("\x1b[1", 1000, out);
  d.Feed(";5", 1010, out);
  d.Feed("D", 1030, out);  // each byte within the delay of the one before
  EXPECT_EQ(Keys(out), (std::vector<std::uint16_t>{kbCtrlLeft}));
  EXPECT_EQ(out[0].time, 1030u);

  out.clear();
  // The first half of a UTF-8 character must be kept between reads like the start of an escape
  // sequence.
  d.Feed("\xC3", 2000, out);
  d.Feed("\xBC", 2001, out);  // ü
  EXPECT_EQ(Keys(out), (std::vector<std::uint16_t>{0x0081}));
}

TEST(KeyDecoder, CharactersOutsideCp437AreRefusedForTheBell) {
  KeyDecoder d(25);
  std::vector<TEvent> out;
  // Three refusals: the euro sign as one character, the byte 0xFF, and 0xC3, whose second byte
  // never comes. The '(' that cuts it short is still decoded as itself.
  d.Feed("\xE2\x82\xAC" "a\xFF" "b\xC3(", 1000, out);  // €, a, a stray byte, b, a cut sequence
  EXPECT_EQ(Keys(out), (std::vector<std::uint16_t>{Char('a'), Char('b'), Char('(')}));
  EXPECT_EQ(d.TakeRefused(), 3);
  // Taking the count resets it, so one refusal is not reported twice.
  EXPECT_EQ(d.TakeRefused(), 0);
  // Five bytes give three refusals, so malformed input is not simply counted byte by byte.
  d.Feed("\xED\xA0\x80\xC0\xAF", 1000, out);  // a surrogate and an overlong '/'
  EXPECT_EQ(d.TakeRefused(), 3);
}

TEST(KeyDecoder, NamedSequencesWinOverTheGenericReading) {
  KeyDecoder vt52(25);
  vt52.AddSequence("\x1b" "A", kbUp);      // would be Alt-A
  vt52.AddSequence("\x1bOt", kbF5);        // vt100's F5 is the keypad's 4 in application mode
  vt52.AddSequence("\x1b[[A", kbF10);      // any form can be named
  // ESC O u has no name here and still gets the generic reading, the keypad's 5. The decoder is
  // moved into the call and must not be used afterwards.
  EXPECT_EQ(Keys(Decode("\x1b" "A\x1bOt\x1b[[A\x1bOu", std::move(vt52))),
            (std::vector<std::uint16_t>{kbUp, kbF5, kbF10, Char('5')}));
}

TEST(KeyDecoder, MouseReportsInSgrAndX10Form) {
  KeyDecoder d(25);
  std::vector<TEvent> out;
  // A final M is a press or a motion, a final m a release. Motion adds 32 to the button number, so
  // 32 is a drag with button 0, the left one. Position 10;5 becomes (9, 4).
  d.Feed("\x1b[<0;10;5M\x1b[<32;12;6M\x1b[<0;12;6m", 1000, out);  // press, drag, release
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].what, evMouseDown);
  EXPECT_EQ(out[0].mouse.where, (TPoint{9, 4}));
  EXPECT_EQ(out[0].mouse.buttons, mbLeftButton);
  EXPECT_EQ(out[1].what, evMouseMove);
  EXPECT_EQ(out[1].mouse.where, (TPoint{11, 5}));
  EXPECT_EQ(out[1].mouse.buttons, mbLeftButton);
  EXPECT_EQ(out[2].what, evMouseUp);

  out.clear();
  // X10: button, column and row each 32 above, the position 1-based.
  d.Feed(std::string("\x1b[M") + char(32 + 2) + char(32 + 3) + char(32 + 4), 2000, out);
  // This form has no release letter; button number 3 stands for a release and does not say which
  // button.
  d.Feed(std::string("\x1b[M") + char(32 + 3) + char(32 + 3) + char(32 + 4), 2000, out);
  d.Feed("\x1b[<64;1;1M\x1b[<65;1;1M\x1b[<1;1;1M", 2000, out);  // wheel up, down, middle
  // Four events from five reports: the middle button yields none.
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].what, evMouseDown);
  EXPECT_EQ(out[0].mouse.buttons, mbRightButton);
  EXPECT_EQ(out[0].mouse.where, (TPoint{2, 3}));
  EXPECT_EQ(out[1].what, evMouseUp);
  EXPECT_EQ(out[2].what, evMouseWheel);
  EXPECT_EQ(out[2].mouse.wheel, mwUp);
  EXPECT_EQ(out[3].mouse.wheel, mwDown);
}

TEST(KeyDecoder, TwoClicksOnOneCellWithinTheDelayAreADoubleClick) {
  KeyDecoder d(25);
  std::vector<TEvent> out;
  const std::string click = "\x1b[<0;5;5M\x1b[<0;5;5m";
  d.Feed(click, 1000, out);
  // A gap of exactly kDoubleClickMs still counts as a double click.
  d.Feed(click, 1000 + KeyDecoder::kDoubleClickMs, out);        // double
  d.Feed(click, 1000 + KeyDecoder::kDoubleClickMs + 10, out);   // a third is a first again
  // Only 10 ms after the previous press, so the different column alone keeps this from being a
  // double click.
  d.Feed("\x1b[<0;6;5M", 1000 + KeyDecoder::kDoubleClickMs + 20, out);  // another cell
  d.Feed(click, 5000, out);
  d.Feed(click, 5000 + KeyDecoder::kDoubleClickMs + 1, out);    // too slow
  std::vector<bool> doubles;
  for (const TEvent& e : out)
    if (e.what == evMouseDown) doubles.push_back(e.mouse.doubleClick);
  // One entry for each of the six presses; the releases were filtered out above.
  EXPECT_EQ(doubles, (std::vector<bool>{false, true, false, false, false, false}));
}

}  // namespace
