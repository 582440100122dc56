#pragma once
// The temporary files that an interrupt (Ctrl-C, a kill from cron or the shell's hang-up)
// must not leave behind: every output of both programs registers its own here while it is
// written. The first registration installs handlers for SIGINT, SIGTERM and SIGHUP that
// remove every registered name and then let the signal end the program as it would have,
// where no handler is installed yet; a program that handles those signals itself (the
// generator's EndRunOnSignals) calls RemoveRegisteredFiles from its handler.
namespace dos {

// A slot for a copy of `path`, or -1 when all are taken or the path is too long (the file
// then simply is not cleaned up on an interrupt). Any thread may register and release.
[[nodiscard]] int RegisterInterruptCleanup(const char* path);
void ReleaseInterruptCleanup(int slot);

// Unlinks every registered name. Async-signal-safe.
void RemoveRegisteredFiles();

}  // namespace dos
