#pragma once
// An output on a host path as written (the web pages, the JSON document, the report):
// bytes through a large buffer of its own into a ReplacingOutput, which puts the file in
// place only at Finish. A reader sees the old file or the new one, never half of one, and a
// file not finished leaves the old one as it was and no temporary name behind.
//
// A failure is kept, not thrown: the first one stays (failed(), with its errno and the step
// that failed), the writes after it go nowhere, and no later Create of this object opens a
// file, so an owner on any thread checks once and hands the failure on as a value.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/replacing_output.h"

namespace dos {

class OutputFile {
 public:
  OutputFile();
  ~OutputFile();  // an unfinished file is dropped
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts the file that will be `hostPath`; what is there stays until Finish.
  void Create(std::string hostPath);
  bool IsOpen() const { return fd_ >= 0; }

  void Write(std::string_view text) {
    if (text.size() <= kBufferSize - used_) [[likely]] {
      // memcpy of an empty view may get a null pointer, which it must not.
      if (!text.empty()) std::memcpy(buffer_.get() + used_, text.data(), text.size());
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

  // Writes what is buffered, closes the file and puts it in place of the old one. False when
  // this file, or one before it, failed.
  bool Finish();
  // Drops the unfinished file; the old one stays.
  void Abandon();

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }                 // errno of the first failure
  std::string_view failedStep() const { return step_; }  // "create", "write" or "replace"
  const std::string& failedPath() const { return failedPath_; }

 private:
  static constexpr std::size_t kBufferSize = 1 << 18;  // fewer, larger writes: pages run to megabytes

  void Flush();
  void WriteLong(std::string_view text);
  void Fail(const char* step, int error);

  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  int fd_ = -1;
  std::string path_;
  ReplacingOutput output_;
  int error_ = 0;
  const char* step_ = "";
  std::string failedPath_;
};

}  // namespace dos
