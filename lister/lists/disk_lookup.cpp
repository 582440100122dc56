/*
 * Fills an entry's size and date columns from the opened file itself. A name that is refused or
 * cannot be opened gets placeholders and a log line, while errors after the open go to IO_CHECK.
 */
#include "lister/lists/disk_lookup.h"

#include <array>
#include <cstdint>

#include "common/io_check.h"
#include "common/text_helpers.h"
#include "lister/lists/run_log.h"
#include "platform/dos/binary_file.h"

namespace lister {

namespace {

// Whether a listed name names a file in the area's own folder.
bool IsPlainFileName(std::string_view name) {
  if (name == "." || name == "..") return false;
  return name.find_first_of("\\/") == std::string_view::npos;
}

}  // namespace

void LookUpFileOnDisk(const RunServices& services, RunLog& log, const ShortString& folder,
                      std::string_view name, ShortString& sizeText, ShortString& dateText,
                      std::string* hostPath) {
  const ShortString path = folder + name;
  dos::BinaryFile file;
  if (hostPath != nullptr) hostPath->clear();
  // A refused name short-circuits the test, so OpenRead never sees it.
  if (!IsPlainFileName(name) || file.OpenRead(services.paths, path.view()) != 0) {
    sizeText = "MISSING";
    dateText = "?\?-?\?-?\?";
    LogLine(services, log, "Missing file found: " + path);
    return;
  }
  std::uint64_t length = 0;
  IO_CHECK(file.Size(length));
  dos::LocalDateTime changed;
  IO_CHECK(file.ModificationTime(changed));
  sizeText = common::PadLeft(common::FormatInt(static_cast<std::int64_t>(length)), 7);
  // Holds no closing NUL, so dateText is set from a view with an explicit length.
  std::array<char, 8> date;
  common::PutTwoDigits(date.data(), changed.day);
  date[2] = '-';
  common::PutTwoDigits(date.data() + 3, changed.month);
  date[5] = '-';
  common::PutTwoDigits(date.data() + 6, changed.year);
  dateText = std::string_view(date.data(), date.size());
  if (hostPath != nullptr) *hostPath = file.HostPath();
  IO_CHECK(file.Close());
}

}  // namespace lister
