#pragma once
// One 266-byte record of ProBoard's FILECFG.PRO, as both programs read it.
#include <cstddef>
#include <cstdint>

#include "common/short_string.h"

namespace common {

#pragma pack(push, 1)
struct FileAreaRecord {
  char Name[80];
  char ListingPath[80];
  char FilePath[80];
  std::uint8_t unused1[6];
  std::uint8_t SizeDateInListing;  // 1: size and date stand in the listing
  std::uint8_t unused2[19];
};
#pragma pack(pop)

static_assert(sizeof(FileAreaRecord) == 266);
static_assert(offsetof(FileAreaRecord, SizeDateInListing) == 246);

inline constexpr const char* kFileCfgName = "FILECFG.PRO";

}  // namespace common
