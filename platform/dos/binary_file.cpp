#include "platform/dos/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/dos/dos_error.h"
#include "platform/dos/posix_io.h"

namespace dos {

BinaryFile::~BinaryFile() {
  if (fd_ >= 0) ::close(fd_);
}

int BinaryFile::OpenRead(PathResolver& paths, std::string_view dosPath) {
  if (fd_ >= 0) Close();
  int fd = -1;
  if (int err = paths.OpenExisting(dosPath, O_RDONLY, fd)) return err;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = DosErrorFromErrno(errno);
    ::close(fd);
    return err;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kAccessDenied;
  }
  fd_ = fd;
  position_ = 0;
  readOnly_ = true;
  size_ = static_cast<std::uint64_t>(st.st_size);
  modified_ = st.st_mtime;
  return kOk;
}

int BinaryFile::Create(PathResolver& paths, std::string_view dosPath) {
  if (fd_ >= 0) Close();
  int fd = -1;
  if (int err = paths.OpenForCreate(dosPath, O_WRONLY, fd)) return err;
  fd_ = fd;
  position_ = 0;
  readOnly_ = false;
  return kOk;
}

int BinaryFile::Read(void* buffer, std::size_t count) {
  if (fd_ < 0) return kFileNotOpen;
  std::size_t got = 0;
  int err = posix_io::ReadFull(fd_, buffer, count, got);
  position_ += got;
  return err;
}

int BinaryFile::Write(const void* buffer, std::size_t count) {
  if (fd_ < 0) return kFileNotOpen;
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
  if (fd_ < 0) return kFileNotOpen;
  if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return 25;
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return DosErrorFromErrno(errno);
  position_ = position;
  return kOk;
}

int BinaryFile::Size(std::uint64_t& size) {
  if (fd_ < 0) return kFileNotOpen;
  if (readOnly_) {
    size = size_;
    return kOk;
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return DosErrorFromErrno(errno);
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
  if (fd_ < 0) return kFileNotOpen;
  std::time_t t = modified_;
  if (!readOnly_) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return DosErrorFromErrno(errno);
    t = st.st_mtime;
  }
  when = ToLocalDateTime(t);
  return kOk;
}

int BinaryFile::Flush() {
  if (fd_ < 0) return kFileNotOpen;
  if (::fsync(fd_) == 0) return kOk;
  // Devices and pipes cannot be synced; nothing is lost by that.
  if (errno == EINVAL || errno == EROFS) return kOk;
  return posix_io::WriteError(errno);
}

int BinaryFile::Close() {
  if (fd_ < 0) return kFileNotOpen;
  int fd = fd_;
  fd_ = -1;
  return posix_io::CloseFd(fd);
}

}  // namespace dos
