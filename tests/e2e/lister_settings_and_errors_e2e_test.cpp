// Whole runs of the built Lorvane: settings, list creation, the transcript's banner and
// closing line, the runtime-error report and the exit codes.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tools/board_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// CP437 0xE2 and 0xFE as the transcript's UTF-8.
const std::string kGamma = "\xCE\x93";
const std::string kSquare = "\xE2\x96\xA0";
const std::string kProgram = "Lorvane v0.9" + kGamma;

std::string BannerLine(const std::string& when) {
  return kProgram + ", by Quennic, started on " + when + "\n";
}
const std::string kClosingLine = "Thank you for using " + kProgram + ", active for 0 seconds\n";
std::string ErrorLines(const std::string& message) { return "\n" + kSquare + " ERROR : " + message + "\n"; }

// Offsets of SETUP.CFG's name fields.
constexpr std::size_t kAllfiles = 0;
constexpr std::size_t kNewfiles = 81;

class SetupCfg {
 public:
  explicit SetupCfg(std::size_t size = 9006) : bytes_(size, '\0') {}
  // lengthByte defaults to the text's length; a larger one stands for a damaged field.
  SetupCfg& Name(std::size_t offset, const std::string& text, std::optional<int> lengthByte = {}) {
    bytes_[offset] = static_cast<char>(lengthByte.value_or(static_cast<int>(text.size())));
    bytes_.replace(offset + 1, text.size(), text);
    return *this;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class LorvaneRun : public ::testing::Test {
 protected:
  LorvaneRun() {
    fs::create_directories(work());
    // The smallest ProBoard directory that lets a run get past ProBoard's files.
    dir_.Write("pb/TIMELOG.PRO", board_files::TimeLog(0, 0));
    dir_.Write("pb/CONFIG.PRO", board_files::Config(pb().string(), "SPINE BBS"));
    dir_.Write("pb/USERSPB.BBS", "");
    dir_.Write("pb/FILECFG.PRO", "");
  }

  fs::path work() const { return dir_ / "work"; }
  fs::path pb() const { return dir_ / "pb"; }
  void WriteSetup(const SetupCfg& cfg) { dir_.Write("work/SETUP.CFG", cfg.bytes()); }

  testing_support::ProgramResult Run(const std::string& fakeTime = "1995-03-06 09:05:00") {
    testing_support::ProgramRun run;
    run.binary = LORVANE_BINARY;
    run.workDir = work();
    run.env = testing_support::FakeTimeEnvironment(fakeTime);
    run.env.push_back("PROBOARD=" + pb().string());
    testing_support::ProgramResult result = testing_support::RunProgram(run);
    EXPECT_EQ(result.signal, 0) << result.err;
    return result;
  }

  // Without the folder's lock file, which every run that read SETUP.CFG leaves.
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work())) {
      if (entry.path().filename() != ".SETUP.CFG.lock") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir_;
};

const std::string kMonday = "Monday, 6-3-1995 at 9:05";

TEST_F(LorvaneRun, WithoutSetupCfgCreatesNothing) {
  auto result = Run();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, BannerLine(kMonday) + ErrorLines("Cannot find SETUP.CFG") + kClosingLine);
  EXPECT_TRUE(WorkFiles().empty());
}

TEST_F(LorvaneRun, ShortSetupCfgEndsWithRuntimeError100) {
  WriteSetup(SetupCfg(9005).Name(kAllfiles, "ALL.TXT"));
  auto result = Run();
  EXPECT_EQ(result.exitCode, 100);
  const std::string banner = BannerLine(kMonday);
  ASSERT_EQ(result.out.substr(0, banner.size()), banner);
  std::string report = result.out.substr(banner.size());
  // 814 bytes of settings are read, then 8192 of the include set from byte 814 on.
  const std::string detail = "  reading SETUP.CFG (" + fs::canonical(work()).string() +
                             "/SETUP.CFG): the file is too short (9005 bytes, 9006 needed)\r\n";
  EXPECT_TRUE(std::regex_match(report, std::regex("Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n(.*)\r\n")))
      << report;
  EXPECT_EQ(report.substr(report.find('\n') + 1), detail);
  EXPECT_EQ(WorkFiles(), std::vector<std::string>{"SETUP.CFG"});
}

TEST_F(LorvaneRun, BytesAfter9006AreIgnored) {
  SetupCfg cfg(9007);
  cfg.Name(kAllfiles, "ALL.TXT");
  WriteSetup(cfg);
  auto result = Run("1995-03-05 14:09:00");
  EXPECT_EQ(result.exitCode, 0);
  const std::string banner = BannerLine("Sunday, 5-3-1995 at 14:09");
  EXPECT_EQ(result.out.substr(0, banner.size()), banner);
  ASSERT_GE(result.out.size(), kClosingLine.size());
  EXPECT_EQ(result.out.substr(result.out.size() - kClosingLine.size()), kClosingLine);
  EXPECT_TRUE(fs::exists(work() / "ALL.TXT"));
}

