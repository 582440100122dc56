// The exit status of both built programs for every way a run can end: 0 after a normal
// run, 1 after every reported error (its message and closing line still shown), the error
// number after a runtime error, and 1 for Setup without a usable terminal. (A bad argument,
// exit 2, is in command_line_e2e_test.cpp.)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/setup_settings.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/board_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kErrorMark = "\n\xE2\x96\xA0 ERROR : ";  // the transcript's CP437 0xFE
const std::string kClosing = "Thank you for using ";

// The name fields of SETUP.CFG a case sets.
using Field = board_files::SetupCfg::Field;
constexpr Field kAllfiles = &common::SetupSettings::AllfilesFileName,
                kNewfiles = &common::SetupSettings::NewfilesFileName,
                kAnsi = &common::SetupSettings::AnsiFileName,
                kAllHeader = &common::SetupSettings::AllfilesHeaderFileName,
                kFreq = &common::SetupSettings::FreqlistFileName;

// SETUP.CFG with these names, cut or lengthened with NUL bytes to size.
std::string Cfg(const std::vector<std::pair<Field, std::string>>& names,
                std::size_t size = common::kSetupCfgSize) {
  board_files::SetupCfg cfg;
  for (const auto& [field, text] : names) cfg.Name(field, text);
  std::string bytes = cfg.Bytes();
  bytes.resize(size, '\0');
  return bytes;
}

// A folder holding a work folder and the smallest ProBoard system a whole run gets through.
class Board {
 public:
  Board() {
    fs::create_directories(work());
    root_.Write("pb/TIMELOG.PRO", board_files::TimeLog(0, 0));
    root_.Write("pb/CONFIG.PRO", board_files::Config(pb().string(), "EXIT BBS"));
    root_.Write("pb/USERSPB.BBS", "");
    root_.Write("pb/FILECFG.PRO", "");
  }
  const fs::path& root() const { return root_.path(); }
  fs::path work() const { return root_ / "work"; }
  fs::path pb() const { return root_ / "pb"; }
  void Setup(const std::string& bytes) const { root_.Write("work/SETUP.CFG", bytes); }

 private:
  testing_support::TempDir root_;
};

struct ExitCase {
  const char* title;
  const char* binary;
  std::vector<std::string> args;  // "{root}" stands for the board's folder
  std::function<void(const Board&)> prepare;
  bool withProboard;
  bool holdLock;  // another run holds SETUP.CFG's lock meanwhile
  int exitCode;
  std::string errorMessage;  // how the reported error on standard output starts; empty: none
  bool closingLine;
  bool stderrLine;  // one line on standard error, nothing on standard output
};

std::string WithRoot(std::string text, const Board& b) {
  const std::size_t at = text.find("{root}");
  if (at != std::string::npos) text.replace(at, 6, b.root().string());
  return text;
}

