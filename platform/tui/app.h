#pragma once
// The application: one screen grid, one event source, the desktop, the menu bar and the
// status line, and the event loop.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/console/cell_grid.h"
#include "platform/tui/desk_top.h"
#include "platform/tui/dialog.h"
#include "platform/tui/event_source.h"
#include "platform/tui/group.h"
#include "platform/tui/menu_bar.h"
#include "platform/tui/status_line.h"

namespace tui {

// The program: the modal host of its views. Pre: one program at a time is alive (it is
// the current host, MessageBox's).
class TProgram : public TGroup, public TModalHost {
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

  // The modal host.
  TView* ModalView() const override { return modal_; }
  void SetModalView(TView* view) override { modal_ = view; }
  TPoint ScreenSize() const override;
  void Bell() override;
  std::uint16_t ExecModal(TView* view) override;

  TDeskTop* DeskTop() const { return deskTop_; }
  TMenuBar* MenuBar() const { return menuBar_; }
  TStatusLine* StatusLine() const { return statusLine_; }
  EventSource* Events() const { return events_.get(); }

 private:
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

}  // namespace tui
