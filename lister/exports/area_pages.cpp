#include "lister/exports/area_pages.h"

#include "lister/exports/export_text.h"
#include "lister/exports/file_rows.h"
#include "lister/exports/html_page_names.h"
#include "lister/exports/page_navigation.h"
#include "lister/exports/web_figures.h"
#include "lister/exports/web_file_names.h"
#include "lister/exports/web_text.h"
#include "lister/lists/output_failure.h"

namespace lister {
namespace {

constexpr std::string_view kKind = "the web page";

// "<li><b>1,295</b> downloads</li>"
void CountItem(dos::OutputFile& out, std::int64_t value, std::string_view one, std::string_view many) {
  out.Write("<li><b>");
  WriteGroupedCount(out, value);
  out.Write("</b> ");
  out.Write(value == 1 ? one : many);
  out.Write("</li>");
}

}  // namespace

AreaPages::AreaPages(std::string dir, DownloadLinks links, unsigned part, unsigned parts)
    : dir_(WebFolder(std::move(dir))), links_(std::move(links)), part_(part), parts_(parts) {}

void AreaPages::Spooled(int error, std::string_view verb) {
  if (error != 0 && failure_.empty()) failure_ = OutputFailureMessage(verb, "the spool of the web pages in", dir_, error);
}

void AreaPages::OnRunStart(const RunFacts& facts) { chrome_ = PageChrome(facts); }

void AreaPages::OnAreaStart(const ObservedArea& area) {
  mine_ = areas_++ % parts_ == part_;
  if (!mine_) return;
  area_ = area.number;
  record_ = area.record;
  areaName_ = common::ShortString(area.name);
  requestFlag_ = area.requestFlag;
  downloadFlag_ = area.downloadFlag;
  folderUrl_ = links_.FolderUrl(area.fileDir, area.hostFolder);
  inEntries_ = false;
  newFiles_ = 0;
  rows_.Reset();
  // Made with the first area this part writes, so that a folder that takes no file is
  // reported by the first file of the run, the stylesheet.
  if (!spoolMade_) Spooled(spool_.Create(dir_), "create");
  spoolMade_ = true;
  Spooled(spool_.Clear());
}

void AreaPages::OnEntry(const ObservedEntry& entry) {
  if (!mine_) return;
  inEntries_ = true;
  if (entry.isNew) ++newFiles_;
  const RowPlace place = rows_.Next(entry.name);
  downloadName_.clear();
  if (folderUrl_) static_cast<void>(AppendDownloadName(downloadName_, entry.name, entry.diskName, entry.missing));
  spool_.Begin();
  spool_.Value('E');
  spool_.Value(entry.size);
  spool_.Value(entry.downloads);
  spool_.Value(CalendarDateOf(entry));
  spool_.Value(entry.missing);
  spool_.Value(entry.isNew);
  spool_.Value(entry.sizeIsNumber);
  spool_.Text(entry.name);
  spool_.Text(entry.sizeText);
  spool_.Text(entry.dateText);
  spool_.Text(entry.description);
  spool_.Text(place.id);
  spool_.Text(downloadName_);
  Spooled(spool_.End());
}

void AreaPages::OnContinuation(const ObservedContinuation& line) {
  if (!mine_) return;
  spool_.Begin();
  spool_.Value(inEntries_ ? 'L' : 'H');
  spool_.Text(line.text);
  Spooled(spool_.End());
}

void AreaPages::OpenPage(std::uint32_t page, std::uint32_t pages, const AreaTotals& totals) {
  page_.Create(dir_ + "/" + AreaPageName(record_, page));
  std::string title = "Area " + std::to_string(area_) + ": " + WebText(areaName_.view());
  if (page > 1) title += ", page " + std::to_string(page);
  chrome_.WriteHead(page_, title);
  page_.Write("<header>\n<p><a href=\"index.html\">");
  page_.Write(chrome_.homeText());
  page_.Write("</a></p>\n<h1>");
  WriteAreaTitle(page_, area_, areaName_.view());
  page_.Write("</h1>\n<ul class=\"flags\" aria-label=\"Flags\"><li>");
  WriteWebText(page_, requestFlag_);
  page_.Write("</li><li>");
  WriteWebText(page_, downloadFlag_);
  page_.Write("</li></ul>\n<ul class=\"stats totals\" aria-label=\"Totals\">");
  CountItem(page_, totals.files, "file", "files");
  page_.Write("<li><b>");
  WriteSizeElement(page_, totals.bytes);
  page_.Write("</b> in all</li>");
  CountItem(page_, totals.downloads, "download", "downloads");
  page_.Write("<li><b>");
  WriteSizeElement(page_, totals.downloadedBytes);
  page_.Write("</b> downloaded</li>");
  CountItem(page_, newFiles_, "new file", "new files");
  page_.Write("</ul>\n</header>\n<nav aria-label=\"Site\"><a href=\"index.html\">All areas</a> "
              "<a href=\"new.html\">New files</a></nav>\n");
  const std::uint32_t record = record_;
  WritePageNavigation(page_, page, pages, "Pages of this area",
                      [record](std::uint32_t p) { return AreaPageName(record, p); });
  page_.Write("<main>\n");
}

void AreaPages::ClosePage(std::uint32_t page, std::uint32_t pages) {
  page_.Write("</main>\n");
  const std::uint32_t record = record_;
  WritePageNavigation(page_, page, pages, "Pages of this area, again",
                      [record](std::uint32_t p) { return AreaPageName(record, p); });
  chrome_.WriteFooter(page_);
  static_cast<void>(page_.Finish());  // a failure stays with the file, for Failure()
}

void AreaPages::WritePages(const AreaTotals& totals) {
  const std::uint32_t pages = rows_.pages();
  std::uint32_t page = 1;
  OpenPage(page, pages, totals);
  RecordSpool::Reader in(spool_);
  int error = 0;
  bool headOpen = false;
  bool tableOpen = false;
  bool rowOpen = false;
  bool descriptionEmpty = true;
  std::uint32_t onPage = 0;
  while (in.Next(error)) {
    switch (in.Value<char>()) {
      case 'H': {
        // Text above the first file, often a banner drawn in characters: kept as laid out.
        page_.Write(headOpen ? "\n" : "<pre class=\"head\">");
        headOpen = true;
        const std::string_view line = in.Text();
        if (!IsBlankText(line)) WriteWebText(page_, line);
        break;
      }
      case 'E': {
        if (headOpen) page_.Write("</pre>\n");
        headOpen = false;
        if (rowOpen) WriteFileRowEnd(page_);
        rowOpen = false;
        if (onPage == kEntriesPerPage) {
          page_.Write(kFileTableEnd);
          tableOpen = false;
          ClosePage(page, pages);
          OpenPage(++page, pages, totals);
          onPage = 0;
        }
        if (!tableOpen) page_.Write(kFileTableStart);
        tableOpen = true;
        FileRow row;
        row.size = in.Value<std::int64_t>();
        row.downloads = in.Value<std::int64_t>();
        row.date = in.Value<CalendarDate>();
        row.missing = in.Value<bool>();
        row.isNew = in.Value<bool>();
        row.sizeIsNumber = in.Value<bool>();
        row.name = in.Text();
        row.sizeText = in.Text();
        row.dateText = in.Text();
        row.description = in.Text();
        row.id = in.Text();
        row.nameHrefRest = in.Text();
        if (!row.nameHrefRest.empty()) row.nameHref = *folderUrl_;
        descriptionEmpty = WriteFileRowStart(page_, row);
        rowOpen = true;
        ++onPage;
        break;
      }
      case 'L':
        WriteFileRowLine(page_, in.Text(), descriptionEmpty);
        break;
      default:
        break;
    }
  }
  if (error != 0) {
    Spooled(error, "read");
    page_.Abandon();
    return;
  }
  if (headOpen) page_.Write("</pre>\n");
  if (rowOpen) WriteFileRowEnd(page_);
  if (tableOpen) {
    page_.Write(kFileTableEnd);
  } else {
    page_.Write("<p>No files in this area.</p>\n");
  }
  ClosePage(page, pages);
}

void AreaPages::OnAreaEnd(const AreaTotals& totals) {
  // Pages from a spool that failed would not be whole: the old ones stay.
  if (mine_ && !Failure()) WritePages(totals);
  mine_ = false;
}

std::optional<std::string> AreaPages::Failure() const {
  if (!failure_.empty()) return failure_;
  if (page_.failed()) return OutputFailureMessage(page_, kKind);
  return std::nullopt;
}

}  // namespace lister
