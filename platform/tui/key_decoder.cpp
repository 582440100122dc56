#include "platform/tui/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "platform/console/cp437.h"

namespace tui {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;
// Longer sequences are read to their end and dropped; nothing a key sends comes near it.
constexpr std::size_t kMaxSequence = 64;
constexpr std::size_t kMaxParams = 8;
constexpr int kMaxParam = 65535;

// The keys that come with modifiers, and their BIOS codes: plain, Shift, Ctrl, Alt.
enum NavKey { kUp, kDown, kLeft, kRight, kHome, kEnd, kPgUp, kPgDn, kIns, kDel, kNavCount };
constexpr std::array<std::array<std::uint16_t, 4>, kNavCount> kNavCodes = {{
    {kbUp, kbUp, kbCtrlUp, kbAltUp},
    {kbDown, kbDown, kbCtrlDown, kbAltDown},
    {kbLeft, kbLeft, kbCtrlLeft, kbAltLeft},
    {kbRight, kbRight, kbCtrlRight, kbAltRight},
    {kbHome, kbHome, kbCtrlHome, kbAltHome},
    {kbEnd, kbEnd, kbCtrlEnd, kbAltEnd},
    {kbPgUp, kbPgUp, kbCtrlPgUp, kbAltPgUp},
    {kbPgDn, kbPgDn, kbCtrlPgDn, kbAltPgDn},
    {kbIns, kbShiftIns, kbCtrlIns, kbAltIns},
    {kbDel, kbShiftDel, kbCtrlDel, kbAltDel},
}};

std::uint16_t Nav(NavKey key, int modifiers) {
  const auto& codes = kNavCodes[static_cast<std::size_t>(key)];
  if ((modifiers & kmAlt) != 0) return codes[3];
  if ((modifiers & kmCtrl) != 0) return codes[2];
  if ((modifiers & kmShift) != 0) return codes[1];
  return codes[0];
}

// xterm's modifier parameter: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8 (taken as Alt).
int Modifiers(int parameter) {
  if (parameter < 2) return 0;
  const int bits = parameter - 1;
  return (bits & (kmShift | kmAlt | kmCtrl)) | ((bits & 8) != 0 ? kmAlt : 0);
}

// The numbers of a parameter string ("1;5", "<0;12;7"); an empty one counts as 0, a
// sub-parameter after ':' is skipped, and every number saturates.
std::vector<int> Numbers(std::string_view text) {
  std::vector<int> numbers;
  int value = 0;
  bool skipping = false;
  for (char c : text) {
    if (c == ';') {
      if (numbers.size() < kMaxParams) numbers.push_back(value);
      value = 0;
      skipping = false;
    } else if (c == ':') {
      skipping = true;
    } else if (c >= '0' && c <= '9' && !skipping) {
      value = std::min(kMaxParam, value * 10 + (c - '0'));
    }
  }
  if (numbers.size() < kMaxParams) numbers.push_back(value);
  return numbers;
}

int At(const std::vector<int>& numbers, std::size_t i) { return i < numbers.size() ? numbers[i] : 0; }

// The VT220 code of CSI n ~: a cursor-pad key, or F1 to F12 (as 100 + n), or -1. Codes 25
// to 34 are F13 to F20 of a VT220 keyboard, which rxvt and the Linux console send for
// Shift-F3 to Shift-F10.
int TildeKey(int code, int& modifiers) {
  switch (code) {
    case 1: case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4: case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: case 12: case 13: case 14: case 15: return 100 + code - 10;
    case 17: case 18: case 19: case 20: case 21: return 100 + code - 11;
    case 23: case 24: return 100 + code - 12;
    case 25: case 26: modifiers |= kmShift; return 100 + code - 22;
    case 28: case 29: modifiers |= kmShift; return 100 + code - 23;
    case 31: case 32: case 33: case 34: modifiers |= kmShift; return 100 + code - 24;
    default: return -1;
  }
}

// A final letter of CSI or SS3 that names a key alone: a cursor-pad key, F1 to F4 (as
// 100 + n), or -1.
int LetterKey(char final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return 101;
    case 'Q': return 102;
    case 'R': return 103;
    case 'S': return 104;
    default: return -1;
  }
}

