#pragma once
// Terminal input as events, a pure function of the bytes and of the times they come at, so
// every escape sequence of every terminal can be tested without one.
//
// Keys come in the BIOS form of events.h. Recognised: the xterm forms (CSI 1;5D and the
// other modified cursor keys, CSI 1;2P), VT220 CSI n ~ (with xterm's ;m modifier), rxvt's
// CSI n $ ^ @ and its CSI a..d / SS3 a..d arrows, the Linux console's CSI [ A..E, the SS3
// forms of application mode, and the sequences the terminal's description names. Mouse
// reports come in X10 (CSI M b x y) or SGR (CSI < b;x;y M/m) form. Any other complete
// sequence (CSI ... final byte, SS3 + one byte) is dropped: no byte of an escape sequence
// ever becomes text. A numeric parameter saturates instead of overflowing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/tui/events.h"

namespace tui {

class KeyDecoder {
 public:
  // escDelayMs: how long after a byte of an unfinished sequence the next one may still
  // come; after that an Esc alone is the Esc key.
  explicit KeyDecoder(int escDelayMs = 25);

  // A sequence (beginning with Esc) that the terminal's description names for a key. It
  // wins over the generic reading of the same bytes.
  void AddSequence(std::string_view bytes, std::uint16_t keyCode);

  // Bytes that came at nowMs (a steady clock in milliseconds); the events they complete
  // are appended to out, each with time nowMs.
  void Feed(std::string_view bytes, std::uint64_t nowMs, std::vector<TEvent>& out);
  // No byte came until nowMs: a sequence whose delay has passed ends (an Esc alone is the
  // Esc key, an unfinished sequence is dropped).
  void Timeout(std::uint64_t nowMs, std::vector<TEvent>& out);
  // Milliseconds until Timeout has work at nowMs (0: now), or -1 when nothing waits.
  int WaitMs(std::uint64_t nowMs) const;

  // Characters refused since the last call (not in CP437, or not UTF-8), for the bell.
  int TakeRefused();

  static constexpr int kDoubleClickMs = 400;

 private:
  enum class State { kGround, kEsc, kCsi, kCsiBracket, kSs3, kX10Mouse, kUtf8 };

  void Byte(std::uint8_t b, std::uint64_t nowMs, std::vector<TEvent>& out);
  void Ground(std::uint8_t b, std::vector<TEvent>& out);
  void AfterEsc(std::uint8_t b, std::vector<TEvent>& out);
  void InCsi(std::uint8_t b, std::uint64_t nowMs, std::vector<TEvent>& out);
  void InSs3(std::uint8_t b, std::vector<TEvent>& out);
  void InUtf8(std::uint8_t b, std::vector<TEvent>& out);
  void StartUtf8(std::uint8_t lead, bool alt);
  void EndSequence(std::vector<TEvent>& out);  // CSI or SS3 complete in seq_
  void Csi(std::vector<TEvent>& out);
  void Ss3(std::vector<TEvent>& out);
  void Mouse(int button, int x, int y, bool release, std::vector<TEvent>& out);
  void Emit(TEvent event, std::vector<TEvent>& out) const;
  void Reset();

  int escDelayMs_;
  std::unordered_map<std::string, std::uint16_t> named_;

  State state_ = State::kGround;
  std::uint64_t lastByteMs_ = 0;  // of the unfinished sequence
  std::uint64_t nowMs_ = 0;       // of the byte being read
  std::string seq_;               // the unfinished sequence, Esc included
  bool overlong_ = false;         // seq_ stopped growing: the sequence is dropped
  bool escAlt_ = false;           // a second Esc came before the sequence: Alt
  char32_t codePoint_ = 0;
  int utf8Left_ = 0;
  bool utf8Alt_ = false;
  int refused_ = 0;

  std::uint8_t held_ = 0;  // mouse buttons down
  std::uint64_t lastClickMs_ = 0;
  TPoint lastClickAt_{-1, -1};
};

}  // namespace tui
