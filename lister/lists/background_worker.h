#pragma once
// The one background worker of a run. The walk hands what it shows its observer over as
// typed records, and each client (an export, the check of the file base) takes them on a
// thread of its own, in walk order, beside the walk. Records are gathered into batches, so
// the walk's thread takes the lock once a batch, not once an entry; at most kBatchesWaiting
// batches wait for the slowest client, so memory stays the same whatever the size of the
// file base.
//
// A client hands a failure back as a value. It then gets no more records, and the walk's
// thread ends the run with its message (common::FatalError) when it next hands a batch over,
// or at the end; the lists written so far stay.
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "lister/lists/run_observer.h"

namespace lister {

// The moments of the run with its facts as they stand then, and the end of an area. They
// come once a run or once an area, so they are kept by pointer and an entry's record stays
// small.
struct RunStartRecord {
  std::shared_ptr<const RunFacts> facts;
};
struct AreaEndRecord {
  std::shared_ptr<const AreaTotals> totals;
};
struct RunEndRecord {
  std::shared_ptr<const RunFacts> facts;
};
struct OutputsDoneRecord {
  std::shared_ptr<const RunFacts> facts;
};

// One observer call. The views of the observed structs point into the batch that carries
// them.
using WorkRecord = std::variant<RunStartRecord, ObservedArea, ObservedEntry, ObservedContinuation,
                                AreaEndRecord, RunEndRecord, ObservedListBlock, OutputsDoneRecord>;

// Hands one record to the observer call it stands for.
void Replay(const WorkRecord& record, RunObserver& observer);

// Why a client cannot go on: the message the run ends with.
struct WorkFailure {
  std::string message;
};
using WorkResult = std::optional<WorkFailure>;

class WorkerClient {
 public:
  virtual ~WorkerClient() = default;
  // The next records in walk order, on the client's own thread; the views in them live until
  // the call returns. A failure stops the client: it gets no more records.
  [[nodiscard]] virtual WorkResult Take(std::span<const WorkRecord> records) = 0;
  // Whether it takes continuation lines; the worker carries none when no client does, as
  // they may be a good part of a listing.
  virtual bool TakesContinuations() const { return true; }
  // Whether the run waits at the end of the walk until the client has taken every record and
  // then lets it end the walk on the walk's thread (EndWalk), so that its failure keeps the
  // other outputs from replacing the old ones. The report is not waited for: it writes beside
  // the rest of the run's end, and a failure of it is told once the lists are complete.
  virtual bool WaitedForAtTheWalksEnd() const { return true; }
  // On the walk's thread, while the client's thread is idle: after the walk (if waited for),
  // and once the run's outputs are done. A failure comes back as from Take.
  [[nodiscard]] virtual WorkResult EndWalk(const RunFacts& facts) {
    (void)facts;
    return std::nullopt;
  }
  [[nodiscard]] virtual WorkResult Finish(const RunFacts& facts) {
    (void)facts;
    return std::nullopt;
  }
};

// Whether a record kind carries views (names them in ForEachText).
template <class Record>
inline constexpr bool kHasTexts = requires(Record& r) { Record::ForEachText(r, [](std::string_view&) {}); };

// Records with the bytes of their texts. The texts never move, so the views of the records
// stay valid for as long as the batch lives.
class WorkBatch {
 public:
  WorkBatch(std::size_t records, std::size_t textBytes);

  // Whether one more record with texts of textBytes in all fits.
  bool Fits(std::size_t textBytes) const {
    return records_.size() < records_.capacity() && textBytes <= textCapacity_ - textUsed_;
  }
  // Pre: Fits(the bytes of the record's texts).
  template <class Record>
  void Add(const Record& record) {
    auto& kept = std::get<Record>(records_.emplace_back(std::in_place_type<Record>, record));
    if constexpr (kHasTexts<Record>) {
      Record::ForEachText(kept, [this](std::string_view& text) { text = Keep(text); });
    }
  }
  bool empty() const { return records_.empty(); }
  std::span<const WorkRecord> records() const { return records_; }
  std::size_t textCapacity() const { return textCapacity_; }
  // Empty again, its room kept.
  void Clear() {
    records_.clear();
    textUsed_ = 0;
  }

