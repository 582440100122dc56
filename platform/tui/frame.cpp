/*
 * Draws a window's border and turns mouse presses on its top row into window actions. Both methods
 * look up the owner as a TWindow each time and read its state, title and flags, so the frame
 * stores none of these itself. Under any other owner it draws a plain passive border and ignores
 * the mouse.
 */
#include "platform/tui/frame.h"

#include <algorithm>

#include "platform/tui/palette.h"
#include "platform/tui/window.h"

namespace tui {

TFrame::TFrame(const TRect& bounds) : TView(bounds) { eventMask |= evBroadcast; }

void TFrame::Draw(TDrawSurface& s) {
  auto* window = dynamic_cast<TWindow*>(Owner());
  bool active = window != nullptr && window->GetState(sfActive) && !window->GetState(sfDragging);
  std::uint8_t attr = active ? colors::kFrameActive : colors::kFramePassive;
  // Both sets share one index order: top-left, horizontal, top-right, vertical, bottom-left,
  // bottom-right. The calls below rely on it.
  const std::uint8_t* c = active ? reinterpret_cast<const std::uint8_t*>("\xC9\xCD\xBB\xBA\xC8\xBC")
                                 : reinterpret_cast<const std::uint8_t*>("\xDA\xC4\xBF\xB3\xC0\xD9");
  int w = size.x, h = size.y;
  s.Fill(1, 1, w - 2, h - 2, ' ', colors::kDialog);
  s.Fill(1, 0, w - 2, 1, c[1], attr);
  s.Fill(1, h - 1, w - 2, 1, c[1], attr);
  s.Fill(0, 1, 1, h - 2, c[3], attr);
  s.Fill(w - 1, 1, 1, h - 2, c[3], attr);
  s.Put(0, 0, c[0], attr);
  s.Put(w - 1, 0, c[2], attr);
  s.Put(0, h - 1, c[4], attr);
  s.Put(w - 1, h - 1, c[5], attr);
  if (window == nullptr) return;
  if (!window->title.empty()) {
    std::string t = " " + window->title + " ";
    int l = std::max(0, (w - static_cast<int>(t.size())) / 2);
    s.Text(l, 0, t.substr(0, static_cast<std::size_t>(std::max(0, w - 2))), attr);
  }
  if (active && (window->flags & wfClose) != 0) {
    s.Put(2, 0, '[', attr);
    s.Put(3, 0, 0xFE, colors::kFrameIcon);
    s.Put(4, 0, ']', attr);
  }
}

void TFrame::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  auto* window = dynamic_cast<TWindow*>(Owner());
  if (window == nullptr || event.what != evMouseDown) return;
  TPoint p = MakeLocal(event.mouse.where);
  if (p.y != 0) return;
  // Columns 2 to 4 are where Draw puts the close box; the two must change together.
  if ((window->flags & wfClose) != 0 && p.x >= 2 && p.x <= 4) {
    ClearEvent(event);
    PutEvent(CommandEvent(cmClose, window));
  } else if ((window->flags & wfMove) != 0) {
    window->DragView(event);
  }
}
}  // namespace tui
