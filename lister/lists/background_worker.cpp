/*
 * Passes the walk's observer calls to client threads in batches. Post copies a call and its texts
 * into batch_, HandOver puts the batch on every lane's queue, and Work, one thread per lane, gives
 * it to the client's Take. The walk and the lanes meet at mutex_ and changed_, which cover the
 * queues, busy, stopping_ and failure_. Clients are added first, OnRunStart starts the threads and
 * OnOutputsDone joins them; a client's failure is kept in failure_ until the walk's thread ends
 * the run with it.
 */
#include "lister/lists/background_worker.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/console_output.h"

namespace lister {

// Call has an operator() for each kind in WorkRecord, so a new kind does not compile until it is
// given its observer call here.
void Replay(const WorkRecord& record, RunObserver& observer) {
  struct Call {
    RunObserver& to;
    void operator()(const RunStartRecord& r) const { to.OnRunStart(*r.facts); }
    void operator()(const ObservedArea& r) const { to.OnAreaStart(r); }
    void operator()(const ObservedEntry& r) const { to.OnEntry(r); }
    void operator()(const ObservedContinuation& r) const { to.OnContinuation(r); }
    void operator()(const AreaEndRecord& r) const { to.OnAreaEnd(*r.totals); }
    void operator()(const RunEndRecord& r) const { to.OnRunEnd(*r.facts); }
    void operator()(const ObservedListBlock& r) const { to.OnListBlock(r); }
    void operator()(const OutputsDoneRecord& r) const { to.OnOutputsDone(*r.facts); }
  };
  std::visit(Call{observer}, record);
}

WorkBatch::WorkBatch(std::size_t records, std::size_t textBytes)
    : texts_(new char[textBytes]), textCapacity_(textBytes) {
  // Fits tests against this capacity, so the reserve also sets how many records a batch takes, and
  // filling it never reallocates.
  records_.reserve(records);
}

// A std::thread destroyed while joinable ends the process, so the threads are joined here on every
// way out.
BackgroundWorker::~BackgroundWorker() { Stop(false); }

void BackgroundWorker::Add(WorkerClient& client) {
  lanes_.push_back(std::make_unique<Lane>());
  lanes_.back()->client = &client;
  lanes_.back()->waitedForAtTheEnd = client.WaitedForAtTheWalksEnd();
  if (client.TakesContinuations()) carriesContinuations_ = true;
}

template <class Record>
void BackgroundWorker::Post(const Record& record) {
  std::size_t textBytes = 0;
  if constexpr (kHasTexts<Record>) {
    Record::ForEachText(record, [&textBytes](std::string_view text) { textBytes += text.size(); });
  }
  // With 65000 of 65536 text bytes used, a record with 600 more does not fit: HandOver releases
  // batch_, and the null pointer makes the next line fetch another.
  if (batch_ != nullptr && !batch_->Fits(textBytes)) HandOver();
  if (batch_ == nullptr) batch_ = NewBatch(textBytes);
  batch_->Add(record);
}

std::unique_ptr<WorkBatch> BackgroundWorker::NewBatch(std::size_t textBytes) {
  if (textBytes <= kTextBytesPerBatch) {
    // Spares all have the standard text room, since Recycle drops other sizes, so the one taken is
    // large enough.
    std::lock_guard<std::mutex> lock(spareMutex_);
    if (!spare_.empty()) {
      std::unique_ptr<WorkBatch> batch = std::move(spare_.back());
      spare_.pop_back();
      return batch;
    }
  }
  return std::make_unique<WorkBatch>(kRecordsPerBatch, std::max(kTextBytesPerBatch, textBytes));
}

// Runs on whichever thread drops the last reference, possibly with mutex_ held, as when Stop or
// Work clears a queue. Locking mutex_ in here would therefore deadlock.
void BackgroundWorker::Recycle(WorkBatch* batch) {
  std::unique_ptr<WorkBatch> owned(batch);
  // A batch made larger for one long text is not kept; nor more than can ever wait at once.
  if (owned->textCapacity() != kTextBytesPerBatch) return;
  owned->Clear();
  std::lock_guard<std::mutex> lock(spareMutex_);
  if (spare_.size() < kBatchesWaiting + 2) spare_.push_back(std::move(owned));
}

void BackgroundWorker::OnRunStart(const RunFacts& facts) {
  for (auto& lane : lanes_) {
    Lane* l = lane.get();
    l->thread = std::thread([this, l] { Work(*l); });
  }
  Post(RunStartRecord{std::make_shared<const RunFacts>(facts)});
  // Without this the start would still lie in batch_, and WaitUntilTaken would return at once on
  // empty queues.
  HandOver();
  WaitUntilTaken();
  EndRunIfFailed();
}

void BackgroundWorker::OnAreaStart(const ObservedArea& area) { Post(area); }
void BackgroundWorker::OnEntry(const ObservedEntry& entry) { Post(entry); }
void BackgroundWorker::OnContinuation(const ObservedContinuation& line) {
  if (carriesContinuations_) Post(line);
}
void BackgroundWorker::OnAreaEnd(const AreaTotals& totals) {
  Post(AreaEndRecord{std::make_shared<const AreaTotals>(totals)});
}

void BackgroundWorker::OnRunEnd(const RunFacts& facts) {
  Post(RunEndRecord{std::make_shared<const RunFacts>(facts)});
  HandOver();
  WaitUntilTaken(true);
  // The wait also ends on a failure, when other clients may still be in Take; ending the run first
  // keeps EndWalk from running beside them.
  EndRunIfFailed();
  for (auto& lane : lanes_) {
    if (lane->waitedForAtTheEnd) Note(lane->client->EndWalk(facts));
  }
  EndRunIfFailed();
}

void BackgroundWorker::OnListBlock(const ObservedListBlock& block) { Post(block); }

void BackgroundWorker::OnOutputsDone(const RunFacts& facts) {
  Post(OutputsDoneRecord{std::make_shared<const RunFacts>(facts)});
  HandOver();
  // Lets the queues run dry and joins the threads, so Finish has no Take running beside it.
  Stop(true);
  for (auto& lane : lanes_) Note(lane->client->Finish(facts));
  EndRunIfFailed();
}

void BackgroundWorker::HandOver() {
  if (batch_ == nullptr || batch_->empty()) return;
  // The last client to let go of the batch hands it back for the walk to fill again.
  std::shared_ptr<const WorkBatch> full(batch_.release(), [this](WorkBatch* batch) { Recycle(batch); });
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Holds the walk back while any lane has four batches queued, not counting the one in Take. A
    // failure ends the wait too.
    changed_.wait(lock, [this] {
      return failure_.has_value() ||
             std::all_of(lanes_.begin(), lanes_.end(),
                         [](const auto& lane) { return lane->queue.size() < kBatchesWaiting; });
    });
    if (failure_.has_value()) {
      // EndRunIfFailed locks mutex_ itself, and a std::mutex cannot be locked twice by one thread.
      lock.unlock();
      EndRunIfFailed();
    }
    for (auto& lane : lanes_) lane->queue.push_back(full);
  }
  // The walk and all lanes wait on one condition variable for different things, so notify_one
  // could wake the wrong thread.
  changed_.notify_all();
}

