// The terminal backend, the only file that knows ncurses. The toolkit's headers come
// first: term.h defines macros named after terminfo capabilities (buttons, lines...).
#include "platform/console/cp437.h"
#include "platform/tui/terminal.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <langinfo.h>
#include <string>

// ncurses' macros collide with the toolkit's names.
#undef Hint
#undef timeout

namespace tui {
namespace {

// How a program ends while the terminal UI holds the screen is decided here, and only
// here. A termination signal is blocked except while GetEvent waits for input; its handler
// only notes it, and GetEvent throws TerminalEnded, so the program unwinds (doing none of
// the work it does at a normal end) and Stop gives the terminal back through curses. A
// crash cannot unwind: its handler writes the bytes worked out at Start, puts the saved
// terminal modes back and lets the crash take its course.
constexpr std::array<int, 4> kEndSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile sig_atomic_t g_endSignal = 0;
struct sigaction g_oldEnd[kEndSignals.size()];
bool g_endCaught[kEndSignals.size()];
struct sigaction g_oldCrash[kCrashSignals.size()];
sigset_t g_startMask;  // the signal mask before Start, put back by Stop
sigset_t g_waitMask;   // the mask while waiting for input: the end signals let through

termios g_shellModes;
bool g_haveShellModes = false;
char g_emergency[256];
std::size_t g_emergencyLength = 0;

void WriteAll(int fd, const char* bytes, std::size_t count) {
  while (count > 0) {
    ssize_t n = ::write(fd, bytes, count);
    if (n <= 0) return;  // a terminal that has gone takes nothing
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
}

extern "C" void OnEndSignal(int signal) { g_endSignal = signal; }

extern "C" void OnCrashSignal(int signal) {
  WriteAll(STDOUT_FILENO, g_emergency, g_emergencyLength);
  if (g_haveShellModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_shellModes);
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    if (kCrashSignals[i] == signal) ::sigaction(signal, &g_oldCrash[i], nullptr);
  }
  // Delivered once this handler returns, to the previous handler (a sanitizer's report)
  // or the default action.
  ::raise(signal);
}

// A terminfo string without its "$<5>" padding, which only tputs understands.
std::string Capability(const char* name) {
  std::string copy(name);
  const char* value = tigetstr(copy.data());
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  std::string bytes;
  for (const char* c = value; *c != 0; ++c) {
    if (c[0] == '$' && c[1] == '<') {
      const char* close = std::strchr(c, '>');
      if (close != nullptr) {
        c = close;
        continue;
      }
    }
    bytes += *c;
  }
  return bytes;
}

std::uint16_t FunctionKey(int n, bool alt) {
  // F1..F10 and F11, F12 in their BIOS forms, plus the shifted, ctrl and alt groups.
  static constexpr std::uint16_t base[] = {0x3B00, 0x3C00, 0x3D00, 0x3E00, 0x3F00, 0x4000,
                                           0x4100, 0x4200, 0x4300, 0x4400, 0x8500, 0x8600};
  static constexpr std::uint16_t shift[] = {0x5400, 0x5500, 0x5600, 0x5700, 0x5800, 0x5900,
                                            0x5A00, 0x5B00, 0x5C00, 0x5D00, 0x8700, 0x8800};
  static constexpr std::uint16_t ctrl[] = {0x5E00, 0x5F00, 0x6000, 0x6100, 0x6200, 0x6300,
                                           0x6400, 0x6500, 0x6600, 0x6700, 0x8900, 0x8A00};
  static constexpr std::uint16_t altk[] = {0x6800, 0x6900, 0x6A00, 0x6B00, 0x6C00, 0x6D00,
                                           0x6E00, 0x6F00, 0x7000, 0x7100, 0x8B00, 0x8C00};
  if (n < 1 || n > 60) return 0;
  int group = (n - 1) / 12, i = (n - 1) % 12;
  if (alt && group == 0) group = 4;
  switch (group) {
    case 0: return base[i];
    case 1: return shift[i];
    case 2: return ctrl[i];
    case 4: return altk[i];
    default: return 0;  // ctrl-shift: nothing here uses it
  }
}

class CursesTerminal final : public EventSource {
 public:
  ~CursesTerminal() override { CursesTerminal::Stop(); }

