/*
 * Collects the new files of a run in two spools, then writes them as HTML pages once their number
 * is known. Start creates the spools; each area then comes as AreaStart, its Entry and Line calls,
 * and AreaEnd. Finish cuts the entry spool at the offsets that Entry noted in starts_ and gives
 * each page a reader of its own, so pages can be written side by side. By then the spools and
 * counts are only read; of the members the writers share, just the failure message changes, under
 * its mutex.
 */
#include "lister/exports/new_file_pages.h"

#include <atomic>
#include <thread>
#include <vector>

#include "lister/exports/area_rows.h"
#include "lister/exports/export_text.h"
#include "lister/exports/html_page_names.h"
#include "lister/exports/page_navigation.h"
#include "lister/exports/web_figures.h"
#include "lister/exports/web_file_names.h"
#include "lister/exports/web_text.h"
#include "lister/lists/output_failure.h"

namespace lister {
namespace {

constexpr std::string_view kKind = "the web page";

}  // namespace

// Takes an errno, so a spool call can be wrapped directly; 0 does nothing. Recording goes on after
// an error, and Finish then does not put the first page in place.
void NewFilePages::Check(int error, std::string_view what) {
  if (error != 0) Note(OutputFailureMessage(what, "the spool of the web pages in", dir_, error));
}

std::optional<std::string> NewFilePages::Failure() const {
  {
    std::lock_guard<std::mutex> lock(failureMutex_);
    if (!failure_.empty()) return failure_;
  }
  if (first_.failed()) return OutputFailureMessage(first_, kKind);
  return std::nullopt;
}

void NewFilePages::Start(const RunFacts& facts) {
  hasList_ = facts.hasNewfiles;
  days_ = facts.daysInNewfiles;
  Check(entries_.Create(dir_), "create");
  Check(areas_.Create(dir_), "create");
}

// Nothing is spooled here: an area without new files must leave no section and no line in the list
// of areas. The name is copied because Entry and AreaEnd need it later.
void NewFilePages::AreaStart(std::uint16_t area, std::uint32_t record, std::string_view name) {
  area_ = area;
  record_ = record;
  areaName_ = name;
  areaPage_ = 0;
  areaFiles_ = 0;
}

void NewFilePages::Entry(const FileRow& row, std::string_view placeHref, std::string_view downloadHref) {
  // Where each page after the first begins, and the area it goes on with, if any.
  if (files_ > 0 && files_ % kEntriesPerPage == 0) starts_.push_back({entries_.size(), areaPage_ != 0, area_, record_, areaName_});
  // The area's 'A' record is written with its first file, after the page start above was taken, so
  // a page that opens with a new area has that record inside its range.
  if (areaPage_ == 0) {
    // files_ does not count this file yet: with 1,000 entries to a page, 999 before it give page 1
    // and 1,000 give page 2.
    areaPage_ = static_cast<std::uint32_t>(files_ / kEntriesPerPage + 1);
    entries_.Begin();
    entries_.Value('A');
    entries_.Value(area_);
    entries_.Value(record_);
    entries_.Text(areaName_);
    Check(entries_.End(), "write");
  }
  entries_.Begin();
  entries_.Value('E');
  // Values go in as the raw bytes of the argument's own type, and WritePage reads them back by
  // type and order. A changed field or type here needs the same change there.
  entries_.Value(row.size);
  entries_.Value(row.downloads);
  entries_.Value(row.date);
  entries_.Value(row.missing);
  entries_.Value(row.sizeIsNumber);
  entries_.Text(row.name);
  entries_.Text(row.sizeText);
  entries_.Text(row.dateText);
  entries_.Text(row.description);
  entries_.Text(placeHref);
  entries_.Text(downloadHref);
  Check(entries_.End(), "write");
  ++areaFiles_;
  ++files_;
}

void NewFilePages::Line(std::string_view text) {
  entries_.Begin();
  entries_.Value('L');
  entries_.Text(text);
  Check(entries_.End(), "write");
}

std::uint32_t NewFilePages::AreaEnd() {
  if (areaPage_ == 0) return 0;
  areas_.Begin();
  areas_.Value(area_);
  areas_.Value(record_);
  areas_.Value(areaPage_);
  areas_.Value(areaFiles_);
  areas_.Text(areaName_);
  Check(areas_.End(), "write");
  return areaPage_;
}

void NewFilePages::OpenPage(dos::OutputFile& out, std::uint32_t page) {
  const std::uint32_t total = pages();
  out.Create(PathOf(NewPageName(page)));
  std::string title = "New files";
  if (page > 1) title += ", page " + std::to_string(page);
  chrome_.WriteHead(out, title);
  out.Write("<header>\n<p><a href=\"index.html\">");
  out.Write(chrome_.homeText());
  out.Write("</a></p>\n<h1>New files</h1>\n<p>");
  if (hasList_) {
    out.Write("The files of the last ");
    WriteGroupedCount(out, days_);
    out.Write(" days, by area: ");
    WriteGroupedCount(out, files_);
    out.Write(files_ == 1 ? " file." : " files.");
  } else {
    out.Write("This board keeps no list of new files.");
  }
  out.Write("</p>\n</header>\n<nav aria-label=\"Site\"><a href=\"index.html\">All areas</a></nav>\n");
  if (page == 1 && !areas_.empty()) {
    out.Write("<nav class=\"jump\" aria-label=\"Areas with new files\">\n<h2>Areas with new files</h2>\n<ul>\n");
    RecordSpool::Reader in(areas_);
    int error = 0;
    while (in.Next(error)) {
      // The order and types are those AreaEnd wrote; the name comes last and is taken below.
      const auto area = in.Value<std::uint16_t>();
      const auto record = in.Value<std::uint32_t>();
      const auto at = in.Value<std::uint32_t>();
      const auto count = in.Value<std::int64_t>();
      out.Write("<li><a href=\"");
      out.Write(NewPageName(at));
      out.Put('#');
      out.Write(AreaAnchor(record));
      out.Write("\">");
      WriteAreaTitle(out, area, in.Text());
      out.Write("</a> <span class=\"count\">");
      WriteGroupedCount(out, count);
      out.Write(count == 1 ? " file" : " files");
      out.Write("</span></li>\n");
    }
    // The page is written on after a failed read, but the noted failure keeps Finish from putting
    // it in place.
    Check(error, "read");
    out.Write("</ul>\n</nav>\n");
  }
  WritePageNavigation(out, page, total, "Pages of the new files", NewPageName);
  out.Write("<main>\n");
}

void NewFilePages::ClosePage(dos::OutputFile& out, std::uint32_t page) {
  out.Write("</main>\n");
  WritePageNavigation(out, page, pages(), "Pages of the new files, again", NewPageName);
  chrome_.WriteFooter(out);
  // The first page stays open until the others are in place.
  if (page > 1) static_cast<void>(out.Finish());  // a failure stays with the file
}

void NewFilePages::Note(std::string failure) {
  std::lock_guard<std::mutex> lock(failureMutex_);
  if (failure_.empty()) failure_ = std::move(failure);
}

// Replays the records of one page. start is null for page 1, which has no area to carry over; on a
// later page it supplies the area when the range begins in the middle of one, as that area's 'A'
// record then lies on an earlier page.
void NewFilePages::WritePage(dos::OutputFile& out, std::uint32_t page, std::uint64_t from, std::uint64_t to,
                             const PageStart* start) {
  OpenPage(out, page);
  if (files_ == 0) out.Write("<p>No new files.</p>\n");
  RecordSpool::Reader in(entries_, from);
  int error = 0;
  // Rows take ids unique on their page as on an area's.
  AreaRows ids;
  ids.Reset();
  bool rowOpen = false;
  bool sectionOpen = false;
  bool descriptionEmpty = true;
  std::uint16_t area = start != nullptr ? start->area : 0;
  std::uint32_t record = start != nullptr ? start->record : 0;
  std::string name = start != nullptr ? start->name : std::string();
  const auto closeSection = [&] {
    if (rowOpen) WriteFileRowEnd(out);
    rowOpen = false;
    if (sectionOpen) {
      out.Write(kFileTableEnd);
      out.Write("</section>\n");
    }
    sectionOpen = false;
  };
  const auto openSection = [&](bool continued) {
    out.Write(continued ? "<section>\n<h2><a href=\"" : "<section id=\"");
    // The id goes only where the area's files begin, the place the list of areas links to.
    if (!continued) {
      out.Write(AreaAnchor(record));
      out.Write("\">\n<h2><a href=\"");
    }
    out.Write(AreaPageName(record, 1));
    out.Write("\">");
    WriteAreaTitle(out, area, name);
    out.Write("</a>");
    if (continued) out.Write(" <small>(continued)</small>");
    out.Write("</h2>\n");
    out.Write(kFileTableStart);
    sectionOpen = true;
  };
  // An area whose files began on the page before goes on under its name again.
  if (start != nullptr && start->continues) openSection(true);
  // The offset is tested before Next, which would otherwise take the first record of the following
  // page.
  while (in.offset() < to && in.Next(error)) {
    switch (in.Value<char>()) {
      case 'A':
        closeSection();
        area = in.Value<std::uint16_t>();
        record = in.Value<std::uint32_t>();
        // A copy, since the next call of Next may replace the bytes the text points to.
        name = in.Text();
        openSection(false);
        break;
      case 'E': {
        if (rowOpen) WriteFileRowEnd(out);
        FileRow row;
        row.size = in.Value<std::int64_t>();
        row.downloads = in.Value<std::int64_t>();
        row.date = in.Value<CalendarDate>();
        row.missing = in.Value<bool>();
        row.sizeIsNumber = in.Value<bool>();
        row.isNew = true;
        row.newTag = false;
        row.name = in.Text();
        row.sizeText = in.Text();
        row.dateText = in.Text();
        row.description = in.Text();
        row.nameHref = in.Text();
        row.downloadHref = in.Text();
        row.id = ids.Next(row.name).id;
        descriptionEmpty = WriteFileRowStart(out, row);
        rowOpen = true;
        break;
      }
      case 'L':
        WriteFileRowLine(out, in.Text(), descriptionEmpty);
        break;
      default:
        break;
    }
  }
  // Next returns false at the end and on a failure alike; error tells them apart. Returning before
  // ClosePage keeps a cut-off page from being finished.
  if (error != 0) {
    Note(OutputFailureMessage("read", "the spool of the web pages in", dir_, error));
    out.Abandon();
    return;
  }
  closeSection();
  ClosePage(out, page);
}

void NewFilePages::Finish() {
  const std::uint32_t total = pages();
  const std::uint64_t end = entries_.size();
  // A page ends where the one after it starts. With 2,500 files there are 3 pages and 2 starts:
  // page 1 ends at starts_[0], page 2 at starts_[1], page 3 at the end of the spool.
  const auto to = [&](std::uint32_t page) { return page < total ? starts_[page - 1].offset : end; };
  // The pages are written at the end, when their number is known, so they take several
  // threads; the first waits for the others, so what it links to is in place before it.
  std::atomic<std::uint32_t> next{2};
  std::atomic<bool> failed{false};
  const auto writeLater = [&] {
    dos::OutputFile out;
    // next hands each page to one writer. A failed page in one stops the others before their next
    // page.
    for (std::uint32_t page = next++; page <= total && !failed; page = next++) {
      WritePage(out, page, starts_[page - 2].offset, to(page), &starts_[page - 2]);
      if (out.failed()) {
        Note(OutputFailureMessage(out, kKind));
        failed = true;
      }
    }
  };
  std::vector<std::thread> writers;
  // The calling thread writes page 1, so 3 pages take 2 writers and a single page takes none.
  for (std::uint32_t w = 0; w < kPageWriters && w + 1 < total; ++w) writers.emplace_back(writeLater);
  WritePage(first_, 1, 0, to(1), nullptr);
  // failure_ is read below without its lock, which is right only once every writer has ended; the
  // writers also use locals of this method.
  for (std::thread& writer : writers) writer.join();
  if (!failed && failure_.empty()) static_cast<void>(first_.Finish());
}

}  // namespace lister
