// The real Setup binary: in a real terminal (tmux) for the screens and keys, and without
// one for the start-up failures.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/setup/setup_session.h"
#include "tests/support/program_in_background.h"
#include "tests/support/run_program.h"

#ifndef LORVANE_BINARY
#error "LORVANE_BINARY must name the generator, whose run holds the folder's lock"
#endif

namespace {

using setup_test::Folders;
using setup_test::SetupSession;
using testing_support::TempDir;

TEST(SetupEndToEnd, ASystemEditWithOkIsSavedByteForByte) {
  Folders f({"Games"});
  SetupSession s(f);
  WAIT_FOR(s, "Alt-X Exit");
  ASSERT_TRUE(s.ChooseSetupItem("y"));
  WAIT_FOR(s, "Specify path+filename for the Allfiles list");
  s.Type("C:\\LISTS\\ALLFILES.TXT");
  s.Keys("Tab");
  s.Type("NEW.TXT");
  s.Keys("Tab");
  s.Type("14");
  // Down the fields to the request list, the last one.
  for (int i = 0; i < 8; ++i) s.Keys("Tab");
  WAIT_FOR(s, "Specify path+filename for the FrontDoor Freq list");
  s.Type("\xC3\xA9t\xC3\xA9.REQ");  // "été": CP437 has é (0x82)
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitUntilGone("Allfiles FileName")) << s.Screen();
  ASSERT_TRUE(s.Quit("y"));
  ASSERT_EQ(s.WaitForExit(), 0);

  std::string expected(9006, '\0');
  auto name = [&](std::size_t offset, const std::string& text) {
    expected[offset] = static_cast<char>(text.size());
    expected.replace(offset + 1, text.size(), text);
  };
  name(0, "C:\\LISTS\\ALLFILES.TXT");
  name(81, "NEW.TXT");
  expected[162] = 14;
  name(733, "\x82t\x82.REQ");
  EXPECT_EQ(f.Cfg(), expected);
}

// The save while a run of Lorvane is under way in the folder: Setup says so, saves nothing
// and keeps the edits; once the run is over the same edits are saved.
TEST(SetupEndToEnd, ASaveWhileARunHoldsTheFolderSaysSoAndKeepsTheEdits) {
  Folders f;
  // A board whose run stops half-way while nobody reads its console: one line per area
  // fills the pipe long before the walk ends.
  constexpr unsigned kAreas = 3000;
  std::vector<board_files::Area> areas;
  board_files::SetupCfg cfg;
  cfg.Name(&common::SetupSettings::AllfilesFileName, "ALLFILES.TXT");
  for (unsigned i = 1; i <= kAreas; ++i) {
    areas.push_back({"Area " + std::to_string(i), (f.work() / "FILES.BBS").string(), f.work().string() + "/", 1, 0});
    cfg.Include(static_cast<std::uint16_t>(i));
  }
  f.root.Write("pb/FILECFG.PRO", board_files::FileCfg(areas));
  f.root.Write("pb/TIMELOG.PRO", board_files::TimeLog(1, 2));
  f.root.Write("pb/CONFIG.PRO", board_files::Config(f.pb().string(), "LOCK BBS"));
  f.root.Write("pb/USERSPB.BBS", "");
  f.root.Write("work/FILES.BBS", "ONE.ZIP 1 01-02-95 A file\r\n");
  const std::string before = cfg.Bytes();
  f.root.Write("work/SETUP.CFG", before);

  SetupSession s(f);
  WAIT_FOR(s, "Alt-X Exit");
  ASSERT_TRUE(s.ChooseSetupItem("y"));
  WAIT_FOR(s, "Specify path+filename for the Allfiles list");
  s.Keys("End");
  s.Type("X");
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitUntilGone("Allfiles FileName")) << s.Screen();
  s.Keys("M-x");
  WAIT_FOR(s, "Save changes?");

  testing_support::ProgramRun lorvane;
  lorvane.binary = LORVANE_BINARY;
  lorvane.workDir = f.work();
  lorvane.env = testing_support::BaseEnvironment();
  lorvane.env.push_back("PROBOARD=" + f.pb().string());
  lorvane.env.push_back("ASAN_OPTIONS=detect_leaks=0");
  auto run = std::make_unique<testing_support::ProgramInBackground>(lorvane,
                                                                     testing_support::StandardOutput::kUnreadPipe);
  ASSERT_TRUE(run->WaitForPipeBytes(60 * 1024));
  s.Keys("y");
  WAIT_FOR(s, "Lorvane is running in this folder:");
  EXPECT_NE(s.Screen().find("SETUP.CFG was not saved."), std::string::npos) << s.Screen();
  EXPECT_EQ(f.Cfg(), before);
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitUntilGone("Lorvane is running")) << s.Screen();
  WAIT_FOR(s, "Alt-X Exit");

  run->Signal(SIGTERM);
  EXPECT_EQ(run->Wait(std::chrono::seconds(30)).exitCode, 128 + SIGTERM);
  run.reset();
  ASSERT_TRUE(s.Quit("y"));
  ASSERT_EQ(s.WaitForExit(), 0) << s.Screen();
  EXPECT_EQ(f.Cfg().substr(0, 14), std::string("\x0D" "ALLFILES.TXTX"));
  EXPECT_EQ(f.Cfg().substr(81), before.substr(81));
}

