#pragma once
// Told of the files a run will read and write before it touches them, so that a check of
// its own can end the run (FatalError) while nothing is lost: the check that the outputs the
// command line adds are none of the run's files. The walk knows nothing of what is checked.
#include <cstdint>

#include "lister/lists/list_state.h"

namespace lister {

class RunFilesCheck {
 public:
  virtual ~RunFilesCheck() = default;

  // After the frame is drawn, before SETUP.CFG is opened.
  virtual void OnStart(const RunServices& services) { (void)services; }
  // SETUP.CFG is read (settings holds it) and no output is created yet.
  virtual void OnSettings(const RunServices& services, const RunSettings& settings) {
    (void)services;
    (void)settings;
  }
  // Before the walk opens the listing of an area.
  virtual void OnListing(const RunServices& services, const ShortString& listingPath, std::uint16_t area) {
    (void)services;
    (void)listingPath;
    (void)area;
  }
};

}  // namespace lister
