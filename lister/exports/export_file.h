#pragma once
// The output of an export (a web page, the JSON document) on a Linux path. It is written
// under a temporary name in the same folder and renamed over the final name only when it is
// complete, so a reader sees the old file or the new one, never half of one. A file that is
// not finished (a failure, an interrupt) leaves no temporary name behind.
//
// A file that cannot be created or written ends the run with a message naming it, as a list
// that cannot be written does (see ExportFailure).
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace lister {

// "Cannot write the web page "web/index.html": No space left on device".
struct ExportFailed {
  std::string message;
};

class ExportFile {
 public:
  ExportFile();
  ~ExportFile();  // an unfinished file is removed
  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  // Starts the file that will be `finalPath`; what is there stays until Finish. `kind` names
  // it in a failure message ("the web page").
  void Create(std::string finalPath, std::string_view kind);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& path() const { return finalPath_; }

  void Write(std::string_view text) {
    if (text.size() <= kBufferSize - used_) [[likely]] {
      std::memcpy(buffer_.get() + used_, text.data(), text.size());
      used_ += text.size();
    } else {
      WriteLong(text);
    }
  }
  void Put(char c) {
    if (used_ == kBufferSize) [[unlikely]] Flush();
    buffer_[used_++] = c;
  }
  // Room for `count` bytes written straight into the buffer; Pre: count <= kReserveLimit.
  char* Reserve(std::size_t count) {
    if (count > kBufferSize - used_) [[unlikely]] Flush();
    return buffer_.get() + used_;
  }
  void Commit(std::size_t count) { used_ += count; }
  static constexpr std::size_t kReserveLimit = 4096;

  // Writes what is buffered, closes the file and puts it under its final name.
  void Finish();
  // Closes and removes the unfinished file; nothing happens to the final name.
  void Abandon();

 private:
  static constexpr std::size_t kBufferSize = 1 << 18;  // fewer, larger writes: pages run to megabytes

  void Flush();
  void WriteLong(std::string_view text);
  [[noreturn]] void Fail(std::string_view verb, int error);

  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  int fd_ = -1;
  std::string finalPath_;
  std::string tempPath_;
  std::string kind_;
  int slot_ = -1;  // where the interrupt handler finds tempPath_
};

// "Cannot <verb> <kind> "<path>": <reason>" ends the run (common::FatalError). On a thread
// that holds a ThrowExportFailures, whose console is not its own to write, it throws
// ExportFailed instead, for ExportThreads to end the run on the walk's thread.
[[noreturn]] void ExportFailure(std::string_view verb, std::string_view kind, const std::string& path,
                                int error);

class ThrowExportFailures {
 public:
  ThrowExportFailures();
  ~ThrowExportFailures();
  ThrowExportFailures(const ThrowExportFailures&) = delete;
  ThrowExportFailures& operator=(const ThrowExportFailures&) = delete;

 private:
  bool previous_;
};

}  // namespace lister
