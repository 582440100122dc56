#include "platform/console/cell_grid.h"

namespace console {

// A new grid counts as damaged everywhere, so whoever shows it first draws every cell.
CellGrid::CellGrid(int width, int height)
    : width_(width),
      height_(height),
      cells_(static_cast<std::size_t>(width * height)),
      damaged_(static_cast<std::size_t>(height), true),
      anyDamage_(height > 0) {}

std::string CellGrid::RowBytes(int y) const {
  std::string row;
  row.reserve(static_cast<std::size_t>(width_));
  for (int x = 0; x < width_; ++x) row += static_cast<char>(At(x, y).ch);
  return row;
}

void CellGrid::MarkDamaged(int y) {
  damaged_[static_cast<std::size_t>(y)] = true;
  anyDamage_ = true;
}

void CellGrid::ClearDamage() {
  damaged_.assign(damaged_.size(), false);
  anyDamage_ = false;
}

}  // namespace console
