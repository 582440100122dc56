#pragma once
// Runs a check, or a built program, as a user without root's rights, since root may open,
// create and rename whatever the permission bits say. As root the check runs in a forked
// child that has become "nobody"; as any other user it runs in place. The check returns a small number, which the
// caller compares (an exit code carries it back from the child).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace testing_support {

inline constexpr uid_t kNobody = 65534;

inline bool IsRoot() { return ::geteuid() == 0; }

// The check's result, or -1 when the child could not become "nobody" or did not exit.
template <typename Check>
int AsAnotherUser(Check check) {
  if (!IsRoot()) return check();
  pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(255);
    ::_exit(check());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  int code = WEXITSTATUS(status);
  return code == 255 ? -1 : code;
}

// A built program run as "nobody" when the tests run as root (through setpriv, which drops
// root's rights before the program starts), and as it is otherwise. The clock runs real
// then: libfaketime's shared state, made by root's setpriv, is closed to "nobody".
inline ProgramRun AsNobody(ProgramRun run) {
  if (!IsRoot()) return run;
  std::erase_if(run.env, [](const std::string& v) { return v.starts_with("LD_PRELOAD=") || v.starts_with("FAKETIME="); });
  const std::vector<std::string> front = {"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
                                          "--clear-groups", "--", run.binary};
  run.args.insert(run.args.begin(), front.begin(), front.end());
  run.binary = "/usr/bin/setpriv";
  return run;
}

}  // namespace testing_support
