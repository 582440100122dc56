#pragma once
// The binary files of a ProBoard board, made from their values for the sample maker, the
// benchmarks, the fuzzers and the tests: SETUP.CFG and FILECFG.PRO through the programs' own
// encoders, TIMELOG.PRO, CONFIG.PRO and USERSPB.BBS at the places the generator reads.
// Only the tests of the formats themselves write bytes at offsets by hand.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_area_record.h"
#include "common/setup_settings.h"

namespace board_files {

// One record of FILECFG.PRO. The bytes that are not read hold unreadFill.
struct Area {
  std::string name;
  std::string listingPath;
  std::string filePath;
  std::uint8_t sizeDateInListing = 1;
  std::uint8_t unreadFill = 0;
};
std::string AreaRecord(const Area& area);
std::string FileCfg(const std::vector<Area>& areas);

// SETUP.CFG from its fields.
class SetupCfg {
 public:
  using Field = common::NameField common::SetupSettings::*;

  SetupCfg& Name(Field field, std::string_view text) {
    common::SetNameText(settings.*field, text);
    return *this;
  }
  SetupCfg& Days(std::int32_t days) {
    settings.DaysInNewfiles = days;
    return *this;
  }
  SetupCfg& Include(std::uint16_t area) {
    common::SetAreaIncluded(set, area);
    return *this;
  }
  // The 9006 bytes of the file.
  std::string Bytes() const;

  common::SetupSettings settings;
  common::AreaIncludeSet set;
};

// TIMELOG.PRO with the on-line days and the system calls.
std::string TimeLog(std::int16_t onlineDays, std::int32_t systemCalls);
// CONFIG.PRO with the folder of USERSPB.BBS and the system's name, at least size bytes.
std::string Config(std::string_view userDir, std::string_view systemName, std::size_t size = 0);
// USERSPB.BBS of that many records, each filled with fill.
std::string Users(std::size_t count, char fill = '\0');

}  // namespace board_files
