#pragma once
// An untyped DOS file: every operation returns 0 or a DOS error number.
#include <cstddef>
#include <cstdint>
#include <ctime>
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

  int OpenRead(PathResolver& paths, std::string_view dosPath);  // existing file, read only
  int Create(PathResolver& paths, std::string_view dosPath);    // created or emptied, write only
  bool IsOpen() const { return fd_ >= 0; }

  int Read(void* buffer, std::size_t count);  // 100 when fewer than count bytes arrive
  int Write(const void* buffer, std::size_t count);  // 101 when the disk takes fewer
  int Seek(std::uint64_t position);
  int Size(std::uint64_t& size);
  int AtEnd(bool& atEnd);  // position at or past the size
  int ModificationTime(LocalDateTime& when);  // last-modification time, local
  int Flush();  // fsync
  int Close();

 private:
  int fd_ = -1;
  std::uint64_t position_ = 0;
  // A file opened for reading keeps the size and time fstat gave at the open.
  bool readOnly_ = false;
  std::uint64_t size_ = 0;
  std::time_t modified_ = 0;
};

}  // namespace dos
