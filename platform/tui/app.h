#pragma once
// The application: one screen grid, one event source, the desktop, the menu bar and the
// status line, and the event loop.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console/cell_grid.h"
#include "platform/tui/dialogs.h"
#include "platform/tui/menus.h"
#include "platform/tui/views.h"

namespace tui {

// Where events come from and where the screen goes: the terminal, or a queue in tests.
// Every hook but GetEvent has a harmless default.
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

class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, std::uint8_t pattern);
  void Draw(TDrawSurface& surface) override;
  std::uint8_t pattern;
};

class TDeskTop : public TGroup {
 public:
  explicit TDeskTop(const TRect& bounds);
  void HandleEvent(TEvent& event) override;  // F6 / Shift-F6 move among windows
  // Also places every window anew (KeepOnScreen), as after a resize of the terminal.
  void ChangeBounds(const TRect& bounds) override;
  // Centres a window that asks for it (ofCenterX, ofCenterY) and moves any other one just
  // enough to show all of it when the desktop can hold it, else to the top-left corner.
  void KeepOnScreen(TView* view);
  TBackground* Background() const { return background_; }

 private:
  TBackground* background_;
};

// Pre: one program at a time is alive (it is the "current" one for MessageBox).
class TProgram : public TGroup {
 public:
  // nullptr: a headless program whose GetEvent throws std::logic_error (drawing and data
  // still work).
  explicit TProgram(std::unique_ptr<EventSource> events = nullptr);
  ~TProgram() override;

  // Takes the screen and makes the desktop, the status line and the menu bar through the
  // Init... hooks. Call once, after construction (the hooks are virtual).
  void Init();
  // Runs the event loop until cmQuit.
  virtual void Run();
  // Gives the terminal back (also done by the destructor).
  void Done();

  virtual std::unique_ptr<TDeskTop> InitDeskTop(TRect r);      // r: the whole screen
  virtual std::unique_ptr<TMenuBar> InitMenuBar(TRect r);      // default: none
  virtual std::unique_ptr<TStatusLine> InitStatusLine(TRect r);  // default: none

  void HandleEvent(TEvent& event) override;  // cmQuit ends Run
  void GetEvent(TEvent& event) override;
  void PutEvent(const TEvent& event) override;
  std::uint16_t GetHelpCtx() override;

  // Runs a dialog modally on the desktop: SetData from data first, GetData back into it
  // when the dialog ends with anything but cmCancel; the dialog is then destroyed.
  std::uint16_t ExecuteDialog(std::unique_ptr<TDialog> dialog, void* data = nullptr);

  // Draws every view into the screen grid now.
  void Redraw();
  void SetScreenSize(TPoint size);
  console::CellGrid& Screen() { return *screen_; }
  std::string ScreenRow(int y) const;  // CP437 bytes
  void Bell();

  TDeskTop* DeskTop() const { return deskTop_; }
  TMenuBar* MenuBar() const { return menuBar_; }
  TStatusLine* StatusLine() const { return statusLine_; }
  EventSource* Events() const { return events_.get(); }
  TView* ModalView() const { return modal_; }

  static TProgram* application;  // the program alive now, or nullptr

 private:
  friend class TGroup;
  std::unique_ptr<EventSource> events_;
  std::unique_ptr<console::CellGrid> screen_;
  TDeskTop* deskTop_ = nullptr;
  TMenuBar* menuBar_ = nullptr;
  TStatusLine* statusLine_ = nullptr;
  TView* modal_ = nullptr;
  std::deque<TEvent> pending_;
  bool started_ = false;
};

class TApplication : public TProgram {
 public:
  using TProgram::TProgram;
};

// Message box options.
inline constexpr std::uint16_t mfWarning = 0x0000;
inline constexpr std::uint16_t mfError = 0x0001;
inline constexpr std::uint16_t mfInformation = 0x0002;
inline constexpr std::uint16_t mfConfirmation = 0x0003;
inline constexpr std::uint16_t mfYesButton = 0x0100;
inline constexpr std::uint16_t mfNoButton = 0x0200;
inline constexpr std::uint16_t mfOKButton = 0x0400;
inline constexpr std::uint16_t mfCancelButton = 0x0800;
inline constexpr std::uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton;
inline constexpr std::uint16_t mfOKCancel = mfOKButton | mfCancelButton;

// A centred 40 x 9 box titled "Warning", "Error", "Information" or "Confirm" with the
// text (0x0D separates lines, 0x03 at a line's start centres it) and the buttons "~Y~es",
// "~N~o", "O~K~", "Cancel" in that order, the first one focused. Returns the command
// that closed it (cmYes, cmNo, cmOK, cmCancel; Esc gives cmCancel).
// Pre: a TProgram is alive.
std::uint16_t MessageBox(std::string_view text, std::uint16_t options);
// printf-style text (%d, %s of int and const char*); the classic form of the range error.
std::uint16_t MessageBoxFormat(std::uint16_t options, const char* format, ...);

}  // namespace tui
