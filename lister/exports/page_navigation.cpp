/*
 * Works out which page numbers to show and writes the links around them. Near either end the
 * window slides to keep its width, and steps that lead nowhere stay as plain text, so the row
 * keeps its shape from page to page.
 */
#include "lister/exports/page_navigation.h"

#include <algorithm>

#include "lister/exports/web_figures.h"

namespace lister {
namespace {

constexpr std::uint32_t kWindow = 7;

// A step link ("Next"), or its text alone where there is no such page.
void Step(dos::OutputFile& out, bool present, const std::string& href, std::string_view rel, std::string_view text) {
  out.Write("<li>");
  if (present) {
    out.Write("<a href=\"");
    out.Write(href);
    out.Put('"');
    if (!rel.empty()) {
      out.Write(" rel=\"");
      out.Write(rel);
      out.Put('"');
    }
    out.Put('>');
    out.Write(text);
    out.Write("</a>");
  } else {
    out.Write("<span class=\"off\">");
    out.Write(text);
    out.Write("</span>");
  }
  out.Write("</li>");
}

}  // namespace

PageWindow WindowAround(std::uint32_t page, std::uint32_t pages) {
  PageWindow w;
  if (pages <= kWindow) {
    w.last = pages;
    return w;
  }
  const std::uint32_t half = kWindow / 2;
  // The test keeps the unsigned subtraction from wrapping. Of 20 pages, page 10 gives 7 to 13;
  // page 2 starts at 1; page 19 would start at 16 and is moved back to 14, so the window ends at
  // 20.
  w.first = page > half ? page - half : 1;
  w.first = std::min(w.first, pages - kWindow + 1);
  w.last = w.first + kWindow - 1;
  return w;
}

void WritePageNavigation(dos::OutputFile& out, std::uint32_t page, std::uint32_t pages, std::string_view label,
                         const PageNamer& nameOf) {
  if (pages <= 1) return;
  out.Write("<nav class=\"pages\" aria-label=\"");
  out.Write(label);
  out.Write("\">\n<p>Page ");
  WriteGroupedCount(out, page);
  out.Write(" of ");
  WriteGroupedCount(out, pages);
  out.Write("</p>\n<ul>");
  Step(out, page > 1, nameOf(1), "", "\xC2\xAB First");
  // The name is made even where the step is off: page 1 asks nameOf for page 0 here, and the last
  // page asks below for the one after it, so a namer must accept both.
  Step(out, page > 1, nameOf(page - 1), "prev", "\xE2\x80\xB9 Previous");
  const PageWindow window = WindowAround(page, pages);
  for (std::uint32_t p = window.first; p <= window.last; ++p) {
    out.Write("<li><a href=\"");
    out.Write(nameOf(p));
    out.Write(p == page ? "\" aria-current=\"page\">" : "\">");
    WriteGroupedCount(out, p);
    out.Write("</a></li>");
  }
  Step(out, page < pages, nameOf(page + 1), "next", "Next \xE2\x80\xBA");
  Step(out, page < pages, nameOf(pages), "", "Last \xC2\xBB");
  out.Write("</ul>\n</nav>\n");
}

}  // namespace lister
