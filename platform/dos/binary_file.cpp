#include "platform/dos/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/dos/dos_error.h"
#include "platform/dos/posix_io.h"
#include "platform/dos/system_calls.h"

namespace dos {
namespace {
constexpr int kSeekError = 25;
}

BinaryFile::~BinaryFile() {
  if (fd_ >= 0) Sys().Close(fd_);
}

void BinaryFile::Reset() {
  mode_ = Mode::kClosed;
  fd_ = -1;
  position_ = 0;
  host_.clear();
  status_ = FileStatus{};
}

int BinaryFile::OpenRead(PathResolver& paths, std::string_view dosPath) {
  if (IsOpen()) static_cast<void>(Close());  // the file in use before is done with
  std::string host;
  FileStatus status;
  if (int err = paths.ResolveExisting(dosPath, host, status)) return err;
  // Only a plain file is read: a FIFO, socket or device would block or never end.
  if (!status.isRegular) return kAccessDenied;
  mode_ = Mode::kRead;
  host_ = std::move(host);
  status_ = status;
  position_ = 0;
  if (int err = OpenForReading()) {
    Reset();
    return err;
  }
  return kOk;
}

int BinaryFile::OpenForReading() {
  if (fd_ >= 0) return kOk;
  // Without blocking, should the entry have become a FIFO since the look-up; reads are
  // pread calls of a bounded count, which such an entry fails or ends, so no fstat is spent
  // on that here (the disk look-ups open every listed file).
  int fd = Sys().Open(host_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) return DosErrorFromErrno(errno);
  fd_ = fd;
  return kOk;
}

int BinaryFile::Create(PathResolver& paths, std::string_view dosPath) {
  if (IsOpen()) static_cast<void>(Close());  // the file in use before is done with
  int fd = -1;
  if (int err = output_.Open(paths, dosPath, ReplacingOutput::Durability::kSynced, fd)) {
    return err;
  }
  mode_ = Mode::kWrite;
  fd_ = fd;
  position_ = 0;
  return kOk;
}

int BinaryFile::Read(void* buffer, std::size_t count) {
  if (mode_ == Mode::kClosed) return kFileNotOpen;
  if (mode_ == Mode::kWrite) return kAccessDenied;
  if (count == 0) return kOk;
  if (int err = OpenForReading()) return err;
  std::size_t got = 0;
  int err = kOk;
  if (status_.isRegular) {
    auto* p = static_cast<char*>(buffer);
    while (got < count) {
      if (position_ > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        err = kDiskReadError;
        break;
      }
      ssize_t n = Sys().Pread(fd_, p + got, count - got, static_cast<off_t>(position_));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        err = posix_io::ReadError(errno);
        break;
      }
      if (n == 0) {
        err = kDiskReadError;
        break;
      }
      got += static_cast<std::size_t>(n);
      position_ += static_cast<std::uint64_t>(n);
    }
  } else {
    err = posix_io::ReadFull(fd_, buffer, count, got);
    position_ += got;
  }
  return err;
}

int BinaryFile::Write(const void* buffer, std::size_t count) {
  if (mode_ == Mode::kClosed) return kFileNotOpen;
  if (mode_ == Mode::kRead) return kAccessDenied;
  int err = posix_io::WriteAll(fd_, buffer, count);
  if (err == kOk) {
    position_ += count;
  } else {
    // Part of it may have gone to disk; ask where the file now stands.
    off_t now = ::lseek(fd_, 0, SEEK_CUR);
    if (now >= 0) position_ = static_cast<std::uint64_t>(now);
  }
  return err;
}

int BinaryFile::Seek(std::uint64_t position) {
  if (mode_ == Mode::kClosed) return kFileNotOpen;
  if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return kSeekError;
  if (mode_ == Mode::kRead && status_.isRegular) {
    position_ = position;  // reads use pread at position_
    return kOk;
  }
  if (mode_ == Mode::kRead) {
    if (int err = OpenForReading()) return err;
  }
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return DosErrorFromErrno(errno);
  position_ = position;
  return kOk;
}

int BinaryFile::Size(std::uint64_t& size) {
  if (mode_ == Mode::kClosed) return kFileNotOpen;
  if (mode_ == Mode::kRead) {
    size = status_.size;
    return kOk;
  }
  struct stat st {};
  if (Sys().Fstat(fd_, &st) != 0) return DosErrorFromErrno(errno);
  size = static_cast<std::uint64_t>(st.st_size);
  return kOk;
}

int BinaryFile::AtEnd(bool& atEnd) {
  std::uint64_t size = 0;
  if (int err = Size(size)) return err;
  atEnd = position_ >= size;
  return kOk;
}

int BinaryFile::ModificationTime(LocalDateTime& when) {
  if (mode_ == Mode::kClosed) return kFileNotOpen;
  std::time_t t = status_.modified;
  if (mode_ == Mode::kWrite) {
    struct stat st {};
    if (Sys().Fstat(fd_, &st) != 0) return DosErrorFromErrno(errno);
    t = st.st_mtime;
  }
  when = ToLocalDateTime(t);
  return kOk;
}

int BinaryFile::Flush() {
  if (mode_ == Mode::kClosed) return kFileNotOpen;
  if (mode_ == Mode::kRead) return kOk;
  if (Sys().Fsync(fd_) == 0) return kOk;
  // Devices and pipes cannot be synced; nothing is lost by that.
  if (errno == EINVAL || errno == EROFS) return kOk;
  return posix_io::WriteError(errno);
}

int BinaryFile::Close() {
  if (mode_ == Mode::kClosed) return kFileNotOpen;
  int fd = fd_;
  Reset();
  int err = fd >= 0 ? posix_io::CloseFd(fd) : kOk;
  if (err != kOk) {
    output_.Discard();
    return err;
  }
  return output_.Commit();
}

void BinaryFile::Discard() {
  if (fd_ >= 0) Sys().Close(fd_);
  Reset();
  output_.Discard();
}

}  // namespace dos
