/*
 * Checks TextConsole's screen model by writing to it and reading the cells back. Positions passed
 * to the console are 1-based, and those of the cursor count from the window's corner, while Grid
 * is 0-based and covers the whole screen; Span and AttrAt convert between them. Where the calls
 * made to a renderer matter, CountingRenderer records them.
 */
#include "platform/console/text_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

// Screen bytes of row y (1-based), columns left..right (1-based, inclusive).
std::string Span(const TextConsole& con, int y, int left, int right) {
  // Span(con, 5, 9, 15) reads 7 bytes from offset 8 of grid row 4.
  return con.Grid().RowBytes(y - 1).substr(static_cast<std::size_t>(left - 1),
                                          static_cast<std::size_t>(right - left + 1));
}

std::uint8_t AttrAt(const TextConsole& con, int x, int y) { return con.Grid().At(x - 1, y - 1).attr; }

TEST(TextConsole, StartsAsABlankFullScreenWindow) {
  TextConsole con;
  EXPECT_EQ(con.Grid().Width(), 80);
  EXPECT_EQ(con.Grid().Height(), 25);
  EXPECT_EQ(con.WindowLeft(), 1);
  EXPECT_EQ(con.WindowTop(), 1);
  EXPECT_EQ(con.WindowRight(), 80);
  EXPECT_EQ(con.WindowBottom(), 25);
  EXPECT_EQ(con.WhereX(), 1);
  EXPECT_EQ(con.WhereY(), 1);
  for (int y = 0; y < 25; ++y) {
    // The parentheses around Cell keep the comma inside its braces from splitting the macro's
    // arguments.
    for (int x = 0; x < 80; ++x) ASSERT_EQ(con.Grid().At(x, y), (Cell{' ', 0x07})) << x << "," << y;
  }
}

TEST(TextConsole, WritesInTheCurrentColoursAndWrapsAtTheWindowsRightEdge) {
  TextConsole con;
  con.Window(10, 5, 14, 7);
  con.TextColor(15);
  con.TextBackground(1);
  // The foreground fills the low four bits and the background sits above them: 15 + (1 << 4) =
  // 0x1F.
  EXPECT_EQ(con.Attr(), 0x1F);
  // The window is 5 columns wide, so "abcde" fills its first row and "fg" goes to the second. The
  // cursor then stands at window column 3, which is screen column 12.
  con.Write("abcdefg");
  EXPECT_EQ(Span(con, 5, 9, 15), " abcde ");
  EXPECT_EQ(Span(con, 6, 9, 15), " fg    ");
  EXPECT_EQ(AttrAt(con, 10, 5), 0x1F);
  EXPECT_EQ(AttrAt(con, 11, 6), 0x1F);
  EXPECT_EQ(AttrAt(con, 12, 6), 0x07);  // not yet written
  EXPECT_EQ(con.WhereX(), 3);
  EXPECT_EQ(con.WhereY(), 2);
}

