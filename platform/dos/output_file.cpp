/*
 * Text gathers in the buffer and goes to the descriptor through Flush, when the buffer is full or
 * at Finish, which then closes the descriptor and commits the replacement. Each failure passes
 * through Fail, which ends in Abandon, so fd_ becomes -1 and Finish tests it again after Flush.
 */
#include "platform/dos/output_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/dos_error.h"
#include "platform/dos/system_calls.h"

namespace dos {

OutputFile::OutputFile() : buffer_(new char[kBufferSize]) {}

OutputFile::~OutputFile() { Abandon(); }

void OutputFile::Create(std::string hostPath) {
  Abandon();
  path_ = std::move(hostPath);
  if (failed()) return;
  int fd = -1;
  if (output_.Open(path_, ReplacingOutput::Durability::kBuffered, fd) != 0) {
    Fail("create", output_.cause());
    return;
  }
  fd_ = fd;
}

void OutputFile::Fail(const char* step, int error) {
  if (!failed()) {
    // Zero in error_ means no failure, so an unknown cause is kept as EIO.
    error_ = error != 0 ? error : EIO;
    step_ = step;
    failedPath_ = path_;
  }
  Abandon();
}

void OutputFile::Flush() {
  const char* at = buffer_.get();
  std::size_t left = used_;
  // Emptied even when no file is open, so Put and WriteLong find room again.
  used_ = 0;
  while (fd_ >= 0 && left > 0) {
    ssize_t wrote = Sys().Write(fd_, at, left);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // A full disk fails the file as any other failed write does: the old file stays.
      Fail("write", wrote < 0 ? errno : ENOSPC);
      return;
    }
    at += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
}

void OutputFile::WriteLong(std::string_view text) {
  while (!text.empty()) {
    // With 262,000 bytes held, a text of 300,000 goes in as 144, 262,144 and 37,712.
    if (used_ == kBufferSize) Flush();
    std::size_t take = std::min(text.size(), kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, text.data(), take);
    used_ += take;
    text.remove_prefix(take);
  }
}

bool OutputFile::Finish() {
  if (fd_ < 0) {
    used_ = 0;
    return false;
  }
  Flush();
  if (fd_ < 0) return false;
  int fd = fd_;
  // Cleared first, or Abandon, run by Fail, would close the number twice.
  fd_ = -1;
  // Some file systems report a full disk only when the file is closed.
  if (Sys().Close(fd) != 0) {
    Fail("write", errno);
    return false;
  }
  if (output_.Commit() != 0) {
    Fail("replace", output_.cause());
    return false;
  }
  return true;
}

void OutputFile::Abandon() {
  if (fd_ >= 0) Sys().Close(fd_);
  fd_ = -1;
  used_ = 0;
  output_.Discard();
}

}  // namespace dos
