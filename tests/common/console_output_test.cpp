/*
 * Checks what a run shows on an 80 by 25 text screen: banner, frame, fatal error, closing line and
 * runtime error report. A screen test sets up a FixedClock and a HeadlessConsole on it, calls the
 * routine and reads back the cells, the window and the transcript, so dates and seconds are the
 * same in every run. Cells hold single code page 437 bytes while the transcript is UTF-8, so
 * special characters are expected in two forms. Routines that end the run throw common::RunEnded,
 * which Ending catches.
 */
#include "common/console_output.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/io_check.h"
#include "common/run_end.h"
#include "platform/console/cell_grid.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/headless_console.h"

namespace {

using common::ShortString;
using testing_support::FixedClock;
using testing_support::HeadlessConsole;

const ShortString kName = "Lorvane";
// The same version in both encodings: 0xE2 is the Greek capital gamma in code page 437, and CE 93
// is that letter in UTF-8.
const ShortString kVersion = ShortString("v0.9") + '\xE2';
const std::string kVersionUtf8 = "v0.9\xCE\x93";

// The foreground comes first, then the background: 0 on 7 is black on light grey.
constexpr std::uint8_t kBannerAttr = console::MakeAttr(0, 7);
constexpr std::uint8_t kNameAttr = console::MakeAttr(4, 7);
constexpr std::uint8_t kBackgroundAttr = console::MakeAttr(1, 7);
constexpr std::uint8_t kFrameAttr = console::MakeAttr(15, 1);
constexpr std::uint8_t kShadowAttr = console::MakeAttr(8, 0);

// A row of the screen (1-based) as text, and the attribute of one cell (1-based).
std::string Row(const HeadlessConsole& c, int row) { return c.grid().RowBytes(row - 1); }
std::uint8_t AttrAt(const HeadlessConsole& c, int x, int y) { return c.grid().At(x - 1, y - 1).attr; }

// Runs a routine that must end the run, and returns how it ended.
template <typename F>
common::RunEnded Ending(F&& routine) {
  try {
    routine();
  } catch (const common::RunEnded& end) {
    return end;
  }
  // Marks the test as failed but lets it go on; the -1 below matches no exit code a test expects.
  ADD_FAILURE() << "the routine returned";
  return {-1, ""};
}

// Start banner

struct BannerCase {
  FixedClock clock;
  std::string tail;  // the rules' tail for that clock
};
// Lets the test framework print the case as its tail instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const BannerCase& c) { return os << c.tail; }

class BannerTest : public ::testing::TestWithParam<BannerCase> {};

TEST_P(BannerTest, WritesNameAndTailAtTheLeftLeaningCentre) {
  const BannerCase& c = GetParam();
  HeadlessConsole screen(c.clock);
  common::StartBanner(kName, kVersion);

  const std::string head = "Lorvane v0.9\xE2";
  const int length = static_cast<int>(head.size() + c.tail.size());
  // For the Monday case the head has 13 characters and the tail 49, so the column is (80 - 62) / 2
  // = 9: 8 blanks on the left, 10 on the right.
  const int column = (80 - length) / 2;  // not + 1: the line leans left
  std::string expected = std::string(static_cast<std::size_t>(column - 1), ' ') + head + c.tail;
  expected.resize(80, ' ');
  EXPECT_EQ(Row(screen, 1), expected);
  EXPECT_EQ(AttrAt(screen, 1, 1), kBannerAttr);
  // These three checks pin both edges of the name colour: in the Monday case it covers columns 9
  // to 21, and column 22 is back in the banner colour.
  EXPECT_EQ(AttrAt(screen, column, 1), kNameAttr);
  EXPECT_EQ(AttrAt(screen, column + static_cast<int>(head.size()) - 1, 1), kNameAttr);
  EXPECT_EQ(AttrAt(screen, column + static_cast<int>(head.size()), 1), kBannerAttr);
  EXPECT_EQ(AttrAt(screen, 80, 25), kBannerAttr);  // the whole screen was cleared light grey
  EXPECT_EQ(screen.console().WhereX(), 1);
  EXPECT_EQ(screen.console().WhereY(), 2);
  // The transcript leaves out the blanks used for centring.
  EXPECT_EQ(screen.transcript(), "Lorvane " + kVersionUtf8 + c.tail + "\n");
}

// The clock takes year, month, day, weekday (0 is Sunday), hour, minute and second. Day, month and
// hour are shown without a leading zero, the minutes with two digits, so midnight is "0:00".
INSTANTIATE_TEST_SUITE_P(
    Dates, BannerTest,
    ::testing::Values(BannerCase{FixedClock(1995, 3, 6, 1, 9, 5), ", by Quennic, started on Monday, 6-3-1995 at 9:05"},
                      BannerCase{FixedClock(1995, 3, 5, 0, 14, 9), ", by Quennic, started on Sunday, 5-3-1995 at 14:09"},
                      BannerCase{FixedClock(2024, 12, 31, 2, 9, 30), ", by Quennic, started on Tuesday, 31-12-2024 at 9:30"},
                      BannerCase{FixedClock(2000, 1, 1, 6, 0, 0), ", by Quennic, started on Saturday, 1-1-2000 at 0:00"}));

// Frame

// The screen after StartBanner and DrawFrame, cell by cell, from the layout table.
console::Cell ExpectedFrameCell(int x, int y) {
  if (y == 1 || y == 25) return {' ', kBannerAttr};  // the banner row is checked elsewhere
  // The frame is 74 columns by 20 rows with its border; the tests below give the border cells
  // double-line characters and the inside blanks.
  bool inFrame = x >= 3 && x <= 76 && y >= 3 && y <= 22;
  if (inFrame) {
    std::uint8_t ch = ' ';
    if (y == 3) ch = x == 3 ? 0xC9 : x == 76 ? 0xBB : 0xCD;
    else if (y == 22) ch = x == 3 ? 0xC8 : x == 76 ? 0xBC : 0xCD;
    else if (x == 3 || x == 76) ch = 0xBA;
    return {ch, kFrameAttr};
  }
  // The shadow lies two columns to the right and one row down, so it starts at row 4 on the side
  // and at column 5 below. It keeps the hatch character of the background and differs only in its
  // colours.
  bool inShadow = ((x == 77 || x == 78) && y >= 4 && y <= 22) || (y == 23 && x >= 5 && x <= 78);
  if (inShadow) return {0xB0, kShadowAttr};
  return {0xB0, kBackgroundAttr};
}

TEST(DrawFrame, DrawsBackgroundFrameAndShadowAndOpensTheProgressWindow) {
  FixedClock clock(1995, 3, 6, 1, 9, 5);
  HeadlessConsole screen(clock);
  common::StartBanner(kName, kVersion);
  const std::string transcriptBefore = screen.transcript();
  common::DrawFrame();

  // ASSERT stops at the first wrong cell, where EXPECT could report up to 24 * 80 = 1920. The
  // conversion to int makes the failure print numbers instead of characters.
  for (int y = 2; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      console::Cell expected = ExpectedFrameCell(x, y);
      const console::Cell& actual = screen.grid().At(x - 1, y - 1);
      ASSERT_EQ(int{actual.ch}, int{expected.ch}) << "column " << x << ", row " << y;
      ASSERT_EQ(int{actual.attr}, int{expected.attr}) << "column " << x << ", row " << y;
    }
  }
  console::TextConsole& c = screen.console();
  // The window is the inside of the frame, 72 columns by 18 rows, and WhereX and WhereY count from
  // its corner, not from the screen's.
  EXPECT_EQ(c.WindowLeft(), 4);
  EXPECT_EQ(c.WindowTop(), 4);
  EXPECT_EQ(c.WindowRight(), 75);
  EXPECT_EQ(c.WindowBottom(), 21);
  EXPECT_EQ(c.WhereX(), 1);
  EXPECT_EQ(c.WhereY(), 1);
  EXPECT_EQ(c.Attr(), kFrameAttr);
  EXPECT_EQ(screen.transcript(), transcriptBefore);  // the drawing is not text of the run