// The failures that LoadSettings reports: the exact transcript and which lists it leaves.
struct SettingsFailure {
  const char* title;
  SetupCfg cfg;
  std::string message;
  std::vector<std::string> filesAfter;  // of the work folder, sorted
};

TEST_F(LorvaneRun, SettingsFailuresEndWithTheirMessage) {
  const std::string name80 = "NODIR\\" + std::string(74, 'A');
  const SettingsFailure cases[] = {
      {"no Allfiles name", SetupCfg().Name(kNewfiles, "NEW.TXT"), "Allfiles FileName not specified",
       {"SETUP.CFG"}},
      {"Allfiles in a missing folder", SetupCfg().Name(kAllfiles, "NODIR\\ALL.TXT"),
       "Cannot create the Allfiles FileName: \"NODIR\\ALL.TXT\"", {"SETUP.CFG"}},
      {"80-character name used whole", SetupCfg().Name(kAllfiles, name80),
       "Cannot create the Allfiles FileName: \"" + name80 + "\"", {"SETUP.CFG"}},
      {"length byte above 80 reads 80", SetupCfg().Name(kAllfiles, name80, 200),
       "Cannot create the Allfiles FileName: \"" + name80 + "\"", {"SETUP.CFG"}},
      {"Newfiles in a missing folder",
       SetupCfg().Name(kAllfiles, "ALL.TXT").Name(kNewfiles, "NODIR/NEW.TXT"),
       "Cannot create the Newfiles FileName: \"NODIR/NEW.TXT\"", {"SETUP.CFG"}},
  };
  for (const SettingsFailure& c : cases) {
    SCOPED_TRACE(c.title);
    fs::remove_all(work());
    fs::create_directories(work());
    WriteSetup(c.cfg);
    auto result = Run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, BannerLine(kMonday) + ErrorLines(c.message) + kClosingLine);
    EXPECT_EQ(WorkFiles(), c.filesAfter);
  }
}

// A run that fails keeps the last whole lists: the Allfiles list created before the
// Newfiles list failed does not take the old one's place.
TEST_F(LorvaneRun, FailedNewfilesKeepsTheLastAllfilesList) {
  dir_.Write("work/ALL.TXT", "the list of an earlier run\r\n");
  WriteSetup(SetupCfg().Name(kAllfiles, "ALL.TXT").Name(kNewfiles, "NODIR\\NEW.TXT"));
  auto result = Run();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(TempDir::Read(work() / "ALL.TXT"), "the list of an earlier run\r\n");
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"ALL.TXT", "SETUP.CFG"}));
}

// The Allfiles head is written when the Newfiles header cannot be opened: the old Allfiles
// list stays as it was, and the Newfiles list that was not there stays absent.
TEST_F(LorvaneRun, FatalErrorKeepsTheOldListsAndLeavesNoNewOne) {
  constexpr std::size_t kNewfilesHeader = 409;
  dir_.Write("work/ALL.TXT", "the list of an earlier run\r\n");
  WriteSetup(SetupCfg().Name(kAllfiles, "ALL.TXT").Name(kNewfiles, "NEW.TXT").Name(kNewfilesHeader, "NOHEAD.TXT"));
  auto result = Run();
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.out, BannerLine(kMonday) + ErrorLines("Cannot open file for input: \"NOHEAD.TXT\"") +
                            kClosingLine);
  EXPECT_EQ(TempDir::Read(work() / "ALL.TXT"), "the list of an earlier run\r\n");
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"ALL.TXT", "SETUP.CFG"}));
}

// The list heads are written into the list's buffer; the disk refuses them at the close.
TEST_F(LorvaneRun, ListOnAFullDiskEndsWithRuntimeError101AndNoClosingLine) {
  WriteSetup(SetupCfg().Name(kAllfiles, "/dev/full"));
  auto result = Run();
  EXPECT_EQ(result.exitCode, 101);
  const std::string banner = BannerLine(kMonday);
  ASSERT_EQ(result.out.substr(0, banner.size()), banner);
  EXPECT_EQ(result.out.find("Thank you"), std::string::npos) << result.out;
  EXPECT_TRUE(std::regex_search(result.out, std::regex("\nRuntime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"
                                                        "  writing /dev/full: no space left on device\r\n$")))
      << result.out;
}

