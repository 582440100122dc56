#include "platform/dos/text_writer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/dos/dos_error.h"
#include "platform/dos/replacing_output.h"
#include "tests/platform/dos/fake_env.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

using dos_test::Escaped;
using dos_test::FakeEnv;
using testing_support::TempDir;
namespace fs = std::filesystem;

class Writer : public ::testing::Test {
 protected:
  Writer() : paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}})) {}
  std::string Contents(std::string_view name) const { return TempDir::Read(tmp / name); }
  TempDir tmp;
  dos::PathResolver paths;
};

TEST_F(Writer, LinesEndWithCrLfAndPlainWritesAddNothing) {
  {
    dos::TextWriter out;
    ASSERT_EQ(out.Create(paths, "C:\\OUT.TXT"), 0);
    ASSERT_EQ(out.Write("a"), 0);
    ASSERT_EQ(out.WriteLine("b"), 0);
    ASSERT_EQ(out.WriteLine(""), 0);
    ASSERT_EQ(out.Write(std::string("\xC9\xCD\n", 3)), 0);  // bytes go out as they are
    ASSERT_EQ(out.Close(), 0);
  }
  EXPECT_EQ(Escaped(Contents("OUT.TXT")), Escaped("ab\r\n\r\n\xC9\xCD\n"));
}

TEST_F(Writer, MoreThanABufferArrivesWholeAndInOrder) {
  std::string expected;
  {
    dos::TextWriter out;
    ASSERT_EQ(out.Create(paths, "C:\\BIG.TXT"), 0);
    for (int i = 0; i < 3000; ++i) {
      std::string line = "line " + std::to_string(i);
      ASSERT_EQ(out.WriteLine(line), 0);
      expected += line + "\r\n";
    }
    std::string huge(3 * dos::TextWriter::kBufferSize + 7, 'h');
    ASSERT_EQ(out.WriteLine(huge), 0);
    expected += huge + "\r\n";
    ASSERT_EQ(out.WriteLine("tail"), 0);
    expected += "tail\r\n";
    ASSERT_EQ(out.Close(), 0);
  }
  EXPECT_EQ(Contents("BIG.TXT"), expected);
}

TEST_F(Writer, CreateEmptiesAnExistingFile) {
  tmp.Write("OUT.TXT", "a much longer previous text");
  dos::TextWriter out;
  ASSERT_EQ(out.Create(paths, "C:\\OUT.TXT"), 0);
  ASSERT_EQ(out.WriteLine("x"), 0);
  ASSERT_EQ(out.Close(), 0);
  EXPECT_EQ(Contents("OUT.TXT"), "x\r\n");
}

TEST_F(Writer, DiskFullIsError101FromFlushWriteAndClose) {
  dos::TextWriter out;
  ASSERT_EQ(out.Create(paths, "/dev/full"), 0);
  ASSERT_EQ(out.WriteLine("buffered"), 0);
  EXPECT_EQ(out.Flush(), dos::kDiskWriteError);
  EXPECT_EQ(out.WriteLine("more"), dos::kDiskWriteError);
  EXPECT_EQ(out.Close(), dos::kDiskWriteError);
  EXPECT_FALSE(out.IsOpen());

  dos::TextWriter big;
  ASSERT_EQ(big.Create(paths, "\\dev\\full"), 0);
  EXPECT_EQ(big.Write(std::string(2 * dos::TextWriter::kBufferSize, 'x')), dos::kDiskWriteError);
}

// A file size limit makes the disk "full" at a known byte: the write that crosses it is
// taken in part, the next one fails and nothing more reaches the disk. The failed list is
// then dropped, at Close as at the destructor, and the old one stays.
TEST_F(Writer, AfterAFailedWriteNothingIsAddedAndTheOldFileStays) {
  constexpr rlim_t kLimit = 10000;
  const std::string line = std::string(98, 'x') + "\r\n";
  std::string expected;
  while (expected.size() < kLimit) expected += line;
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "destroyed");
    tmp.Write("FULL.TXT", "the old list");
    testing_support::FileSizeLimit full(kLimit);
    ASSERT_TRUE(full.Active());
    int firstError = 0;
    {
      dos::TextWriter out;
      ASSERT_EQ(out.Create(paths, "C:\\FULL.TXT"), 0);
      for (int i = 0; i < 200 && firstError == 0; ++i) firstError = out.Write(line);
      EXPECT_EQ(out.WriteLine("after the failure"), dos::kDiskWriteError);
      EXPECT_EQ(Contents(dos::TemporaryNameFor("FULL.TXT")), expected.substr(0, kLimit));
      if (closed) {
        EXPECT_EQ(out.Close(), dos::kDiskWriteError);
      }
    }
    full.Lift();
    EXPECT_EQ(firstError, dos::kDiskWriteError);
    EXPECT_EQ(Contents("FULL.TXT"), "the old list");
    EXPECT_FALSE(fs::exists(tmp / dos::TemporaryNameFor("FULL.TXT")));
  }
}

