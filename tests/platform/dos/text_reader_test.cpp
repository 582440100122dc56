#include "platform/dos/text_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_error.h"
#include "tests/platform/dos/fake_env.h"
#include "tests/support/temp_dir.h"

namespace {

using dos_test::Escaped;
using dos_test::FakeEnv;
using testing_support::TempDir;

struct LineCase {
  std::string name;
  std::string bytes;
  std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name << ": " << dos_test::Preview(c.bytes); }

const std::string k255(255, 'x');

// Lines of many lengths over three buffers, so that every way a line can meet a refill comes.
LineCase ManyLinesOverRefills() {
  LineCase c{"ManyLinesOverRefills", "", {}};
  for (std::size_t i = 0; c.bytes.size() < 3 * 64 * 1024; ++i) {
    std::string line(i % 97, static_cast<char>('a' + i % 26));
    c.bytes += line + (i % 3 == 0 ? "\r" : "\r\n");
    c.lines.push_back(line);
  }
  return c;
}

std::vector<LineCase> Cases() {
  const std::size_t kBuf = 64 * 1024;  // the reader's buffer: pieces that straddle a refill
  return {
      ManyLinesOverRefills(),
      {"Empty", "", {}},
      {"NoLineEnd", "abc", {"abc"}},
      {"CrLf", "abc\r\n", {"abc"}},
      {"EmptySecondLine", "abc\r\n\r\n", {"abc", ""}},
      {"CrAtTheVeryEnd", "abc\r", {"abc"}},
      {"LoneCr", "\r", {""}},
      {"LoneLfIsAByte", "a\nb\r\nc", {"a\nb", "c"}},
      {"LfCr", "a\n\rb", {"a\n", "b"}},
      {"OnlyOneLfConsumed", "a\r\n\nb", {"a", "\nb"}},
      {"CrCrLf", "a\r\r\nb", {"a", "", "b"}},
      {"CtrlZMidLine", std::string("ab\x1A" "cd\r\nef"), {"ab"}},
      {"CtrlZAtLineStart", std::string("ab\r\n\x1A" "more\r\n"), {"ab"}},
      {"CtrlZAfterCr", std::string("ab\r\x1A\n"), {"ab"}},
      {"OnlyCtrlZ", "\x1A", {}},
      {"NulAndHighBytesKept", std::string("a\0b\xFF\xB3", 5), {std::string("a\0b\xFF\xB3", 5)}},
      {"Line300Cut", std::string(300, 'x') + "\r\nnext", {k255, "next"}},
      {"Line255Kept", k255 + "\r\nnext", {k255, "next"}},
      {"Line256Cut", std::string(256, 'x') + "\r\n", {k255}},
      {"Line100KB", std::string(100 * 1024, 'x') + "\r\nz\r\n", {k255, "z"}},
      {"Line100KBNoCr", std::string(100 * 1024, 'x'), {k255}},
      {"CtrlZAfterALongTail", std::string(300, 'x') + "\x1A\r\nz", {k255}},
      {"CrLfAcrossRefill", std::string(kBuf - 1, 'x') + "\r\nnext", {k255, "next"}},
      {"CrEndsTheFirstBuffer", "a\r" + std::string(kBuf - 3, 'y') + "\r\n",
       {"a", std::string(255, 'y')}},
      {"CtrlZAfterRefill", "a\r\n" + std::string(kBuf, 'y') + "\x1A" "z", {"a", std::string(255, 'y')}},
  };
}

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, ReadsTheLinesTheRulesGive) {
  const LineCase& c = GetParam();
  TempDir tmp;
  tmp.Write("LIST.TXT", c.bytes);
  dos::PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  dos::TextReader reader;
  ASSERT_EQ(reader.Open(paths, "C:\\LIST.TXT"), 0);
  std::vector<std::string> lines;
  for (;;) {
    bool atEnd = false;
    ASSERT_EQ(reader.AtEnd(atEnd), 0);
    if (atEnd) break;
    std::string line;
    ASSERT_EQ(reader.ReadLine(line), 0);
    lines.push_back(line);
    ASSERT_LE(lines.size(), c.lines.size() + 1) << "runaway";
  }
  std::vector<std::string> shown, wanted;
  for (const auto& l : lines) shown.push_back(Escaped(l));
  for (const auto& l : c.lines) wanted.push_back(Escaped(l));
  EXPECT_EQ(shown, wanted);

  // At the end a read gives an empty line and no error, and the end stays the end.
  std::string after = "junk";
  EXPECT_EQ(reader.ReadLine(after), 0);
  EXPECT_EQ(after, "");
  bool atEnd = false;
  EXPECT_EQ(reader.AtEnd(atEnd), 0);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(reader.Close(), 0);
}

