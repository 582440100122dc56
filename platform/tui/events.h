#pragma once
// Events, key codes (BIOS form: scan code in the high byte, character in the low byte),
// the standard commands and help contexts.
#include <cstdint>
#include <string>

#include "platform/tui/geometry.h"

namespace tui {

// TEvent::what
inline constexpr std::uint16_t evNothing = 0x0000;
inline constexpr std::uint16_t evMouseDown = 0x0001;
inline constexpr std::uint16_t evMouseUp = 0x0002;
inline constexpr std::uint16_t evMouseMove = 0x0004;
inline constexpr std::uint16_t evMouseAuto = 0x0008;
inline constexpr std::uint16_t evKeyDown = 0x0010;
inline constexpr std::uint16_t evMouseWheel = 0x0020;
inline constexpr std::uint16_t evCommand = 0x0100;
inline constexpr std::uint16_t evBroadcast = 0x0200;
// Only between an event source and the program: the screen now has mouse.where as size.
inline constexpr std::uint16_t evScreenResized = 0x0400;
inline constexpr std::uint16_t evMouse = evMouseDown | evMouseUp | evMouseMove | evMouseAuto | evMouseWheel;
inline constexpr std::uint16_t evKeyboard = evKeyDown;
inline constexpr std::uint16_t evMessage = 0xFF00 & ~evScreenResized;
// Events routed to the focused view (keys, commands) rather than by position or to all.
inline constexpr std::uint16_t focusedEvents = evKeyboard | evCommand;
inline constexpr std::uint16_t positionalEvents = evMouse;

// Mouse buttons and wheel directions.
inline constexpr std::uint8_t mbLeftButton = 0x01;
inline constexpr std::uint8_t mbRightButton = 0x02;
inline constexpr int mwUp = -1;
inline constexpr int mwDown = 1;

struct MouseEventType {
  TPoint where;              // screen coordinates
  std::uint8_t buttons = 0;  // mb... held
  bool doubleClick = false;
  int wheel = 0;             // mwUp / mwDown for evMouseWheel
};

struct KeyDownEvent {
  std::uint16_t keyCode = 0;   // BIOS form
  std::uint8_t charCode = 0;   // CP437 byte, 0 for a special key
  std::uint8_t scanCode = 0;
};

struct MessageEvent {
  std::uint16_t command = 0;
  void* infoPtr = nullptr;
};

struct TEvent {
  std::uint16_t what = evNothing;
  // When the event came, in milliseconds of the source's steady clock; 0 when not known
  // (an event made by the program, or by a test that does not say).
  std::uint64_t time = 0;
  MouseEventType mouse;
  KeyDownEvent keyDown;
  MessageEvent message;
};

// Event builders (tests and the terminal backend).
TEvent KeyEvent(std::uint16_t keyCode);
// A typed CP437 byte with the US-layout scan code for ASCII, scan 0 above 127.
TEvent CharEvent(std::uint8_t ch);
TEvent CommandEvent(std::uint16_t command, void* infoPtr = nullptr);
TEvent MouseEvent(std::uint16_t what, TPoint where, std::uint8_t buttons = mbLeftButton);
TEvent WheelEvent(TPoint where, int direction);

// Key codes.
inline constexpr std::uint16_t kbNoKey = 0x0000;
inline constexpr std::uint16_t kbEsc = 0x011B;
inline constexpr std::uint16_t kbBack = 0x0E08;
inline constexpr std::uint16_t kbTab = 0x0F09;
inline constexpr std::uint16_t kbShiftTab = 0x0F00;
inline constexpr std::uint16_t kbEnter = 0x1C0D;
inline constexpr std::uint16_t kbSpace = 0x3920;
inline constexpr std::uint16_t kbAltSpace = 0x0200;
inline constexpr std::uint16_t kbHome = 0x4700;
inline constexpr std::uint16_t kbUp = 0x4800;
inline constexpr std::uint16_t kbPgUp = 0x4900;
inline constexpr std::uint16_t kbLeft = 0x4B00;
inline constexpr std::uint16_t kbRight = 0x4D00;
inline constexpr std::uint16_t kbEnd = 0x4F00;
inline constexpr std::uint16_t kbDown = 0x5000;
inline constexpr std::uint16_t kbPgDn = 0x5100;
inline constexpr std::uint16_t kbIns = 0x5200;
inline constexpr std::uint16_t kbDel = 0x5300;
inline constexpr std::uint16_t kbCtrlLeft = 0x7300;
inline constexpr std::uint16_t kbCtrlRight = 0x7400;
inline constexpr std::uint16_t kbCtrlUp = 0x8D00;
inline constexpr std::uint16_t kbCtrlDown = 0x9100;
inline constexpr std::uint16_t kbCtrlHome = 0x7700;
inline constexpr std::uint16_t kbCtrlEnd = 0x7500;
inline constexpr std::uint16_t kbCtrlPgUp = 0x8400;
inline constexpr std::uint16_t kbCtrlPgDn = 0x7600;
inline constexpr std::uint16_t kbCtrlIns = 0x0400;
inline constexpr std::uint16_t kbCtrlDel = 0x0600;
inline constexpr std::uint16_t kbShiftIns = 0x0500;
inline constexpr std::uint16_t kbShiftDel = 0x0700;
inline constexpr std::uint16_t kbAltUp = 0x9800;
inline constexpr std::uint16_t kbAltDown = 0xA000;
inline constexpr std::uint16_t kbAltLeft = 0x9B00;
inline constexpr std::uint16_t kbAltRight = 0x9D00;
inline constexpr std::uint16_t kbAltHome = 0x9700;
inline constexpr std::uint16_t kbAltEnd = 0x9F00;
inline constexpr std::uint16_t kbAltPgUp = 0x9900;
inline constexpr std::uint16_t kbAltPgDn = 0xA100;
inline constexpr std::uint16_t kbAltIns = 0xA200;
inline constexpr std::uint16_t kbAltDel = 0xA300;
inline constexpr std::uint16_t kbF1 = 0x3B00;
inline constexpr std::uint16_t kbF2 = 0x3C00;
inline constexpr std::uint16_t kbF3 = 0x3D00;
inline constexpr std::uint16_t kbF4 = 0x3E00;
inline constexpr std::uint16_t kbF5 = 0x3F00;
inline constexpr std::uint16_t kbF6 = 0x4000;
inline constexpr std::uint16_t kbF7 = 0x4100;
inline constexpr std::uint16_t kbF8 = 0x4200;
inline constexpr std::uint16_t kbF9 = 0x4300;
inline constexpr std::uint16_t kbF10 = 0x4400;
inline constexpr std::uint16_t kbF11 = 0x8500;
inline constexpr std::uint16_t kbF12 = 0x8600;
inline constexpr std::uint16_t kbShiftF6 = 0x5900;
inline constexpr std::uint16_t kbCtrlF5 = 0x6200;
inline constexpr std::uint16_t kbAltF3 = 0x6A00;
inline constexpr std::uint16_t kbAltA = 0x1E00;
inline constexpr std::uint16_t kbAltB = 0x3000;
inline constexpr std::uint16_t kbAltC = 0x2E00;
inline constexpr std::uint16_t kbAltD = 0x2000;
inline constexpr std::uint16_t kbAltE = 0x1200;
inline constexpr std::uint16_t kbAltF = 0x2100;
inline constexpr std::uint16_t kbAltG = 0x2200;
inline constexpr std::uint16_t kbAltH = 0x2300;
inline constexpr std::uint16_t kbAltI = 0x1700;
inline constexpr std::uint16_t kbAltJ = 0x2400;
inline constexpr std::uint16_t kbAltK = 0x2500;
inline constexpr std::uint16_t kbAltL = 0x2600;
inline constexpr std::uint16_t kbAltM = 0x3200;
inline constexpr std::uint16_t kbAltN = 0x3100;
inline constexpr std::uint16_t kbAltO = 0x1800;
inline constexpr std::uint16_t kbAltP = 0x1900;
inline constexpr std::uint16_t kbAltQ = 0x1000;
inline constexpr std::uint16_t kbAltR = 0x1300;
inline constexpr std::uint16_t kbAltS = 0x1F00;
inline constexpr std::uint16_t kbAltT = 0x1400;
inline constexpr std::uint16_t kbAltU = 0x1600;
inline constexpr std::uint16_t kbAltV = 0x2F00;
inline constexpr std::uint16_t kbAltW = 0x1100;
inline constexpr std::uint16_t kbAltX = 0x2D00;
inline constexpr std::uint16_t kbAltY = 0x1500;
inline constexpr std::uint16_t kbAltZ = 0x2C00;

// Key modifiers, as terminals report them (xterm's parameter minus one).
inline constexpr int kmShift = 1;
inline constexpr int kmAlt = 2;
inline constexpr int kmCtrl = 4;

// F1 to F12 (n) with modifiers in BIOS form: plain, Shift, Ctrl or Alt (the first of Alt,
// Ctrl, Shift held wins); 0 for any other n.
std::uint16_t FunctionKeyCode(int n, int modifiers = 0);

// The Alt key code of a letter or digit (0 when it has none); Alt-Space for 0xF0, the
// system menu's letter.
std::uint16_t GetAltCode(std::uint8_t ch);
// The upper-case letter of an Alt key code, 0xF0 for Alt-Space, 0 otherwise.
std::uint8_t GetAltChar(std::uint16_t keyCode);
// The highlighted letter of a "~x~" text, upper-cased (ASCII only), or 0.
std::uint8_t HotKey(const std::string& text);
// The text without its tildes.
std::string StripTildes(const std::string& text);
int CStrLen(const std::string& text);

// Commands.
inline constexpr std::uint16_t cmValid = 0;
inline constexpr std::uint16_t cmQuit = 1;
inline constexpr std::uint16_t cmError = 2;
inline constexpr std::uint16_t cmMenu = 3;
inline constexpr std::uint16_t cmClose = 4;
inline constexpr std::uint16_t cmZoom = 5;
inline constexpr std::uint16_t cmResize = 6;
inline constexpr std::uint16_t cmNext = 7;
inline constexpr std::uint16_t cmPrev = 8;
inline constexpr std::uint16_t cmOK = 10;
inline constexpr std::uint16_t cmCancel = 11;
inline constexpr std::uint16_t cmYes = 12;
inline constexpr std::uint16_t cmNo = 13;
inline constexpr std::uint16_t cmDefault = 14;
// Broadcasts of the toolkit itself.
inline constexpr std::uint16_t cmReceivedFocus = 50;
inline constexpr std::uint16_t cmReleasedFocus = 51;
inline constexpr std::uint16_t cmScrollBarChanged = 53;
inline constexpr std::uint16_t cmScrollBarClicked = 54;
inline constexpr std::uint16_t cmListItemSelected = 56;
// A button other than the default one took the focus (or gave it up): the default button
// stops being (or is again) the one that Enter presses.
inline constexpr std::uint16_t cmGrabDefault = 61;
inline constexpr std::uint16_t cmReleaseDefault = 62;

inline constexpr std::uint16_t hcNoContext = 0;
inline constexpr std::uint16_t hcDragging = 1;

}  // namespace tui
