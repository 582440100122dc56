// Every kind of file Lorvane writes, each met as an odd file where it goes: a character
// device, a symbolic link, a file with a second name, another user's read-only file (the run
// made as "nobody"), a mode-600 file of another owner, and what a killed run left beside it.
// All kinds follow the same rules, those the lists have always followed.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/export_board.h"
#include "tests/support/as_another_user.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using export_test::AreaRecord;
using export_test::Board;
using export_test::L;
using S = common::SetupSettings;

constexpr const char* kWhen = "2026-12-22 10:30:00";

struct OutputKind {
  const char* what;
  const char* path;     // below work/
  const char* message;  // of a run that may not rewrite it
};

const std::vector<OutputKind> kKinds = {
    {"Allfiles list", "ALLFILES.TXT", "Cannot create the Allfiles FileName: \"ALLFILES.TXT\""},
    {"Newfiles list", "NEWFILES.TXT", "Cannot create the Newfiles FileName: \"NEWFILES.TXT\""},
    {"ANSI screen", "FILESTAT.ANS", "Cannot create the ANSI FileName: \"FILESTAT.ANS\""},
    {"request list", "FREQ.LST", "Cannot create the FrontDoor Freqlist: \"FREQ.LST\""},
    // The command line's outputs are refused at the start, before a list is begun.
    {"web page", "web/index.html", "Cannot write the web page \"web/index.html\": Permission denied"},
    {"JSON document", "base.json", "Cannot write the JSON export \"base.json\": Permission denied"},
    {"report", "report.txt", "Cannot write the report \"report.txt\": Permission denied"},
    {"ZIP archive", "lists.zip", "Cannot write the ZIP archive \"lists.zip\": Permission denied"},
};

void MakeBoard(Board& b) {
  b.ProBoard("KINDS BBS", 12, 345, 3);
  b.Areas({{"Utilities", "C:\\LISTS\\UTIL.BBS", "C:\\FILES\\UTIL", 1}});
  b.Write("drive_c/lists/UTIL.BBS", L("NEW.ZIP 2000 12-21-26 [3] A new file") + L("OLD.ZIP 3000 01-01-90 Old"));
  board_files::SetupCfg cfg;
  cfg.Name(&S::AllfilesFileName, "ALLFILES.TXT")
      .Name(&S::NewfilesFileName, "NEWFILES.TXT")
      .Name(&S::AnsiFileName, "FILESTAT.ANS")
      .Name(&S::FreqlistFileName, "FREQ.LST")
      .Days(7)
      .Include(1);
  b.Write("work/SETUP.CFG", cfg.Bytes());
  fs::create_directories(b.work() / "web");
}

const std::vector<std::string> kArgs = {"--html", "web", "--json", "base.json", "--report", "report.txt",
                                        "--zip", "lists.zip"};

testing_support::ProgramResult RunLorvane(const Board& b, bool asNobody = false) {
  testing_support::ProgramRun run = b.Program(kWhen, kArgs);
  if (asNobody) {
    run.args.insert(run.args.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups", run.binary});
    run.binary = "/usr/bin/setpriv";
    // libfaketime's shared clock, made by setpriv as root, is not nobody's to open; this run
    // is compared with no list, so it keeps the real clock.
    run.env = testing_support::BaseEnvironment();
    run.env.push_back("PROBOARD=" + (b.driveC() / "pb").string());
    run.env.push_back("LORVANE_DRIVE_C=" + b.driveC().string());
  }
  return testing_support::RunProgram(run);
}

struct stat StatOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return st;
}

// Names a killed run would leave, or this one: the hidden temporaries of any process.
std::vector<std::string> Temporaries(const fs::path& dir) {
  std::vector<std::string> found;
  for (const std::string& name : export_test::Names(dir)) {
    if (name.ends_with(".partial") || name.ends_with(".tmp")) found.push_back(name);
  }
  return found;
}

class OutputKinds : public ::testing::TestWithParam<OutputKind> {
 protected:
  void SetUp() override {
    MakeBoard(reference);
    const auto result = RunLorvane(reference);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    MakeBoard(b);
  }
  fs::path Output() const { return b.work() / GetParam().path; }
  // What a run writes to this output when nothing is in the way.
  std::string Expected() const { return reference.Read(std::string("work/") + GetParam().path); }
  void ExpectNoTemporaries() const {
    EXPECT_EQ(Temporaries(b.work()), std::vector<std::string>{});
    EXPECT_EQ(Temporaries(b.work() / "web"), std::vector<std::string>{});
  }

  Board reference;
  Board b;
};

