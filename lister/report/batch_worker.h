#pragma once
// Work that may lag behind the walk, done on a thread of its own: records are gathered into
// batches, and a full batch is handed over while the next one fills. Only one batch waits at
// a time, so memory stays at three batches however much comes.
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace lister {

class BatchWorker {
 public:
  // consume runs on the worker, one batch after the other, in the order they were filled.
  explicit BatchWorker(std::function<void(std::string_view batch)> consume,
                       std::size_t batchBytes = 1 << 18);
  ~BatchWorker();  // finishes the work as Finish does
  BatchWorker(const BatchWorker&) = delete;
  BatchWorker& operator=(const BatchWorker&) = delete;

  // Adds one record to the batch being filled; a record never spans two batches.
  void Push(std::string_view record) {
    std::memcpy(Reserve(record.size()), record.data(), record.size());
    Commit(record.size());
  }
  // The same in two steps: room for a record of size bytes, put down in place, then taken.
  // Pre: size <= batchBytes.
  char* Reserve(std::size_t size) {
    if (used_ + size > batchBytes_) HandOver();
    return filling_.data() + used_;
  }
  void Commit(std::size_t size) { used_ += size; }
  // Hands over what is left and waits until every batch is consumed.
  void Finish();

 private:
  void HandOver();
  void Run();

  std::function<void(std::string_view)> consume_;
  std::size_t batchBytes_;
  std::string filling_;  // always batchBytes long; used_ of them hold records
  std::size_t used_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string waiting_;  // handed over, not yet taken
  std::size_t waitingUsed_ = 0;
  bool hasWaiting_ = false;
  bool closing_ = false;
  std::thread thread_;
};

}  // namespace lister
