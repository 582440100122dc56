// The JSON export of whole runs of the built Lorvane checked against docs/filebase.schema.json
// by Debian's python3-jsonschema (tests/docs/validate_file_base.py, which also makes sure the
// schema rejects broken copies): the sample board's export and the exports of random boards,
// whose names, listings and descriptions are bytes of any value.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/e2e/export_board.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::ProgramRun;

// An absolute path, so the system's own interpreter runs the check, whatever python3 PATH would
// find first.
constexpr const char* kPython = "/usr/bin/python3";

// The script takes the schema first and the document second, and exit code 0 counts as valid. The
// check is an EXPECT, so a rejected document is reported with both output streams and the calling
// test goes on.
void ExpectValid(const fs::path& document) {
  ProgramRun check;
  check.binary = kPython;
  check.args = {std::string(LORVANE_SOURCE_DIR) + "/tests/docs/validate_file_base.py",
                std::string(LORVANE_SOURCE_DIR) + "/docs/filebase.schema.json", document.string()};
  check.env = testing_support::BaseEnvironment();
  const ProgramResult checked = testing_support::RunProgram(check);
  EXPECT_EQ(checked.exitCode, 0) << "python3-jsonschema (tools/ensure_packages.sh test) says:\n"
                                 << checked.out << checked.err;
}

// The value of `export NAME='value'` in the maker's output.
std::string Exported(const std::string& out, const std::string& name) {
  // The mark takes in the opening quote, so the value begins right behind it.
  const std::string mark = "export " + name + "='";
  const std::size_t at = out.find(mark);
  // A name that was not printed gives an empty value here, not a test failure.
  if (at == std::string::npos) return "";
  const std::size_t from = at + mark.size();
  // The value runs to the next quote. With no closing quote, npos - from is still at least the
  // length left, so substr returns the rest of the text.
  return out.substr(from, out.find('\'', from) - from);
}

// Two programs run in turn: the maker fills the temporary folder and prints the settings that lead
// to the board, then Lorvane runs in that folder with those settings.
TEST(JsonSchema, TheSampleBoardsExportIsValid) {
  testing_support::TempDir board;
  ProgramRun make;
  make.binary = SAMPLE_BBS_BINARY;
  make.args = {board.str()};
  make.env = testing_support::BaseEnvironment();
  const ProgramResult made = testing_support::RunProgram(make);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  // The folder for --html is made before the run; "web" and "base.json" are both relative to
  // workDir.
  fs::create_directories(board / "web");

  ProgramRun run;
  run.binary = LORVANE_BINARY;
  run.workDir = board.path();
  run.args = {"--html", "web", "--json", "base.json"};
  run.env = testing_support::BaseEnvironment();
  run.env.push_back("LORVANE_DRIVE_C=" + Exported(made.out, "LORVANE_DRIVE_C"));
  run.env.push_back("PROBOARD=" + Exported(made.out, "PROBOARD"));
  const ProgramResult ran = testing_support::RunProgram(run);
  ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;
  ExpectValid(board / "base.json");
}

// A random board: areas of both formats (some nameless, some folders missing), listings of
// entries, continuation lines, blank lines and lines of any bytes.
class RandomBoard {
 public:
  // The seed fixes the sequence of random numbers, but a board can be repeated only with the same
  // compiler and library: the distribution's algorithm and the order in which a call's arguments
  // draw numbers are left to them.
  explicit RandomBoard(std::uint32_t seed) : random_(seed) {}

  // The listings are written inside the loop, while the area records and the setup are collected
  // there and written last. Each area's number is its place in the records, from 1.
  void Make(export_test::Board& b) {
    b.ProBoard(Bytes(0, 30), 12, 345, 3);
    std::vector<export_test::AreaRecord> areas;
    std::vector<unsigned> included;
    const int count = Pick(1, 7);
    for (int a = 1; a <= count; ++a) {
      const std::string n = std::to_string(a);
      // One area in three takes its dates and sizes from disk (format byte 0); the others carry
      // them in the listing (1).
      const bool fromDisk = Pick(0, 2) == 0;
      const std::string name = Pick(0, 5) == 0 ? "" : Bytes(1, 40);
      areas.push_back({name, "C:\\LISTS\\L" + n + ".BBS", Pick(0, 3) == 0 ? "" : "C:\\FILES\\F" + n,
                       static_cast<std::uint8_t>(fromDisk ? 0 : 1)});
      included.push_back(static_cast<unsigned>(a));
      std::string listing;
      // The starting Pick is drawn once, so a listing has 0 to 40 lines.
      for (int line = Pick(0, 40); line > 0; --line) listing += Line(b, "drive_c/files/f" + n, fromDisk);
      b.Write("drive_c/lists/L" + n + ".BBS", listing);
      if (Pick(0, 1) == 0) fs::create_directories(b.Path("drive_c/files/f" + n));
    }
    b.Areas(areas);
    b.Setup(static_cast<std::uint32_t>(Pick(0, 30)), included);
  }