  void Start() override {
    std::string why = TerminalProblem();
    if (!why.empty()) throw TerminalUnavailable(why);
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    g_haveShellModes = ::tcgetattr(STDIN_FILENO, &g_shellModes) == 0;
    // Before newterm, which leaves a signal alone once it has a handler.
    CatchEndSignals();
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      ReleaseEndSignals();
      const char* term = std::getenv("TERM");
      throw TerminalUnavailable(std::string("cannot use the terminal type \"") + (term ? term : "") + "\"");
    }
    set_term(screen_);
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    curs_set(0);
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_DOUBLE_CLICKED | BUTTON3_PRESSED | BUTTON4_PRESSED |
                  BUTTON5_PRESSED | REPORT_MOUSE_POSITION,
              nullptr);
    mouseinterval(0);
    InitColours();
    InitEmergencyBytes();
    InstallCrashHandlers();
    for (int b = 0; b < 256; ++b) glyphs_[static_cast<std::size_t>(b)] = DecodeGlyph(static_cast<std::uint8_t>(b));
    shown_.clear();
    inputGone_ = 0;
    nodelay(stdscr, TRUE);
  }

  void Stop() override {
    if (screen_ == nullptr) return;
    endwin();
    // Without an alternate screen the last frame would stay, the prompt on its status row.
    if (!hasAlternateScreen_) putp(clear_screen);
    std::fflush(stdout);
    ReleaseCrashHandlers();
    delscreen(screen_);
    screen_ = nullptr;
    // A signal that came during the save is delivered now, with its default action.
    ReleaseEndSignals();
  }

  TPoint ScreenSize() override { return screen_ != nullptr ? TPoint{COLS, LINES} : TPoint{80, 25}; }

  void PutEvent(const TEvent& event) override { pending_.push_back(event); }

  void Bell() override { beep(); }

  void GetEvent(TEvent& event) override {
    if (!pending_.empty()) {
      event = pending_.front();
      pending_.pop_front();
      return;
    }
    for (;;) {
      if (g_endSignal != 0) throw TerminalEnded(g_endSignal);
      wint_t ch = 0;
      int r = wget_wch(stdscr, &ch);
      if (r == ERR) {
        WaitForInput();
        continue;
      }
      inputGone_ = 0;
      bool isKey = r == KEY_CODE_YES;
      if (isKey && ch == KEY_RESIZE) {
        shown_.clear();
        clearok(curscr, TRUE);
        event = TEvent{};
        event.what = evScreenResized;
        event.mouse.where = {COLS, LINES};
        return;
      }
      if (isKey && ch == KEY_MOUSE) {
        if (Mouse(event)) return;
        continue;
      }
      bool alt = false;
      if (!isKey && ch == 27) {
        // Esc followed at once by another key is how terminals send Alt+key.
        wtimeout(stdscr, ESCDELAY);
        wint_t next = 0;
        int r2 = wget_wch(stdscr, &next);
        wtimeout(stdscr, 0);
        if (r2 != ERR) {
          alt = true;
          isKey = r2 == KEY_CODE_YES;
          ch = next;
        }
      }
      bool refused = false;
      auto decoded = DecodeKey(static_cast<int>(ch), isKey, alt, &refused);
      if (refused) beep();
      if (decoded) {
        event = *decoded;
        return;
      }
    }
  }

