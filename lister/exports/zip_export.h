#pragma once
// --zip: the lists of the run packed into one ZIP archive (ListArchive) from the blocks the
// list writers put on the disk (ForwardListBlocks), so that it holds exactly what the lists
// hold. A client of the background worker: it deflates on a thread of its own beside the
// walk, the run does not wait for it at the walk's end, and it puts the archive in place once
// the lists are closed.
#include <span>
#include <string>
#include <string_view>

#include "lister/exports/list_archive.h"
#include "lister/lists/background_worker.h"

namespace lister {

class ZipExport final : public WorkerClient {
 public:
  ZipExport(std::string path, std::string spoolFolder) : archive_(std::move(path), std::move(spoolFolder)) {}

  // The start (the members' names from SETUP.CFG, the run's time) and the lists' blocks;
  // every other record is no concern of the archive.
  WorkResult Take(std::span<const WorkRecord> records) override;
  bool TakesContinuations() const override { return false; }
  bool WaitedForAtTheWalksEnd() const override { return false; }
  // The lists are closed by now: the archive is finished and put in place.
  WorkResult Finish(const RunFacts& facts) override;

 private:
  void Start(const RunFacts& facts);
  WorkResult TheFailure() const;

  ListArchive archive_;
  std::string failure_;  // the run's own: two lists of one name
};

// The member name of a list: the last part of its DOS path.
std::string MemberName(std::string_view dosPath);

}  // namespace lister
