/*
 * Records the walk's calls as packed bytes and plays them back to each exporter on its own thread.
 * The On... methods for areas and entries append a record to the current batch through Room,
 * Writer and Done; Hand puts a full batch in every worker's queue, and Work takes it out and lets
 * Replay turn it into calls again. One mutex guards the queues and the stop and failure flags, and
 * one condition variable serves both directions: work arriving and space coming free. Stop hands
 * on the last batch and joins the threads, after which the calling thread may use the exporters
 * directly.
 */
#include "lister/exports/export_threads.h"

#include <cstring>
#include <optional>
#include <utility>

#include "common/console_output.h"

namespace lister {
namespace {

// The first byte of each record, telling Replay which fields follow.
enum Record : char { kArea = 'A', kEntry = 'E', kContinuation = 'C', kAreaEnd = 'Z' };

// The record's pieces written one after the other.
struct Writer {
  // Values are packed without padding, so they can land at any alignment; that is why both sides
  // copy with memcpy.
  char* at;
  template <class T>
  void Value(T value) {
    std::memcpy(at, &value, sizeof value);
    at += sizeof value;
  }
  void Text(std::string_view text) {
    Value(static_cast<std::uint32_t>(text.size()));
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  }
};

// Reads them back in the same order.
struct Reader {
  const char* at;
  template <class T>
  T Value() {
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
  }
  // The view points into the batch, so it holds only while the batch is alive.
  std::string_view Text() {
    const auto size = Value<std::uint32_t>();
    std::string_view text(at, size);
    at += size;
    return text;
  }
};

// Bytes of a record beyond its texts: the kind, the texts' lengths and the figures.
constexpr std::size_t kFixedBytes = 128;

// The fields must be read in exactly the order the On... methods write them, with the same types;
// one mismatch shifts everything after it. The batch was cut to its used size, so its end is the
// end of the last record.
void Replay(const std::vector<char>& batch, RunObserver& exporter) {
  Reader in{batch.data()};
  const char* end = batch.data() + batch.size();
  while (in.at < end) {
    switch (in.Value<char>()) {
      case kArea: {
        ObservedArea area;
        area.number = in.Value<std::uint16_t>();
        area.record = in.Value<std::uint32_t>();
        area.sizeDateInListing = in.Value<bool>();
        area.name = in.Text();
        area.listingPath = in.Text();
        area.fileDir = in.Text();
        exporter.OnAreaStart(area);
        break;
      }
      case kEntry: {
        ObservedEntry entry;
        entry.size = in.Value<std::int64_t>();
        entry.downloads = in.Value<std::int64_t>();
        entry.date = in.Value<CalendarDate>();
        entry.lineNumber = in.Value<std::uint32_t>();
        entry.missing = in.Value<bool>();
        entry.isNew = in.Value<bool>();
        entry.name = in.Text();
        entry.dateText = in.Text();
        entry.description = in.Text();
        exporter.OnEntry(entry);
        break;
      }
      case kContinuation: {
        const auto line = in.Value<std::uint32_t>();
        exporter.OnContinuation(in.Text(), line);
        break;
      }
      case kAreaEnd: {
        AreaTotals totals;
        totals.Bytes = in.Value<std::int64_t>();
        totals.Files = in.Value<std::int64_t>();
        totals.DownloadedBytes = in.Value<std::int64_t>();
        totals.Downloads = in.Value<std::int64_t>();
        totals.AreaNumber = in.Value<std::uint16_t>();
        totals.AreaName = common::ShortString(in.Text());
        exporter.OnAreaEnd(totals);
        break;
      }
      default:
        return;  // only the records above are ever written
    }
  }
}

}  // namespace

ExportThreads::~ExportThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // With the queues cleared, each thread finishes at most the batch it is replaying and then
    // leaves, instead of working through what was waiting.
    stopping_ = true;
    for (auto& worker : workers_) worker->queue.clear();
  }
  changed_.notify_all();
  for (auto& worker : workers_) {
    if (worker->thread.joinable()) worker->thread.join();
  }
}

void ExportThreads::Add(RunObserver& exporter) {
  workers_.push_back(std::make_unique<Worker>());
  workers_.back()->exporter = &exporter;
}

void ExportThreads::OnRunStart(const RunState& run) {
  // All exporters start here, and a failure ends the run, before the first thread exists.
  for (auto& worker : workers_) worker->exporter->OnRunStart(run);
  EndRunOnFailure();
  for (auto& worker : workers_) {
    // The Worker is held by pointer, so its address stays good for the thread.
    Worker* w = worker.get();
    w->thread = std::thread([this, w] { Work(*w); });
  }
}

// `count` is an upper bound; Done then sets used_ to what was really written. A record larger than
// kBatchBytes gets a batch of its own size.
char* ExportThreads::Room(std::size_t count) {
  if (batch_ != nullptr && used_ + count > batch_->size()) Hand();
  if (batch_ == nullptr) {
    batch_ = std::make_shared<Batch>(std::max(kBatchBytes, count));
    used_ = 0;
  }
  return batch_->data() + used_;
}

