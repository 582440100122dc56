#pragma once
// new.html and the pages after it (new-2.html, ...): the files of the new-file window by area,
// 1,000 to a page, each linked to its row on its area's page. The first page opens with a
// list of the areas that hold new files, each linked to where its files begin. Both need the
// whole run, so the entries are spooled and the pages written at its end.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "lister/exports/area_rows.h"
#include "platform/dos/output_file.h"
#include "lister/exports/file_rows.h"
#include "lister/exports/page_chrome.h"
#include "lister/exports/record_spool.h"
#include "lister/lists/run_observer.h"

namespace lister {

class NewFilePages {
 public:
  // Pre: chrome outlives this object.
  NewFilePages(std::string dir, const PageChrome& chrome) : dir_(std::move(dir)), chrome_(chrome) {}

  void Start(const RunFacts& facts);
  // The area's number, as the lists show it, and its record, which names its pages.
  void AreaStart(std::uint16_t area, std::uint32_t record, std::string_view name);
  // A new file, with the link to its row in its area and to its download (may be empty).
  void Entry(const FileRow& row, std::string_view placeHref, std::string_view downloadHref);
  // A later line of the last new file's description.
  void Line(std::string_view text);
  // The area's entries are done: the page where its files begin, 0 when it has none.
  std::uint32_t AreaEnd();
  // Writes every page; the first one last, as the index links to it.
  void Finish();
  // The message of the first failure of the spools or a page.
  std::optional<std::string> Failure() const;

  std::int64_t files() const { return files_; }
  std::uint32_t pages() const {
    return files_ == 0 ? 1 : static_cast<std::uint32_t>((files_ - 1) / kEntriesPerPage + 1);
  }

 private:
  // Where a page after the first begins in the spool, and the area it goes on with.
  struct PageStart {
    std::uint64_t offset = 0;
    bool continues = false;  // the area's files began on the page before
    std::uint16_t area = 0;
    std::uint32_t record = 0;
    std::string name;
  };
  static constexpr std::uint32_t kPageWriters = 3;

  std::string PathOf(std::string_view name) const { return dir_ + "/" + std::string(name); }
  void Check(int error, std::string_view what);
  void Note(std::string failure);  // the first failure stays
  void OpenPage(dos::OutputFile& out, std::uint32_t page);
  void ClosePage(dos::OutputFile& out, std::uint32_t page);
  // The page from the records of the spool in [from, to).
  void WritePage(dos::OutputFile& out, std::uint32_t page, std::uint64_t from, std::uint64_t to,
                 const PageStart* start);

  std::string dir_;
  const PageChrome& chrome_;
  bool hasList_ = false;
  std::int32_t days_ = 0;
  mutable std::mutex failureMutex_;  // the pages after the first are written on threads of their own
  std::string failure_;              // of a spool or a page; guarded by failureMutex_
  dos::OutputFile first_;
  std::vector<PageStart> starts_;  // one for each page after the first
  RecordSpool entries_;  // 'A' an area's section, 'E' a file, 'L' a later line
  RecordSpool areas_;    // the list of areas of the first page
  std::uint16_t area_ = 0;
  std::uint32_t record_ = 0;
  std::string areaName_;
  std::uint32_t areaPage_ = 0;  // where the current area's files begin; 0 before its first
  std::int64_t areaFiles_ = 0;
  std::int64_t files_ = 0;
};

}  // namespace lister