std::uint16_t KeyCodeOf(int key, int modifiers) {
  if (key >= 100) return FunctionKeyCode(key - 100, modifiers);
  if (key >= 0) return Nav(static_cast<NavKey>(key), modifiers);
  return 0;
}

}  // namespace

KeyDecoder::KeyDecoder(int escDelayMs) : escDelayMs_(std::max(0, escDelayMs)) {}

void KeyDecoder::AddSequence(std::string_view bytes, std::uint16_t keyCode) {
  if (bytes.size() < 2 || static_cast<std::uint8_t>(bytes[0]) != kEscByte || keyCode == 0) return;
  named_.emplace(std::string(bytes), keyCode);
}

int KeyDecoder::TakeRefused() { return std::exchange(refused_, 0); }

int KeyDecoder::WaitMs(std::uint64_t nowMs) const {
  if (state_ == State::kGround) return -1;
  const std::uint64_t waited = nowMs - std::min(nowMs, lastByteMs_);
  if (waited >= static_cast<std::uint64_t>(escDelayMs_)) return 0;
  return escDelayMs_ - static_cast<int>(waited);
}

void KeyDecoder::Feed(std::string_view bytes, std::uint64_t nowMs, std::vector<TEvent>& out) {
  for (char c : bytes) {
    // A byte that comes too late starts afresh: it never joins an old sequence.
    if (state_ != State::kGround && WaitMs(nowMs) == 0) Timeout(nowMs, out);
    Byte(static_cast<std::uint8_t>(c), nowMs, out);
    lastByteMs_ = nowMs;
  }
}

void KeyDecoder::Timeout(std::uint64_t nowMs, std::vector<TEvent>& out) {
  if (state_ == State::kGround || WaitMs(nowMs) != 0) return;
  nowMs_ = nowMs;
  if (state_ == State::kEsc) {
    Emit(KeyEvent(kbEsc), out);
    if (escAlt_) Emit(KeyEvent(kbEsc), out);
  } else if (state_ == State::kSs3 && seq_.size() == 2) {
    Emit(KeyEvent(GetAltCode('O')), out);  // Esc then a capital O, typed as Alt-O
  } else if (state_ == State::kUtf8 && !utf8Alt_) {
    ++refused_;
  }
  Reset();
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  seq_.clear();
  overlong_ = false;
  utf8Left_ = 0;
  utf8Alt_ = false;
}

void KeyDecoder::Emit(TEvent event, std::vector<TEvent>& out) const {
  event.time = nowMs_;
  out.push_back(event);
}

void KeyDecoder::Byte(std::uint8_t b, std::uint64_t nowMs, std::vector<TEvent>& out) {
  nowMs_ = nowMs;
  switch (state_) {
    case State::kGround: Ground(b, out); break;
    case State::kEsc: AfterEsc(b, out); break;
    case State::kCsi:
    case State::kCsiBracket:
    case State::kX10Mouse: InCsi(b, nowMs, out); break;
    case State::kSs3: InSs3(b, out); break;
    case State::kUtf8: InUtf8(b, out); break;
  }
}

