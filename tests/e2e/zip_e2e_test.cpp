// --zip of the built Lorvane, read back by Info-ZIP's unzip: the archive passes `unzip -t`,
// each member is its list byte for byte (`unzip -p`), deflated, under the list's DOS name,
// dated with the run's time, and readable by the ZIP 2.0 programs of DOS.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/setup_settings.h"
#include "tests/e2e/export_board.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::ProgramRun;

ProgramResult Unzip(const std::vector<std::string>& args) {
  ProgramRun run;
  run.binary = "/usr/bin/unzip";
  run.args = args;
  run.env = testing_support::BaseEnvironment();
  return testing_support::RunProgram(run);
}

// The value of `export NAME='value'` in the maker's output.
std::string Exported(const std::string& out, const std::string& name) {
  const std::string mark = "export " + name + "='";
  const std::size_t at = out.find(mark);
  if (at == std::string::npos) return "";
  const std::size_t from = at + mark.size();
  return out.substr(from, out.find('\'', from) - from);
}

// Every member of the archive with what it must hold, and nothing else in it.
void ExpectArchiveHolds(const fs::path& zip, const std::vector<std::pair<std::string, fs::path>>& members) {
  const ProgramResult tested = Unzip({"-t", zip.string()});
  EXPECT_EQ(tested.exitCode, 0) << tested.out << tested.err;
  EXPECT_NE(tested.out.find("No errors detected"), std::string::npos) << tested.out;
  // zipinfo: one line a member, "-rw-r--r--  2.0 unx  SIZE tx defN 20261222.100000 NAME".
  const ProgramResult listed = Unzip({"-Z", "-T", zip.string()});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = listed.out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = listed.out.substr(at, end - at);
    if (line.rfind("-rw", 0) == 0) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), members.size()) << listed.out;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const auto& [name, list] = members[i];
    SCOPED_TRACE(name);
    const std::string bytes = testing_support::TempDir::Read(list);
    EXPECT_EQ(lines[i].substr(lines[i].size() - name.size()), name) << lines[i];
    EXPECT_NE(lines[i].find(" " + std::to_string(bytes.size()) + " "), std::string::npos) << lines[i];
    EXPECT_NE(lines[i].find(" 2.0 "), std::string::npos) << lines[i];  // no Zip64
    EXPECT_NE(lines[i].find(" def"), std::string::npos) << lines[i];   // deflated
    EXPECT_NE(lines[i].find(" 20261222.100000 "), std::string::npos) << lines[i];
    const ProgramResult member = Unzip({"-p", zip.string(), name});
    EXPECT_EQ(member.exitCode, 0) << member.err;
    EXPECT_TRUE(member.out == bytes) << "the member differs from " << list;
  }
}

TEST(Zip, TheSampleBoardsListsRoundTripByteForByte) {
  // Lists of megabytes: the Allfiles member is written in many blocks, the Newfiles member
  // waits in many pieces.
  testing_support::TempDir board;
  ProgramRun make;
  make.binary = SAMPLE_BBS_BINARY;
  make.args = {board.str(), "--entries", "3000"};
  make.env = testing_support::BaseEnvironment();
  const ProgramResult made = testing_support::RunProgram(make);
  ASSERT_EQ(made.exitCode, 0) << made.err;

  ProgramRun run;
  run.binary = LORVANE_BINARY;
  run.workDir = board.path();
  run.args = {"--zip", "lists.zip"};
  run.env = testing_support::FakeTimeEnvironment("2026-12-22 10:00:00");
  run.env.push_back("LORVANE_DRIVE_C=" + Exported(made.out, "LORVANE_DRIVE_C"));
  run.env.push_back("PROBOARD=" + Exported(made.out, "PROBOARD"));
  const ProgramResult ran = testing_support::RunProgram(run);
  ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;
  ASSERT_GT(fs::file_size(board / "ALLFILES.TXT"), 1u << 20);
  ASSERT_GT(fs::file_size(board / "NEWFILES.TXT"), 1u << 17);
  ExpectArchiveHolds(board / "lists.zip", {{"ALLFILES.TXT", board / "ALLFILES.TXT"},
                                           {"NEWFILES.TXT", board / "NEWFILES.TXT"}});
  // Deflated: text lists shrink to well under half.
  EXPECT_LT(fs::file_size(board / "lists.zip"),
            (fs::file_size(board / "ALLFILES.TXT") + fs::file_size(board / "NEWFILES.TXT")) / 2);
}

