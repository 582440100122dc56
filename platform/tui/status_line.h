#pragma once
// The status line: the keys of the moment by help-context range, and the hint of the
// focused control.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tui/views.h"

namespace tui {

struct TStatusItem {
  TStatusItem(std::string aText, std::uint16_t aKeyCode, std::uint16_t aCommand)
      : text(std::move(aText)), keyCode(aKeyCode), command(aCommand) {}
  std::string text;  // "~Alt-X~ Exit"; empty: an invisible key
  std::uint16_t keyCode;
  std::uint16_t command;
};

struct TStatusDef {
  TStatusDef(std::uint16_t aMin, std::uint16_t aMax) : min(aMin), max(aMax) {}
  std::uint16_t min;
  std::uint16_t max;
  std::vector<TStatusItem> items;
};

// Alt-X cmQuit, F10 cmMenu, Alt-F3 cmClose, F5 cmZoom, Ctrl-F5 cmResize, F6 cmNext,
// Shift-F6 cmPrev, all invisible.
std::vector<TStatusItem> StdStatusKeys();

TStatusDef operator+(TStatusDef def, TStatusItem item);
TStatusDef operator+(TStatusDef def, std::vector<TStatusItem> items);
std::vector<TStatusDef> operator+(TStatusDef first, TStatusDef second);
std::vector<TStatusDef> operator+(std::vector<TStatusDef> defs, TStatusDef def);
std::vector<TStatusDef> operator+(std::vector<TStatusDef> defs, TStatusItem item);  // into the last
std::vector<TStatusDef> operator+(std::vector<TStatusDef> defs, std::vector<TStatusItem> items);

// The bottom line: the items of the first definition whose range holds the current help
// context (" text " each, invisible ones take no room), then a separator 0xB3 and the
// Hint of that context when it is not empty. It turns the keys of its items into their
// commands before any view sees them, and a click on an item sends its command.
class TStatusLine : public TView {
 public:
  TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs);
  TStatusLine(const TRect& bounds, TStatusDef def);
  void Draw(TDrawSurface& surface) override;
  void HandleEvent(TEvent& event) override;
  virtual std::string Hint(std::uint16_t helpCtx);
  // Chooses the definition for this context.
  void Update(std::uint16_t helpCtx);

  std::uint16_t CurrentHelpCtx() const { return helpCtx_; }
  // The items in force now (nullptr: none).
  const TStatusDef* CurrentDef() const { return current_; }

 private:
  int ItemAt(TPoint global) const;
  std::vector<TStatusDef> defs_;
  const TStatusDef* current_ = nullptr;
  std::uint16_t helpCtx_ = hcNoContext;
};

}  // namespace tui
