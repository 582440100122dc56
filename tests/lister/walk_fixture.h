#pragma once
// A run for the log, ProBoard-data, area-walk and request-list tests: a temporary folder
// that is the current directory and drive C: (LORVANE_DRIVE_C), ProBoard in C:\PB, the
// lists in the folder, a fixed clock and a headless console.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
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

namespace walk_test {

// Enters a directory for the life of the object.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& dir) {
    char* old = getcwd(nullptr, 0);
    if (old == nullptr || chdir(dir.c_str()) != 0) throw std::runtime_error("chdir");
    previous_ = old;
    std::free(old);
  }
  ~CurrentDirectory() { (void)!chdir(previous_.c_str()); }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::string previous_;
};

// One 266-byte FILECFG.PRO record; the bytes that are not read hold noise.
inline std::string AreaRecord(std::string_view name, std::string_view listing,
                              std::string_view filePath, std::uint8_t sizeDateInListing = 1) {
  std::string record(266, '\xAA');
  auto put = [&record](std::size_t offset, std::string_view text) {
    std::string field(80, '\0');
    field.replace(0, std::min<std::size_t>(text.size(), 80), text.substr(0, 80));
    record.replace(offset, 80, field);
  };
  put(0, name);
  put(80, listing);
  put(160, filePath);
  record[246] = static_cast<char>(sizeDateInListing);
  return record;
}

// The start of a FatalError line in the UTF-8 transcript (0xFE is U+25A0).
inline constexpr std::string_view kErrorMark = "\xE2\x96\xA0 ERROR : ";

struct WalkRun {
  WalkRun()
      : cwd(dir.str()),
        paths([this](std::string_view name) { return Lookup(name); }),
        run(paths, clock, [this](std::string_view name) { return Lookup(name); }) {
    env["LORVANE_DRIVE_C"] = dir.str();
    run.stats.ProBoardDir = "C:\\PB\\";
  }

  std::optional<std::string> Lookup(std::string_view name) const {
    auto it = env.find(std::string(name));
    if (it == env.end()) return std::nullopt;
    return it->second;
  }

  // Writes FILECFG.PRO into C:\PB.
  void WriteAreas(std::string_view records) const { dir.Write("PB/FILECFG.PRO", records); }

  void OpenAllfiles() {
    if (run.allfiles.Create(paths, "ALLFILES.TXT") != 0) throw std::runtime_error("allfiles");
  }
  std::string Allfiles() {
    if (run.allfiles.IsOpen()) run.allfiles.Close();
    return testing_support::TempDir::Read(dir / "ALLFILES.TXT");
  }
  std::string Read(std::string_view relative) const {
    return testing_support::TempDir::Read(dir / relative);
  }

  testing_support::TempDir dir;
  CurrentDirectory cwd;
  std::map<std::string, std::string> env;
  testing_support::FixedClock clock{1995, 3, 6, 1, 9, 5, 7};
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

}  // namespace walk_test
