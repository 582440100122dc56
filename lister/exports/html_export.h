#pragma once
// The file base as static web pages in one folder, written as the walk goes: index.html with
// the statistics and a table of the areas, one page per area (split every 1,000 entries) and
// new.html with the files of the new-file window grouped by area. Each page replaces its old
// version whole; pages of areas or page numbers this run no longer has are removed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/short_string.h"
#include "lister/exports/export_area_lines.h"
#include "lister/exports/html_page_names.h"
#include "platform/dos/output_file.h"
#include "lister/lists/run_observer.h"

namespace lister {

class HtmlExport final : public RunObserver {
 public:
  static constexpr std::uint32_t kEntriesPerPage = 1000;

  // Pre: dir exists (a missing folder ends the run when the first page is created).
  explicit HtmlExport(std::string dir);

  void OnRunStart(const RunFacts& facts) override;
  void OnAreaStart(const ObservedArea& area) override;
  void OnEntry(const ObservedEntry& entry) override;
  void OnContinuation(const ObservedContinuation& line) override;
  void OnAreaEnd(const AreaTotals& totals) override;
  void OnRunEnd(const RunFacts& facts) override;
  // On the run's own thread: tells of the files of a page's name that were left alone.
  void OnOutputsDone(const RunFacts& facts) override;
  std::optional<std::string> Failure() const override;

 private:
  std::string PathOf(std::string_view name) const;
  void WriteTitle(dos::OutputFile& out, std::string_view title);  // of the index and new.html
  void WriteFooter(dos::OutputFile& out);
  void OpenAreaPage();
  void CloseAreaPage(bool hasNext);
  void CloseOpenParts();
  void WriteRow(dos::OutputFile& out, const ObservedEntry& entry);
  void WriteIndexRow(const AreaTotals& totals);

  std::string dir_;
  std::string failure_;  // of the stylesheet, or of removing a stale page
  dos::OutputFile index_;
  dos::OutputFile newPage_;
  dos::OutputFile areaPage_;
  common::ShortString systemName_;
  std::string homeText_;     // the index's heading and the text of the links to it, as HTML
  std::string generatedBy_;  // the footer line of every page

  std::uint16_t area_ = 0;     // as the lists number it
  std::uint32_t record_ = 0;   // its record in FILECFG.PRO, which names its pages
  common::ShortString areaName_;
  std::uint32_t page_ = 1;
  std::uint32_t entriesOnPage_ = 0;
  ExportAreaLines lines_;
  bool newSectionOpen_ = false;
  // Every area page written: the record and its number of pages.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> written_;
  std::vector<PageLeftAlone> leftAlone_;
};

}  // namespace lister
