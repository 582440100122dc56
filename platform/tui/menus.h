#pragma once
// The menu bar with its pull-down menus, and the status line.
//
// Menus are built as values, in the classic chained form:
//   TSubMenu("~\xF0~", hcNoContext) + TMenuItem("~A~bout", cmAbout, kbNoKey, hcAbout) +
//   TSubMenu("~S~etup", hcNoContext) + TMenuItem("S~y~stem", cmSystem, kbNoKey, hcSystem) +
//       NewLine() + TMenuItem("E~x~it", cmQuit, kbAltX, hcExit, "Alt-X")
// (an item after a sub-menu goes into that sub-menu).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tui/views.h"

namespace tui {

struct TMenu;

struct TMenuItem {
  TMenuItem(std::string name, std::uint16_t command, std::uint16_t keyCode,
            std::uint16_t helpCtx = hcNoContext, std::string param = {});
  TMenuItem(TMenuItem&&) noexcept;
  TMenuItem& operator=(TMenuItem&&) noexcept;
  ~TMenuItem();

  bool IsSeparator() const { return name.empty(); }

  std::string name;   // "~x~" marks the letter; empty for a separator line
  std::uint16_t command = 0;
  std::uint16_t keyCode = kbNoKey;  // hot key, taken anywhere the menu bar sees keys
  std::uint16_t helpCtx = hcNoContext;
  std::string param;  // the key text shown at the right, "Alt-X"
  bool disabled = false;
  std::unique_ptr<TMenu> subMenu;
};

// A title with its pull-down menu.
struct TSubMenu : TMenuItem {
  TSubMenu(std::string name, std::uint16_t keyCode, std::uint16_t helpCtx = hcNoContext);
};

TMenuItem NewLine();

struct TMenu {
  std::vector<TMenuItem> items;
  int deflt = 0;  // the entry chosen when the menu opens
};

TSubMenu operator+(TSubMenu sub, TMenuItem item);
TMenu operator+(TSubMenu first, TSubMenu second);
TMenu operator+(TMenu menu, TSubMenu sub);
TMenu operator+(TMenu menu, TMenuItem item);  // into the last sub-menu

// The top line. F10 (cmMenu) opens it at the first title, Alt+letter at that title,
// Alt-Space at the 0xF0 title; arrows, Home/End, Enter, letters, Esc and the mouse work
// inside; the chosen item's command is put as a command event. While it runs, the help
// context is the highlighted entry's.
class TMenuBar : public TView {
 public:
  TMenuBar(const TRect& bounds, TMenu menu);
  TMenuBar(const TRect& bounds, TSubMenu sub);
  void Draw(TDrawSurface& surface) override;
  void HandleEvent(TEvent& event) override;
  std::uint16_t GetHelpCtx() override;
  std::uint16_t Execute() override;  // the modal loop of ExecuteMenu
  // Runs the menu from title index (-1: the default) with the pull-down open or not;
  // returns the chosen command, 0 for none.
  std::uint16_t ExecuteMenu(int title, bool open);
  // Draws the open pull-down over everything (called by the program after the views).
  void DrawPullDown(TDrawSurface& screen);

  const TMenu& Menu() const { return menu_; }
  bool IsOpen() const { return running_ && open_; }
  int CurrentTitle() const { return title_; }
  int CurrentItem() const { return item_; }
  // Screen rectangle of the open pull-down (its frame and items, without the shadow).
  TRect PullDownBounds() const;

 private:
  int TitleX(int index) const;
  int TitleAt(TPoint global) const;
  int ItemAt(TPoint global) const;
  int FindHotKey(std::uint16_t keyCode, const TMenu& menu) const;
  void StepItem(int delta);
  // The pieces of Execute's loop: the highlighted entry of a newly shown menu, a title
  // opened, an entry chosen (ending the loop with its command), and one handler each for
  // a key, a button pressed and a button released.
  void SelectFirstItem();
  void OpenTitle(int title);
  void Choose(int index);
  void Finish(std::uint16_t command);
  void MenuKey(std::uint16_t keyCode, std::uint8_t charCode);
  void MenuMouseDown(TPoint where);
  void MenuMouseUp(TPoint where);

  TMenu menu_;
  bool running_ = false;
  bool open_ = false;
  bool done_ = false;
  std::uint16_t result_ = 0;
  int title_ = 0;
  int item_ = 0;
};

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
