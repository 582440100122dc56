/*
 * Stores each record as a 4-byte length followed by its bytes, and reads it back through a window
 * of 256 KiB, or more for a larger record, as far as the spool reaches.
 */
#include "lister/exports/record_spool.h"

#include <algorithm>

namespace lister {

int RecordSpool::End() {
  const auto size = static_cast<std::uint32_t>(record_.size());
  // The length is in the machine's own byte order, so a spool is for reading on the same machine.
  if (!spool_.Append(std::string_view(reinterpret_cast<const char*>(&size), sizeof size)) ||
      !spool_.Append(record_)) {
    return spool_.error();
  }
  return 0;
}

int RecordSpool::Reader::Load(std::size_t count) {
  const std::uint64_t windowEnd = windowStart_ + window_.size();
  if (offset_ >= windowStart_ && offset_ + count <= windowEnd) return 0;
  // Read ahead, or the whole record if it is larger.
  const std::uint64_t total = spool_.Size();
  const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(std::max(count, kReadAhead), total - offset_));
  window_.resize(size);
  windowStart_ = offset_;
  return spool_.ReadAtShared(offset_, window_.data(), size);
}

bool RecordSpool::Reader::Next(int& error) {
  error = 0;
  if (offset_ + sizeof(std::uint32_t) > spool_.Size()) return false;
  if ((error = Load(sizeof(std::uint32_t))) != 0) return false;
  std::uint32_t size;
  std::memcpy(&size, window_.data() + (offset_ - windowStart_), sizeof size);
  offset_ += sizeof size;
  // This may refill the window, so texts taken from an earlier record are no longer valid, and at_
  // can be set only afterwards.
  if ((error = Load(size)) != 0) return false;
  at_ = window_.data() + (offset_ - windowStart_);
  offset_ += size;
  return true;
}

}  // namespace lister
