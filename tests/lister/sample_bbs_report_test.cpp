// lorvane --report on the sample board: the missing files that the log names are the ones the
// report lists, at the listing lines that hold them; the lists are the same as without the
// option; a report that cannot be written ends the run and leaves the lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

struct Board {
  Board() {
    testing_support::ProgramRun make;
    make.binary = SAMPLE_BBS_BINARY;
    make.args = {dir.str()};
    make.env = testing_support::BaseEnvironment();
    made = testing_support::RunProgram(make).exitCode;
  }
  // A run at a fixed moment, so that two runs write the same lists.
  testing_support::ProgramResult Run(std::vector<std::string> args) const {
    testing_support::ProgramRun run;
    run.binary = LORVANE_BINARY;
    run.workDir = dir.path();
    run.args = std::move(args);
    run.env = testing_support::FakeTimeEnvironment("2026-12-22 09:30:00");
    run.env.push_back("LORVANE_DRIVE_C=" + dir.str());
    run.env.push_back("PROBOARD=C:\\PB");
    run.env.push_back("TMPDIR=" + spool.str());
    return testing_support::RunProgram(run);
  }
  std::string Lists() const {
    std::string all;
    for (const char* name : {"ALLFILES.TXT", "NEWFILES.TXT", "FILESTAT.ANS", "FDFREQ.LST"}) {
      all += std::string(name) + ":" + TempDir::Read(dir / name);
    }
    return all;
  }
  TempDir dir;
  TempDir spool;
  int made = -1;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// "C:\FILES\COMM\FILES.BBS" on the board: the drive is the board's folder.
std::filesystem::path HostPath(const Board& board, std::string dosPath) {
  std::string relative = dosPath.substr(3);
  for (char& c : relative) c = c == '\\' ? '/' : c;
  return board.dir / relative;
}

TEST(SampleBoardReport, ListsTheMissingFilesAtTheirLinesAndLeavesTheListsAsTheyWere) {
  Board board;
  ASSERT_EQ(board.made, 0);
  ASSERT_EQ(board.Run({}).exitCode, 0);
  const std::string plainLists = board.Lists();
  std::filesystem::remove(board.dir / "Lorvane.LOG");

  TempDir out;
  const std::string path = (out / "report.txt").string();
  const testing_support::ProgramResult result = board.Run({"--report", path});
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(board.Lists(), plainLists);
  const std::string report = TempDir::Read(path);

  // What the log calls missing ("... Missing file found: C:\FILES\X\NAME") is expected as
  // "  line N: NAME" under its area, where line N of the area's listing begins with NAME.
  std::multiset<std::string> logged;
  for (const std::string& line : Lines(TempDir::Read(board.dir / "Lorvane.LOG"))) {
    std::size_t at = line.find("Missing file found: ");
    if (at == std::string::npos) continue;
    std::string dosPath = line.substr(at + 20);
    while (!dosPath.empty() && (dosPath.back() == '\r' || dosPath.back() == ' ')) dosPath.pop_back();
    logged.insert(dosPath);
  }
  ASSERT_FALSE(logged.empty()) << "the sample board has missing files";

  std::multiset<std::string> reported;
  std::string listing;  // the DOS path of the area heading in the missing section
  bool inMissing = false;
  for (const std::string& line : Lines(report)) {
    if (line.rfind("== ", 0) == 0) inMissing = line == "== Missing files ==";
    if (!inMissing) continue;
    if (line.rfind("Area ", 0) == 0) {
      listing = line.substr(line.rfind('(') + 1);
      listing.pop_back();
      continue;
    }
    if (line.rfind("  line ", 0) != 0) continue;
    const std::size_t colon = line.find(": ");
    const int number = std::stoi(line.substr(7, colon - 7));
    std::string rest = line.substr(colon + 2);
    const std::string name = rest.substr(0, rest.find(' '));
    const std::vector<std::string> listingLines = Lines(TempDir::Read(HostPath(board, listing)));
    ASSERT_LE(static_cast<std::size_t>(number), listingLines.size()) << line;
    EXPECT_EQ(listingLines[static_cast<std::size_t>(number - 1)].rfind(name + " ", 0), 0u) << line;
    reported.insert(listing.substr(0, listing.rfind('\\') + 1) + name);
  }
  EXPECT_EQ(reported, logged) << report;
  EXPECT_NE(report.find("\nMissing files: " + std::to_string(logged.size()) + "\n"), std::string::npos)
      << report;
  // The one upload the board's maker leaves undescribed, and names the sample repeats.
  EXPECT_NE(report.find("\nFiles not listed: 1\n"), std::string::npos) << report;
  const std::size_t notListed = report.find("== Files not listed ==");
  ASSERT_NE(notListed, std::string::npos) << report;
  EXPECT_NE(report.find("\n  UPLOADED.ZIP  40960 bytes, 20", notListed), std::string::npos) << report;
  // The sample puts some files into several areas and gives other files the same names.
  const std::size_t repeated = report.find("== Names listed more than once ==");
  ASSERT_NE(repeated, std::string::npos) << report;
  const std::size_t sameFile = report.find("\nThe same file in several places", repeated);
  const std::size_t different = report.find("\nDifferent files under one name", repeated);
  EXPECT_NE(sameFile, std::string::npos) << report;
  EXPECT_LT(sameFile, different) << report;
  // Plain text for a terminal: LF line ends and no other control byte.
  for (char c : report) {
    EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << static_cast<int>(c);
  }
  // Nothing of the check stays behind in the temporary folder.
  EXPECT_TRUE(std::filesystem::is_empty(board.spool.path()));
}

struct Unwritable {
  const char* what;
  const char* relative;  // below the test's folder
  bool makeFolder;       // the name is an existing folder
  const char* message;   // after "ERROR : ", "{out}" standing for the test's folder
};

class UnwritableReport : public ::testing::TestWithParam<Unwritable> {};

TEST_P(UnwritableReport, EndsTheRunNamingTheFileAndKeepsTheLists) {
  Board board;
  ASSERT_EQ(board.made, 0);
  ASSERT_EQ(board.Run({}).exitCode, 0);
  const std::string plainLists = board.Lists();

  TempDir out;
  const std::filesystem::path path = out / GetParam().relative;
  if (GetParam().makeFolder) std::filesystem::create_directories(path);
  const testing_support::ProgramResult result = board.Run({"--report", path.string()});

  EXPECT_EQ(result.exitCode, 1);  // as every reported error
  std::string message = GetParam().message;
  message.replace(message.find("{out}"), 5, out.str());
  EXPECT_NE(result.out.find("ERROR : " + message + "\n"), std::string::npos) << result.out;
  EXPECT_EQ(board.Lists(), plainLists);
  // No half report: the name is what it was, and no temporary file is left beside it.
  EXPECT_EQ(std::filesystem::is_directory(path), GetParam().makeFolder);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out.path()), {}),
            GetParam().makeFolder ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableReport,
    ::testing::Values(Unwritable{"MissingFolder", "no-such-folder/report.txt", false,
                                 "Cannot write the report into the folder \"{out}/no-such-folder\": No such file or "
                                 "directory"},
                      Unwritable{"NameIsAFolder", "report.txt", true,
                                 "Cannot write the report \"{out}/report.txt\": Is a directory"}),
    [](const ::testing::TestParamInfo<Unwritable>& param) { return std::string(param.param.what); });

}  // namespace
