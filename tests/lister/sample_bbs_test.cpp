// The sample board that the demo and the benchmarks use: what it holds, and that a run of
// Lorvane on it produces every output, the Newfiles list included.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_area_record.h"
#include "common/setup_settings.h"
#include "platform/dos/path_resolver.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

std::string Field(const std::string& bytes, std::size_t at, std::size_t size) {
  std::string text = bytes.substr(at, size);
  return text.substr(0, text.find('\0'));
}

struct SampleBoard {
  explicit SampleBoard(std::vector<std::string> options = {}) {
    testing_support::ProgramRun make;
    make.binary = SAMPLE_BBS_BINARY;
    make.args = {dir.str()};
    make.args.insert(make.args.end(), options.begin(), options.end());
    make.env = testing_support::BaseEnvironment();
    made = testing_support::RunProgram(make);
  }
  dos::EnvLookup Env() const {
    std::string root = dir.str();
    return [root](std::string_view name) -> std::optional<std::string> {
      if (name == "LORVANE_DRIVE_C") return root;
      return std::nullopt;
    };
  }
  TempDir dir;
  testing_support::ProgramResult made;
};

TEST(SampleBoard, HoldsTheProBoardFilesAndSettingsThatARunReads) {
  SampleBoard board;
  ASSERT_EQ(board.made.exitCode, 0) << board.made.err;
  EXPECT_EQ(board.made.out, "export LORVANE_DRIVE_C='" + board.dir.str() + "'\nexport PROBOARD='C:\\PB'\n");

  const std::string timelog = TempDir::Read(board.dir / "PB/TIMELOG.PRO");
  const std::string config = TempDir::Read(board.dir / "PB/CONFIG.PRO");
  EXPECT_GE(timelog.size(), 345u);
  ASSERT_GE(config.size(), 1390u);
  EXPECT_EQ(Field(config, 239, 61), "C:\\PB\\USERS");
  EXPECT_FALSE(Field(config, 1354, 36).empty());
  const std::string users = TempDir::Read(board.dir / "PB/USERS/USERSPB.BBS");
  EXPECT_GT(users.size(), 0u);
  EXPECT_EQ(users.size() % 711, 0u);

  const std::string cfg = TempDir::Read(board.dir / "SETUP.CFG");
  ASSERT_EQ(cfg.size(), common::kSetupCfgSize);
  EXPECT_EQ(Field(cfg, 1, static_cast<std::uint8_t>(cfg[0])), "ALLFILES.TXT");
  EXPECT_EQ(static_cast<std::uint8_t>(cfg[162]), 14);

  // Areas: every named record but one is included, the nameless one is not; each named
  // record's listing and directory resolve through the drive map.
  const std::string areas = TempDir::Read(board.dir / "PB/FILECFG.PRO");
  ASSERT_EQ(areas.size() % 266, 0u);
  dos::PathResolver paths(board.Env());
  int nameless = 0, excluded = 0, diskFormat = 0, listingFormat = 0;
  for (std::size_t n = 1; n * 266 <= areas.size(); ++n) {
    const std::size_t at = (n - 1) * 266;
    const std::string name = Field(areas, at, 80);
    const bool included = (static_cast<std::uint8_t>(cfg[814 + n / 8]) & (0x80 >> (n % 8))) != 0;
    if (name.empty()) {
      ++nameless;
      EXPECT_FALSE(included) << "record " << n;
      continue;
    }
    if (!included) ++excluded;
    (areas[at + 246] == 1 ? listingFormat : diskFormat) += 1;
    std::string host;
    EXPECT_EQ(paths.ResolveExisting(Field(areas, at + 80, 80), host), 0) << name;
    EXPECT_EQ(paths.ResolveExisting(Field(areas, at + 160, 80), host), 0) << name;
  }
  EXPECT_EQ(nameless, 1);
  EXPECT_EQ(excluded, 1);
  EXPECT_GE(diskFormat, 2);
  EXPECT_GE(listingFormat, 2);
}

// A folder that holds anything may be a real board: the maker writes nothing there.
TEST(SampleBoard, AFolderThatIsNotEmptyIsLeftAsItIs) {
  TempDir dir;
  dir.Write("SETUP.CFG", "the sysop's own");
  testing_support::ProgramRun make;
  make.binary = SAMPLE_BBS_BINARY;
  make.args = {dir.str()};
  make.env = testing_support::BaseEnvironment();
  const testing_support::ProgramResult made = testing_support::RunProgram(make);
  EXPECT_EQ(made.exitCode, 1);
  EXPECT_NE(made.err.find("is not an empty folder"), std::string::npos) << made.err;
  EXPECT_EQ(made.out, "");
  EXPECT_EQ(TempDir::Read(dir / "SETUP.CFG"), "the sysop's own");
  EXPECT_FALSE(std::filesystem::exists(dir / "PB"));
}

