/*
 * Collects an export's bytes in a buffer, writes them to a temporary file and renames that over
 * the final path. Create comes first and Finish last; a file dropped before Finish is removed by
 * Abandon, from the destructor or the next Create. Errors go through Fail, which cleans up and
 * then leaves by ExportFailure: an exception on a thread holding a ThrowExportFailures, the end of
 * the run elsewhere.
 */
#include "lister/exports/export_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/console_output.h"
#include "platform/dos/interrupt_cleanup.h"

namespace lister {
namespace {

// ".index.html.1234-0.tmp" beside "index.html": hidden, and never one of the names the
// exports look for.
std::string TempName(const std::string& finalPath, int attempt) {
  std::size_t slash = finalPath.rfind('/');
  std::string folder = slash == std::string::npos ? "" : finalPath.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
  return folder + "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
         ".tmp";
}

// One flag per thread, so a guard on a writer's thread does not change how failures end on the
// others.
thread_local bool gThrowFailures = false;

}  // namespace

void ExportFailure(std::string_view verb, std::string_view kind, const std::string& path,
                   int error) {
  std::string message = "Cannot ";
  message += verb;
  message += ' ';
  message += kind;
  message += " \"" + path + "\": ";
  message += std::strerror(error);
  if (gThrowFailures) throw ExportFailed{message};
  common::FatalError(common::ShortString(message), true);
}

// The earlier value is kept and restored, so an inner guard going out of scope leaves an outer one
// in force.
ThrowExportFailures::ThrowExportFailures() : previous_(gThrowFailures) { gThrowFailures = true; }
ThrowExportFailures::~ThrowExportFailures() { gThrowFailures = previous_; }

ExportFile::ExportFile() : buffer_(new char[kBufferSize]) {}

ExportFile::~ExportFile() { Abandon(); }

void ExportFile::Create(std::string finalPath, std::string_view kind) {
  Abandon();
  finalPath_ = std::move(finalPath);
  kind_ = kind;
  used_ = 0;
  for (int attempt = 0;; ++attempt) {
    tempPath_ = TempName(finalPath_, attempt);
    // Exclusive: a name planted in a shared folder (a link, an old file) is never written through.
    fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) break;
    if (errno != EEXIST || attempt == 100) {
      // Cleared before Fail, whose Abandon would otherwise delete a file of that name which this
      // object did not create.
      tempPath_.clear();
      Fail("create", errno);
    }
  }
  slot_ = dos::RegisterInterruptCleanup(tempPath_.c_str());
}

void ExportFile::Flush() {
  const char* at = buffer_.get();
  std::size_t left = used_;
  while (left > 0) {
    ssize_t wrote = ::write(fd_, at, left);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      Fail("write", errno);
    }
    // A write that takes nothing would repeat this loop forever, so it is reported as a full disk.
    if (wrote == 0) Fail("write", ENOSPC);
    at += wrote;
    left -= static_cast<std::size_t>(wrote);
  }
  used_ = 0;
}

void ExportFile::WriteLong(std::string_view text) {
  while (!text.empty()) {
    if (used_ == kBufferSize) Flush();
    std::size_t take = std::min(text.size(), kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, text.data(), take);
    used_ += take;
    text.remove_prefix(take);
  }
}

void ExportFile::Finish() {
  Flush();
  int fd = fd_;
  // Given up before close, so that Abandon, reached through Fail, does not close the same
  // descriptor number a second time.
  fd_ = -1;
  // Some file systems report a full disk only when the file is closed.
  if (::close(fd) != 0) Fail("write", errno);
  if (::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) Fail("replace", errno);
  dos::ReleaseInterruptCleanup(slot_);
  slot_ = -1;
  // The temporary name is gone after the rename; clearing it leaves a later Abandon nothing to
  // unlink.
  tempPath_.clear();
}

void ExportFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  dos::ReleaseInterruptCleanup(slot_);
  slot_ = -1;
  tempPath_.clear();
  used_ = 0;
}

void ExportFile::Fail(std::string_view verb, int error) {
  // Cleanup comes first because ExportFailure does not return. The error was passed in as a value,
  // so close and unlink cannot change the reason reported.
  Abandon();
  ExportFailure(verb, kind_, finalPath_, error);
}

}  // namespace lister
