#pragma once
// A run reduced to what the listing processing needs: the lists in a temporary folder that
// is also the current directory (for Lorvane.LOG), a fixed clock and a headless console.
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/file_area_record.h"
#include "common/setup_settings.h"
#include "tests/support/lister_run.h"
#include "tests/support/run_end_capture.h"

namespace listing_test {

using testing_support::ExpectRunEnd;
using testing_support::NoEnvironment;

struct ListingRun : testing_support::ListerRun {
  ListingRun() : ListerRun({1996, 5, 23, 4, 12, 0, 0}, testing_support::RunFolder::kCurrent) {
    if (run.lists.allfiles.Create(paths, Host("ALLFILES.TXT")) != 0) throw std::runtime_error("allfiles");
  }

  common::ShortString Host(std::string_view name) const {
    return common::ShortString((dir / name).string());
  }

  // Opens the Newfiles list with a window of the given days.
  void OpenNewfiles(std::int32_t days) {
    common::SetNameText(run.settings.setup.NewfilesFileName, "NEWFILES.TXT");
    run.settings.setup.DaysInNewfiles = days;
    if (run.lists.newfiles.Create(paths, Host("NEWFILES.TXT")) != 0) throw std::runtime_error("newfiles");
  }

  std::string Log() const { return Read("Lorvane.LOG"); }
};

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

inline constexpr common::ListingFormat kInListing = common::ListingFormat::kSizeDateInListing;
inline constexpr common::ListingFormat kFromDisk = common::ListingFormat::kSizeDateFromDisk;

}  // namespace listing_test