void KeyDecoder::Ground(std::uint8_t b, std::vector<TEvent>& out) {
  switch (b) {
    case kEscByte:
      state_ = State::kEsc;
      seq_.assign(1, static_cast<char>(kEscByte));
      escAlt_ = false;
      return;
    case '\r':
    case '\n': Emit(KeyEvent(kbEnter), out); return;
    case '\t': Emit(KeyEvent(kbTab), out); return;
    case 0x08:
    case 0x7F: Emit(KeyEvent(kbBack), out); return;
    default: break;
  }
  if (b >= 0x80) {
    StartUtf8(b, false);
    return;
  }
  if (b >= 0x20) {
    Emit(CharEvent(b), out);
    return;
  }
  // Ctrl+letter: the letter's scan code with the control character; Ctrl-Space, Ctrl-\ and
  // the like mean nothing here.
  if (b >= 0x01 && b <= 0x1A) {
    const auto scan = static_cast<std::uint16_t>(GetAltCode(static_cast<std::uint8_t>('@' + b)) & 0xFF00);
    Emit(KeyEvent(static_cast<std::uint16_t>(scan | b)), out);
  }
}

void KeyDecoder::AfterEsc(std::uint8_t b, std::vector<TEvent>& out) {
  if (b == '[' || b == 'O') {
    state_ = b == '[' ? State::kCsi : State::kSs3;
    seq_ += static_cast<char>(b);
    return;
  }
  if (b == kEscByte) {
    // Esc Esc [ A is Alt-Up in rxvt; a third Esc shows the first was the key itself.
    if (escAlt_) Emit(KeyEvent(kbEsc), out);
    escAlt_ = true;
    return;
  }
  if (escAlt_) Emit(KeyEvent(kbEsc), out);  // Esc, then Alt with what follows
  if (b >= 0x80) {
    StartUtf8(b, true);  // Alt with a letter outside ASCII: no key of ours
    return;
  }
  if (b >= 0x20 && b < 0x7F) {
    seq_ += static_cast<char>(b);
    if (auto named = named_.find(seq_); named != named_.end()) {
      Emit(KeyEvent(named->second), out);
    } else if (std::uint16_t alt = GetAltCode(b); alt != 0) {
      Emit(KeyEvent(alt), out);
    }
  }
  Reset();
}

void KeyDecoder::InCsi(std::uint8_t b, std::uint64_t nowMs, std::vector<TEvent>& out) {
  if (state_ == State::kX10Mouse) {
    // Three raw bytes, each 32 above its value: button, column, row.
    seq_ += static_cast<char>(b);
    if (seq_.size() == 6) {
      const auto value = [&](std::size_t i) { return static_cast<std::uint8_t>(seq_[i]) - 32; };
      const int button = value(3), x = value(4), y = value(5);
      Reset();
      Mouse(button, x, y, false, out);
    }
    return;
  }
  const bool isFinal = b >= 0x40 && b <= 0x7E;
  // rxvt ends a Shift-modified key with '$', which is an intermediate byte elsewhere.
  const bool rxvtShift = b == '$' && state_ == State::kCsi && seq_.size() > 2 &&
                         seq_.find_first_not_of("0123456789;", 2) == std::string::npos;
  if (state_ == State::kCsiBracket) {
    if (!isFinal) {
      Reset();
      Byte(b, nowMs, out);
      return;
    }
    seq_ += static_cast<char>(b);
    if (auto named = named_.find(seq_); named != named_.end()) {
      Emit(KeyEvent(named->second), out);
    } else if (b >= 'A' && b <= 'E') {
      Emit(KeyEvent(FunctionKeyCode(b - 'A' + 1)), out);  // the Linux console's F1 to F5
    }
    Reset();
    return;
  }
  if (b >= 0x20 && b <= 0x3F && !rxvtShift) {
    if (seq_.size() < kMaxSequence) seq_ += static_cast<char>(b);
    else overlong_ = true;
    return;
  }
  if (isFinal || rxvtShift) {
    if (seq_.size() == 2 && b == '[') {
      state_ = State::kCsiBracket;
      seq_ += '[';
      return;
    }
    if (seq_.size() == 2 && b == 'M') {
      state_ = State::kX10Mouse;
      seq_ += 'M';
      return;
    }
    seq_ += static_cast<char>(b);
    EndSequence(out);
    return;
  }
  // Anything else cuts the sequence short: it is dropped, and the byte read on its own.
  Reset();
  Byte(b, nowMs, out);
}