void BackgroundWorker::WaitUntilTaken(bool onlyWaitedForAtTheEnd) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] {
    return failure_.has_value() || std::all_of(lanes_.begin(), lanes_.end(), [&](const auto& lane) {
             // An empty queue is not enough: the last batch leaves it before Take begins, and busy
             // covers that time.
             return (onlyWaitedForAtTheEnd && !lane->waitedForAtTheEnd) || (lane->queue.empty() && !lane->busy);
           });
  });
}

void BackgroundWorker::Stop(bool keepQueues) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    if (!keepQueues) {
      for (auto& lane : lanes_) lane->queue.clear();
    }
  }
  changed_.notify_all();
  for (auto& lane : lanes_) {
    // Joins without mutex_, which Work needs to finish. Lanes never started or already joined are
    // skipped, so Stop may run twice.
    if (lane->thread.joinable()) lane->thread.join();
  }
}

void BackgroundWorker::Note(WorkResult result) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (result.has_value() && !failure_.has_value()) failure_ = std::move(result);
}

void BackgroundWorker::EndRunIfFailed() {
  std::string message;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_.has_value()) return;
    message = failure_->message;
  }
  // A failed run does not wait for the other clients' work.
  Stop(false);
  common::FatalError(common::ShortString(message), true);
}

void BackgroundWorker::Work(Lane& lane) {
  for (;;) {
    std::shared_ptr<const WorkBatch> batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return !lane.queue.empty() || stopping_; });
      // Stopping ends the thread only when its queue is empty, which is how Stop(true) gets
      // waiting batches taken.
      if (lane.queue.empty()) return;
      batch = std::move(lane.queue.front());
      lane.queue.pop_front();
      lane.busy = true;
    }
    // The queue has just become shorter, so a HandOver waiting for room can go on while Take runs
    // unlocked.
    changed_.notify_all();
    WorkResult result = lane.client->Take(batch->records());
    batch.reset();
    const bool failed = result.has_value();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      lane.busy = false;
      if (failed) {
        if (!failure_.has_value()) failure_ = std::move(result);
        lane.queue.clear();
      }
    }
    changed_.notify_all();
    if (failed) return;
  }
}

}  // namespace lister