  // Text written in the window does reach the transcript, with CR LF as a single line feed.
  c.Write("progress\r\n");
  EXPECT_EQ(screen.transcript(), transcriptBefore + "progress\n");
}

// FatalError

TEST(FatalError, LongMessageWrapsInsideTheProgressWindow) {
  FixedClock clock(1995, 3, 6, 1, 9, 5);
  HeadlessConsole screen(clock);
  common::StartBanner(kName, kVersion);
  common::DrawFrame();
  // The prefix takes 10 of the 90 characters: the square, a blank, "ERROR", a blank, the colon and
  // a blank.
  const std::string message(80, 'm');  // 90 characters with the prefix

  common::RunEnded end = Ending([&] { common::FatalError(ShortString(message), false); });
  EXPECT_EQ(end.exitCode, 1);
  EXPECT_EQ(end.report, "");

  // Window row 1 stays empty; the line takes all 72 columns of row 2 and 18 of row 3.
  EXPECT_EQ(Row(screen, 4).substr(3, 72), std::string(72, ' '));
  // Index 3 is screen column 4, the window's left edge. The prefix and 62 of the letters fill the
  // 72 columns; the other 18 go to the next row.
  EXPECT_EQ(Row(screen, 5).substr(3, 72), "\xFE ERROR : " + std::string(62, 'm'));
  EXPECT_EQ(Row(screen, 6).substr(3, 72), std::string(18, 'm') + std::string(54, ' '));
  EXPECT_EQ(Row(screen, 5)[2], '\xBA');  // the frame is untouched on both sides
  EXPECT_EQ(Row(screen, 5)[75], '\xBA');
  EXPECT_EQ(AttrAt(screen, 4, 5), kFrameAttr);
  // The line end after the message moves from window row 3 to row 4.
  EXPECT_EQ(screen.console().WhereY(), 4);
  EXPECT_EQ(Row(screen, 25), std::string(80, ' '));  // no closing line was asked for

  // The wrap belongs to the window only: the transcript keeps the message on one line.
  std::string expected = "\n\xE2\x96\xA0 ERROR : " + message + "\n";
  EXPECT_EQ(screen.transcript().substr(screen.transcript().size() - expected.size()), expected);
}

