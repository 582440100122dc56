#pragma once
// The 80x25 PC text console: one current window, cursor rules, wrapping and scrolling with
// blanks in the current colours, clearing, bytes 7, 8, 10 and 13. Positions are 1-based.
#include <cstdint>
#include <string_view>

#include "platform/console/cell_grid.h"
#include "platform/console/console_renderer.h"

namespace console {

class TextConsole {
 public:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 25;

  explicit TextConsole(ConsoleRenderer* renderer = nullptr);

  // Screen coordinates, inclusive; a window that does not fit the screen is ignored.
  // Setting a window moves the cursor to its top-left cell.
  void Window(int left, int top, int right, int bottom);
  // Relative to the window; a position outside it is ignored.
  void GotoXY(int x, int y);
  int WhereX() const;  // relative to the window
  int WhereY() const;
  void TextColor(std::uint8_t colour);       // 0..15
  void TextBackground(std::uint8_t colour);  // 0..7
  std::uint8_t Attr() const { return attr_; }
  void Write(std::string_view bytes);
  void ClrScr();

  // Drawing that must not reach a transcript (the background and the frame).
  void SuspendTranscript(bool suspended) { transcriptSuspended_ = suspended; }
  void Flush();
  void Finish();

  const CellGrid& Grid() const { return grid_; }
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }

 private:
  void ScrollUp();
  ConsoleRenderer* renderer_;
  CellGrid grid_;
  int left_ = 1, top_ = 1, right_ = kWidth, bottom_ = kHeight;
  int cursorX_ = 1, cursorY_ = 1;  // screen coordinates
  std::uint8_t attr_ = 0x07;
  bool transcriptSuspended_ = false;
};

}  // namespace console
