#pragma once
// Runs a built program for an end-to-end test: in a given working directory, with exactly
// the given environment, standard input from /dev/null, standard output and standard
// error each to a file of their own, and hands back the exit status and both outputs.
//
//   testing_support::ProgramRun run;
//   run.binary = LORVANE_BINARY;              // e.g. a compile definition $<TARGET_FILE:Lorvane>
//   run.workDir = dir.path();
//   run.env = testing_support::FakeTimeEnvironment("1995-03-06 09:05:00");
//   run.env.push_back("PROBOARD=" + pb.str());
//   testing_support::ProgramResult result = testing_support::RunProgram(run);
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

inline constexpr const char* kLibFakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
// The AddressSanitizer options of a sanitized program that runs under libfaketime.
inline constexpr const char* kAsanUnderFakeTime = "verify_asan_link_order=0:allocator_release_to_os_interval_ms=-1";

struct ProgramRun {
  std::string binary;
  std::filesystem::path workDir;
  std::vector<std::string> args;  // after argv[0]
  std::vector<std::string> env;   // "NAME=value", the whole environment of the child
};

struct ProgramResult {
  int exitCode = -1;        // the exit status, or -1 when a signal ended the program
  int signal = 0;           // the signal that ended it, else 0
  std::string out;          // standard output, byte for byte
  std::string err;          // standard error (sanitizer reports land here)
};

// A small environment that every run can start from: PATH, LANG=C and TZ=UTC, so that
// local time is the faked time itself.
inline std::vector<std::string> BaseEnvironment() {
  return {"PATH=/usr/bin:/bin", "LANG=C", "TZ=UTC"};
}

// BaseEnvironment with the clock stopped at `when` ("YYYY-MM-DD hh:mm:ss", local time)
// through libfaketime. File modification times are left real (NO_FAKE_STAT), so test
// files keep the dates the test gives them; the monotonic clock stands still too, so a
// run's elapsed time is 0.
inline std::vector<std::string> FakeTimeEnvironment(const std::string& when) {
  if (!std::filesystem::exists(kLibFakeTime)) {
    throw std::runtime_error(std::string("libfaketime missing (apt-get install faketime): ") +
                             kLibFakeTime);
  }
  std::vector<std::string> env = BaseEnvironment();
  env.push_back(std::string("LD_PRELOAD=") + kLibFakeTime);
  env.push_back("FAKETIME=" + when);
  env.push_back("NO_FAKE_STAT=1");
  // An AddressSanitizer build wants to be first in the library list; faketime is harmless
  // in front of it. The allocator must not read the clock to time its returns of memory to
  // the system: while libfaketime sets itself up, that read comes back into malloc and
  // waits forever on the allocator's own lock.
  env.push_back("ASAN_OPTIONS=" + std::string(kAsanUnderFakeTime));
  return env;
}

namespace run_program_detail {

class TempFile {
 public:
  TempFile() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lorvane-run-XXXXXX").string();
    fd_ = mkstemp(pattern.data());
    if (fd_ < 0) throw std::runtime_error("mkstemp: " + std::string(std::strerror(errno)));
    path_ = pattern;
  }
  ~TempFile() {
    if (fd_ >= 0) close(fd_);
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  int fd_ = -1;
  std::string path_;
};

inline std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace run_program_detail

inline ProgramResult RunProgram(const ProgramRun& run) {
  using run_program_detail::TempFile;
  TempFile out;
  TempFile err;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.path().c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, err.path().c_str(), O_WRONLY | O_TRUNC, 0);
  if (!run.workDir.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, run.workDir.c_str());
  }

  std::vector<std::string> argvTexts = {run.binary};
  argvTexts.insert(argvTexts.end(), run.args.begin(), run.args.end());
  std::vector<std::string> envTexts = run.env;
  std::vector<char*> argv = run_program_detail::Pointers(argvTexts);
  std::vector<char*> envp = run_program_detail::Pointers(envTexts);

  pid_t pid = 0;
  int spawnError = posix_spawn(&pid, run.binary.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawnError != 0) {
    throw std::runtime_error("posix_spawn " + run.binary + ": " + std::strerror(spawnError));
  }

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid: " + std::string(std::strerror(errno)));
  }

  ProgramResult result;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = out.Read();
  result.err = err.Read();
  return result;
}

}  // namespace testing_support
