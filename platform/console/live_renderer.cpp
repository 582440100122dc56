#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/cp437.h"
#include "platform/console/renderers.h"

namespace console {
namespace {

// PC colour numbers in ANSI order: the PC counts blue, green, cyan, red; ANSI red first.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Bright colours go through SGR 90-97: a terminal may draw "bold" as a heavier font
// instead of a lighter colour.
std::string AttrSgr(std::uint8_t attr) {
  const int text = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  const int fg = text < 8 ? 30 + kAnsiOfPc[text] : 90 + kAnsiOfPc[text - 8];
  return "\x1b[" + std::to_string(fg) + ';' + std::to_string(40 + kAnsiOfPc[background]) + 'm';
}

class LiveRenderer final : public ConsoleRenderer {
 public:
  explicit LiveRenderer(ByteSink& out) : out_(out) {
    // Cursor hidden while drawing; the whole terminal cleared, since the screen is drawn
    // at its top-left and a taller or wider terminal keeps whatever was outside.
    buffer_ = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  }

  void CellsChanged(const CellGrid& grid) override {
    Adopt(grid);
    grid_ = &grid;
    for (int y = 0; y < grid.Height(); ++y) {
      if (grid.IsDamaged(y)) damaged_[static_cast<std::size_t>(y)] = true;
    }
  }

  void Bell() override {
    if (grid_ != nullptr) Draw(*grid_);  // the bell rings after what came before it is shown
    buffer_ += '\a';
    Send();
  }

  void Flush(const CellGrid& grid) override {
    if (finished_) return;
    Draw(grid);
    Send();
  }

  void Finish(const CellGrid& grid) override {
    if (finished_) return;
    Draw(grid);
    // Row 25 holds the closing line; the shell prompt belongs on the line below it.
    buffer_ += LiveScreenRestore(grid.Height());
    Send();
    finished_ = true;
  }

 private:
  void Adopt(const CellGrid& grid) {
    if (!shown_.empty()) return;
    width_ = grid.Width();
    // Nothing has been drawn: a cell no console can hold forces every cell out once.
    shown_.assign(static_cast<std::size_t>(grid.Width() * grid.Height()), Cell{0, 0xFF});
    damaged_.assign(static_cast<std::size_t>(grid.Height()), true);
  }

  void Draw(const CellGrid& grid) {
    Adopt(grid);
    for (int y = 0; y < grid.Height(); ++y) {
      if (!damaged_[static_cast<std::size_t>(y)]) continue;
      damaged_[static_cast<std::size_t>(y)] = false;
      for (int x = 0; x < grid.Width(); ++x) {
        const Cell& cell = grid.At(x, y);
        Cell& shown = shown_[static_cast<std::size_t>(y * width_ + x)];
        if (cell == shown) continue;
        shown = cell;
        if (x != termX_ || y != termY_) {
          buffer_ += "\x1b[" + std::to_string(y + 1) + ';' + std::to_string(x + 1) + 'H';
        }
        if (cell.attr != termAttr_) {
          buffer_ += AttrSgr(cell.attr);
          termAttr_ = cell.attr;
        }
        buffer_ += Cp437Glyph(cell.ch);
        termX_ = x + 1;
        termY_ = y;
        // In the last column terminals differ (pending wrap or not): place the next cell.
        if (termX_ >= grid.Width()) termX_ = -1;
      }
    }
  }

  void Send() {
    if (!buffer_.empty()) {
      out_.Write(buffer_);
      buffer_.clear();
    }
    out_.Flush();
  }

  ByteSink& out_;
  const CellGrid* grid_ = nullptr;  // the console's grid, which outlives its renderer calls
  std::string buffer_;
  std::vector<Cell> shown_;
  std::vector<bool> damaged_;
  int width_ = 0;
  int termX_ = -1;
  int termY_ = -1;
  int termAttr_ = -1;
  bool finished_ = false;
};

}  // namespace

std::string LiveScreenRestore(int rows) {
  return "\x1b[0m\x1b[" + std::to_string(rows) + ";1H\r\n\x1b[?25h";
}

std::unique_ptr<ConsoleRenderer> MakeLiveRenderer(ByteSink& out) {
  return std::make_unique<LiveRenderer>(out);
}

bool StdoutIsCapableTerminal() {
  if (::isatty(STDOUT_FILENO) != 1) return false;
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;
  if (size.ws_col < 80 || size.ws_row < 25) return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

}  // namespace console
