#include "lister/run/interrupted_run.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/dos/interrupt_cleanup.h"

namespace lister {
namespace {

char restoreBytes[64];
std::size_t restoreLength = 0;
char lineBytes[96];
std::size_t lineLength = 0;

void WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t n = ::write(fd, bytes, count);
    if (n <= 0) return;  // a terminal that has gone takes nothing; the run ends all the same
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
}

extern "C" void EndOnSignal(int signal) {
  dos::RemoveRegisteredFiles();
  WriteAll(STDOUT_FILENO, restoreBytes, restoreLength);
  WriteAll(STDERR_FILENO, lineBytes, lineLength);
  ::_exit(128 + signal);
}

std::size_t CopyInto(char* to, std::size_t room, std::string_view text) {
  std::size_t n = std::min(room, text.size());
  std::memcpy(to, text.data(), n);
  return n;
}

}  // namespace

void EndRunOnSignals(std::string_view terminalRestore, std::string_view programName) {
  restoreLength = 0;
  if (!terminalRestore.empty()) {
    // The signal may cut a write of the screen inside an escape sequence; CAN ends any
    // sequence the terminal has begun, so the restore is read as written.
    restoreBytes[restoreLength++] = '\x18';
  }
  restoreLength += CopyInto(restoreBytes + restoreLength, sizeof restoreBytes - restoreLength, terminalRestore);
  lineLength = CopyInto(lineBytes, sizeof lineBytes - 16, programName);
  lineLength += CopyInto(lineBytes + lineLength, 16, ": interrupted\n");

  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&action.sa_mask, signal);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    // A signal the caller chose to ignore (nohup) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace lister
