#pragma once
// Points and rectangles in screen cells. A rectangle holds a = top-left and b = one past
// the bottom-right, so (2, 1, 76, 21) is 74 columns by 20 rows.
#include <algorithm>

namespace tui {

struct TPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
  friend TPoint operator+(TPoint l, TPoint r) { return {l.x + r.x, l.y + r.y}; }
  friend TPoint operator-(TPoint l, TPoint r) { return {l.x - r.x, l.y - r.y}; }
};

struct TRect {
  TPoint a;
  TPoint b;

  TRect() = default;
  TRect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
  TRect(TPoint p1, TPoint p2) : a(p1), b(p2) {}

  void Move(int dx, int dy) { a.x += dx; a.y += dy; b.x += dx; b.y += dy; }
  void Grow(int dx, int dy) { a.x -= dx; a.y -= dy; b.x += dx; b.y += dy; }
  void Intersect(const TRect& r) {
    a.x = std::max(a.x, r.a.x); a.y = std::max(a.y, r.a.y);
    b.x = std::min(b.x, r.b.x); b.y = std::min(b.y, r.b.y);
  }
  bool Contains(TPoint p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
  bool IsEmpty() const { return a.x >= b.x || a.y >= b.y; }
  int Width() const { return b.x - a.x; }
  int Height() const { return b.y - a.y; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace tui
