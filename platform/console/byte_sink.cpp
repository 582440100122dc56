#include "platform/console/byte_sink.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace console {
namespace {

constexpr std::size_t kFlushThreshold = 16 * 1024;

}  // namespace

void FdSink::Write(std::string_view bytes) {
  pending_ += bytes;
  if (pending_.size() >= kFlushThreshold) Flush();
}

void FdSink::Flush() {
  std::size_t done = 0;
  while (done < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking terminal: wait until it takes more rather than spin or lose output.
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, -1);
    } else {
      // The reader is gone (a closed pipe) or the device failed: nothing more can arrive.
      break;
    }
  }
  pending_.clear();
}

}  // namespace console
