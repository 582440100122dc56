/*
 * Builds menu trees with operator+ and runs them from a bar. HandleEvent turns a title click, a
 * title's Alt+letter or cmMenu into ExecuteMenu, which picks the title and enters Execute, a modal
 * loop. There keys and mouse change title_, item_ and open_ until Finish stores a result and sets
 * done_. A nonzero result is posted as a command event, while an item's hot key gives its command
 * without opening the menu. title_ indexes the bar and item_ the pull-down under it; drawing and
 * hit testing read the same state.
 */
#include "platform/tui/menu_bar.h"

#include <algorithm>

#include "platform/tui/group.h"
#include "platform/tui/palette.h"

namespace tui {

TMenuItem::TMenuItem(std::string aName, std::uint16_t aCommand, std::uint16_t aKeyCode, std::uint16_t aHelpCtx,
                     std::string aParam)
    : name(std::move(aName)), command(aCommand), keyCode(aKeyCode), helpCtx(aHelpCtx), param(std::move(aParam)) {}
TMenuItem::TMenuItem(TMenuItem&&) noexcept = default;
TMenuItem& TMenuItem::operator=(TMenuItem&&) noexcept = default;
TMenuItem::~TMenuItem() = default;

TSubMenu::TSubMenu(std::string aName, std::uint16_t aKeyCode, std::uint16_t aHelpCtx)
    : TMenuItem(std::move(aName), 0, aKeyCode, aHelpCtx) {
  // The menu starts empty but present; operator+ adds items through this pointer without testing
  // it.
  subMenu = std::make_unique<TMenu>();
}

TMenuItem NewLine() { return TMenuItem({}, 0, kbNoKey); }

TSubMenu operator+(TSubMenu sub, TMenuItem item) {
  sub.subMenu->items.push_back(std::move(item));
  return sub;
}

TMenu operator+(TSubMenu first, TSubMenu second) {
  TMenu m;
  // Only the TMenuItem part is stored, and that is enough, since the pull-down hangs on the base's
  // subMenu and moves along.
  m.items.push_back(std::move(first));
  m.items.push_back(std::move(second));
  return m;
}

TMenu operator+(TMenu menu, TSubMenu sub) {
  menu.items.push_back(std::move(sub));
  return menu;
}

// A plain item joins the pull-down added last, as + groups from the left: in sub1 + a + sub2 + b,
// item b lands in sub2. It becomes an entry of the bar itself only if the last entry has no
// pull-down.
TMenu operator+(TMenu menu, TMenuItem item) {
  if (!menu.items.empty() && menu.items.back().subMenu != nullptr) {
    menu.items.back().subMenu->items.push_back(std::move(item));
  } else {
    menu.items.push_back(std::move(item));
  }
  return menu;
}

namespace {

// The one test for what may be highlighted or chosen; stepping, letters, mouse and hot keys all
// use it.
bool Choosable(const TMenuItem& item) { return !item.IsSeparator() && !item.disabled; }

std::uint8_t UpperByte(std::uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 32) : c; }

// A name of 4 cells with the parameter F3 gives 4 + 4 + 2 + 2 + 2 = 14: the name starts at column
// 2 and the parameter at 10, clear of the frame. The width is never below 10.
int BoxWidth(const TMenu& m) {
  int w = 10;
  for (const TMenuItem& it : m.items) {
    int l = CStrLen(it.name) + 4;
    if (!it.param.empty()) l += static_cast<int>(it.param.size()) + 2;
    w = std::max(w, l + 2);
  }
  return w;
}

}  // namespace

TMenuBar::TMenuBar(const TRect& bounds, TMenu menu) : TView(bounds), menu_(std::move(menu)) {
  options |= ofPreProcess;
  eventMask |= evBroadcast;
}

TMenuBar::TMenuBar(const TRect& bounds, TSubMenu sub) : TView(bounds) {
  menu_.items.push_back(std::move(sub));
  options |= ofPreProcess;
  eventMask |= evBroadcast;
}

