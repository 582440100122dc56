#pragma once
// The pages of the areas: 1,000 entries each, with the area's totals and flags, and the
// navigation between them at top and bottom. An area's pages are written when its last entry
// has come, from a spool, since each says how many there are. The areas are shared out among
// `parts` writers, each on a thread of its own, by their place in the walk: the part that
// takes an area writes all its pages.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/short_string.h"
#include "lister/exports/area_rows.h"
#include "lister/exports/download_links.h"
#include "lister/exports/page_chrome.h"
#include "lister/exports/record_spool.h"
#include "lister/lists/run_observer.h"
#include "platform/dos/output_file.h"

namespace lister {

class AreaPages final : public RunObserver {
 public:
  // Pre: part < parts; dir exists.
  AreaPages(std::string dir, DownloadLinks links, unsigned part = 0, unsigned parts = 1);

  void OnRunStart(const RunFacts& facts) override;
  void OnAreaStart(const ObservedArea& area) override;
  void OnEntry(const ObservedEntry& entry) override;
  void OnContinuation(const ObservedContinuation& line) override;
  void OnAreaEnd(const AreaTotals& totals) override;
  std::optional<std::string> Failure() const override;

 private:
  void Spooled(int error, std::string_view verb = "write");
  void WritePages(const AreaTotals& totals);
  void OpenPage(std::uint32_t page, std::uint32_t pages, const AreaTotals& totals);
  void ClosePage(std::uint32_t page, std::uint32_t pages);

  std::string dir_;
  DownloadLinks links_;
  unsigned part_;
  unsigned parts_;
  std::string failure_;  // of the spool
  PageChrome chrome_;
  dos::OutputFile page_;
  // The current area: 'H' a line above its files, 'E' a file, 'L' a later line. An area of
  // some thousands of files stays in memory.
  RecordSpool spool_{std::size_t{2} << 20};
  bool spoolMade_ = false;
  AreaRows rows_;

  std::uint64_t areas_ = 0;  // seen so far, of every part
  bool mine_ = false;        // the current area is this part's
  bool inEntries_ = false;   // its first entry has come
  std::uint16_t area_ = 0;
  std::uint32_t record_ = 0;  // its record in FILECFG.PRO, which names its pages
  common::ShortString areaName_;
  std::string requestFlag_;
  std::string downloadFlag_;
  std::optional<std::string> folderUrl_;
  std::string downloadName_;  // of the entry at hand, percent-encoded; empty for none
  std::int64_t newFiles_ = 0;
};

}  // namespace lister
