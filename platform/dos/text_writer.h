#pragma once
// A DOS text file written line by line with CR LF, through a buffer of its own.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos/dos_error.h"
#include "platform/dos/file_failure.h"
#include "platform/dos/path_resolver.h"
#include "platform/dos/replacing_output.h"

namespace dos {

// Takes every block a writer puts on the disk, exactly as it goes there and when it goes, so
// that a copy of the file (an archive of it) is made in the same pass.
class WrittenBlocks {
 public:
  virtual void Take(std::string_view block) = 0;

 protected:
  ~WrittenBlocks() = default;
};

class TextWriter {
 public:
  static constexpr std::size_t kBufferSize = 8192;
  // A file that has taken this many bytes is written in blocks of this size from then on.
  static constexpr std::size_t kLargeBlockSize = 64 * 1024;

  TextWriter() = default;
  // A created file that was not closed is dropped and the old one stays, as a run that
  // fails before its end must not put half a list in place of the last whole one.
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Created or emptied; the old file stays whole until Close (see ReplacingOutput).
  [[nodiscard]] int Create(PathResolver& paths, std::string_view dosPath);
  // Existing file only (else 2/3); first cuts it at the first Ctrl-Z in its last 128 bytes.
  // Every flush is one write at the end of the file, so lines of two writers never mix.
  [[nodiscard]] int Append(PathResolver& paths, std::string_view dosPath);
  bool IsOpen() const { return fd_ >= 0; }

  // The buffer is filled to the byte before it goes to the disk, whatever the sizes of the
  // writes, so a failing disk has taken the same bytes however the text was cut up.
  [[nodiscard]] int Write(std::string_view bytes) {
    if (bytes.size() <= block_ - used_ && fd_ >= 0 && !failed_) {
      // memcpy of an empty view may get a null pointer, which it must not.
      if (!bytes.empty()) std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
      return kOk;
    }
    return WriteThroughBlocks(bytes);
  }
  [[nodiscard]] int WriteLine(std::string_view bytes) {  // bytes + CR LF
    if (int err = Write(bytes)) return err;
    return Write("\r\n");
  }
  // Text built where the buffer will hold it, instead of built elsewhere and copied: at gets
  // room for up to kMaxReserve bytes, valid until the next call on this writer, and Commit(n)
  // writes the first n of them as Write would have written them (the same blocks go to the
  // disk). Reserve fails as Write would, and then gives no room.
  static constexpr std::size_t kMaxReserve = 8192;
  [[nodiscard]] int Reserve(char*& at) {
    at = nullptr;
    if (fd_ < 0 || failed_) return Unwritable();
    if (used_ == block_) {
      if (int err = Flush()) return err;
    }
    at = buffer_.get() + used_;
    return kOk;
  }
  [[nodiscard]] int Commit(std::size_t n) {  // pre: n <= kMaxReserve, the last call was Reserve
    used_ += n;
    return used_ > block_ ? FlushFullBlock() : kOk;
  }
  [[nodiscard]] int Flush();
  // Flushes, closes, puts a created file in place; after a failed write the created file
  // is dropped instead and the old one stays.
  [[nodiscard]] int Close();

  // From now on every block written goes to copy too, the files this writer creates later
  // included; null stops it. Pre: copy outlives the writes.
  void CopyBlocksTo(WrittenBlocks* copy) { copy_ = copy; }

 private:
  void Open(int fd);
  [[nodiscard]] int Failed(FileOperation operation, int error, int sysError = 0);
  // The failure of a write to a file that is not open, or whose writing failed before.
  [[nodiscard]] int Unwritable();
  [[nodiscard]] int WriteThroughBlocks(std::string_view bytes);
  [[nodiscard]] int FlushFullBlock();

  int fd_ = -1;
  bool failed_ = false;
  // For the note of a failure: the file as the caller named it.
  std::string dosPath_;
  PathResolver* paths_ = nullptr;
  ReplacingOutput output_;
  // Small files go out in the blocks of the DOS buffer; a long list in large ones, as a
  // system call for every 8 KiB of a 200 MB list costs more than copying the bytes. The
  // buffer has kMaxReserve bytes beyond its largest block for text committed past a block.
  std::unique_ptr<char[]> buffer_;
  std::size_t block_ = 0;
  std::size_t used_ = 0;
  std::size_t flushed_ = 0;
  WrittenBlocks* copy_ = nullptr;
};

}  // namespace dos
