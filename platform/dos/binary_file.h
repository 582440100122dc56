#pragma once
// An untyped DOS file: every operation returns 0 or a DOS error number.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "platform/dos/clock.h"
#include "platform/dos/path_resolver.h"

namespace dos {

class BinaryFile {
 public:
  BinaryFile() = default;
  ~BinaryFile();  // closes, ignoring errors
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  // Existing file, read only. A file that cannot be read (permissions, no descriptor left)
  // fails here, so "can be opened" means what it says for FileExists and the disk look-ups.
  int OpenRead(PathResolver& paths, std::string_view dosPath);
  int Create(PathResolver& paths, std::string_view dosPath);  // created or emptied, write only
  // A file that must not exist yet (a temporary file): an entry of that name, a link
  // included, is never followed or reused: it gives error 5.
  int CreateNew(PathResolver& paths, std::string_view dosPath);
  bool IsOpen() const { return mode_ != Mode::kClosed; }

  int Read(void* buffer, std::size_t count);  // 100 when fewer than count bytes arrive
  int Write(const void* buffer, std::size_t count);  // 101 when the disk takes fewer
  int Seek(std::uint64_t position);
  int Size(std::uint64_t& size);
  int AtEnd(bool& atEnd);  // position at or past the size
  int ModificationTime(LocalDateTime& when);  // last-modification time, local
  int Flush();  // fsync
  int Close();

 private:
  enum class Mode { kClosed, kRead, kWrite };
  int OpenForReading();
  void Reset();

  Mode mode_ = Mode::kClosed;
  int fd_ = -1;
  std::uint64_t position_ = 0;
  // A file opened for reading keeps what the look-up saw: its size and time stay those.
  std::string host_;
  FileStatus status_;
};

}  // namespace dos
