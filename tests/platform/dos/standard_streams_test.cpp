#include "platform/dos/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether fd is open on /dev/null.
bool OnDevNull(int fd) {
  struct stat st {};
  struct stat null {};
  return ::fstat(fd, &st) == 0 && ::stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev &&
         S_ISCHR(st.st_mode);
}

// In a child, so that the test's own streams stay as they are: each set of closed standard
// descriptors gets /dev/null, the open ones keep what they had, and the next file opened
// takes a descriptor above them.
TEST(StandardStreams, ClosedOnesGetDevNullAndOpenOnesStay) {
  for (unsigned closed = 1; closed < 8; ++closed) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int keep = ::open("/proc/self/exe", O_RDONLY);  // stands for what an open stream holds
      for (int fd = 0; fd <= 2; ++fd) {
        ::close(fd);
        if (!(closed & (1u << fd))) ::dup2(keep, fd);
      }
      ::close(keep);
      dos::OpenClosedStandardStreams();
      for (int fd = 0; fd <= 2; ++fd) {
        if (OnDevNull(fd) != static_cast<bool>(closed & (1u << fd))) ::_exit(10 + fd);
      }
      int next = ::open("/proc/self/exe", O_RDONLY);
      ::_exit(next > 2 ? 0 : 20);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "closed set " << closed;
  }
}

}  // namespace
