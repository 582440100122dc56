/*
 * Reads or writes one untyped file at a time, as a state machine over mode_. OpenRead or Create
 * puts the object in use, and Close or Discard ends that. Reading goes through pread at position_
 * and trusts the size and time seen at look-up, while writing goes to a descriptor from output_,
 * whose Commit in Close puts the new file in place. Failures pass through Failed, which adds the
 * file's name as the caller gave it to the note.
 */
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

// Closes the descriptor without calling Commit, so a created file has to go through Close to
// replace the old one.
BinaryFile::~BinaryFile() {
  if (fd_ >= 0) Sys().Close(fd_);
}

// Leaves dosPath_ and paths_ alone, because Close and OpenRead can still report a failure around
// this call and need the name. output_ is not touched either: Close commits it afterwards.
void BinaryFile::Reset() {
  mode_ = Mode::kClosed;
  fd_ = -1;
  position_ = 0;
  host_.clear();
  status_ = FileStatus{};
}

int BinaryFile::Failed(FileOperation operation, int error, int sysError, std::string_view cause) {
  return NoteFileFailure(operation, dosPath_, error, paths_, sysError, cause);
}

int BinaryFile::OpenRead(PathResolver& paths, std::string_view dosPath) {
  // Close commits, so a created file still open here takes its place rather than being dropped,
  // and its error is not returned. It must run before dosPath_ changes, so that a failure is noted
  // under the old name.
  if (IsOpen()) static_cast<void>(Close());  // the file in use before is done with
  dosPath_.assign(dosPath);
  paths_ = &paths;
  std::string host;
  FileStatus status;
  if (int err = paths.ResolveExisting(dosPath, host, status)) return Failed(FileOperation::kOpen, err);
  // Only a plain file is read: a FIFO, socket or device would block or never end.
  if (!status.isRegular) {
    return Failed(FileOperation::kOpen, kAccessDenied, 0,
                  status.isDirectory ? "it is a folder" : "it is not a plain file (a FIFO, device or socket)");
  }
  mode_ = Mode::kRead;
  host_ = std::move(host);
  status_ = status;
  position_ = 0;
  // Opens the path in host_, which therefore has to be set first. On failure Reset leaves the
  // object closed, not half open.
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
  if (fd < 0) return Failed(FileOperation::kOpen, DosErrorFromErrno(errno), errno);
  fd_ = fd;
  return kOk;
}

int BinaryFile::Create(PathResolver& paths, std::string_view dosPath) {
  if (IsOpen()) static_cast<void>(Close());  // the file in use before is done with
  dosPath_.assign(dosPath);
  paths_ = &paths;
  int fd = -1;
  if (int err = output_.Open(paths, dosPath, ReplacingOutput::Durability::kSynced, fd)) {
    // errno is passed on only when it maps to the very error returned; otherwise it may stem from
    // some other call, and 0 is noted instead.
    return Failed(FileOperation::kCreate, err, DosErrorFromErrno(errno) == err ? errno : 0);
  }
  mode_ = Mode::kWrite;
  fd_ = fd;
  position_ = 0;
  return kOk;
}

// Delivers all count bytes or an error, but position_ advances by whatever arrived. For a 100-byte
// file at position 90 and a count of 20, the first pread brings 10, the next brings 0, and the
// note says 100 bytes, 110 needed.
int BinaryFile::Read(void* buffer, std::size_t count) {
  if (mode_ == Mode::kClosed) return Failed(FileOperation::kRead, kFileNotOpen);
  if (mode_ == Mode::kWrite) return Failed(FileOperation::kRead, kAccessDenied, 0, "the file is open for writing");
  if (count == 0) return kOk;
  if (int err = OpenForReading()) return err;
  std::size_t got = 0;
  const std::uint64_t needed = position_ + count;
  if (status_.isRegular) {
    auto* p = static_cast<char*>(buffer);
    while (got < count) {
      // pread takes a signed off_t, so a larger position would turn into a wrong offset in the
      // cast.
      if (position_ > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
        return Failed(FileOperation::kRead, kDiskReadError, 0, "the position lies past what a file can hold");
      }
      ssize_t n = Sys().Pread(fd_, p + got, count - got, static_cast<off_t>(position_));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Failed(FileOperation::kRead, posix_io::ReadError(errno), errno);
      if (n == 0) {
        return Failed(FileOperation::kRead, kDiskReadError, 0,
                      "the file is too short (" + std::to_string(position_) + " bytes, " + std::to_string(needed) +
                          " needed)");
      }
      got += static_cast<std::size_t>(n);
      position_ += static_cast<std::uint64_t>(n);
    }
    return kOk;
  }
  errno = 0;
  int err = posix_io::ReadFull(fd_, buffer, count, got);
  position_ += got;
  if (err != kOk) return Failed(FileOperation::kRead, err, errno);
  return kOk;
}

