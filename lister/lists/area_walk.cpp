#include "lister/lists/area_walk.h"

#include <cstdint>

#include "common/console_output.h"
#include "common/io_check.h"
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

void WriteProgressStart(const AreaTotals& totals) {
  common::WriteColoured(kWhite, " Area ");
  common::WriteColoured(kYellow, common::PadLeft(common::FormatInt(totals.AreaNumber), 4));
  common::WriteColoured(kLightGreen, " [");
  // Right-aligned on the screen, left-aligned in the header box.
  common::WriteColoured(kLightGrey, common::PadLeft(totals.AreaName, 29));
  common::WriteColoured(kLightGreen, "]");
  common::WriteColoured(kWhite, " - ");
}

void WriteProgressEnd(const AreaTotals& totals) {
  common::WriteColoured(kLightCyan, common::PadLeft(common::FormatInt(totals.Bytes / 1024), 6));
  common::WriteColoured(kCyan, " kbytes in ");
  common::WriteColoured(kLightCyan, common::PadLeft(common::FormatInt(totals.Files), 3));
  // LF, then CR: down one row, then back to the first column.
  common::WriteColoured(kCyan, " files\n\r");
}

}  // namespace

void AddAreaTotals(SystemStats& stats, AreaTotals& totals) {
  // Kilobytes are cut per area before they are summed.
  stats.TotalKbytes = WrappingAdd(stats.TotalKbytes, totals.Bytes / 1024);
  stats.TotalFiles = WrappingAdd(stats.TotalFiles, totals.Files);
  stats.DownloadedKbytes = WrappingAdd(stats.DownloadedKbytes, totals.DownloadedBytes / 1024);
  stats.TotalDownloads = WrappingAdd(stats.TotalDownloads, totals.Downloads);
  totals.Bytes = 0;
  totals.Files = 0;
  totals.DownloadedBytes = 0;
  totals.Downloads = 0;
}

void ForEachFileArea(RunState& run,
                     const std::function<void(const common::FileAreaRecord&)>& onRecord) {
  common::FileAreaReader areas;
  IO_CHECK(areas.Open(run.paths, (run.stats.ProBoardDir + common::kFileCfgName).view()));
  common::FileAreaRecord record;
  for (;;) {
    bool gotRecord = false;
    IO_CHECK(areas.Next(record, gotRecord));
    if (!gotRecord) break;
    onRecord(record);
  }
  IO_CHECK(areas.Close());
}

void WalkAreas(RunState& run) {
  AreaTotals totals;
  std::uint32_t recordIndex = 0;
  ForEachFileArea(run, [&](const common::FileAreaRecord& record) {
    // Every record takes a number, nameless and excluded ones too.
    totals.AreaNumber = static_cast<std::uint16_t>(totals.AreaNumber + 1);
    ++recordIndex;
    totals.AreaName = common::FieldText(record.Name);
    if (totals.AreaName.empty()) return;
    if (!common::IsAreaIncluded(run.includeSet, totals.AreaNumber)) return;

    WriteProgressStart(totals);
    const ShortString listingPath =
        common::FieldText(record.ListingPath);
    const ShortString fileDir =
        common::AddBackslash(common::FieldText(record.FilePath));
    if (run.observer != nullptr) {
      ObservedArea area;
      area.number = totals.AreaNumber;
      area.record = recordIndex;
      area.name = totals.AreaName.view();
      area.listingPath = listingPath.view();
      area.fileDir = fileDir.view();
      area.sizeDateInListing = record.SizeDateInListing == 1;
      run.observer->OnAreaStart(area);
    }
    WriteAreaHeader(run.allfiles, totals);
    ProcessAreaListing(run, listingPath, fileDir, record.SizeDateInListing, totals);
    WriteAreaFooter(run.allfiles, totals);
    WriteProgressEnd(totals);
    if (run.observer != nullptr) run.observer->OnAreaEnd(totals);
    AddAreaTotals(run.stats, totals);
  });
}

}  // namespace lister
