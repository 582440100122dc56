#pragma once
// The fixed parts of the web pages: the stylesheet, the head and foot of every page and the
// head of the table of areas. The pages themselves are put together by HtmlExport,
// NewFilePages and SearchIndex.
#include <string_view>

namespace lister::html_pages {

inline constexpr std::string_view kStylesheetName = "lorvane.css";
inline constexpr std::string_view kIndexName = "index.html";
inline constexpr std::string_view kNewFilesName = "new.html";

// The whole stylesheet: readable on a phone (the tables fold into cards whose figures keep
// their labels) and in print.
std::string_view Stylesheet();

// From the doctype to the opening <title>; the page then writes its title.
inline constexpr std::string_view kPageStart =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
// From the end of the title to the open <body>: the stylesheet, then the script, which only
// adds to a page that works without it (the search box, an area page's filter, the search).
inline constexpr std::string_view kStylesheetLink = "</title>\n<link rel=\"stylesheet\" href=\"lorvane.css\">\n";
inline constexpr std::string_view kHeadEnd =
    "</title>\n<link rel=\"stylesheet\" href=\"lorvane.css\">\n<script src=\"lorvane.js\" defer></script>\n"
    "</head>\n<body>\n";
static_assert(kHeadEnd.starts_with(kStylesheetLink));
inline constexpr std::string_view kPageEnd = "</body>\n</html>\n";

inline constexpr std::string_view kAreaTableStart =
    "<table class=\"areas\">\n<thead><tr><th scope=\"col\" class=\"num\">Area</th>"
    "<th scope=\"col\">Name</th><th scope=\"col\" class=\"num\">Files</th>"
    "<th scope=\"col\" class=\"num\">Size</th><th scope=\"col\" class=\"num\">Downloads</th>"
    "<th scope=\"col\" class=\"num\">New files</th><th scope=\"col\" class=\"num\">Pages</th></tr>"
    "</thead>\n<tbody>\n";

}  // namespace lister::html_pages
