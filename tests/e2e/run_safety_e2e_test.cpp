// Runs of the built Lorvane that are cut short or meet another run, odd files or closed
// standard streams: the old lists stay whole, nothing hangs, nothing is written where it
// must not be.
#include <signal.h>
#include <unistd.h>
#include <sys/wait.h>
#include <sys/file.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/export_board.h"
#include "tests/support/as_another_user.h"
#include "tests/support/program_in_background.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using export_test::AreaRecord;
using export_test::Board;
using export_test::L;
using testing_support::ProgramInBackground;
using testing_support::StandardOutput;

// Every area prints one line on the console when its listing is done; this many fill a pipe
// of 64 KiB long before the walk ends, so a run whose output nobody reads stops half-way,
// its lists begun.
constexpr unsigned kAreas = 3000;
constexpr int kFullPipe = 60 * 1024;

class InterruptedRun : public ::testing::Test {
 protected:
  InterruptedRun() {
    board.ProBoard("SAFE BBS", 10, 100, 3);
    std::vector<AreaRecord> areas;
    std::vector<unsigned> included;
    for (unsigned i = 1; i <= kAreas; ++i) {
      areas.push_back({"Area " + std::to_string(i), "C:\\FILES\\FILES.BBS", "C:\\FILES\\", 1});
      included.push_back(i);
    }
    board.Areas(areas);
    board.Setup(14, included);
    Listing("FIRST.ZIP 1234 01-02-95 The first run's file");
  }

  void Listing(const std::string& entry) { board.Write("drive_c/files/FILES.BBS", L(entry)); }

  // Real time: the runs compared here are compared with themselves, not with a clock.
  testing_support::ProgramRun Program() const {
    testing_support::ProgramRun run;
    run.binary = LORVANE_BINARY;
    run.workDir = board.work();
    run.env = testing_support::BaseEnvironment();
    run.env.push_back("PROBOARD=C:\\PB");
    run.env.push_back("LORVANE_DRIVE_C=" + board.driveC().string());
    run.env.push_back("ASAN_OPTIONS=detect_leaks=0");
    return run;
  }

  // A complete run; the lists it leaves.
  struct Lists {
    std::string allfiles, newfiles, log;
    bool operator==(const Lists&) const = default;
  };
  Lists Current() const {
    return {board.Read("work/ALLFILES.TXT"), board.Read("work/NEWFILES.TXT"), board.Read("work/Lorvane.LOG")};
  }
  Lists CompleteRun(std::vector<std::string> args = {}) {
    testing_support::ProgramRun run = Program();
    run.args = std::move(args);
    testing_support::ProgramResult result = testing_support::RunProgram(run);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    return Current();
  }

  std::vector<std::string> Leftovers() const {
    std::vector<std::string> found;
    for (const fs::path& dir : {board.work(), board.work() / "web"}) {
      if (!fs::exists(dir)) continue;
      for (const std::string& name : export_test::Names(dir)) {
        if (name.ends_with(".partial")) found.push_back(name);
      }
    }
    return found;
  }

  Board board;
};

// Each signal that ends a run: the old lists byte for byte, no temporary file left, one
// plain line, and 128 + the signal as the exit code.
TEST_F(InterruptedRun, SignalLeavesTheOldListsAndNoTemporaryFile) {
  const Lists old = CompleteRun();
  ASSERT_NE(old.allfiles.find("FIRST.ZIP"), std::string::npos);
  Listing("SECOND.ZIP 99 01-02-95 A file the interrupted runs never finish listing");
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    ProgramInBackground run(Program(), StandardOutput::kUnreadPipe);
    ASSERT_TRUE(run.WaitForPipeBytes(kFullPipe));
    EXPECT_FALSE(Leftovers().empty()) << "the run should be writing its lists aside";
    run.Signal(signal);
    auto result = run.Wait(std::chrono::seconds(30));
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exitCode, 128 + signal);
    EXPECT_EQ(result.err, "Lorvane: interrupted\n");
    EXPECT_TRUE(Current() == old);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

