#include <string>

#include "platform/console/cp437.h"
#include "platform/console/renderers.h"

namespace console {
namespace {

// Text goes out as it is written, so a reader of the transcript sees an open line at once.
// The transcript cannot take anything back: byte 8 is dropped, as is byte 7 (a bell has
// no text). CR LF, LF CR, a lone CR and a lone LF each end one line, even when the pair
// is split across two writes.
class TranscriptRenderer final : public ConsoleRenderer {
 public:
  explicit TranscriptRenderer(ByteSink& out) : out_(out) {}

  void TextWritten(std::string_view bytes) override {
    std::string text;
    for (char c : bytes) {
      const auto byte = static_cast<std::uint8_t>(c);
      if (byte == 13 || byte == 10) {
        if (pendingLineEnd_ != 0 && pendingLineEnd_ != byte) {
          pendingLineEnd_ = 0;  // the second half of a pair
          continue;
        }
        text += '\n';
        lineOpen_ = false;
        pendingLineEnd_ = byte;
        continue;
      }
      pendingLineEnd_ = 0;
      if (byte == 7 || byte == 8) continue;
      text += Cp437Glyph(byte);
      lineOpen_ = true;
    }
    if (!text.empty()) out_.Write(text);
    afterWrite_ = true;
  }

  // A write reports where it left the cursor; any other move is an explicit one (the
  // closing line on row 25, say), and text written after it belongs on a line of its own.
  void CursorMoved(int x, int y) override {
    if (afterWrite_) {
      afterWrite_ = false;
    } else if (lineOpen_ && (x != cursorX_ || y != cursorY_)) {
      out_.Write("\n");
      lineOpen_ = false;
      pendingLineEnd_ = 0;
    }
    cursorX_ = x;
    cursorY_ = y;
  }

  void Flush(const CellGrid& /*grid*/) override { out_.Flush(); }

  void Finish(const CellGrid& /*grid*/) override {
    if (lineOpen_) out_.Write("\n");
    lineOpen_ = false;
    pendingLineEnd_ = 0;
    out_.Flush();
  }

 private:
  ByteSink& out_;
  std::uint8_t pendingLineEnd_ = 0;  // 13 or 10 that may still pair with the next byte
  bool lineOpen_ = false;
  bool afterWrite_ = false;
  int cursorX_ = 0;
  int cursorY_ = 0;
};

}  // namespace

std::unique_ptr<ConsoleRenderer> MakeTranscriptRenderer(ByteSink& out) {
  return std::make_unique<TranscriptRenderer>(out);
}

}  // namespace console
