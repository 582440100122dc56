#pragma once
// The fixed parts of the web pages: the stylesheet, the head and foot of every page and the
// heads of the tables. The pages themselves are put together by HtmlExport.
#include <string_view>

namespace lister::html_pages {

inline constexpr std::string_view kStylesheetName = "lorvane.css";
inline constexpr std::string_view kIndexName = "index.html";
inline constexpr std::string_view kNewFilesName = "new.html";

// The whole stylesheet: readable on a phone (the table folds into blocks) and in print.
std::string_view Stylesheet();

// From the doctype to the opening <title>; the page then writes its title.
inline constexpr std::string_view kPageStart =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
// From the end of the title to the open <body>.
inline constexpr std::string_view kHeadEnd =
    "</title>\n<link rel=\"stylesheet\" href=\"lorvane.css\">\n</head>\n<body>\n";
inline constexpr std::string_view kPageEnd = "</body>\n</html>\n";

// The columns of a table of files; its rows follow.
inline constexpr std::string_view kFileTableStart =
    "<table class=\"files\">\n<thead><tr><th scope=\"col\">Name</th><th scope=\"col\" class=\"num\">Size</th>"
    "<th scope=\"col\">Date</th><th scope=\"col\" class=\"num\">Downloads</th>"
    "<th scope=\"col\">Description</th></tr></thead>\n<tbody>\n";
inline constexpr std::string_view kFileTableEnd = "</tbody>\n</table>\n";

inline constexpr std::string_view kAreaTableStart =
    "<table class=\"areas\">\n<thead><tr><th scope=\"col\" class=\"num\">Area</th>"
    "<th scope=\"col\">Name</th><th scope=\"col\" class=\"num\">Files</th>"
    "<th scope=\"col\" class=\"num\">Kbytes</th><th scope=\"col\" class=\"num\">Downloads</th>"
    "<th scope=\"col\" class=\"num\">New files</th><th scope=\"col\" class=\"num\">Pages</th></tr>"
    "</thead>\n<tbody>\n";

}  // namespace lister::html_pages
