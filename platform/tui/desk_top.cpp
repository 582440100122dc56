#include "platform/tui/desk_top.h"

#include <algorithm>

#include "platform/tui/palette.h"
#include "platform/tui/window.h"

namespace tui {

TBackground::TBackground(const TRect& bounds, std::uint8_t aPattern) : TView(bounds), pattern(aPattern) {}

void TBackground::Draw(TDrawSurface& s) { s.Fill(0, 0, size.x, size.y, pattern, colors::kDesktop); }

TDeskTop::TDeskTop(const TRect& bounds) : TGroup(bounds) {
  background_ = Insert(std::make_unique<TBackground>(GetExtent(), 0xB0));
  eventMask |= evBroadcast;
}

namespace {

// Where a window of that length goes on one axis of a desktop of room cells: centred when
// it asks to be, else moved in just enough to show all of it; one that cannot fit shows
// its top-left part, where its title and close box are.
int PlaceOnAxis(int at, int length, int room, bool centred) {
  if (centred) return (room - length) / 2;
  return std::clamp(at, 0, std::max(0, room - length));
}

}  // namespace

void TDeskTop::ChangeBounds(const TRect& bounds) {
  TGroup::ChangeBounds(bounds);
  background_->ChangeBounds(GetExtent());
  // After the terminal is resized, a box must not stay where it was, partly off the screen.
  for (TView* v : Subviews()) {
    if (v != background_) KeepOnScreen(v);
  }
}

void TDeskTop::KeepOnScreen(TView* view) {
  TPoint wanted = view->origin;
  auto* window = dynamic_cast<TWindow*>(view);
  if (window != nullptr) {
    // Moved since the desktop placed it (by the user, or by the program): that is home now.
    if (!window->placed_ || window->origin != window->placedAt_) window->home_ = window->origin;
    wanted = window->home_;
  }
  view->MoveTo(PlaceOnAxis(wanted.x, view->size.x, size.x, (view->options & ofCenterX) != 0),
               PlaceOnAxis(wanted.y, view->size.y, size.y, (view->options & ofCenterY) != 0));
  if (window != nullptr) {
    window->placedAt_ = window->origin;
    window->placed_ = true;
  }
}

void TDeskTop::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.what == evCommand && (event.message.command == cmNext || event.message.command == cmPrev)) {
    FocusNext(event.message.command == cmNext);
    ClearEvent(event);
  }
}
}  // namespace tui