TEST(TextConsole, TheFullScreenWrapsRowByRowWithoutScrollingUntilTheLastCell) {
  TextConsole con;
  con.GotoXY(1, 2);
  // 1840 bytes fill rows 2 to 24. The cursor moves to row 25 as soon as the last one is written,
  // not when the next byte comes.
  con.Write(std::string(23 * 80, '\xB0'));
  EXPECT_EQ(Span(con, 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(Span(con, 24, 1, 80), std::string(80, '\xB0'));
  EXPECT_EQ(con.WhereX(), 1);
  EXPECT_EQ(con.WhereY(), 25);
}

class SmallWindowScroll : public ::testing::Test {
 protected:
  // Rows 4 to 7 full of '#' around a 3x2 window at columns 10-12, rows 5-6.
  void SetUp() override {
    con.GotoXY(1, 4);
    // Drawn before the colours and the window are set: the frame needs the full screen, and it
    // keeps the start colours, so the later attribute checks can tell new cells from old.
    con.Write(std::string(4 * 80, '#'));
    con.TextColor(14);
    con.TextBackground(1);
    con.Window(10, 5, 12, 6);
  }
  void ExpectSurroundingUntouched() {
    for (int y : {4, 7}) EXPECT_EQ(Span(con, y, 1, 80), std::string(80, '#')) << "row " << y;
    for (int y : {5, 6}) {
      EXPECT_EQ(Span(con, y, 1, 9), std::string(9, '#')) << "row " << y;
      // Columns 13 to 80 are 80 - 13 + 1 = 68 cells.
      EXPECT_EQ(Span(con, y, 13, 80), std::string(68, '#')) << "row " << y;
    }
  }
  TextConsole con;
};

TEST_F(SmallWindowScroll, WrappingPastTheLastRowScrollsOnlyTheWindow) {
  // "abc" and "def" fill both rows, and the wrap after 'f' scrolls at once: "abc" is lost, "def"
  // moves up and a blank row comes in.
  con.Write("abcdef");
  EXPECT_EQ(Span(con, 5, 10, 12), "def");
  EXPECT_EQ(Span(con, 6, 10, 12), "   ");
  for (int x = 10; x <= 12; ++x) EXPECT_EQ(AttrAt(con, x, 6), MakeAttr(14, 1)) << x;
  EXPECT_EQ(con.WhereX(), 1);
  EXPECT_EQ(con.WhereY(), 2);
  // Goes into the row already opened by that scroll, without causing another.
  con.Write("g");
  EXPECT_EQ(Span(con, 6, 10, 12), "g  ");
  ExpectSurroundingUntouched();
}

TEST_F(SmallWindowScroll, LineFeedOnTheLastRowScrollsWithBlanksInTheCurrentColours) {
  con.Write("ab\r\ncd");
  // Changed between writing and scrolling, so the inserted row must show background 2 and not the
  // 1 the text was written with.
  con.TextBackground(2);
  con.Write("\n");
  EXPECT_EQ(Span(con, 5, 10, 12), "cd#");  // '#' was never overwritten inside the window
  EXPECT_EQ(Span(con, 6, 10, 12), "   ");
  for (int x = 10; x <= 12; ++x) EXPECT_EQ(AttrAt(con, x, 6), MakeAttr(14, 2)) << x;
  EXPECT_EQ(con.WhereX(), 3);  // a line feed keeps the column
  EXPECT_EQ(con.WhereY(), 2);
  ExpectSurroundingUntouched();
}

TEST_F(SmallWindowScroll, ClearingFillsOnlyTheWindowAndHomesTheCursor) {
  con.Write("ab");
  con.ClrScr();
  for (int y : {5, 6}) {
    EXPECT_EQ(Span(con, y, 10, 12), "   ");
    for (int x = 10; x <= 12; ++x) EXPECT_EQ(AttrAt(con, x, y), MakeAttr(14, 1));
  }
  EXPECT_EQ(con.WhereX(), 1);
  EXPECT_EQ(con.WhereY(), 1);
  ExpectSurroundingUntouched();
}

struct Rect {
  int left, top, right, bottom;
};
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

class IgnoredWindow : public ::testing::TestWithParam<Rect> {};

TEST_P(IgnoredWindow, LeavesWindowAndCursorAsTheyWere) {
  TextConsole con;
  // A window and cursor away from their defaults make an ignored call distinct from a reset. The
  // cursor matters too, as an accepted Window call would home it.
  con.Window(5, 5, 20, 10);
  con.GotoXY(3, 2);
  const Rect r = GetParam();
  con.Window(r.left, r.top, r.right, r.bottom);
  EXPECT_EQ(con.WindowLeft(), 5);
  EXPECT_EQ(con.WindowTop(), 5);
  EXPECT_EQ(con.WindowRight(), 20);
  EXPECT_EQ(con.WindowBottom(), 10);
  EXPECT_EQ(con.WhereX(), 3);
  EXPECT_EQ(con.WhereY(), 2);
}

// The first four cross one screen edge by a single cell; the last two have left beyond right or
// top beyond bottom by one.
INSTANTIATE_TEST_SUITE_P(OutsideTheScreenOrInverted, IgnoredWindow,
                         ::testing::Values(Rect{0, 1, 80, 25}, Rect{1, 0, 80, 25}, Rect{1, 1, 81, 25},
                                           Rect{1, 1, 80, 26}, Rect{11, 5, 10, 6},
                                           Rect{10, 6, 12, 5}));

TEST(TextConsole, SettingAWindowHomesTheCursorInIt) {
  TextConsole con;
  con.GotoXY(40, 20);
  con.Window(4, 4, 75, 21);
  EXPECT_EQ(con.WhereX(), 1);
  EXPECT_EQ(con.WhereY(), 1);
  con.Write("x");
  // Window cell 1,1 is screen cell 4,4 and thus grid cell (3, 3).
  EXPECT_EQ(con.Grid().At(3, 3).ch, 'x');
  con.Window(1, 25, 80, 25);  // a window of a single row fits
  EXPECT_EQ(con.WindowTop(), 25);
}

TEST(TextConsole, CursorMovesOutsideTheWindowAreIgnored) {
  TextConsole con;
  con.Window(5, 5, 20, 10);  // 16 x 6
  con.GotoXY(16, 6);
  EXPECT_EQ(con.WhereX(), 16);
  EXPECT_EQ(con.WhereY(), 6);
  // A bad coordinate voids the whole move: neither is clamped, and the valid one is not applied by
  // itself.
  const int outside[][2] = {{17, 1}, {1, 7}, {0, 1}, {1, 0}, {-3, 2}};
  for (const auto& p : outside) {
    con.GotoXY(p[0], p[1]);
    EXPECT_EQ(con.WhereX(), 16) << p[0] << "," << p[1];
    EXPECT_EQ(con.WhereY(), 6) << p[0] << "," << p[1];
  }
  // The cursor really stayed: z lands in the window's last cell, and wrapping from there
  // scrolls it up one row.
  con.Write("z");
  // z is written to grid cell (19, 9), the window's last, and the scroll lifts it to row 8.
  EXPECT_EQ(con.Grid().At(19, 8).ch, 'z');
  EXPECT_EQ(con.Grid().At(19, 9).ch, ' ');
}

// The console is given a bare pointer, so the tests declare the renderer first and it outlives the
// console.
class CountingRenderer : public ConsoleRenderer {
 public:
  // Stores a copy, since the view need not stay valid after the call.
  void TextWritten(std::string_view bytes) override { written.emplace_back(bytes); }
  void Bell() override { ++bells; }
  void Flush(const CellGrid&) override { ++flushes; }
  std::vector<std::string> written;
  int bells = 0;
  int flushes = 0;
};

struct ControlCase {
  const char* name;
  std::string text;
  // Must be exactly six characters, padded with spaces, because it is compared with a six-column
  // Span.
  std::string row1;  // columns 1-6
  std::string row2;
  int bells;
};
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class ControlBytes : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlBytes, MoveTheCursorOrRingWithoutTouchingCells) {
  CountingRenderer renderer;
  TextConsole con(&renderer);
  con.Write(GetParam().text);
  EXPECT_EQ(Span(con, 1, 1, 6), GetParam().row1);
  EXPECT_EQ(Span(con, 2, 1, 6), GetParam().row2);
  EXPECT_EQ(renderer.bells, GetParam().bells);
}

// Backspace moves without erasing: in "ab\bc" the cursor steps back onto b, and c then replaces
// it. In the first column it stays put, so "\b\bab" still starts at column 1.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlBytes,
    ::testing::Values(ControlCase{"backspace", "ab\bc", "ac    ", "      ", 0},
                      ControlCase{"backspace_in_first_column", "\b\bab", "ab    ", "      ", 0},
                      ControlCase{"carriage_return", "abc\rX", "Xbc   ", "      ", 0},
                      ControlCase{"line_feed_keeps_column", "ab\ncd", "ab    ", "  cd  ", 0},
                      ControlCase{"cr_lf", "ab\r\ncd", "ab    ", "cd    ", 0},
                      ControlCase{"bell", "a\ab\a", "ab    ", "      ", 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TextConsole, BackspaceStopsAtTheWindowsFirstColumnNotTheScreens) {
  TextConsole con;
  con.Window(10, 3, 20, 5);
  con.Write("\b\bq");
  // The window starts at screen column 10, which is grid column 9; going by the screen's edge
  // would have put q further left.
  EXPECT_EQ(con.Grid().At(9, 2).ch, 'q');
  con.Write("\r");
  EXPECT_EQ(con.WhereX(), 1);
}

TEST(TextConsole, SuspendedDrawingReachesTheCellsButNotTheRenderersText) {
  CountingRenderer renderer;
  TextConsole con(&renderer);
  con.SuspendTranscript(true);
  con.Write("frame");
  con.SuspendTranscript(false);
  con.Write("text");
  // "frame" was drawn while suspended, so it is missing here, yet it moved the cursor and "text"
  // follows it in the cells.
  EXPECT_EQ(renderer.written, std::vector<std::string>{"text"});
  EXPECT_EQ(Span(con, 1, 1, 9), "frametext");
}

TEST(TextConsole, FlushesTheRendererAtLineEndsAndOnRequest) {
  CountingRenderer renderer;
  TextConsole con(&renderer);
  con.Write("no line end");
  EXPECT_EQ(renderer.flushes, 0);
  con.Write("done\r\n");
  // At least one: the test leaves open whether "\r\n" causes one flush or more. An explicit Flush
  // adds exactly one.
  EXPECT_GE(renderer.flushes, 1);
  const int before = renderer.flushes;
  con.Flush();
  EXPECT_EQ(renderer.flushes, before + 1);
}

}  // namespace
}  // namespace console
