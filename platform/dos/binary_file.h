#pragma once
// An untyped DOS file: every operation returns 0 or a DOS error number.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/dos/clock.h"
#include "platform/dos/file_failure.h"
#include "platform/dos/path_resolver.h"
#include "platform/dos/replacing_output.h"

namespace dos {

class BinaryFile {
 public:
  BinaryFile() = default;
  ~BinaryFile();  // closes, ignoring errors
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  // Existing plain file, read only. A file that cannot be read (permissions, no descriptor
  // left, a FIFO, socket, device or folder: 5) fails here, so "can be opened" means what it
  // says for FileExists and the disk look-ups.
  [[nodiscard]] int OpenRead(PathResolver& paths, std::string_view dosPath);
  // Created or emptied, write only; the old file stays whole until Close, whose rename
  // reaches the disk (see ReplacingOutput).
  [[nodiscard]] int Create(PathResolver& paths, std::string_view dosPath);
  bool IsOpen() const { return mode_ != Mode::kClosed; }
  // Of a file opened for reading: where the look-up found it.
  const std::string& HostPath() const { return host_; }

  [[nodiscard]] int Read(void* buffer, std::size_t count);  // 100 when fewer than count bytes arrive
  [[nodiscard]] int Write(const void* buffer, std::size_t count);  // 101 when the disk takes fewer
  [[nodiscard]] int Seek(std::uint64_t position);
  [[nodiscard]] int Size(std::uint64_t& size);
  [[nodiscard]] int AtEnd(bool& atEnd);  // position at or past the size
  [[nodiscard]] int ModificationTime(LocalDateTime& when);  // last-modification time, local
  [[nodiscard]] int Flush();  // fsync
  [[nodiscard]] int Close();  // a created file then takes the place of the old one
  void Discard();  // closes; a created file is dropped and the old one stays, where it can

 private:
  enum class Mode { kClosed, kRead, kWrite };
  [[nodiscard]] int OpenForReading();
  void Reset();

  [[nodiscard]] int Failed(FileOperation operation, int error, int sysError = 0, std::string_view cause = {});

  Mode mode_ = Mode::kClosed;
  int fd_ = -1;
  // For the note of a failure: the file as the caller named it.
  std::string dosPath_;
  PathResolver* paths_ = nullptr;
  std::uint64_t position_ = 0;
  // A file opened for reading keeps what the look-up saw: its size and time stay those.
  std::string host_;
  FileStatus status_;
  ReplacingOutput output_;
};

}  // namespace dos
