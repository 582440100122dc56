#pragma once
// A read-only check of the file base, taken from the facts of the run as the lists are
// written: entries whose file is missing, files in an area's folder that its listing does not
// name, and names that more than one entry carries. At the end of the run the report is put
// in place as one UTF-8 text. Nothing in the BBS's folders is written, renamed or removed.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lister/report/area_folder_check.h"
#include "lister/report/batch_worker.h"
#include "lister/report/duplicate_entries.h"
#include "lister/report/duplicate_names.h"
#include "lister/lists/run_observer.h"
#include "lister/report/temp_spool.h"
#include "platform/dos/output_file.h"

namespace lister {

struct ReportCounts {
  std::int64_t areas = 0;
  std::int64_t missing = 0;
  std::int64_t notListed = 0;
  std::int64_t foldersNotFound = 0;
  std::int64_t foldersUnreadable = 0;  // there, but their files cannot be listed
  std::int64_t repeatedNames = 0;
  std::int64_t repeatedEntries = 0;
};

class FileBaseReport : public RunObserver {
 public:
  // reportPath: a Linux path. spoolFolder: where the temporary files go (e.g. $TMPDIR).
  // duplicateBudget: bytes of repeated entries held in memory before they go to disk.
  FileBaseReport(std::string reportPath, std::string spoolFolder,
                 std::size_t duplicateBudget = 8u << 20);
  ~FileBaseReport() override;

  void OnRunStart(const RunState& run) override;
  void OnAreaStart(const ObservedArea& area) override;
  void OnEntry(const ObservedEntry& entry) override;
  void OnAreaEnd(const AreaTotals& totals) override;
  // Starts writing the report beside the rest of the run's end.
  void OnRunEnd(const RunState& run) override;
  // Puts the report in place; a report that cannot be written ends the run through
  // FatalError, the lists already complete.
  void OnOutputsDone(const RunState& run) override;

 private:
  [[noreturn]] void FailSpool(int err, const char* step = "write") const;
  void Spool(TempSpool& spool, const std::string& text);
  std::string AreaHeading(std::string_view path) const;
  std::string Head(const RunState& run) const;
  // On the finisher thread: the whole text of the report into report_; false with the
  // message the run is to end with in composeFailure_.
  bool Compose();
  // On the worker: the entries of one batch into the duplicate check.
  void CheckNames(std::string_view batch);

  std::string reportPath_;
  std::string spoolFolder_;
  dos::PathResolver* paths_ = nullptr;

  // The duplicate check runs on a worker beside the walk; it alone touches this until
  // Finish. Cache lines of its own, so that the walk's writes and the worker's never share
  // one.
  struct alignas(64) NameCheck {
    explicit NameCheck(std::size_t budget) : repeated(budget) {}
    DuplicateNames names;
    DuplicateEntries repeated;
    std::int64_t repeatedEntries = 0;
    int error = 0;
    struct Item {
      NamedEntry entry;
      std::uint32_t hash = 0;
    };
    std::vector<Item> batch;  // the batch being checked, taken apart
  };
  std::unique_ptr<NameCheck> check_;
  std::unique_ptr<BatchWorker> worker_;
  TempSpool missing_;
  TempSpool notListed_;
  TempSpool unreadable_;
  AreaFolderCheck folder_;
  std::vector<std::string> areaNames_;  // UTF-8, by area number

  // The area being walked.
  std::uint16_t area_ = 0;
  std::string areaListing_;
  std::string areaFolder_;
  bool folderSet_ = false;
  int folderError_ = 0;
  bool folderFound_ = false;
  bool missingHeadingDone_ = false;

  ReportCounts counts_;
  std::string line_;

  dos::OutputFile report_;
  std::string head_;
  std::thread finisher_;
  bool composed_ = false;
  std::string composeFailure_;
};

}  // namespace lister
