#pragma once
// A line of text of any length made a padded line of at most 255 bytes, as the listing
// reader gives its lines, for the pieces that take padded lines.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "lister/lists/line_scan.h"
#include "platform/dos/text_reader.h"

namespace listing_test {

class PaddedLine {
 public:
  explicit PaddedLine(std::string_view line)
      : size_(std::min(line.size(), dos::TextReader::kMaxLine)) {
    std::copy_n(line.begin(), size_, bytes_.begin());
  }
  PaddedLine(const PaddedLine&) = delete;
  PaddedLine& operator=(const PaddedLine&) = delete;
  std::string_view text() const { return {bytes_.data(), size_}; }

 private:
  std::array<char, dos::TextReader::kMaxLine + lister::kReadableAfter> bytes_{};
  std::size_t size_;
};

}  // namespace listing_test
