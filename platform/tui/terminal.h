#pragma once
// The ncurses terminal backend, and what a program needs to start and leave it safely.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/tui/app.h"

namespace tui {

struct TerminalUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Empty when a terminal UI can start; otherwise why not (one line, no newline): standard
// input or output is not a terminal, or TERM is unset, unknown or cannot place the cursor.
std::string TerminalProblem();

// The terminal as an event source. Start throws TerminalUnavailable when newterm fails.
// While started it owns the terminal: keypad, mouse, colours, UTF-8 output, resize, and
// handlers for SIGTERM, SIGHUP, SIGINT, SIGSEGV, SIGABRT, SIGBUS and SIGFPE that give the
// terminal back and then take the signal's default action. ESCDELAY is 25 ms unless the
// environment sets it.
std::unique_ptr<EventSource> MakeTerminal();

// Gives the terminal back in its normal state if a terminal backend holds it (call before
// writing a report to standard output or error); harmless otherwise, and when repeated.
void RestoreTerminal();

// Key decoding, apart from ncurses so it can be tested: a curses key code (isKey) or a
// character code point, with altPrefix when it came right after an Esc. Empty when the
// key means nothing here; refused is set for a character that CP437 lacks.
std::optional<TEvent> DecodeKey(int code, bool isKey, bool altPrefix, bool* refused = nullptr);

}  // namespace tui
