/*
 * Checks WriteAnsiStatistics by running it on a FrameRun and reading back what it leaves. Each
 * test fills in the statistics and the file names first, because the call takes both from the run.
 * The bytes of STATS.ANS are then compared whole or split at CR LF, and the console is read from
 * the screen's transcript and grid. Two tests wrap the call in ExpectRunEnd, which tells whether
 * the writer ended the run and with what exit code.
 */
#include "lister/lists/ansi_statistics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "common/text_helpers.h"
#include "tests/lister/frame_fixture.h"

namespace {

using frame_test::ExpectRunEnd;
using frame_test::FrameRun;

// Macros, not constants, so that they join with the neighbouring string literals at compile time.
// Each sequence starts with 0, which resets the attributes: the blinking (5) of CYAN therefore
// stops at the next colour.
#define RED "\x1B[0;31;1m"
#define WHITE "\x1B[0;37;1m"
#define CYAN "\x1B[0;36;1;5m"

// Splits at CR LF and drops the separators; an empty line stays as an empty string, so indexes
// match the file's lines. Unterminated text at the end fails the test and is not returned.
std::vector<std::string> SplitCrLf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(bytes.substr(at, end - at));
  EXPECT_EQ(at, bytes.size()) << "text after the last CR LF";
  return lines;
}

// The count N of the line's leading ESC [ N C, or -1.
int CursorForward(const std::string& line) {
  // -1 keeps a missing sequence apart from a count of 0, which the writer does put out as ESC [ 0
  // C.
  if (line.rfind("\x1B[", 0) != 0) return -1;
  std::size_t c = line.find('C');
  if (c == std::string::npos) return -1;
  return std::stoi(line.substr(2, c - 2));
}

void ExampleStats(lister::SystemStats& s) {
  s.systemName = "Example BBS";
  s.systemCalls = 12345;
  s.onlineDays = 321;
  s.userCount = 150;
  s.totalKbytes = 5000;
  s.totalFiles = 77;
  s.downloadedKbytes = 1024;
  s.totalDownloads = 9;
}

// Pins the whole file byte for byte. Kilobytes become megabytes by whole division: 5000 / 1024
// gives 4, and 1024 / 1024 gives 1.
TEST(AnsiStatistics, WorkedExampleWithHeaderAndFooter) {
  FrameRun f;
  ExampleStats(f.run.stats);
  // The header ends in CR LF and the footer does not: the expected bytes show that the header
  // gains no second line end, while the footer is given one.
  f.dir.Write("HEAD.ANS", "\x1B[2J" "Head\r\n");
  f.dir.Write("FOOT.ANS", "Foot");
  f.SetName(f.run.settings.setup.AnsiFileName, "STATS.ANS");
  f.SetName(f.run.settings.setup.AnsiHeaderFileName, "HEAD.ANS");
  f.SetName(f.run.settings.setup.AnsiFooterFileName, "FOOT.ANS");

  lister::WriteAnsiStatistics(f.run.services, f.run.settings, f.run.stats);

  // Visible characters: 62, 33, 54 and 58, so the counts are 8, 23, 12 and 10.
  const std::string expected =
      "\x1B[2J" "Head\r\n"
      "\r\n"
      "\x1B[8C" RED "\xAE" " " WHITE "Example BBS reports " CYAN "12345 " WHITE "system calls in " CYAN
      "321 " WHITE "on-line days " RED "\xAF" "\r\n"
      "\r\n"
      "\x1B[23C" RED "\xAE" " " WHITE "Example BBS reports " CYAN "150 " WHITE "users " RED "\xAF" "\r\n"
      "\r\n"
      "\x1B[12C" RED "\xAE" " " WHITE "Example BBS reports " CYAN "4 " WHITE "mbytes available in " CYAN
      "77 " WHITE "files " RED "\xAF" "\r\n"
      "\x1B[10C" RED "\xAE" " " WHITE "Example BBS reports " CYAN "1 " WHITE "mbytes downloaded in " CYAN
      "9 " WHITE "downloads " RED "\xAF" "\r\n"
      "\r\n"
      "Foot\r\n";
  EXPECT_EQ(testing_support::TempDir::Read(f.dir / "STATS.ANS"), expected);

  // The console line: CR LF, then the title centred in 72 (22 blanks in front, 23 behind), yellow.
  EXPECT_NE(f.screen.transcript().find("\n" + std::string(22, ' ') + "Creating ANSI-statistics..." +
                                       std::string(23, ' ')),
            std::string::npos)
      << f.screen.transcript();
  // Column and row count from 0: the title starts after 22 blanks, on the row below the leading CR
  // LF. The mask keeps the foreground colour only.
  const console::Cell& first = f.screen.grid().At(22, 1);
  EXPECT_EQ(first.ch, 'C');
  EXPECT_EQ(first.attr & 0x0F, 14);
}

TEST(AnsiStatistics, EmptyHeaderAndFooterNamesGiveTheBareLayout) {
  FrameRun f;
  ExampleStats(f.run.stats);
  f.SetName(f.run.settings.setup.AnsiFileName, "STATS.ANS");
  lister::WriteAnsiStatistics(f.run.services, f.run.settings, f.run.stats);

  const std::vector<std::string> lines = SplitCrLf(testing_support::TempDir::Read(f.dir / "STATS.ANS"));
  ASSERT_EQ(lines.size(), 8u);
  for (std::size_t empty : {0u, 2u, 4u, 7u}) EXPECT_EQ(lines[empty], "") << "line " << empty;
  for (std::size_t stat : {1u, 3u, 5u, 6u}) EXPECT_GE(CursorForward(lines[stat]), 0) << "line " << stat;
}