TEST(SetupEndToEnd, DayCount256ShowsTheRangeErrorAndKeepsTheDialogOpen) {
  Folders f({"Games"});
  SetupSession s(f);
  WAIT_FOR(s, "Alt-X Exit");
  ASSERT_TRUE(s.ChooseSetupItem("y"));
  WAIT_FOR(s, "Allfiles FileName");
  s.Keys("Tab");
  s.Keys("Tab");
  WAIT_FOR(s, "Specify how many days the Newfiles list should cover");
  s.Type("256");
  s.Keys("Enter");
  WAIT_FOR(s, "Value not in the range 0 to 255");
  s.Keys("Enter");
  ASSERT_TRUE(s.WaitUntilGone("Value not in the range")) << s.Screen();
  EXPECT_NE(s.Screen().find("Days In NewFiles"), std::string::npos) << s.Screen();
  EXPECT_TRUE(s.WaitForRow(24, "Specify how many days the Newfiles list should cover")) << s.Screen();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitUntilGone("Days In NewFiles")) << s.Screen();
  ASSERT_TRUE(s.Quit("n"));
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_FALSE(f.HasCfg());
}

TEST(SetupEndToEnd, TheStatusLineShowsTheItemsAndHintOfTheFocusedControl) {
  Folders f({"Games"});
  SetupSession s(f);
  WAIT_FOR(s, "Alt-X Exit");
  ASSERT_TRUE(s.ChooseSetupItem("y"));
  ASSERT_TRUE(s.WaitForRow(24, "Specify path+filename for the Allfiles list")) << s.Screen();
  EXPECT_NE(s.Rows()[24].find("Alt-X Exit"), std::string::npos) << s.Screen();
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitUntilGone("Allfiles FileName")) << s.Screen();

  ASSERT_TRUE(s.ChooseSetupItem("a"));
  ASSERT_TRUE(s.WaitForRow(24, "Remove all include areas from the include list")) << s.Screen();
  s.Keys("Tab");
  ASSERT_TRUE(s.WaitForRow(24, "Specify the area you want to include")) << s.Screen();
  std::string row = s.Rows()[24];
  EXPECT_NE(row.find("Alt-X Exit"), std::string::npos) << row;
  EXPECT_NE(row.find("Ins Add area"), std::string::npos) << row;
  EXPECT_EQ(row.find("Del Remove area"), std::string::npos) << row;
  s.Keys("Tab");
  ASSERT_TRUE(s.WaitForRow(24, "Specify the area you want to remove")) << s.Screen();
  row = s.Rows()[24];
  EXPECT_NE(row.find("Alt-X Exit"), std::string::npos) << row;
  EXPECT_NE(row.find("Del Remove area"), std::string::npos) << row;
  EXPECT_EQ(row.find("Ins Add area"), std::string::npos) << row;
  s.Keys("Escape");
  ASSERT_TRUE(s.WaitUntilGone("Areas available")) << s.Screen();
  ASSERT_TRUE(s.Quit("n"));
  EXPECT_EQ(s.WaitForExit(), 0);
}

// Keys in the Areas dialog, from its opening (focus on None), and the bits saved after.
struct AreasCase {
  const char* name;
  std::vector<unsigned> bitsBefore;
  std::vector<std::string> keys;  // tmux key names; "=text" waits for text on the screen
  std::vector<unsigned> bitsAfter;
};
std::ostream& operator<<(std::ostream& out, const AreasCase& c) { return out << c.name; }

