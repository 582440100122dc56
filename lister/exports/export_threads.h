#pragma once
// Runs each export on a thread of its own, so formatting and writing their files costs the
// run little more than handing them the facts. The walk copies each call once into a batch
// that every export's thread reads; at most a few batches wait, so memory stays the same
// whatever the size of the file base.
//
// OnRunStart, OnRunEnd and OnOutputsDone run on the calling thread while the exports'
// threads are not running, so an export reads the RunState only while nothing changes it. An
// export fails by saying so (RunObserver::Failure); that ends the run on the calling thread
// (common::FatalError) when the walk next hands on a batch, or at the end, and the outputs
// not finished by then keep their old files.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "lister/lists/run_observer.h"

namespace lister {

class ExportThreads final : public RunObserver {
 public:
  ExportThreads() = default;
  ~ExportThreads() override;  // stops the threads; unfinished exports are left to their destructors
  ExportThreads(const ExportThreads&) = delete;
  ExportThreads& operator=(const ExportThreads&) = delete;

  // Pre: before OnRunStart; exporter outlives this object.
  void Add(RunObserver& exporter);
  bool empty() const { return workers_.empty(); }

  void OnRunStart(const RunState& run) override;
  void OnAreaStart(const ObservedArea& area) override;
  void OnEntry(const ObservedEntry& entry) override;
  void OnContinuation(std::string_view listText, std::uint32_t lineNumber) override;
  void OnAreaEnd(const AreaTotals& totals) override;
  void OnRunEnd(const RunState& run) override;
  void OnOutputsDone(const RunState& run) override;

 private:
  using Batch = std::vector<char>;  // records one after the other
  static constexpr std::size_t kBatchBytes = 1 << 16;
  static constexpr std::size_t kBatchesWaiting = 8;

  struct Worker {
    RunObserver* exporter = nullptr;
    std::thread thread;
    std::deque<std::shared_ptr<const Batch>> queue;  // guarded by ExportThreads::mutex_
  };

  // Room for a record of `count` bytes at most; hands on the batch first when it is full.
  char* Room(std::size_t count);
  void Done(char* end) { used_ = static_cast<std::size_t>(end - batch_->data()); }
  void Hand();
  void Stop();
  [[noreturn]] void EndRun();
  void EndRunOnFailure();
  void Work(Worker& worker);

  std::vector<std::unique_ptr<Worker>> workers_;
  std::shared_ptr<Batch> batch_;
  std::size_t used_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  bool failed_ = false;  // guarded by mutex_; failure_ then holds the first message
  std::string failure_;
};

}  // namespace lister