struct LineCase {
  const char* label;
  std::string systemName;
  std::int64_t users;
  std::int64_t totalKbytes;
  std::int16_t onlineDays;
  std::size_t line;       // 1..4, the statistic line
  // Half of what is left of 79 columns, rounded down and never below 0: 30 visible give 49 / 2 =
  // 24, 77 give 1, 78 give 0.
  int count;              // its cursor-forward count
  std::string fragment;   // a part of the converted line
};

// Lets GoogleTest print a failing case by its label.
std::ostream& operator<<(std::ostream& os, const LineCase& c) { return os << c.label; }

class AnsiLines : public ::testing::TestWithParam<LineCase> {};

// The calls stay at 12345, since their width is part of the visible length that the expected
// counts rest on.
TEST_P(AnsiLines, CountAndText) {
  const LineCase& c = GetParam();
  FrameRun f;
  f.run.stats.systemName = std::string_view(c.systemName);
  f.run.stats.systemCalls = 12345;
  f.run.stats.onlineDays = c.onlineDays;
  f.run.stats.userCount = c.users;
  f.run.stats.totalKbytes = c.totalKbytes;
  f.SetName(f.run.settings.setup.AnsiFileName, "STATS.ANS");
  lister::WriteAnsiStatistics(f.run.services, f.run.settings, f.run.stats);

  const std::vector<std::string> lines = SplitCrLf(testing_support::TempDir::Read(f.dir / "STATS.ANS"));
  ASSERT_EQ(lines.size(), 8u);
  // Maps statistic 1..4 to its place among the eight lines of the bare layout; entry 0 is only a
  // filler.
  const std::size_t index[] = {0, 1, 3, 5, 6};
  const std::string& line = lines[index[c.line]];
  EXPECT_EQ(CursorForward(line), c.count) << line;
  EXPECT_NE(line.find(c.fragment), std::string::npos) << line;
}

// Line 1 without the name has 51 visible characters with calls 12345 and 3-digit days.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnsiLines,
    ::testing::Values(
        LineCase{"8-char name and 3-digit users: 30 visible", "ABCDEFGH", 123, 0, 321, 2, 24,
                 "ABCDEFGH reports " CYAN "123 "},
        LineCase{"36-char name: over 79 visible", std::string(36, 'N'), 0, 0, 321, 1, 0, " reports "},
        LineCase{"77 visible", std::string(26, 'N'), 0, 0, 321, 1, 1, "on-line days "},
        LineCase{"78 visible", std::string(27, 'N'), 0, 0, 321, 1, 0, "on-line days "},
        LineCase{"marks in the name are sequences, not visible", "A^B|C~D", 5, 0, 321, 2, 27,
                 WHITE "A" RED "B" WHITE "C" CYAN "D reports "},
        LineCase{"1023 kbytes are 0 mbytes", "X", 0, 1023, 321, 3, 18, CYAN "0 " WHITE "mbytes available"},
        LineCase{"1024 kbytes are 1 mbyte", "X", 0, 1024, 321, 3, 18, CYAN "1 " WHITE "mbytes available"},
        LineCase{"on-line days above 32767 are negative", "X", 0, 0, static_cast<std::int16_t>(-25536), 1,
                 12, CYAN "-25536 " WHITE "on-line days"}));

// AnsiFileName is left unset, and that alone must stop the writer before it opens the header,
// prints its title or creates a file.
TEST(AnsiStatistics, NoAnsiNameWritesNothingAnywhere) {
  FrameRun f;
  ExampleStats(f.run.stats);
  f.SetName(f.run.settings.setup.AnsiHeaderFileName, "ABSENT.HDR");  // would fail if looked at
  auto ended = ExpectRunEnd([&] { lister::WriteAnsiStatistics(f.run.services, f.run.settings, f.run.stats); });
  EXPECT_FALSE(ended.has_value());
  EXPECT_EQ(f.screen.transcript(), "");
  EXPECT_TRUE(std::filesystem::is_empty(f.dir.path()));
}

TEST(AnsiStatistics, FileThatCannotBeCreatedEndsTheRunWithItsName) {
  FrameRun f;
  ExampleStats(f.run.stats);
  // The folder NODIR is not there, so creating the file fails.
  f.SetName(f.run.settings.setup.AnsiFileName, "NODIR/STATS.ANS");
  auto ended = ExpectRunEnd([&] { lister::WriteAnsiStatistics(f.run.services, f.run.settings, f.run.stats); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 1);
  const std::string& shown = f.screen.transcript();
  EXPECT_NE(shown.find("ERROR : Cannot create the ANSI FileName: \"" + f.Host("NODIR/STATS.ANS") + "\""),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Thank you for using"), std::string::npos) << shown;
  // The title must not appear: the file has to be created before the console announces the work.
  EXPECT_EQ(shown.find("Creating ANSI-statistics"), std::string::npos) << shown;
}

}  // namespace
