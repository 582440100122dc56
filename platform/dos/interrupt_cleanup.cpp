#include "platform/dos/interrupt_cleanup.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>

namespace dos {
namespace {

// A run holds a few export files open at once (a page, the index, the new files, the JSON).
constexpr int kSlots = 16;
std::array<std::atomic<const char*>, kSlots> gPaths{};
std::atomic<bool> gInstalled{false};

extern "C" void RemoveAndRaise(int signal) {
  RemoveRegisteredFiles();
  // The handler was installed with SA_RESETHAND: this ends the program as the signal would.
  ::raise(signal);
}

void InstallHandlers() {
  if (gInstalled.exchange(true)) return;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    ::sigaction(signal, nullptr, &old);
    // A signal the caller chose to ignore (nohup) stays ignored, and one that the run
    // handles already ends through its handler, which removes these files too.
    if (old.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = RemoveAndRaise;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace

int RegisterInterruptCleanup(const char* path) {
  InstallHandlers();
  for (int i = 0; i < kSlots; ++i) {
    const char* expected = nullptr;
    if (gPaths[static_cast<std::size_t>(i)].compare_exchange_strong(expected, path)) return i;
  }
  return -1;
}

void RemoveRegisteredFiles() {
  for (std::atomic<const char*>& slot : gPaths) {
    if (const char* path = slot.load()) ::unlink(path);
  }
}

void ReleaseInterruptCleanup(int slot) {
  if (slot >= 0 && slot < kSlots) gPaths[static_cast<std::size_t>(slot)].store(nullptr);
}

}  // namespace dos