class AreasKeys : public ::testing::TestWithParam<AreasCase> {};

// Zeta is area 1, Alpha 2, area 3 has no name, Mid 4, Beta 5, a second Alpha 6.
TEST_P(AreasKeys, GiveExactlyTheExpectedBits) {
  const AreasCase& c = GetParam();
  Folders f({"Zeta", "Alpha", "", "Mid", "Beta", "Alpha"});
  std::string cfg(9006, '\0');
  for (unsigned area : c.bitsBefore) setup_test::SetBit(cfg, area);
  f.root.Write("work/SETUP.CFG", cfg);
  SetupSession s(f);
  WAIT_FOR(s, "Alt-X Exit");
  ASSERT_TRUE(s.ChooseSetupItem("a"));
  WAIT_FOR(s, "Areas available");
  for (const std::string& key : c.keys) {
    if (key[0] == '=') {
      ASSERT_TRUE(s.WaitForRow(24, key.substr(1))) << key << "\n" << s.Screen();
    } else {
      s.Keys(key);
    }
  }
  s.Keys("M-k");  // O~K~: Enter would press a focused button other than OK
  ASSERT_TRUE(s.WaitUntilGone("Areas available")) << s.Screen();
  ASSERT_TRUE(s.Quit("y"));
  ASSERT_EQ(s.WaitForExit(), 0);
  EXPECT_EQ(setup_test::BitsOf(f.Cfg()), c.bitsAfter);
}

const char* const kLeft = "=Specify the area you want to include";
const char* const kRight = "=Specify the area you want to remove";

INSTANTIATE_TEST_SUITE_P(
    Cases, AreasKeys,
    ::testing::Values(
        AreasCase{"no edits drop nameless, beyond-end and repeated-name bits", {2, 3, 6, 40}, {}, {2}},
        AreasCase{"Ins, Ins, then Del in the include list", {},
                  {"Tab", kLeft, "IC", "Down", "Down", "IC", "Tab", kRight, "DC"}, {1}},
        AreasCase{"All keeps the included Alpha of area 6", {6}, {"M-a"}, {1, 4, 5, 6}},
        AreasCase{"All then None", {1, 2}, {"M-a", "M-n"}, {}},
        AreasCase{"Del on the last row, then Del again", {1, 2, 4},
                  {"Tab", "Tab", kRight, "End", "DC", "DC"}, {2}}));

// A termination signal, in the main screen or with the save question up: the terminal is
// given back (main screen, cursor shown), one line says so, nothing is saved, and the exit
// code is 128 + the signal's number.
struct SignalCase {
  int signal;
  bool atTheSaveQuestion;
};
std::ostream& operator<<(std::ostream& out, const SignalCase& c) {
  return out << strsignal(c.signal) << (c.atTheSaveQuestion ? " at the save question" : "");
}

class EndSignals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndSignals, GiveTheTerminalBackSayInterruptedAndSaveNothing) {
  const SignalCase& c = GetParam();
  Folders f({"Games"});
  const std::string cfg = setup_test::SampleCfg();
  f.root.Write("work/SETUP.CFG", cfg);
  SetupSession s(f);
  WAIT_FOR(s, "Alt-X Exit");
  ASSERT_EQ(s.Format("#{alternate_on}"), "1");
  if (c.atTheSaveQuestion) {
    // An edit first, so a save would show in the file.
    ASSERT_TRUE(s.ChooseSetupItem("a"));
    WAIT_FOR(s, "Areas available");
    s.Keys("M-a");
    s.Keys("M-k");
    ASSERT_TRUE(s.WaitUntilGone("Areas available")) << s.Screen();
    s.Keys("M-x");
    WAIT_FOR(s, "Save changes?");
  }
  ASSERT_EQ(::kill(s.ProgramPid(), c.signal), 0);
  EXPECT_EQ(s.WaitForExit(), 128 + c.signal);
  WAIT_FOR(s, "Setup: interrupted");
  EXPECT_EQ(s.Format("#{alternate_on}"), "0");
  EXPECT_EQ(s.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(s.Screen().find("Runtime error"), std::string::npos) << s.Screen();
  EXPECT_EQ(f.Cfg(), cfg);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignals,
                         ::testing::Values(SignalCase{SIGTERM, false}, SignalCase{SIGINT, false},
                                           SignalCase{SIGHUP, false}, SignalCase{SIGQUIT, false},
                                           SignalCase{SIGTERM, true}));

// A crash cannot unwind, yet the terminal is given back before it takes its course (to
// the default action, or to a sanitizer's report, whose exit code differs).
TEST(SetupEndToEnd, ACrashSignalGivesTheTerminalBackAndSavesNothing) {
  Folders f({"Games"});
  const std::string cfg = setup_test::SampleCfg();
  f.root.Write("work/SETUP.CFG", cfg);
  SetupSession s(f);
  WAIT_FOR(s, "Alt-X Exit");
  ASSERT_EQ(s.Format("#{alternate_on}"), "1");
  ASSERT_EQ(::kill(s.ProgramPid(), SIGSEGV), 0);
  const int status = s.WaitForExit();
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1);
  EXPECT_EQ(s.Format("#{alternate_on}"), "0");
  EXPECT_EQ(s.Format("#{cursor_flag}"), "1");
  EXPECT_EQ(f.Cfg(), cfg);
}

