#pragma once
// The ncurses terminal backend, and what a program needs to start and leave it safely.
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/tui/event_source.h"

namespace tui {

struct TerminalUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown by the terminal's GetEvent when SIGINT, SIGTERM, SIGHUP or SIGQUIT came, or the
// terminal went away (then signal is SIGHUP, as a hang-up would have said). By the time
// the program catches it, unwinding has given the terminal back.
struct TerminalEnded {
  explicit TerminalEnded(int aSignal) : signal(aSignal) {}
  int signal;
};

// Empty when a terminal UI can start; otherwise why not (one line, no newline): standard
// input or output is not a terminal, or TERM is unset, unknown or cannot place the cursor.
std::string TerminalProblem();

// The terminal as an event source. Start throws TerminalUnavailable when newterm fails.
// While started it owns the terminal: input (read and decoded by KeyDecoder, never by
// ncurses), mouse reports, colours, UTF-8 output, resize, and how a signal ends the
// program: the termination signals end GetEvent with TerminalEnded
// (one that was ignored at start stays ignored), and a crash signal (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) gives the terminal back before it takes its course. Stop (or
// the destructor) gives the terminal back in its normal state, with the screen as it was
// before, or cleared where the terminal has no alternate screen. ESCDELAY is 25 ms unless
// the environment sets it.
std::unique_ptr<EventSource> MakeTerminal();

}  // namespace tui
