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
// Rows written for each call while an area's pages are being written: enough to be done
// before the next area of the same part ends, even where that one is far smaller.
constexpr std::size_t kRowsPerCall = 2;

}  // namespace

AreaPages::AreaPages(std::string dir, DownloadLinks links, unsigned part, unsigned parts)
    : dir_(WebFolder(std::move(dir))), links_(std::move(links)), part_(part), parts_(parts) {}

void AreaPages::Spooled(int error, std::string_view verb) {
  if (error != 0 && failure_.empty()) failure_ = OutputFailureMessage(verb, "the spool of the web pages in", dir_, error);
}

void AreaPages::OnRunStart(const RunFacts& facts) { chrome_ = PageChrome(facts); }

void AreaPages::OnAreaStart(const ObservedArea& area) {
  Write(kRowsPerCall);
  mine_ = areas_++ % parts_ == part_;
  if (!mine_) return;
  area_ = Area();
  area_.number = area.number;
  area_.record = area.record;
  area_.name = common::ShortString(area.name);
  area_.requestFlag = area.requestFlag;
  area_.downloadFlag = area.downloadFlag;
  area_.folderUrl = links_.FolderUrl(area.fileDir, area.hostFolder);
  inEntries_ = false;
  rows_.Reset();
  // Made with the first area this part writes, so that a folder that takes no file is
  // reported by the first file of the run, the stylesheet.
  if (!spoolsMade_) {
    Spooled(spools_[0].Create(dir_), "create");
    Spooled(spools_[1].Create(dir_), "create");
  }
  spoolsMade_ = true;
  Spooled(spools_[filling_].Clear());
}

void AreaPages::OnEntry(const ObservedEntry& entry) {
  Write(kRowsPerCall);
  if (!mine_) return;
  inEntries_ = true;
  if (entry.isNew) ++area_.newFiles;
  const RowPlace place = rows_.Next(entry.name);
  downloadName_.clear();
  if (area_.folderUrl) {
    static_cast<void>(AppendDownloadName(downloadName_, entry.name, entry.diskName, entry.missing));
  }
  RecordSpool& spool = spools_[filling_];
  spool.Begin();
  spool.Value('E');
  spool.Value(entry.size);
  spool.Value(entry.downloads);
  spool.Value(CalendarDateOf(entry));
  spool.Value(entry.missing);
  spool.Value(entry.isNew);
  spool.Value(entry.sizeIsNumber);
  spool.Text(entry.name);
  spool.Text(entry.sizeText);
  spool.Text(entry.dateText);
  spool.Text(entry.description);
  spool.Text(place.id);
  spool.Text(downloadName_);
  Spooled(spool.End());
}

void AreaPages::OnContinuation(const ObservedContinuation& line) {
  Write(kRowsPerCall);
  if (!mine_) return;
  RecordSpool& spool = spools_[filling_];
  spool.Begin();
  spool.Value(inEntries_ ? 'L' : 'H');
  spool.Text(line.text);
  Spooled(spool.End());
}

void AreaPages::OnAreaEnd(const AreaTotals& totals) {
  if (!mine_) {
    Write(kRowsPerCall);
    return;
  }
  mine_ = false;
  // One area's pages at a time: the one before is finished first.
  Write(0);
  area_.totals = totals;
  area_.pages = rows_.pages();
  writing_ = std::make_unique<Writing>(spools_[filling_]);
  writing_->area = std::move(area_);
  filling_ = 1 - filling_;
  Write(kRowsPerCall);
}

void AreaPages::OnRunEnd(const RunFacts& facts) {
  (void)facts;
  Write(0);
}

