#pragma once
// A run of the generator reduced to what the frame writers need: settings, statistics,
// the two lists in a temporary folder, a fixed clock and a headless console.
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/setup_settings.h"
#include "tests/support/lister_run.h"
#include "tests/support/run_end_capture.h"

namespace frame_test {

using testing_support::ExpectRunEnd;
using testing_support::NoEnvironment;

struct FrameRun : testing_support::ListerRun {
  FrameRun() : ListerRun({1997, 3, 5, 3, 14, 9, 0}) {}

  std::string Host(std::string_view name) const { return (dir / name).string(); }
  void SetName(common::NameField& field, std::string_view relative) {
    common::SetNameText(field, Host(relative));
  }
  void OpenLists(bool withNewfiles) {
    SetName(run.settings.setup.AllfilesFileName, "ALLFILES.TXT");
    if (run.lists.allfiles.Create(paths, Host("ALLFILES.TXT")) != 0) throw std::runtime_error("allfiles");
    if (!withNewfiles) return;
    SetName(run.settings.setup.NewfilesFileName, "NEWFILES.TXT");
    if (run.lists.newfiles.Create(paths, Host("NEWFILES.TXT")) != 0) throw std::runtime_error("newfiles");
  }
};

}  // namespace frame_test
