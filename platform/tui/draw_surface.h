#pragma once
// Drawing for one view into a clipped window of the screen's cell grid.
#include <cstdint>
#include <string_view>

#include "platform/console/cell_grid.h"
#include "platform/tui/geometry.h"

namespace tui {

// Coordinates are the view's own; everything outside the clip rectangle (the view and its
// owners, in screen coordinates) is dropped.
class TDrawSurface {
 public:
  TDrawSurface(console::CellGrid& grid, TPoint origin, TRect clip);
  void Put(int x, int y, std::uint8_t ch, std::uint8_t attr);
  void SetAttr(int x, int y, std::uint8_t attr);
  console::Cell Get(int x, int y) const;  // a blank outside the grid
  // Writes bytes from (x, y); returns the number of columns.
  int Text(int x, int y, std::string_view bytes, std::uint8_t attr);
  // "~x~" marks the highlighted part; returns the number of columns.
  int HotText(int x, int y, std::string_view text, std::uint8_t attr, std::uint8_t hotAttr);
  void Fill(int x, int y, int width, int height, std::uint8_t ch, std::uint8_t attr);
  // A surface for a part of this one, at origin (own coordinates) with that size.
  TDrawSurface Sub(TPoint origin, TPoint size) const;
  TPoint Origin() const { return origin_; }

 private:
  console::CellGrid* grid_;
  TPoint origin_;  // screen position of the view's (0, 0)
  TRect clip_;     // screen coordinates
};

}  // namespace tui