// The column of the blank before the title. Each title takes its length plus a blank on both
// sides, so two titles of 4 letters start at 1 and 7. TitleAt and Draw depend on the same spacing.
int TMenuBar::TitleX(int index) const {
  int x = 1;
  for (int i = 0; i < index; ++i) x += CStrLen(menu_.items[static_cast<std::size_t>(i)].name) + 2;
  return x;
}

int TMenuBar::TitleAt(TPoint global) const {
  TPoint p = MakeLocal(global);
  if (p.y != 0) return -1;
  for (int i = 0; i < static_cast<int>(menu_.items.size()); ++i) {
    int x = TitleX(i);
    if (p.x >= x && p.x < x + CStrLen(menu_.items[static_cast<std::size_t>(i)].name) + 2) return i;
  }
  return -1;
}

void TMenuBar::Draw(TDrawSurface& s) {
  s.Fill(0, 0, size.x, 1, ' ', colors::kBarNormal);
  for (int i = 0; i < static_cast<int>(menu_.items.size()); ++i) {
    bool chosen = running_ && i == title_;
    const TMenuItem& it = menu_.items[static_cast<std::size_t>(i)];
    s.HotText(TitleX(i), 0, " " + it.name + " ", chosen ? colors::kBarSelected : colors::kBarNormal,
              chosen ? colors::kBarSelectedHot : colors::kBarHot);
  }
}

// In global coordinates; an empty rectangle means the title has no pull-down, which callers must
// test for.
TRect TMenuBar::PullDownBounds() const {
  if (title_ < 0 || title_ >= static_cast<int>(menu_.items.size())) return {};
  const TMenuItem& t = menu_.items[static_cast<std::size_t>(title_)];
  if (t.subMenu == nullptr) return {};
  int w = BoxWidth(*t.subMenu);
  int h = static_cast<int>(t.subMenu->items.size()) + 2;
  TPoint g = MakeGlobal({TitleX(title_), 1});
  int screenW = Host() != nullptr ? Host()->ScreenSize().x : g.x + w;
  // A box that would pass the right edge slides left: at column 70, 20 wide on a screen of 80, it
  // moves to 60. One wider than the screen starts at 0.
  g.x = std::max(0, std::min(g.x, screenW - w));
  return TRect(g, g + TPoint{w, h});
}

// The frame gives -1. Separators and disabled items still count as rows, so callers check
// Choosable before using the index.
int TMenuBar::ItemAt(TPoint global) const {
  TRect r = PullDownBounds();
  if (r.IsEmpty() || !r.Contains(global)) return -1;
  int row = global.y - r.a.y - 1;
  int n = static_cast<int>(menu_.items[static_cast<std::size_t>(title_)].subMenu->items.size());
  if (row < 0 || row >= n || global.x == r.a.x || global.x == r.b.x - 1) return -1;
  return row;
}

void TMenuBar::DrawPullDown(TDrawSurface& screen) {
  if (!IsOpen()) return;
  TRect r = PullDownBounds();
  if (r.IsEmpty()) return;
  const TMenu& m = *menu_.items[static_cast<std::size_t>(title_)].subMenu;
  TDrawSurface s = screen.Sub(r.a - screen.Origin(), TPoint{r.Width(), r.Height()});
  int w = r.Width(), h = r.Height();
  std::uint8_t a = colors::kBarNormal;
  s.Fill(0, 0, w, h, ' ', a);
  s.Fill(1, 0, w - 2, 1, 0xC4, a);
  s.Fill(1, h - 1, w - 2, 1, 0xC4, a);
  s.Fill(0, 1, 1, h - 2, 0xB3, a);
  s.Fill(w - 1, 1, 1, h - 2, 0xB3, a);
  s.Put(0, 0, 0xDA, a);
  s.Put(w - 1, 0, 0xBF, a);
  s.Put(0, h - 1, 0xC0, a);
  s.Put(w - 1, h - 1, 0xD9, a);
  for (int i = 0; i < static_cast<int>(m.items.size()); ++i) {
    const TMenuItem& it = m.items[static_cast<std::size_t>(i)];
    int y = i + 1;
    if (it.IsSeparator()) {
      s.Put(0, y, 0xC3, a);
      s.Fill(1, y, w - 2, 1, 0xC4, a);
      s.Put(w - 1, y, 0xB4, a);
      continue;
    }
    bool chosen = i == item_;
    std::uint8_t attr = it.disabled ? colors::kBarDisabled : chosen ? colors::kBarSelected : colors::kBarNormal;
    std::uint8_t hot = it.disabled ? colors::kBarDisabled : chosen ? colors::kBarSelectedHot : colors::kBarHot;
    s.Fill(1, y, w - 2, 1, ' ', attr);
    s.HotText(2, y, it.name, attr, hot);
    // Right-aligned, ending one blank short of the frame.
    if (!it.param.empty()) s.Text(w - 2 - static_cast<int>(it.param.size()), y, it.param, attr);
  }
  // The shadow, over whatever lies below and to the right.
  TDrawSurface whole = screen;
  // Only attributes change, so the characters beneath stay. A 10 by 4 box at the origin shades
  // columns 10 and 11 on rows 1 to 4, and row 4 from column 2 to 9.
  TPoint o = r.a - screen.Origin();
  for (int y = o.y + 1; y <= o.y + h; ++y) {
    for (int x = o.x + w; x < o.x + w + 2; ++x) whole.SetAttr(x, y, colors::kShadow);
  }
  for (int x = o.x + 2; x < o.x + w; ++x) whole.SetAttr(x, o.y + h, colors::kShadow);
}