// Past its first blocks a long list is written in large blocks; the bytes still arrive
// whole and in order, however the writes cut them.
TEST_F(Writer, ALongFileArrivesWholeAndInOrder) {
  std::string expected;
  {
    dos::TextWriter out;
    ASSERT_EQ(out.Create(paths, "C:\\LONG.TXT"), 0);
    for (std::size_t i = 0; expected.size() < 5 * dos::TextWriter::kLargeBlockSize; ++i) {
      std::string line = "line " + std::to_string(i) + std::string(i % 300, static_cast<char>('a' + i % 26));
      ASSERT_EQ(out.WriteLine(line), 0);
      expected += line + "\r\n";
    }
    ASSERT_EQ(out.Flush(), 0);
    // Until Close the text stands under the temporary name; the flush put all of it there.
    EXPECT_EQ(Contents(dos::TemporaryNameFor("LONG.TXT")), expected);
    std::string huge(2 * dos::TextWriter::kLargeBlockSize + 3, 'h');
    ASSERT_EQ(out.Write(huge), 0);
    expected += huge;
    ASSERT_EQ(out.Close(), 0);
  }
  EXPECT_EQ(Contents("LONG.TXT"), expected);
}

// A copy takes each block as it goes to the disk: all of the file, in order, and nothing of
// a block the disk refused; it stays with the writer across a Create.
TEST_F(Writer, ACopyTakesEveryBlockAsItGoesToTheDisk) {
  struct Copy final : dos::WrittenBlocks {
    void Take(std::string_view block) override {
      bytes.append(block);
      ++blocks;
    }
    std::string bytes;
    int blocks = 0;
  } copy;
  std::string expected;
  dos::TextWriter out;
  out.CopyBlocksTo(&copy);
  ASSERT_EQ(out.Create(paths, "C:\\COPY.TXT"), 0);
  for (std::size_t i = 0; expected.size() < 3 * dos::TextWriter::kLargeBlockSize; ++i) {
    const std::string line = "line " + std::to_string(i) + std::string(i % 200, 'c');
    ASSERT_EQ(out.WriteLine(line), 0);
    expected += line + "\r\n";
  }
  ASSERT_EQ(out.Flush(), 0);
  EXPECT_EQ(copy.bytes, expected);  // taken when flushed, not later
  ASSERT_EQ(out.WriteLine("tail"), 0);
  expected += "tail\r\n";
  ASSERT_EQ(out.Close(), 0);
  EXPECT_EQ(Contents("COPY.TXT"), expected);
  EXPECT_EQ(copy.bytes, expected);
  EXPECT_GT(copy.blocks, 3);

  copy.bytes.clear();
  ASSERT_EQ(out.Create(paths, "/dev/full"), 0);
  ASSERT_EQ(out.WriteLine("refused"), 0);
  EXPECT_EQ(out.Close(), dos::kDiskWriteError);
  EXPECT_EQ(copy.bytes, "");
}

// Text built in the buffer goes to the disk as the same text written would, in blocks of
// both sizes, whatever lies in the reserved room past what is committed.
TEST_F(Writer, CommittedTextArrivesAsWrittenTextWould) {
  std::string expected;
  {
    dos::TextWriter out;
    ASSERT_EQ(out.Create(paths, "C:\\BUILT.TXT"), 0);
    for (std::size_t i = 0; expected.size() < 3 * dos::TextWriter::kLargeBlockSize; ++i) {
      std::string piece = std::to_string(i) + std::string(i * 37 % 5000, static_cast<char>('a' + i % 26));
      char* at = nullptr;
      ASSERT_EQ(out.Reserve(at), 0);
      ASSERT_NE(at, nullptr);
      std::memset(at, '#', dos::TextWriter::kMaxReserve);
      std::memcpy(at, piece.data(), piece.size());
      ASSERT_EQ(out.Commit(piece.size()), 0);
      expected += piece;
      if (i % 3 == 0) {
        ASSERT_EQ(out.WriteLine("written"), 0);
        expected += "written\r\n";
      }
    }
    ASSERT_EQ(out.Close(), 0);
  }
  EXPECT_EQ(Contents("BUILT.TXT"), expected);
}

// The disk "full" at a known byte, as above: committed text fills the same blocks as written
// text, so the disk takes the same bytes.
TEST_F(Writer, AfterAFailedCommitWhatTheDiskTookStays) {
  constexpr rlim_t kLimit = 10000;
  const std::string line = std::string(98, 'x') + "\r\n";
  testing_support::FileSizeLimit full(kLimit);
  ASSERT_TRUE(full.Active());
  int firstError = 0;
  {
    dos::TextWriter out;
    ASSERT_EQ(out.Create(paths, "C:\\FULL.TXT"), 0);
    for (int i = 0; i < 200 && firstError == 0; ++i) {
      char* at = nullptr;
      firstError = out.Reserve(at);
      if (firstError != 0) break;
      std::memcpy(at, line.data(), line.size());
      firstError = out.Commit(line.size());
    }
    full.Lift();
    std::string expected;
    while (expected.size() < kLimit) expected += line;
    EXPECT_EQ(Contents(dos::TemporaryNameFor("FULL.TXT")), expected.substr(0, kLimit));
  }
  EXPECT_EQ(firstError, dos::kDiskWriteError);
  EXPECT_FALSE(fs::exists(tmp / "FULL.TXT"));
}

