/*
 * Watches what FdSink passes to a real descriptor and when. Drain reads back the bytes that have
 * left the sink, so its result separates buffered output from written output. The last test uses
 * /dev/full, where writes fail.
 */
#include "platform/console/byte_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

class Pipe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::pipe(fds_), 0);
    // Lets Drain stop once the pipe is empty; a blocking read would hang, as the write end stays
    // open.
    ASSERT_EQ(::fcntl(fds_[0], F_SETFL, O_NONBLOCK), 0);
    ASSERT_EQ(::fcntl(fds_[1], F_SETPIPE_SZ, 1 << 20) > 0, true);
  }
  void TearDown() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  // Everything that has reached the pipe so far.
  std::string Drain() {
    std::string got;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds_[0], buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
    return got;
  }
  int fds_[2] = {-1, -1};
};

TEST_F(Pipe, HoldsSmallWritesUntilFlush) {
  FdSink sink(fds_[1]);
  sink.Write("abc");
  sink.Write("def");
  EXPECT_EQ(Drain(), "");
  sink.Flush();
  EXPECT_EQ(Drain(), "abcdef");
  sink.Flush();
  EXPECT_EQ(Drain(), "");
}

TEST_F(Pipe, WritesOutOnceTheBufferIsLargeAndAtDestruction) {
  std::string expected;
  {
    FdSink sink(fds_[1]);
    for (int i = 0; i < 2000; ++i) {
      const std::string piece = "line " + std::to_string(i) + "\n";
      expected += piece;
      sink.Write(piece);
    }
    const std::string early = Drain();
    // The 2000 lines come to 18890 bytes, so at most 2506 may still be buffered here.
    EXPECT_GE(early.size(), 16u * 1024);
    EXPECT_EQ(early, expected.substr(0, early.size()));
    expected.erase(0, early.size());
    sink.Write("last");
    expected += "last";
  }
  EXPECT_EQ(Drain(), expected);
}

TEST(FdSink, GivesUpQuietlyWhenTheDeviceRefuses) {
  const int fd = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  {
    FdSink sink(fd);
    // Passes if Write, Flush and the destructor return despite ENOSPC.
    sink.Write(std::string(40000, 'x'));
    sink.Flush();
  }
  ::close(fd);
}

}  // namespace
}  // namespace console
