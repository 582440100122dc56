#pragma once
// Whole-buffer read and write on a host descriptor, with the DOS error numbers of
// block and text I/O. Internal to platform/dos.
#include <cstddef>

namespace dos::posix_io {

// 0, or 100 when the file ends before count bytes, or the error of the failing read.
[[nodiscard]] int ReadFull(int fd, void* buffer, std::size_t count, std::size_t& got);
// As many bytes as read() gives in one call (retrying EINTR); 0 at the end of the file.
[[nodiscard]] int ReadSome(int fd, void* buffer, std::size_t count, std::size_t& got);
// 0, or 101 when the disk takes fewer bytes; bytes the disk took stay written.
[[nodiscard]] int WriteAll(int fd, const void* buffer, std::size_t count);

[[nodiscard]] int ReadError(int err);
[[nodiscard]] int WriteError(int err);

// 0 or the DOS error of close().
[[nodiscard]] int CloseFd(int fd);

}  // namespace dos::posix_io
