/*
 * Stores a growing run of bytes partly in a nameless file and partly in memory. The first written_
 * bytes are on disk and buffer_ holds those that follow, so an offset below written_ is read from
 * the file and a higher one from the buffer. Append fills the buffer and Drain moves it to the end
 * of the file. Create must succeed before anything reaches the disk.
 */
#include "lister/lists/temp_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace lister {

TempSpool::~TempSpool() {
  if (fd_ >= 0) ::close(fd_);
}

bool TempSpool::Create(const std::string& folder) {
  const std::string dir = folder.empty() ? std::string(".") : folder;
  fd_ = ::open(dir.c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // A file system without unnamed files: a named one, removed at once.
    std::string name = dir + "/lorvane-spool-XXXXXX";
    // The call replaces the X characters in name itself, and the unlink needs that final name.
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
      error_ = errno;
      return false;
    }
    ::unlink(name.c_str());
  }
  buffer_.reserve(bufferSize_);
  return true;
}

bool TempSpool::Clear() {
  buffer_.clear();
  if (written_ == 0) return true;
  written_ = 0;
  if (::ftruncate(fd_, 0) == 0) return true;
  error_ = errno;
  return false;
}

bool TempSpool::Append(std::string_view bytes) {
  // Older bytes go out first to keep the order. With a buffer of 65,536 holding 60,000, another
  // 10,000 drains the 60,000 and then waits in memory.
  if (buffer_.size() + bytes.size() > bufferSize_ && !Drain()) return false;
  if (bytes.size() > bufferSize_) {
    buffer_.append(bytes);
    return Drain();
  }
  buffer_.append(bytes);
  return true;
}

bool TempSpool::Drain() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t n = ::pwrite(fd_, buffer_.data() + done, buffer_.size() - done,
                         static_cast<off_t>(written_ + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that makes no progress sets no errno, so it is reported as a full disk and the
      // loop cannot spin.
      error_ = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  // Moved only once the whole buffer is out: after a failure, another Drain writes the same bytes
  // at the same offset.
  written_ += buffer_.size();
  buffer_.clear();
  return true;
}

int TempSpool::ReadPiece(std::uint64_t offset, char* out, std::size_t size) const {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int TempSpool::ReadAtShared(std::uint64_t offset, char* out, std::size_t size) const {
  // The part still in the buffer comes from there, the rest from the file.
  std::size_t fromDisk = offset >= written_ ? 0
                                            : static_cast<std::size_t>(
                                                  std::min<std::uint64_t>(size, written_ - offset));
  if (fromDisk > 0) {
    if (int error = ReadPiece(offset, out, fromDisk)) return error;
  }
  if (fromDisk < size) {
    // With 100 bytes on disk, a read of 30 from offset 90 takes 10 from the file and 20 from
    // buffer position 0; a read from offset 120 starts at position 20.
    std::size_t at = static_cast<std::size_t>(offset + fromDisk - written_);
    std::memcpy(out + fromDisk, buffer_.data() + at, size - fromDisk);
  }
  return 0;
}

bool TempSpool::ReadAt(std::uint64_t offset, char* out, std::size_t size) {
  const int error = ReadAtShared(offset, out, size);
  if (error != 0) error_ = error;
  return error == 0;
}

}  // namespace lister