// SIGKILL leaves the temporary files, of the lists and of the exports; the old lists are
// still whole, and the next run removes the leftovers instead of adding to them, also those
// of web pages it does not write again.
TEST_F(InterruptedRun, KilledRunLeavesTheOldListsAndTheNextRunClearsItsLeftovers) {
  const Lists old = CompleteRun();
  Listing("SECOND.ZIP 99 01-02-95 Listed by the run after the kill");
  fs::create_directories(board.work() / "web");
  {
    testing_support::ProgramRun exporting = Program();
    exporting.args = {"--html", "web", "--json", "web/base.json"};
    ProgramInBackground run(exporting, StandardOutput::kUnreadPipe);
    ASSERT_TRUE(run.WaitForPipeBytes(kFullPipe));
    run.Signal(SIGKILL);
    auto result = run.Wait(std::chrono::seconds(30));
    EXPECT_EQ(result.signal, SIGKILL);
  }
  EXPECT_TRUE(Current() == old);
  const std::vector<std::string> left = Leftovers();
  for (const char* kind : {".ALLFILES.TXT.", ".index.html.", ".base.json."}) {
    EXPECT_TRUE(std::any_of(left.begin(), left.end(), [&](const std::string& n) { return n.starts_with(kind); }))
        << kind;
  }
  // The first area's pages only: the leftovers of the others' go all the same.
  board.Setup(14, {1});
  const Lists next = CompleteRun({"--html", "web", "--json", "web/base.json"});
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  EXPECT_NE(next.allfiles.find("SECOND.ZIP"), std::string::npos);
  EXPECT_EQ(next.allfiles.find("FIRST.ZIP"), std::string::npos);
}

// A second run in the folder of a run under way ends at once and touches nothing.
TEST_F(InterruptedRun, SecondRunInTheSameFolderEndsAtOnceAndTouchesNothing) {
  const Lists old = CompleteRun();
  ProgramInBackground first(Program(), StandardOutput::kUnreadPipe);
  ASSERT_TRUE(first.WaitForPipeBytes(kFullPipe));
  const std::vector<std::string> namesDuringFirst = export_test::Names(board.work());

  ProgramInBackground second(Program(), StandardOutput::kFile);
  auto result = second.Wait(std::chrono::seconds(30));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.out.find("ERROR : Another Lorvane run is active in this folder\n"), std::string::npos)
      << result.out;
  EXPECT_TRUE(Current() == old);
  EXPECT_EQ(export_test::Names(board.work()), namesDuringFirst);

  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait(std::chrono::seconds(30)).exitCode, 128 + SIGTERM);
  // The lock went with the first run: the next run is a normal one.
  CompleteRun();
}

