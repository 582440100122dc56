#include "platform/dos/interrupt_cleanup.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace dos {
namespace {

// A run holds a few outputs open at once: the lists, a web page, the index, the new files,
// the JSON, the report.
constexpr int kSlots = 32;
enum State : int { kFree, kFilling, kUsed };

// Plain bytes a signal handler may read at any moment: the path is copied in before the
// slot is marked used, and the mark is cleared before the slot is filled again.
struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX] = {};
};
std::array<Slot, kSlots> gSlots;
std::atomic<bool> gInstalled{false};

static_assert(std::atomic<int>::is_always_lock_free, "read by a signal handler");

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
    // A signal the caller chose to ignore (nohup) stays ignored, and one that the program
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
  std::size_t length = std::strlen(path);
  if (length >= PATH_MAX) return -1;
  InstallHandlers();
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = gSlots[static_cast<std::size_t>(i)];
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot.path, path, length + 1);
    slot.state.store(kUsed);
    return i;
  }
  return -1;
}

void RemoveRegisteredFiles() {
  for (Slot& slot : gSlots) {
    if (slot.state.load() == kUsed) ::unlink(slot.path);
  }
}

void ReleaseInterruptCleanup(int slot) {
  if (slot >= 0 && slot < kSlots) gSlots[static_cast<std::size_t>(slot)].state.store(kFree);
}

}  // namespace dos
