// The terminal backend, the only file that knows ncurses. The toolkit's headers come
// first: term.h defines macros named after terminfo capabilities (buttons, lines...).
#include "platform/console/cp437.h"
#include "platform/tui/key_decoder.h"
#include "platform/tui/terminal.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <term.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <langinfo.h>
#include <string>
#include <string_view>
#include <vector>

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
volatile sig_atomic_t g_resized = 0;
struct sigaction g_oldWinch;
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
extern "C" void OnWindowChange(int) { g_resized = 1; }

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
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    curs_set(0);
    InitColours();
    InitEmergencyBytes();
    InstallCrashHandlers();
    InitKeys();
    for (int b = 0; b < 256; ++b) glyphs_[static_cast<std::size_t>(b)] = DecodeGlyph(static_cast<std::uint8_t>(b));
    shown_.clear();
    ready_.clear();
    // Buttons, motion while a button is held, and coordinates past column 223.
    if (hasMouse_) WriteAll(STDOUT_FILENO, kMouseOn, std::strlen(kMouseOn));
  }

  void Stop() override {
    if (screen_ == nullptr) return;
    if (hasMouse_) WriteAll(STDOUT_FILENO, kMouseOff, std::strlen(kMouseOff));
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
      if (!ready_.empty()) {
        event = ready_.front();
        ready_.pop_front();
        return;
      }
      if (g_endSignal != 0) throw TerminalEnded(g_endSignal);
      if (g_resized != 0) {
        g_resized = 0;
        if (Resized(event)) return;
        continue;
      }
      const int wait = decoder_.WaitMs(NowMs());
      if (wait == 0) {
        decoder_.Timeout(NowMs(), decoded_);
        TakeDecoded();
        continue;
      }
      if (WaitForInput(wait)) ReadInput();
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
  // nohup, stays ignored) and are blocked until GetEvent waits; so is SIGWINCH, whose
  // handler (ours, not ncurses', which would only tell a read through ncurses) notes a
  // new size.
  static void CatchEndSignals() {
    g_endSignal = 0;
    g_resized = 0;
    sigset_t block;
    sigemptyset(&block);
    struct sigaction winch {};
    winch.sa_handler = OnWindowChange;
    sigemptyset(&winch.sa_mask);
    ::sigaction(SIGWINCH, &winch, &g_oldWinch);
    sigaddset(&block, SIGWINCH);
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
    sigdelset(&g_waitMask, SIGWINCH);
  }

  static void ReleaseEndSignals() {
    ::sigaction(SIGWINCH, &g_oldWinch, nullptr);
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

  // Waits up to timeoutMs (-1: for ever) for input; false when the time ran out or a
  // termination signal or a resize came. A terminal that has gone (its window closed
  // without a hang-up reaching us) ends the run as a hang-up.
  bool WaitForInput(int timeoutMs) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
    int ready = ::ppoll(&input, 1, timeoutMs >= 0 ? &limit : nullptr, &g_waitMask);
    if (ready < 0) {
      if (errno == EINTR) return false;
      throw TerminalEnded(SIGHUP);
    }
    if (ready == 0) return false;
    if ((input.revents & POLLIN) != 0) return true;
    throw TerminalEnded(SIGHUP);  // POLLHUP, POLLERR or POLLNVAL without input
  }

  // The bytes waiting, read at once (ncurses never reads: its keypad is off) and decoded.
  void ReadInput() {
    char bytes[512];
    ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) throw TerminalEnded(SIGHUP);  // the end of the input, or EIO of a gone terminal
    decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)), NowMs(), decoded_);
    TakeDecoded();
  }

  void TakeDecoded() {
    for (const TEvent& e : decoded_) ready_.push_back(e);
    decoded_.clear();
    if (decoder_.TakeRefused() > 0) beep();
  }

  bool Resized(TEvent& event) {
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
    resize_term(size.ws_row, size.ws_col);
    shown_.clear();
    clearok(curscr, TRUE);
    event = TEvent{};
    event.what = evScreenResized;
    event.mouse.where = {COLS, LINES};
    return true;
  }

  static std::uint64_t NowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
  }

  // How long after an Esc the next byte still belongs to it: ESCDELAY, as ncurses reads
  // it, or 25 ms.
  static int EscDelay() {
    const char* text = std::getenv("ESCDELAY");
    if (text == nullptr || *text == 0) return 25;
    char* end = nullptr;
    long ms = std::strtol(text, &end, 10);
    if (*end != 0 || ms < 0) return 25;
    return static_cast<int>(std::min(ms, 10000L));
  }

  // The decoder, with the sequences the terminal's description names for the keys used
  // here (its keys may differ from every common form).
  void InitKeys() {
    decoder_ = KeyDecoder(EscDelay());
    struct Named {
      const char* capability;
      std::uint16_t keyCode;
    };
    static constexpr Named kNamed[] = {
        {"khome", kbHome},      {"kend", kbEnd},         {"kich1", kbIns},        {"kdch1", kbDel},
        {"kpp", kbPgUp},        {"knp", kbPgDn},         {"kcuu1", kbUp},         {"kcud1", kbDown},
        {"kcub1", kbLeft},      {"kcuf1", kbRight},      {"kcbt", kbShiftTab},    {"kent", kbEnter},
        {"kf1", kbF1},          {"kf2", kbF2},           {"kf3", kbF3},           {"kf4", kbF4},
        {"kf5", kbF5},          {"kf6", kbF6},           {"kf7", kbF7},           {"kf8", kbF8},
        {"kf9", kbF9},          {"kf10", kbF10},         {"kf11", kbF11},         {"kf12", kbF12},
        {"kLFT", kbLeft},       {"kRIT", kbRight},       {"kri", kbUp},           {"kind", kbDown},
        {"kHOM", kbHome},       {"kEND", kbEnd},         {"kPRV", kbPgUp},        {"kNXT", kbPgDn},
        {"kIC", kbShiftIns},    {"kDC", kbShiftDel},
        {"kLFT5", kbCtrlLeft},  {"kRIT5", kbCtrlRight},  {"kUP5", kbCtrlUp},      {"kDN5", kbCtrlDown},
        {"kHOM5", kbCtrlHome},  {"kEND5", kbCtrlEnd},    {"kPRV5", kbCtrlPgUp},   {"kNXT5", kbCtrlPgDn},
        {"kIC5", kbCtrlIns},    {"kDC5", kbCtrlDel},
        {"kLFT3", kbAltLeft},   {"kRIT3", kbAltRight},   {"kUP3", kbAltUp},       {"kDN3", kbAltDown},
        {"kHOM3", kbAltHome},   {"kEND3", kbAltEnd},     {"kPRV3", kbAltPgUp},    {"kNXT3", kbAltPgDn},
        {"kIC3", kbAltIns},     {"kDC3", kbAltDel},
    };
    for (const Named& n : kNamed) decoder_.AddSequence(Capability(n.capability), n.keyCode);
    hasMouse_ = !Capability("kmous").empty();
  }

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
    pairs_.fill(-1);
    nextPair_ = 1;
    colours_ = has_colors();
    if (!colours_) return;
    start_color();
    sixteen_ = COLORS >= 16;
  }

  // The colour pair of a PC attribute, made when first needed: the screens use a few
  // dozen of the 128 combinations, and TERM=screen or linux offers 63 pairs beside pair 0.
  // With fewer than 16 colours a bright foreground is its base colour in bold, as on a
  // classic console; the background is kept either way.
  short Pair(std::uint8_t attr, attr_t& attrs) {
    int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    if (colours_ && !sixteen_ && (fg & 8) != 0) {
      attrs |= A_BOLD;
      fg &= 7;
    }
    if (colours_) {
      short& pair = pairs_[static_cast<std::size_t>(bg * 16 + fg)];
      if (pair < 0 && nextPair_ < COLOR_PAIRS) {
        static constexpr short pc[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                        COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
        init_pair(static_cast<short>(nextPair_), static_cast<short>(pc[fg & 7] + ((fg & 8) != 0 ? 8 : 0)), pc[bg]);
        pair = static_cast<short>(nextPair_++);
      }
      if (pair >= 0) return pair;
    }
    // No colours (or no pair left): the background as reverse video, brightness as bold.
    if (bg != 0) attrs |= A_REVERSE;
    if ((attr & 8) != 0) attrs |= A_BOLD;
    return 0;
  }

  static constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
  static constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

  SCREEN* screen_ = nullptr;
  bool hasAlternateScreen_ = false;
  bool hasMouse_ = false;
  std::array<wchar_t, 256> glyphs_{};
  std::vector<console::Cell> shown_;
  int shownWidth_ = 0;
  bool colours_ = false;
  bool sixteen_ = false;
  std::array<short, 128> pairs_{};
  int nextPair_ = 1;
  KeyDecoder decoder_;
  std::vector<TEvent> decoded_;
  std::deque<TEvent> ready_;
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

}  // namespace tui
