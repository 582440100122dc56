/*
 * Builds events and converts between characters, BIOS key codes and "~x~" texts. The scan code
 * table serves both typed characters and Alt+letter codes. GetAltChar inverts GetAltCode by
 * searching it, so the two agree. HotKey gives upper case, as GetAltChar does for letters, so
 * their results compare directly.
 */
#include "platform/tui/events.h"

#include <array>
#include <cstddef>

namespace tui {
namespace {

// US-layout scan codes of the printable ASCII characters (shifted ones share the key's).
std::uint8_t AsciiScan(std::uint8_t ch) {
  // Characters not listed, such as control codes, keep scan code 0.
  static constexpr std::array<std::uint8_t, 128> table = [] {
    std::array<std::uint8_t, 128> t{};
    auto set = [&t](const char* chars, std::uint8_t first) {
      // Each string follows neighbouring keys, whose codes rise by one: 'q' is 0x10, 'w' 0x11, 'e'
      // 0x12. Order matters, as a character added or dropped shifts all those after it.
      for (int i = 0; chars[i] != 0; ++i) t[static_cast<std::uint8_t>(chars[i])] = static_cast<std::uint8_t>(first + i);
    };
    set("1234567890-=", 0x02);
    set("!@#$%^&*()_+", 0x02);
    set("qwertyuiop[]", 0x10);
    set("QWERTYUIOP{}", 0x10);
    set("asdfghjkl;'`", 0x1E);
    set("ASDFGHJKL:\"~", 0x1E);
    set("\\zxcvbnm,./", 0x2B);
    set("|ZXCVBNM<>?", 0x2B);
    t[' '] = 0x39;
    return t;
  }();
  // The table ends at 127; higher bytes must not index it.
  return ch < 128 ? table[ch] : 0;
}

std::uint8_t Upper(std::uint8_t ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<std::uint8_t>(ch - 32) : ch; }

}  // namespace

TEvent KeyEvent(std::uint16_t keyCode) {
  TEvent e;
  e.what = evKeyDown;
  e.keyDown.keyCode = keyCode;
  e.keyDown.charCode = static_cast<std::uint8_t>(keyCode & 0xFF);
  e.keyDown.scanCode = static_cast<std::uint8_t>(keyCode >> 8);
  return e;
}

TEvent CharEvent(std::uint8_t ch) {
  // 'a' has scan code 0x1E and character 0x61, giving 0x1E61.
  return KeyEvent(static_cast<std::uint16_t>((AsciiScan(ch) << 8) | ch));
}

TEvent CommandEvent(std::uint16_t command, void* infoPtr) {
  TEvent e;
  e.what = evCommand;
  e.message.command = command;
  e.message.infoPtr = infoPtr;
  return e;
}

TEvent MouseEvent(std::uint16_t what, TPoint where, std::uint8_t buttons) {
  TEvent e;
  e.what = what;
  e.mouse.where = where;
  e.mouse.buttons = buttons;
  return e;
}

TEvent WheelEvent(TPoint where, int direction) {
  // Passes 0 because MouseEvent would otherwise report the left button as held.
  TEvent e = MouseEvent(evMouseWheel, where, 0);
  e.mouse.wheel = direction;
  return e;
}

std::uint16_t FunctionKeyCode(int n, int modifiers) {
  // Tables, since the codes are not one run: F10 is 0x4400 but F11 is 0x8500.
  static constexpr std::uint16_t base[] = {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000,
                                           0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600};
  static constexpr std::uint16_t shift[] = {0x5400, 0x5500, 0x5600, 0x5700, 0x5800, 0x5900,
                                            0x5A00, 0x5B00, 0x5C00, 0x5D00, 0x8700, 0x8800};
  static constexpr std::uint16_t ctrl[] = {0x5E00, 0x5F00, 0x6000, 0x6100, 0x6200, 0x6300,
                                           0x6400, 0x6500, 0x6600, 0x6700, 0x8900, 0x8A00};
  static constexpr std::uint16_t alt[] = {0x6800, 0x6900, 0x6A00, 0x6B00, 0x6C00, 0x6D00,
                                          0x6E00, 0x6F00, 0x7000, 0x7100, 0x8B00, 0x8C00};
  // Must precede the subtraction, which would index outside the tables.
  if (n < 1 || n > 12) return 0;
  const auto i = static_cast<std::size_t>(n - 1);
  if ((modifiers & kmAlt) != 0) return alt[i];
  if ((modifiers & kmCtrl) != 0) return ctrl[i];
  if ((modifiers & kmShift) != 0) return shift[i];
  return base[i];
}

std::uint16_t GetAltCode(std::uint8_t ch) {
  if (ch == 0xF0 || ch == ' ') return kbAltSpace;
  ch = Upper(ch);
  // The scan code alone, with a zero low byte: 'A' gives 0x1E00, which is kbAltA.
  if (ch >= 'A' && ch <= 'Z') return static_cast<std::uint16_t>(AsciiScan(ch) << 8);
  // '1' gives 0x7800 and '9' 0x8000; '0' comes after '9', so it is handled apart.
  if (ch >= '1' && ch <= '9') return static_cast<std::uint16_t>((0x78 + (ch - '1')) << 8);
  if (ch == '0') return 0x8100;
  return 0;
}

std::uint8_t GetAltChar(std::uint16_t keyCode) {
  if (keyCode == kbAltSpace) return 0xF0;
  // A non-zero low byte means a typed character: 0x1E61 is 'a', not Alt-A.
  if ((keyCode & 0xFF) != 0 || keyCode == 0) return 0;
  for (std::uint8_t ch = 'A'; ch <= 'Z'; ++ch) {
    if (GetAltCode(ch) == keyCode) return ch;
  }
  for (std::uint8_t ch = '0'; ch <= '9'; ++ch) {
    if (GetAltCode(ch) == keyCode) return ch;
  }
  return 0;
}

std::uint8_t HotKey(const std::string& text) {
  auto p = text.find('~');
  // Only the first tilde counts; one that ends the text marks nothing, so "Save~" gives 0.
  if (p == std::string::npos || p + 1 >= text.size()) return 0;
  return Upper(static_cast<std::uint8_t>(text[p + 1]));
}

std::string StripTildes(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '~') out += c;
  }
  return out;
}

// Equals the column count that TDrawSurface::HotText returns for the same text.
int CStrLen(const std::string& text) { return static_cast<int>(StripTildes(text).size()); }

}  // namespace tui