// This moment as libfaketime takes it, in UTC as the runs' TZ is: a board made now keeps
// its new files new, and two runs stopped at it write the same times.
std::string Now() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

// A run with the clock stopped at `when`, or running when `when` is empty.
testing_support::ProgramResult RunLorvane(const SampleBoard& board, const std::string& when = "") {
  testing_support::ProgramRun run;
  run.binary = LORVANE_BINARY;
  run.workDir = board.dir.path();
  run.env = when.empty() ? testing_support::BaseEnvironment() : testing_support::FakeTimeEnvironment(when);
  run.env.push_back("LORVANE_DRIVE_C=" + board.dir.str());
  run.env.push_back("PROBOARD=C:\\PB");
  return testing_support::RunProgram(run);
}

// The log's lines without their time of day (">  9:26:48  ").
std::vector<std::string> LogTexts(const std::string& log) {
  std::vector<std::string> texts;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find("\r\n", start);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(start, end - start);
    if (line.rfind(">", 0) == 0 && line.size() > 12) texts.push_back(line.substr(12));
    start = end + 2;
  }
  return texts;
}

TEST(SampleBoard, ARunWritesEveryOutputWithNewFilesAndMissingOnes) {
  SampleBoard board;
  ASSERT_EQ(board.made.exitCode, 0) << board.made.err;
  const testing_support::ProgramResult result = RunLorvane(board);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.out.find("ERROR"), std::string::npos) << result.out;

  const std::string all = TempDir::Read(board.dir / "ALLFILES.TXT");
  const std::string fresh = TempDir::Read(board.dir / "NEWFILES.TXT");
  EXPECT_NE(all.find("  MISSING  ?" "?-?" "?-?" "? "), std::string::npos);
  EXPECT_NE(fresh.find("(2k4-"), std::string::npos) << "no entry in the Newfiles list";
  EXPECT_NE(TempDir::Read(board.dir / "Lorvane.LOG").find("Missing file found: C:\\FILES\\"), std::string::npos);
  EXPECT_NE(TempDir::Read(board.dir / "FILESTAT.ANS").find("\x1B[0;31;1m\xAE"), std::string::npos);
  EXPECT_FALSE(TempDir::Read(board.dir / "FDFREQ.LST").empty());
}

// Area folders spelt in lower case against the upper-case DOS paths give the very lists that
// folders spelt as written give, on more areas than the resolver keeps scans of.
TEST(SampleBoard, FoldersThatDifferInCaseGiveTheSameLists) {
  SampleBoard exact({"--areas", "300", "--folder-case", "exact"});
  SampleBoard lower({"--areas", "300", "--folder-case", "lower"});
  ASSERT_EQ(exact.made.exitCode, 0) << exact.made.err;
  ASSERT_EQ(lower.made.exitCode, 0) << lower.made.err;
  ASSERT_TRUE(std::filesystem::is_directory(lower.dir / "FILES/util"));
  ASSERT_FALSE(std::filesystem::exists(lower.dir / "FILES/UTIL"));
  // One stopped clock for both: the lists and the closing line carry the time of the run.
  const std::string when = Now();
  const testing_support::ProgramResult fromExact = RunLorvane(exact, when);
  const testing_support::ProgramResult fromLower = RunLorvane(lower, when);
  ASSERT_EQ(fromExact.exitCode, 0) << fromExact.out << fromExact.err;
  ASSERT_EQ(fromLower.exitCode, 0) << fromLower.out << fromLower.err;
  EXPECT_EQ(fromLower.out, fromExact.out);
  for (const char* list : {"ALLFILES.TXT", "NEWFILES.TXT", "FILESTAT.ANS", "FDFREQ.LST"}) {
    EXPECT_EQ(TempDir::Read(lower.dir / list), TempDir::Read(exact.dir / list)) << list;
  }
  const std::vector<std::string> missing = LogTexts(TempDir::Read(exact.dir / "Lorvane.LOG"));
  EXPECT_GT(missing.size(), 64u);  // the disk areas' look-ups ran, and many folders were read
  EXPECT_EQ(LogTexts(TempDir::Read(lower.dir / "Lorvane.LOG")), missing);
}

}  // namespace
