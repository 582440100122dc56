// The real Setup on the terminal types sysops use: raw key sequences as those terminals
// send them (send-keys -H), and the colours as the terminal shows them (capture-pane -e).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/setup/setup_session.h"

namespace {

using setup_test::Folders;
using setup_test::SetupSession;

std::string TerminalEnv(const std::string& term) { return "TERM=" + term + " LANG=C.UTF-8"; }

class EveryTerminal : public ::testing::TestWithParam<const char*> {};

const char* const kTerminals[] = {"xterm-256color", "screen", "linux", "vt100"};

// Home and End in each common form, with the modified keys and the sequences that are no
// keys in between: only the typed letters may reach the field. From an empty field, each
// Home puts the next letter first and each End puts it last.
TEST_P(EveryTerminal, EscapeSequencesInANameFieldMoveTheCursorAndTypeNothing) {
  Folders f({"Games"});
  SetupSession s(f, TerminalEnv(GetParam()));
  WAIT_FOR(s, "Alt-X Exit");
  ASSERT_TRUE(s.ChooseSetupItem("y"));
  WAIT_FOR(s, "Specify path+filename for the Allfiles list");
  s.Bytes("X");
  s.Bytes("\x1b[1~a\x1b[4~b");   // VT220, tmux, screen, PuTTY, the Linux console
  s.Bytes("\x1b[Hc\x1b[Fd");      // xterm
  s.Bytes("\x1bOHe\x1bOFf");      // xterm in application mode
  s.Bytes("\x1b[7~g\x1b[8~h");    // rxvt
  s.Bytes("\x1b[1;5D\x1b[1;5C\x1bOd\x1b[1;2P\x1b[[A\x1b[11~\x1bOP");  // Ctrl-Left/Right, F1s
  s.Bytes("\x1b[200~\x1b[?1;2c\x1bOE\x1b[1;5E\x1b[99~\x1b[38;5;1m");  // no keys at all
  s.Bytes("i");
  ASSERT_TRUE(s.Poll([&] { return s.Screen().find("gecaXbdfhi") != std::string::npos; })) << s.Screen();
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitUntilGone("Allfiles FileName")) << s.Screen();
  ASSERT_TRUE(s.Quit("y"));
  ASSERT_EQ(s.WaitForExit(), 0);
  const std::string cfg = f.Cfg();
  ASSERT_EQ(cfg.size(), 9006u);
  EXPECT_EQ(cfg.substr(0, 11), std::string("\x0A") + "gecaXbdfhi");
}

