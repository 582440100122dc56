#pragma once
// The navigation between the pages of a series (an area's pages, new.html's): where the
// reader is ("Page 2 of 3") and links to the first, the previous, a window of page numbers
// around the current one, the next and the last page. A series of one page has none.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/dos/output_file.h"

namespace lister {

using PageNamer = std::function<std::string(std::uint32_t page)>;

// The numbers the window shows: up to 7, the current one in the middle where it can be.
struct PageWindow {
  std::uint32_t first = 1;
  std::uint32_t last = 1;
};
PageWindow WindowAround(std::uint32_t page, std::uint32_t pages);

// <nav class="pages" aria-label="label">...</nav> for page `page` of `pages`; nothing when
// pages is 1. The current page's number carries aria-current="page".
void WritePageNavigation(dos::OutputFile& out, std::uint32_t page, std::uint32_t pages, std::string_view label,
                         const PageNamer& nameOf);

}  // namespace lister
