/*
 * Checks the bytes that lister::LogLine adds to Lorvane.LOG while the clock stands still. The
 * first line of a run is preceded by an empty line and a header, and the log state in the run
 * remembers that the header is written. The later tests cover a second run on the same file, old
 * contents with Ctrl-Z in them, a name in another case and a log that cannot be opened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "lister/lists/run_log.h"
#include "tests/lister/walk_fixture.h"

namespace {

using walk_test::WalkRun;

const std::string kProgram = std::string("Lorvane v0.9") + '\xE2';

struct LogCase {
  dos::LocalDateTime when;
  std::string header;  // the header line without CR LF
  std::string prefix;  // LogTimePrefix
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LogCase.
void PrintTo(const LogCase& c, std::ostream* os) { *os << c.header << " |" << c.prefix << "|"; }

// dayOfWeek counts from 0 for Sunday and has to agree with the date.
dos::LocalDateTime At(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                      std::uint16_t dayOfWeek, std::uint16_t hour, std::uint16_t minute,
                      std::uint16_t second) {
  testing_support::FixedClock clock(year, month, day, dayOfWeek, hour, minute, second);
  return clock.now;
}

class LogLineFormat : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogLineFormat, WritesEmptyLineHeaderAndTimestampedLine) {
  const LogCase& c = GetParam();
  WalkRun w;
  w.clock.now = c.when;
  lister::LogLine(w.run.services, w.run.log, "File not found: C:\\FILES\\A.ZIP");
  EXPECT_EQ(w.Read("Lorvane.LOG"), "\r\n" + c.header + "\r\n" + c.prefix +
                                       "File not found: C:\\FILES\\A.ZIP\r\n");
  EXPECT_TRUE(w.run.log.headerWritten);
}

// The year is printed as years since 1900, so 2000 gives 100 and 2026 gives 126. The hour is
// padded with a space, minutes and seconds with a zero, and the day not at all.
INSTANTIATE_TEST_SUITE_P(
    Dates, LogLineFormat,
    ::testing::Values(
        LogCase{At(1995, 3, 6, 1, 9, 5, 7), "----------  Mon 6 Mar 95, " + kProgram, ">  9:05:07  "},
        LogCase{At(2000, 1, 2, 0, 0, 0, 0), "----------  Sun 2 Jan 100, " + kProgram,
                ">  0:00:00  "},
        LogCase{At(2024, 12, 31, 2, 14, 30, 59), "----------  Tue 31 Dec 124, " + kProgram,
                "> 14:30:59  "},
        LogCase{At(2026, 8, 15, 6, 23, 59, 9), "----------  Sat 15 Aug 126, " + kProgram,
                "> 23:59:09  "}));

TEST(RunLog, OneHeaderPerRunAndEachRunAppendsItsOwn) {
  WalkRun w;
  const std::string header1 = "----------  Mon 6 Mar 95, " + kProgram + "\r\n";
  lister::LogLine(w.run.services, w.run.log, "first");
  w.clock.now.second = 8;
  lister::LogLine(w.run.services, w.run.log, "second");

  // The next run: same folder, a new run state, a later day.
  lister::RunState next(w.paths, w.clock, w.run.services.env);
  // The clock is changed after the new run state is built: the time is taken when a line is
  // logged.
  w.clock.now = At(1995, 3, 7, 2, 10, 0, 0);
  lister::LogLine(next.services, next.log, "third");

  EXPECT_EQ(w.Read("Lorvane.LOG"), "\r\n" + header1 + ">  9:05:07  first\r\n" +
                                       ">  9:05:08  second\r\n" + "\r\n" +
                                       "----------  Tue 7 Mar 95, " + kProgram + "\r\n" +
                                       "> 10:00:00  third\r\n");
}

TEST(RunLog, AppendingCutsAtCtrlZInTheLast128BytesOnly) {
  WalkRun w;
  // An early Ctrl-Z stays; the one within the last 128 bytes goes with all that follows it.
  const std::string kept = "old\x1A" + std::string(200, 'x') + "\r\n";
  // The second Ctrl-Z is at offset 206 of 307 bytes, and the last 128 begin at 179, so the cut
  // falls there. The first, at offset 3, lies outside them.
  w.dir.Write("Lorvane.LOG", kept + "\x1A" + std::string(100, 'y'));
  lister::LogLine(w.run.services, w.run.log, "gone");
  EXPECT_EQ(w.Read("Lorvane.LOG"), kept + "\r\n----------  Mon 6 Mar 95, " + kProgram +
                                       "\r\n>  9:05:07  gone\r\n");
}

TEST(RunLog, ExistingLogIsFoundWhateverTheCaseOfItsName) {
  WalkRun w;
  w.dir.Write("LORVANE.LOG", "earlier\r\n");
  lister::LogLine(w.run.services, w.run.log, "again");
  EXPECT_FALSE(std::filesystem::exists(w.dir / "Lorvane.LOG"));
  EXPECT_EQ(w.Read("LORVANE.LOG"),
            "earlier\r\n\r\n----------  Mon 6 Mar 95, " + kProgram + "\r\n>  9:05:07  again\r\n");
}

TEST(RunLog, LogThatCannotBeWrittenEndsWithRuntimeError) {
  WalkRun w;
  // A folder that already bears the log's name makes opening the log fail.
  std::filesystem::create_directory(w.dir / "Lorvane.LOG");
  auto ended = walk_test::ExpectRunEnd([&] { lister::LogLine(w.run.services, w.run.log, "x"); });
  ASSERT_TRUE(ended.has_value());
  // The exact code is left open; only a failing one is required.
  EXPECT_NE(ended->exitCode, 0);
  EXPECT_EQ(ended->report.rfind("Runtime error ", 0), 0u) << ended->report;
}

}  // namespace
