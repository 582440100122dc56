/*
 * Runs the file helpers on real files in a temporary directory and compares exact bytes, console
 * output or return values. In the copying tests an output writer is created, CopyFileLines adds
 * lines to it, and the result is read back only once Close has succeeded. Input that cannot be
 * opened is reported by a RunEnded exception, not by a return value. File names go through a path
 * resolver that sees no environment variables, while GetEnvDir is handed a lookup of its own.
 */
#include "common/file_helpers.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "common/run_end.h"
#include "common/text_helpers.h"
#include "platform/dos/path_resolver.h"
#include "platform/dos/text_writer.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/headless_console.h"
#include "tests/support/temp_dir.h"

namespace {

using common::ShortString;

// Answers nullopt for every name, so the variables of the machine running the tests cannot change
// a result.
dos::EnvLookup NoEnvironment() {
  return [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
}

// Bytes outside 32 to 126 become decimal numbers in angle brackets, so "a\r\n" reads "a<13><10>"
// and a wrong line end shows in a failure message. The loop variable is unsigned so that bytes
// from 128 up give positive numbers.
std::string Printable(const std::string& bytes) {
  std::string shown;
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127) {
      shown += static_cast<char>(c);
    } else {
      shown += "<" + std::to_string(c) + ">";
    }
  }
  return shown;
}

struct CopyCase {
  const char* title;
  std::string input;
  std::string expected;
};
std::ostream& operator<<(std::ostream& os, const CopyCase& c) {
  return os << c.title << ": " << Printable(c.input);
}

class CopyFileLinesTest : public ::testing::TestWithParam<CopyCase> {};

// Copies the case's input behind a line already in the output, so appending is visible.
TEST_P(CopyFileLinesTest, AppendsEveryLineWithCrLf) {
  const CopyCase& c = GetParam();
  testing_support::TempDir dir;
  dos::PathResolver paths(NoEnvironment());
  std::string inName = dir.Write("HEADER.TXT", c.input).string();
  std::string outName = (dir / "LIST.TXT").string();

  dos::TextWriter out;
  ASSERT_EQ(out.Create(paths, outName), 0);
  ASSERT_EQ(out.WriteLine("before"), 0);
  common::CopyFileLines(paths, ShortString(inName), out);
  ASSERT_EQ(out.Close(), 0);
  EXPECT_EQ(Printable(testing_support::TempDir::Read(outName)), Printable("before\r\n" + c.expected));
}

