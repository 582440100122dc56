/*
 * Takes ProBoard's file areas one by one and sends each included one to the screen, the Allfiles
 * list and the observer, if there is one. WalkAreas keeps a single AreaTotals for the whole walk:
 * ProcessAreaListing gathers an area's counts in it, the footer and progress line read them, and
 * AddAreaTotals then moves them into SystemStats and zeroes them for the next area.
 */
#include "lister/lists/area_walk.h"

#include <unistd.h>

#include <cstdint>
#include <string>

#include "common/console_output.h"
#include "common/text_helpers.h"
#include "lister/lists/area_boxes.h"
#include "lister/lists/listing_lines.h"
#include "lister/lists/run_observer.h"
#include "lister/lists/wrapping_sum.h"
#include "platform/console/pc_colours.h"

namespace lister {

namespace {

using console::kCyan;
using console::kLightCyan;
using console::kLightGreen;
using console::kLightGrey;
using console::kWhite;
using console::kYellow;

// Leaves the screen line open; WriteProgressEnd completes it once the area's listing is done and
// its totals are known.
void WriteProgressStart(const AreaTotals& totals) {
  common::WriteColoured(kWhite, " Area ");
  common::WriteColoured(kYellow, common::PadLeft(common::FormatInt(totals.areaNumber), 4));
  common::WriteColoured(kLightGreen, " [");
  // Right-aligned on the screen, left-aligned in the header box.
  common::WriteColoured(kLightGrey, common::PadLeft(totals.areaName, 29));
  common::WriteColoured(kLightGreen, "]");
  common::WriteColoured(kWhite, " - ");
}

void WriteProgressEnd(const AreaTotals& totals) {
  common::WriteColoured(kLightCyan, common::PadLeft(common::FormatInt(totals.bytes / 1024), 6));
  common::WriteColoured(kCyan, " kbytes in ");
  common::WriteColoured(kLightCyan, common::PadLeft(common::FormatInt(totals.files), 3));
  // LF, then CR: down one row, then back to the first column.
  common::WriteColoured(kCyan, " files\n\r");
}

// The absolute host folder of an area's FilePath, or "" when it names none. An empty FilePath
// would resolve to the host's root, which is no area's folder.
std::string HostFolder(dos::PathResolver& paths, const ShortString& folderPath) {
  std::string host;
  dos::FileStatus status;
  // The empty test comes first so that such a path is never resolved, and status is read only
  // after a lookup that returned 0.
  if (folderPath.empty() || paths.ResolveExisting(folderPath.view(), host, status) != 0 ||
      !status.isDirectory) {
    return {};
  }
  if (!host.empty() && host.front() == '/') return host;
  char cwd[4096];
  // A relative result is put under the working directory: "./files" in "/bbs" becomes
  // "/bbs/files". If getcwd fails, the path goes back as resolved.
  if (::getcwd(cwd, sizeof cwd) == nullptr) return host;
  if (host.empty() || host == ".") return cwd;
  if (host.compare(0, 2, "./") == 0) host.erase(0, 2);
  return std::string(cwd) + (std::string_view(cwd) == "/" ? "" : "/") + host;
}

}  // namespace

// Two areas of 1536 bytes add 1 + 1 = 2 kilobytes, though together they hold 3. The area number is
// not zeroed, as its count runs on.
void AddAreaTotals(SystemStats& stats, AreaTotals& totals) {
  // Kilobytes are cut per area before they are summed.
  stats.totalKbytes = WrappingAdd(stats.totalKbytes, totals.bytes / 1024);
  stats.totalFiles = WrappingAdd(stats.totalFiles, totals.files);
  stats.downloadedKbytes = WrappingAdd(stats.downloadedKbytes, totals.downloadedBytes / 1024);
  stats.totalDownloads = WrappingAdd(stats.totalDownloads, totals.downloads);
  totals.bytes = 0;
  totals.files = 0;
  totals.downloadedBytes = 0;
  totals.downloads = 0;
}

void WalkAreas(const ListingWalk& walk, SystemStats& stats) {
  AreaTotals totals;
  std::uint32_t recordIndex = 0;
  common::ForEachFileArea(walk.services.paths, stats.proBoardDir.view(), [&](const common::FileAreaRecord& record) {
    // Every record takes a number, nameless and excluded ones too.
    totals.areaNumber = static_cast<std::uint16_t>(totals.areaNumber + 1);
    // Counts from 1 in 32 bits, where the area number wraps at 16.
    ++recordIndex;
    totals.areaName = common::FieldText(record.Name);
    if (totals.areaName.empty()) return;
    if (!common::IsAreaIncluded(walk.settings.includeSet, totals.areaNumber)) return;

    WriteProgressStart(totals);
    const ShortString listingPath = common::FieldText(record.ListingPath);
    const ShortString fileDir = common::AddBackslash(common::FieldText(record.FilePath));
    const common::ListingFormat format = common::FormatOf(record);
    if (walk.observer != nullptr) {
      const ShortString folderPath = common::FieldText(record.FilePath);
      const std::string hostFolder = HostFolder(walk.services.paths, folderPath);
      // Its texts are views of this lambda's locals, so an observer that needs them after
      // OnAreaStart must copy them, as BackgroundWorker does into its batch.
      ObservedArea area;
      area.number = totals.areaNumber;
      area.record = recordIndex;
      area.name = totals.areaName.view();
      area.listingPath = listingPath.view();
      area.fileDir = fileDir.view();
      area.folderPath = folderPath.view();
      area.hostFolder = hostFolder;
      area.requestFlag = kFileRequestFlag;
      area.downloadFlag = kFreeDownloadFlag;
      area.format = format;
      walk.observer->OnAreaStart(area);
    }
    WriteAreaHeader(walk.lists.allfiles, totals);
    ProcessAreaListing(walk, listingPath, fileDir, format, totals);
    WriteAreaFooter(walk.lists.allfiles, totals);
    WriteProgressEnd(totals);
    if (walk.observer != nullptr) walk.observer->OnAreaEnd(totals);
    // Must come last: it zeroes the counts that the footer, the progress line and OnAreaEnd read.
    AddAreaTotals(stats, totals);
  });
}

}  // namespace lister