int BinaryFile::Write(const void* buffer, std::size_t count) {
  if (mode_ == Mode::kClosed) return Failed(FileOperation::kWrite, kFileNotOpen);
  if (mode_ == Mode::kRead) return Failed(FileOperation::kWrite, kAccessDenied, 0, "the file is open for reading");
  // Cleared so that an error with no failed system call behind it is not noted with a stale errno.
  errno = 0;
  int err = posix_io::WriteAll(fd_, buffer, count);
  if (err == kOk) {
    position_ += count;
    return kOk;
  }
  // Saved before lseek, which may overwrite errno.
  const int sysError = errno;
  // Part of it may have gone to disk; ask where the file now stands.
  off_t now = ::lseek(fd_, 0, SEEK_CUR);
  if (now >= 0) position_ = static_cast<std::uint64_t>(now);
  return Failed(FileOperation::kWrite, err, sysError);
}

int BinaryFile::Seek(std::uint64_t position) {
  if (mode_ == Mode::kClosed) return Failed(FileOperation::kSeek, kFileNotOpen);
  if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return Failed(FileOperation::kSeek, kSeekError, 0, "the position lies past what a file can hold");
  }
  // No system call is made and the file size is not checked: a seek past the end succeeds, and the
  // next Read of at least one byte reports the short file.
  if (mode_ == Mode::kRead && status_.isRegular) {
    position_ = position;  // reads use pread at position_
    return kOk;
  }
  if (mode_ == Mode::kRead) {
    if (int err = OpenForReading()) return err;
  }
  if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
    return Failed(FileOperation::kSeek, DosErrorFromErrno(errno), errno);
  }
  position_ = position;
  return kOk;
}

int BinaryFile::Size(std::uint64_t& size) {
  if (mode_ == Mode::kClosed) return Failed(FileOperation::kSize, kFileNotOpen);
  // A file being read keeps its look-up size even if it grows meanwhile; one being written is
  // asked afresh, as each Write may change it.
  if (mode_ == Mode::kRead) {
    size = status_.size;
    return kOk;
  }
  struct stat st {};
  if (Sys().Fstat(fd_, &st) != 0) return Failed(FileOperation::kSize, DosErrorFromErrno(errno), errno);
  size = static_cast<std::uint64_t>(st.st_size);
  return kOk;
}

int BinaryFile::AtEnd(bool& atEnd) {
  std::uint64_t size = 0;
  if (int err = Size(size)) return err;
  // With a size of 100, position 99 is not the end, while 100 and 150 are.
  atEnd = position_ >= size;
  return kOk;
}

int BinaryFile::ModificationTime(LocalDateTime& when) {
  if (mode_ == Mode::kClosed) return Failed(FileOperation::kDate, kFileNotOpen);
  std::time_t t = status_.modified;
  if (mode_ == Mode::kWrite) {
    struct stat st {};
    if (Sys().Fstat(fd_, &st) != 0) return Failed(FileOperation::kDate, DosErrorFromErrno(errno), errno);
    t = st.st_mtime;
  }
  when = ToLocalDateTime(t);
  return kOk;
}

int BinaryFile::Flush() {
  if (mode_ == Mode::kClosed) return Failed(FileOperation::kFlush, kFileNotOpen);
  if (mode_ == Mode::kRead) return kOk;
  if (Sys().Fsync(fd_) == 0) return kOk;
  // Devices and pipes cannot be synced; nothing is lost by that.
  if (errno == EINVAL || errno == EROFS) return kOk;
  return Failed(FileOperation::kFlush, posix_io::WriteError(errno), errno);
}

// The object counts as closed whatever the outcome, since Reset runs before anything can fail; the
// descriptor is kept in a local for that. Commit comes only after a clean close of the descriptor:
// if that fails, the output is discarded, so an incomplete file does not replace the old one.
int BinaryFile::Close() {
  if (mode_ == Mode::kClosed) return Failed(FileOperation::kClose, kFileNotOpen);
  int fd = fd_;
  Reset();
  errno = 0;
  int err = fd >= 0 ? posix_io::CloseFd(fd) : kOk;
  if (err != kOk) {
    // Saved before Discard, whose own calls may change errno.
    const int sysError = errno;
    output_.Discard();
    return Failed(FileOperation::kClose, err, sysError);
  }
  errno = 0;
  if (int commitErr = output_.Commit()) return Failed(FileOperation::kClose, commitErr, errno);
  return kOk;
}

// Ends use without Commit and reports no error, so it suits giving up after a failed Write.
void BinaryFile::Discard() {
  if (fd_ >= 0) Sys().Close(fd_);
  Reset();
  output_.Discard();
}

}  // namespace dos