TEST(ExitCodes, EveryEndOfBothPrograms) {
  const auto cfg = [](std::vector<std::pair<Field, std::string>> names) {
    return [names](const Board& b) { b.Setup(Cfg(names)); };
  };
  const auto none = [](const Board&) {};
  const auto all = cfg({{kAllfiles, "ALL.TXT"}});
  const std::vector<std::string> noArgs;
  const ExitCase cases[] = {
      {"normal run", LORVANE_BINARY, noArgs, all, true, false, 0, "", true, false},
      {"no SETUP.CFG", LORVANE_BINARY, noArgs, none, true, false, 1, "Cannot find SETUP.CFG", true, false},
      {"another run holds the folder", LORVANE_BINARY, noArgs, all, true, true, 1,
       "Another Lorvane run is active in this folder", true, false},
      {"no Allfiles name", LORVANE_BINARY, noArgs, cfg({{kNewfiles, "NEW.TXT"}}), true, false, 1,
       "Allfiles FileName not specified", true, false},
      {"Allfiles cannot be created", LORVANE_BINARY, noArgs, cfg({{kAllfiles, "NODIR\\ALL.TXT"}}), true, false, 1,
       "Cannot create the Allfiles FileName: \"NODIR\\ALL.TXT\"", true, false},
      {"Newfiles cannot be created", LORVANE_BINARY, noArgs,
       cfg({{kAllfiles, "ALL.TXT"}, {kNewfiles, "NODIR\\NEW.TXT"}}), true, false, 1,
       "Cannot create the Newfiles FileName: \"NODIR\\NEW.TXT\"", true, false},
      {"no PROBOARD for the lists", LORVANE_BINARY, noArgs, all, false, false, 1,
       "Cannot find the PROBOARD environment variable", true, false},
      {"header file missing", LORVANE_BINARY, noArgs, cfg({{kAllfiles, "ALL.TXT"}, {kAllHeader, "NOHEAD.TXT"}}),
       true, false, 1, "Cannot open file for input: \"NOHEAD.TXT\"", true, false},
      {"ANSI file cannot be created", LORVANE_BINARY, noArgs,
       cfg({{kAllfiles, "ALL.TXT"}, {kAnsi, "NODIR\\STATS.ANS"}}), true, false, 1,
       "Cannot create the ANSI FileName: \"NODIR\\STATS.ANS\"", true, false},
      {"Freqlist cannot be created", LORVANE_BINARY, noArgs,
       cfg({{kAllfiles, "ALL.TXT"}, {kFreq, "NODIR\\FREQ.LST"}}), true, false, 1,
       "Cannot create the FrontDoor Freqlist: \"NODIR\\FREQ.LST\"", true, false},
      // The exports and the report name the folder that is wrong and the system's reason.
      {"JSON export cannot be created", LORVANE_BINARY, {"--json", "{root}/nodir/base.json"}, all, true, false, 1,
       "Cannot write the JSON export into the folder \"{root}/nodir\": No such file or directory", true, false},
      {"web pages cannot be created", LORVANE_BINARY, {"--html", "{root}/nodir/www"}, all, true, false, 1,
       "Cannot write the web pages into the folder \"{root}/nodir/www\": No such file or directory", true, false},
      {"report cannot be created", LORVANE_BINARY, {"--report", "{root}/nodir/report.txt"}, all, true, false, 1,
       "Cannot write the report into the folder \"{root}/nodir\": No such file or directory", true, false},
      {"short SETUP.CFG is a runtime error", LORVANE_BINARY, noArgs,
       [](const Board& b) { b.Setup(Cfg({{kAllfiles, "ALL.TXT"}}, 9005)); }, true, false, 100, "", false, false},
      {"no PROBOARD for Setup", SETUP_BINARY, noArgs, none, false, false, 1,
       "Cannot find the PROBOARD environment variable", false, false},
      {"Setup without a terminal", SETUP_BINARY, noArgs, all, true, false, 1, "", false, true},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.title);
    Board b;
    c.prepare(b);
    testing_support::ProgramRun run;
    run.binary = c.binary;
    run.workDir = b.work();
    for (const std::string& a : c.args) run.args.push_back(WithRoot(a, b));
    // Standard output is a file here, so neither program sees a terminal. No faked clock:
    // none of these endings depends on the date.
    run.env = testing_support::BaseEnvironment();
    run.env.push_back("TERM=xterm");
    if (c.withProboard) run.env.push_back("PROBOARD=" + b.pb().string());
    // flock locks belong to an open file: this descriptor stands for a run in progress.
    int lock = -1;
    if (c.holdLock) {
      lock = ::open((b.work() / ".SETUP.CFG.lock").c_str(), O_RDWR | O_CREAT, 0600);
      ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    }
    const testing_support::ProgramResult result = testing_support::RunProgram(run);
    if (lock >= 0) ::close(lock);
    EXPECT_EQ(result.signal, 0) << result.err;
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;

    if (c.errorMessage.empty()) {
      EXPECT_EQ(result.out.find(kErrorMark), std::string::npos) << result.out;
    } else {
      EXPECT_NE(result.out.find(kErrorMark + WithRoot(c.errorMessage, b)), std::string::npos) << result.out;
    }
    EXPECT_EQ(result.out.find(kClosing) != std::string::npos, c.closingLine) << result.out;
    if (c.stderrLine) {
      EXPECT_EQ(result.out, "");
      ASSERT_FALSE(result.err.empty());
      EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    } else {
      EXPECT_EQ(result.err, "");
    }
  }
}

// With --report-exit a run whose report found a problem ends with 3, after writing every
// output; a clean board and a run without the option end as always.
TEST(ExitCodes, ReportExitTellsWhetherTheReportFoundAProblem) {
  struct Case {
    const char* title;
    bool problem;  // an included area whose folder does not exist
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {"a problem found, --report-exit", true, {"--report", "{root}/r.txt", "--report-exit"}, 3},
      {"a problem found, no --report-exit", true, {"--report", "{root}/r.txt"}, 0},
      {"nothing found, --report-exit", false, {"--report-exit", "--report", "{root}/r.txt"}, 0},
      {"--report-exit without a report", false, {"--report-exit"}, 2},
      {"--report-exit with a value", false, {"--report", "{root}/r.txt", "--report-exit=yes"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Board b;
    board_files::SetupCfg cfg;
    cfg.Name(kAllfiles, "ALL.TXT");
    if (c.problem) {
      cfg.Include(1);
      fs::create_directories(b.root() / "lists");
      std::ofstream(b.root() / "lists/A.BBS") << "A.ZIP 10 01-01-95 One file\r\n";
      std::ofstream(b.pb() / "FILECFG.PRO", std::ios::binary)
          << board_files::FileCfg({{"Area", (b.root() / "lists/A.BBS").string(), (b.root() / "gone").string(), 1, 0}});
    }
    b.Setup(cfg.Bytes());
    testing_support::ProgramRun run;
    run.binary = LORVANE_BINARY;
    run.workDir = b.work();
    for (const std::string& a : c.args) run.args.push_back(WithRoot(a, b));
    run.env = testing_support::BaseEnvironment();
    run.env.push_back("PROBOARD=" + b.pb().string());
    const testing_support::ProgramResult result = testing_support::RunProgram(run);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
    if (c.exitCode == 2) {
      EXPECT_FALSE(fs::exists(b.work() / "ALL.TXT"));
      EXPECT_NE(result.err.find("--report-exit"), std::string::npos) << result.err;
      continue;
    }
    // A run that ends with 3 is a whole run: the lists, the report and the closing line.
    EXPECT_TRUE(fs::exists(b.work() / "ALL.TXT"));
    EXPECT_NE(result.out.find(kClosing), std::string::npos) << result.out;
    const std::string report = testing_support::TempDir::Read(b.root() / "r.txt");
    EXPECT_EQ(report.find("No problems found.") == std::string::npos, c.problem) << report;
  }
}

}  // namespace
