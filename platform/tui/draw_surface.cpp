/*
 * Translates a view's own coordinates to grid cells and drops what falls outside the clip. All
 * writing ends in Put, which alone changes cells and marks their rows damaged. Sub passes on a
 * narrowed clip, so nested parts stay inside their owners.
 */
#include "platform/tui/draw_surface.h"

namespace tui {

TDrawSurface::TDrawSurface(console::CellGrid& grid, TPoint origin, TRect clip)
    : grid_(&grid), origin_(origin), clip_(clip) {
  // Keeps the clip within the grid, so the clip test in Put also guards At.
  clip_.Intersect(TRect(0, 0, grid.Width(), grid.Height()));
}

void TDrawSurface::Put(int x, int y, std::uint8_t ch, std::uint8_t attr) {
  TPoint g{origin_.x + x, origin_.y + y};
  if (!clip_.Contains(g)) return;
  console::Cell& cell = grid_->At(g.x, g.y);
  // An unchanged cell leaves its row undamaged.
  if (cell.ch != ch || cell.attr != attr) {
    cell.ch = ch;
    cell.attr = attr;
    grid_->MarkDamaged(g.y);
  }
}

void TDrawSurface::SetAttr(int x, int y, std::uint8_t attr) {
  TPoint g{origin_.x + x, origin_.y + y};
  // Needed before At reads the cell; the test in Put would come too late.
  if (!clip_.Contains(g)) return;
  Put(x, y, grid_->At(g.x, g.y).ch, attr);
}

console::Cell TDrawSurface::Get(int x, int y) const {
  TPoint g{origin_.x + x, origin_.y + y};
  // Tests the grid, not the clip, so cells outside the view can be read.
  if (g.x < 0 || g.y < 0 || g.x >= grid_->Width() || g.y >= grid_->Height()) return {};
  return grid_->At(g.x, g.y);
}

int TDrawSurface::Text(int x, int y, std::string_view bytes, std::uint8_t attr) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    Put(x + static_cast<int>(i), y, static_cast<std::uint8_t>(bytes[i]), attr);
  }
  return static_cast<int>(bytes.size());
}

int TDrawSurface::HotText(int x, int y, std::string_view text, std::uint8_t attr, std::uint8_t hotAttr) {
  bool hot = false;
  int col = 0;
  for (char c : text) {
    if (c == '~') {
      hot = !hot;
      continue;
    }
    // Tildes take no column: "~O~K" returns 2.
    Put(x + col++, y, static_cast<std::uint8_t>(c), hot ? hotAttr : attr);
  }
  return col;
}

void TDrawSurface::Fill(int x, int y, int width, int height, std::uint8_t ch, std::uint8_t attr) {
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) Put(x + c, y + r, ch, attr);
  }
}

TDrawSurface TDrawSurface::Sub(TPoint origin, TPoint size) const {
  TPoint g = origin_ + origin;
  TRect clip(g, g + size);
  // Only the clip shrinks; the origin stays, so a partly hidden part keeps its coordinates.
  clip.Intersect(clip_);
  TDrawSurface s(*grid_, g, clip);
  return s;
}
}  // namespace tui
