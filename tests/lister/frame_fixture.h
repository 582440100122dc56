#pragma once
// A run of the generator reduced to what the frame writers need: settings, statistics,
// the two lists in a temporary folder, a fixed clock and a headless console.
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

namespace frame_test {

inline dos::EnvLookup NoEnvironment() {
  return [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
}

struct FrameRun {
  FrameRun() : paths(NoEnvironment()), run(paths, clock, NoEnvironment()) {}

  std::string Host(std::string_view name) const { return (dir / name).string(); }
  void SetName(common::NameField& field, std::string_view relative) {
    common::SetNameText(field, Host(relative));
  }
  void OpenLists(bool withNewfiles) {
    SetName(run.settings.AllfilesFileName, "ALLFILES.TXT");
    if (run.allfiles.Create(paths, Host("ALLFILES.TXT")) != 0) throw std::runtime_error("allfiles");
    if (!withNewfiles) return;
    SetName(run.settings.NewfilesFileName, "NEWFILES.TXT");
    if (run.newfiles.Create(paths, Host("NEWFILES.TXT")) != 0) throw std::runtime_error("newfiles");
  }
  // Closes the lists (when open) and gives their bytes.
  std::string Allfiles() {
    if (run.allfiles.IsOpen()) run.allfiles.Close();
    return testing_support::TempDir::Read(dir / "ALLFILES.TXT");
  }
  std::string Newfiles() {
    if (run.newfiles.IsOpen()) run.newfiles.Close();
    return testing_support::TempDir::Read(dir / "NEWFILES.TXT");
  }

  testing_support::TempDir dir;
  testing_support::FixedClock clock{1997, 3, 5, 3, 14, 9, 0};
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

}  // namespace frame_test