// A resize while the save question waits reaches Setup through its wait for input: the
// 40 x 9 box moves from row 8 to row (28 - 9) / 2 + 1 = 10 of a 100 x 30 window (its
// question three rows lower), the status line to the new last row, and the answer still
// counts.
TEST(SetupEndToEnd, TheSaveQuestionIsCentredAnewWhenTheTerminalIsResized) {
  Folders f({"Games"});
  SetupSession s(f);
  WAIT_FOR(s, "Alt-X Exit");
  s.Keys("M-x");
  ASSERT_TRUE(s.WaitForRow(8, "Confirm")) << s.Screen();
  s.ResizeWindow(100, 30);
  ASSERT_TRUE(s.WaitForRow(10, "Confirm")) << s.Screen();
  EXPECT_NE(s.Rows()[13].find("Save changes?"), std::string::npos) << s.Screen();
  EXPECT_NE(s.Rows()[29].find("Alt-X Exit"), std::string::npos) << s.Screen();
  s.Keys("n");
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_FALSE(f.HasCfg());
}

// A terminal without an alternate screen keeps whatever is written last: the screen is
// cleared at the end, so the save question does not stay.
class NoAlternateScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(NoAlternateScreen, TheScreenIsClearedAtTheEnd) {
  Folders f({"Games"});
  SetupSession s(f, std::string("TERM=") + GetParam() + " LANG=C.UTF-8");
  WAIT_FOR(s, "Alt-X Exit");
  ASSERT_TRUE(s.Quit("n"));
  EXPECT_EQ(s.WaitForExit(), 0);
  EXPECT_TRUE(s.Poll([&] { return s.Screen().find_first_not_of(" \n") == std::string::npos; })) << s.Screen();
  EXPECT_FALSE(f.HasCfg());
}

INSTANTIATE_TEST_SUITE_P(Terminals, NoAlternateScreen, ::testing::Values("vt100", "linux"));

TEST(SetupEndToEnd, AShortSetupCfgGivesTheTerminalBackThenReportsError100) {
  Folders f({"Games"});
  const std::string shortCfg(9005, '\x01');
  f.root.Write("work/SETUP.CFG", shortCfg);
  SetupSession s(f);
  EXPECT_EQ(s.WaitForExit(), 100);
  WAIT_FOR(s, "Runtime error 100 at ");
  // The next line says what failed; at 80 columns it takes two rows.
  const std::string detail = "  reading SETUP.CFG (" + (f.root / "work").string() +
                             "/SETUP.CFG): the file is too short (9005 bytes, 9006 needed)";
  EXPECT_TRUE(s.Poll([&] {
    std::string joined = s.Screen();
    joined.erase(std::remove(joined.begin(), joined.end(), '\n'), joined.end());
    return joined.find(detail) != std::string::npos;
  })) << detail << "\n" << s.Screen();
  EXPECT_EQ(s.Format("#{alternate_on}"), "0");
  EXPECT_EQ(f.Cfg(), shortCfg);
}

