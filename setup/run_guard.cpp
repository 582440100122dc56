/*
 * Gives the terminal back and prints a DOS-style runtime error when a signal ends the process.
 * RememberTerminal fills the saved modes that RestoreTerminal applies, so it has to run before the
 * UI changes them. InstallEndSignals routes the signals to a handler that restores first, formats
 * the report into a stack buffer and ends with _exit, skipping exit handlers and stream flushing.
 */
#include "setup/run_guard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

namespace setup {

namespace {

struct termios savedModes;
volatile sig_atomic_t haveSavedModes = 0;

// Leave the alternate screen, stop mouse reports, show the cursor, plain colours, normal
// cursor keys: what any xterm-like terminal (tmux, screen) needs to be usable again.
constexpr char kNormalTerminal[] =
    "\x1b[0m\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?25h\x1b[?1049l\x1b[?1l\x1b>";

// write may take only part of the bytes, hence the loop; an error drops the rest, since a handler
// has nowhere to report it.
void WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t n = ::write(fd, bytes, count);
    if (n <= 0) return;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
}

void OnEndSignal(int signal) {
  RestoreTerminal();
  char report[40];
  // The signal number fills the offset: SIGTERM, 15 on Linux, gives "Runtime error 255 at
  // 0000:000F." The report is 33 bytes long and has no terminating zero.
  std::size_t length = FormatRuntimeError(report, SignalErrorNumber(signal), 0, static_cast<std::uint16_t>(signal));
  WriteAll(STDOUT_FILENO, report, length);
  ::_exit(SignalErrorNumber(signal));
}

}  // namespace

void RememberTerminal() {
  // The flag is set only after tcgetattr has filled savedModes, so a handler cannot apply empty
  // modes.
  if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &savedModes) == 0) haveSavedModes = 1;
}

void RestoreTerminal() {
  if (!haveSavedModes) return;
  if (::isatty(STDOUT_FILENO)) WriteAll(STDOUT_FILENO, kNormalTerminal, sizeof kNormalTerminal - 1);
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
}

void InstallEndSignals() {
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  // A second signal during the report must not interrupt it.
  for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaddset(&action.sa_mask, s);
  // The default action comes back on delivery, so the same signal enters the handler once.
  action.sa_flags = SA_RESETHAND;
  for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    ::sigaction(s, &action, nullptr);
}

int SignalErrorNumber(int signal) {
  switch (signal) {
    case SIGTERM:
    case SIGHUP:
    case SIGINT:
    case SIGQUIT:
      return 255;
    case SIGFPE:
      return 200;
    default:
      return 216;
  }
}

std::size_t FormatRuntimeError(char* out, int error, std::uint16_t segment, std::uint16_t offset) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t n = 0;
  auto put = [&](const char* text) {
    std::size_t length = std::strlen(text);
    std::memcpy(out + n, text, length);
    n += length;
  };
  auto hex4 = [&](std::uint16_t value) {
    for (int shift = 12; shift >= 0; shift -= 4) out[n++] = kHex[(value >> shift) & 0xF];
  };
  put("Runtime error ");
  // Keeps the number at three digits; a negative or larger one shows as 999.
  if (error < 0 || error > 999) error = 999;
  out[n++] = static_cast<char>('0' + error / 100);
  out[n++] = static_cast<char>('0' + error / 10 % 10);
  out[n++] = static_cast<char>('0' + error % 10);
  put(" at ");
  hex4(segment);
  out[n++] = ':';
  hex4(offset);
  put(".\r\n");
  return n;
}

}  // namespace setup
