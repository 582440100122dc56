/*
 * Numbers an area's entries into pages and gives each one a row id that is unique on its page.
 * Next empties the id table when a page begins, builds the plain id from the name and has Insert
 * claim it, trying suffixes until one is free. Reset has to come between two areas, or the second
 * carries on the first one's count and ids.
 */
#include "lister/exports/area_rows.h"

#include <functional>

namespace lister {
namespace {

bool KeptInId(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

}  // namespace

bool IsPlainRowId(std::string_view id, std::string_view cp437Name) {
  // The length test keeps id[i + 2] in range, and it also turns down ids that carry a "-2" suffix.
  if (id.size() != cp437Name.size() + 2 || id.substr(0, 2) != "f-") return false;
  for (std::size_t i = 0; i < cp437Name.size(); ++i) {
    const char c = cp437Name[i];
    if (id[i + 2] != (KeptInId(c) ? c : '_')) return false;
  }
  return true;
}

AreaRows::AreaRows() : slots_(kSlots) {}

void AreaRows::Reset() {
  entries_ = 0;
  ClearPage();
}

void AreaRows::ClearPage() {
  arena_.clear();
  std::fill(slots_.begin(), slots_.end(), Slot{});
}

bool AreaRows::Insert(std::string_view id) {
  // The probing ends because a page brings at most 1,000 ids to 4,096 slots. Length 0 can mark a
  // free slot since an id holds at least "f-".
  std::size_t at = std::hash<std::string_view>()(id) & (kSlots - 1);
  for (;; at = (at + 1) & (kSlots - 1)) {
    Slot& slot = slots_[at];
    if (slot.length == 0) {
      slot.offset = static_cast<std::uint32_t>(arena_.size());
      slot.length = static_cast<std::uint32_t>(id.size());
      arena_.append(id);
      return true;
    }
    if (std::string_view(arena_).substr(slot.offset, slot.length) == id) return false;
  }
}

RowPlace AreaRows::Next(std::string_view cp437Name) {
  if (entries_ % kEntriesPerPage == 0) ClearPage();
  RowPlace place;
  place.page = static_cast<std::uint32_t>(entries_ / kEntriesPerPage + 1);
  ++entries_;
  id_.assign("f-");
  for (char c : cp437Name) id_ += KeptInId(c) ? c : '_';
  if (!Insert(id_)) {
    const std::size_t plain = id_.size();
    // "A_B.ZIP" and then "A B.ZIP" both give "f-A_B.ZIP", so the second becomes "f-A_B.ZIP-2". A
    // suffixed id can itself be taken by a file of that name, hence the loop.
    for (unsigned n = 2;; ++n) {
      id_.resize(plain);
      id_ += '-';
      id_ += std::to_string(n);
      if (Insert(id_)) break;
    }
  }
  place.id = id_;
  return place;
}

}  // namespace lister
