// The built Lorvane in a real terminal: a shell in tmux starts it, and the screen it
// leaves is read back with capture-pane, glyphs and colours, cell by cell.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/setup_settings.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"
#include "tools/board_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ShellQuote;
using testing_support::TempDir;
using testing_support::TmuxSession;

constexpr int kRows = 26;  // the 80x25 screen and a row for the shell prompt below it

// One cell of capture-pane -e: its glyph (UTF-8) and the SGR colours in force there.
struct Cell {
  std::string glyph;
  int fg = -1;  // -1: the terminal's default
  int bg = -1;
};

// capture-pane -e writes only the colour changes, carried from each row into the next.
std::vector<std::vector<Cell>> ParseColoured(const std::string& text) {
  std::vector<std::vector<Cell>> rows(1);
  int fg = -1, bg = -1;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      const std::size_t end = text.find_first_of("ABCDEFGHJKSTfmhl", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') {
        std::vector<int> params;
        std::string p = text.substr(i + 2, end - i - 2);
        std::size_t start = 0;
        do {
          const std::size_t semi = p.find(';', start);
          const std::string part = p.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
          params.push_back(part.empty() ? 0 : std::stoi(part));
          start = semi == std::string::npos ? p.size() + 1 : semi + 1;
        } while (start <= p.size());
        for (std::size_t k = 0; k < params.size(); ++k) {
          const int v = params[k];
          if (v == 0) fg = bg = -1;
          else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg = v;
          else if (v == 39) fg = -1;
          else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg = v;
          else if (v == 49) bg = -1;
          else if ((v == 38 || v == 48) && k + 2 < params.size() && params[k + 1] == 5) {
            (v == 38 ? fg : bg) = 1000 + params[k + 2];  // a 256-colour index: never a PC colour
            k += 2;
          }
        }
      }
      i = end + 1;
    } else {
      std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      rows.back().push_back({text.substr(i, len), fg, bg});
      i += len;
    }
  }
  return rows;
}

// PC text colours 0-15 and background colours 0-7 as the SGR numbers of a terminal: the
// PC counts blue, green, cyan, red where ANSI counts red, green, yellow, blue; the bright
// half is 90-97.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
int Fg(int pc) { return pc < 8 ? 30 + kAnsiOfPc[pc] : 90 + kAnsiOfPc[pc - 8]; }
int Bg(int pc) { return 40 + kAnsiOfPc[pc]; }

std::string Rep(int n, const std::string& glyph) {
  std::string out;
  for (int i = 0; i < n; ++i) out += glyph;
  return out;
}

const std::string kShade = "\xE2\x96\x91";  // CP437 0xB0
const std::string kDouble = "\xE2\x95\x90";  // 0xCD
const std::string kGamma = "\xCE\x93";  // 0xE2

std::string RecordOf(const std::string& name, const std::string& listing) {
  return board_files::AreaRecord({name, listing, "", 1, 0});
}

