#pragma once
// A read-only check of the file base, taken from the facts of the run as the lists are
// written: entries whose file is missing, files in an area's folder that its listing does not
// name, and names that more than one entry carries. It is a client of the background worker,
// so all of it runs beside the walk. At the end of the run the report is put in place as one
// UTF-8 text. Nothing in the BBS's folders is written, renamed or removed.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lister/lists/background_worker.h"
#include "lister/report/report_duplicate_entries.h"
#include "lister/report/report_duplicate_names.h"
#include "lister/report/report_folder_check.h"
#include "lister/lists/temp_spool.h"
#include "platform/dos/environment.h"
#include "platform/dos/output_file.h"
#include "platform/dos/path_resolver.h"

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

class FileBaseReport final : public WorkerClient {
 public:
  // reportPath: a Linux path. spoolFolder: where the temporary files go (e.g. $TMPDIR).
  // env: what the run's paths are resolved with; the report reads the area folders on the
  // worker's thread through a resolver of its own. duplicateBudget: bytes of repeated entries
  // held in memory before they go to disk.
  FileBaseReport(std::string reportPath, std::string spoolFolder, dos::EnvLookup env,
                 std::size_t duplicateBudget = 8u << 20);

  // The run's records in walk order. At the run's end the report is written beside the rest
  // of the run, and put in place once the other outputs are done. A report that cannot be
  // written comes back as a failure, and no half report stays behind.
  WorkResult Take(std::span<const WorkRecord> records) override;
  bool TakesContinuations() const override { return false; }
  // A report that cannot be written is told once the lists are complete.
  bool WaitedForAtTheWalksEnd() const override { return false; }

  // Whether the check found anything to mend, once the run is over: a missing or unlisted
  // file, an area folder not found or that cannot be read, a name listed more than once.
  bool FoundProblems() const;

 private:
  // Keeps the first failure, which the records after it are not taken for.
  void FailSpool(int err, const char* step = "write");
  void Spool(TempSpool& spool, const std::string& text);
  std::string AreaHeading(std::string_view path) const;
  std::string Head(const RunFacts& facts, std::int64_t sameFileNames) const;

  void Start();
  void StartArea(const ObservedArea& area);
  void NoteEntry(const ObservedEntry& entry, std::uint32_t nameHash);
  void EndArea();
  void EndRun(const RunFacts& facts);
  void PutInPlace();
  // The whole text of the report into report_; false with the message the run is to end
  // with in composeFailure_.
  bool Compose();

  std::string reportPath_;
  std::string spoolFolder_;
  dos::PathResolver paths_;

  DuplicateNames names_;
  DuplicateEntries repeated_;
  std::int64_t repeatedEntries_ = 0;
  std::vector<std::uint32_t> nameHashes_;  // of the entries of the records being taken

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
  std::string areaHostFolder_;
  bool missingHeadingDone_ = false;

  ReportCounts counts_;
  std::string line_;

  dos::OutputFile report_;
  RunFacts facts_;  // of the run's end, for the report's head
  std::string composeFailure_;
  std::string failure_;  // the first, which ends the client's work
};

}  // namespace lister
