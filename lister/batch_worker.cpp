#include "lister/batch_worker.h"

#include <utility>

namespace lister {

BatchWorker::BatchWorker(std::function<void(std::string_view)> consume, std::size_t batchBytes)
    : consume_(std::move(consume)), batchBytes_(batchBytes) {
  filling_.reserve(batchBytes_);
  waiting_.reserve(batchBytes_);
  thread_ = std::thread([this] { Run(); });
}

BatchWorker::~BatchWorker() { Finish(); }

void BatchWorker::HandOver() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !hasWaiting_; });
  waiting_.swap(filling_);
  hasWaiting_ = true;
  changed_.notify_all();
  lock.unlock();
  filling_.clear();
}

void BatchWorker::Finish() {
  if (!thread_.joinable()) return;
  if (!filling_.empty()) HandOver();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BatchWorker::Run() {
  std::string batch;
  batch.reserve(batchBytes_);
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return hasWaiting_ || closing_; });
      if (!hasWaiting_) return;
      batch.swap(waiting_);
      hasWaiting_ = false;
    }
    changed_.notify_all();
    consume_(batch);
    batch.clear();
  }
}

}  // namespace lister