TEST(FatalError, MessageOnTheLastRowScrollsTheWindow) {
  FixedClock clock(1995, 3, 6, 1, 9, 5);
  HeadlessConsole screen(clock);
  common::StartBanner(kName, kVersion);
  common::DrawFrame();
  // Window row 18 is screen row 21, the last one inside the frame.
  screen.console().GotoXY(1, 18);
  screen.console().Write("last row");

  // One line end comes before the message and one after it, so "last row" moves from screen row 21
  // to 19 and the message ends on row 20.
  Ending([&] { common::FatalError("boom", false); });

  // Two line ends from the last row scrolled twice: the text moved up two rows.
  EXPECT_EQ(Row(screen, 19).substr(3, 72), "last row" + std::string(64, ' '));
  EXPECT_EQ(Row(screen, 20).substr(3, 72), "\xFE ERROR : boom" + std::string(58, ' '));
  EXPECT_EQ(Row(screen, 21).substr(3, 72), std::string(72, ' '));
  EXPECT_EQ(AttrAt(screen, 40, 21), kFrameAttr);  // blanks of the current colours
  EXPECT_EQ(Row(screen, 22)[3], '\xCD');          // the frame below stays
  EXPECT_EQ(Row(screen, 3)[3], '\xCD');           // and so does the frame above
}

TEST(FatalError, WorksOnThePlainConsoleAndShowsTheClosingLineWhenAsked) {
  FixedClock clock(1995, 3, 6, 1, 9, 5);
  HeadlessConsole screen(clock);  // no banner, no frame: Setup's case

  common::RunEnded end = Ending([&] { common::FatalError("Cannot find PROBOARD", true); });
  EXPECT_EQ(end.exitCode, 1);
  // Without a frame the window is the whole screen, so the message starts in column 1 of row 2,
  // after its leading line end.
  EXPECT_EQ(Row(screen, 2).substr(0, 30), "\xFE ERROR : Cannot find PROBOARD" );
  EXPECT_NE(Row(screen, 25).find("Thank you for using Lorvane"), std::string::npos);
  // The clock stands still, hence 0 seconds; no line feed follows the closing line.
  EXPECT_EQ(screen.transcript(), "\n\xE2\x96\xA0 ERROR : Cannot find PROBOARD\nThank you for using Lorvane " +
                                     kVersionUtf8 + ", active for 0 seconds");
}

// Closing line

struct SecondsCase {
  std::int32_t ticks;
  std::uint16_t seconds;
};
std::ostream& operator<<(std::ostream& os, const SecondsCase& c) { return os << c.ticks << " ticks"; }

class ClosingLineTest : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(ClosingLineTest, CountsWholeSecondsOfPcTicks) {
  const SecondsCase& c = GetParam();
  // The timer runs at about 18.2065 ticks a second: 18 ticks are 0.99 s and count as 0, 19 are
  // 1.04 s and count as 1.
  EXPECT_EQ(common::ElapsedSeconds(c.ticks), c.seconds);

  FixedClock clock(1995, 3, 6, 1, 9, 5);
  clock.ticks = 1000;  // StartTicks is whatever the timer says at the banner
  HeadlessConsole screen(clock);
  common::StartBanner(kName, kVersion);
  common::DrawFrame();
  // Only the difference from the banner's 1000 may count; a routine using the raw timer would be
  // 1000 ticks too high.
  clock.ticks = 1000 + c.ticks;

