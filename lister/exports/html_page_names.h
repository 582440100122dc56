#pragma once
// The names of the web pages of an area, and the clearing of the pages a previous run wrote
// that this run no longer has. Only regular files of exactly this pattern that hold a page as
// the export writes it are ever removed.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lister {

// "area-0007.html" for the first page of the area of record 7 of FILECFG.PRO,
// "area-0007-2.html" for its second, and so on. Records past 65,535 keep their own names
// ("area-65537.html"), although the lists count their numbers round to 1 again.
std::string AreaPageName(std::uint32_t record, std::uint32_t page);

// The record and page of a name AreaPageName gives; false for every other name.
bool ParseAreaPageName(const std::string& name, std::uint32_t& record, std::uint32_t& page);


// Why the entry `name` of `dir` is no file as the export writes it, empty when it is one: a
// link, a folder or another kind of file, or one whose first kilobytes do not start with
// `start` and hold `holds` ("is not a <what> this program wrote"). A page of any kind is no
// such file unless WhyNotAPage is empty.
std::string WhyNotOurs(const std::string& dir, const std::string& name, std::string_view what,
                       std::string_view start, std::string_view holds);
std::string WhyNotAPage(const std::string& dir, const std::string& name);

// A file of an area page's name that the clearing left alone, and why.
struct PageLeftAlone {
  std::string name;
  std::string why;  // "is a folder", "is a symbolic link", ...
};

// Removes from `dir` the area pages that `written` does not hold: pairs of a record and its
// page count, in any order. Anything of such a name that is not a page as the export writes
// it (a link, a folder, a FIFO, a page made by hand) stays, and is added to `left`. Gives 0,
// or the errno of the first removal that failed with that page's name in `failed`.
[[nodiscard]] int RemoveStaleAreaPages(const std::string& dir,
                                       std::vector<std::pair<std::uint32_t, std::uint32_t>> written,
                                       std::vector<PageLeftAlone>& left, std::string& failed);

}  // namespace lister
