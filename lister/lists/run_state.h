#pragma once
// The globals of one run of the list generator, handed by the driver to every step.
#include <cstdint>
#include <utility>

#include "common/program_version.h"
#include "common/setup_settings.h"
#include "common/short_string.h"
#include "platform/dos/clock.h"
#include "platform/dos/environment.h"
#include "platform/dos/folder_lock.h"
#include "platform/dos/path_resolver.h"
#include "platform/dos/text_writer.h"

namespace lister {

using common::ShortString;

class RunObserver;
class RunFilesCheck;

// Sizes, counters and totals are 64-bit: on Linux areas pass 2 GiB and counters 65,535.
struct SystemStats {
  ShortString ProBoardDir;
  std::int16_t OnlineDays = 0;
  std::int32_t SystemCalls = 0;
  ShortString SystemName;
  std::int64_t UserCount = 0;
  std::int64_t TotalKbytes = 0;
  std::int64_t TotalFiles = 0;
  std::int64_t DownloadedKbytes = 0;
  std::int64_t TotalDownloads = 0;
};

struct AreaTotals {
  std::int64_t Bytes = 0;
  std::int64_t Files = 0;
  std::int64_t DownloadedBytes = 0;
  std::int64_t Downloads = 0;
  ShortString AreaName;
  std::uint16_t AreaNumber = 0;
};

struct RunState {
  RunState(dos::PathResolver& pathsIn, const dos::Clock& clockIn, dos::EnvLookup envIn)
      : paths(pathsIn), clock(clockIn), env(std::move(envIn)) {}

  dos::PathResolver& paths;
  const dos::Clock& clock;
  dos::EnvLookup env;

  ShortString programName = "Lorvane";
  ShortString programVersion = common::kProgramVersion;

  dos::FolderLock folderLock;  // the board folder's, for the whole run
  common::SetupSettings settings;
  common::AreaIncludeSet includeSet;
  dos::TextWriter allfiles;
  dos::TextWriter newfiles;
  SystemStats stats;
  bool logHeaderWritten = false;

  // Who takes the run's facts besides the lists (exports, the check of the file base); none
  // unless the command line asks for one.
  RunObserver* observer = nullptr;
  // Who is told of the run's files before they are touched; none unless the command line
  // adds outputs.
  RunFilesCheck* filesCheck = nullptr;
  // 1-based number of the listing line being processed, for the observer.
  std::uint32_t listingLine = 0;

  bool HasNewfiles() const { return settings.NewfilesFileName.length != 0; }
};

}  // namespace lister
