#include "lister/report/report_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/interrupt_cleanup.h"
#include "platform/dos/system_calls.h"

namespace lister {

ReportFile::~ReportFile() { Abandon(); }

void ReportFile::Abandon() {
  if (fd_ >= 0) dos::Sys().Close(fd_);
  fd_ = -1;
  // The slot points at temp_, so it goes first.
  dos::ReleaseInterruptCleanup(slot_);
  slot_ = -1;
  if (!temp_.empty()) dos::Sys().Unlink(temp_.c_str());
  temp_.clear();
}

bool ReportFile::Fail(int err) {
  error_ = err;
  return false;
}

bool ReportFile::Open(const std::string& path) {
  path_ = path;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  for (int attempt = 0;; ++attempt) {
    temp_ = folder + "." + base + "." + std::to_string(::getpid()) + "-" +
            std::to_string(attempt) + ".tmp";
    // Exclusive: a name planted in a shared folder is never written through. The mode is an
    // ordinary new file's, as the umask makes it.
    fd_ = dos::Sys().Open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) break;
    if (errno != EEXIST || attempt == 100) {
      temp_.clear();
      step_ = "create";
      return Fail(errno);
    }
  }
  slot_ = dos::RegisterInterruptCleanup(temp_.c_str());
  buffer_.reserve(kBuffer);
  return true;
}

bool ReportFile::Drain() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = dos::Sys().Write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return true;
}

bool ReportFile::Write(std::string_view bytes) {
  if (error_ != 0) return false;
  if (buffer_.size() + bytes.size() > kBuffer && !Drain()) return false;
  buffer_.append(bytes);
  return buffer_.size() < kBuffer || Drain();
}

bool ReportFile::Commit() {
  if (error_ != 0 || !Drain()) return false;
  const int fd = fd_;
  fd_ = -1;
  // Some file systems tell of a full disk only at the close.
  if (dos::Sys().Close(fd) != 0) return Fail(errno);
  if (dos::Sys().Rename(temp_.c_str(), path_.c_str()) != 0) {
    step_ = "replace";
    return Fail(errno);
  }
  dos::ReleaseInterruptCleanup(slot_);
  slot_ = -1;
  temp_.clear();
  return true;
}

}  // namespace lister
