/*
 * Turns written bytes into cells of a grid and tells the renderer what changed. Window and cursor
 * are kept in 1-based screen coordinates while the grid and renderer count from 0, hence the "- 1"
 * wherever a position is handed over. Changed rows are marked, announced through CellsChanged and
 * then cleared, so a renderer must note or copy them during that call.
 */
#include "platform/console/text_console.h"

namespace console {
namespace {

ConsoleRenderer& NullRenderer() {
  // Stateless, so sharing one between consoles leaks nothing.
  static ConsoleRenderer none;
  return none;
}

}  // namespace

TextConsole::TextConsole(ConsoleRenderer* renderer)
    : renderer_(renderer != nullptr ? renderer : &NullRenderer()), grid_(kWidth, kHeight) {}

void TextConsole::Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kWidth || bottom > kHeight || left > right ||
      top > bottom) {
    return;
  }
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
  cursorX_ = left;
  cursorY_ = top;
  renderer_->CursorMoved(cursorX_ - 1, cursorY_ - 1);
}

// With the window's left edge at 10, x = 3 gives screen column 10 + 3 - 1 = 12. The lower bounds
// are tested on x and y themselves, since a window away from the screen edge would otherwise let 0
// through.
void TextConsole::GotoXY(int x, int y) {
  const int sx = left_ + x - 1;
  const int sy = top_ + y - 1;
  if (x < 1 || y < 1 || sx > right_ || sy > bottom_) return;
  cursorX_ = sx;
  cursorY_ = sy;
  renderer_->CursorMoved(cursorX_ - 1, cursorY_ - 1);
}

int TextConsole::WhereX() const { return cursorX_ - left_ + 1; }
int TextConsole::WhereY() const { return cursorY_ - top_ + 1; }

void TextConsole::TextColor(std::uint8_t colour) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | (colour & 0x0F));
}

void TextConsole::TextBackground(std::uint8_t colour) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x0F) | ((colour & 0x07) << 4));
}

void TextConsole::Write(std::string_view bytes) {
  // The raw bytes go out before the closing CursorMoved, which the transcript renderer takes as
  // this write's own move and not as a jump that ends its open line.
  if (!transcriptSuspended_) renderer_->TextWritten(bytes);
  bool lineEnded = false;
  auto lineFeed = [this] {
    if (cursorY_ == bottom_) {
      ScrollUp();
    } else {
      ++cursorY_;
    }
  };
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    switch (byte) {
      case 7:
        // Show what came before the bell first, so it rings at the right moment.
        if (grid_.AnyDamage()) {
          renderer_->CellsChanged(grid_);
          grid_.ClearDamage();
        }
        renderer_->Bell();
        break;
      case 8:
        // Only moves the cursor: the cell keeps its character, and the left edge of the window
        // stops it.
        if (cursorX_ > left_) --cursorX_;
        break;
      case 10:
        lineFeed();
        lineEnded = true;
        break;
      case 13:
        cursorX_ = left_;
        lineEnded = true;
        break;
      default:
        grid_.At(cursorX_ - 1, cursorY_ - 1) = Cell{byte, attr_};
        grid_.MarkDamaged(cursorY_ - 1);
        // Wrapping happens at once, not at the next character, so filling the window's bottom
        // right cell scrolls it straight away. A wrap does not set lineEnded and so causes no
        // flush.
        if (++cursorX_ > right_) {
          cursorX_ = left_;
          lineFeed();
        }
        break;
    }
  }
  if (grid_.AnyDamage()) {
    renderer_->CellsChanged(grid_);
    grid_.ClearDamage();
  }
  renderer_->CursorMoved(cursorX_ - 1, cursorY_ - 1);
  if (lineEnded) renderer_->Flush(grid_);
}

void TextConsole::ClrScr() {
  for (int y = top_; y <= bottom_; ++y) {
    for (int x = left_; x <= right_; ++x) grid_.At(x - 1, y - 1) = Cell{' ', attr_};
    grid_.MarkDamaged(y - 1);
  }
  renderer_->CellsChanged(grid_);
  grid_.ClearDamage();
  cursorX_ = left_;
  cursorY_ = top_;
  renderer_->CursorMoved(cursorX_ - 1, cursorY_ - 1);
}

void TextConsole::Flush() { renderer_->Flush(grid_); }

void TextConsole::Finish() { renderer_->Finish(grid_); }

void TextConsole::ScrollUp() {
  // Copies from the top down, so each row is read before it is overwritten. The source index y is
  // the row below, as the 0-based target is y - 1.
  for (int y = top_; y < bottom_; ++y) {
    for (int x = left_; x <= right_; ++x) grid_.At(x - 1, y - 1) = grid_.At(x - 1, y);
    grid_.MarkDamaged(y - 1);
  }
  for (int x = left_; x <= right_; ++x) grid_.At(x - 1, bottom_ - 1) = Cell{' ', attr_};
  grid_.MarkDamaged(bottom_ - 1);
}

}  // namespace console
