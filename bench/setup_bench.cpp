// Setup on a FILECFG.PRO of 65,535 named areas, the most area numbers allow.
//
//   setup_bench [path/to/lorvane-setup]
//
// In process (headless, on the tests' event queue): loading and the first drawn screen,
// then All, None, Ins, Del and typing to find a name in the Areas dialog, each timed up to
// the redrawn screen.
// Then the real program in a pseudo-terminal: start to the first screen on the terminal
// (the status line's "Exit" in its output), and its peak memory.
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "setup/areas_dialog.h"
#include "setup/commands.h"
#include "setup/setup_app.h"
#include "tests/support/event_queue.h"
#include "tools/board_files.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kAreas = 65535;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::filesystem::path MakeBoard() {
  std::string pattern = (std::filesystem::temp_directory_path() / "setup-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  std::filesystem::path dir = pattern;
  std::mt19937 random(1995);
  const char* words[] = {"Games", "Utils", "Text", "Pictures", "Sound", "Windows", "OS2", "Amiga", "Pascal", "Hamradio"};
  std::vector<board_files::Area> areas(kAreas);
  for (board_files::Area& area : areas) {
    // Names in no particular order, of a few words, like a big board's.
    area.name = std::string(words[random() % 10]) + " " + words[random() % 10] + " " + std::to_string(random() % 1000000);
    area.sizeDateInListing = 0;
  }
  std::ofstream(dir / "FILECFG.PRO", std::ios::binary) << board_files::FileCfg(areas);
  board_files::SetupCfg cfg;
  for (int area = 1; area <= kAreas; area += 2) cfg.Include(static_cast<std::uint16_t>(area));
  std::ofstream(dir / "SETUP.CFG", std::ios::binary) << cfg.Bytes();
  return dir;
}

long PeakKiB(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  return usage.ru_maxrss;
}

void Headless(const std::filesystem::path& dir) {
  std::filesystem::current_path(dir);
  dos::PathResolver paths;
  setup::CfgFiles files(paths);
  auto events = std::make_unique<testing_support::EventQueue>();
  testing_support::EventQueue& q = *events;
  const std::string proboard = dir.string();

  Clock::time_point t0 = Clock::now();
  setup::TSetupApp app(std::move(events), paths, files,
                       [proboard](std::string_view) -> std::optional<std::string> { return proboard; });
  app.Init();
  app.Redraw();
  std::printf("headless start-up to the first drawn screen: %8.2f ms (%zu areas, %zu included)\n",
              Ms(Clock::now() - t0), app.Areas().AreaCount(), app.Areas().IncludedCount());

  Clock::time_point mark;
  auto start = [&] { q.Call([&] { mark = Clock::now(); }); };
  auto stop = [&](const char* what) {
    q.Call([&, what] {
      std::printf("%-44s %8.2f ms (include list: %zu)\n", what, Ms(Clock::now() - mark), app.Areas().IncludedCount());
    });
  };
  q.Command(setup::cmAreas);
  start(), q.Command(setup::cmIncludeAll), stop("All on half the areas included:");
  start(), q.Command(setup::cmIncludeNone), stop("None on all areas:");
  start(), q.Command(setup::cmIncludeAll), stop("All on an empty include list:");
  q.Key(tui::kbTab).Key(tui::kbTab);  // the include list, on its first row
  // Del reaches the list as cmRemoveArea through the status line.
  start(), q.Key(tui::kbDel), stop("Del of the first of the include list:");
  q.Key(tui::kbShiftTab);  // the left list
  // Ins of the removed name: the first in sorted order, so every entry moves.
  q.Call([&] {
    auto* dialog = dynamic_cast<setup::TAreasDialog*>(app.ModalView());
    std::string first = app.Areas().IncludedAt(0);
    for (std::size_t i = 0; i < app.Areas().AreaCount(); ++i) {
      if (setup::NameLess(app.Areas().AreaNameAt(i), first) && app.Areas().IndexOfIncluded(app.Areas().AreaNameAt(i)) == app.Areas().IncludedCount()) {
        dialog->availableBox->FocusItem(static_cast<int>(i));
        break;
      }
    }
  });
  start(), q.Key(tui::kbIns), stop("Ins at the front of the include list:");
  // Typing to find in the left list, in FILECFG.PRO order: the name of the last area, each
  // key timed up to the redrawn screen, the slowest shown; then Backspace, which finds the
  // shorter text from the top again, and a first letter that no name has, which reads
  // every name.
  const std::string last = app.Areas().AreaNameAt(app.Areas().AreaCount() - 1);
  double slowest = 0;
  for (std::size_t i = 0; i < last.size(); ++i) {
    q.Call([&] { mark = Clock::now(); });
    q.Text(last.substr(i, 1));
    q.Call([&] { slowest = std::max(slowest, Ms(Clock::now() - mark)); });
  }
  q.Call([&, last] {
    auto* dialog = dynamic_cast<setup::TAreasDialog*>(app.ModalView());
    std::printf("%-44s %8.2f ms (%zu keys, found %d of %zu)\n", "Typing a name to find it, slowest key:", slowest,
                last.size(), dialog->availableBox->Focused() + 1, app.Areas().AreaCount());
  });
  start(), q.Key(tui::kbBack), stop("Backspace, found again from the top:");
  q.Key(tui::kbHome);  // starts afresh
  start(), q.Text("~"), stop("A first letter no name has (all read):");
  q.Key(tui::kbEsc).Command(tui::cmQuit);
  app.Run();
  std::printf("headless peak memory:                        %8.1f MiB\n", static_cast<double>(PeakKiB(RUSAGE_SELF)) / 1024);
}

void Terminal(const std::filesystem::path& dir, const char* setup) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  Clock::time_point t0 = Clock::now();
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    std::string proboard = "PROBOARD=" + dir.string();
    char* const argv[] = {const_cast<char*>(setup), nullptr};
    char* const envp[] = {const_cast<char*>("TERM=xterm-256color"), const_cast<char*>("LANG=C.UTF-8"),
                          proboard.data(), nullptr};
    ::execve(setup, argv, envp);
    ::_exit(127);
  }
  std::string seen;
  auto waitFor = [&](const std::string& text) {
    char buffer[65536];
    while (seen.find(text) == std::string::npos) {
      ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  };
  bool drawn = waitFor("Exit");
  double startup = Ms(Clock::now() - t0);
  if (!drawn) {
    std::printf("the program did not draw its screen:\n%s\n", seen.c_str());
    return;
  }
  std::printf("terminal start-up to the first drawn screen: %8.2f ms\n", startup);
  seen.clear();
  if (::write(master, "\x1bx", 2) != 2) return;
  waitFor("Save changes?");
  if (::write(master, "n", 1) != 1) return;
  // Drain until the program ends, so it is never blocked on a full terminal.
  char buffer[4096];
  while (::read(master, buffer, sizeof buffer) > 0) {
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::printf("terminal program's peak memory:              %8.1f MiB (exit status %d)\n",
              static_cast<double>(PeakKiB(RUSAGE_CHILDREN)) / 1024, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  ::close(master);
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir = MakeBoard();
  const char* setup = argc > 1 ? argv[1] : SETUP_BINARY;
  // The terminal run first: the child's memory is then not mixed up with this process's.
  Terminal(dir, setup);
  Headless(dir);
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return 0;
}
