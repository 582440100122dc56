/*
 * Checks when StdoutIsCapableTerminal accepts standard output. Each test swaps descriptor 1 for a
 * pseudo-terminal or a pipe, stores the answer, and compares it after the old descriptor is back,
 * because a failure report printed earlier would go to the substitute. A table supplies the sizes
 * and TERM values.
 */
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/console/renderers.h"

namespace console {
namespace {

struct TerminalCase {
  // Becomes part of the test's name, so it must be unique and hold just letters, digits and
  // underscores.
  const char* name;
  unsigned short cols, rows;
  const char* term;  // nullptr: TERM unset
  bool capable;
};
void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }

// Puts a pseudo-terminal of the given size on standard output, with TERM set as asked,
// and puts everything back afterwards.
class StdoutOnPty {
 public:
  StdoutOnPty(unsigned short cols, unsigned short rows, const char* term) {
    // O_NOCTTY keeps the pseudo-terminal from becoming the process's controlling terminal. grantpt
    // and unlockpt must succeed before the slave side can be opened.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave_ < 0) return;
    winsize size{};
    size.ws_col = cols;
    size.ws_row = rows;
    ::ioctl(slave_, TIOCSWINSZ, &size);
    // Copied into a string before setenv, which may invalidate the pointer that getenv returned.
    if (const char* old = std::getenv("TERM")) oldTerm_ = old;
    if (term != nullptr) ::setenv("TERM", term, 1); else ::unsetenv("TERM");
    ::fflush(stdout);
    // The early returns above leave this at -1, which ready() reports as false and the test turns
    // into a skip.
    savedStdout_ = ::dup(STDOUT_FILENO);
    ::dup2(slave_, STDOUT_FILENO);
  }
  ~StdoutOnPty() {
    if (savedStdout_ >= 0) {
      ::dup2(savedStdout_, STDOUT_FILENO);
      ::close(savedStdout_);
    }
    if (oldTerm_) ::setenv("TERM", oldTerm_->c_str(), 1); else ::unsetenv("TERM");
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  bool ready() const { return savedStdout_ >= 0; }

 private:
  int master_ = -1, slave_ = -1, savedStdout_ = -1;
  std::optional<std::string> oldTerm_;
};

class CapableTerminal : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(CapableTerminal, NeedsATtyOfAtLeast80x25AndAUsableTerm) {
  const TerminalCase& c = GetParam();
  // Declared outside the block so that the value outlives pty, whose destructor restores standard
  // output before the comparison.
  bool capable;
  {
    StdoutOnPty pty(c.cols, c.rows, c.term);
    if (!pty.ready()) GTEST_SKIP() << "no pseudo-terminal available";
    capable = StdoutIsCapableTerminal();
  }
  EXPECT_EQ(capable, c.capable);
}

// The limits are inclusive: 80x25 passes, while 79 columns or 24 rows fail.
INSTANTIATE_TEST_SUITE_P(
    Table, CapableTerminal,
    ::testing::Values(TerminalCase{"exactly_80x25", 80, 25, "xterm", true},
                      TerminalCase{"larger", 132, 50, "screen-256color", true},
                      TerminalCase{"too_narrow", 79, 25, "xterm", false},
                      TerminalCase{"too_short", 80, 24, "xterm", false},
                      TerminalCase{"dumb", 80, 25, "dumb", false},
                      TerminalCase{"term_empty", 80, 25, "", false},
                      TerminalCase{"term_unset", 80, 25, nullptr, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CapableTerminal, AFileOrPipeIsNot) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(fds[1], STDOUT_FILENO);
  const bool capable = StdoutIsCapableTerminal();
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_FALSE(capable);
}

}  // namespace
}  // namespace console
