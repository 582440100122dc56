#include "lister/exports/html_page_names.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>

namespace lister {

std::string AreaPageName(std::uint16_t area, std::uint32_t page) {
  char name[40];
  if (page <= 1) {
    std::snprintf(name, sizeof name, "area-%04u.html", static_cast<unsigned>(area));
  } else {
    std::snprintf(name, sizeof name, "area-%04u-%u.html", static_cast<unsigned>(area),
                  static_cast<unsigned>(page));
  }
  return name;
}

bool ParseAreaPageName(const std::string& name, std::uint16_t& area, std::uint32_t& page) {
  constexpr std::string_view kPrefix = "area-";
  if (name.size() < kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  const char* at = name.data() + kPrefix.size();
  const char* end = name.data() + name.size();
  unsigned number = 0;
  auto parsed = std::from_chars(at, end, number);
  if (parsed.ec != std::errc() || number > 0xFFFF) return false;
  unsigned pageNumber = 1;
  if (parsed.ptr < end && *parsed.ptr == '-') {
    auto pageParsed = std::from_chars(parsed.ptr + 1, end, pageNumber);
    if (pageParsed.ec != std::errc()) return false;
  }
  // Only a name exactly as we write it is ours ("area-7.html", "area-0007-01.html" are not).
  if (AreaPageName(static_cast<std::uint16_t>(number), pageNumber) != name) return false;
  area = static_cast<std::uint16_t>(number);
  page = pageNumber;
  return true;
}

int RemoveStaleAreaPages(const std::string& dir,
                         const std::vector<std::pair<std::uint16_t, std::uint32_t>>& written,
                         std::string& failed) {
  std::vector<std::string> stale;
  if (DIR* folder = ::opendir(dir.c_str())) {
    while (const dirent* item = ::readdir(folder)) {
      std::string name = item->d_name;
      std::uint16_t area = 0;
      std::uint32_t page = 0;
      if (!ParseAreaPageName(name, area, page)) continue;
      auto it = std::lower_bound(written.begin(), written.end(), area,
                                 [](const auto& entry, std::uint16_t key) { return entry.first < key; });
      bool kept = it != written.end() && it->first == area && page <= it->second;
      if (!kept) stale.push_back(std::move(name));
    }
    ::closedir(folder);
  }
  // Removed after the listing of the folder, which removing would disturb.
  for (const std::string& name : stale) {
    // A page someone else removed meanwhile is as good as removed.
    if (::unlink((dir + "/" + name).c_str()) != 0 && errno != ENOENT) {
      failed = name;
      return errno;
    }
  }
  return 0;
}

}  // namespace lister