 private:
  // Both ends are included: Pick(0, 2) gives 0, 1 or 2.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  // Any bytes but NUL, CR and Ctrl-Z, which end a field, a line or a listing.
  std::string Bytes(int shortest, int longest) {
    std::string text;
    for (int i = Pick(shortest, longest); i > 0; --i) {
      // Drawn as int because the standard distribution is not defined for char types. Bytes from
      // 128 up come out too, so the text is mostly not valid UTF-8.
      char c = static_cast<char>(Pick(1, 255));
      // Replaced instead of drawn again, which keeps the chosen length.
      if (c == '\r' || c == '\x1A') c = ' ';
      text += c;
    }
    return text;
  }
  // Without spaces the word stays one field of an entry line; other bytes, such as a tab or a line
  // feed, can still be in it.
  std::string Word() {
    std::string word = Bytes(1, 12);
    for (char& c : word) {
      if (c == ' ') c = '_';
    }
    return word;
  }
  // Cases 0 to 2 take one line in six each; 3 to 5 fall through to an entry, which is thus half of
  // all lines.
  std::string Line(export_test::Board& b, const std::string& folder, bool fromDisk) {
    switch (Pick(0, 5)) {
      case 0:
        return "\r\n";
      case 1:
        return (Pick(0, 1) == 0 ? "+ " : "   | ") + Bytes(0, 60) + "\r\n";
      case 2:
        return Bytes(1, 120) + "\r\n";  // anything at all: its first word is a name
      default:
        break;
    }
    std::string name = Word();
    // Half of the disk entries get a real file under their name. The rest keep a random word for
    // which no file is made.
    if (fromDisk && Pick(0, 1) == 0) {
      name = "F" + std::to_string(Pick(0, 999)) + ".ZIP";
      // Days stop at 28, so the date exists in each month.
      b.DiskFile(folder + "/" + name, static_cast<std::uintmax_t>(Pick(0, 100000)), Pick(1980, 2030),
                 Pick(1, 12), Pick(1, 28));
    }
    std::string line = name + " ";
    if (!fromDisk) {
      // One size in four is a word where a number belongs.
      const int sizeKind = Pick(0, 3);
      line += sizeKind == 0 ? Word() : std::to_string(Pick(0, 5000000));
      char date[16];
      // Months 0, 13 and 14 and days 0, 32 and 33 can come up, so some dates name no real day.
      // Eight characters and the NUL fit the buffer.
      std::snprintf(date, sizeof date, "%02d-%02d-%02d", Pick(0, 14), Pick(0, 33), Pick(0, 99));
      line += std::string(" ") + (Pick(0, 4) == 0 ? Word() : date) + " ";
    }
    if (Pick(0, 1) == 0) line += "[" + std::to_string(Pick(0, 99999)) + "] ";
    return line + Bytes(0, 100) + "\r\n";
  }

  std::mt19937 random_;
};

TEST(JsonSchema, RandomBoardsExportsAreValid) {
  // Each test run starts from a new seed; the trace below prints it with a failure.
  const std::uint32_t first = std::random_device{}();
  for (std::uint32_t seed = first; seed < first + 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    export_test::Board b;
    RandomBoard(seed).Make(b);
    std::filesystem::create_directories(b.Path("work/web"));
    const ProgramResult ran = b.Run("2026-12-22 10:00:00", {"--html", "web", "--json", "base.json"});
    // A failed run ends the test at this seed, whereas an export that fails the schema lets the
    // next seeds run.
    ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;
    ExpectValid(b.Path("work/base.json"));
  }
}

}  // namespace