void AreaPages::OpenPage(Writing& w) {
  const Area& a = w.area;
  ++w.page;
  w.onPage = 0;
  page_.Create(dir_ + "/" + AreaPageName(a.record, w.page));
  std::string title = "Area " + std::to_string(a.number) + ": " + WebText(a.name.view());
  if (w.page > 1) title += ", page " + std::to_string(w.page);
  chrome_.WriteHead(page_, title);
  page_.Write("<header>\n<p><a href=\"index.html\">");
  page_.Write(chrome_.homeText());
  page_.Write("</a></p>\n<h1>");
  WriteAreaTitle(page_, a.number, a.name.view());
  page_.Write("</h1>\n<ul class=\"flags\" aria-label=\"Flags\"><li>");
  WriteWebText(page_, a.requestFlag);
  page_.Write("</li><li>");
  WriteWebText(page_, a.downloadFlag);
  page_.Write("</li></ul>\n<ul class=\"stats totals\" aria-label=\"Totals\">");
  CountItem(page_, a.totals.files, "file", "files");
  page_.Write("<li><b>");
  WriteSizeElement(page_, a.totals.bytes);
  page_.Write("</b> in all</li>");
  CountItem(page_, a.totals.downloads, "download", "downloads");
  page_.Write("<li><b>");
  WriteSizeElement(page_, a.totals.downloadedBytes);
  page_.Write("</b> downloaded</li>");
  CountItem(page_, a.newFiles, "new file", "new files");
  page_.Write("</ul>\n</header>\n<nav aria-label=\"Site\"><a href=\"index.html\">All areas</a> "
              "<a href=\"new.html\">New files</a></nav>\n");
  const std::uint32_t record = a.record;
  WritePageNavigation(page_, w.page, a.pages, "Pages of this area",
                      [record](std::uint32_t p) { return AreaPageName(record, p); });
  page_.Write("<main>\n");
}

void AreaPages::ClosePage(Writing& w) {
  page_.Write("</main>\n");
  const std::uint32_t record = w.area.record;
  WritePageNavigation(page_, w.page, w.area.pages, "Pages of this area, again",
                      [record](std::uint32_t p) { return AreaPageName(record, p); });
  chrome_.WriteFooter(page_);
  static_cast<void>(page_.Finish());  // a failure stays with the file, for Failure()
}

void AreaPages::Finish(Writing& w) {
  if (w.headOpen) page_.Write("</pre>\n");
  if (w.rowOpen) WriteFileRowEnd(page_);
  if (w.tableOpen) {
    page_.Write(kFileTableEnd);
  } else {
    page_.Write("<p>No files in this area.</p>\n");
  }
  ClosePage(w);
}

void AreaPages::Write(std::size_t rows) {
  if (writing_ == nullptr) return;
  Writing& w = *writing_;
  // Pages from a spool that failed would not be whole: the old ones stay.
  if (Failure()) {
    writing_.reset();
    return;
  }
  if (w.page == 0) OpenPage(w);
  std::size_t written = 0;
  int error = 0;
  while (rows == 0 || written < rows) {
    if (!w.in.Next(error)) {
      if (error != 0) {
        Spooled(error, "read");
        page_.Abandon();
      } else {
        Finish(w);
      }
      writing_.reset();
      return;
    }
    switch (w.in.Value<char>()) {
      case 'H': {
        // Text above the first file, often a banner drawn in characters: kept as laid out.
        page_.Write(w.headOpen ? "\n" : "<pre class=\"head\">");
        w.headOpen = true;
        const std::string_view line = w.in.Text();
        if (!IsBlankText(line)) WriteWebText(page_, line);
        break;
      }
      case 'E': {
        if (w.headOpen) page_.Write("</pre>\n");
        w.headOpen = false;
        if (w.rowOpen) WriteFileRowEnd(page_);
        w.rowOpen = false;
        if (w.onPage == kEntriesPerPage) {
          page_.Write(kFileTableEnd);
          w.tableOpen = false;
          ClosePage(w);
          OpenPage(w);
        }
        if (!w.tableOpen) page_.Write(kFileTableStart);
        w.tableOpen = true;
        FileRow row;
        row.size = w.in.Value<std::int64_t>();
        row.downloads = w.in.Value<std::int64_t>();
        row.date = w.in.Value<CalendarDate>();
        row.missing = w.in.Value<bool>();
        row.isNew = w.in.Value<bool>();
        row.sizeIsNumber = w.in.Value<bool>();
        row.name = w.in.Text();
        row.sizeText = w.in.Text();
        row.dateText = w.in.Text();
        row.description = w.in.Text();
        row.id = w.in.Text();
        row.nameHrefRest = w.in.Text();
        if (!row.nameHrefRest.empty()) row.nameHref = *w.area.folderUrl;
        w.descriptionEmpty = WriteFileRowStart(page_, row);
        w.rowOpen = true;
        ++w.onPage;
        ++written;
        break;
      }
      case 'L':
        WriteFileRowLine(page_, w.in.Text(), w.descriptionEmpty);
        break;
      default:
        break;
    }
  }
}

std::optional<std::string> AreaPages::Failure() const {
  if (!failure_.empty()) return failure_;
  if (page_.failed()) return OutputFailureMessage(page_, kKind);
  return std::nullopt;
}

}  // namespace lister
