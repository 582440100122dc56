/*
 * Implements a scroll bar and the lists that follow it, linked by broadcasts through their owner.
 * Every change of the bar's value passes through SetParams, which clamps it and announces real
 * changes only. The viewer answers by moving its focus and writes its own moves back with
 * SetValue; since the values then agree, the exchange stops. The list box adds the text and the
 * count from a collection it merely points to.
 */
#include <algorithm>
#include <cstring>

#include "platform/tui/dialogs.h"
#include "platform/tui/palette.h"
#include "platform/tui/views.h"

namespace tui {

// ---- TScrollBar

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) { eventMask |= evMouseWheel; }

// Maps the value to a cell between the arrows, rounded to nearest. A bar of 10 cells has track 7,
// so 50 in 0..100 gives (350 + 50) / 100 + 1 = 5. An empty range or a bar too short for travel
// gives 1. The wide type keeps the product from overflowing.
int TScrollBar::ThumbPos() const {
  int track = (Vertical() ? size.y : size.x) - 3;
  long long r = static_cast<long long>(maxVal) - minVal;
  if (r <= 0 || track <= 0) return 1;
  return static_cast<int>(((static_cast<long long>(value) - minVal) * track + r / 2) / r) + 1;
}

void TScrollBar::Draw(TDrawSurface& s) {
  int len = Vertical() ? size.y : size.x;
  // Takes a position along the bar, so the drawing below is the same for both directions.
  auto put = [&](int i, std::uint8_t ch, std::uint8_t attr) {
    if (Vertical()) s.Put(0, i, ch, attr); else s.Put(i, 0, ch, attr);
  };
  for (int i = 0; i < len; ++i) put(i, 0xB1, colors::kScrollBar);
  put(0, Vertical() ? 0x1E : 0x11, colors::kScrollBar);
  put(len - 1, Vertical() ? 0x1F : 0x10, colors::kScrollBar);
  // With two cells or fewer the arrows take all the room and no thumb is drawn.
  if (len > 2) put(ThumbPos(), 0xFE, colors::kScrollThumb);
}

void TScrollBar::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evMouseWheel) {
    // One wheel notch counts as three arrow steps; SetParams stops it at the ends.
    SetValue(value + 3 * arStep * event.mouse.wheel);
    ClearEvent(event);
    return;
  }
  if (event.what != evMouseDown) return;
  // Sent before the value changes, so a list tied to this bar can select itself first and then
  // follow the move.
  Message(Owner(), evBroadcast, cmScrollBarClicked, this);
  TPoint p = MakeLocal(event.mouse.where);
  int pos = Vertical() ? p.y : p.x;
  int len = Vertical() ? size.y : size.x;
  int thumb = ThumbPos();
  // The end cells step by arStep, the track on either side of the thumb by pgStep, and the thumb
  // itself starts a drag.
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
        // The inverse of ThumbPos: the cell is counted from the first one after the arrow and held
        // within the track, so the mouse may stray past the ends. With 10 cells and 0..100, at 4
        // gives (400 + 3) / 7 = 57, which ThumbPos puts back on cell 5, under the mouse.
        int at = std::clamp((Vertical() ? q.y : q.x) - 1, 0, std::max(0, len - 3));
        long long r = static_cast<long long>(maxVal) - minVal;
        SetValue(len > 3 ? static_cast<int>(minVal + (r * at + (len - 3) / 2) / (len - 3)) : minVal);
      } else if (e.what != evNothing) {
        // The release ends the drag and is used up; any other event ends it too but is put back
        // for the normal loop.
        if (e.what != evMouseUp) PutEvent(e);
        break;
      }
    }
  }
  ClearEvent(event);
}

// All fields are stored before the broadcast, because a handler may read the bar or set it again
// at once. A maximum below the minimum is raised to it, which also keeps the clamp valid.
void TScrollBar::SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
  aMax = std::max(aMax, aMin);
  aValue = std::clamp(aValue, aMin, aMax);
  bool changed = aValue != value;
  value = aValue;
  minVal = aMin;
  maxVal = aMax;
  pgStep = aPgStep;
  arStep = aArStep;
  if (changed) ScrollDraw();
}

// Narrowing can move the value: 9 in a range cut to 0..4 becomes 4 and is announced.
void TScrollBar::SetRange(int aMin, int aMax) { SetParams(value, aMin, aMax, pgStep, arStep); }
void TScrollBar::SetStep(int aPgStep, int aArStep) { SetParams(value, minVal, maxVal, aPgStep, aArStep); }
void TScrollBar::SetValue(int aValue) { SetParams(aValue, minVal, maxVal, pgStep, arStep); }

void TScrollBar::ScrollDraw() { Message(Owner(), evBroadcast, cmScrollBarChanged, this); }

// ---- TListViewer

