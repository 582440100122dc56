#pragma once
// The names of the web folder's files besides the area pages (html_page_names.h): the pages
// of new.html and the shards of the search index, and the clearing of the ones a previous
// run wrote beyond this run's count. Only regular files of exactly these patterns that hold
// what the export writes are ever removed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lister/exports/html_page_names.h"

namespace lister {

inline constexpr std::string_view kSearchPageName = "search.html";
inline constexpr std::string_view kScriptName = "lorvane.js";

// "new.html" for the first page, "new-2.html" for the second, and so on.
std::string NewPageName(std::uint32_t page);
// "search-0001.js", "search-0002.js", ... (more digits from 10,000 on).
std::string SearchShardName(std::uint32_t shard);
// Whether a name is one of those, exactly as they are written ("new-1.html" is not).
bool IsNewPageName(std::string_view name);
bool IsSearchShardName(std::string_view name);

// Whether the export writes a file of this name into its folder: the index, the pages of
// new.html, the stylesheet, the script, the search page and its shards, or an area's page.
bool IsWebPageName(std::string_view name);

// The folder as the exports name their files in it: without trailing slashes, "." for "".
std::string WebFolder(std::string dir);

// Removes from `dir` the pages of new.html after the first `pages`, or the shards of the
// search index after the first `shards`. What has such a name but is no such file stays, and
// is added to `left`. Give 0, or the errno of the first removal that failed with that file's
// name in `failed`.
[[nodiscard]] int RemoveStaleNewPages(const std::string& dir, std::uint32_t pages, std::vector<PageLeftAlone>& left,
                                      std::string& failed);
[[nodiscard]] int RemoveStaleSearchShards(const std::string& dir, std::uint32_t shards,
                                          std::vector<PageLeftAlone>& left, std::string& failed);

// A line "Not removed: DIR/NAME is a folder" on the run's screen for each file left alone.
void ReportLeftAlone(const std::string& dir, const std::vector<PageLeftAlone>& left);

}  // namespace lister
