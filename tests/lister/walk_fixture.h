#pragma once
// A run for the log, ProBoard-data, area-walk and request-list tests: a temporary folder
// that is the current directory and drive C: (LORVANE_DRIVE_C), ProBoard in C:\PB, the
// lists in the folder, a fixed clock and a headless console.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/support/lister_run.h"
#include "tests/support/run_end_capture.h"
#include "tools/board_files.h"

namespace walk_test {

using testing_support::ExpectRunEnd;

// One FILECFG.PRO record; the bytes that are not read hold noise.
inline std::string AreaRecord(std::string_view name, std::string_view listing,
                              std::string_view filePath, std::uint8_t sizeDateInListing = 1) {
  return board_files::AreaRecord(
      {std::string(name), std::string(listing), std::string(filePath), sizeDateInListing, 0xAA});
}

// The start of a FatalError line in the UTF-8 transcript (0xFE is U+25A0).
inline constexpr std::string_view kErrorMark = "\xE2\x96\xA0 ERROR : ";

struct WalkRun : testing_support::ListerRun {
  WalkRun() : ListerRun({1995, 3, 6, 1, 9, 5, 7}, testing_support::RunFolder::kCurrent) {
    env["LORVANE_DRIVE_C"] = dir.str();
    run.stats.proBoardDir = "C:\\PB\\";
  }

  // Writes FILECFG.PRO into C:\PB.
  void WriteAreas(std::string_view records) const { dir.Write("PB/FILECFG.PRO", records); }

  void OpenAllfiles() {
    if (run.lists.allfiles.Create(paths, "ALLFILES.TXT") != 0) throw std::runtime_error("allfiles");
  }
};

}  // namespace walk_test
