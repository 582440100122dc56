#pragma once
// The real Setup in a tmux window: its folders, its environment, the keys of its menus.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/setup/setup_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

#ifndef SETUP_BINARY
#error "SETUP_BINARY must name the Setup program"
#endif

namespace setup_test {

using testing_support::TempDir;

// A folder for SETUP.CFG and a ProBoard folder beside it.
struct Folders {
  Folders() { std::filesystem::create_directories(work()); }
  // With a FILECFG.PRO of these area names in the ProBoard folder.
  explicit Folders(const std::vector<std::string>& areas) : Folders() {
    root.Write("pb/FILECFG.PRO", FileCfg(areas));
  }
  std::filesystem::path work() const { return root / "work"; }
  std::filesystem::path pb() const { return root.path() / "pb"; }
  std::vector<std::string> Env() const {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "PROBOARD=" + pb().string(), "HOME=" + root.str()};
    // A sanitizer build reports at exit; keep its output out of the terminal's way.
    env.push_back("ASAN_OPTIONS=log_path=" + (root / "asan").string());
    return env;
  }
  std::string Cfg() const { return TempDir::Read(work() / "SETUP.CFG"); }
  bool HasCfg() const { return std::filesystem::exists(work() / "SETUP.CFG"); }
  TempDir root;
};

// Setup in an 80x25 window, started in the work folder with exactly the folders' Env (plus
// the terminal's own variables); the window stays open after it ends, so its last screen
// can still be read.
class SetupSession : public testing_support::TmuxSession {
 public:
  // escDelayMs: ESCDELAY, short so that a lone Esc is quick; raw sequences sent in one
  // piece never wait for it.
  explicit SetupSession(const Folders& f, const std::string& terminalEnv = testing_support::kTmuxTerminalEnv,
                        int escDelayMs = 10)
      : exitFile_(f.root / "work.exit") {
    using testing_support::ShellQuote;
    std::string command = "cd " + ShellQuote(f.work().string()) + " && env -i";
    for (const std::string& e : f.Env()) command += " " + ShellQuote(e);
    command += " " + terminalEnv + " ESCDELAY=" + std::to_string(escDelayMs) + " " + ShellQuote(SETUP_BINARY) +
               "; echo $? > " + ShellQuote(exitFile_.string()) + "; sleep 3600";
    std::filesystem::remove(exitFile_);
    Start(command);
  }

  // Setup's exit status, or -1 when it does not end within the timeout.
  int WaitForExit() { return WaitForExitStatus(exitFile_); }

  // The process id of Setup: the one child of the pane's shell.
  int ProgramPid() {
    std::string pane = Format("#{pane_pid}");
    std::ifstream children("/proc/" + pane + "/task/" + pane + "/children");
    int pid = 0;
    children >> pid;
    return pid;
  }

  // Alt-S, then the item of the Setup menu with this hot key ("y" System, "a" Areas).
  ::testing::AssertionResult ChooseSetupItem(const std::string& hotKey) {
    Keys("M-s");
    if (!WaitFor("Areas to include")) return Missing("Areas to include");
    Keys(hotKey);
    return ::testing::AssertionSuccess();
  }
  // Alt-X, then this answer ("y" or "n") to whether the changes are saved.
  ::testing::AssertionResult Quit(const std::string& answer) {
    Keys("M-x");
    if (!WaitFor("Save changes?")) return Missing("Save changes?");
    Keys(answer);
    return ::testing::AssertionSuccess();
  }

 private:
  ::testing::AssertionResult Missing(const std::string& text) {
    return ::testing::AssertionFailure() << "waiting for \"" << text << "\"\n" << Screen();
  }

  std::filesystem::path exitFile_;
};

}  // namespace setup_test

// Waits for the text, failing with the screen when it does not come.
#define WAIT_FOR(session, text) ASSERT_TRUE((session).WaitFor(text)) << "waiting for \"" << (text) << "\"\n" << (session).Screen()
