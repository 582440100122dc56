/*
 * Cuts lines out of one buffer whose unread bytes lie from pos_ up to end_. Fill overwrites the
 * buffer from its start, so it runs only once pos_ has reached end_. ReadLineView points into the
 * buffer where it can and leaves a line that crosses the buffer's end to ReadLine, which gathers
 * the pieces. An empty read, a failed read or a Ctrl-Z sets eof_, after which nothing more is
 * read.
 */
#include "platform/dos/text_reader.h"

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
constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr char kCtrlZ = 26;
}  // namespace

TextReader::~TextReader() {
  if (fd_ >= 0) Sys().Close(fd_);
}

int TextReader::Failed(FileOperation operation, int error, int sysError, std::string_view cause) {
  return NoteFileFailure(operation, dosPath_, error, paths_, sysError, cause);
}

int TextReader::Open(PathResolver& paths, std::string_view dosPath) {
  if (fd_ >= 0) static_cast<void>(Close());  // the file read before is done with
  dosPath_.assign(dosPath);
  paths_ = &paths;
  int fd = -1;
  // Without O_NONBLOCK a FIFO would wait in open() for a writer that never comes.
  errno = 0;
  if (int err = paths.OpenExisting(dosPath, O_RDONLY | O_NONBLOCK | O_NOCTTY, fd)) {
    // errno goes into the note only if it translates to the error returned; otherwise it belongs
    // to some other step.
    return Failed(FileOperation::kOpen, err, err != kFileNotFound && DosErrorFromErrno(errno) == err ? errno : 0);
  }
  struct stat st {};
  if (Sys().Fstat(fd, &st) != 0) {
    const int sysError = errno;
    Sys().Close(fd);
    return Failed(FileOperation::kOpen, DosErrorFromErrno(sysError), sysError);
  }
  // A folder, FIFO, socket or device is not a text file: /dev/zero would never end.
  if (!S_ISREG(st.st_mode)) {
    Sys().Close(fd);
    return Failed(FileOperation::kOpen, kAccessDenied, 0,
                  S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a plain file (a FIFO, device or socket)");
  }
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  fd_ = fd;
  // Fill never reads into the extra bytes, so even a line at the very end of the block has them
  // behind it.
  buffer_.resize(kReadBufferSize + kReadableAfterLine);
  pos_ = end_ = ctrlZ_ = 0;
  eof_ = false;
  return kOk;
}

int TextReader::Fill() {
  pos_ = end_ = 0;
  std::size_t got = 0;
  if (int err = posix_io::ReadSome(fd_, buffer_.data(), kReadBufferSize, got)) {
    // After a failed read the file counts as ended, so the error is returned once and not retried.
    eof_ = true;
    return Failed(FileOperation::kRead, err, errno);
  }
  if (got == 0) eof_ = true;
  end_ = got;
  const void* z = std::memchr(buffer_.data(), kCtrlZ, got);
  ctrlZ_ = z ? static_cast<std::size_t>(static_cast<const char*>(z) - buffer_.data()) : got;
  return kOk;
}

int TextReader::AtEnd(bool& atEnd) {
  if (fd_ < 0) return Failed(FileOperation::kEndTest, kFileNotOpen);
  if (pos_ == end_ && !eof_) {
    if (int err = Fill()) return err;
  }
  if (pos_ < end_ && buffer_[pos_] == kCtrlZ) {
    end_ = pos_;  // nothing after a Ctrl-Z is read
    eof_ = true;
  }
  atEnd = pos_ == end_;
  return kOk;
}

int TextReader::ReadLine(std::string& line) {
  line.clear();
  if (fd_ < 0) return Failed(FileOperation::kRead, kFileNotOpen);
  for (;;) {
    if (pos_ == end_) {
      if (eof_) return kOk;
      if (int err = Fill()) return err;
      if (pos_ == end_) return kOk;
    }
    const char* start = buffer_.data() + pos_;
    std::size_t avail = end_ - pos_;
    const void* cr = std::memchr(start, kCr, avail);
    std::size_t span = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : avail;
    // The search stops at the CR: a Ctrl-Z beyond it belongs to a later call.
    const void* z = std::memchr(start, kCtrlZ, span);
    if (z != nullptr) span = static_cast<std::size_t>(static_cast<const char*>(z) - start);

    // With 200 bytes in line and a span of 100, 55 are kept, yet pos_ moves on by 100, so the
    // excess is dropped and does not become a line of its own.
    std::size_t keep = std::min(span, kMaxLine - std::min(kMaxLine, line.size()));
    line.append(start, keep);
    pos_ += span;
    if (z != nullptr) {
      end_ = pos_;
      eof_ = true;
      return kOk;
    }
    if (cr != nullptr) {
      ++pos_;
      // A CR in the last byte needs the next block now, or an LF opening that block would be taken
      // as the start of the next line.
      if (pos_ == end_ && !eof_) {
        if (int err = Fill()) return err;
      }
      if (pos_ < end_ && buffer_[pos_] == kLf) ++pos_;
      return kOk;
    }
  }
}

int TextReader::ReadLineView(std::string_view& line) {
  line = {};
  if (fd_ < 0) return Failed(FileOperation::kRead, kFileNotOpen);
  // The Ctrl-Z was looked for once per buffer, so a line needs one search, for its CR.
  std::size_t stop = std::min(ctrlZ_, end_);
  const char* start = buffer_.data() + pos_;
  std::size_t avail = stop > pos_ ? stop - pos_ : 0;
  const void* cr = avail == 0 ? nullptr : std::memchr(start, kCr, avail);
  if (cr != nullptr) {
    auto span = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
    // Whether an LF follows the CR must be known before the buffer may be refilled.
    if (pos_ + span + 1 < end_ || eof_) {
      // With pos_ 10, a CR at 14 and an LF at 15, the line is bytes 10 to 13 and pos_ ends at 16.
      line = {start, std::min(span, kMaxLine)};
      pos_ += span + 1;
      if (pos_ < end_ && buffer_[pos_] == kLf) ++pos_;
      return kOk;
    }
  } else if (stop < end_ && stop >= pos_) {
    line = {start, std::min(avail, kMaxLine)};
    pos_ = end_ = stop;  // nothing after a Ctrl-Z is read
    eof_ = true;
    return kOk;
  }
  // pos_ has not moved yet, so ReadLine takes the line from its start.
  int err = ReadLine(spanning_);
  // The copy fits, as ReadLine keeps at most kMaxLine bytes, and the array gives the readable
  // bytes after the line that a string does not promise.
  std::copy(spanning_.begin(), spanning_.end(), spanningView_.begin());
  line = {spanningView_.data(), spanning_.size()};
  return err;
}

int TextReader::NextLineViewSlow(std::string_view& line, bool& gotLine) {
  line = {};
  gotLine = false;
  bool atEnd = false;
  // Asked first because ReadLineView gives an empty line both for a blank line and at the end.
  if (int err = AtEnd(atEnd)) return err;
  if (atEnd) return kOk;
  gotLine = true;
  return ReadLineView(line);
}

int TextReader::Close() {
  if (fd_ < 0) return Failed(FileOperation::kClose, kFileNotOpen);
  int fd = fd_;
  // Cleared before the close, so that a failed one is not repeated by the destructor on a number
  // that may be in use again.
  fd_ = -1;
  buffer_.clear();
  buffer_.shrink_to_fit();
  spanning_.clear();
  spanning_.shrink_to_fit();
  pos_ = end_ = 0;
  eof_ = false;
  errno = 0;
  if (int err = posix_io::CloseFd(fd)) return Failed(FileOperation::kClose, err, errno);
  return kOk;
}

}  // namespace dos