  void Show(const console::CellGrid& grid, TPoint cursor, bool cursorVisible) override {
    if (screen_ == nullptr) return;
    int w = std::min(grid.Width(), COLS), h = std::min(grid.Height(), LINES);
    bool all = shown_.size() != static_cast<std::size_t>(grid.Width() * grid.Height()) || shownWidth_ != grid.Width();
    if (all) {
      shown_.assign(static_cast<std::size_t>(grid.Width() * grid.Height()), console::Cell{0, 0});
      shownWidth_ = grid.Width();
    }
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const console::Cell& c = grid.At(x, y);
        console::Cell& old = shown_[static_cast<std::size_t>(y * grid.Width() + x)];
        if (!all && old == c) continue;
        old = c;
        wchar_t text[2] = {glyphs_[c.ch], 0};
        cchar_t cc;
        attr_t attrs = A_NORMAL;
        short pair = Pair(c.attr, attrs);
        setcchar(&cc, text, attrs, pair, nullptr);
        mvadd_wch(y, x, &cc);  // the bottom-right cell reports ERR but is written
      }
    }
    if (cursorVisible && cursor.x < w && cursor.y < h) {
      move(cursor.y, cursor.x);
      curs_set(1);
    } else {
      curs_set(0);
    }
    refresh();
  }

 private:
  // The termination signals get the noting handler (one ignored from the start, as under
  // nohup, stays ignored) and are blocked until GetEvent waits.
  static void CatchEndSignals() {
    g_endSignal = 0;
    sigset_t block;
    sigemptyset(&block);
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
      ::sigaction(kEndSignals[i], nullptr, &g_oldEnd[i]);
      g_endCaught[i] = g_oldEnd[i].sa_handler != SIG_IGN;
      if (!g_endCaught[i]) continue;
      struct sigaction action {};
      action.sa_handler = OnEndSignal;
      sigemptyset(&action.sa_mask);
      ::sigaction(kEndSignals[i], &action, nullptr);
      sigaddset(&block, kEndSignals[i]);
    }
    ::sigprocmask(SIG_BLOCK, &block, &g_startMask);
    g_waitMask = g_startMask;
    for (int signal : kEndSignals) sigdelset(&g_waitMask, signal);
  }

  static void ReleaseEndSignals() {
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
      if (g_endCaught[i]) ::sigaction(kEndSignals[i], &g_oldEnd[i], nullptr);
      g_endCaught[i] = false;
    }
    ::sigprocmask(SIG_SETMASK, &g_startMask, nullptr);
  }

  static void InstallCrashHandlers() {
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
      struct sigaction action {};
      action.sa_handler = OnCrashSignal;
      sigemptyset(&action.sa_mask);
      ::sigaction(kCrashSignals[i], &action, &g_oldCrash[i]);
    }
  }

  static void ReleaseCrashHandlers() {
    for (std::size_t i = 0; i < kCrashSignals.size(); ++i) ::sigaction(kCrashSignals[i], &g_oldCrash[i], nullptr);
  }

  // What endwin would send, for a handler that cannot call it: plain colours, the cursor
  // shown, keypad and mouse reports off, and the screen as it was (or cleared).
  void InitEmergencyBytes() {
    std::string exitScreen = Capability("rmcup");
    hasAlternateScreen_ = !exitScreen.empty();
    std::string bytes = Capability("sgr0") + Capability("cnorm") + Capability("rmkx");
    if (!Capability("kmous").empty()) bytes += "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l";
    bytes += hasAlternateScreen_ ? exitScreen : Capability("clear");
    g_emergencyLength = std::min(bytes.size(), sizeof g_emergency);
    std::memcpy(g_emergency, bytes.data(), g_emergencyLength);
  }

  // Blocks until input comes or a termination signal or resize interrupts. A terminal that
  // has gone (its window closed without a hang-up reaching us) ends the run as a hang-up:
  // it reports a hang-up, or keeps reporting input that reads as nothing.
  void WaitForInput() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = ::ppoll(&input, 1, nullptr, &g_waitMask);
    if (ready < 0) {
      if (errno == EINTR) return;
      throw TerminalEnded(SIGHUP);
    }
    if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw TerminalEnded(SIGHUP);
    if (++inputGone_ >= kEmptyReadsOfAGoneTerminal) throw TerminalEnded(SIGHUP);
  }

  static constexpr int kEmptyReadsOfAGoneTerminal = 100;

  static wchar_t DecodeGlyph(std::uint8_t b) {
    std::string_view u = console::Cp437Glyph(b);
    if (u.empty()) return L' ';
    auto c0 = static_cast<unsigned char>(u[0]);
    if (c0 < 0x80) return c0 == 0 ? L' ' : static_cast<wchar_t>(c0);
    int n = c0 >= 0xF0 ? 3 : c0 >= 0xE0 ? 2 : 1;
    char32_t cp = c0 & (0x3F >> n);
    for (int i = 1; i <= n && i < static_cast<int>(u.size()); ++i) cp = (cp << 6) | (static_cast<unsigned char>(u[static_cast<std::size_t>(i)]) & 0x3F);
    return static_cast<wchar_t>(cp);
  }

  void InitColours() {
    if (!has_colors()) return;
    start_color();
    static constexpr short pc[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    full_ = COLORS >= 16 && COLOR_PAIRS >= 129;
    colours_ = true;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < (full_ ? 16 : 8); ++fg) {
        int pair = full_ ? 1 + bg * 16 + fg : 1 + bg * 8 + fg;
        if (pair >= COLOR_PAIRS) continue;
        init_pair(static_cast<short>(pair), static_cast<short>(pc[fg & 7] + ((fg & 8) ? 8 : 0)), pc[bg]);
      }
    }
  }

  short Pair(std::uint8_t attr, attr_t& attrs) const {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    if (!colours_) {
      if (bg != 0) attrs |= A_REVERSE;
      if (fg & 8) attrs |= A_BOLD;
      return 0;
    }
    if (full_) return static_cast<short>(1 + bg * 16 + fg);
    if (fg & 8) attrs |= A_BOLD;
    int pair = 1 + bg * 8 + (fg & 7);
    return pair < COLOR_PAIRS ? static_cast<short>(pair) : 0;
  }

  bool Mouse(TEvent& event) {
    MEVENT m{};
    if (getmouse(&m) != OK) return false;
    TPoint at{m.x, m.y};
    if (m.bstate & BUTTON4_PRESSED) { event = WheelEvent(at, mwUp); return true; }
    if (m.bstate & BUTTON5_PRESSED) { event = WheelEvent(at, mwDown); return true; }
    if (m.bstate & (BUTTON1_PRESSED | BUTTON1_DOUBLE_CLICKED)) {
      held_ = mbLeftButton;
      event = MouseEvent(evMouseDown, at, mbLeftButton);
      event.mouse.doubleClick = (m.bstate & BUTTON1_DOUBLE_CLICKED) != 0;
      return true;
    }
    if (m.bstate & BUTTON3_PRESSED) { event = MouseEvent(evMouseDown, at, mbRightButton); return true; }
    if (m.bstate & BUTTON1_RELEASED) {
      held_ = 0;
      event = MouseEvent(evMouseUp, at, 0);
      return true;
    }
    if (m.bstate & REPORT_MOUSE_POSITION) {
      event = MouseEvent(evMouseMove, at, held_);
      return true;
    }
    return false;
  }

  SCREEN* screen_ = nullptr;
  bool hasAlternateScreen_ = false;
  int inputGone_ = 0;  // waits in a row that found input and then read none
  std::array<wchar_t, 256> glyphs_{};
  std::vector<console::Cell> shown_;
  int shownWidth_ = 0;
  bool colours_ = false;
  bool full_ = false;
  std::uint8_t held_ = 0;
  std::deque<TEvent> pending_;
};

}  // namespace

