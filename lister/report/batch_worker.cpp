/*
 * Runs a consumer beside the thread that fills the batches. Three equally long buffers change
 * places by swap instead of being copied; mutex_ guards the waiting batch and its flags, and
 * changed_ wakes both sides.
 */
#include "lister/report/batch_worker.h"

#include <utility>

namespace lister {

BatchWorker::BatchWorker(std::function<void(std::string_view)> consume, std::size_t batchBytes)
    : consume_(std::move(consume)), batchBytes_(batchBytes) {
  filling_.resize(batchBytes_);
  waiting_.resize(batchBytes_);
  thread_ = std::thread([this] { Run(); });
}

BatchWorker::~BatchWorker() { Finish(); }

void BatchWorker::HandOver() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !hasWaiting_; });
  waiting_.swap(filling_);
  waitingUsed_ = used_;
  hasWaiting_ = true;
  changed_.notify_all();
  lock.unlock();
  // Needs no lock: used_ belongs to the filling side alone, and Run reads waitingUsed_.
  used_ = 0;
}

void BatchWorker::Finish() {
  if (!thread_.joinable()) return;
  if (used_ > 0) HandOver();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BatchWorker::Run() {
  std::string batch(batchBytes_, '\0');
  for (;;) {
    std::size_t used = 0;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return hasWaiting_ || closing_; });
      // Closing counts only when nothing waits, so the last batch is still consumed.
      if (!hasWaiting_) return;
      batch.swap(waiting_);
      used = waitingUsed_;
      hasWaiting_ = false;
    }
    changed_.notify_all();
    consume_(std::string_view(batch.data(), used));
  }
}

}  // namespace lister
