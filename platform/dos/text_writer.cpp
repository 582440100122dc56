#include "platform/dos/text_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos/dos_error.h"
#include "platform/dos/posix_io.h"
#include "platform/dos/system_calls.h"

namespace dos {
namespace {
constexpr std::size_t kCutWindow = 128;
constexpr char kCtrlZ = 26;
}  // namespace

// A file not closed is not finished: the old one stays (see ReplacingOutput).
TextWriter::~TextWriter() {
  if (fd_ >= 0) Sys().Close(fd_);
}

int TextWriter::Failed(FileOperation operation, int error, int sysError) {
  return NoteFileFailure(operation, dosPath_, error, paths_, sysError);
}

int TextWriter::Unwritable() {
  return fd_ < 0 ? Failed(FileOperation::kWrite, kFileNotOpen) : Failed(FileOperation::kWrite, kDiskWriteError);
}

int TextWriter::Create(PathResolver& paths, std::string_view dosPath) {
  if (fd_ >= 0) static_cast<void>(Close());  // the list written before is done with
  dosPath_.assign(dosPath);
  paths_ = &paths;
  int fd = -1;
  errno = 0;
  if (int err = output_.Open(paths, dosPath, ReplacingOutput::Durability::kBuffered, fd)) {
    return Failed(FileOperation::kCreate, err, DosErrorFromErrno(errno) == err ? errno : 0);
  }
  Open(fd);
  return kOk;
}

void TextWriter::Open(int fd) {
  fd_ = fd;
  failed_ = false;
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kLargeBlockSize + kMaxReserve);
  block_ = kBufferSize;
  used_ = 0;
  flushed_ = 0;
}

int TextWriter::Append(PathResolver& paths, std::string_view dosPath) {
  if (fd_ >= 0) static_cast<void>(Close());  // the list written before is done with
  dosPath_.assign(dosPath);
  paths_ = &paths;
  int fd = -1;
  errno = 0;
  if (int err = paths.OpenExisting(dosPath, O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY, fd)) {
    return Failed(FileOperation::kAppend, err, err != kFileNotFound && DosErrorFromErrno(errno) == err ? errno : 0);
  }
  struct stat st {};
  if (Sys().Fstat(fd, &st) != 0 || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    const bool pipe = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
    const int sysError = pipe ? 0 : errno;
    Sys().Close(fd);
    return Failed(FileOperation::kAppend, pipe ? kAccessDenied : DosErrorFromErrno(sysError), sysError);
  }
  if (!S_ISREG(st.st_mode)) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    // Old DOS editors end a file with Ctrl-Z; new text must replace it, not follow it.
    std::size_t tail = static_cast<std::size_t>(
        std::min<off_t>(st.st_size, static_cast<off_t>(kCutWindow)));
    off_t tailStart = st.st_size - static_cast<off_t>(tail);
    char bytes[kCutWindow];
    ssize_t got = Sys().Pread(fd, bytes, tail, tailStart);
    if (got < 0) {
      const int sysError = errno;
      Sys().Close(fd);
      return Failed(FileOperation::kAppend, posix_io::ReadError(sysError), sysError);
    }
    if (const void* z = std::memchr(bytes, kCtrlZ, static_cast<std::size_t>(got))) {
      off_t cut = tailStart + (static_cast<const char*>(z) - bytes);
      if (Sys().Ftruncate(fd, cut) != 0) {
        const int sysError = errno;
        Sys().Close(fd);
        return Failed(FileOperation::kAppend, DosErrorFromErrno(sysError), sysError);
      }
    }
  }
  Open(fd);
  return kOk;
}

int TextWriter::WriteThroughBlocks(std::string_view bytes) {
  if (fd_ < 0 || failed_) return Unwritable();
  while (!bytes.empty()) {
    if (used_ == block_) {
      if (int err = Flush()) return err;
    }
    std::size_t n = std::min(bytes.size(), block_ - used_);
    std::memcpy(buffer_.get() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
  return kOk;
}

int TextWriter::FlushFullBlock() {
  std::size_t block = block_;
  std::size_t beyond = used_ - block;
  used_ = block;
  // What lies beyond the block goes after it, as a Write cut at the block would have put it.
  if (int err = Flush()) return err;
  std::memmove(buffer_.get(), buffer_.get() + block, beyond);
  used_ = beyond;
  return kOk;
}

int TextWriter::Flush() {
  if (fd_ < 0 || failed_) return Unwritable();
  if (used_ == 0) return kOk;
  int err = posix_io::WriteAll(fd_, buffer_.get(), used_);
  int sysError = errno;
  // After a failed write, a full disk's as any other, the rest is dropped and Close keeps
  // the old file.
  const std::size_t block = used_;
  flushed_ += used_;
  used_ = 0;
  if (err != kOk) {
    failed_ = true;
    return Failed(FileOperation::kWrite, err, sysError);
  }
  if (copy_ != nullptr) copy_->Take({buffer_.get(), block});
  if (flushed_ >= kLargeBlockSize) block_ = kLargeBlockSize;
  return kOk;
}

int TextWriter::Close() {
  if (fd_ < 0) return Failed(FileOperation::kClose, kFileNotOpen);
  int err = failed_ ? Failed(FileOperation::kWrite, kDiskWriteError) : Flush();
  int fd = fd_;
  fd_ = -1;
  buffer_.reset();
  block_ = used_ = flushed_ = 0;
  errno = 0;
  int closeErr = posix_io::CloseFd(fd);
  const int closeErrno = errno;
  // A list whose text did not all reach the disk is not put in place of the old one. The
  // first failure stands, and its note with it.
  if (err != kOk || closeErr != kOk) {
    output_.Discard();
    return err != kOk ? err : Failed(FileOperation::kClose, closeErr, closeErrno);
  }
  errno = 0;
  if (int commitErr = output_.Commit()) return Failed(FileOperation::kClose, commitErr, errno);
  return kOk;
}

}  // namespace dos
