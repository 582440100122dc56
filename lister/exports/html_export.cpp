#include "lister/exports/html_export.h"

#include <cstdio>

#include "common/console_output.h"

#include "lister/exports/export_text.h"
#include "lister/exports/html_page_names.h"
#include "lister/exports/html_pages.h"
#include "lister/lists/output_failure.h"
#include "platform/console/pc_colours.h"

namespace lister {
namespace {

constexpr std::string_view kKind = "the web page";

void Link(dos::OutputFile& out, std::string_view href, std::string_view text) {
  out.Write("<a href=\"");
  out.Write(href);
  out.Write("\">");
  out.Write(text);
  out.Write("</a>");
}

// "Area 7: Name", the name escaped.
void WriteAreaTitle(dos::OutputFile& out, std::uint16_t area, std::string_view name) {
  out.Write("Area ");
  WriteInteger(out, area);
  out.Write(": ");
  WriteHtmlText(out, name);
}

// The id of an area's section in new.html: its first page's name without ".html".
std::string AreaAnchor(std::uint32_t record) {
  std::string name = AreaPageName(record, 1);
  return name.substr(0, name.size() - 5);
}

void NumberCell(dos::OutputFile& out, std::int64_t value) {
  out.Write("<td class=\"num\">");
  WriteInteger(out, value);
  out.Write("</td>");
}

}  // namespace

HtmlExport::HtmlExport(std::string dir) : dir_(std::move(dir)) {
  while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
  if (dir_.empty()) dir_ = ".";
}

std::string HtmlExport::PathOf(std::string_view name) const { return dir_ + "/" + std::string(name); }

void HtmlExport::WriteTitle(dos::OutputFile& out, std::string_view title) {
  out.Write(html_pages::kPageStart);
  WriteHtmlText(out, title);
  if (!systemName_.empty()) {
    out.Write(" \xE2\x80\x93 ");  // an en dash
    WriteHtmlText(out, systemName_.view());
  }
  out.Write(html_pages::kHeadEnd);
}

void HtmlExport::WriteFooter(dos::OutputFile& out) {
  out.Write("<footer>");
  out.Write(generatedBy_);
  out.Write("</footer>\n");
  out.Write(html_pages::kPageEnd);
}

void HtmlExport::OnRunStart(const RunFacts& facts) {
  systemName_ = facts.stats.systemName;
  // A heading or link may not be empty: a board without a name is "File areas".
  homeText_ = systemName_.empty() ? "File areas" : HtmlText(systemName_.view());
  generatedBy_ = "Written by " + HtmlText((facts.programName + " " + facts.programVersion).view()) +
                 " on " + MomentText(facts.now, ' ', false) + ".";

  dos::OutputFile css;
  css.Create(PathOf(html_pages::kStylesheetName));
  css.Write(html_pages::Stylesheet());
  if (!css.Finish()) failure_ = OutputFailureMessage(css, kKind);

  index_.Create(PathOf(html_pages::kIndexName));
  WriteTitle(index_, "File areas");
  index_.Write("<header>\n<h1>");
  index_.Write(homeText_);
  index_.Write("</h1>\n<p>The file areas of this board and their files.</p>\n</header>\n<nav>");
  Link(index_, html_pages::kNewFilesName, "New files");
  index_.Write("</nav>\n<main>\n<ul class=\"stats\">\n<li><b>");
  WriteInteger(index_, facts.stats.systemCalls);
  index_.Write("</b> system calls in <b>");
  WriteInteger(index_, facts.stats.onlineDays);
  index_.Write("</b> on-line days</li>\n<li><b>");
  WriteInteger(index_, facts.stats.userCount);
  index_.Write("</b> users</li>\n</ul>\n");
  index_.Write(html_pages::kAreaTableStart);

  newPage_.Create(PathOf(html_pages::kNewFilesName));
  WriteTitle(newPage_, "New files");
  newPage_.Write("<header>\n<p>");
  Link(newPage_, html_pages::kIndexName, homeText_);
  newPage_.Write("</p>\n<h1>New files</h1>\n<p>");
  if (facts.hasNewfiles) {
    newPage_.Write("The files of the last ");
    WriteInteger(newPage_, facts.daysInNewfiles);
    newPage_.Write(" days, by area.");
  } else {
    newPage_.Write("This board keeps no list of new files.");
  }
  newPage_.Write("</p>\n</header>\n<nav>");
  Link(newPage_, html_pages::kIndexName, "All areas");
  newPage_.Write("</nav>\n<main>\n");
}

void HtmlExport::OnAreaStart(const ObservedArea& area) {
  area_ = area.number;
  record_ = area.record;
  areaName_ = common::ShortString(area.name);
  page_ = 1;
  lines_.StartArea();
  newSectionOpen_ = false;
  OpenAreaPage();
}

void HtmlExport::OpenAreaPage() {
  areaPage_.Create(PathOf(AreaPageName(record_, page_)));
  entriesOnPage_ = 0;
  areaPage_.Write(html_pages::kPageStart);
  WriteAreaTitle(areaPage_, area_, areaName_.view());
  if (page_ > 1) {
    areaPage_.Write(", page ");
    WriteInteger(areaPage_, page_);
  }
  if (!systemName_.empty()) {
    areaPage_.Write(" \xE2\x80\x93 ");
    WriteHtmlText(areaPage_, systemName_.view());
  }
  areaPage_.Write(html_pages::kHeadEnd);
  areaPage_.Write("<header>\n<p>");
  Link(areaPage_, html_pages::kIndexName, homeText_);
  areaPage_.Write("</p>\n<h1>");
  WriteAreaTitle(areaPage_, area_, areaName_.view());
  areaPage_.Write("</h1>\n</header>\n<nav>");
  Link(areaPage_, html_pages::kIndexName, "All areas");
  areaPage_.Put(' ');
  Link(areaPage_, html_pages::kNewFilesName, "New files");
  if (page_ > 1) {
    areaPage_.Put(' ');
    Link(areaPage_, AreaPageName(record_, page_ - 1), "\xE2\x86\x90 Previous page");
    areaPage_.Write(" <span>Page ");
    WriteInteger(areaPage_, page_);
    areaPage_.Write("</span>");
  }
  areaPage_.Write("</nav>\n<main>\n");
}

void HtmlExport::CloseAreaPage(bool hasNext) {
  areaPage_.Write("</main>\n");
  if (page_ > 1 || hasNext) {
    areaPage_.Write("<nav>");
    if (page_ > 1) {
      Link(areaPage_, AreaPageName(record_, page_ - 1), "\xE2\x86\x90 Previous page");
      areaPage_.Put(' ');
    }
    areaPage_.Write("<span>Page ");
    WriteInteger(areaPage_, page_);
    areaPage_.Write("</span>");
    if (hasNext) areaPage_.Put(' ');
    if (hasNext) Link(areaPage_, AreaPageName(record_, page_ + 1), "Next page \xE2\x86\x92");
    areaPage_.Write("</nav>\n");
  }
  WriteFooter(areaPage_);
  areaPage_.Finish();
}

void HtmlExport::CloseOpenParts() {
  if (lines_.part() == ExportAreaLines::Part::kHeadLines) {
    areaPage_.Write("</pre>\n");
  } else if (lines_.part() == ExportAreaLines::Part::kEntries) {
    areaPage_.Write("</td></tr>\n");
    if (lines_.lastIsNew()) newPage_.Write("</td></tr>\n");
  }
}

void HtmlExport::WriteRow(dos::OutputFile& out, const ObservedEntry& entry) {
  out.Write(entry.missing ? "<tr class=\"missing\"><td>" : "<tr><td>");
  WriteHtmlText(out, entry.name);
  // Marked in words, not only by colour; the blank keeps the word apart when read aloud.
  if (entry.isNew) out.Write(" <span class=\"tag new\">new</span>");
  if (entry.missing) out.Write(" <span class=\"tag missing\">missing</span>");
  out.Write("</td><td class=\"num\">");
  if (entry.missing) {
    out.Write("\xE2\x80\x93");
  } else if (!entry.sizeIsNumber) {
    WriteHtmlText(out, entry.sizeText);  // as the list shows it; it counts as no bytes
  } else {
    WriteInteger(out, entry.size);
  }
  out.Write("</td><td>");
  if (const CalendarDate date = CalendarDateOf(entry); date.valid) {
    out.Write("<time datetime=\"");
    WriteIsoDate(out, date);
    out.Write("\">");
    WriteIsoDate(out, date);
    out.Write("</time>");
  } else {
    WriteHtmlText(out, entry.dateText);
  }
  out.Write("</td>");
  NumberCell(out, entry.downloads);
  out.Write("<td>");
  WriteHtmlText(out, TrimBlanks(entry.description));
}

void HtmlExport::OnEntry(const ObservedEntry& entry) {
  const bool inEntries = lines_.part() == ExportAreaLines::Part::kEntries;
  const bool pageFull = inEntries && entriesOnPage_ == kEntriesPerPage;
  CloseOpenParts();
  if (pageFull) {
    areaPage_.Write(html_pages::kFileTableEnd);
    CloseAreaPage(true);
    ++page_;
    OpenAreaPage();
  }
  if (!inEntries || pageFull) areaPage_.Write(html_pages::kFileTableStart);
  lines_.TakeEntry(entry);
  ++entriesOnPage_;
  WriteRow(areaPage_, entry);
  if (!entry.isNew) return;
  if (!newSectionOpen_) {
    newSectionOpen_ = true;
    const std::string anchor = AreaAnchor(record_);
    newPage_.Write("<section id=\"");
    newPage_.Write(anchor);
    newPage_.Write("\">\n<h2><a href=\"");
    newPage_.Write(AreaPageName(record_, 1));
    newPage_.Write("\">");
    WriteAreaTitle(newPage_, area_, areaName_.view());
    newPage_.Write("</a></h2>\n");
    newPage_.Write(html_pages::kFileTableStart);
  }
  WriteRow(newPage_, entry);
}

void HtmlExport::OnContinuation(const ObservedContinuation& line) {
  const ExportAreaLines::Place place = lines_.TakeContinuation();
  const std::string_view text = TrimBlanks(line.text);
  if (place.head) {
    // Text above the first file, often a banner drawn in characters: kept as laid out.
    if (place.first) {
      areaPage_.Write("<pre class=\"head\">");
    } else {
      areaPage_.Put('\n');
    }
    WriteHtmlText(areaPage_, text.empty() ? std::string_view() : line.text);
    return;
  }
  if (!place.first) areaPage_.Write("<br>");
  WriteHtmlText(areaPage_, text);
  if (lines_.lastIsNew()) {
    if (!place.first) newPage_.Write("<br>");
    WriteHtmlText(newPage_, text);
  }
}

void HtmlExport::OnAreaEnd(const AreaTotals& totals) {
  CloseOpenParts();
  if (lines_.part() == ExportAreaLines::Part::kEntries) {
    areaPage_.Write(html_pages::kFileTableEnd);
  } else {
    areaPage_.Write("<p>No files in this area.</p>\n");
  }
  CloseAreaPage(false);
  written_.emplace_back(record_, page_);
  if (newSectionOpen_) {
    newPage_.Write(html_pages::kFileTableEnd);
    newPage_.Write("</section>\n");
  }
  WriteIndexRow(totals);
  lines_.EndArea();
}

void HtmlExport::WriteIndexRow(const AreaTotals& totals) {
  index_.Write("<tr>");
  NumberCell(index_, area_);
  index_.Write("<td>");
  Link(index_, AreaPageName(record_, 1), HtmlText(areaName_.view()));
  index_.Write("</td>");
  NumberCell(index_, totals.files);
  NumberCell(index_, totals.bytes / 1024);
  NumberCell(index_, totals.downloads);
  index_.Write("<td class=\"num\">");
  if (lines_.areaNewFiles() > 0) {
    char count[24];
    std::snprintf(count, sizeof count, "%lld", static_cast<long long>(lines_.areaNewFiles()));
    Link(index_, std::string(html_pages::kNewFilesName) + "#" + AreaAnchor(record_), count);
  } else {
    index_.Put('0');
  }
  index_.Write("</td><td class=\"num\">");
  if (page_ == 1) {
    index_.Put('1');
  } else {
    // Every page of a split area, so a reader can jump into the middle of it.
    for (std::uint32_t p = 1; p <= page_; ++p) {
      if (p > 1) index_.Put(' ');
      char number[16];
      std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(p));
      Link(index_, AreaPageName(record_, p), number);
    }
  }
  index_.Write("</td></tr>\n");
}