// Returns the index at this level, also when the match lies deeper in that item's pull-down.
int TMenuBar::FindHotKey(std::uint16_t keyCode, const TMenu& menu) const {
  for (int i = 0; i < static_cast<int>(menu.items.size()); ++i) {
    const TMenuItem& it = menu.items[static_cast<std::size_t>(i)];
    if (it.subMenu != nullptr) {
      if (FindHotKey(keyCode, *it.subMenu) >= 0) return i;
    } else if (Choosable(it) && it.keyCode != kbNoKey && it.keyCode == keyCode) {
      return i;
    }
  }
  return -1;
}

namespace {

// Searches depth first and returns the first match; 0 means none, so an item whose command is 0
// cannot be reached this way.
std::uint16_t HotKeyCommand(std::uint16_t keyCode, const TMenu& menu) {
  for (const TMenuItem& it : menu.items) {
    if (it.subMenu != nullptr) {
      if (std::uint16_t c = HotKeyCommand(keyCode, *it.subMenu)) return c;
    } else if (Choosable(it) && it.keyCode != kbNoKey && it.keyCode == keyCode) {
      return it.command;
    }
  }
  return 0;
}

int TitleWithLetter(const TMenu& menu, std::uint8_t letter) {
  // HotKey gives 0 for a name without a marked letter, so a zero letter would match the first such
  // title.
  if (letter == 0) return -1;
  for (int i = 0; i < static_cast<int>(menu.items.size()); ++i) {
    if (HotKey(menu.items[static_cast<std::size_t>(i)].name) == letter) return i;
  }
  return -1;
}

}  // namespace

// Moves to the next choosable item, wrapping at both ends. The second modulo is needed because %
// keeps the sign: from 0 by -1 among 5 items, (-1 + 5) % 5 = 4. After n tries without success
// item_ stays as it was.
void TMenuBar::StepItem(int delta) {
  const TMenuItem& t = menu_.items[static_cast<std::size_t>(title_)];
  if (t.subMenu == nullptr || t.subMenu->items.empty()) return;
  int n = static_cast<int>(t.subMenu->items.size());
  int i = item_;
  for (int k = 0; k < n; ++k) {
    i = ((i + delta) % n + n) % n;
    if (Choosable(t.subMenu->items[static_cast<std::size_t>(i)])) {
      item_ = i;
      return;
    }
  }
}

// Follows the highlight while the menu runs: the item if the pull-down is open, else the title; at
// rest it is the bar's own context.
std::uint16_t TMenuBar::GetHelpCtx() {
  if (!running_) return helpCtx;
  if (title_ < 0 || title_ >= static_cast<int>(menu_.items.size())) return helpCtx;
  const TMenuItem& t = menu_.items[static_cast<std::size_t>(title_)];
  if (open_ && t.subMenu != nullptr && item_ >= 0 && item_ < static_cast<int>(t.subMenu->items.size())) {
    return t.subMenu->items[static_cast<std::size_t>(item_)].helpCtx;
  }
  return t.helpCtx;
}

