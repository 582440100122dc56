// --help, --version and arguments neither program knows, on the built programs: which
// stream gets what, the exit status, and that nothing in the folder was read into a run
// or written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/setup_settings.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/board_files.h"

namespace {

namespace fs = std::filesystem;

// Every file below the root with its bytes and modification time.
using Snapshot = std::map<std::string, std::pair<std::string, fs::file_time_type>>;

Snapshot Take(const fs::path& root) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    files[fs::relative(entry.path(), root).string()] = {testing_support::TempDir::Read(entry.path()),
                                                        entry.last_write_time()};
  }
  return files;
}

// A board on which a plain run would write its lists and Setup would start: SETUP.CFG
// naming an Allfiles list, and a ProBoard system with one area.
class ReadyBoard {
 public:
  ReadyBoard() {
    root_.Write("work/SETUP.CFG",
                board_files::SetupCfg().Name(&common::SetupSettings::AllfilesFileName, "ALL.TXT").Bytes());
    root_.Write("pb/TIMELOG.PRO", board_files::TimeLog(0, 0));
    root_.Write("pb/CONFIG.PRO", board_files::Config((root_ / "pb").string(), ""));
    root_.Write("pb/USERSPB.BBS", "");
    root_.Write("pb/FILECFG.PRO", board_files::AreaRecord({"Games", "", "", 0, 0}));
  }
  const fs::path& root() const { return root_.path(); }

 private:
  testing_support::TempDir root_;
};

struct Program {
  const char* binary;
  std::string command;
  std::string versionLine;  // the version both programs share, CP437 0xE2 as UTF-8
};

const Program kPrograms[] = {
    {LORVANE_BINARY, "lorvane", "lorvane (Lorvane) v0.9\xCE\x93\n"},
    {SETUP_BINARY, "lorvane-setup", "lorvane-setup (Setup) v0.9\xCE\x93\n"},
};

enum class Answer { kUsage, kVersion, kError };

struct ArgumentCase {
  std::vector<std::string> arguments;
  Answer answer;
  std::string errorLine;  // for kError, after "<command>: "
};

testing_support::ProgramResult RunIn(const ReadyBoard& board, const Program& program,
                                     const std::vector<std::string>& arguments) {
  testing_support::ProgramRun run;
  run.binary = program.binary;
  run.workDir = board.root() / "work";
  run.args = arguments;
  run.env = testing_support::BaseEnvironment();
  run.env.push_back("PROBOARD=" + (board.root() / "pb").string());
  run.env.push_back("TERM=xterm");
  return testing_support::RunProgram(run);
}

TEST(CommandLine, HelpVersionAndUnknownArgumentsOfBothPrograms) {
  const ArgumentCase cases[] = {
      {{"--help"}, Answer::kUsage, ""},
      {{"--version"}, Answer::kVersion, ""},
      {{"--version", "--help"}, Answer::kUsage, ""},
      {{"--bogus"}, Answer::kError, "unknown option '--bogus'"},
      {{"-h"}, Answer::kError, "unknown option '-h'"},
      {{"SETUP.CFG"}, Answer::kError, "unexpected argument 'SETUP.CFG'"},
      {{"--help", "extra"}, Answer::kError, "unexpected argument 'extra'"},
      {{"--version=2"}, Answer::kError, "option '--version' takes no value"},
  };
  for (const Program& program : kPrograms) {
    for (const ArgumentCase& c : cases) {
      std::string shown = program.command;
      for (const std::string& a : c.arguments) shown += " " + a;
      SCOPED_TRACE(shown);
      ReadyBoard board;
      const Snapshot before = Take(board.root());
      const testing_support::ProgramResult result = RunIn(board, program, c.arguments);

      EXPECT_EQ(result.signal, 0);
      const std::string usageStart = "Usage: " + program.command + " [OPTION]...\n";
      switch (c.answer) {
        case Answer::kUsage:
          EXPECT_EQ(result.exitCode, 0);
          EXPECT_EQ(result.out.rfind(usageStart, 0), 0u) << result.out;
          EXPECT_EQ(result.err, "");
          break;
        case Answer::kVersion:
          EXPECT_EQ(result.exitCode, 0);
          EXPECT_EQ(result.out, program.versionLine);
          EXPECT_EQ(result.err, "");
          break;
        case Answer::kError:
          EXPECT_EQ(result.exitCode, 2);
          EXPECT_EQ(result.out, "");
          EXPECT_EQ(result.err.rfind(program.command + ": " + c.errorLine + "\n" + usageStart, 0), 0u)
              << result.err;
          break;
      }
      // Neither the screen (no escape sequence) nor the folder was touched.
      EXPECT_EQ((result.out + result.err).find('\x1B'), std::string::npos);
      EXPECT_TRUE(Take(board.root()) == before);
    }
  }
}

// What a sysop looks for in the usage: where to start it, both variables, every exit status.
TEST(CommandLine, UsageNamesTheFolderTheVariablesAndTheExitStatuses) {
  for (const Program& program : kPrograms) {
    SCOPED_TRACE(program.command);
    ReadyBoard board;
    const std::string usage = RunIn(board, program, {"--help"}).out;
    for (const char* needle : {"SETUP.CFG", "PROBOARD ", "LORVANE_DRIVE_X ", "--help ", "--version ", "\n  0 ",
                               "\n  1 ", "\n  2 ", "\n  NNN "}) {
      EXPECT_NE(usage.find(needle), std::string::npos) << needle << " in\n" << usage;
    }
    // The usage is plain text for an 80-column terminal.
    std::size_t start = 0;
    for (std::size_t end; (end = usage.find('\n', start)) != std::string::npos; start = end + 1) {
      EXPECT_LE(end - start, 79u) << usage.substr(start, end - start);
    }
    EXPECT_EQ(start, usage.size()) << "the usage ends with a line end";
  }
}

}  // namespace