// In the left list: Ctrl with the arrows and PgUp does not press All, typed letters find a
// name and press nothing ("k" finds Kermit, "kn" and "kna" find nothing), and Ins then
// includes the name "am" found. Kermit is area 3, Amiga 4; Archives (2) and Kermit were
// included before.
TEST_P(EveryTerminal, ModifiedKeysAndTypingInTheAreaListPressNoButton) {
  Folders f({"Nodes", "Archives", "Kermit", "Amiga"});
  std::string cfg(9006, '\0');
  setup_test::SetBit(cfg, 2);
  setup_test::SetBit(cfg, 3);
  f.root.Write("work/SETUP.CFG", cfg);
  SetupSession s(f, TerminalEnv(GetParam()));
  WAIT_FOR(s, "Alt-X Exit");
  ASSERT_TRUE(s.ChooseSetupItem("a"));
  WAIT_FOR(s, "Areas available");
  s.Keys("Tab");
  ASSERT_TRUE(s.WaitForRow(24, "Specify the area you want to include")) << s.Screen();
  s.Bytes("\x1b[1;5A\x1b[1;5B\x1b[5;5~\x1bOa\x1b[1;3D");
  s.Bytes("kna");
  s.Bytes("\x1b[B");  // Down: the typed text starts afresh
  s.Bytes("am");
  s.Bytes("\x1b[2~");  // Ins
  // Each row holds the left list's name, then the include list's: Amiga comes first there.
  auto count = [](const std::string& row, const std::string& name) {
    int n = 0;
    for (std::size_t at = row.find(name); at != std::string::npos; at = row.find(name, at + 1)) ++n;
    return n;
  };
  ASSERT_TRUE(s.Poll([&] {
    const std::vector<std::string> rows = s.Rows();
    return count(rows[5], "Nodes") == 1 && count(rows[5], "Amiga") == 1 && count(rows[6], "Archives") == 2 &&
           count(rows[7], "Kermit") == 2;
  })) << s.Screen();
  EXPECT_NE(s.Screen().find("Areas available"), std::string::npos) << "the dialog closed\n" << s.Screen();
  s.Keys("M-k");
  ASSERT_TRUE(s.WaitUntilGone("Areas available")) << s.Screen();
  ASSERT_TRUE(s.Quit("y"));
  ASSERT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(setup_test::BitsOf(f.Cfg()), (std::vector<unsigned>{2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(Terminals, EveryTerminal, ::testing::ValuesIn(kTerminals));

// --- colours ------------------------------------------------------------------------------

// What a PC attribute should look like on a terminal with this many colours (0: none):
// with 16 the colour itself, with 8 a bright foreground as bold with its base colour, and
// without colours the background as reverse video, brightness as bold.
struct Look {
  int fg;
  int bg;
  bool bold;
  bool reverse;
  friend bool operator==(const Look&, const Look&) = default;
};
std::ostream& operator<<(std::ostream& out, const Look& l) {
  return out << "fg " << l.fg << " bg " << l.bg << (l.bold ? " bold" : "") << (l.reverse ? " reverse" : "");
}

Look Expected(std::uint8_t attr, int colours) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour order to SGR's
  const int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  if (colours == 0) return {-1, -1, (fg & 8) != 0, bg != 0};
  if (colours >= 16) return {kAnsi[fg & 7] + (fg & 8), kAnsi[bg], false, false};
  return {kAnsi[fg & 7], kAnsi[bg], (fg & 8) != 0, false};
}

Look Seen(const testing_support::TmuxSession::StyledCell& c) { return {c.fg, c.bg, c.bold, c.reverse}; }

struct ColourCase {
  const char* term;
  int colours;
};
std::ostream& operator<<(std::ostream& out, const ColourCase& c) { return out << c.term; }

class Colours : public ::testing::TestWithParam<ColourCase> {};

// The System dialog at screen (2, 2), its first field focused and holding an X; the
// attributes are the classic look's (palette.h). Each probe is a glyph, not a blank: a
// terminal may clear blanks with the background alone.
TEST_P(Colours, TheClassicLookOnTheTerminal) {
  const ColourCase& c = GetParam();
  Folders f({"Games"});
  SetupSession s(f, TerminalEnv(c.term));
  WAIT_FOR(s, "Alt-X Exit");
  ASSERT_TRUE(s.ChooseSetupItem("y"));
  ASSERT_TRUE(s.WaitForRow(24, "Specify path+filename for the Allfiles list")) << s.Screen();
  s.Type("X");
  ASSERT_TRUE(s.Poll([&] { return s.StyledRows()[4][31].glyph == "X"; })) << s.Screen();
  const auto rows = s.StyledRows();
  struct Probe {
    const char* what;
    int x, y;
    std::uint8_t attr;
  };
  const Probe probes[] = {
      {"desktop", 0, 1, 0x17},          {"active frame", 2, 2, 0x7F},
      {"focused label", 12, 4, 0x7F},   {"other label", 12, 5, 0x70},
      {"input line", 31, 4, 0x1F},      {"frame title", 40, 2, 0x7F},
      {"OK, the default", 53, 19, 0x2B}, {"Cancel", 64, 19, 0x20},
      {"hot letter", 54, 19, 0x2E},     {"shadow", 76, 3, 0x08},
      {"status line", 7, 24, 0x70},     {"status hot key", 1, 24, 0x74},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    ASSERT_LT(static_cast<std::size_t>(p.x), rows[static_cast<std::size_t>(p.y)].size());
    const auto& cell = rows[static_cast<std::size_t>(p.y)][static_cast<std::size_t>(p.x)];
    EXPECT_EQ(Seen(cell), Expected(p.attr, c.colours)) << "\"" << cell.glyph << "\" at " << p.x << ", " << p.y;
  }
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitUntilGone("Allfiles FileName")) << s.Screen();
  ASSERT_TRUE(s.Quit("n"));
  EXPECT_EQ(s.WaitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, Colours,
                         ::testing::Values(ColourCase{"linux", 8}, ColourCase{"screen", 8}, ColourCase{"xterm", 8},
                                           ColourCase{"xterm-256color", 16}, ColourCase{"vt100", 0}));

// --- what Enter does is visible -------------------------------------------------------------

// The colour of a letter of a button's face at (x, y).
Look FaceAt(SetupSession& s, int x, int y) {
  return Seen(s.StyledRows()[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
}

TEST(SetupTerminals, TheFocusedButtonLooksLikeTheOneEnterPresses) {
  Folders f({"Games"});
  SetupSession s(f, TerminalEnv("xterm-256color"));
  WAIT_FOR(s, "Alt-X Exit");
  // System: the O of OK at screen (53, 19), the C of Cancel at (64, 19).
  ASSERT_TRUE(s.ChooseSetupItem("y"));
  ASSERT_TRUE(s.WaitForRow(24, "Specify path+filename for the Allfiles list")) << s.Screen();
  s.Type("EDITED.TXT");
  for (int i = 0; i < 12; ++i) s.Keys("Tab");  // ten fields and OK behind: Cancel
  ASSERT_TRUE(s.WaitForRow(24, "Close the dialog box without making any changes")) << s.Screen();
  EXPECT_EQ(FaceAt(s, 53, 19), Expected(0x20, 16));  // OK looks like any other button
  EXPECT_EQ(FaceAt(s, 64, 19), Expected(0x2F, 16));
  s.Keys("Enter");  // Cancel: the edit is dropped
  ASSERT_TRUE(s.WaitUntilGone("Allfiles FileName")) << s.Screen();

  // Areas: it opens on None (its o at (66, 19)), OK's O at (30, 19); a list gives OK the
  // default back.
  ASSERT_TRUE(s.ChooseSetupItem("a"));
  ASSERT_TRUE(s.WaitForRow(24, "Remove all include areas from the include list")) << s.Screen();
  EXPECT_EQ(FaceAt(s, 30, 19), Expected(0x20, 16));
  EXPECT_EQ(FaceAt(s, 66, 19), Expected(0x2F, 16));
  s.Keys("Tab");
  ASSERT_TRUE(s.WaitForRow(24, "Specify the area you want to include")) << s.Screen();
  EXPECT_EQ(FaceAt(s, 30, 19), Expected(0x2B, 16));
  EXPECT_EQ(FaceAt(s, 66, 19), Expected(0x20, 16));
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitUntilGone("Areas available")) << s.Screen();
  ASSERT_TRUE(s.Quit("y"));
  ASSERT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(f.Cfg(), std::string(9006, '\0'));
}

// --- smaller faults ---------------------------------------------------------------------------

// The System dialog's frame has its corner at screen (2, 2); a 60 x 20 window pushes it
// to column 0 of the desktop's first row, and 80 x 25 brings it back.
TEST(SetupTerminals, ADialogGoesBackToItsPlaceWhenTheWindowGrowsAgain) {
  Folders f({"Games"});
  SetupSession s(f, TerminalEnv("xterm-256color"));
  WAIT_FOR(s, "Alt-X Exit");
  ASSERT_TRUE(s.ChooseSetupItem("y"));
  WAIT_FOR(s, "Allfiles FileName");
  auto cornerAt = [&](int x, int y) {
    return s.Poll([&] {
      const auto rows = s.StyledRows();
      const auto& row = rows[static_cast<std::size_t>(y)];
      return static_cast<std::size_t>(x) < row.size() && row[static_cast<std::size_t>(x)].glyph == "\xE2\x95\x94";
    });
  };
  ASSERT_TRUE(cornerAt(2, 2)) << s.Screen();
  s.ResizeWindow(60, 20);
  ASSERT_TRUE(cornerAt(0, 1)) << s.Screen();
  s.ResizeWindow(80, 25);
  ASSERT_TRUE(cornerAt(2, 2)) << s.Screen();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitUntilGone("Allfiles FileName")) << s.Screen();
  ASSERT_TRUE(s.Quit("n"));
  EXPECT_EQ(s.WaitForExit(), 0);
}

// No ProBoard folder at all: one warning at the start names the path looked at (PROBOARD
// upper-cased, as it is read); Setup goes on and a save keeps the include bits.
TEST(SetupTerminals, AMissingFileCfgIsReportedOnceAndTheSaveKeepsTheBits) {
  Folders f;
  std::string cfg = setup_test::SampleCfg();
  setup_test::SetBit(cfg, 7);
  f.root.Write("work/SETUP.CFG", cfg);
  SetupSession s(f, TerminalEnv("screen"));
  WAIT_FOR(s, "Warning");
  std::string path;
  for (char c : f.pb().string()) path += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  path += "\\FILECFG.PRO";
  WAIT_FOR(s, path);
  WAIT_FOR(s, "(its folder is not there)");
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitUntilGone("Warning")) << s.Screen();
  ASSERT_TRUE(s.ChooseSetupItem("a"));
  WAIT_FOR(s, "<empty>");
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitUntilGone("Areas available")) << s.Screen();
  EXPECT_EQ(s.Screen().find("Warning"), std::string::npos) << "shown again\n" << s.Screen();
  ASSERT_TRUE(s.Quit("y"));
  ASSERT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(f.Cfg(), cfg);
}

}  // namespace
