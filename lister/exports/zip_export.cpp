/*
 * Feeds the run's list blocks into the ZIP archive. The start record has to come before the
 * blocks, since it gives the archive its member names and time. A clash of names is kept in
 * failure_, which is returned ahead of any failure of the archive's own.
 */
#include "lister/exports/zip_export.h"

#include <ctime>
#include <variant>

#include "common/text_helpers.h"

namespace lister {

std::string MemberName(std::string_view dosPath) {
  // "C:\LISTS\ALL.TXT" and "C:ALL.TXT" both give "ALL.TXT"; a path that ends in a separator gives
  // an empty name.
  const std::size_t cut = dosPath.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? dosPath : dosPath.substr(cut + 1));
}

void ZipExport::Start(const RunFacts& facts) {
  std::tm local{};
  local.tm_year = facts.now.year - 1900;
  local.tm_mon = facts.now.month - 1;
  local.tm_mday = facts.now.day;
  local.tm_hour = facts.now.hour;
  local.tm_min = facts.now.minute;
  local.tm_sec = facts.now.second;
  // Leaves it to mktime to find out whether daylight saving time holds at that local time.
  local.tm_isdst = -1;
  const std::string allfiles = MemberName(facts.allfilesName.view());
  const std::string newfiles = MemberName(facts.newfilesName.view());
  // Unpacked, one would overwrite the other.
  if (!newfiles.empty() && common::UpperCase(ShortString(allfiles)) == common::UpperCase(ShortString(newfiles))) {
    failure_ = "The Allfiles and Newfiles lists have one name in the ZIP archive: \"" + allfiles + '"';
    return;
  }
  archive_.Start(allfiles, newfiles, std::mktime(&local));
}

WorkResult ZipExport::Take(std::span<const WorkRecord> records) {
  for (const WorkRecord& record : records) {
    if (const auto* start = std::get_if<RunStartRecord>(&record)) {
      Start(*start->facts);
    } else if (const auto* block = std::get_if<ObservedListBlock>(&record)) {
      if (block->list == ListKind::kNewfiles) {
        archive_.AddNewfiles(block->bytes);
      } else {
        archive_.AddAllfiles(block->bytes);
      }
    }
    if (!failure_.empty()) break;
  }
  return TheFailure();
}

WorkResult ZipExport::Finish(const RunFacts& facts) {
  (void)facts;
  // After a clash of names the archive was never started, so there is nothing to finish.
  if (failure_.empty()) archive_.Finish();
  return TheFailure();
}

WorkResult ZipExport::TheFailure() const {
  if (!failure_.empty()) return WorkFailure{failure_};
  if (std::optional<std::string> failure = archive_.Failure()) return WorkFailure{std::move(*failure)};
  return std::nullopt;
}

}  // namespace lister