void ExportThreads::OnAreaStart(const ObservedArea& area) {
  Writer out{Room(kFixedBytes + area.name.size() + area.listingPath.size() + area.fileDir.size())};
  out.Value(kArea);
  out.Value(area.number);
  out.Value(area.record);
  out.Value(area.sizeDateInListing);
  out.Text(area.name);
  out.Text(area.listingPath);
  out.Text(area.fileDir);
  Done(out.at);
}

void ExportThreads::OnEntry(const ObservedEntry& entry) {
  Writer out{Room(kFixedBytes + entry.name.size() + entry.dateText.size() + entry.description.size())};
  out.Value(kEntry);
  out.Value(entry.size);
  out.Value(entry.downloads);
  out.Value(entry.date);
  out.Value(entry.lineNumber);
  out.Value(entry.missing);
  out.Value(entry.isNew);
  out.Text(entry.name);
  out.Text(entry.dateText);
  out.Text(entry.description);
  Done(out.at);
}

void ExportThreads::OnContinuation(std::string_view listText, std::uint32_t lineNumber) {
  Writer out{Room(kFixedBytes + listText.size())};
  out.Value(kContinuation);
  out.Value(lineNumber);
  out.Text(listText);
  Done(out.at);
}

void ExportThreads::OnAreaEnd(const AreaTotals& totals) {
  Writer out{Room(kFixedBytes + totals.AreaName.size())};
  out.Value(kAreaEnd);
  out.Value(totals.Bytes);
  out.Value(totals.Files);
  out.Value(totals.DownloadedBytes);
  out.Value(totals.Downloads);
  out.Value(totals.AreaNumber);
  out.Text(totals.AreaName.view());
  Done(out.at);
}

// Stop comes first: once the threads are joined, failed_ can be read without the lock and the
// exporters called from here.
void ExportThreads::OnRunEnd(const RunState& run) {
  Stop();
  if (failed_) EndRun();
  for (auto& worker : workers_) worker->exporter->OnRunEnd(run);
  EndRunOnFailure();
}

void ExportThreads::OnOutputsDone(const RunState& run) {
  for (auto& worker : workers_) worker->exporter->OnOutputsDone(run);
  EndRunOnFailure();
}

// Pre: the threads are not running, so every export is this thread's to ask.
void ExportThreads::EndRunOnFailure() {
  for (auto& worker : workers_) {
    if (std::optional<std::string> failure = worker->exporter->Failure()) {
      Stop();
      common::FatalError(common::ShortString(*failure), true);
    }
  }
}

void ExportThreads::Hand() {
  // Cuts off the unused tail, which Replay would otherwise take for records.
  batch_->resize(used_);
  // The member is emptied before anything can fail: EndRun calls Stop, which would hand on the
  // same batch again if it were still there.
  std::shared_ptr<const Batch> full = std::move(batch_);
  batch_ = nullptr;
  used_ = 0;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits until every queue has space, so the slowest export sets the pace. A failure also ends
    // the wait.
    changed_.wait(lock, [this] {
      if (failed_) return true;
      for (auto& worker : workers_) {
        if (worker->queue.size() >= kBatchesWaiting) return false;
      }
      return true;
    });
    if (failed_) {
      // Stop takes the same mutex, and the threads need it to finish.
      lock.unlock();
      EndRun();
    }
    // All queues share the one batch; it is freed when the last thread lets go of it.
    for (auto& worker : workers_) worker->queue.push_back(full);
  }
  changed_.notify_all();
}

// May be called again: by then there is no batch to hand on and no thread left to join.
void ExportThreads::Stop() {
  if (batch_ != nullptr && used_ > 0) Hand();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (auto& worker : workers_) {
    if (worker->thread.joinable()) worker->thread.join();
  }
}

void ExportThreads::EndRun() {
  Stop();  // a thread that failed has given up on its queue; the others finish theirs
  common::FatalError(common::ShortString(failure_), true);
}

void ExportThreads::Work(Worker& worker) {
  for (;;) {
    std::shared_ptr<const Batch> batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return !worker.queue.empty() || stopping_; });
      // Reached with an empty queue only when stopping, so batches already queued are still
      // replayed first.
      if (worker.queue.empty()) return;
      batch = std::move(worker.queue.front());
      worker.queue.pop_front();
    }
    // Tells a waiting Hand that a place is free. Notifying all matters, as the walk and the
    // workers wait on the same variable.
    changed_.notify_all();
    Replay(*batch, *worker.exporter);
    // Asked once per batch, so an exporter that fails midway still gets the rest of that batch.
    if (std::optional<std::string> failure = worker.exporter->Failure()) {
      std::lock_guard<std::mutex> lock(mutex_);
      // Only the first failure's message is kept when several exports fail.
      if (!failed_) failure_ = std::move(*failure);
      failed_ = true;
      worker.queue.clear();
      changed_.notify_all();
      return;
    }
  }
}

}  // namespace lister