  common::ClosingLine(kName, kVersion);  // the normal end returns

  const std::string front = "Thank you for using ";
  const std::string head = "Lorvane v0.9\xE2";
  const std::string back = ", active for " + std::to_string(c.seconds) + " seconds";
  // For 0 seconds the three parts have 20, 13 and 22 characters, so the column is (80 - 55) / 2 =
  // 12, with 11 blanks before the text and 14 after it.
  const int column = (80 - static_cast<int>(front.size() + head.size() + back.size())) / 2;
  std::string expected = std::string(static_cast<std::size_t>(column - 1), ' ') + front + head + back;
  expected.resize(80, ' ');
  EXPECT_EQ(Row(screen, 25), expected);
  EXPECT_EQ(AttrAt(screen, column, 25), kBannerAttr);
  EXPECT_EQ(AttrAt(screen, column + static_cast<int>(front.size()), 25), kNameAttr);
  EXPECT_EQ(AttrAt(screen, column + static_cast<int>(front.size() + head.size()), 25), kBannerAttr);
  // The closing line leaves the progress window: the window reaches column 1 and row 25 again.
  EXPECT_EQ(screen.console().WindowBottom(), 25);
  EXPECT_EQ(screen.console().WindowLeft(), 1);
}

// Apart from 0, the values come in pairs on either side of a whole second, such as 182 ticks
// (9.996 s) and 183 (10.05 s).
INSTANTIATE_TEST_SUITE_P(Ticks, ClosingLineTest,
                         ::testing::Values(SecondsCase{0, 0}, SecondsCase{18, 0}, SecondsCase{19, 1},
                                           SecondsCase{182, 9}, SecondsCase{183, 10},
                                           SecondsCase{1092, 59}, SecondsCase{1093, 60}));

// -18 ticks are -0.99 s, which truncation makes 0 where rounding down would give -1. -19 ticks are
// -1.04 s; the -1 left after truncation becomes 65535 in 16 bits.
TEST(ElapsedSeconds, TruncatesTowardsZeroAndWrapsTo16Bits) {
  EXPECT_EQ(common::ElapsedSeconds(1193180), 0);       // 65536 s wraps to 0
  EXPECT_EQ(common::ElapsedSeconds(1193180 + 19), 1);
  EXPECT_EQ(common::ElapsedSeconds(-19), 65535);       // -1 s, a run across midnight
  EXPECT_EQ(common::ElapsedSeconds(-18), 0);
}

// IoCheck

TEST(RuntimeErrorReport, ThreeDigitsAndUpperCaseHexLocation) {
  struct Case {
    int error;
    common::IoLocation where;
    const char* expected;
  };
  // Small numbers keep their leading zeros: 2 prints as 002 and 0x45 as 0045.
  const Case cases[] = {
      {2, {0x1A2B, 0x45}, "Runtime error 002 at 1A2B:0045.\r\n"},
      {100, {0, 0}, "Runtime error 100 at 0000:0000.\r\n"},
      {5, {0xFFFF, 0xABCD}, "Runtime error 005 at FFFF:ABCD.\r\n"},
      {101, {0x00FF, 0x1000}, "Runtime error 101 at 00FF:1000.\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::RuntimeErrorReport(c.error, c.where), c.expected) << c.error;
  }
}

TEST(IoCheck, ZeroPassesAndAnErrorEndsTheRunWithItsNumber) {
  EXPECT_NO_THROW(IO_CHECK(0));
  // IO_CHECK records the line it stands on, so this must stay directly above it; a line put
  // between them breaks the expected report.
  const std::uint16_t line = __LINE__ + 1;
  common::RunEnded end = Ending([] { IO_CHECK(3); });
  EXPECT_EQ(end.exitCode, 3);
  EXPECT_EQ(end.report, common::RuntimeErrorReport(
                            3, {common::SourceFileId("console_output_test.cpp"), line}));
}

TEST(SourceFileId, DependsOnTheBaseNameOnly) {
  // The folder is dropped for both kinds of slash, so the number does not depend on where the
  // sources are built.
  EXPECT_EQ(common::SourceFileId("/a/b/text_helpers.cpp"), common::SourceFileId("text_helpers.cpp"));
  EXPECT_EQ(common::SourceFileId("c:\\x\\text_helpers.cpp"), common::SourceFileId("text_helpers.cpp"));
  // Guards against a number that is the same for every file.
  EXPECT_NE(common::SourceFileId("text_helpers.cpp"), common::SourceFileId("load_settings.cpp"));
}

}  // namespace