// Written to directly: the device stays a device (so /dev/null takes an output away).
TEST_P(OutputKinds, ACharacterDeviceIsWrittenDirectly) {
  if (!testing_support::IsRoot()) GTEST_SKIP() << "making a device needs root";
  ASSERT_EQ(::mknod(Output().c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);  // /dev/null's
  const auto result = RunLorvane(b);
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_TRUE(S_ISCHR(StatOf(Output()).st_mode));
  EXPECT_EQ(StatOf(Output()).st_rdev, makedev(1, 3));
  ExpectNoTemporaries();
}

// The link stays a link and its target gets the new text (through a temporary file in the
// target's folder).
TEST_P(OutputKinds, ASymbolicLinkHasItsTargetReplaced) {
  const fs::path target = b.Write("elsewhere/target", "the old text");
  fs::create_symlink(target, Output());
  const auto result = RunLorvane(b);
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_TRUE(fs::is_symlink(Output()));
  EXPECT_EQ(testing_support::TempDir::Read(target), Expected());
  EXPECT_EQ(Temporaries(target.parent_path()), std::vector<std::string>{});
  ExpectNoTemporaries();
}

// Rewritten in place: both names still share the file, and both show the new text.
TEST_P(OutputKinds, AFileWithASecondNameIsRewrittenInPlace) {
  b.Write(std::string("work/") + GetParam().path, "the old text");
  const fs::path second = b.work() / "second-name";
  fs::create_hard_link(Output(), second);
  const ino_t inode = StatOf(Output()).st_ino;
  const auto result = RunLorvane(b);
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(StatOf(Output()).st_ino, inode);
  EXPECT_EQ(StatOf(second).st_ino, inode);
  EXPECT_EQ(testing_support::TempDir::Read(Output()), Expected());
  ExpectNoTemporaries();
}

// A user who may write in the folder but not the file gets the refusal a plain rewrite
// gets, whatever the kind; the file stays as it was.
TEST_P(OutputKinds, AnotherUsersReadOnlyFileIsRefused) {
  if (!testing_support::IsRoot()) GTEST_SKIP() << "another user's file needs root to make";
  b.Write(std::string("work/") + GetParam().path, "root's old text");
  ASSERT_EQ(::chmod(Output().c_str(), 0644), 0);
  // The board is root's to read; the folders of the outputs anyone's to write in.
  ASSERT_EQ(::chmod(b.work().parent_path().c_str(), 0755), 0);
  for (const fs::path& folder : {b.work(), b.work() / "web"}) ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  const auto result = RunLorvane(b, /*asNobody=*/true);
  EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
  EXPECT_NE(result.out.find(std::string("ERROR : ") + GetParam().message), std::string::npos) << result.out << result.err;
  EXPECT_EQ(testing_support::TempDir::Read(Output()), "root's old text");
  EXPECT_EQ(StatOf(Output()).st_uid, 0u);
  EXPECT_EQ(StatOf(Output()).st_mode & 07777, 0644u);
  ExpectNoTemporaries();
}

// Root replaces another user's private file as that user's private file.
TEST_P(OutputKinds, AModeSixHundredFileOfAnotherOwnerKeepsOwnerAndMode) {
  if (!testing_support::IsRoot()) GTEST_SKIP() << "another user's file needs root to make";
  b.Write(std::string("work/") + GetParam().path, "nobody's old text");
  ASSERT_EQ(::chown(Output().c_str(), testing_support::kNobody, testing_support::kNobody), 0);
  ASSERT_EQ(::chmod(Output().c_str(), 0600), 0);
  const auto result = RunLorvane(b);
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(testing_support::TempDir::Read(Output()), Expected());
  const struct stat st = StatOf(Output());
  EXPECT_EQ(st.st_uid, testing_support::kNobody);
  EXPECT_EQ(st.st_gid, testing_support::kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ExpectNoTemporaries();
}

// A run killed while it wrote this output left its temporary file; the next run removes it
// from the folder, and those of the names older versions used.
TEST_P(OutputKinds, TheLeftoverOfAKilledRunGoesAtTheNextRun) {
  pid_t killed = ::fork();
  if (killed == 0) {
    ::pause();
    ::_exit(0);
  }
  ::kill(killed, SIGKILL);
  ::waitpid(killed, nullptr, 0);
  const fs::path output = Output();
  const std::string base = output.filename().string();
  const std::string pid = std::to_string(killed);
  b.Write(std::string("work/") + GetParam().path, "the old text");
  for (const std::string& leftover : {"." + base + "." + pid + "-0.partial", "." + base + "." + pid + "-0.tmp"}) {
    b.Write((fs::path("work") / GetParam().path).parent_path().append(leftover).string(), std::string(5000, 'h'));
  }
  ASSERT_EQ(Temporaries(output.parent_path()).size(), 2u);
  const auto result = RunLorvane(b);
  EXPECT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(testing_support::TempDir::Read(output), Expected());
  ExpectNoTemporaries();
}

INSTANTIATE_TEST_SUITE_P(EveryOutput, OutputKinds, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<OutputKind>& kind) {
                           std::string name;
                           for (char c : std::string(kind.param.what)) name += c == ' ' ? '_' : c;
                           return name;
                         });

}  // namespace
