/*
 * Makes the names of the web folder's numbered files, recognises them again and removes those
 * numbered beyond what a run wrote. A name is recognised by parsing its number and then building
 * the name afresh with the function that makes it, so both directions keep one spelling. The two
 * clearing functions share one removal loop and differ in the pattern, the limit and the test of
 * whether a file is the export's own.
 */
#include "lister/exports/web_file_names.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <vector>

#include "common/console_output.h"
#include "lister/exports/html_pages.h"
#include "platform/console/pc_colours.h"

namespace lister {
namespace {

// The number in "<stem><number><suffix>", when the name is exactly what `nameOf` gives for
// it; 0 otherwise.
template <class NameOf>
std::uint32_t NumberIn(const std::string& name, std::string_view stem, std::string_view suffix, NameOf nameOf) {
  // A name must be longer than stem and suffix together, which leaves at least one character for
  // the number and keeps the two from overlapping.
  if (name.size() <= stem.size() + suffix.size() || name.compare(0, stem.size(), stem) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return 0;
  }
  unsigned number = 0;
  const char* from = name.data() + stem.size();
  const char* to = name.data() + name.size() - suffix.size();
  auto parsed = std::from_chars(from, to, number);
  // The digits must reach up to the suffix: "search-12a.js" stops at the "a" and is refused, as is
  // a number too large for the type.
  if (parsed.ec != std::errc() || parsed.ptr != to || number < 1) return 0;
  // Other spellings of a number fail here: "search-1.js" parses to 1, but SearchShardName(1) is
  // "search-0001.js".
  return nameOf(static_cast<std::uint32_t>(number)) == name ? static_cast<std::uint32_t>(number) : 0;
}

// Removes the files of one numbered series whose number is above `keep` and that `why`
// finds to be the export's own.
template <class NameOf, class Why>
int RemoveBeyond(const std::string& dir, std::string_view stem, std::string_view suffix, NameOf nameOf,
                 std::uint32_t keep, Why why, std::vector<PageLeftAlone>& left, std::string& failed) {
  std::vector<std::string> stale;
  if (DIR* folder = ::opendir(dir.c_str())) {
    while (const dirent* item = ::readdir(folder)) {
      std::string name = item->d_name;
      // A name outside the series gives 0, which is never above keep, so it cannot become a
      // candidate.
      if (NumberIn(name, stem, suffix, nameOf) > keep) stale.push_back(std::move(name));
    }
    ::closedir(folder);
  }
  // Removed after the listing of the folder, which removing would disturb.
  for (const std::string& name : stale) {
    std::string notOurs = why(name);
    if (!notOurs.empty()) {
      // A file that is not the export's own is noted and passed over; it does not count as a
      // failure.
      left.push_back({name, std::move(notOurs)});
      continue;
    }
    // A file someone else removed meanwhile is as good as removed.
    if (::unlink((dir + "/" + name).c_str()) != 0 && errno != ENOENT) {
      failed = name;
      return errno;
    }
  }
  return 0;
}

}  // namespace

std::string NewPageName(std::uint32_t page) {
  // 0 and 1 both mean the first page, whose name carries no number.
  if (page <= 1) return "new.html";
  return "new-" + std::to_string(page) + ".html";
}

std::string SearchShardName(std::uint32_t shard) {
  char name[32];
  std::snprintf(name, sizeof name, "search-%04u.js", static_cast<unsigned>(shard));
  return name;
}

// The loop stops at one character, so the root folder "/" keeps its slash.
std::string WebFolder(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir.empty()) dir = ".";
  return dir;
}

bool IsNewPageName(std::string_view name) { return NumberIn(std::string(name), "new-", ".html", NewPageName) > 1; }

bool IsSearchShardName(std::string_view name) {
  return NumberIn(std::string(name), "search-", ".js", SearchShardName) > 0;
}

int RemoveStaleNewPages(const std::string& dir, std::uint32_t pages, std::vector<PageLeftAlone>& left,
                        std::string& failed) {
  // With 0 pages or 1 the same files go, from "new-2.html" on; "new.html" does not fit the pattern
  // and stays.
  return RemoveBeyond(
      dir, "new-", ".html", NewPageName, std::max<std::uint32_t>(pages, 1),
      [&](const std::string& name) { return WhyNotAPage(dir, name); }, left, failed);
}

int RemoveStaleSearchShards(const std::string& dir, std::uint32_t shards, std::vector<PageLeftAlone>& left,
                            std::string& failed) {
  return RemoveBeyond(
      dir, "search-", ".js", SearchShardName, shards,
      [&](const std::string& name) { return WhyNotOurs(dir, name, "shard", "lorvaneShard(", ""); }, left, failed);
}

void ReportLeftAlone(const std::string& dir, const std::vector<PageLeftAlone>& left) {
  for (const PageLeftAlone& page : left) {
    common::WriteColoured(console::kLightRed,
                          common::ShortString("\r\nNot removed: ") + (dir + "/" + page.name) + " " + page.why);
  }
}

bool IsWebPageName(std::string_view name) {
  if (name == html_pages::kIndexName || name == html_pages::kNewFilesName || name == html_pages::kStylesheetName ||
      name == kScriptName || name == kSearchPageName || IsNewPageName(name) || IsSearchShardName(name)) {
    return true;
  }
  std::uint32_t record = 0;
  std::uint32_t page = 0;
  // Only the answer matters here; the record and page numbers that the parser fills in are
  // dropped.
  return ParseAreaPageName(std::string(name), record, page);
}

}  // namespace lister