 private:
  std::string_view Keep(std::string_view text) {
    char* at = texts_.get() + textUsed_;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    textUsed_ += text.size();
    return {at, text.size()};
  }

  std::vector<WorkRecord> records_;
  std::unique_ptr<char[]> texts_;
  std::size_t textCapacity_ = 0;
  std::size_t textUsed_ = 0;
};

class BackgroundWorker final : public RunObserver {
 public:
  static constexpr std::size_t kRecordsPerBatch = 1024;
  static constexpr std::size_t kTextBytesPerBatch = std::size_t{1} << 16;
  static constexpr std::size_t kBatchesWaiting = 4;

  BackgroundWorker() = default;
  ~BackgroundWorker() override;  // stops the threads; unfinished clients are left to their destructors
  BackgroundWorker(const BackgroundWorker&) = delete;
  BackgroundWorker& operator=(const BackgroundWorker&) = delete;

  // Pre: before OnRunStart; client outlives this object.
  void Add(WorkerClient& client);
  bool empty() const { return lanes_.empty(); }

  // Starts the threads and returns once every client has taken the start, so that what a
  // client must have in place before the walk (its files) is there, or the run ends here.
  void OnRunStart(const RunFacts& facts) override;
  void OnAreaStart(const ObservedArea& area) override;
  void OnEntry(const ObservedEntry& entry) override;
  void OnContinuation(const ObservedContinuation& line) override;
  void OnAreaEnd(const AreaTotals& totals) override;
  // Hands the end on and waits for the clients WaitedForAtTheWalksEnd says to wait for; the
  // others finish beside the rest of the run. A failure ends the run here.
  void OnRunEnd(const RunFacts& facts) override;
  // The lists' blocks, those that come after OnRunEnd too (when the lists are closed).
  void OnListBlock(const ObservedListBlock& block) override;
  // Waits until every client has taken everything and lets each finish; a failure ends the
  // run here.
  void OnOutputsDone(const RunFacts& facts) override;

 private:
  // One client and the batches handed to it.
  struct Lane {
    WorkerClient* client = nullptr;
    std::thread thread;
    std::deque<std::shared_ptr<const WorkBatch>> queue;  // guarded by mutex_
    bool busy = false;                                    // guarded by mutex_: a batch is being taken
    bool waitedForAtTheEnd = true;
  };

  template <class Record>
  void Post(const Record& record);
  // A batch to fill, with room for texts of textBytes at least: a spare one if there is.
  std::unique_ptr<WorkBatch> NewBatch(std::size_t textBytes);
  void Recycle(WorkBatch* batch);
  void HandOver();
  // Until the lanes (all, or those waited for at the walk's end) have taken what they were
  // handed, or a client has failed.
  void WaitUntilTaken(bool onlyWaitedForAtTheEnd = false);
  // Lets the threads end, after their queues when keepQueues, and joins them.
  void Stop(bool keepQueues);
  void EndRunIfFailed();
  void Note(WorkResult result);
  void Work(Lane& lane);

  // Batches that every client has taken, to be filled again: memory that is already the
  // process's and warm in the caches. Before lanes_, whose queues hand their batches back here.
  std::mutex spareMutex_;
  std::vector<std::unique_ptr<WorkBatch>> spare_;  // guarded by spareMutex_
  std::vector<std::unique_ptr<Lane>> lanes_;
  std::unique_ptr<WorkBatch> batch_;  // being filled; the walk's thread alone touches it
  bool carriesContinuations_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;  // guarded by mutex_
  WorkResult failure_;     // guarded by mutex_: the first failure of any client
};

}  // namespace lister
