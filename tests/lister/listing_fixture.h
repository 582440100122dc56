#pragma once
// A run reduced to what the listing processing needs: the lists in a temporary folder that
// is also the current directory (for Lorvane.LOG), a fixed clock and a headless console.
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/run_end.h"
#include "common/setup_settings.h"
#include "lister/run_state.h"
#include "platform/dos/path_resolver.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/headless_console.h"
#include "tests/support/temp_dir.h"

namespace listing_test {

inline dos::EnvLookup NoEnvironment() {
  return [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
}

// Enters a directory for the life of the object.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& dir) {
    char* old = getcwd(nullptr, 0);
    if (old == nullptr || chdir(dir.c_str()) != 0) throw std::runtime_error("chdir");
    previous_ = old;
    free(old);  // NOLINT: getcwd's buffer
  }
  ~CurrentDirectory() { (void)!chdir(previous_.c_str()); }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::string previous_;
};

struct ListingRun {
  ListingRun() : cwd(dir.str()), paths(NoEnvironment()), run(paths, clock, NoEnvironment()) {
    if (run.allfiles.Create(paths, Host("ALLFILES.TXT")) != 0) throw std::runtime_error("allfiles");
  }

  common::ShortString Host(std::string_view name) const {
    return common::ShortString((dir / name).string());
  }

  // Opens the Newfiles list with a window of the given days.
  void OpenNewfiles(std::int32_t days) {
    common::SetNameText(run.settings.NewfilesFileName, "NEWFILES.TXT");
    run.settings.DaysInNewfiles = days;
    if (run.newfiles.Create(paths, Host("NEWFILES.TXT")) != 0) throw std::runtime_error("newfiles");
  }

  std::string Allfiles() {
    if (run.allfiles.IsOpen()) run.allfiles.Close();
    return testing_support::TempDir::Read(dir / "ALLFILES.TXT");
  }
  std::string Newfiles() {
    if (run.newfiles.IsOpen()) run.newfiles.Close();
    return testing_support::TempDir::Read(dir / "NEWFILES.TXT");
  }
  std::string Log() const { return testing_support::TempDir::Read(dir / "Lorvane.LOG"); }

  testing_support::TempDir dir;
  CurrentDirectory cwd;
  testing_support::FixedClock clock{1996, 5, 23, 4, 12, 0, 0};
  testing_support::HeadlessConsole screen{clock};
  dos::PathResolver paths;
  lister::RunState run;
};

// Runs a step that must end the run; gives the RunEnded it threw.
template <typename Step>
std::optional<common::RunEnded> ExpectRunEnd(Step step) {
  try {
    step();
  } catch (const common::RunEnded& ended) {
    return ended;
  }
  return std::nullopt;
}

// Lines joined, each with CR LF.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

inline const std::string kIndent(32, ' ');

}  // namespace listing_test