TEST_F(Writer, ReserveFailsAsWriteWouldAndGivesNoRoom) {
  dos::TextWriter closed;
  char byte = 0;
  char* at = &byte;
  EXPECT_EQ(closed.Reserve(at), dos::kFileNotOpen);
  EXPECT_EQ(at, nullptr);

  dos::TextWriter full;
  ASSERT_EQ(full.Create(paths, "/dev/full"), 0);
  ASSERT_EQ(full.Reserve(at), 0);
  EXPECT_EQ(full.Commit(dos::TextWriter::kBufferSize + 1), dos::kDiskWriteError);
  EXPECT_EQ(full.Reserve(at), dos::kDiskWriteError);
  EXPECT_EQ(at, nullptr);
  EXPECT_EQ(full.Close(), dos::kDiskWriteError);
}

struct AppendCase {
  std::string name;
  std::string before;
  std::string after;  // once "new" was appended as a line
};

void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name << ": " << dos_test::Preview(c.before); }

std::vector<AppendCase> AppendCases() {
  // A file of 138 bytes: its last 128 bytes start at index 10.
  std::string zAt10 = std::string(10, 'c') + "\x1A" + std::string(127, 'd');
  std::string zAt9 = std::string(9, 'c') + "\x1A" + std::string(128, 'd');
  return {
      {"Empty", "", "new\r\n"},
      {"NoCtrlZ", "log\r\n", "log\r\nnew\r\n"},
      {"CtrlZAtTheEnd", "log\r\n\x1A", "log\r\nnew\r\n"},
      {"CtrlZWithTrailingBytes", "log\r\n\x1A" "junk", "log\r\nnew\r\n"},
      {"FirstOfTwoCtrlZ", "x\x1Ay\x1Az", "xnew\r\n"},
      {"CtrlZOnTheWindowsFirstByte", zAt10, std::string(10, 'c') + "new\r\n"},
      {"CtrlZJustBeforeTheWindow", zAt9, zAt9 + "new\r\n"},
      {"EarlyCtrlZStaysLateOneCut", "a\x1A" + std::string(200, 'b') + "\x1A" "c",
       "a\x1A" + std::string(200, 'b') + "new\r\n"},
  };
}

class AppendRules : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendRules, CutsAtTheFirstCtrlZOfTheLast128Bytes) {
  const AppendCase& c = GetParam();
  TempDir tmp;
  tmp.Write("RUN.LOG", c.before);
  dos::PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  {
    dos::TextWriter log;
    ASSERT_EQ(log.Append(paths, "C:\\run.log"), 0);
    ASSERT_EQ(log.WriteLine("new"), 0);
    ASSERT_EQ(log.Close(), 0);
  }
  EXPECT_EQ(Escaped(TempDir::Read(tmp / "RUN.LOG")), Escaped(c.after));
}

INSTANTIATE_TEST_SUITE_P(Log, AppendRules, ::testing::ValuesIn(AppendCases()),
                         [](const auto& param) { return param.param.name; });

TEST_F(Writer, AppendNeedsAnExistingFile) {
  dos::TextWriter log;
  EXPECT_EQ(log.Append(paths, "C:\\MISSING.LOG"), dos::kFileNotFound);
  EXPECT_EQ(log.Append(paths, "C:\\NODIR\\MISSING.LOG"), dos::kPathNotFound);
  EXPECT_FALSE(log.IsOpen());
  EXPECT_EQ(log.WriteLine("x"), dos::kFileNotOpen);
  EXPECT_EQ(log.Close(), dos::kFileNotOpen);
}

// Two writers with the log open at once (another program, or a run that took no lock): each
// flush lands at the end as it is then, so no line overwrites or splits another.
TEST_F(Writer, AppendsOfTwoWritersNeverOverwriteEachOther) {
  tmp.Write("RUN.LOG", "start\r\n");
  dos::TextWriter first;
  dos::TextWriter second;
  ASSERT_EQ(first.Append(paths, "C:\\RUN.LOG"), 0);
  ASSERT_EQ(second.Append(paths, "C:\\RUN.LOG"), 0);
  ASSERT_EQ(first.WriteLine("first one"), 0);
  ASSERT_EQ(first.Flush(), 0);
  ASSERT_EQ(second.WriteLine("second one"), 0);
  ASSERT_EQ(second.Flush(), 0);
  ASSERT_EQ(first.WriteLine("first two"), 0);
  ASSERT_EQ(first.Close(), 0);
  ASSERT_EQ(second.Close(), 0);
  EXPECT_EQ(Contents("RUN.LOG"), "start\r\nfirst one\r\nsecond one\r\nfirst two\r\n");
}

// A log that is a FIFO is no file to append to; opening it must not wait for a reader.
TEST_F(Writer, AppendToAFifoIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((tmp / "RUN.LOG").c_str(), 0666), 0);
  dos::TextWriter log;
  EXPECT_EQ(log.Append(paths, "C:\\RUN.LOG"), dos::kAccessDenied);
  EXPECT_FALSE(log.IsOpen());
}

}  // namespace
