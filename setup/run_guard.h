#pragma once
// What ends Setup once the terminal UI holds the screen: the terminal is given back in its
// normal state before the "Runtime error" report is written, also when a signal ends it.
#include <cstddef>
#include <cstdint>

namespace setup {

// Saves the terminal modes of standard input; call before the terminal UI starts.
void RememberTerminal();
// Switches the terminal out of the UI's modes (alternate screen, mouse, hidden cursor, raw
// input) back to the saved ones. Async-signal-safe; harmless when nothing was saved.
void RestoreTerminal();

// SIGTERM, SIGHUP and SIGINT, and the crash signals, end Setup with a report and save nothing.
void InstallEndSignals();

// The error number a signal ends Setup with: 255 for a termination request (the DOS break),
// 200 for an arithmetic fault, 216 (general protection fault) for the other crash signals.
int SignalErrorNumber(int signal);

// "Runtime error NNN at SSSS:OOOO." CR LF into out, without the library (for a handler);
// returns the length. out must hold 40 bytes.
std::size_t FormatRuntimeError(char* out, int error, std::uint16_t segment, std::uint16_t offset);

}  // namespace setup
