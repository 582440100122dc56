#pragma once
// Where each entry of an area stands on the web pages: its page (1,000 entries each) and the
// id of its row there, which links from new.html and the search lead to. The id is the file
// name, so a link reads as what it points at: "f-TELIX322.ZIP", with every byte but
// A-Z a-z 0-9 . _ - written "_", and "-2", "-3" ... for the second and later rows of a page
// that would get the same id. The area pages and the search index each count for themselves,
// from the same entries, and so agree; the search page's script knows the plain form.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lister {

inline constexpr std::uint32_t kEntriesPerPage = 1000;

struct RowPlace {
  std::uint32_t page = 1;  // 1-based
  std::string_view id;     // valid until the next call of AreaRows::Next
};

// Whether id is the plain form for name: "f-" and the name with "_" for other bytes.
bool IsPlainRowId(std::string_view id, std::string_view cp437Name);

class AreaRows {
 public:
  AreaRows();
  // A new area: the next entry is its first.
  void Reset();
  // The place of the area's next entry.
  RowPlace Next(std::string_view cp437Name);
  // Pages the area's entries so far fill (1 for none).
  std::uint32_t pages() const {
    return entries_ == 0 ? 1 : static_cast<std::uint32_t>((entries_ - 1) / kEntriesPerPage + 1);
  }

 private:
  // The ids of the current page, back to back in arena_, found through an open-addressing
  // table far larger than a page's 1,000: no allocation per entry.
  struct Slot {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;  // 0: empty
  };
  static constexpr std::size_t kSlots = 4096;
  bool Insert(std::string_view id);
  void ClearPage();

  std::uint64_t entries_ = 0;
  std::string arena_;
  std::vector<Slot> slots_;
  std::string id_;  // the last id given
};

}  // namespace lister
