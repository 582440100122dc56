/*
 * Keeps focused, topItem and range in step for a scrolling list. Keys, wheel, clicks and the
 * scroll bar all move through FocusItemNum, which clamps, and then FocusItem, which scrolls and
 * updates the bar. The bar's change broadcast returns to HandleEvent, where comparing its value
 * with focused ends the round trip.
 */
#include "platform/tui/list_viewer.h"

#include <algorithm>

#include "platform/tui/group.h"
#include "platform/tui/palette.h"

namespace tui {

TListViewer::TListViewer(const TRect& bounds, int aNumCols, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TView(bounds), hScrollBar(aHScrollBar), vScrollBar(aVScrollBar), numCols(std::max(1, aNumCols)) {
  options |= ofFirstClick | ofSelectable;
  eventMask |= evBroadcast | evMouseWheel;
  // A page step of one row less than the height keeps one row in common between pages; it is at
  // least 1 even in a one-row list.
  if (vScrollBar != nullptr) vScrollBar->SetParams(0, 0, 0, std::max(1, size.y - 1), 1);
}

void TListViewer::Draw(TDrawSurface& s) {
  bool active = GetState(sfFocused);
  for (int row = 0; row < size.y; ++row) {
    int item = topItem + row;
    std::uint8_t attr = colors::kListNormal;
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
  if (active && range > 0 && focused >= topItem && focused < topItem + size.y) SetCursor(1, focused - topItem);
}

std::string TListViewer::GetText(int, int) { return {}; }
bool TListViewer::IsSelected(int item) { return item == focused; }
void TListViewer::SelectItem(int) { Message(Owner(), evBroadcast, cmListItemSelected, this); }

// Does not clamp, so item must already be in range. focused is set before the bar, whose broadcast
// would otherwise look like a new move. With 5 rows and topItem 0, item 7 gives topItem 3, showing
// 3 to 7.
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

void TListViewer::SetRange(int aRange) {
  range = std::max(0, aRange);
  // Shrinking from 20 to 12 entries with 5 rows, focused 17 and topItem 15 gives focused 11 and
  // topItem 7, so the last five entries fill the window.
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
      // A click below the last entry moves nothing but is still consumed.
      if (item < range) {
        FocusItemNum(item);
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
        // In an empty list this yields -1, which FocusItemNum ignores because it returns early on
        // a zero range.
        case kbEnd: item = range - 1; break;
        default:
          if (event.keyDown.charCode == ' ' && range > 0) {
            SelectItem(focused);
            ClearEvent(event);
          }
          // Other keys leave uncleared, so further views can still handle them.
          return;
      }
      FocusItemNum(item);
      ClearEvent(event);
      break;
    }
    case evBroadcast:
      // A click on either bar brings the focus to the list.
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
}  // namespace tui
