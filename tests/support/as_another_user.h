#pragma once
// Runs a check as a user without root's rights, since root may open, create and rename
// whatever the permission bits say. As root the check runs in a forked child that has become
// "nobody"; as any other user it runs in place. The check returns a small number, which the
// caller compares (an exit code carries it back from the child).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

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

}  // namespace testing_support
