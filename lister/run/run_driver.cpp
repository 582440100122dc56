#include "lister/run/run_driver.h"

#include "common/console_output.h"
#include "common/run_end.h"
#include "lister/lists/ansi_statistics.h"
#include "lister/lists/area_walk.h"
#include "lister/lists/close_lists.h"
#include "lister/lists/list_banners.h"
#include "lister/lists/load_settings.h"
#include "lister/lists/proboard_data.h"
#include "lister/lists/request_list.h"
#include "lister/lists/run_files_check.h"
#include "lister/lists/run_observer.h"

namespace lister {

namespace {

void RunSteps(RunState& run) {
  common::StartBanner(run.programName, run.programVersion);
  common::DrawFrame();
  if (run.filesCheck != nullptr) run.filesCheck->OnStart(run);
  LoadSettings(run);
  ReadProBoardData(run);
  if (run.observer != nullptr) run.observer->OnRunStart(run);
  WriteListHeads(run);
  WalkAreas(run);
  WriteListTails(run);
  if (run.observer != nullptr) run.observer->OnRunEnd(run);
  CloseLists(run);
  WriteAnsiStatistics(run);
  WriteRequestList(run);
  if (run.observer != nullptr) run.observer->OnOutputsDone(run);
  common::ClosingLine(run.programName, run.programVersion);
}

}  // namespace

int RunLister(RunState& run, std::string& report) {
  try {
    RunSteps(run);
  } catch (const common::RunEnded& ended) {
    report = ended.report;
    return ended.exitCode;
  }
  return 0;
}

}  // namespace lister
