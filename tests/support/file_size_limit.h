#pragma once
// Makes the disk "full" at a known byte while it lives (RLIMIT_FSIZE, with SIGXFSZ ignored so a
// write fails with EFBIG instead of ending the test program).
#include <sys/resource.h>

#include <csignal>

namespace testing_support {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) : previousHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    if (getrlimit(RLIMIT_FSIZE, &saved_) != 0) return;
    rlimit low = saved_;
    low.rlim_cur = limit;
    active_ = setrlimit(RLIMIT_FSIZE, &low) == 0;
  }
  ~FileSizeLimit() { Lift(); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool Active() const { return active_; }
  void Lift() {
    if (active_) setrlimit(RLIMIT_FSIZE, &saved_);
    active_ = false;
    if (previousHandler_ != SIG_ERR) std::signal(SIGXFSZ, previousHandler_);
    previousHandler_ = SIG_ERR;
  }

 private:
  void (*previousHandler_)(int);
  rlimit saved_{};
  bool active_ = false;
};

}  // namespace testing_support