// SETUP.CFG replaced under a run, as Setup's save or a `mv` of a copy replaces it: the lock
// was not on that file, so a second run is still refused.
TEST_F(InterruptedRun, TheLockOutlivesAReplacedSetupCfg) {
  const Lists old = CompleteRun();
  ProgramInBackground first(Program(), StandardOutput::kUnreadPipe);
  ASSERT_TRUE(first.WaitForPipeBytes(kFullPipe));
  board.Write("work/COPY.CFG", board.Read("work/SETUP.CFG"));
  fs::rename(board.work() / "COPY.CFG", board.work() / "SETUP.CFG");

  ProgramInBackground second(Program(), StandardOutput::kFile);
  auto result = second.Wait(std::chrono::seconds(30));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.out.find("ERROR : Another Lorvane run is active in this folder\n"), std::string::npos)
      << result.out;
  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait(std::chrono::seconds(30)).exitCode, 128 + SIGTERM);
  EXPECT_TRUE(Current() == old);
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A local user who may read SETUP.CFG but not write the board holds a lock on SETUP.CFG (as
// `flock SETUP.CFG sleep 600` does) and tries the lock file: the runs go on all the same.
TEST_F(InterruptedRun, AUserWhoCannotWriteTheBoardCannotHoldTheLock) {
  if (!testing_support::IsRoot()) GTEST_SKIP() << "another user needs root to become";
  CompleteRun();  // the lock file is there, root's
  ASSERT_EQ(::chmod(board.work().parent_path().c_str(), 0755), 0);  // the board readable by all
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::close(ready[0]);
    if (::setgid(testing_support::kNobody) != 0 || ::setuid(testing_support::kNobody) != 0) ::_exit(1);
    const int cfg = ::open((board.work() / "SETUP.CFG").c_str(), O_RDONLY);
    const int lockFile = ::open((board.work() / ".SETUP.CFG.lock").c_str(), O_RDONLY);
    const char answer = cfg >= 0 && ::flock(cfg, LOCK_EX | LOCK_NB) == 0 && lockFile < 0 ? 'y' : 'n';
    if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(answer, 'y') << "nobody should hold SETUP.CFG and be kept out of the lock file";
  Listing("SECOND.ZIP 99 01-02-95 Listed while nobody holds SETUP.CFG");
  const Lists next = CompleteRun();
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_NE(next.allfiles.find("SECOND.ZIP"), std::string::npos);
}

// Started with standard output closed, the run's first file must not become its console:
// the lists hold list text only, and the run succeeds.
TEST_F(InterruptedRun, ClosedStandardOutputKeepsTheConsoleOutOfTheLists) {
  ProgramInBackground run(Program(), StandardOutput::kClosed);
  auto result = run.Wait(std::chrono::seconds(60));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const Lists lists = Current();
  EXPECT_NE(lists.allfiles.find("FIRST.ZIP"), std::string::npos);
  for (const std::string* list : {&lists.allfiles, &lists.newfiles, &lists.log}) {
    EXPECT_EQ(list->find("Thank you for using"), std::string::npos);
    EXPECT_EQ(list->find(", started on "), std::string::npos);
    EXPECT_EQ(list->find(" Area    1 ["), std::string::npos);
  }
}

// Files that are no plain files where the run reads or writes: each fails as a file that
// cannot be opened (or created) fails, within a bound, never waiting for a writer or
// reading without end.
struct OddFile {
  const char* what;
  const char* path;      // below the board's root
  bool fifo;             // else a link to /dev/zero
  unsigned char sizeDateInListing;
  int exitCode;
  const char* outHas;    // a piece of the console output
};

class OddFiles : public ::testing::TestWithParam<OddFile> {};

TEST_P(OddFiles, FailAsFilesThatCannotBeOpenedWithinABound) {
  const OddFile& c = GetParam();
  Board board;
  board.ProBoard("ODD BBS", 10, 100, 3);
  board.Areas({{"Odd area", "C:\\FILES\\FILES.BBS", "C:\\FILES\\", c.sizeDateInListing}});
  board.Setup(14, {1});
  board.Write("drive_c/files/FILES.BBS", L("PIPE.ZIP Listed but a FIFO on disk"));
  fs::remove(board.Path(c.path));
  if (c.fifo) {
    ASSERT_EQ(::mkfifo(board.Path(c.path).c_str(), 0666), 0);
  } else {
    fs::create_symlink("/dev/zero", board.Path(c.path));
  }
  testing_support::ProgramRun program;
  program.binary = LORVANE_BINARY;
  program.workDir = board.work();
  program.env = testing_support::BaseEnvironment();
  program.env.push_back("PROBOARD=C:\\PB");
  program.env.push_back("LORVANE_DRIVE_C=" + board.driveC().string());
  ProgramInBackground run(program, StandardOutput::kFile);
  auto result = run.Wait(std::chrono::seconds(20));
  ASSERT_FALSE(result.timedOut) << c.what << " hangs the run";
  EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
  EXPECT_NE(result.out.find(c.outHas), std::string::npos) << result.out;
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, OddFiles,
    ::testing::Values(
        // A listed file counts as missing.
        OddFile{"listed file", "drive_c/files/PIPE.ZIP", true, 0, 0, "Thank you for using"},
        OddFile{"SETUP.CFG", "work/SETUP.CFG", true, 1, 1, "ERROR : Cannot find SETUP.CFG"},
        OddFile{"listing", "drive_c/files/FILES.BBS", true, 1, 5, "Runtime error 005"},
        OddFile{"endless listing", "drive_c/files/FILES.BBS", false, 1, 5, "Runtime error 005"},
        OddFile{"Allfiles list", "work/ALLFILES.TXT", true, 1, 1,
                "ERROR : Cannot create the Allfiles FileName: \"ALLFILES.TXT\""},
        OddFile{"ProBoard file", "drive_c/pb/TIMELOG.PRO", true, 1, 5, "Runtime error 005"}),
    [](const auto& param) {
      std::string name = param.param.what;
      for (char& ch : name) {
        if (ch == ' ' || ch == '.') ch = '_';
      }
      return name;
    });

}  // namespace