std::string TerminalProblem() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return "standard input and output must be a terminal";
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == 0) return "the terminal type is not known (TERM is not set)";
  int err = 0;
  if (setupterm(term, STDOUT_FILENO, &err) != OK) return std::string("cannot use the terminal type \"") + term + "\"";
  // A full-screen program on a terminal that cannot place the cursor (TERM=dumb) would
  // pile every screen on the last line, so such a type is as unusable as an unknown one.
  char cupName[] = "cup";
  const char* cup = tigetstr(cupName);
  const bool canPlace = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
  del_curterm(cur_term);
  cur_term = nullptr;
  if (!canPlace) return std::string("the terminal type \"") + term + "\" cannot place the cursor";
  return {};
}

std::unique_ptr<EventSource> MakeTerminal() { return std::make_unique<CursesTerminal>(); }

std::optional<TEvent> DecodeKey(int code, bool isKey, bool altPrefix, bool* refused) {
  if (refused != nullptr) *refused = false;
  if (isKey) {
    if (code >= KEY_F(1) && code <= KEY_F(60)) {
      std::uint16_t k = FunctionKey(code - KEY_F0, altPrefix);
      if (k == 0) return std::nullopt;
      return KeyEvent(k);
    }
    switch (code) {
      case KEY_UP: return KeyEvent(kbUp);
      case KEY_DOWN: return KeyEvent(kbDown);
      case KEY_LEFT: return KeyEvent(kbLeft);
      case KEY_RIGHT: return KeyEvent(kbRight);
      case KEY_HOME: return KeyEvent(kbHome);
      case KEY_END: return KeyEvent(kbEnd);
      case KEY_PPAGE: return KeyEvent(kbPgUp);
      case KEY_NPAGE: return KeyEvent(kbPgDn);
      case KEY_IC: return KeyEvent(kbIns);
      case KEY_DC: return KeyEvent(kbDel);
      case KEY_BACKSPACE: return KeyEvent(kbBack);
      case KEY_ENTER: return KeyEvent(kbEnter);
      case KEY_BTAB: return KeyEvent(kbShiftTab);
      default: return std::nullopt;
    }
  }
  if (altPrefix) {
    if (code == ' ') return KeyEvent(kbAltSpace);
    if (code < 128) {
      std::uint16_t k = GetAltCode(static_cast<std::uint8_t>(code));
      if (k != 0) return KeyEvent(k);
    }
    if (code == 27) return KeyEvent(kbEsc);
    return std::nullopt;
  }
  switch (code) {
    case '\r':
    case '\n': return KeyEvent(kbEnter);
    case '\t': return KeyEvent(kbTab);
    case 8:
    case 127: return KeyEvent(kbBack);
    case 27: return KeyEvent(kbEsc);
    default: break;
  }
  if (code < 32) {
    // Ctrl+letter: the letter's scan code with the control character.
    std::uint16_t scan = static_cast<std::uint16_t>(GetAltCode(static_cast<std::uint8_t>('@' + code)) & 0xFF00);
    return KeyEvent(static_cast<std::uint16_t>(scan | code));
  }
  if (code < 127) return CharEvent(static_cast<std::uint8_t>(code));
  auto b = console::UnicodeToCp437(static_cast<char32_t>(code));
  if (!b) {
    if (refused != nullptr) *refused = true;
    return std::nullopt;
  }
  return CharEvent(*b);
}

}  // namespace tui
