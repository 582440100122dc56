#pragma once
// The names of the web pages of an area, and the clearing of the pages a previous run wrote
// that this run no longer has. Only names of exactly this pattern are ever removed.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lister {

// "area-0007.html" for the first page, "area-0007-2.html" for the second, and so on.
std::string AreaPageName(std::uint16_t area, std::uint32_t page);

// The area and page of a name AreaPageName gives; false for every other name.
bool ParseAreaPageName(const std::string& name, std::uint16_t& area, std::uint32_t& page);

// Removes from `dir` the area pages that `written` does not hold: pairs of an area number
// and its page count, in ascending order of the area. Gives 0, or the errno of the first
// removal that failed with that page's name in `failed`.
[[nodiscard]] int RemoveStaleAreaPages(
    const std::string& dir, const std::vector<std::pair<std::uint16_t, std::uint32_t>>& written,
    std::string& failed);

}  // namespace lister
