/*
 * Writes the index page, the stylesheet and the script, and feeds the pages of new files, while
 * the run's events come in. The index stays open from the start of the run to its end and gains
 * one row per area, with totals summed on the way for its foot. Every entry is counted to find its
 * page and row, but only new ones are passed on, with a link to that place. At the end the
 * new-file pages are finished first, then the index, and only then are old pages removed.
 */
#include "lister/exports/html_export.h"

#include "lister/exports/export_text.h"
#include "lister/exports/file_rows.h"
#include "lister/exports/html_page_names.h"
#include "lister/exports/html_pages.h"
#include "lister/exports/page_navigation.h"
#include "lister/exports/web_figures.h"
#include "lister/exports/web_file_names.h"
#include "lister/exports/web_script.h"
#include "lister/exports/web_text.h"
#include "lister/lists/output_failure.h"

namespace lister {
namespace {

constexpr std::string_view kKind = "the web page";

void CountCell(dos::OutputFile& out, std::int64_t value) {
  out.Write("<td class=\"num\">");
  WriteGroupedCount(out, value);
  out.Write("</td>");
}

}  // namespace

HtmlExport::HtmlExport(std::string dir, DownloadLinks links)
    : dir_(WebFolder(std::move(dir))), links_(std::move(links)), newPages_(dir_, chrome_) {}

std::string HtmlExport::PathOf(std::string_view name) const { return dir_ + "/" + std::string(name); }

bool HtmlExport::Failed() const { return Failure().has_value(); }

void HtmlExport::OnRunStart(const RunFacts& facts) {
  // Set before any page is begun, as the heads and the home text come from it.
  chrome_ = PageChrome(facts);

  dos::OutputFile file;
  file.Create(PathOf(html_pages::kStylesheetName));
  file.Write(html_pages::Stylesheet());
  // The result is left to the check after the script: the failure stays with `file`, so one test
  // covers both.
  static_cast<void>(file.Finish());
  // A failed file takes no more: the script is not even begun then.
  file.Create(PathOf(kScriptName));
  file.Write(WebScript());
  if (!file.Finish()) failure_ = OutputFailureMessage(file, kKind);

  newPages_.Start(facts);

  index_.Create(PathOf(html_pages::kIndexName));
  chrome_.WriteHead(index_, "File areas");
  index_.Write("<header>\n<h1>");
  index_.Write(chrome_.homeText());
  index_.Write("</h1>\n<p>The file areas of this board and their files.</p>\n</header>\n");
  index_.Write("<nav aria-label=\"Site\"><a href=\"new.html\">New files</a></nav>\n<main>\n<ul class=\"stats\">\n<li><b>");
  WriteGroupedCount(index_, facts.stats.systemCalls);
  index_.Write("</b> system calls in <b>");
  WriteGroupedCount(index_, facts.stats.onlineDays);
  index_.Write("</b> on-line days</li>\n");
  CountItem(index_, facts.stats.userCount, "user", "users");
  index_.Write("\n</ul>\n");
  index_.Write(html_pages::kAreaTableStart);
}

// Clears what belongs to one area. kHead together with lastIsNew_ keeps lines that come before the
// area's first entry from being added to a new file of the area before.
void HtmlExport::OnAreaStart(const ObservedArea& area) {
  area_ = area.number;
  record_ = area.record;
  areaName_ = common::ShortString(area.name);
  folderUrl_ = links_.FolderUrl(area.fileDir, area.hostFolder);
  part_ = AreaPart::kHead;
  lastIsNew_ = false;
  areaNewFiles_ = 0;
  rows_.Reset();
  newPages_.AreaStart(area_, record_, areaName_.view());
}

void HtmlExport::OnEntry(const ObservedEntry& entry) {
  part_ = AreaPart::kEntries;
  // Every entry takes its place, so a new one's is where the area's pages have it.
  const RowPlace place = rows_.Next(entry.name);
  lastIsNew_ = entry.isNew;
  // Leaves after the place is counted and lastIsNew_ is set; the continuation lines of an entry
  // that is not new are dropped through that flag.
  if (!entry.isNew) return;
  ++areaNewFiles_;
  // Stays empty when the folder has no URL or the name cannot be linked; the row then gets no
  // download link.
  downloadName_.clear();
  if (folderUrl_) static_cast<void>(AppendDownloadName(downloadName_, entry.name, entry.diskName, entry.missing));
  FileRow row;
  row.name = entry.name;
  row.size = entry.size;
  row.sizeText = entry.sizeText;
  row.sizeIsNumber = entry.sizeIsNumber;
  row.missing = entry.missing;
  row.isNew = true;
  row.date = CalendarDateOf(entry);
  row.dateText = entry.dateText;
  row.downloads = entry.downloads;
  row.description = entry.description;
  // A name is appended only when folderUrl_ is set, so a non-empty name means it can be
  // dereferenced.
  const std::string download = downloadName_.empty() ? std::string() : *folderUrl_ + downloadName_;
  newPages_.Entry(row, AreaPageName(record_, place.page) + "#" + std::string(place.id), download);
}

void HtmlExport::OnContinuation(const ObservedContinuation& line) {
  if (part_ == AreaPart::kEntries && lastIsNew_) newPages_.Line(line.text);
}

void HtmlExport::OnAreaEnd(const AreaTotals& totals) {
  // Kept for the end of the run, where the page count of each area tells current pages from stale
  // ones.
  written_.emplace_back(record_, rows_.pages());
  // The page it returns is where the index row links its count of new files, so the area is closed
  // there before the row is written.
  const std::uint32_t newPage = newPages_.AreaEnd();
  bytes_ += totals.bytes;
  downloadedBytes_ += totals.downloadedBytes;
  files_ += totals.files;
  downloads_ += totals.downloads;
  WriteIndexRow(totals, rows_.pages(), newPage);
  // Lines that come between two areas belong to no entry.
  part_ = AreaPart::kHead;
}

// Writes seven cells: number, name, files, size, downloads, new files and pages. The foot and the
// row for an empty index in OnRunEnd have to span the same seven.
void HtmlExport::WriteIndexRow(const AreaTotals& totals, std::uint32_t pages, std::uint32_t newPage) {
  index_.Write("<tr><td class=\"num\">");
  WriteInteger(index_, area_);
  index_.Write("</td><td><a href=\"");
  index_.Write(AreaPageName(record_, 1));
  index_.Write("\">");
  WriteWebText(index_, areaName_.view());
  index_.Write("</a></td>");
  CountCell(index_, totals.files);
  WriteSizeCell(index_, totals.bytes);
  CountCell(index_, totals.downloads);
  index_.Write("<td class=\"num\">");
  // Without new files there is nothing to link to, so newPage is not used and a plain 0 is shown.
  if (areaNewFiles_ > 0) {
    index_.Write("<a href=\"");
    index_.Write(NewPageName(newPage));
    index_.Put('#');
    index_.Write(AreaAnchor(record_));
    index_.Write("\">");
    WriteGroupedCount(index_, areaNewFiles_);
    index_.Write("</a>");
  } else {
    index_.Put('0');
  }
  index_.Write("</td><td class=\"num\">");
  // A single page is already linked by the area's name. With three pages the cell holds the links
  // 1 2 3.
  if (pages == 1) {
    index_.Put('1');
  } else {
    // Every page of a split area, so a reader can jump into the middle of it.
    for (std::uint32_t p = 1; p <= pages; ++p) {
      if (p > 1) index_.Put(' ');
      index_.Write("<a href=\"");
      index_.Write(AreaPageName(record_, p));
      index_.Write("\">");
      WriteGroupedCount(index_, p);
      index_.Write("</a>");
    }
  }
  index_.Write("</td></tr>\n");
}

void HtmlExport::OnRunEnd(const RunFacts& facts) {
  (void)facts;
  // Finished before the index, and not at all after a failure.
  if (!Failed()) newPages_.Finish();

  // A table body may not be empty.
  if (written_.empty()) index_.Write("<tr><td class=\"none\" colspan=\"7\">No file areas are included.</td></tr>\n");
  index_.Write("</tbody>\n<tfoot><tr><td></td><td>All areas</td>");
  CountCell(index_, files_);
  WriteSizeCell(index_, bytes_);
  CountCell(index_, downloads_);
  CountCell(index_, newPages_.files());
  index_.Write("<td></td></tr></tfoot>\n</table>\n<ul class=\"stats\">\n<li><b>");
  WriteSizeElement(index_, bytes_);
  index_.Write("</b> available in <b>");
  WriteGroupedCount(index_, files_);
  index_.Write(files_ == 1 ? "</b> file</li>\n<li><b>" : "</b> files</li>\n<li><b>");
  WriteSizeElement(index_, downloadedBytes_);
  index_.Write("</b> downloaded in <b>");
  WriteGroupedCount(index_, downloads_);
  index_.Write(downloads_ == 1 ? "</b> download</li>\n</ul>\n</main>\n" : "</b> downloads</li>\n</ul>\n</main>\n");
  chrome_.WriteFooter(index_);

  // The index last: it links to every other page, which is then in place. A failed page
  // leaves the index as it was, with the old pages it links to.
  if (Failed() || !index_.Finish()) return;
  std::string failed;
  // Old pages go only once the new index is in place, as the old one may still link to them. The
  // second removal is skipped when the first fails, so `error` and `failed` describe the same
  // page.
  int error = RemoveStaleAreaPages(dir_, std::move(written_), leftAlone_, failed);
  if (error == 0) error = RemoveStaleNewPages(dir_, newPages_.pages(), leftAlone_, failed);
  if (error != 0) failure_ = OutputFailureMessage("remove", "the old web page", PathOf(failed), error);
}

void HtmlExport::OnOutputsDone(const RunFacts& facts) {
  (void)facts;
  // leftAlone_ was filled by the two removals in OnRunEnd.
  ReportLeftAlone(dir_, leftAlone_);
}

std::optional<std::string> HtmlExport::Failure() const {
  // A stored message comes first, then the index, then the new-file pages, so one failure is
  // reported even when several outputs failed.
  if (!failure_.empty()) return failure_;
  if (index_.failed()) return OutputFailureMessage(index_, kKind);
  return newPages_.Failure();
}

}  // namespace lister
