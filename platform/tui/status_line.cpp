/*
 * Joins items and definitions with operator+ and runs the status line from the result. Update
 * picks the definition for a help context and leaves a pointer to it in current_; drawing, hit
 * testing and key translation all start from that pointer and offer nothing from the items while
 * it is null. Draw and ItemAt walk the items with the same widths and must change together, or
 * clicks would miss the text shown.
 */
#include <algorithm>

#include "platform/tui/status_line.h"
#include "platform/tui/palette.h"

namespace tui {

std::vector<TStatusItem> StdStatusKeys() {
  return {
      TStatusItem({}, kbAltX, cmQuit),    TStatusItem({}, kbF10, cmMenu),   TStatusItem({}, kbAltF3, cmClose),
      TStatusItem({}, kbF5, cmZoom),      TStatusItem({}, kbCtrlF5, cmResize), TStatusItem({}, kbF6, cmNext),
      TStatusItem({}, kbShiftF6, cmPrev),
  };
}

TStatusDef operator+(TStatusDef def, TStatusItem item) {
  def.items.push_back(std::move(item));
  return def;
}

TStatusDef operator+(TStatusDef def, std::vector<TStatusItem> items) {
  for (auto& i : items) def.items.push_back(std::move(i));
  return def;
}

std::vector<TStatusDef> operator+(TStatusDef first, TStatusDef second) {
  std::vector<TStatusDef> defs;
  defs.push_back(std::move(first));
  defs.push_back(std::move(second));
  return defs;
}

std::vector<TStatusDef> operator+(std::vector<TStatusDef> defs, TStatusDef def) {
  defs.push_back(std::move(def));
  return defs;
}

std::vector<TStatusDef> operator+(std::vector<TStatusDef> defs, TStatusItem item) {
  // With no definition yet there is no last one to extend, so the item is dropped.
  if (!defs.empty()) defs.back().items.push_back(std::move(item));
  return defs;
}

std::vector<TStatusDef> operator+(std::vector<TStatusDef> defs, std::vector<TStatusItem> items) {
  if (!defs.empty()) {
    for (auto& i : items) defs.back().items.push_back(std::move(i));
  }
  return defs;
}

TStatusLine::TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs) : TView(bounds), defs_(std::move(defs)) {
  options |= ofPreProcess;
  eventMask |= evBroadcast;
  // Comes after defs_ is filled, because current_ points at an element of it.
  Update(hcNoContext);
}

TStatusLine::TStatusLine(const TRect& bounds, TStatusDef def) : TStatusLine(bounds, std::vector<TStatusDef>{std::move(def)}) {}

std::string TStatusLine::Hint(std::uint16_t) { return {}; }

void TStatusLine::Update(std::uint16_t context) {
  helpCtx_ = context;
  current_ = nullptr;
  // The first match wins, so a narrow range must stand before a wide one that covers it.
  for (const TStatusDef& d : defs_) {
    if (context >= d.min && context <= d.max) {
      current_ = &d;
      break;
    }
  }
}

void TStatusLine::Draw(TDrawSurface& s) {
  s.Fill(0, 0, size.x, 1, ' ', colors::kBarNormal);
  int x = 0;
  if (current_ != nullptr) {
    for (const TStatusItem& it : current_->items) {
      if (it.text.empty()) continue;
      int l = CStrLen(it.text);
      // The leading blank and the whole text must fit: at width 80 a text of 10 is drawn from x =
      // 69 (columns 70 to 79) but not from x = 70. x advances either way, in step with ItemAt.
      if (x + l < size.x) s.HotText(x + 1, 0, it.text, colors::kBarNormal, colors::kBarHot);
      x += l + 2;
    }
  }
  // Leaves room for the separator, a blank and at least one character; it also keeps the substr
  // count below from going negative and turning into a huge size.
  if (x < size.x - 2) {
    std::string hint = Hint(helpCtx_);
    if (!hint.empty()) {
      s.Put(x, 0, 0xB3, colors::kBarNormal);
      s.Text(x + 2, 0, hint.substr(0, static_cast<std::size_t>(size.x - x - 2)), colors::kBarNormal);
    }
  }
}

int TStatusLine::ItemAt(TPoint global) const {
  if (current_ == nullptr) return -1;
  TPoint p = MakeLocal(global);
  if (p.y != 0) return -1;
  int x = 0;
  for (int i = 0; i < static_cast<int>(current_->items.size()); ++i) {
    const TStatusItem& it = current_->items[static_cast<std::size_t>(i)];
    if (it.text.empty()) continue;
    int l = CStrLen(it.text) + 2;
    // The blanks on both sides belong to the item: a first text of 10 answers for columns 0 to 11.
    if (p.x >= x && p.x < x + l) return i;
    x += l;
  }
  return -1;
}

void TStatusLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (current_ == nullptr) return;
  if (event.what == evMouseDown) {
    int i = ItemAt(event.mouse.where);
    if (i < 0) return;
    std::uint16_t cmd = current_->items[static_cast<std::size_t>(i)].command;
    // The click is used up even when the command is 0 and nothing is sent.
    ClearEvent(event);
    if (cmd != 0) PutEvent(CommandEvent(cmd));
  } else if (event.what == evKeyDown) {
    for (const TStatusItem& it : current_->items) {
      // Items without text match here too; one with kbNoKey can only be clicked.
      if (it.keyCode != kbNoKey && it.keyCode == event.keyDown.keyCode) {
        // The key becomes its command in place, for whichever view runs now.
        event = CommandEvent(it.command);
        return;
      }
    }
  }
}

}  // namespace tui