void SmallBoard(export_test::Board& b, const std::string& allfiles, const std::string& newfiles) {
  b.ProBoard("Zip BBS", 1, 2, 1);
  b.Areas({{"Tools", "C:\\LISTS\\TOOLS.BBS", "C:\\FILES\\TOOLS", 1}});
  b.Write("drive_c/lists/TOOLS.BBS", export_test::L("NEW.ZIP 100 12-21-26 New") + export_test::L("OLD.ZIP 9 01-01-90 Old"));
  board_files::SetupCfg cfg;
  cfg.Name(&common::SetupSettings::AllfilesFileName, allfiles).Days(7).Include(1);
  if (!newfiles.empty()) cfg.Name(&common::SetupSettings::NewfilesFileName, newfiles);
  b.Write("work/SETUP.CFG", cfg.Bytes());
}

// The members take the last part of the lists' DOS paths; without a Newfiles list there is
// one member.
TEST(Zip, MembersAreTheListsUnderTheirDosNames) {
  {
    export_test::Board b;
    fs::create_directories(b.Path("work/OUT"));
    SmallBoard(b, "OUT\\FILES.LST", "OUT\\NEW.LST");
    const ProgramResult ran = b.Run("2026-12-22 10:00:00", {"--zip", "lists.zip"});
    ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;
    ExpectArchiveHolds(b.Path("work/lists.zip"), {{"FILES.LST", b.Path("work/OUT/FILES.LST")},
                                                  {"NEW.LST", b.Path("work/OUT/NEW.LST")}});
  }
  {
    export_test::Board b;
    SmallBoard(b, "ALLFILES.TXT", "");
    const ProgramResult ran = b.Run("2026-12-22 10:00:00", {"--zip", "lists.zip"});
    ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;
    ExpectArchiveHolds(b.Path("work/lists.zip"), {{"ALLFILES.TXT", b.Path("work/ALLFILES.TXT")}});
  }
}

TEST(Zip, AnArchiveThatCannotBeMadeEndsTheRunAndLeavesNoFile) {
  struct Case {
    const char* what;
    std::string allfiles, newfiles, zip;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a missing folder", "ALLFILES.TXT", "NEWFILES.TXT", "nowhere/lists.zip",
       "ERROR : Cannot write the ZIP archive into the folder \"nowhere\": No such file or directory"},
      {"two lists of one name", "A\\LIST.TXT", "B\\list.txt", "lists.zip",
       "ERROR : The Allfiles and Newfiles lists have one name in the ZIP archive: \"LIST.TXT\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    export_test::Board b;
    fs::create_directories(b.Path("work/A"));
    fs::create_directories(b.Path("work/B"));
    SmallBoard(b, c.allfiles, c.newfiles);
    const ProgramResult ran = b.Run("2026-12-22 10:00:00", {"--zip", c.zip});
    EXPECT_EQ(ran.exitCode, 1) << ran.out << ran.err;
    EXPECT_NE(ran.out.find(c.message), std::string::npos) << ran.out;
    EXPECT_FALSE(fs::exists(b.Path("work/" + c.zip)));
    for (const std::string& name : export_test::Names(b.Path("work"))) {
      EXPECT_EQ(name.find(".zip"), std::string::npos) << name;  // no temporary name either
    }
  }
}

}  // namespace
