#pragma once
// A DOS text file written line by line with CR LF, through a buffer of its own.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/path_resolver.h"

namespace dos {

class TextWriter {
 public:
  static constexpr std::size_t kBufferSize = 8192;

  TextWriter() = default;
  // Flushes what was written, unless a write of this file failed: what the disk took stays.
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  int Create(PathResolver& paths, std::string_view dosPath);  // created or emptied
  // Existing file only (else 2/3); first cuts it at the first Ctrl-Z in its last 128 bytes.
  int Append(PathResolver& paths, std::string_view dosPath);
  bool IsOpen() const { return fd_ >= 0; }

  int Write(std::string_view bytes);
  int WriteLine(std::string_view bytes);  // bytes + CR LF
  int Flush();
  int Close();  // flushes, then closes

 private:
  int fd_ = -1;
  bool failed_ = false;
  std::vector<char> buffer_;
};

}  // namespace dos
