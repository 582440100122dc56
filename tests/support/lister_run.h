#pragma once
// A run of the generator for in-process tests: a fresh temporary folder for its files
// (optionally the current directory too), an environment the test fills in, a clock that
// stands still and a headless console.
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "lister/run/run_state.h"
#include "platform/dos/path_resolver.h"
#include "tests/support/current_directory.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/headless_console.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

inline dos::EnvLookup NoEnvironment() {
  return [](std::string_view) -> std::optional<std::string> { return std::nullopt; };
}

enum class RunFolder { kElsewhere, kCurrent };

struct ListerRun {
  explicit ListerRun(const FixedClock& at, RunFolder folder = RunFolder::kElsewhere)
      : clock(at),
        paths([this](std::string_view name) { return Lookup(name); }),
        run(paths, clock, [this](std::string_view name) { return Lookup(name); }) {
    if (folder == RunFolder::kCurrent) cwd.emplace(dir.str());
  }
  ListerRun(const ListerRun&) = delete;
  ListerRun& operator=(const ListerRun&) = delete;

  // The paths and the run both see `env` as it stands when they ask.
  std::optional<std::string> Lookup(std::string_view name) const {
    auto it = env.find(std::string(name));
    if (it == env.end()) return std::nullopt;
    return it->second;
  }

  // The same look-up as a function of its own, for what resolves paths beside the run.
  dos::EnvLookup Env() const {
    return [this](std::string_view name) { return Lookup(name); };
  }

  // Closes a list (when open) and gives its bytes.
  std::string Allfiles() {
    if (run.lists.allfiles.IsOpen() && run.lists.allfiles.Close() != 0) throw std::runtime_error("allfiles");
    return Read("ALLFILES.TXT");
  }
  std::string Newfiles() {
    if (run.lists.newfiles.IsOpen() && run.lists.newfiles.Close() != 0) throw std::runtime_error("newfiles");
    return Read("NEWFILES.TXT");
  }
  std::string Read(std::string_view relative) const { return TempDir::Read(dir / relative); }

  TempDir dir;
  // Declared after `dir` so the old directory comes back before the folder is removed.
  std::optional<CurrentDirectory> cwd;
  std::map<std::string, std::string> env;
  FixedClock clock;
  HeadlessConsole screen{clock};
  dos::PathResolver paths;
  lister::RunState run;
};

}  // namespace testing_support
