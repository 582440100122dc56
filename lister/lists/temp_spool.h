#pragma once
// A temporary file that holds what a run gathers until its end, so that findings that can be
// many cost disk space instead of memory. It has no name in any folder (removed as soon as it
// is made), so nothing is left behind however the run ends.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lister {

class TempSpool {
 public:
  static constexpr std::size_t kDefaultBuffer = std::size_t{1} << 16;
  // Bytes stay in memory up to `buffer` of them; only a spool that outgrows it writes to disk.
  explicit TempSpool(std::size_t buffer = kDefaultBuffer) : bufferSize_(buffer) {}
  ~TempSpool();
  TempSpool(const TempSpool&) = delete;
  TempSpool& operator=(const TempSpool&) = delete;

  // Makes the file in folder (e.g. $TMPDIR); false with errno kept in error().
  bool Create(const std::string& folder);
  bool IsOpen() const { return fd_ >= 0; }

  // Appends bytes; the file's size grows by bytes.size().
  bool Append(std::string_view bytes);
  std::uint64_t Size() const { return written_ + buffer_.size(); }
  // Drops every byte: the spool starts afresh, on the disk's room it had.
  bool Clear();

  // Copies size bytes from offset, wherever they are (disk or buffer). Pre: within Size().
  bool ReadAt(std::uint64_t offset, char* out, std::size_t size);
  // ReadAt for readers on several threads while nothing is appended: 0 or the errno.
  [[nodiscard]] int ReadAtShared(std::uint64_t offset, char* out, std::size_t size) const;

  // The bytes from the start in pieces, for copying the spool into another file. The
  // buffered bytes are written out first.
  template <class Sink>
  bool ForEachPiece(Sink sink);

  int error() const { return error_; }

 private:
  bool Drain();
  int ReadPiece(std::uint64_t offset, char* out, std::size_t size) const;

  static constexpr std::size_t kBuffer = kDefaultBuffer;  // of ForEachPiece's pieces
  std::size_t bufferSize_;
  int fd_ = -1;
  int error_ = 0;
  std::uint64_t written_ = 0;
  std::string buffer_;
};

template <class Sink>
bool TempSpool::ForEachPiece(Sink sink) {
  if (!Drain()) return false;
  char piece[kBuffer];
  for (std::uint64_t at = 0; at < written_;) {
    std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(kBuffer, written_ - at));
    if (int error = ReadPiece(at, piece, size)) {
      error_ = error;
      return false;
    }
    if (!sink(std::string_view(piece, size))) return false;
    at += size;
  }
  return true;
}

}  // namespace lister
