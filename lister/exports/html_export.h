#pragma once
// The file base as static web pages in one folder, written as the walk goes: index.html with
// the statistics and a table of the areas, new.html with the files of the new-file window by
// area (new_file_pages.h), the stylesheet and the script. Each page replaces its old version
// whole; at the end, when every other page is in place, the index is, and the pages this run
// no longer has are removed. The areas' pages are AreaPages', the search SearchIndex's
// (web_exports.h puts them together).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/short_string.h"
#include "lister/exports/area_rows.h"
#include "lister/exports/download_links.h"
#include "lister/exports/html_page_names.h"
#include "platform/dos/output_file.h"
#include "lister/exports/new_file_pages.h"
#include "lister/exports/page_chrome.h"
#include "lister/lists/run_observer.h"

namespace lister {

class HtmlExport final : public RunObserver {
 public:
  static constexpr std::uint32_t kEntriesPerPage = lister::kEntriesPerPage;

  // Pre: dir exists (a missing folder ends the run when the first page is created).
  explicit HtmlExport(std::string dir, DownloadLinks links = {});

  void OnRunStart(const RunFacts& facts) override;
  void OnAreaStart(const ObservedArea& area) override;
  void OnEntry(const ObservedEntry& entry) override;
  void OnContinuation(const ObservedContinuation& line) override;
  void OnAreaEnd(const AreaTotals& totals) override;
  void OnRunEnd(const RunFacts& facts) override;
  void OnOutputsDone(const RunFacts& facts) override;
  std::optional<std::string> Failure() const override;

 private:
  // As in the JSON: text before the first entry of an area, or the rows of the entries.
  enum class AreaPart { kHead, kEntries };

  std::string PathOf(std::string_view name) const;
  bool Failed() const;
  void WriteIndexRow(const AreaTotals& totals, std::uint32_t pages, std::uint32_t newPage);

  std::string dir_;
  std::string failure_;  // of the stylesheet or script, or of removing a stale page
  DownloadLinks links_;
  PageChrome chrome_;
  dos::OutputFile index_;
  NewFilePages newPages_;
  AreaRows rows_;

  std::uint16_t area_ = 0;
  std::uint32_t record_ = 0;  // its record in FILECFG.PRO, which names its pages
  common::ShortString areaName_;
  std::optional<std::string> folderUrl_;
  std::string downloadName_;  // of the entry at hand, percent-encoded; empty for none
  AreaPart part_ = AreaPart::kHead;
  bool lastIsNew_ = false;
  std::int64_t areaNewFiles_ = 0;
  // Sums of the areas' exact figures, for the index's totals.
  std::int64_t bytes_ = 0;
  std::int64_t downloadedBytes_ = 0;
  std::int64_t files_ = 0;
  std::int64_t downloads_ = 0;
  // Every area's pages written: its record and its number of pages.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> written_;
  std::vector<PageLeftAlone> leftAlone_;  // by the clearing of stale pages
};

}  // namespace lister
