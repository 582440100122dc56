// Feeds arbitrary bytes as an area's listing, in both listing formats, with the Newfiles
// list open so that every path of the line processing runs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "common/run_end.h"
#include "common/setup_settings.h"
#include "fuzz/fuzz_scratch.h"
#include "lister/lists/listing_lines.h"
#include "lister/run/run_state.h"
#include "platform/dos/path_resolver.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/headless_console.h"

constexpr std::size_t kLargestDiskInput = 4096;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzing::KeepArtifactsWhereStarted(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::ScratchFolder scratch;
  const std::string& dir = scratch.path();
  const std::string listing = dir + "/FILES.BBS";
  fuzzing::WriteFile(listing, std::string_view(reinterpret_cast<const char*>(data), size));

  testing_support::FixedClock clock(2026, 12, 22, 2, 12, 0, 0);
  testing_support::HeadlessConsole screen(clock);
  dos::EnvLookup env = fuzzing::Environment(dir);
  dos::PathResolver paths(env);
  for (std::uint8_t format : {std::uint8_t{1}, std::uint8_t{0}}) {
    // In the disk format every entry is a file look-up and most are logged as missing, one
    // open of the log per line: keep those inputs short so the fuzzer stays fast.
    if (format == 0 && size > kLargestDiskInput) break;
    lister::RunState run(paths, clock, env);
    common::SetNameText(run.settings.setup.NewfilesFileName, "/dev/null");
    run.settings.setup.DaysInNewfiles = 36500;
    if (run.lists.allfiles.Create(paths, "/dev/null") != 0) return 0;
    if (run.lists.newfiles.Create(paths, "/dev/null") != 0) return 0;
    lister::AreaTotals totals;
    totals.areaName = "Fuzz";
    totals.areaNumber = 1;
    try {
      lister::ProcessAreaListing(lister::WalkOf(run), common::ShortString(listing), common::ShortString(dir + "/"),
                                 common::ListingFormatOf(format), totals);
    } catch (const common::RunEnded&) {
      // A run that ends through IoCheck or FatalError is a valid outcome.
    }
  }
  return 0;
}
