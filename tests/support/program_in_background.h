#pragma once
// A built program started without waiting for it, for the tests that act on a run while it
// is under way (signals, a second run beside it) or that bound its time. Standard input is
// /dev/null and standard error a file; standard output is a file, a pipe that the test holds
// and never reads (the program blocks once the pipe is full, at a point the test can wait
// for), or closed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_program.h"

namespace testing_support {

enum class StandardOutput { kFile, kUnreadPipe, kClosed };

class ProgramInBackground {
 public:
  ProgramInBackground(const ProgramRun& run, StandardOutput stdoutKind) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (stdoutKind == StandardOutput::kFile) {
      posix_spawn_file_actions_addopen(&actions, 1, out_.path().c_str(), O_WRONLY | O_TRUNC, 0);
    } else if (stdoutKind == StandardOutput::kUnreadPipe) {
      if (::pipe2(pipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
      posix_spawn_file_actions_adddup2(&actions, pipe_[1], 1);
    } else {
      posix_spawn_file_actions_addclose(&actions, 1);
    }
    posix_spawn_file_actions_addopen(&actions, 2, err_.path().c_str(), O_WRONLY | O_TRUNC, 0);
    if (!run.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, run.workDir.c_str());

    std::vector<std::string> argvTexts = {run.binary};
    argvTexts.insert(argvTexts.end(), run.args.begin(), run.args.end());
    std::vector<std::string> envTexts = run.env;
    std::vector<char*> argv = run_program_detail::Pointers(argvTexts);
    std::vector<char*> envp = run_program_detail::Pointers(envTexts);
    int spawnError = posix_spawn(&pid_, run.binary.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (pipe_[1] >= 0) {
      ::close(pipe_[1]);
      pipe_[1] = -1;
    }
    if (spawnError != 0) throw std::runtime_error("posix_spawn: " + std::string(std::strerror(spawnError)));
  }
  ~ProgramInBackground() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait(std::chrono::seconds(30));
    }
    if (pipe_[0] >= 0) ::close(pipe_[0]);
  }
  ProgramInBackground(const ProgramInBackground&) = delete;
  ProgramInBackground& operator=(const ProgramInBackground&) = delete;

  // Waits until the unread pipe holds at least `bytes` (the program writes on, or blocks
  // once the pipe is full) or the program has ended; false when it ended first or on timeout.
  bool WaitForPipeBytes(int bytes, std::chrono::seconds timeout = std::chrono::seconds(120)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int pending = 0;
      if (::ioctl(pipe_[0], FIONREAD, &pending) == 0 && pending >= bytes) return true;
      if (Ended()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  void Signal(int signal) const { ::kill(pid_, signal); }

  // The program's end within timeout; a program still running then is killed, and the
  // result says timedOut.
  struct Result : ProgramResult {
    bool timedOut = false;
  };
  Result Wait(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!Ended() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Result result;
    if (!Ended()) {
      result.timedOut = true;
      ::kill(pid_, SIGKILL);
      while (!Ended()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(status_)) result.exitCode = WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) result.signal = WTERMSIG(status_);
    result.out = out_.Read();
    result.err = err_.Read();
    return result;
  }

 private:
  bool Ended() {
    if (pid_ <= 0) return true;
    pid_t got = ::waitpid(pid_, &status_, WNOHANG);
    if (got == pid_) {
      pid_ = -1;
      return true;
    }
    return false;
  }

  run_program_detail::TempFile out_;
  run_program_detail::TempFile err_;
  int pipe_[2] = {-1, -1};
  pid_t pid_ = -1;
  int status_ = 0;
};

}  // namespace testing_support