TEST(LiveScreen, RunInATerminalLeavesTheFramedScreenAndThePromptBelowIt) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  if (!fs::exists(testing_support::kLibFakeTime)) GTEST_SKIP() << "faketime is not installed";

  TempDir dir;
  const fs::path pb = dir / "pb";
  const fs::path work = dir / "work";
  using S = common::SetupSettings;
  dir.Write("work/SETUP.CFG", board_files::SetupCfg()
                                  .Name(&S::AllfilesFileName, "ALL.TXT")
                                  .Name(&S::AnsiFileName, "STATS.ANS")
                                  .Name(&S::FreqlistFileName, "FREQ.LST")
                                  .Include(1)
                                  .Include(2)
                                  .Bytes());
  dir.Write("pb/TIMELOG.PRO", board_files::TimeLog(0, 0));
  dir.Write("pb/CONFIG.PRO", board_files::Config(pb.string(), "Live Wire"));
  dir.Write("pb/USERSPB.BBS", "");
  dir.Write("pb/FILECFG.PRO", RecordOf("Games", (pb / "GAMES.BBS").string()) +
                                  RecordOf("Utilities", (pb / "UTIL.BBS").string()));
  dir.Write("pb/GAMES.BBS", "DOOM.ZIP 2300000 12-20-26 Shareware episode\r\n");
  dir.Write("pb/UTIL.BBS", "PKZ204G.EXE 202574 02-01-93 PKZIP\r\nARJ.EXE 1000 02-01-93 ARJ\r\n");

  const fs::path exitFile = dir / "exit";
  std::string command = "cd " + ShellQuote(work.string()) + " && env LD_PRELOAD=" + testing_support::kLibFakeTime +
                        " FAKETIME='2026-12-22 10:30:00' NO_FAKE_STAT=1 TZ=UTC" +
                        " ASAN_OPTIONS=" + testing_support::kAsanUnderFakeTime + ":log_path=" + ShellQuote((dir / "asan").string()) +
                        " UBSAN_OPTIONS=print_stacktrace=1:log_path=" + ShellQuote((dir / "ubsan").string()) +
                        " PROBOARD=" + ShellQuote(pb.string()) + " " + ShellQuote(LORVANE_BINARY) + "; echo $? > " +
                        ShellQuote(exitFile.string());

  TmuxSession term(kRows, std::chrono::seconds(30));
  term.Start("env -i PATH=/usr/bin:/bin HOME=" + ShellQuote(dir.path().string()) + " PS1='e2e$ ' " +
             testing_support::kTmuxTerminalEnv + " /bin/sh");
  ASSERT_TRUE(term.Poll([&] { return term.Rows()[0].rfind("e2e$", 0) == 0; })) << "no shell prompt";
  term.Type(command);
  term.Keys("Enter");
  const std::string closing = "Thank you for using Lorvane v0.9" + kGamma + ", active for 0 seconds";
  const auto screenText = [&] {
    std::string screen;
    for (const std::string& r : term.Rows()) screen += r + "\n";
    // A sanitizer's report, if the run made one.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      if (entry.path().filename().string().rfind("asan", 0) == 0 ||
          entry.path().filename().string().rfind("ubsan", 0) == 0) {
        screen += TempDir::Read(entry.path());
      }
    }
    return screen;
  };
  ASSERT_TRUE(term.Poll([&] { return fs::exists(exitFile) && !TempDir::Read(exitFile).empty(); }))
      << "Lorvane did not end\n" << screenText();
  ASSERT_EQ(TempDir::Read(exitFile), "0\n") << screenText();
  ASSERT_TRUE(term.Poll([&] {
    const std::vector<std::string> rows = term.Rows();
    return rows[24].find(closing) != std::string::npos && rows[25].rfind("e2e$", 0) == 0;
  })) << screenText();
  const std::vector<std::string> rows = term.Rows();

  // Row 1: the banner from column (80 - L) div 2, L counted in CP437 characters.
  const std::string tail = ", by Quennic, started on Tuesday, 22-12-2026 at 10:30";
  const int bannerColumn = (80 - static_cast<int>(7 + 1 + 5 + tail.size())) / 2;
  EXPECT_EQ(rows[0], std::string(static_cast<std::size_t>(bannerColumn - 1), ' ') + "Lorvane v0.9" + kGamma + tail);

  // The progress window, columns 4 to 75 of rows 4 to 21, as the run left it: one line
  // per area, the empty line and the yellow notes of the ANSI screen and request list.
  // Each note fills the window's width, so the cursor wraps to the next row before the
  // line end that follows it: an empty row stands between the two notes.
  std::vector<std::string> window(18, std::string(72, ' '));
  window[0] = " Area    1 [                        Games] -   2246 kbytes in   1 files";
  window[1] = " Area    2 [                    Utilities] -    198 kbytes in   2 files";
  window[3] = std::string(22, ' ') + "Creating ANSI-statistics..." + std::string(23, ' ');
  window[5] = std::string(21, ' ') + "Creating FrontDoor Freqlist..." + std::string(21, ' ');
  for (std::string& w : window) w.resize(72, ' ');

  EXPECT_EQ(rows[1], Rep(80, kShade));
  EXPECT_EQ(rows[2], Rep(2, kShade) + "\xE2\x95\x94" + Rep(72, kDouble) + "\xE2\x95\x97" + Rep(4, kShade));
  for (int r = 3; r <= 20; ++r) {
    EXPECT_EQ(rows[static_cast<std::size_t>(r)],
              Rep(2, kShade) + "\xE2\x95\x91" + window[static_cast<std::size_t>(r - 3)] + "\xE2\x95\x91" +
                  Rep(4, kShade))
        << "row " << r + 1;
  }
  EXPECT_EQ(rows[21], Rep(2, kShade) + "\xE2\x95\x9A" + Rep(72, kDouble) + "\xE2\x95\x9D" + Rep(4, kShade));
  EXPECT_EQ(rows[22], Rep(80, kShade));
  EXPECT_EQ(rows[23], Rep(80, kShade));
  // Row 25: the closing line from column (80 - 55) div 2 = 12; the prompt on the row below.
  EXPECT_EQ(rows[24], std::string(11, ' ') + closing);
  EXPECT_EQ(rows[25].substr(0, 4), "e2e$");

  // Colours, cell by cell (columns and rows from 1).
  const std::vector<std::vector<Cell>> cells = ParseColoured(term.ColouredScreen());
  ASSERT_GE(cells.size(), 25u);
  const auto expectRun = [&](int row, int fromCol, int toCol, int fg, int bg, const char* what) {
    const std::vector<Cell>& line = cells[static_cast<std::size_t>(row - 1)];
    for (int col = fromCol; col <= toCol; ++col) {
      ASSERT_LE(static_cast<std::size_t>(col), line.size()) << what << " row " << row;
      const Cell& cell = line[static_cast<std::size_t>(col - 1)];
      EXPECT_TRUE(cell.fg == Fg(fg) && cell.bg == Bg(bg))
          << what << ": row " << row << " column " << col << " has SGR " << cell.fg << ";" << cell.bg
          << ", wants " << Fg(fg) << ";" << Bg(bg);
    }
  };
  expectRun(1, bannerColumn, bannerColumn + 12, 4, 7, "program name");
  expectRun(1, bannerColumn + 13, bannerColumn + 12 + static_cast<int>(tail.size()), 0, 7, "banner tail");
  expectRun(2, 1, 80, 1, 7, "background");
  expectRun(24, 1, 80, 1, 7, "background");
  expectRun(3, 77, 80, 1, 7, "background beside the frame's top");
  expectRun(23, 1, 4, 1, 7, "background left of the shadow");
  expectRun(23, 79, 80, 1, 7, "background right of the shadow");
  expectRun(3, 3, 76, 15, 1, "frame top");
  expectRun(22, 3, 76, 15, 1, "frame bottom");
  for (int row = 4; row <= 21; ++row) {
    expectRun(row, 1, 2, 1, 7, "background left of the frame");
    expectRun(row, 3, 3, 15, 1, "frame side");
    expectRun(row, 76, 76, 15, 1, "frame side");
    expectRun(row, 79, 80, 1, 7, "background right of the shadow");
  }
  for (int row = 4; row <= 22; ++row) expectRun(row, 77, 78, 8, 0, "shadow");
  expectRun(23, 5, 78, 8, 0, "shadow");
  // The first progress line, from column 4: its ten pieces in their colours.
  struct Piece {
    int width, colour;
  } pieces[] = {{6, 15}, {4, 14}, {2, 10}, {29, 7}, {1, 10}, {3, 15}, {6, 11}, {11, 3}, {3, 11}, {6, 3}};
  int col = 4;
  for (const Piece& p : pieces) {
    expectRun(4, col, col + p.width - 1, p.colour, 1, "progress line");
    col += p.width;
  }
  expectRun(7, 4 + 22, 4 + 22 + 26, 14, 1, "ANSI note");
  expectRun(9, 4 + 21, 4 + 21 + 29, 14, 1, "request-list note");
  expectRun(25, 12, 31, 0, 7, "closing line");
  expectRun(25, 32, 44, 4, 7, "closing line's program name");
  expectRun(25, 45, 66, 0, 7, "closing line");
}

