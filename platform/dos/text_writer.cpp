#include "platform/dos/text_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos/dos_error.h"
#include "platform/dos/posix_io.h"

namespace dos {
namespace {
constexpr std::size_t kCutWindow = 128;
constexpr char kCtrlZ = 26;
}  // namespace

TextWriter::~TextWriter() {
  if (fd_ < 0) return;
  if (!failed_) Flush();
  ::close(fd_);
}

int TextWriter::Create(PathResolver& paths, std::string_view dosPath) {
  if (fd_ >= 0) Close();
  int fd = -1;
  if (int err = paths.OpenForCreate(dosPath, O_WRONLY, fd)) return err;
  fd_ = fd;
  failed_ = false;
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  return kOk;
}

int TextWriter::Append(PathResolver& paths, std::string_view dosPath) {
  if (fd_ >= 0) Close();
  int fd = -1;
  if (int err = paths.OpenExisting(dosPath, O_RDWR, fd)) return err;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = DosErrorFromErrno(errno);
    ::close(fd);
    return err;
  }
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    // Old DOS editors end a file with Ctrl-Z; new text must replace it, not follow it.
    std::size_t tail = static_cast<std::size_t>(
        std::min<off_t>(st.st_size, static_cast<off_t>(kCutWindow)));
    off_t tailStart = st.st_size - static_cast<off_t>(tail);
    char bytes[kCutWindow];
    ssize_t got = ::pread(fd, bytes, tail, tailStart);
    if (got < 0) {
      int err = posix_io::ReadError(errno);
      ::close(fd);
      return err;
    }
    if (const void* z = std::memchr(bytes, kCtrlZ, static_cast<std::size_t>(got))) {
      off_t cut = tailStart + (static_cast<const char*>(z) - bytes);
      if (::ftruncate(fd, cut) != 0) {
        int err = DosErrorFromErrno(errno);
        ::close(fd);
        return err;
      }
    }
  }
  if (::lseek(fd, 0, SEEK_END) < 0 && errno != ESPIPE) {
    int err = DosErrorFromErrno(errno);
    ::close(fd);
    return err;
  }
  fd_ = fd;
  failed_ = false;
  buffer_.clear();
  buffer_.reserve(kBufferSize);
  return kOk;
}

int TextWriter::Write(std::string_view bytes) {
  if (fd_ < 0) return kFileNotOpen;
  if (failed_) return kDiskWriteError;
  if (buffer_.size() + bytes.size() > kBufferSize) {
    if (int err = Flush()) return err;
    if (bytes.size() >= kBufferSize) {
      if (int err = posix_io::WriteAll(fd_, bytes.data(), bytes.size())) {
        failed_ = true;
        return err;
      }
      return kOk;
    }
  }
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
  return kOk;
}

int TextWriter::WriteLine(std::string_view bytes) {
  if (int err = Write(bytes)) return err;
  return Write("\r\n");
}

int TextWriter::Flush() {
  if (fd_ < 0) return kFileNotOpen;
  if (failed_) return kDiskWriteError;
  if (buffer_.empty()) return kOk;
  int err = posix_io::WriteAll(fd_, buffer_.data(), buffer_.size());
  // After a failed write the rest is dropped: what the disk took stays, nothing more.
  buffer_.clear();
  if (err != kOk) failed_ = true;
  return err;
}

int TextWriter::Close() {
  if (fd_ < 0) return kFileNotOpen;
  int err = failed_ ? static_cast<int>(kDiskWriteError) : Flush();
  int fd = fd_;
  fd_ = -1;
  buffer_.clear();
  buffer_.shrink_to_fit();
  int closeErr = posix_io::CloseFd(fd);
  return err != kOk ? err : closeErr;
}

}  // namespace dos
