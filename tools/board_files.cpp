/*
 * Builds each file image as a byte string in memory and leaves writing it to the caller. Area and
 * setup records are filled as structs and passed through the common encoders. The time log and
 * configuration start as zero bytes, and values are then stored at fixed offsets, so whatever is
 * not set stays zero.
 */
#include "tools/board_files.h"

#include <algorithm>

#include "common/little_endian.h"
#include "common/proboard_files.h"
#include "common/text_helpers.h"

namespace board_files {

namespace {

// The explicit size keeps zero bytes, which would otherwise end the text.
std::string Text(const std::uint8_t* bytes, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(bytes), size);
}

// Text cut to its field at offset, the rest of the field left as it is.
void Put(std::string& bytes, std::size_t offset, std::size_t field, std::string_view text) {
  // Both lengths are equal, so the string never changes size: 3 characters in a field of 8 replace
  // 3 bytes and leave 5.
  bytes.replace(offset, std::min(field, text.size()), text.substr(0, field));
}

}  // namespace

std::string AreaRecord(const Area& area) {
  common::FileAreaRecord record;
  common::SetFieldText(record.Name, area.name);
  common::SetFieldText(record.ListingPath, area.listingPath);
  common::SetFieldText(record.FilePath, area.filePath);
  std::fill(std::begin(record.unused1), std::end(record.unused1), area.unreadFill);
  std::fill(std::begin(record.unused2), std::end(record.unused2), area.unreadFill);
  record.SizeDateInListing = area.sizeDateInListing;
  const common::FileAreaRecordBytes bytes = common::EncodeFileAreaRecord(record);
  return Text(bytes.data(), bytes.size());
}

// Order matters: the sample maker includes areas by 1-based position, so areas[0] is area 1.
std::string FileCfg(const std::vector<Area>& areas) {
  std::string file;
  file.reserve(areas.size() * common::kFileAreaRecordSize);
  for (const Area& area : areas) file += AreaRecord(area);
  return file;
}

std::string SetupCfg::Bytes() const {
  const common::SettingsBytes record = common::EncodeSettings(settings);
  return Text(record.data(), record.size()) + Text(set.bits, sizeof set.bits);
}

std::string TimeLog(std::int16_t onlineDays, std::int32_t systemCalls) {
  using namespace common::proboard;
  std::string bytes(kTimeLogSize, '\0');
  // The cast keeps the bit pattern, so -1 is stored as FF FF.
  common::StoreLe16(bytes.data() + kOnlineDaysOffset, static_cast<std::uint16_t>(onlineDays));
  common::StoreLe32(bytes.data() + kSystemCallsOffset, static_cast<std::uint32_t>(systemCalls));
  return bytes;
}

std::string Config(std::string_view userDir, std::string_view systemName, std::size_t size) {
  using namespace common::proboard;
  // A size below kConfigSize, such as the default 0, still gives kConfigSize bytes.
  std::string bytes(std::max(size, kConfigSize), '\0');
  Put(bytes, kUserDirOffset, kUserDirSize, userDir);
  Put(bytes, kSystemNameOffset, kSystemNameSize, systemName);
  return bytes;
}

std::string Users(std::size_t count, char fill) {
  return std::string(count * common::proboard::kUserRecordSize, fill);
}

}  // namespace board_files
