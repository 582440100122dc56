/*
 * Bytes in the common length decide first and size only breaks a tie, so "AB" against "ABC" gives
 * -1.
 */
#include "platform/tui/collections.h"

#include <cstring>

namespace tui {

int CompareBytes(const std::string& l, const std::string& r) {
  std::size_t n = std::min(l.size(), r.size());
  int c = n == 0 ? 0 : std::memcmp(l.data(), r.data(), n);  // memcmp compares unsigned bytes
  if (c != 0) return c < 0 ? -1 : 1;
  if (l.size() == r.size()) return 0;
  return l.size() < r.size() ? -1 : 1;
}

}  // namespace tui
