/*
 * Drives one lister run in a fixed order, from the banner to the closing line, with one RunState
 * passed through the steps. A step that must stop the run throws common::RunEnded, which skips the
 * steps after it and becomes the exit code and report.
 */
#include "lister/run/run_driver.h"

#include "common/console_output.h"
#include "common/run_end.h"
#include "lister/lists/ansi_statistics.h"
#include "lister/lists/area_walk.h"
#include "lister/lists/list_banners.h"
#include "lister/lists/load_settings.h"
#include "lister/lists/proboard_data.h"
#include "lister/lists/request_list.h"
#include "lister/lists/run_files_check.h"
#include "lister/lists/run_observer.h"

namespace lister {

namespace {

void RunSteps(RunState& run) {
  const RunServices& services = run.services;
  common::StartBanner(services.programName, services.programVersion);
  common::DrawFrame();
  if (run.filesCheck != nullptr) run.filesCheck->OnStart(services);
  LoadSettings(services, run.folderLock, run.filesCheck, run.settings, run.lists, run.stats);
  ReadProBoardData(services, run.stats);
  if (run.observer != nullptr) run.observer->OnRunStart(FactsOf(run));
  WriteListHeads(services, run.settings, run.lists, run.stats);
  WalkAreas(WalkOf(run), run.stats);
  WriteListTails(services, run.settings, run.lists, run.stats);
  // Told before CloseLists; OnOutputsDone waits until the statistics and request list are written.
  // FactsOf is called afresh for each hook, so each sees the statistics as they stand then.
  if (run.observer != nullptr) run.observer->OnRunEnd(FactsOf(run));
  CloseLists(run.settings, run.lists);
  WriteAnsiStatistics(services, run.settings, run.stats);
  WriteRequestList(services, run.settings, run.stats);
  if (run.observer != nullptr) run.observer->OnOutputsDone(FactsOf(run));
  common::ClosingLine(services.programName, services.programVersion);
}

}  // namespace

int RunLister(RunState& run, std::string& report) {
  try {
    RunSteps(run);
  } catch (const common::RunEnded& ended) {
    // Only RunEnded is caught; any other exception passes to the caller. After a full run `report`
    // stays untouched.
    report = ended.report;
    return ended.exitCode;
  }
  return 0;
}

}  // namespace lister