// A terminal type without cursor addressing cannot show the screen: the same start-up
// failure as no terminal at all.
TEST(SetupEndToEnd, ATerminalTypeThatCannotPlaceTheCursorEndsWithExitCode1) {
  Folders f({"Games"});
  const std::string cfg = setup_test::SampleCfg();
  f.root.Write("work/SETUP.CFG", cfg);
  SetupSession s(f, "TERM=dumb LANG=C.UTF-8");
  EXPECT_EQ(s.WaitForExit(), 1);
  WAIT_FOR(s, "Setup: the terminal UI cannot start: ");
  EXPECT_EQ(s.Screen().find("Alt-X Exit"), std::string::npos) << s.Screen();
  EXPECT_EQ(f.Cfg(), cfg);
}

// --- a terminal that goes away ------------------------------------------------------------

// Setup on a pseudo-terminal that is not its controlling terminal, with SIGHUP ignored as a
// wrapper (nohup) leaves it: when the far side closes, no hang-up signal comes, yet Setup
// must end as a hang-up does instead of spinning on input that reads as nothing. A CPU
// limit keeps a spinning Setup from outliving the test.
TEST(SetupVanishedTerminal, EndsAsAHangUpWithoutSpinningOrSaving) {
  Folders f({"Games"});
  const std::string cfg = setup_test::SampleCfg();
  f.root.Write("work/SETUP.CFG", cfg);
  std::vector<std::string> envTexts = f.Env();
  for (const char* e : {"TERM=xterm", "LANG=C.UTF-8", "ESCDELAY=10"}) envTexts.emplace_back(e);
  std::vector<char*> envp;
  for (std::string& e : envTexts) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string binary = SETUP_BINARY;
  char* argv[] = {binary.data(), nullptr};
  const std::string work = f.work().string();

  int master = -1, slave = -1;
  struct winsize size {};
  size.ws_row = 25;
  size.ws_col = 80;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, &size), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setsid();  // a session of its own without a controlling terminal
    ::signal(SIGHUP, SIG_IGN);
    struct rlimit cpu {5, 5};
    ::setrlimit(RLIMIT_CPU, &cpu);
    for (int fd = 0; fd < 3; ++fd) ::dup2(slave, fd);
    ::close(slave);
    ::close(master);
    if (::chdir(work.c_str()) == 0) ::execve(argv[0], argv, envp.data());
    ::_exit(127);
  }
  ::close(slave);

  // Read what Setup draws (a full pty would stop it) until its status line shows.
  std::string shown;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (shown.find("Exit") == std::string::npos && std::chrono::steady_clock::now() < until) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(master);
  EXPECT_NE(shown.find("Exit"), std::string::npos) << shown;

  int status = 0;
  struct rusage usage {};
  pid_t ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((ended = ::wait4(pid, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (ended == 0) {
    ::kill(pid, SIGKILL);
    ::wait4(pid, &status, 0, &usage);
    ADD_FAILURE() << "Setup did not end after its terminal went away";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
  const double cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  EXPECT_LT(cpuSeconds, 2.0);
  EXPECT_EQ(f.Cfg(), cfg);
}

// --- without a terminal -------------------------------------------------------------------

// Setup in the work folder with the base environment and extraEnv, its output captured.
testing_support::ProgramResult RunWithoutTerminal(const Folders& f, const std::vector<std::string>& extraEnv) {
  testing_support::ProgramRun run;
  run.binary = SETUP_BINARY;
  run.workDir = f.work();
  run.env = testing_support::BaseEnvironment();
  run.env.insert(run.env.end(), extraEnv.begin(), extraEnv.end());
  return testing_support::RunProgram(run);
}

TEST(SetupWithoutTerminal, NoProboardReportsOnThePlainConsole) {
  Folders f;
  testing_support::ProgramResult result = RunWithoutTerminal(f, {});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "\n\xE2\x96\xA0 ERROR : Cannot find the PROBOARD environment variable\n");
}

TEST(SetupWithoutTerminal, EndsWithExitCode1AndOneLineOnStandardErrorChangingNothing) {
  Folders f({"Games"});
  testing_support::ProgramResult result =
      RunWithoutTerminal(f, {"PROBOARD=" + f.pb().string(), "TERM=xterm-256color"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, "");
  ASSERT_FALSE(result.err.empty());
  EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  EXPECT_EQ(result.err.rfind("Setup: ", 0), 0u) << result.err;
  EXPECT_FALSE(f.HasCfg());
}

}  // namespace
