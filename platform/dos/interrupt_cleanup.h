#pragma once
// Temporary files that an interrupt (Ctrl-C, a kill from cron or the shell's hang-up) must not
// leave behind. The first registration installs handlers for SIGINT, SIGTERM and SIGHUP that
// remove every registered name and then let the signal end the program as it would have,
// where no handler is installed yet; a run that ends on signals itself (EndRunOnSignals)
// removes them through RemoveRegisteredFiles.
namespace dos {

// A slot for `path`, or -1 when all are taken (the file then simply is not cleaned up on an
// interrupt). Pre: path stays valid until the slot is released.
[[nodiscard]] int RegisterInterruptCleanup(const char* path);
void ReleaseInterruptCleanup(int slot);

// Unlinks every registered name. Async-signal-safe.
void RemoveRegisteredFiles();

}  // namespace dos
