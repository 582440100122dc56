#pragma once
// A DOS text file read line by line, buffered.
// A line is the run of bytes before the next CR; only its first 255 bytes count; the CR and
// one LF right after it are consumed; a lone LF is an ordinary byte; Ctrl-Z (26) ends the
// file; the end of the file ends the last line with or without a CR.
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_error.h"
#include "platform/dos/file_failure.h"
#include "platform/dos/path_resolver.h"

namespace dos {

class TextReader {
 public:
  static constexpr std::size_t kMaxLine = 255;
  // ReadLineView's line is followed by at least this many bytes that may be read (whatever
  // they hold), so that a line can be scanned and copied in steps of fixed size.
  static constexpr std::size_t kReadableAfterLine = 64;

  TextReader() = default;
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  [[nodiscard]] int Open(PathResolver& paths, std::string_view dosPath);
  bool IsOpen() const { return fd_ >= 0; }
  // atEnd: no more line to read (end of file or Ctrl-Z next).
  [[nodiscard]] int AtEnd(bool& atEnd);
  // Reads the next line (at most 255 bytes) into line; at the end it gives an empty line.
  [[nodiscard]] int ReadLine(std::string& line);
  // ReadLine without a copy of the line where it can be had: line stays valid until the
  // next call on this reader.
  [[nodiscard]] int ReadLineView(std::string_view& line);
  // AtEnd and ReadLineView in one call: gotLine is false, and line empty, at the end. A line
  // whose CR and the byte after it are in the buffer, with no Ctrl-Z before it, is had
  // without a call, as nearly every line of a large file is.
  [[nodiscard]] int NextLineView(std::string_view& line, bool& gotLine) {
    std::size_t stop = ctrlZ_ < end_ ? ctrlZ_ : end_;
    if (pos_ < stop) {
      const char* start = buffer_.data() + pos_;
      if (const void* cr = std::memchr(start, kCr, stop - pos_)) {
        auto span = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
        std::size_t next = pos_ + span + 1;
        if (next < end_) {
          line = {start, span < kMaxLine ? span : kMaxLine};
          pos_ = buffer_[next] == kLf ? next + 1 : next;
          gotLine = true;
          return kOk;
        }
      }
    }
    return NextLineViewSlow(line, gotLine);
  }
  [[nodiscard]] int Close();

 private:
  static constexpr char kCr = 13;
  static constexpr char kLf = 10;
  [[nodiscard]] int NextLineViewSlow(std::string_view& line, bool& gotLine);
  [[nodiscard]] int Fill();
  [[nodiscard]] int Failed(FileOperation operation, int error, int sysError = 0, std::string_view cause = {});
  int fd_ = -1;
  // For the note of a failure: the file as the caller named it.
  std::string dosPath_;
  PathResolver* paths_ = nullptr;
  std::vector<char> buffer_;
  std::string spanning_;  // a line that crosses the end of the buffer
  std::array<char, kMaxLine + kReadableAfterLine> spanningView_{};
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  std::size_t ctrlZ_ = 0;  // the first Ctrl-Z of the buffer, or the end of what was read
  bool eof_ = false;
};

}  // namespace dos
