#pragma once
// The script of the web pages (lorvane.js). The pages work without it: it adds a search box
// to every page, a filter over the rows of an area page, and the search of search.html,
// which reads the shards of the index that SearchIndex writes.
#include <string_view>

namespace lister {

std::string_view WebScript();

}  // namespace lister
