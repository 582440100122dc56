/*
 * Gathers the report's bytes in a buffer, drains them to a mkostemp file and renames that file
 * over the target. Open comes first, then Write as often as needed, then Commit once. Between them
 * fd_ and temp_ record what the destructor still has to close and unlink. A failed step stores its
 * errno through Fail and returns false.
 */
#include "lister/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace lister {

ReportFile::~ReportFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool ReportFile::Fail(int err) {
  error_ = err;
  return false;
}

bool ReportFile::Open(const std::string& path) {
  path_ = path;
  std::string temp = path + ".XXXXXX";
  fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd_ < 0) return Fail(errno);
  temp_ = temp;
  // The mode an ordinary new file would get, or the old report's.
  struct stat old {};
  mode_t mode = 0;
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    mode = old.st_mode & 07777;
  } else {
    // umask can only be read by setting it, so it is set to 0 and put back at once; a mask of 022
    // gives mode 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd_, mode) != 0) return Fail(errno);
  buffer_.reserve(kBuffer);
  return true;
}

bool ReportFile::Drain() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return true;
}

bool ReportFile::Write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kBuffer && !Drain()) return false;
  buffer_.append(bytes);
  return buffer_.size() < kBuffer || Drain();
}

bool ReportFile::Commit() {
  if (!Drain()) return false;
  int fd = fd_;
  // Given up before close, so that the destructor does not close the same number again when close
  // fails.
  fd_ = -1;
  if (::close(fd) != 0) return Fail(errno);
  if (::rename(temp_.c_str(), path_.c_str()) != 0) return Fail(errno);
  temp_.clear();
  return true;
}

}  // namespace lister