// The view of a line gives the same lines, and the bytes promised after each may be read
// (an address sanitizer build checks that they lie within the reader's memory).
TEST_P(LineRules, ReadLineViewGivesTheSameLinesWithReadableBytesAfterThem) {
  const LineCase& c = GetParam();
  TempDir tmp;
  tmp.Write("LIST.TXT", c.bytes);
  dos::PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  dos::TextReader reader;
  ASSERT_EQ(reader.Open(paths, "C:\\LIST.TXT"), 0);
  std::vector<std::string> shown, wanted;
  for (;;) {
    bool atEnd = false;
    ASSERT_EQ(reader.AtEnd(atEnd), 0);
    if (atEnd) break;
    std::string_view line;
    ASSERT_EQ(reader.ReadLineView(line), 0);
    std::string after(line.data() + line.size(), dos::TextReader::kReadableAfterLine);
    EXPECT_EQ(after.size(), dos::TextReader::kReadableAfterLine);
    shown.push_back(Escaped(std::string(line)));
    ASSERT_LE(shown.size(), c.lines.size() + 1) << "runaway";
  }
  for (const auto& l : c.lines) wanted.push_back(Escaped(l));
  EXPECT_EQ(shown, wanted);
  EXPECT_EQ(reader.Close(), 0);
}

// The one call per line gives the same lines as the two, the same readable bytes after them,
// and at the end no line, again and again.
TEST_P(LineRules, NextLineViewGivesTheSameLinesAndThenNone) {
  const LineCase& c = GetParam();
  TempDir tmp;
  tmp.Write("LIST.TXT", c.bytes);
  dos::PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  dos::TextReader reader;
  ASSERT_EQ(reader.Open(paths, "C:\\LIST.TXT"), 0);
  std::vector<std::string> shown, wanted;
  for (;;) {
    std::string_view line;
    bool gotLine = false;
    ASSERT_EQ(reader.NextLineView(line, gotLine), 0);
    if (!gotLine) {
      EXPECT_TRUE(line.empty());
      break;
    }
    std::string after(line.data() + line.size(), dos::TextReader::kReadableAfterLine);
    EXPECT_EQ(after.size(), dos::TextReader::kReadableAfterLine);
    shown.push_back(Escaped(std::string(line)));
    ASSERT_LE(shown.size(), c.lines.size() + 1) << "runaway";
  }
  for (const auto& l : c.lines) wanted.push_back(Escaped(l));
  EXPECT_EQ(shown, wanted);
  std::string_view line = "junk";
  bool gotLine = true;
  EXPECT_EQ(reader.NextLineView(line, gotLine), 0);
  EXPECT_FALSE(gotLine);
  bool atEnd = false;
  EXPECT_EQ(reader.AtEnd(atEnd), 0);
  EXPECT_TRUE(atEnd);
  EXPECT_EQ(reader.Close(), 0);
  EXPECT_EQ(reader.NextLineView(line, gotLine), dos::kFileNotOpen);
  EXPECT_FALSE(gotLine);
}

INSTANTIATE_TEST_SUITE_P(TextFiles, LineRules, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return param.param.name; });

TEST(TextReader, ReadLineWithoutAtEndStopsAtTheSameLines) {
  TempDir tmp;
  tmp.Write("A.TXT", "one\r\ntwo");
  dos::PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  dos::TextReader reader;
  ASSERT_EQ(reader.Open(paths, "C:\\a.txt"), 0);
  std::string line;
  ASSERT_EQ(reader.ReadLine(line), 0);
  EXPECT_EQ(line, "one");
  ASSERT_EQ(reader.ReadLine(line), 0);
  EXPECT_EQ(line, "two");
  bool atEnd = false;
  ASSERT_EQ(reader.AtEnd(atEnd), 0);
  EXPECT_TRUE(atEnd);
}

TEST(TextReader, OpenErrorsAndClosedUse) {
  TempDir tmp;
  dos::PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  dos::TextReader reader;
  EXPECT_EQ(reader.Open(paths, "C:\\MISSING.TXT"), dos::kFileNotFound);
  EXPECT_EQ(reader.Open(paths, "C:\\NODIR\\MISSING.TXT"), dos::kPathNotFound);
  EXPECT_FALSE(reader.IsOpen());
  std::string line;
  bool atEnd = false;
  EXPECT_EQ(reader.ReadLine(line), dos::kFileNotOpen);
  EXPECT_EQ(reader.AtEnd(atEnd), dos::kFileNotOpen);
  EXPECT_EQ(reader.Close(), dos::kFileNotOpen);
}

// Only a plain file is a text file: a FIFO would wait in open() for a writer, a device such
// as /dev/zero would never end, and a socket or folder holds no lines. All fail as a file
// that cannot be opened, at once.
TEST(TextReader, EntriesThatAreNoPlainFilesCannotBeOpened) {
  TempDir tmp;
  ASSERT_EQ(::mkfifo((tmp / "PIPE.TXT").c_str(), 0666), 0);
  std::filesystem::create_symlink("/dev/zero", tmp / "ZERO.TXT");
  std::filesystem::create_directory(tmp / "FOLDER.TXT");
  dos::PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  for (const char* name : {"C:\\PIPE.TXT", "C:\\ZERO.TXT", "C:\\FOLDER.TXT", "/dev/null"}) {
    dos::TextReader reader;
    EXPECT_EQ(reader.Open(paths, name), dos::kAccessDenied) << name;
    EXPECT_FALSE(reader.IsOpen()) << name;
  }
}

}  // namespace
