#pragma once
// The state the lists are made from, in parts: the services every step reads, the settings of
// SETUP.CFG, the two list outputs, the log and the run's totals. The run's driver owns them
// together and hands each step only the parts it uses.
#include <cstdint>
#include <utility>

#include "common/program_version.h"
#include "common/setup_settings.h"
#include "common/short_string.h"
#include "platform/dos/clock.h"
#include "platform/dos/environment.h"
#include "platform/dos/path_resolver.h"
#include "platform/dos/text_writer.h"

namespace lister {

using common::ShortString;

// What every step may read and none changes: where files are, the clock, the environment
// and the program's own name.
struct RunServices {
  RunServices(dos::PathResolver& pathsIn, const dos::Clock& clockIn, dos::EnvLookup envIn)
      : paths(pathsIn), clock(clockIn), env(std::move(envIn)) {}

  dos::PathResolver& paths;  // caches what it learns, but resolves the same way throughout
  const dos::Clock& clock;
  dos::EnvLookup env;
  ShortString programName = "Lorvane";
  ShortString programVersion = common::kProgramVersion;
};

// SETUP.CFG as the run read it.
struct RunSettings {
  common::SetupSettings setup;
  common::AreaIncludeSet includeSet;

  bool HasNewfiles() const { return setup.NewfilesFileName.length != 0; }
};

// The Allfiles list and, when SETUP.CFG names one, the Newfiles list.
struct ListOutputs {
  dos::TextWriter allfiles;
  dos::TextWriter newfiles;
};

// Lorvane.LOG gets the run's header before its first line.
struct RunLog {
  bool headerWritten = false;
};

// ProBoard's figures and the grand totals of the walked areas. Sizes, counters and totals
// are 64-bit: on Linux areas pass 2 GiB and counters 65,535.
struct SystemStats {
  ShortString proBoardDir;
  std::int16_t onlineDays = 0;
  std::int32_t systemCalls = 0;
  ShortString systemName;
  std::int64_t userCount = 0;
  std::int64_t totalKbytes = 0;
  std::int64_t totalFiles = 0;
  std::int64_t downloadedKbytes = 0;
  std::int64_t totalDownloads = 0;
};

// The running totals of one area.
struct AreaTotals {
  std::int64_t bytes = 0;
  std::int64_t files = 0;
  std::int64_t downloadedBytes = 0;
  std::int64_t downloads = 0;
  ShortString areaName;
  std::uint16_t areaNumber = 0;
};

}  // namespace lister
