/*
 * Checks the byte stream the live renderer sends to a terminal. TextConsole holds the cells, the
 * renderer turns their changes into escape sequences and UTF-8 glyphs, and StringSink collects
 * these as text. Some tests compare that text literally. The replay test instead feeds it piece by
 * piece to a small terminal emulator and compares the resulting screen with the console's grid.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/byte_sink.h"
#include "platform/console/cp437.h"
#include "platform/console/renderers.h"
#include "platform/console/text_console.h"

namespace console {
namespace {

// Member order matters: the renderer is built on sink and con on the renderer, and destruction
// runs the other way round.
struct Live {
  StringSink sink;
  std::unique_ptr<ConsoleRenderer> renderer = MakeLiveRenderer(sink);
  TextConsole con{renderer.get()};
};

// Bytes below 0x20 that are not ESC, CR, LF or BEL, as "position:value" for the message.
std::string StrayControls(const std::string& out) {
  std::string stray;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if ((b < 0x20 && b != 0x1B && b != '\r' && b != '\n' && b != '\a') || b == 0x7F) {
      stray += std::to_string(i) + ":" + std::to_string(b) + " ";
    }
  }
  return stray;
}

TEST(LiveRenderer, DrawsATinyChangeInAnsiColoursAndGivesTheTerminalBack) {
  Live t;
  // Sends the initial drawing and drops it, so the checks below see just what follows.
  t.con.Flush();
  t.sink.text.clear();
  t.con.TextColor(15);
  t.con.TextBackground(1);
  t.con.GotoXY(3, 2);
  t.con.Write("\xC9\x1B\x07");
  t.con.Finish();
  const std::string& out = t.sink.text;
  // The cursor sequence takes the row first, so GotoXY(3, 2) gives 2;3. PC blue is 1 but ANSI blue
  // is 4, hence 44; bright white is 90 + 7.
  EXPECT_NE(out.find("\x1b[2;3H\x1b[97;44m\u2554\u2190"), std::string::npos) << out;  // white on blue, no bold
  EXPECT_NE(out.find('\a'), std::string::npos);
  EXPECT_EQ(StrayControls(out), "");
  // The data's ESC byte showed as its glyph: every ESC in the output starts a CSI.
  for (std::size_t i = out.find('\x1b'); i != std::string::npos; i = out.find('\x1b', i + 1)) {
    ASSERT_LT(i + 1, out.size());
    EXPECT_EQ(out[i + 1], '[') << "at " << i;
  }
  // Finish resets the colours, moves below the last row and shows the cursor again, in this order
  // and as the last output.
  const std::string tail = "\x1b[0m\x1b[25;1H\r\n\x1b[?25h";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST(LiveRenderer, SendsOnlyTheChangedCellsAndOneColourChangePerRun) {
  Live t;
  t.con.Flush();
  t.sink.text.clear();
  t.con.GotoXY(10, 5);
  t.con.TextColor(14);
  t.con.Write("abc");
  t.con.TextColor(12);
  t.con.Write("d");
  t.con.Flush();
  // PC colour 14 is 8 + 6, and 6 is ANSI 3, giving 93; 12 is 8 + 4, and 4 is ANSI 1, giving 91.
  EXPECT_EQ(t.sink.text, "\x1b[5;10H\x1b[93;40mabc\x1b[91;40md");
  t.sink.text.clear();
  t.con.Flush();
  EXPECT_EQ(t.sink.text, "");
  t.con.GotoXY(10, 5);
  t.con.TextColor(14);
  t.con.Write("abX");  // a and b are unchanged
  t.con.Flush();
  // The column is 12, not 10, because the run starts at the first cell that differs from what was
  // sent before.
  EXPECT_EQ(t.sink.text, "\x1b[5;12H\x1b[93;40mX");
}

// A minimal terminal: CUP, SGR, erase, private modes, UTF-8 glyphs; enough to replay the
// renderer's stream and compare what a terminal would show with the console's cells.
class ReplayTerminal {
 public:
  // Starts with cells the console does not hold in these tests, so a spot the stream fails to
  // paint shows up as a mismatch.
  ReplayTerminal() : cells_(80 * 25, Cell{'?', 0xFF}) {}

  void Feed(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
      const auto b = static_cast<unsigned char>(s[i]);
      if (b == 0x1B) {
        // Skips ESC and the bracket, then runs to the final byte in 0x40 to 0x7E: "5;10" and 'H'
        // for a cursor move. No state is kept between calls, so a sequence must arrive whole in
        // one Feed.
        std::size_t j = i + 2;
        while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E)) ++j;
        Csi(s.substr(i + 2, j - i - 2), s[j]);
        i = j + 1;
        continue;
      }
      if (b == '\a') { ++bells; ++i; continue; }
      if (b == '\r') { x_ = 0; ++i; continue; }
      if (b == '\n') { ++y_; ++i; continue; }
      std::size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : 3;
      const std::string glyph = s.substr(i, len);
      i += len;
      Put(glyph);
    }
  }

  const Cell& At(int x, int y) const { return cells_[static_cast<std::size_t>(y * 80 + x)]; }
  int bells = 0;

 private:
  static int PcOfAnsi(int a) {
    // ANSI counts red as 1 and blue as 4, the PC the reverse, so the table swaps bits 0 and 2:
    // ANSI 3 becomes PC 6.
    static const int pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return pc[a];
  }

  void Csi(const std::string& params, char final) {
    std::vector<int> n;
    // Private modes such as ?25h leave the list empty and fall through without effect.
    if (!params.empty() && params[0] != '?') {
      std::size_t p = 0;
      while (p <= params.size()) {
        const std::size_t q = params.find(';', p);
        const std::string part = params.substr(p, q == std::string::npos ? std::string::npos : q - p);
        n.push_back(part.empty() ? 0 : std::stoi(part));
        if (q == std::string::npos) break;
        p = q + 1;
      }
    }
    if (final == 'H') {
      // A missing or zero parameter means 1; the stored position is 0-based.
      y_ = (n.size() > 0 && n[0] > 0 ? n[0] : 1) - 1;
      x_ = (n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1;
    } else if (final == 'm') {
      for (int v : n) {
        if (v == 0) { fg_ = 7; bg_ = 0; }
        else if (v >= 30 && v <= 37) fg_ = PcOfAnsi(v - 30);
        else if (v >= 90 && v <= 97) fg_ = 8 + PcOfAnsi(v - 90);
        else if (v >= 40 && v <= 47) bg_ = PcOfAnsi(v - 40);
        else ADD_FAILURE() << "unexpected SGR " << v;
      }
    } else if (final == 'J') {
      for (Cell& c : cells_) c = Cell{' ', 0x07};
    }
  }

  void Put(const std::string& glyph) {
    // x_ may rest at 80 after a glyph in the last column. A carriage return or cursor move from
    // there starts no new row; just a further glyph does.
    if (x_ >= 80) { x_ = 0; ++y_; }  // pending wrap, as xterm does
    ASSERT_LT(y_, 25);
    std::uint8_t ch = '?';
    for (int b = 0; b < 256; ++b) {
      // Bytes 0 and 0x20 share the blank glyph and the search meets 0 first, so it is stored as a
      // space. ExpectTerminalShowsGrid folds the grid's zeros likewise.
      if (Cp437Glyph(static_cast<std::uint8_t>(b)) == glyph) { ch = static_cast<std::uint8_t>(b == 0 ? ' ' : b); break; }
    }
    cells_[static_cast<std::size_t>(y_ * 80 + x_)] = Cell{ch, MakeAttr(static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_))};
    ++x_;
  }

  std::vector<Cell> cells_;
  int x_ = 0, y_ = 0, fg_ = 7, bg_ = 0;
};

void ExpectTerminalShowsGrid(const ReplayTerminal& term, const CellGrid& grid) {
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 80; ++x) {
      Cell want = grid.At(x, y);
      if (want.ch == 0) want.ch = ' ';
      ASSERT_EQ(term.At(x, y), want) << "cell " << x + 1 << "," << y + 1;
    }
  }
}

TEST(LiveRenderer, ATerminalReplayingTheStreamShowsExactlyTheConsolesCells) {
  Live t;
  ReplayTerminal term;
  t.con.TextBackground(7);
  t.con.ClrScr();
  t.con.TextColor(4);
  t.con.Write("Lorvane v0.9\xE2\n\r");
  t.con.TextColor(1);
  t.con.Write(std::string(23 * 80, '\xB0'));  // fills rows 2-24, ending in the last column
  term.Feed(t.sink.text);
  t.sink.text.clear();
  t.con.TextBackground(1);
  t.con.TextColor(15);
  t.con.Window(4, 4, 75, 21);
  for (int i = 0; i < 40; ++i) {  // scrolls the window many times
    t.con.TextColor(static_cast<std::uint8_t>(i % 16));
    // The window is 72 columns by 18 rows and the longest line has 46 characters, so nothing
    // wraps; the 40 line feeds scroll it 23 times.
    t.con.Write("Area " + std::to_string(i) + std::string(static_cast<std::size_t>(i), '\x01') + "\r\n");
    term.Feed(t.sink.text);
    t.sink.text.clear();
  }
  t.con.Window(1, 1, 80, 25);
  t.con.GotoXY(20, 25);
  t.con.Write("Thank you\a");
  t.con.Finish();
  term.Feed(t.sink.text);
  ExpectTerminalShowsGrid(term, t.con.Grid());
  EXPECT_EQ(term.bells, 1);
}

TEST(LiveRenderer, FinishesOnlyOnce) {
  Live t;
  t.con.Write("x");
  t.con.Finish();
  const std::size_t size = t.sink.text.size();
  t.con.Write("y");
  t.con.Finish();
  t.con.Flush();
  // An equal size shows that the write, the second Finish and the flush added no byte after the
  // first Finish.
  EXPECT_EQ(t.sink.text.size(), size);
}

}  // namespace
}  // namespace console