// A CR ends a line and takes at most one LF with it. In "a\r\n\nb\r\n" the second LF is therefore
// the first byte of the next line, and the output equals the input. Of the 300 x's the first 255
// are kept and the other 45 are dropped, not carried over to a line of their own.
INSTANTIATE_TEST_SUITE_P(
    Lines, CopyFileLinesTest,
    ::testing::Values(
        CopyCase{"empty file", "", ""}, CopyCase{"two lines", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        CopyCase{"last line without CR LF", "one\r\ntwo", "one\r\ntwo\r\n"},
        CopyCase{"lone CR ends a line", "a\rb\r", "a\r\nb\r\n"},
        CopyCase{"lone LF is a byte", "a\nb\r\n", "a\nb\r\n"},
        CopyCase{"only one LF after CR is eaten", "a\r\n\nb\r\n", "a\r\n\nb\r\n"},
        CopyCase{"empty lines stay", "\r\n\r\nx\r\n", "\r\n\r\nx\r\n"},
        CopyCase{"Ctrl-Z ends the file", "one\r\ntw\x1Ao\r\nthree\r\n", "one\r\ntw\r\n"},
        CopyCase{"Ctrl-Z at a line start", "one\r\n\x1Arest", "one\r\n"},
        CopyCase{"a line keeps 255 bytes", std::string(300, 'x') + "\r\nnext\r\n",
                 std::string(255, 'x') + "\r\nnext\r\n"}));

// An empty name counts as no file wanted: the call returns normally and writes nothing, unlike a
// name that cannot be opened.
TEST(CopyFileLines, EmptyNameDoesNothing) {
  testing_support::TempDir dir;
  dos::PathResolver paths(NoEnvironment());
  std::string outName = (dir / "LIST.TXT").string();
  dos::TextWriter out;
  ASSERT_EQ(out.Create(paths, outName), 0);
  common::CopyFileLines(paths, ShortString(), out);
  ASSERT_EQ(out.Close(), 0);
  EXPECT_EQ(testing_support::TempDir::Read(outName), "");
}

TEST(CopyFileLines, MissingFileEndsTheRunWithItsNameAndTheClosingLine) {
  testing_support::FixedClock clock(1995, 3, 6, 1, 9, 5);
  // The console is not passed to CopyFileLines, yet its transcript receives the messages, so it
  // has to exist before the call. The clock stands still, which makes the closing line say 0
  // seconds.
  testing_support::HeadlessConsole screen(clock);
  testing_support::TempDir dir;
  dos::PathResolver paths(NoEnvironment());
  std::string outName = (dir / "LIST.TXT").string();
  dos::TextWriter out;
  ASSERT_EQ(out.Create(paths, outName), 0);

  const std::string missing = (dir / "NOHEAD.TXT").string();
  // The call has to leave by the exception; FAIL catches a plain return. The report is empty
  // because the message has already gone to the screen.
  try {
    common::CopyFileLines(paths, ShortString(missing), out);
    FAIL() << "CopyFileLines returned";
  } catch (const common::RunEnded& end) {
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_EQ(end.report, "");
  }
  EXPECT_EQ(screen.transcript(), "\n\xE2\x96\xA0 ERROR : Cannot open file for input: \"" + missing +
                                     "\"\nThank you for using Lorvane v0.9\xCE\x93, active for 0 seconds");
}

TEST(FileExists, TrueOnlyForAFileThatOpens) {
  testing_support::TempDir dir;
  dos::PathResolver paths(NoEnvironment());
  dir.Write("Files/Here.ZIP", "x");
  EXPECT_TRUE(common::FileExists(paths, ShortString((dir / "Files/Here.ZIP").string())));
  // The DOS spelling, with backslashes and other letter case, has to reach the same file.
  EXPECT_TRUE(common::FileExists(paths, ShortString(dir.str() + "\\FILES\\HERE.ZIP")));
  EXPECT_FALSE(common::FileExists(paths, ShortString((dir / "Files/Gone.ZIP").string())));
  EXPECT_FALSE(common::FileExists(paths, ShortString((dir / "NoDir/Here.ZIP").string())));
  EXPECT_FALSE(common::FileExists(paths, ShortString((dir / "Files").string())));  // a directory
  EXPECT_FALSE(std::filesystem::exists(dir / "Files/Gone.ZIP"));  // nothing was created
}

TEST(GetEnvDir, UpperCasedWithBackslashUnlessUnsetOrEmpty) {
  std::map<std::string, std::string, std::less<>> vars = {
      {"PROBOARD", "/srv/bbs/pb"}, {"SLASHED", "c:\\pb\\"}, {"EMPTY", ""}};
  // EMPTY yields an empty string and UNSET yields nullopt, and both must give an empty result,
  // without a backslash that would point at the root.
  dos::EnvLookup env = [&](std::string_view name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
  // Forward slashes are neither converted nor taken as the closing separator, so a backslash is
  // still added.
  EXPECT_EQ(common::GetEnvDir(env, "PROBOARD").str(), "/SRV/BBS/PB\\");
  EXPECT_EQ(common::GetEnvDir(env, "SLASHED").str(), "C:\\PB\\");
  EXPECT_EQ(common::GetEnvDir(env, "EMPTY").str(), "");
  EXPECT_EQ(common::GetEnvDir(env, "UNSET").str(), "");
}

}  // namespace
