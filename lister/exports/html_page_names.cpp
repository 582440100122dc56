#include "lister/exports/html_page_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "lister/exports/html_pages.h"

namespace lister {

namespace {

// Every page the export writes starts with the same head, its title within the first few
// kilobytes (a title holds two names of at most 255 characters, escaped).
constexpr std::size_t kHeadLookedAt = 4096;

}  // namespace

std::string WhyNotOurs(const std::string& dir, const std::string& name, std::string_view what,
                       std::string_view start, std::string_view holds) {
  const std::string path = dir + "/" + name;
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) != 0) {
    return errno == ENOENT ? "" : std::string("cannot be looked at: ") + std::strerror(errno);
  }
  if (S_ISLNK(entry.st_mode)) return "is a symbolic link";
  if (S_ISDIR(entry.st_mode)) return "is a folder";
  if (!S_ISREG(entry.st_mode)) return "is not a plain file";
  // Without following a link or waiting for a writer, should the entry have changed since.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::string("cannot be read: ") + std::strerror(errno);
  std::array<char, kHeadLookedAt> head;
  std::size_t got = 0;
  struct stat opened {};
  bool same = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_ino == entry.st_ino &&
              opened.st_dev == entry.st_dev;
  while (same && got < head.size()) {
    ssize_t n = ::read(fd, head.data() + got, head.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!same) return "is not a plain file";
  const std::string_view read(head.data(), got);
  if (!read.starts_with(start) || read.find(holds) == std::string_view::npos) {
    return "is not a " + std::string(what) + " this program wrote";
  }
  return "";
}

std::string WhyNotAPage(const std::string& dir, const std::string& name) {
  // Pages of earlier versions have the same start and link to the same stylesheet.
  return WhyNotOurs(dir, name, "page", html_pages::kPageStart, html_pages::kStylesheetLink);
}

std::string AreaPageName(std::uint32_t record, std::uint32_t page) {
  char name[48];
  if (page <= 1) {
    std::snprintf(name, sizeof name, "area-%04u.html", static_cast<unsigned>(record));
  } else {
    std::snprintf(name, sizeof name, "area-%04u-%u.html", static_cast<unsigned>(record),
                  static_cast<unsigned>(page));
  }
  return name;
}

bool ParseAreaPageName(const std::string& name, std::uint32_t& record, std::uint32_t& page) {
  constexpr std::string_view kPrefix = "area-";
  if (name.size() < kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  const char* at = name.data() + kPrefix.size();
  const char* end = name.data() + name.size();
  std::uint32_t number = 0;
  auto parsed = std::from_chars(at, end, number);
  if (parsed.ec != std::errc()) return false;
  std::uint32_t pageNumber = 1;
  if (parsed.ptr < end && *parsed.ptr == '-') {
    auto pageParsed = std::from_chars(parsed.ptr + 1, end, pageNumber);
    if (pageParsed.ec != std::errc()) return false;
  }
  // Only a name exactly as we write it is ours ("area-7.html", "area-0007-01.html" are not).
  if (AreaPageName(number, pageNumber) != name) return false;
  record = number;
  page = pageNumber;
  return true;
}

int RemoveStaleAreaPages(const std::string& dir, std::vector<std::pair<std::uint32_t, std::uint32_t>> written,
                         std::vector<PageLeftAlone>& left, std::string& failed) {
  std::sort(written.begin(), written.end());
  std::vector<std::string> stale;
  if (DIR* folder = ::opendir(dir.c_str())) {
    while (const dirent* item = ::readdir(folder)) {
      std::string name = item->d_name;
      std::uint32_t record = 0;
      std::uint32_t page = 0;
      if (!ParseAreaPageName(name, record, page)) continue;
      auto it = std::lower_bound(written.begin(), written.end(), record,
                                 [](const auto& entry, std::uint32_t key) { return entry.first < key; });
      bool kept = it != written.end() && it->first == record && page <= it->second;
      if (!kept) stale.push_back(std::move(name));
    }
    ::closedir(folder);
  }
  // Removed after the listing of the folder, which removing would disturb.
  for (const std::string& name : stale) {
    std::string why = WhyNotAPage(dir, name);
    if (!why.empty()) {
      left.push_back({name, std::move(why)});
      continue;
    }
    // A page someone else removed meanwhile is as good as removed.
    if (::unlink((dir + "/" + name).c_str()) != 0 && errno != ENOENT) {
      failed = name;
      return errno;
    }
  }
  return 0;
}

}  // namespace lister
