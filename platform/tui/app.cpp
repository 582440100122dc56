/*
 * Runs the program's event loop over one character grid and passes calls between the views and the
 * event source. Init starts the source, sizes the grid and inserts the views. GetEvent then serves
 * queued events first; with none queued it redraws, shows the grid and waits. Resize events are
 * absorbed inside that loop, so callers never receive one from the source. Done stops the source
 * once, whether called directly or by the destructor.
 */
#include "platform/tui/app.h"

#include <algorithm>
#include <stdexcept>


namespace tui {

namespace {

// The event source of a program made without one: it can draw, but has nothing to run on.
class NoEvents final : public EventSource {
 public:
  void GetEvent(TEvent&) override { throw std::logic_error("TProgram: no event source to wait on"); }
  void PutEvent(const TEvent&) override {}
};

}  // namespace

// ---- TProgram

TProgram::TProgram(std::unique_ptr<EventSource> events)
    : TGroup(TRect(0, 0, 80, 25)),
      events_(events != nullptr ? std::move(events) : std::make_unique<NoEvents>()),
      screen_(std::make_unique<console::CellGrid>(80, 25)) {
  state_ |= sfSelected | sfActive;
}

TProgram::~TProgram() {
  Done();
}

// The source is started before its size is asked for, and the bounds are set before the hooks run,
// because each hook gets the new extent. The group takes ownership of what the hooks return; the
// members keep plain pointers, which stay null when a hook returns nothing.
void TProgram::Init() {
  events_->Start();
  started_ = true;
  TPoint s = events_->ScreenSize();
  screen_ = std::make_unique<console::CellGrid>(std::max(1, s.x), std::max(1, s.y));
  ChangeBounds(TRect(0, 0, screen_->Width(), screen_->Height()));
  TRect r = GetExtent();
  if (auto sl = InitStatusLine(r)) statusLine_ = Insert(std::move(sl));
  if (auto mb = InitMenuBar(r)) menuBar_ = Insert(std::move(mb));
  if (auto dt = InitDeskTop(r)) deskTop_ = Insert(std::move(dt));
  SetCurrent(deskTop_);  // the desktop holds the focus chain down to the modal dialog
}

void TProgram::Done() {
  if (started_) {
    // Cleared before Stop, so a later Done, such as the destructor's, does nothing.
    started_ = false;
    events_->Stop();
  }
}

void TProgram::Run() { Execute(); }

std::unique_ptr<TDeskTop> TProgram::InitDeskTop(TRect r) {
  // Row 0 and the last row are left out: on 80x25 the desktop covers rows 1 to 23.
  r.a.y++;
  r.b.y--;
  return std::make_unique<TDeskTop>(r);
}

std::unique_ptr<TMenuBar> TProgram::InitMenuBar(TRect) { return nullptr; }
std::unique_ptr<TStatusLine> TProgram::InitStatusLine(TRect) { return nullptr; }

void TProgram::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.what == evCommand && event.message.command == cmQuit) {
    EndModal(cmQuit);
    ClearEvent(event);
  }
}

std::uint16_t TProgram::GetHelpCtx() { return TGroup::GetHelpCtx(); }

void TProgram::PutEvent(const TEvent& event) { pending_.push_back(event); }

// A queued event is returned without a redraw, so a burst of posted events is worked off before
// the screen is shown again.
void TProgram::GetEvent(TEvent& event) {
  if (!pending_.empty()) {
    event = pending_.front();
    pending_.pop_front();
  } else {
    for (;;) {
      if (statusLine_ != nullptr) statusLine_->Update(TopView()->GetHelpCtx());
      Redraw();
      // The cursor belongs to the innermost focused view, when it shows one.
      TView* v = TopView();
      // Follows Current down from the modal view; a group with no current view ends the walk and
      // is itself asked for the cursor.
      while (auto* g = dynamic_cast<TGroup*>(v)) {
        if (g->Current() == nullptr) break;
        v = g->Current();
      }
      TPoint at = v->MakeGlobal(v->cursor);
      bool visible = v != this && v->GetState(sfCursorVis) && v->GetState(sfFocused) &&
                     TRect(0, 0, screen_->Width(), screen_->Height()).Contains(at);
      events_->Show(*screen_, at, visible);
      events_->GetEvent(event);
      if (event.what == evScreenResized) {
        SetScreenSize(event.mouse.where);
        continue;
      }
      break;
    }
  }
  if (statusLine_ != nullptr) {
    statusLine_->Update(TopView()->GetHelpCtx());
    // The status line gets every key before the caller does, queued or fresh, but a mouse press
    // only when it falls inside the line.
    if (event.what == evKeyDown ||
        (event.what == evMouseDown && statusLine_->MouseInView(event.mouse.where))) {
      statusLine_->HandleEvent(event);
    }
  }
}

std::uint16_t TProgram::ExecuteDialog(std::unique_ptr<TDialog> dialog, void* data) {
  if (dialog == nullptr) return cmCancel;
  if (data != nullptr) dialog->SetData(data);
  std::uint16_t c = ExecModal(dialog.get());
  // The dialog is still owned here after the modal loop, so its fields can be read before it is
  // destroyed on return.
  if (c != cmCancel && data != nullptr) dialog->GetData(data);
  return c;
}

std::uint16_t TProgram::ExecModal(TView* view) {
  // A dialog opened on a screen smaller than the one it was laid out for is moved in too.
  if (deskTop_ != nullptr) deskTop_->KeepOnScreen(view);
  TGroup* where = deskTop_ != nullptr ? static_cast<TGroup*>(deskTop_) : this;
  return where->ExecView(view);
}

TPoint TProgram::ScreenSize() const { return {screen_->Width(), screen_->Height()}; }

void TProgram::Redraw() {
  TDrawSurface s(*screen_, TPoint{0, 0}, TRect(0, 0, screen_->Width(), screen_->Height()));
  s.Fill(0, 0, screen_->Width(), screen_->Height(), ' ', 0x07);
  Draw(s);
  if (menuBar_ != nullptr) menuBar_->DrawPullDown(s);
}

// The grid is replaced, so a reference from Screen() does not survive a resize. With both bars at
// 100x40, the menu takes row 0, the status line row 39 and the desktop rows 1 to 38.
void TProgram::SetScreenSize(TPoint newSize) {
  int w = std::max(1, newSize.x), h = std::max(1, newSize.y);
  screen_ = std::make_unique<console::CellGrid>(w, h);
  ChangeBounds(TRect(0, 0, w, h));
  if (menuBar_ != nullptr) menuBar_->ChangeBounds(TRect(0, 0, w, 1));
  if (statusLine_ != nullptr) statusLine_->ChangeBounds(TRect(0, h - 1, w, h));
  if (deskTop_ != nullptr) {
    deskTop_->ChangeBounds(TRect(0, menuBar_ != nullptr ? 1 : 0, w, statusLine_ != nullptr ? h - 1 : h));
  }
}

std::string TProgram::ScreenRow(int y) const { return screen_->RowBytes(y); }

void TProgram::Bell() { events_->Bell(); }

}  // namespace tui