void HtmlExport::OnRunEnd(const RunFacts& facts) {
  const SystemStats& s = facts.stats;
  if (lines_.newFiles() == 0) newPage_.Write("<p>No new files.</p>\n");
  newPage_.Write("</main>\n");
  WriteFooter(newPage_);

  // A table body may not be empty.
  if (written_.empty()) index_.Write("<tr><td colspan=\"7\">No file areas are included.</td></tr>\n");
  index_.Write("</tbody>\n<tfoot><tr><td></td><td>All areas</td>");
  NumberCell(index_, s.totalFiles);
  NumberCell(index_, s.totalKbytes);
  NumberCell(index_, s.totalDownloads);
  NumberCell(index_, lines_.newFiles());
  index_.Write("<td></td></tr></tfoot>\n</table>\n<ul class=\"stats\">\n<li><b>");
  WriteInteger(index_, s.totalKbytes / 1024);
  index_.Write("</b> mbytes available in <b>");
  WriteInteger(index_, s.totalFiles);
  index_.Write("</b> files</li>\n<li><b>");
  WriteInteger(index_, s.downloadedKbytes / 1024);
  index_.Write("</b> mbytes downloaded in <b>");
  WriteInteger(index_, s.totalDownloads);
  index_.Write("</b> downloads</li>\n</ul>\n</main>\n");
  WriteFooter(index_);

  // The index last: it links to every other page, which is then in place.
  // A failed page leaves the index as it was, with the old pages it links to.
  if (!newPage_.Finish() || !index_.Finish() || Failure()) return;
  std::string failed;
  if (int error = RemoveStaleAreaPages(dir_, std::move(written_), leftAlone_, failed); error != 0) {
    failure_ = OutputFailureMessage("remove", "the old web page", PathOf(failed), error);
  }
}

void HtmlExport::OnOutputsDone(const RunFacts& facts) {
  (void)facts;
  for (const PageLeftAlone& page : leftAlone_) {
    common::WriteColoured(console::kLightRed, common::ShortString("\r\nNot removed: ") + PathOf(page.name) +
                                                  " " + page.why);
  }
}

std::optional<std::string> HtmlExport::Failure() const {
  if (!failure_.empty()) return failure_;
  for (const dos::OutputFile* file : {&index_, &newPage_, &areaPage_}) {
    if (file->failed()) return OutputFailureMessage(*file, kKind);
  }
  return std::nullopt;
}

}  // namespace lister
