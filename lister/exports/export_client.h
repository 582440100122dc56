#pragma once
// An export as a client of the background worker: the worker's records become the export's
// observer calls on the worker's thread, and a file of it that cannot be written comes back
// as the export's failure, a value the worker hands to the walk's thread. The end of the
// walk and of the outputs are the export's on the walk's thread, while its own is idle: it
// puts its files in place only when no export has failed, and may speak to the console.
#include <span>

#include "lister/lists/background_worker.h"

namespace lister {

class ExportClient final : public WorkerClient {
 public:
  // Pre: exporter outlives this object.
  explicit ExportClient(RunObserver& exporter) : exporter_(exporter) {}

  WorkResult Take(std::span<const WorkRecord> records) override {
    for (const WorkRecord& record : records) {
      if (std::holds_alternative<RunEndRecord>(record) || std::holds_alternative<OutputsDoneRecord>(record)) {
        continue;  // EndWalk and Finish
      }
      Replay(record, exporter_);
    }
    return TheFailure();
  }
  WorkResult EndWalk(const RunFacts& facts) override {
    exporter_.OnRunEnd(facts);
    return TheFailure();
  }
  WorkResult Finish(const RunFacts& facts) override {
    exporter_.OnOutputsDone(facts);
    return TheFailure();
  }

 private:
  WorkResult TheFailure() const {
    if (std::optional<std::string> failure = exporter_.Failure()) return WorkFailure{std::move(*failure)};
    return std::nullopt;
  }

  RunObserver& exporter_;
};

}  // namespace lister
