#pragma once
// A grid of PC text-screen cells: a code page 437 byte and a colour attribute
// (background in the high nibble, text colour in the low). Knows nothing of terminals.
#include <cstdint>
#include <string>
#include <vector>

namespace console {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr std::uint8_t MakeAttr(std::uint8_t text, std::uint8_t background) {
  return static_cast<std::uint8_t>(((background & 0x07) << 4) | (text & 0x0F));
}

class CellGrid {
 public:
  CellGrid(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // 0-based coordinates; the caller keeps them inside the grid.
  Cell& At(int x, int y) { return cells_[static_cast<std::size_t>(y * width_ + x)]; }
  const Cell& At(int x, int y) const { return cells_[static_cast<std::size_t>(y * width_ + x)]; }

  // The CP437 bytes of row y (0-based), as stored.
  std::string RowBytes(int y) const;

  // Damage tracking: rows changed since the last ClearDamage.
  void MarkDamaged(int y);
  bool IsDamaged(int y) const { return damaged_[static_cast<std::size_t>(y)]; }
  bool AnyDamage() const { return anyDamage_; }
  void ClearDamage();

 private:
  int width_;
  int height_;
  std::vector<Cell> cells_;
  std::vector<bool> damaged_;
  bool anyDamage_ = false;
};

}  // namespace console