// A signal in the middle of a live run: the terminal is given back as at a normal end
// (colours reset, cursor shown, below the screen), one plain line says so, and the exit code
// is 128 + the signal. The terminal's output is held (Ctrl-S) while the run starts, so the
// run is still drawing when the signal comes.
class LiveSignal : public ::testing::TestWithParam<int> {};

// Whether the process runs the binary (the shell before it has execed).
bool Runs(pid_t pid, const std::string& binary) {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  return !error && fs::equivalent(exe, binary, error);
}

// Whether the process has a handler for the signal, by the SigCgt mask of /proc.
bool Catches(pid_t pid, int signal) {
  const std::string status = TempDir::Read("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("SigCgt:\t");
  if (at == std::string::npos) return false;
  const unsigned long long mask = std::stoull(status.substr(at + 8, 16), nullptr, 16);
  return (mask >> (signal - 1)) & 1;
}

TEST_P(LiveSignal, GivesTheTerminalBackBelowTheScreenWithOneLine) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  const int signal = GetParam();
  TempDir dir;
  const fs::path pb = dir / "pb";
  const fs::path work = dir / "work";
  // Enough areas that their progress lines fill what the terminal takes while held.
  constexpr int kAreas = 3000;
  std::string cfg(9006, '\0');
  cfg[0] = 7;
  cfg.replace(1, 7, "ALL.TXT");
  for (int area = 1; area <= kAreas; ++area) {
    cfg[814 + static_cast<std::size_t>(area / 8)] |= static_cast<char>(0x80 >> (area % 8));
  }
  dir.Write("work/SETUP.CFG", cfg);
  std::string config(1390, '\0');
  config.replace(239, pb.string().size(), pb.string());
  config.replace(1354, 9, "Live Wire");
  dir.Write("pb/TIMELOG.PRO", std::string(345, '\0'));
  dir.Write("pb/CONFIG.PRO", config);
  dir.Write("pb/USERSPB.BBS", "");
  std::string areas;
  for (int area = 1; area <= kAreas; ++area) {
    areas += RecordOf("Area " + std::to_string(area), (pb / "GAMES.BBS").string());
  }
  dir.Write("pb/FILECFG.PRO", areas);
  dir.Write("pb/GAMES.BBS", "DOOM.ZIP 2300000 12-20-26 Shareware episode\r\n");
  const std::string oldList = "the last complete list\r\n";
  dir.Write("work/ALL.TXT", oldList);

  const fs::path exitFile = dir / "exit";
  const fs::path pidFile = dir / "pid";
  const std::string program = "env TZ=UTC ASAN_OPTIONS=detect_leaks=0 PROBOARD=" + ShellQuote(pb.string()) + " " +
                              ShellQuote(LORVANE_BINARY);
  const std::string command = "cd " + ShellQuote(work.string()) + " && sh -c " +
                              ShellQuote("echo $$ > " + ShellQuote(pidFile.string()) + "; exec " + program) +
                              "; echo $? > " + ShellQuote(exitFile.string());

  constexpr int kTerminalRows = kRows + 1;  // the interrupted line and the prompt below the screen
  TmuxSession term(kTerminalRows, std::chrono::seconds(60));
  term.Start("env -i PATH=/usr/bin:/bin HOME=" + ShellQuote(dir.path().string()) + " PS1='e2e$ ' " +
             testing_support::kTmuxTerminalEnv + " /bin/sh");
  ASSERT_TRUE(term.Poll([&] { return term.Rows()[0].rfind("e2e$", 0) == 0; })) << "no shell prompt";
  term.Type("stty ixon");
  term.Keys("Enter");
  // Hold the output only once the shell has written its next prompt: held sooner, the shell
  // itself would wait in that write and never read the command.
  ASSERT_TRUE(term.Poll([&] { return term.Rows()[1].rfind("e2e$", 0) == 0; })) << "stty did not end\n" << term.Screen();
  term.Type(command);
  term.Keys("C-s");
  term.Keys("Enter");
  // Signalled once it catches the signal (its handler is in place), whether it is still
  // drawing or already waits for the held terminal.
  ASSERT_TRUE(term.Poll([&] { return !TempDir::Read(pidFile).empty(); })) << "the run did not start\n" << term.Screen();
  const pid_t pid = std::stoi(TempDir::Read(pidFile));
  ASSERT_TRUE(term.Poll([&] { return Runs(pid, LORVANE_BINARY) && Catches(pid, signal); }))
      << "no handler for the signal\n" << term.Screen();
  ASSERT_EQ(::kill(pid, signal), 0);
  term.Keys("C-q");
  ASSERT_TRUE(term.Poll([&] { return fs::exists(exitFile) && !TempDir::Read(exitFile).empty(); }))
      << "Lorvane did not end\n" << term.Screen();
  EXPECT_EQ(TempDir::Read(exitFile), std::to_string(128 + signal) + "\n");

  ASSERT_TRUE(term.Poll([&] { return term.Rows()[kTerminalRows - 1].rfind("e2e$", 0) == 0; })) << term.Screen();
  const std::vector<std::string> rows = term.Rows();
  EXPECT_EQ(rows[kRows - 1], "Lorvane: interrupted") << term.Screen();
  EXPECT_EQ(term.Format("#{cursor_flag}"), "1");
  const std::vector<std::vector<Cell>> cells = ParseColoured(term.ColouredScreen());
  ASSERT_GE(cells.size(), static_cast<std::size_t>(kTerminalRows));
  for (int row = kRows; row <= kTerminalRows; ++row) {
    for (const Cell& cell : cells[static_cast<std::size_t>(row - 1)]) {
      EXPECT_TRUE(cell.fg == -1 && cell.bg == -1) << "row " << row << " keeps the run's colours";
    }
  }
  EXPECT_EQ(TempDir::Read(work / "ALL.TXT"), oldList);
  EXPECT_FALSE(fs::exists(work / ".ALL.TXT.partial"));
}

INSTANTIATE_TEST_SUITE_P(EverySignal, LiveSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const auto& param) { return std::string(sigabbrev_np(param.param)); });

}  // namespace