std::uint16_t TMenuBar::ExecuteMenu(int title, bool open) {
  if (menu_.items.empty()) return 0;
  // A negative title asks for the menu's default one. Either way the index is clamped, which is
  // valid because an empty menu has already returned.
  title_ = std::clamp(title < 0 ? menu_.deflt : title, 0, static_cast<int>(menu_.items.size()) - 1);
  open_ = open;
  result_ = 0;
  if (Owner() != nullptr) return Owner()->ExecView(this);
  return Execute();
}

// Prefers the menu's default item if it can be chosen; otherwise starting from -1 makes StepItem
// land on the first that can. If none can, item_ stays -1.
void TMenuBar::SelectFirstItem() {
  item_ = -1;
  const TMenuItem& t = menu_.items[static_cast<std::size_t>(title_)];
  if (t.subMenu == nullptr) return;
  int d = t.subMenu->deflt;
  if (d >= 0 && d < static_cast<int>(t.subMenu->items.size()) && Choosable(t.subMenu->items[static_cast<std::size_t>(d)])) {
    item_ = d;
  } else {
    StepItem(1);
  }
}

void TMenuBar::OpenTitle(int title) {
  title_ = title;
  open_ = true;
  SelectFirstItem();
}

// An index that is out of range or not choosable is ignored, and the menu stays up.
void TMenuBar::Choose(int index) {
  const TMenuItem& t = menu_.items[static_cast<std::size_t>(title_)];
  if (t.subMenu == nullptr) {
    Finish(t.command);  // a title without a menu is an item of its own
    return;
  }
  if (index < 0 || index >= static_cast<int>(t.subMenu->items.size())) return;
  const TMenuItem& it = t.subMenu->items[static_cast<std::size_t>(index)];
  if (Choosable(it)) Finish(it.command);
}

// Only marks the end: the handler that called it runs on, and Execute leaves its loop at the next
// test.
void TMenuBar::Finish(std::uint16_t command) {
  result_ = command;
  done_ = true;
}

std::uint16_t TMenuBar::Execute() {
  running_ = true;
  done_ = false;
  result_ = 0;
  SelectFirstItem();
  // Resets both flags on every way out, an exception included, so the bar does not go on showing a
  // highlighted title or an open menu. open_ is not set on entry, as ExecuteMenu has chosen it
  // already.
  struct Running {
    bool& running;
    bool& open;
    ~Running() { running = false; open = false; }
  } guard{running_, open_};
  while (!done_) {
    TEvent e;
    GetEvent(e);
    switch (e.what) {
      case evKeyDown:
        MenuKey(e.keyDown.keyCode, e.keyDown.charCode);
        break;
      case evMouseDown:
        MenuMouseDown(e.mouse.where);
        break;
      case evMouseUp:
        MenuMouseUp(e.mouse.where);
        break;
      case evCommand:
        // The status line has turned a key or a click into a command before the menu saw
        // it: F10 (cmMenu) toggles the menu off; any other command (Alt-X) is for the
        // views behind the menu, so the menu gives way and the command goes on.
        Finish(0);
        if (e.message.command != cmMenu) PutEvent(e);
        break;
      default:
        break;
    }
  }
  return result_;
}

