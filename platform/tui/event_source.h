#pragma once
// Where events come from and where the screen goes: the terminal, or a queue in tests.
#include "platform/console/cell_grid.h"
#include "platform/tui/events.h"
#include "platform/tui/geometry.h"

namespace tui {

// Every hook but GetEvent and PutEvent has a harmless default.
class EventSource {
 public:
  virtual ~EventSource() = default;
  virtual void Start() {}  // take the terminal (throws TerminalUnavailable when it cannot)
  virtual void Stop() {}   // give it back in its normal state; may be called twice
  virtual TPoint ScreenSize() { return {80, 25}; }
  // Waits for the next event. evScreenResized carries the new size in mouse.where. The
  // terminal ends a program from here by throwing (TerminalEnded, terminal.h).
  virtual void GetEvent(TEvent& event) = 0;
  // Makes event the next one GetEvent returns.
  virtual void PutEvent(const TEvent& event) = 0;
  // The screen as it should look now; cursor is where the focused view wants it.
  virtual void Show(const console::CellGrid& /*screen*/, TPoint /*cursor*/, bool /*cursorVisible*/) {}
  virtual void Bell() {}
};

}  // namespace tui
