#pragma once
// The menu bar with its pull-down menus.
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

}  // namespace tui