void TMenuBar::MenuKey(std::uint16_t k, std::uint8_t charCode) {
  const int n = static_cast<int>(menu_.items.size());
  // Alt+letter comes before everything else, so it switches to another title even while a
  // pull-down is open.
  if (int t = TitleWithLetter(menu_, GetAltChar(k)); t >= 0) {
    OpenTitle(t);
    return;
  }
  switch (k) {
    case kbEsc:
      // The first Esc closes the pull-down and leaves the bar active; the next one ends the menu
      // without a command.
      if (open_) open_ = false; else Finish(0);
      return;
    case kbF10:
      Finish(0);
      return;
    case kbLeft:
    case kbRight:
      // Wraps around the bar. open_ is left alone, so with a pull-down showing the neighbour's
      // appears at once.
      title_ = ((title_ + (k == kbLeft ? -1 : 1)) % n + n) % n;
      SelectFirstItem();
      return;
    case kbDown:
      if (!open_) open_ = true; else StepItem(1);
      return;
    case kbUp:
      if (!open_) open_ = true; else StepItem(-1);
      return;
    case kbHome:
      // Stepping forward from -1 reaches the first choosable item; for End, stepping back from 0
      // wraps to the last.
      if (open_) { item_ = -1; StepItem(1); }
      return;
    case kbEnd:
      if (open_) { item_ = 0; StepItem(-1); }
      return;
    case kbEnter:
      if (!open_ && menu_.items[static_cast<std::size_t>(title_)].subMenu != nullptr) open_ = true;
      else Choose(item_);
      return;
    default:
      break;
  }
  std::uint8_t c = UpperByte(charCode);
  // What a character means depends on open_: it picks an item of the open pull-down, or opens a
  // title when none is down. Keys that carry no character are tried as the items' hot keys
  // instead.
  if (c != 0 && open_) {
    const TMenu& m = *menu_.items[static_cast<std::size_t>(title_)].subMenu;
    for (int i = 0; i < static_cast<int>(m.items.size()); ++i) {
      if (Choosable(m.items[static_cast<std::size_t>(i)]) && HotKey(m.items[static_cast<std::size_t>(i)].name) == c) {
        item_ = i;
        Choose(i);
        return;
      }
    }
  } else if (c != 0) {
    if (int t = TitleWithLetter(menu_, c); t >= 0) OpenTitle(t);
  } else if (std::uint16_t cmd = HotKeyCommand(k, menu_)) {
    Finish(cmd);
  }
}

void TMenuBar::MenuMouseDown(TPoint where) {
  if (int t = TitleAt(where); t >= 0) {
    // Pressing the title whose menu is already down closes it again.
    if (t == title_ && open_) open_ = false; else OpenTitle(t);
  } else if (open_ && PullDownBounds().Contains(where)) {
    int i = ItemAt(where);
    const TMenu& m = *menu_.items[static_cast<std::size_t>(title_)].subMenu;
    // A press only highlights; the choice waits for the release.
    if (i >= 0 && Choosable(m.items[static_cast<std::size_t>(i)])) item_ = i;
  } else if (!MouseInView(where)) {
    // A press outside both the bar and the pull-down ends the menu without a command.
    Finish(0);
  }
}

void TMenuBar::MenuMouseUp(TPoint where) {
  if (!open_) return;
  int i = ItemAt(where);
  // Chooses only the row already highlighted. A press on a disabled item leaves item_ elsewhere,
  // so letting go there does nothing.
  if (i >= 0 && i == item_) Choose(i);
}

void TMenuBar::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  std::uint16_t cmd = 0;
  switch (event.what) {
    case evMouseDown: {
      int t = TitleAt(event.mouse.where);
      if (t < 0) return;
      // Cleared before ExecuteMenu, which runs its own event loop and returns only when the menu
      // is done.
      ClearEvent(event);
      cmd = ExecuteMenu(t, true);
      break;
    }
    case evKeyDown: {
      int t = TitleWithLetter(menu_, GetAltChar(event.keyDown.keyCode));
      if (t >= 0) {
        ClearEvent(event);
        cmd = ExecuteMenu(t, true);
      } else if (std::uint16_t c = HotKeyCommand(event.keyDown.keyCode, menu_)) {
        // No loop is needed here; the command goes straight to the posting below.
        ClearEvent(event);
        cmd = c;
      } else {
        return;
      }
      break;
    }
    case evCommand:
      if (event.message.command != cmMenu) return;
      ClearEvent(event);
      // Starts on the default title with the pull-down closed, so the arrow keys move along the
      // bar first.
      cmd = ExecuteMenu(-1, false);
      break;
    default:
      return;
  }
  // Zero means the menu was left without a choice. A command is queued rather than handled here,
  // so it reaches the views as any other event does.
  if (cmd != 0) PutEvent(CommandEvent(cmd));
}

}  // namespace tui
