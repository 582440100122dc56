#pragma once
// The pages of the areas: 1,000 entries each, with the area's totals and flags, and the
// navigation between them at top and bottom. An area's entries are spooled until its last
// has come, since each page says how many there are. The areas are shared out among `parts`
// writers, each on a thread of its own, by their place in the walk: the part that takes an
// area writes all its pages.
//
// The pages of an area are not written at once when it ends, which would hold up the walk
// that every writer shares, but a row for each call that comes after, while the walk goes on
// with the next areas: the writers then take the walk's pace. An area that ends while the
// one before it is still being written has that one finished first; the end of the walk
// finishes the last.
#include <cstdint>
#include <memory>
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
  void OnRunEnd(const RunFacts& facts) override;
  std::optional<std::string> Failure() const override;

 private:
  // An area as its pages show it, besides its entries.
  struct Area {
    std::uint16_t number = 0;
    std::uint32_t record = 0;  // in FILECFG.PRO, which names its pages
    common::ShortString name;
    std::string requestFlag;
    std::string downloadFlag;
    std::optional<std::string> folderUrl;
    std::int64_t newFiles = 0;
    std::uint32_t pages = 1;
    AreaTotals totals;
  };
  // The pages of an ended area being written from its spool.
  struct Writing {
    explicit Writing(RecordSpool& spoolIn) : spool(spoolIn), in(spoolIn) {}
    Area area;
    RecordSpool& spool;
    RecordSpool::Reader in;
    std::uint32_t page = 0;  // open; 0 before the first
    std::uint32_t onPage = 0;
    bool headOpen = false;
    bool tableOpen = false;
    bool rowOpen = false;
    bool descriptionEmpty = true;
  };

  void Spooled(int error, std::string_view verb = "write");
  // Writes up to `rows` rows of the pages being written; all of them when rows is 0.
  void Write(std::size_t rows);
  void OpenPage(Writing& w);
  void ClosePage(Writing& w);
  void Finish(Writing& w);

  std::string dir_;
  DownloadLinks links_;
  unsigned part_;
  unsigned parts_;
  std::string failure_;  // of a spool
  PageChrome chrome_;
  dos::OutputFile page_;
  // Two spools, so that an area is spooled while the one before it is written: 'H' a line
  // above its files, 'E' a file, 'L' a later line. An area of some thousands of files stays
  // in memory.
  static constexpr std::size_t kSpoolBuffer = std::size_t{1} << 19;
  RecordSpool spools_[2] = {RecordSpool(kSpoolBuffer), RecordSpool(kSpoolBuffer)};
  bool spoolsMade_ = false;
  unsigned filling_ = 0;  // which spool takes the current area
  std::unique_ptr<Writing> writing_;
  AreaRows rows_;

  std::uint64_t areas_ = 0;  // seen so far, of every part
  bool mine_ = false;        // the current area is this part's
  bool inEntries_ = false;   // its first entry has come
  Area area_;
  std::string downloadName_;  // of the entry at hand, percent-encoded; empty for none
};

}  // namespace lister
