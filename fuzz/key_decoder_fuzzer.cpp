// Feeds arbitrary terminal input to the key decoder, in reads at arbitrary times, and
// checks what it makes of it.
//
// Input: a run of reads, each a byte of milliseconds since the read before, a byte of
// length, and that many bytes (the last read takes what is left).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tui/key_decoder.h"

namespace {

constexpr int kDelay = 25;

// A broken rule is a finding: stop at once so the fuzzer keeps the input.
void Require(bool holds) {
  if (!holds) std::abort();
}

bool Printable(const tui::TEvent& e) { return e.what == tui::evKeyDown && e.keyDown.charCode >= 0x20; }

void CheckEvents(const std::vector<tui::TEvent>& events) {
  for (const tui::TEvent& e : events) {
    Require(e.what == tui::evKeyDown || e.what == tui::evMouseDown || e.what == tui::evMouseUp ||
            e.what == tui::evMouseMove || e.what == tui::evMouseWheel);
    if (e.what == tui::evKeyDown) Require(e.keyDown.keyCode != tui::kbNoKey && e.keyDown.charCode != 0x7F);
    else Require(e.mouse.where.x >= 0 && e.mouse.where.y >= 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  // The reads as they come, and all their bytes once more in one read at one time.
  tui::KeyDecoder paced(kDelay), whole(kDelay), byByte(kDelay);
  std::vector<tui::TEvent> pacedOut, wholeOut, byByteOut;
  std::string all;
  std::uint64_t now = 1000;
  while (input.size() >= 2) {
    now += static_cast<std::uint8_t>(input[0]);
    std::size_t length = std::min<std::size_t>(static_cast<std::uint8_t>(input[1]), input.size() - 2);
    const std::string_view read = input.substr(2, length);
    input.remove_prefix(2 + length);
    if (paced.WaitMs(now) == 0) paced.Timeout(now, pacedOut);
    paced.Feed(read, now, pacedOut);
    const int wait = paced.WaitMs(now);
    Require(wait >= -1 && wait <= kDelay);
    all += read;
  }
  paced.Timeout(now + kDelay, pacedOut);
  Require(paced.WaitMs(now + kDelay) == -1);  // nothing is left waiting after the pause
  CheckEvents(pacedOut);

  // Bytes that come together mean the same however the reads cut them.
  whole.Feed(all, 1000, wholeOut);
  whole.Timeout(1000 + kDelay, wholeOut);
  for (char c : all) byByte.Feed(std::string_view(&c, 1), 1000, byByteOut);
  byByte.Timeout(1000 + kDelay, byByteOut);
  Require(wholeOut.size() == byByteOut.size());
  for (std::size_t i = 0; i < wholeOut.size(); ++i) {
    Require(wholeOut[i].what == byByteOut[i].what);
    Require(wholeOut[i].keyDown.keyCode == byByteOut[i].keyDown.keyCode);
    Require(wholeOut[i].mouse.where == byByteOut[i].mouse.where);
  }
  Require(whole.TakeRefused() == byByte.TakeRefused());

  // A complete CSI made of the input's parameter bytes never gives a character.
  std::string csi = "\x1b[";
  for (char c : all)
    if (c >= 0x30 && c <= 0x3F) csi += c;
  csi += static_cast<char>(0x40 + (all.size() % 0x3F));
  tui::KeyDecoder sequence(kDelay);
  std::vector<tui::TEvent> sequenceOut;
  sequence.Feed(csi, 1000, sequenceOut);
  sequence.Timeout(1000 + kDelay, sequenceOut);
  CheckEvents(sequenceOut);
  for (const tui::TEvent& e : sequenceOut) Require(!Printable(e));
  return 0;
}
