#pragma once
// All parts of one run, as the driver holds them from the start banner to the closing line.
#include <utility>

#include "lister/lists/list_state.h"
#include "lister/lists/listing_lines.h"
#include "lister/lists/run_files_check.h"
#include "lister/lists/run_observer.h"
#include "platform/dos/clock.h"
#include "platform/dos/environment.h"
#include "platform/dos/folder_lock.h"
#include "platform/dos/path_resolver.h"

namespace lister {

struct RunState {
  RunState(dos::PathResolver& paths, const dos::Clock& clock, dos::EnvLookup env)
      : services(paths, clock, std::move(env)) {}

  RunServices services;
  dos::FolderLock folderLock;  // held on SETUP.CFG for the whole run
  RunSettings settings;
  ListOutputs lists;
  RunLog log;
  SystemStats stats;
  // Who takes the run's facts besides the lists (exports, the check of the file base); none
  // unless the command line asks for one.
  RunObserver* observer = nullptr;
  // Who is told of the run's files before they are touched; none unless the command line
  // adds outputs.
  RunFilesCheck* filesCheck = nullptr;
};

// The parts that the walk of the areas uses.
inline ListingWalk WalkOf(RunState& run) {
  return {run.services, run.settings, run.lists, run.log, run.observer, run.filesCheck};
}

// The run's facts as they stand now.
inline RunFacts FactsOf(const RunState& run) { return FactsOf(run.services, run.settings, run.stats); }

}  // namespace lister
