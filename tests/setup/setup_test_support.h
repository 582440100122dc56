#pragma once
// Small builders shared by Setup's tests: FILECFG.PRO records, SETUP.CFG images, and a
// scope that makes a directory the current one (SETUP.CFG is opened by bare name).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/setup_settings.h"
#include "tools/board_files.h"

namespace setup_test {

// FILECFG.PRO bytes: one 266-byte record per name, the name NUL-terminated when shorter
// than its 80 bytes, other fields filled with a marker so a reader that looks elsewhere shows.
inline std::string FileCfg(const std::vector<std::string>& names) {
  const std::string marker(80, 'q');
  std::vector<board_files::Area> areas;
  for (const std::string& name : names) areas.push_back({name, marker, marker, 'q', 'q'});
  return board_files::FileCfg(areas);
}

// The area bits of a SETUP.CFG image, after its 814 bytes of settings.
inline constexpr std::size_t kIncludeBits = sizeof(common::SetupSettings);
inline void SetBit(std::string& cfg, unsigned area) {
  cfg[kIncludeBits + area / 8] =
      static_cast<char>(static_cast<unsigned char>(cfg[kIncludeBits + area / 8]) | (0x80u >> (area % 8)));
}
inline bool BitOf(const std::string& cfg, unsigned area) {
  return (static_cast<unsigned char>(cfg[kIncludeBits + area / 8]) & (0x80u >> (area % 8))) != 0;
}
inline std::vector<unsigned> BitsOf(const std::string& cfg) {
  std::vector<unsigned> areas;
  for (unsigned area = 0; area < 65536; ++area)
    if (BitOf(cfg, area)) areas.push_back(area);
  return areas;
}

// A 9006-byte SETUP.CFG with the name fields' bytes behind their texts not zero, so a
// writer that zeroes or reorders anything shows.
inline std::string SampleCfg() {
  std::string cfg(9006, '\0');
  for (std::size_t i = 0; i < 814; ++i) cfg[i] = static_cast<char>('A' + i % 26);
  const std::size_t nameOffsets[] = {0, 81, 166, 247, 328, 409, 490, 571, 652, 733};
  for (std::size_t k = 0; k < 10; ++k) cfg[nameOffsets[k]] = static_cast<char>(5 + k);
  cfg[162] = '\x07';  // day count 7, little-endian
  cfg[163] = cfg[164] = cfg[165] = '\0';
  return cfg;
}

class CurrentDir {
 public:
  explicit CurrentDir(const std::filesystem::path& dir) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CurrentDir() { std::filesystem::current_path(previous_); }
  CurrentDir(const CurrentDir&) = delete;
  CurrentDir& operator=(const CurrentDir&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace setup_test