TEST_F(LorvaneRun, NormalRunShowsBannerAndClosingLineAndCreatesBothLists) {
  dir_.Write("work/all.txt", "old");  // an existing entry of another case is reused
  WriteSetup(SetupCfg().Name(kAllfiles, "ALL.TXT").Name(kNewfiles, "NEW.TXT"));
  auto result = Run();
  EXPECT_EQ(result.exitCode, 0) << result.out;
  const std::string banner = BannerLine(kMonday);
  EXPECT_EQ(result.out.substr(0, banner.size()), banner);
  ASSERT_GE(result.out.size(), kClosingLine.size());
  EXPECT_EQ(result.out.substr(result.out.size() - kClosingLine.size()), kClosingLine);
  EXPECT_EQ(result.out.find("ERROR"), std::string::npos) << result.out;
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"NEW.TXT", "SETUP.CFG", "all.txt"}));
  // The one file the run adds: its lock, hidden, for this user only.
  struct stat lock {};
  ASSERT_EQ(::lstat((work() / ".SETUP.CFG.lock").c_str(), &lock), 0);
  EXPECT_TRUE(S_ISREG(lock.st_mode));
  EXPECT_EQ(lock.st_mode & 0777, 0600u);
}

// In a terminal the report comes after the screen has been given back: on the row below
// row 25, in the terminal's own colours, with no closing line above it.
TEST_F(LorvaneRun, RuntimeErrorInATerminalStandsBelowTheScreenInPlainColours) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  WriteSetup(SetupCfg().Name(kAllfiles, "ALL.TXT"));
  dir_.Write("work/ALL.TXT", "the list of an earlier run\r\n");
  const fs::path exitFile = dir_ / "exit";
  // PROBOARD names a folder that does not exist: opening TIMELOG.PRO fails with error 3.
  const std::string command = "cd " + testing_support::ShellQuote(work().string()) + " && env PROBOARD=" +
                              testing_support::ShellQuote((dir_ / "nopb").string()) + " " +
                              testing_support::ShellQuote(LORVANE_BINARY) + "; echo $? > " +
                              testing_support::ShellQuote(exitFile.string());
  testing_support::TmuxSession term(30, std::chrono::seconds(30));
  term.Start("env -i PATH=/usr/bin:/bin PS1='e2e$ ' " + std::string(testing_support::kTmuxTerminalEnv) +
             " /bin/sh");
  ASSERT_TRUE(term.Poll([&] { return term.Rows()[0].rfind("e2e$", 0) == 0; })) << "no shell prompt";
  term.Type(command);
  term.Keys("Enter");
  ASSERT_EQ(term.WaitForExitStatus(exitFile), 3) << term.Screen();
  // The line after the report names the file as the run wrote it (PROBOARD in upper case)
  // and the folder that is not there; at 80 columns it takes two rows.
  std::string nopb = (dir_ / "nopb").string();
  for (char& c : nopb) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string detail = "  opening " + nopb + "\\TIMELOG.PRO: the folder " + dir_.str() + "/NOPB does not exist";
  ASSERT_LE(detail.size(), 160u);
  ASSERT_TRUE(term.WaitForRow(26 + static_cast<int>((detail.size() + 79) / 80), "e2e$")) << term.Screen();

  const std::vector<std::string> rows = term.Rows();
  EXPECT_EQ(rows[24].find_first_not_of(' '), std::string::npos) << rows[24];
  EXPECT_TRUE(std::regex_match(rows[25], std::regex("Runtime error 003 at [0-9A-F]{4}:[0-9A-F]{4}\\.")))
      << rows[25];
  std::string shown = rows[26] + (detail.size() > 80 ? rows[27] : "");
  shown.erase(shown.find_last_not_of(' ') + 1);
  EXPECT_EQ(shown, detail);
  // capture-pane -e carries colours from row to row and writes only their changes: follow
  // them up to the report's first character.
  const std::string coloured = term.ColouredScreen();
  const std::size_t report = coloured.find("Runtime error");
  ASSERT_NE(report, std::string::npos) << coloured;
  bool defaultFg = true;
  bool defaultBg = true;
  const std::regex sgr("\x1b\\[([0-9;]*)m");
  for (auto it = std::sregex_iterator(coloured.begin(), coloured.begin() + static_cast<std::ptrdiff_t>(report), sgr);
       it != std::sregex_iterator(); ++it) {
    const std::string params = (*it)[1];
    std::size_t start = 0;
    for (;;) {
      const std::size_t semi = params.find(';', start);
      const std::string part = params.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
      const int v = part.empty() ? 0 : std::stoi(part);
      if (v == 0) defaultFg = defaultBg = true;
      if (v == 39 || (v >= 30 && v <= 38) || (v >= 90 && v <= 97)) defaultFg = v == 39;
      if (v == 49 || (v >= 40 && v <= 48) || (v >= 100 && v <= 107)) defaultBg = v == 49;
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
  }
  EXPECT_TRUE(defaultFg && defaultBg) << "the report is drawn in the screen's colours";
  // The list was created before ProBoard's files were read; the old one stays.
  EXPECT_EQ(TempDir::Read(work() / "ALL.TXT"), "the list of an earlier run\r\n");
  EXPECT_EQ(WorkFiles(), (std::vector<std::string>{"ALL.TXT", "SETUP.CFG"}));
}

}  // namespace
