/*
 * Adds a frame, closing and keyboard moving to a group. Commands reach the subviews first, and the
 * window acts only on those they leave over. A close command ends a modal window by way of
 * cmCancel and removes any other from its owner, once Valid agrees.
 */
#include "platform/tui/window.h"

#include <algorithm>

namespace tui {

TWindow::TWindow(const TRect& bounds, std::string aTitle) : TGroup(bounds), title(std::move(aTitle)) {
  state_ |= sfShadow;
  options |= ofSelectable | ofTopSelect;
  eventMask |= evBroadcast;
  frame_ = Insert(std::make_unique<TFrame>(GetExtent()));
}

void TWindow::SetState(std::uint16_t aState, bool enable) {
  TGroup::SetState(aState, enable);
  // Active follows selected. The base version is called for it, so the change does not pass
  // through this override again.
  if ((aState & sfSelected) != 0) TGroup::SetState(sfActive, enable);
}

void TWindow::HandleEvent(TEvent& event) {
  TGroup::HandleEvent(event);
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmClose:
      // A close command may name its window in infoPtr; one that names another window is left
      // uncleared for it.
      if ((flags & wfClose) != 0 && (event.message.infoPtr == nullptr || event.message.infoPtr == this)) {
        ClearEvent(event);
        // A modal window is still inside its own event loop, so it is asked to end rather than
        // removed. Close may destroy this object, so no member may be touched after it.
        if (GetState(sfModal)) PutEvent(CommandEvent(cmCancel)); else Close();
      }
      break;
    case cmResize:
      if ((flags & wfMove) != 0) {
        ClearEvent(event);
        KeyboardMove();
      }
      break;
    default:
      break;
  }
}

void TWindow::Close() {
  if (!Valid(cmClose)) return;
  if (Owner() != nullptr) Owner()->Remove(this);  // destroys it when the owner owned it
}

void TWindow::KeyboardMove() {
  if (Owner() == nullptr) return;
  SetState(sfDragging, true);
  for (;;) {
    TEvent e;
    GetEvent(e);
    if (e.what != evKeyDown) continue;
    int dx = 0, dy = 0;
    switch (e.keyDown.keyCode) {
      case kbLeft: dx = -1; break;
      case kbRight: dx = 1; break;
      case kbUp: dy = -1; break;
      case kbDown: dy = 1; break;
      case kbEnter:
      case kbEsc:
        // Both keys keep the position reached; Esc does not go back to the start.
        SetState(sfDragging, false);
        return;
      default: break;
    }
    int x = std::clamp(origin.x + dx, std::min(0, Owner()->size.x - size.x), std::max(0, Owner()->size.x - size.x));
    int y = std::clamp(origin.y + dy, 0, std::max(0, Owner()->size.y - size.y));
    MoveTo(x, y);
  }
}

}  // namespace tui
