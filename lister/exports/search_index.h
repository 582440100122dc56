#pragma once
// search.html and the index it searches: every file name and description of the board, in
// shards (search-0001.js, ...) that a page loads as scripts, which works over file:// as well
// as over http. Each shard is one call:
//
//   lorvaneShard(N, "<files>", [[first, area, "name", "download folder", "page"], ...]);
//
// <files> holds the shard's files one after the other, each ended by \x04:
//   name \x01 description (lines joined by \n) \x02 size (empty when missing) \x02 date
//   \x02 downloads \x02 flags (1 new, 2 missing, 4 a size that is no number but text as the
//   list shows it) \x02 row id (empty: "f-" and the name as
//   AreaRows writes it) \x02 download name (empty: none, "*": the name itself) \x04
// and the list says, from each file on (its 0-based index in the shard), the area and the
// page its files stand on. One long string and a short list load far faster than an array
// per file. The control bytes cannot occur in the texts: code page 437 gives every byte a
// printable glyph.
//
// A shard is closed once it holds kShardBudget bytes; none can reach 4 MB, since a
// description goes into the index up to kIndexedText bytes, which take 3 bytes each at most.
// The shards are written as the walk goes, the page at the end, when their number is known;
// shards beyond it that an earlier run left are removed.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lister/exports/area_rows.h"
#include "lister/exports/download_links.h"
#include "lister/exports/html_page_names.h"
#include "platform/dos/output_file.h"
#include "lister/exports/page_chrome.h"
#include "lister/lists/run_observer.h"

namespace lister {

class SearchIndex final : public RunObserver {
 public:
  // Of a description and its later lines together, in code page 437 bytes.
  static constexpr std::size_t kIndexedText = 16 * 1024;
  // What a shard holds before it is closed.
  static constexpr std::uint64_t kShardBudget = 2'000'000;

  explicit SearchIndex(std::string dir, DownloadLinks links = {});

  void OnRunStart(const RunFacts& facts) override;
  void OnAreaStart(const ObservedArea& area) override;
  void OnEntry(const ObservedEntry& entry) override;
  void OnContinuation(const ObservedContinuation& line) override;
  void OnAreaEnd(const AreaTotals& totals) override;
  void OnRunEnd(const RunFacts& facts) override;
  void OnOutputsDone(const RunFacts& facts) override;
  std::optional<std::string> Failure() const override;

  std::uint32_t shards() const { return shard_; }

 private:
  void OpenShard();
  void CloseShard();
  void CloseEntry();
  // Puts the bytes of text on the shard; the count goes to used_.
  void Put(std::string_view text);
  void PutText(std::string_view cp437);  // ANSI sequences already gone

  std::string dir_;
  DownloadLinks links_;
  PageChrome chrome_;
  std::string failure_;  // of removing a stale shard
  std::vector<PageLeftAlone> leftAlone_;  // by the clearing of stale shards
  dos::OutputFile out_;   // the open shard
  dos::OutputFile page_;  // search.html
  std::uint32_t shard_ = 0;   // the shards opened so far
  std::uint64_t used_ = 0;    // bytes of the open shard
  std::uint32_t inShard_ = 0;  // files of the open shard
  std::string places_;        // the shard's list of areas and pages, written when it closes
  bool entryOpen_ = false;    // its description may go on
  std::size_t textLeft_ = 0;  // of the open entry's kIndexedText
  bool textEmpty_ = true;
  std::string figures_;       // of the open entry, after its description
  std::int64_t files_ = 0;

  AreaRows rows_;
  std::uint16_t area_ = 0;
  std::uint32_t record_ = 0;  // which names the area's pages
  std::string areaName_;
  std::optional<std::string> folderUrl_;
  std::uint32_t areaPage_ = 0;  // of the last file put on the shard; 0 when none
  std::string download_;    // the file's download name, percent-encoded
};

}  // namespace lister
