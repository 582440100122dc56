/*
 * Builds the text that the pages of a run repeat once, in the constructor, and writes it around
 * each page's own content. The write methods only read those strings, so threads can share one
 * object as long as each has its own output. The free functions give an area the same title and
 * anchor wherever it is named.
 */
#include "lister/exports/page_chrome.h"

#include <cstdio>

#include "lister/exports/export_text.h"
#include "lister/exports/html_page_names.h"
#include "lister/exports/html_pages.h"
#include "lister/exports/web_text.h"

namespace lister {

PageChrome::PageChrome(const RunFacts& facts) {
  const common::ShortString& name = facts.stats.systemName;
  if (!name.empty()) titleEnd_ = " \xE2\x80\x93 " + WebText(name.view());  // an en dash
  // A heading or link may not be empty: a board without a name is "File areas".
  homeText_ = name.empty() ? "File areas" : WebText(name.view());
  // The moment comes from the run's facts, not from a clock read for each page, so all footers
  // agree. Zeros are filled in: hour 7, minute 5 reads 07:05.
  const dos::LocalDateTime now = facts.now;
  char moment[64];
  std::snprintf(moment, sizeof moment, "%04u-%02u-%02u %02u:%02u", unsigned{now.year}, unsigned{now.month},
                unsigned{now.day}, unsigned{now.hour}, unsigned{now.minute});
  generatedBy_ = "Written by " + WebText((facts.programName + " " + facts.programVersion).view()) + " on " + moment + ".";
}

void PageChrome::WriteHead(dos::OutputFile& out, std::string_view titleHtml) const {
  out.Write(html_pages::kPageStart);
  out.Write(titleHtml);
  out.Write(titleEnd_);
  out.Write(html_pages::kHeadEnd);
}

void PageChrome::WriteFooter(dos::OutputFile& out) const {
  out.Write("<footer>");
  out.Write(generatedBy_);
  out.Write("</footer>\n");
  out.Write(html_pages::kPageEnd);
}

void WriteAreaTitle(dos::OutputFile& out, std::uint16_t area, std::string_view cp437Name) {
  out.Write("Area ");
  WriteInteger(out, area);
  out.Write(": ");
  WriteWebText(out, cp437Name);
}

std::string AreaAnchor(std::uint32_t record) {
  std::string name = AreaPageName(record, 1);
  return name.substr(0, name.size() - 5);
}

}  // namespace lister
