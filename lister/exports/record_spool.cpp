#include "lister/exports/record_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace lister {

RecordSpool::~RecordSpool() {
  if (fd_ >= 0) ::close(fd_);
}

int RecordSpool::Create(const std::string& dir) {
  fd_ = ::open(dir.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // A file system without unnamed files: a named one, removed at once.
    std::string name = dir + "/.lorvane-spool-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return errno;
    ::unlink(name.c_str());
  }
  buffer_.reserve(bufferSize_);
  return 0;
}

int RecordSpool::Clear() {
  buffer_.clear();
  if (written_ == 0) return 0;
  written_ = 0;
  return ::ftruncate(fd_, 0) == 0 ? 0 : errno;
}

int RecordSpool::End() {
  const auto size = static_cast<std::uint32_t>(record_.size());
  if (buffer_.size() + sizeof size + record_.size() > bufferSize_ && !buffer_.empty()) {
    if (int error = Drain()) return error;
  }
  buffer_.append(reinterpret_cast<const char*>(&size), sizeof size);
  buffer_.append(record_);
  // A record larger than the buffer goes out at once.
  if (buffer_.size() > bufferSize_) return Drain();
  return 0;
}

int RecordSpool::Drain() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = ::pwrite(fd_, buffer_.data() + done, buffer_.size() - done, static_cast<off_t>(written_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  written_ += buffer_.size();
  buffer_.clear();
  return 0;
}

int RecordSpool::ReadAt(std::uint64_t offset, char* out, std::size_t size) const {
  // The part still in the buffer comes from there, the rest from the file.
  std::size_t fromDisk =
      offset >= written_ ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(size, written_ - offset));
  for (std::size_t done = 0; done < fromDisk;) {
    ssize_t n = ::pread(fd_, out + done, fromDisk - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
  }
  if (fromDisk < size) {
    const auto at = static_cast<std::size_t>(offset + fromDisk - written_);
    std::memcpy(out + fromDisk, buffer_.data() + at, size - fromDisk);
  }
  return 0;
}

int RecordSpool::Reader::Load(std::size_t count) {
  const std::uint64_t windowEnd = windowStart_ + window_.size();
  if (offset_ >= windowStart_ && offset_ + count <= windowEnd) return 0;
  // Read ahead a buffer's worth, or the whole record if it is larger.
  const std::uint64_t total = spool_.written_ + spool_.buffer_.size();
  const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(std::max(count, kReadAhead), total - offset_));
  window_.resize(size);
  windowStart_ = offset_;
  return spool_.ReadAt(offset_, window_.data(), size);
}

bool RecordSpool::Reader::Next(int& error) {
  error = 0;
  const std::uint64_t total = spool_.written_ + spool_.buffer_.size();
  if (offset_ + sizeof(std::uint32_t) > total) return false;
  if ((error = Load(sizeof(std::uint32_t))) != 0) return false;
  std::uint32_t size;
  std::memcpy(&size, window_.data() + (offset_ - windowStart_), sizeof size);
  offset_ += sizeof size;
  if ((error = Load(size)) != 0) return false;
  at_ = window_.data() + (offset_ - windowStart_);
  offset_ += size;
  return true;
}

}  // namespace lister
