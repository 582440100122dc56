/*
 * Keeps a value within a range, shows it as a thumb on a track and lets the mouse change it.
 * Wheel, clicks and drags all go through SetValue into SetParams, which clamps, stores and then
 * notifies the owner through ScrollDraw. ThumbPos serves both drawing and hit testing, so a click
 * is judged against the cell where the thumb is drawn.
 */
#include "platform/tui/scroll_bar.h"

#include <algorithm>

#include "platform/tui/group.h"
#include "platform/tui/palette.h"

namespace tui {

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) { eventMask |= evMouseWheel; }

int TScrollBar::ThumbPos() const {
  int track = (Vertical() ? size.y : size.x) - 3;
  long long r = static_cast<long long>(maxVal) - minVal;
  if (r <= 0 || track <= 0) return 1;
  // Adding r / 2 rounds to the nearest cell, and the final 1 skips the arrow: value 50 of 0..100
  // at length 13 gives (500 + 50) / 100 + 1 = 6.
  return static_cast<int>(((static_cast<long long>(value) - minVal) * track + r / 2) / r) + 1;
}

void TScrollBar::Draw(TDrawSurface& s) {
  int len = Vertical() ? size.y : size.x;
  auto put = [&](int i, std::uint8_t ch, std::uint8_t attr) {
    if (Vertical()) s.Put(0, i, ch, attr); else s.Put(i, 0, ch, attr);
  };
  for (int i = 0; i < len; ++i) put(i, 0xB1, colors::kScrollBar);
  put(0, Vertical() ? 0x1E : 0x11, colors::kScrollBar);
  put(len - 1, Vertical() ? 0x1F : 0x10, colors::kScrollBar);
  if (len > 2) put(ThumbPos(), 0xFE, colors::kScrollThumb);
}

void TScrollBar::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evMouseWheel) {
    SetValue(value + 3 * arStep * event.mouse.wheel);
    ClearEvent(event);
    return;
  }
  if (event.what != evMouseDown) return;
  Message(Owner(), evBroadcast, cmScrollBarClicked, this);
  TPoint p = MakeLocal(event.mouse.where);
  int pos = Vertical() ? p.y : p.x;
  int len = Vertical() ? size.y : size.x;
  int thumb = ThumbPos();
  if (pos <= 0) SetValue(value - arStep);
  else if (pos >= len - 1) SetValue(value + arStep);
  else if (pos < thumb) SetValue(value - pgStep);
  else if (pos > thumb) SetValue(value + pgStep);
  else {
    // Dragging the thumb: follow the mouse until the button is let go.
    for (;;) {
      TEvent e;
      GetEvent(e);
      if (e.what == evMouseMove || e.what == evMouseAuto) {
        TPoint q = MakeLocal(e.mouse.where);
        // Cell 0 is the first one after the arrow; clamping lets the pointer run past either end
        // and still give the minimum or maximum.
        int at = std::clamp((Vertical() ? q.y : q.x) - 1, 0, std::max(0, len - 3));
        long long r = static_cast<long long>(maxVal) - minVal;
        // Inverse of ThumbPos, also rounded: cell 5 at length 13 over 0..100 gives (500 + 5) / 10
        // = 50. A track of one cell or less would divide by zero or worse, so it yields minVal.
        SetValue(len > 3 ? static_cast<int>(minVal + (r * at + (len - 3) / 2) / (len - 3)) : minVal);
      } else if (e.what != evNothing) {
        // Another event also ends the drag, and is put back so that it is not lost.
        if (e.what != evMouseUp) PutEvent(e);
        break;
      }
    }
  }
  ClearEvent(event);
}

void TScrollBar::SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
  aMax = std::max(aMax, aMin);
  aValue = std::clamp(aValue, aMin, aMax);
  bool changed = aValue != value;
  value = aValue;
  minVal = aMin;
  maxVal = aMax;
  pgStep = aPgStep;
  arStep = aArStep;
  // Runs after all fields are stored, so the owner reads the new state. A new range alone sends
  // nothing unless it forces the value to move, as 8 does when the maximum drops to 5.
  if (changed) ScrollDraw();
}

void TScrollBar::SetRange(int aMin, int aMax) { SetParams(value, aMin, aMax, pgStep, arStep); }
void TScrollBar::SetStep(int aPgStep, int aArStep) { SetParams(value, minVal, maxVal, aPgStep, aArStep); }
void TScrollBar::SetValue(int aValue) { SetParams(aValue, minVal, maxVal, pgStep, arStep); }

void TScrollBar::ScrollDraw() { Message(Owner(), evBroadcast, cmScrollBarChanged, this); }
}  // namespace tui