void KeyDecoder::InSs3(std::uint8_t b, std::vector<TEvent>& out) {
  if (b >= 0x30 && b <= 0x3F) {
    if (seq_.size() < kMaxSequence) seq_ += static_cast<char>(b);
    else overlong_ = true;
    return;
  }
  if (b >= 0x20 && b <= 0x7E) {
    seq_ += static_cast<char>(b);
    EndSequence(out);
    return;
  }
  Reset();
  Byte(b, nowMs_, out);
}

void KeyDecoder::StartUtf8(std::uint8_t lead, bool alt) {
  int more = 0;
  if (lead >= 0xC2 && lead <= 0xDF) more = 1;
  else if (lead >= 0xE0 && lead <= 0xEF) more = 2;
  else if (lead >= 0xF0 && lead <= 0xF4) more = 3;
  if (more == 0) {
    if (!alt) ++refused_;
    Reset();
    return;
  }
  state_ = State::kUtf8;
  utf8Left_ = more;
  utf8Alt_ = alt;
  codePoint_ = static_cast<char32_t>(lead & (0x3F >> more));
  seq_.assign(1, static_cast<char>(more));  // the length, to tell overlong forms
}

void KeyDecoder::InUtf8(std::uint8_t b, std::vector<TEvent>& out) {
  if ((b & 0xC0) != 0x80) {
    if (!utf8Alt_) ++refused_;
    Reset();
    Byte(b, nowMs_, out);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (b & 0x3F);
  if (--utf8Left_ > 0) return;
  static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  const char32_t cp = codePoint_;
  const bool alt = utf8Alt_;
  const bool wellFormed = cp >= kLeast[static_cast<std::size_t>(seq_[0])] && cp <= 0x10FFFF &&
                          (cp < 0xD800 || cp > 0xDFFF);
  Reset();
  if (alt) return;
  std::optional<std::uint8_t> byte = wellFormed ? console::UnicodeToCp437(cp) : std::nullopt;
  // CP437's pictures of control characters are typed text too; only the controls stay keys.
  if (byte && *byte >= 0x20 && *byte != 0x7F) Emit(CharEvent(*byte), out);
  else ++refused_;
}

void KeyDecoder::EndSequence(std::vector<TEvent>& out) {
  const bool dropped = overlong_;
  std::string seq = seq_;
  const bool csi = state_ == State::kCsi;
  Reset();
  if (dropped) return;
  if (auto named = named_.find(seq); named != named_.end()) {
    Emit(KeyEvent(named->second), out);
    return;
  }
  seq_ = std::move(seq);
  if (csi) Csi(out); else Ss3(out);
  seq_.clear();
}

void KeyDecoder::Csi(std::vector<TEvent>& out) {
  const char final = seq_.back();
  std::string_view body(seq_.data() + 2, seq_.size() - 3);
  const char marker = body.empty() ? 0 : body[0];
  if (marker == '<') {
    if (final != 'M' && final != 'm') return;
    const std::vector<int> n = Numbers(body.substr(1));
    Mouse(At(n, 0), At(n, 1), At(n, 2), final == 'm', out);
    return;
  }
  if (marker == '=' || marker == '>' || marker == '?') return;  // replies to questions we never ask
  if (body.find_first_of(" !\"#$%&'()*+,-./") != std::string_view::npos) return;
  const std::vector<int> n = Numbers(body);
  int modifiers = Modifiers(At(n, 1)) | (escAlt_ ? kmAlt : 0);
  switch (final) {
    case '~':
    case '$':
    case '^':
    case '@': {
      if (At(n, 0) == 27 && final == '~') break;  // xterm's modifyOtherKeys: not asked for
      if (final == '$') modifiers |= kmShift;
      if (final == '^') modifiers |= kmCtrl;
      if (final == '@') modifiers |= kmCtrl | kmShift;
      const int key = TildeKey(At(n, 0), modifiers);
      if (std::uint16_t code = KeyCodeOf(key, modifiers); code != 0) Emit(KeyEvent(code), out);
      return;
    }
    case 'Z':
      Emit(KeyEvent(kbShiftTab), out);
      return;
    case 'a': case 'b': case 'c': case 'd': {
      // rxvt's Shift with an arrow.
      static constexpr NavKey arrows[] = {kUp, kDown, kRight, kLeft};
      Emit(KeyEvent(Nav(arrows[final - 'a'], kmShift | modifiers)), out);
      return;
    }
    case 'M':
      // urxvt's mouse report: button + 32, column, row, in decimal.
      if (n.size() == 3) Mouse(At(n, 0) - 32, At(n, 1), At(n, 2), false, out);
      return;
    default:
      break;
  }
  const int key = LetterKey(final);
  if (key < 0) return;
  // An older form puts the modifier first: CSI 5 A.
  if (n.size() == 1 && At(n, 0) > 1) modifiers |= Modifiers(At(n, 0));
  if (std::uint16_t code = KeyCodeOf(key, modifiers); code != 0) Emit(KeyEvent(code), out);
}

void KeyDecoder::Ss3(std::vector<TEvent>& out) {
  const char final = seq_.back();
  const std::vector<int> n = Numbers(std::string_view(seq_.data() + 2, seq_.size() - 3));
  const int modifiers = Modifiers(n.back()) | (escAlt_ ? kmAlt : 0);
  if (final == 'M') {
    Emit(KeyEvent(kbEnter), out);  // the keypad's Enter
    return;
  }
  if (final >= 'a' && final <= 'd') {
    // rxvt's Ctrl with an arrow.
    static constexpr NavKey arrows[] = {kUp, kDown, kRight, kLeft};
    Emit(KeyEvent(Nav(arrows[final - 'a'], kmCtrl | modifiers)), out);
    return;
  }
  // The keypad in application mode: * + , - . / 0..9 and =.
  static constexpr std::string_view kKeypad = "*+,-./0123456789";
  if (final >= 'j' && final <= 'y') {
    Emit(CharEvent(static_cast<std::uint8_t>(kKeypad[static_cast<std::size_t>(final - 'j')])), out);
    return;
  }
  if (final == 'X') {
    Emit(CharEvent('='), out);
    return;
  }
  if (std::uint16_t code = KeyCodeOf(LetterKey(final), modifiers); code != 0) Emit(KeyEvent(code), out);
}

void KeyDecoder::Mouse(int button, int x, int y, bool release, std::vector<TEvent>& out) {
  if (button < 0 || x < 1 || y < 1) return;
  const TPoint at{x - 1, y - 1};
  const int which = button & 3;
  if ((button & 64) != 0) {
    if (!release && which <= 1) Emit(WheelEvent(at, which == 0 ? mwUp : mwDown), out);
    return;
  }
  if ((button & 32) != 0) {
    std::uint8_t held = which == 0 ? mbLeftButton : which == 2 ? mbRightButton : which == 3 ? 0 : held_;
    Emit(MouseEvent(evMouseMove, at, held), out);
    return;
  }
  if (release || which == 3) {
    held_ = 0;
    Emit(MouseEvent(evMouseUp, at, 0), out);
    return;
  }
  if (which == 1) return;  // the middle button does nothing here
  TEvent down = MouseEvent(evMouseDown, at, which == 0 ? mbLeftButton : mbRightButton);
  if (which == 0) {
    down.mouse.doubleClick = lastClickMs_ != 0 && at == lastClickAt_ &&
                             nowMs_ - lastClickMs_ <= static_cast<std::uint64_t>(kDoubleClickMs);
    // A third click is a first one again.
    lastClickMs_ = down.mouse.doubleClick ? 0 : nowMs_;
    lastClickAt_ = at;
  }
  held_ = down.mouse.buttons;
  Emit(down, out);
}

}  // namespace tui