TListViewer::TListViewer(const TRect& bounds, int aNumCols, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TView(bounds), hScrollBar(aHScrollBar), vScrollBar(aVScrollBar), numCols(std::max(1, aNumCols)) {
  options |= ofFirstClick | ofSelectable;
  eventMask |= evBroadcast | evMouseWheel;
  if (vScrollBar != nullptr) vScrollBar->SetParams(0, 0, 0, std::max(1, size.y - 1), 1);
}

void TListViewer::Draw(TDrawSurface& s) {
  bool active = GetState(sfFocused);
  for (int row = 0; row < size.y; ++row) {
    int item = topItem + row;
    std::uint8_t attr = colors::kListNormal;
    // IsSelected is asked only about the focused row, and only while the list lacks the focus.
    if (item < range && item == focused) {
      if (active) attr = colors::kListFocused;
      else if (IsSelected(item)) attr = colors::kListSelected;
    }
    s.Fill(0, row, size.x, 1, ' ', attr);
    if (item < range) {
      // One blank column before the text, as the classic lists have.
      s.Text(1, row, GetText(item, size.x - 1).substr(0, static_cast<std::size_t>(std::max(0, size.x - 1))), attr);
    } else if (range == 0 && row == 0) {
      s.Text(1, 0, "<empty>", colors::kListNormal);
    }
  }
  // The cursor goes to column 1, where the text starts, and only if the focused row is on screen.
  if (active && range > 0 && focused >= topItem && focused < topItem + size.y) SetCursor(1, focused - topItem);
}

std::string TListViewer::GetText(int, int) { return {}; }
bool TListViewer::IsSelected(int item) { return item == focused; }
void TListViewer::SelectItem(int) { Message(Owner(), evBroadcast, cmListItemSelected, this); }

// Scrolls by the least that shows item: above the window it becomes the top row, below it the
// bottom one. Callers must pass an index within the range.
void TListViewer::FocusItem(int item) {
  focused = item;
  if (item < topItem) topItem = item;
  else if (item >= topItem + size.y) topItem = item - size.y + 1;
  if (vScrollBar != nullptr) vScrollBar->SetValue(item);
  DrawView();
}

void TListViewer::FocusItemNum(int item) {
  if (range <= 0) return;
  FocusItem(std::clamp(item, 0, range - 1));
}

// Both indexes are pulled back into the new range before the bar gets them, so its value and the
// focus agree from the start.
void TListViewer::SetRange(int aRange) {
  range = std::max(0, aRange);
  if (focused >= range) focused = range > 0 ? range - 1 : 0;
  // Keep the rows filled when entries went away below the window.
  topItem = std::min(topItem, std::max(0, range - size.y));
  if (focused < topItem) topItem = focused;
  if (vScrollBar != nullptr) {
    vScrollBar->SetParams(focused, 0, std::max(0, range - 1), std::max(1, size.y - 1), 1);
  }
  DrawView();
}

void TListViewer::SetState(std::uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  DrawView();
}

void TListViewer::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.what) {
    case evMouseDown: {
      TPoint p = MakeLocal(event.mouse.where);
      int item = topItem + p.y;
      if (item < range) {
        FocusItemNum(item);
        // The second press arrives after the first has focused the row, so a double click both
        // focuses and selects.
        if (event.mouse.doubleClick) SelectItem(focused);
      }
      ClearEvent(event);
      break;
    }
    case evMouseWheel:
      FocusItemNum(focused + 3 * event.mouse.wheel);
      ClearEvent(event);
      break;
    case evKeyDown: {
      int page = size.y * numCols;
      int item = focused;
      switch (event.keyDown.keyCode) {
        case kbUp: item = focused - 1; break;
        case kbDown: item = focused + 1; break;
        case kbPgUp: item = focused - page; break;
        case kbPgDn: item = focused + page; break;
        case kbHome: item = 0; break;
        case kbEnd: item = range - 1; break;
        default:
          if (event.keyDown.charCode == ' ' && range > 0) {
            SelectItem(focused);
            ClearEvent(event);
          }
          return;
      }
      FocusItemNum(item);
      ClearEvent(event);
      break;
    }
    case evBroadcast:
      if (event.message.command == cmScrollBarClicked &&
          (event.message.infoPtr == vScrollBar || event.message.infoPtr == hScrollBar) && vScrollBar != nullptr) {
        Select();
      } else if (event.message.command == cmScrollBarChanged && vScrollBar != nullptr &&
                 event.message.infoPtr == vScrollBar && vScrollBar->value != focused) {
        FocusItemNum(vScrollBar->value);
      }
      break;
    default:
      break;
  }
}

// ---- TListBox

TListBox::TListBox(const TRect& bounds, int aNumCols, TScrollBar* aVScrollBar)
    : TListViewer(bounds, aNumCols, nullptr, aVScrollBar) {
  SetRange(0);
}

// A missing list, an index outside it or a null entry gives an empty string, and a negative maxLen
// counts as 0.
std::string TListBox::GetText(int item, int maxLen) {
  if (items_ == nullptr || item < 0 || item >= items_->Count() || items_->At(item) == nullptr) return {};
  const std::string& s = *items_->At(item);
  return s.substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}

void TListBox::NewList(TCollection* list) {
  items_ = list;
  focused = 0;
  topItem = 0;
  SetRange(list != nullptr ? list->Count() : 0);
  if (range > 0) FocusItem(0);
  DrawView();
}

std::size_t TListBox::DataSize() { return sizeof(TListBoxRec); }

void TListBox::GetData(void* rec) {
  TListBoxRec r;
  r.items = items_;
  r.selection = focused;
  // rec is a raw buffer of at least DataSize() bytes; copying bytes asks no alignment of it. The
  // record carries the list pointer, not the strings.
  std::memcpy(rec, &r, sizeof r);
}

void TListBox::SetData(const void* rec) {
  TListBoxRec r;
  std::memcpy(&r, rec, sizeof r);
  NewList(r.items);
  // Clamped to the new list's range, so a stored selection past its end lands on the last entry.
  FocusItemNum(r.selection);
}

}  // namespace tui
