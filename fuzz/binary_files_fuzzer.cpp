// Feeds arbitrary bytes as one of ProBoard's binary files: the first byte chooses which.
// TIMELOG.PRO and CONFIG.PRO go through ReadProBoardData; FILECFG.PRO through the area walk
// (no area included, so no listing named by the input is opened) and the request list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/run_end.h"
#include "common/setup_settings.h"
#include "fuzz/fuzz_scratch.h"
#include "lister/lists/area_walk.h"
#include "lister/lists/proboard_data.h"
#include "lister/lists/request_list.h"
#include "lister/run/run_state.h"
#include "platform/dos/path_resolver.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/headless_console.h"
#include "tools/board_files.h"

namespace {

std::string ValidTimelog() { return board_files::TimeLog(0, 0); }

// The user folder is cut to 60 bytes, so its field keeps a NUL.
std::string ValidConfig(const std::string& dir) { return board_files::Config(dir.substr(0, 60), "Fuzz BBS"); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzing::KeepArtifactsWhereStarted(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzzing::ScratchFolder scratch;
  const std::string& dir = scratch.path();
  std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  int target = data[0] % 3;

  fuzzing::WriteFile(dir + "/TIMELOG.PRO", target == 0 ? std::string(body) : ValidTimelog());
  fuzzing::WriteFile(dir + "/CONFIG.PRO", target == 1 ? std::string(body) : ValidConfig(dir));
  fuzzing::WriteFile(dir + "/USERSPB.BBS", board_files::Users(3, 'u'));
  fuzzing::WriteFile(dir + "/FILECFG.PRO", target == 2 ? std::string(body) : std::string());

  testing_support::FixedClock clock(2026, 12, 22, 2, 12, 0, 0);
  testing_support::HeadlessConsole screen(clock);
  dos::EnvLookup env = fuzzing::Environment(dir);
  dos::PathResolver paths(env);
  lister::RunState run(paths, clock, env);
  common::SetNameText(run.settings.setup.FreqlistFileName, "/dev/null");
  if (run.lists.allfiles.Create(paths, "/dev/null") != 0) return 0;
  try {
    lister::ReadProBoardData(run.services, run.stats);
    lister::WalkAreas(lister::WalkOf(run), run.stats);
    lister::WriteRequestList(run.services, run.settings, run.stats);
  } catch (const common::RunEnded&) {
    // Ending through IoCheck (a short file) or FatalError is a valid outcome.
  }
  return 0;
}
