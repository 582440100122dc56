// Feeds arbitrary bytes to Setup's reading of SETUP.CFG and FILECFG.PRO, then checks what
// it made of them against the rules of the include list and saves and reloads the result.
//
// Input: a flags byte (bit 0: SETUP.CFG exists; bit 1: it is cut short; bit 2: there is no
// FILECFG.PRO), the length of the
// settings overlay (a byte), the length of the bits overlay (a byte), the length of a cut
// SETUP.CFG (two bytes, little-endian, taken modulo 9006); then the settings overlay,
// written over the zeroed settings at offset 0, the bits overlay, written over the zeroed
// include set (areas 1 to 2040), and the rest, which is FILECFG.PRO as it stands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_area_record.h"
#include "common/run_end.h"
#include "common/setup_settings.h"
#include "fuzz/fuzz_scratch.h"
#include "platform/dos/path_resolver.h"
#include "setup/area_lists.h"
#include "setup/setup_cfg_file.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/headless_console.h"

namespace {

// A broken rule is a finding: stop at once so the fuzzer keeps the input.
void Require(bool holds) {
  if (!holds) std::abort();
}

struct Input {
  bool cfgExists = false;
  bool fileCfgExists = false;
  std::string cfg;
  std::string fileCfg;
};

Input Split(const std::uint8_t* data, std::size_t size) {
  Input in;
  if (size < 5) return in;
  const std::uint8_t flags = data[0];
  std::size_t settingsLength = data[1], bitsLength = data[2];
  const std::size_t cutLength = (data[3] | static_cast<std::size_t>(data[4]) << 8) % common::kSetupCfgSize;
  std::string_view rest(reinterpret_cast<const char*>(data) + 5, size - 5);
  settingsLength = std::min(settingsLength, rest.size());
  const std::string_view settings = rest.substr(0, settingsLength);
  rest.remove_prefix(settingsLength);
  bitsLength = std::min(bitsLength, rest.size());
  const std::string_view bits = rest.substr(0, bitsLength);
  rest.remove_prefix(bitsLength);

  in.cfgExists = (flags & 1) != 0;
  in.fileCfgExists = (flags & 4) == 0;
  in.cfg.assign(common::kSetupCfgSize, '\0');
  in.cfg.replace(0, settings.size(), settings);
  in.cfg.replace(sizeof(common::SetupSettings), bits.size(), bits);
  if ((flags & 2) != 0) in.cfg.resize(cutLength);
  in.fileCfg = std::string(rest);
  return in;
}

// The save as Setup makes it, less the sync to the disk, which here only costs time.
class UnsyncedCfgFiles : public setup::CfgFiles {
 public:
  using setup::CfgFiles::CfgFiles;
  int Flush() override { return 0; }
};

bool SameSet(const common::AreaIncludeSet& a, const common::AreaIncludeSet& b) {
  return std::memcmp(a.bits, b.bits, sizeof a.bits) == 0;
}

using NameIndex = std::map<std::string, std::size_t, decltype(&setup::NameLess)>;

std::size_t IndexOf(const setup::AreaLists& lists, const setup::AreaName& entry) {
  return static_cast<std::size_t>(&entry - &lists.AreaNameAt(0));
}

// The include list must hold exactly the entries of expected, in its byte-wise order.
void CheckIncluded(const setup::AreaLists& lists, const NameIndex& expected) {
  Require(lists.IncludedCount() == expected.size());
  std::size_t position = 0;
  for (const auto& [name, index] : expected) {
    Require(IndexOf(lists, lists.IncludedAt(position)) == index);
    ++position;
  }
}

// What the loaded lists must show: the areas in file order with rising numbers and names
// of 1 to 80 bytes without a NUL, and an include list of every distinct name whose area
// has its bit set, each the entry of the lowest-numbered such area.
void CheckLoaded(const setup::AreaLists& lists, const common::AreaIncludeSet& set) {
  NameIndex expected(&setup::NameLess);
  for (std::size_t i = 0; i < lists.AreaCount(); ++i) {
    const setup::AreaName& name = lists.AreaNameAt(i);
    Require(!name.empty() && name.size() <= 80 && name.find('\0') == std::string::npos);
    Require(i == 0 || lists.AreaNumberAt(i) > lists.AreaNumberAt(i - 1));
    if (common::IsAreaIncluded(set, lists.AreaNumberAt(i))) expected.emplace(name, i);
  }
  CheckIncluded(lists, expected);
}

// After All: every distinct name once; a name that was included keeps its entry, any
// other comes with its lowest-numbered area.
void CheckAll(const setup::AreaLists& lists, const std::vector<std::size_t>& before) {
  NameIndex expected(&setup::NameLess);
  for (std::size_t i = 0; i < lists.AreaCount(); ++i) expected.emplace(lists.AreaNameAt(i), i);
  for (std::size_t index : before) expected[lists.AreaNameAt(index)] = index;
  CheckIncluded(lists, expected);
}

// The set a save must write: the bits of the included areas and no other.
void CheckRebuilt(const setup::AreaLists& lists, const common::AreaIncludeSet& rebuilt) {
  std::size_t bits = 0;
  for (std::uint8_t byte : rebuilt.bits) bits += static_cast<std::size_t>(__builtin_popcount(byte));
  Require(bits == lists.IncludedCount());
  for (std::size_t position = 0; position < lists.IncludedCount(); ++position) {
    const std::size_t index = IndexOf(lists, lists.IncludedAt(position));
    Require(index < lists.AreaCount() && common::IsAreaIncluded(rebuilt, lists.AreaNumberAt(index)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzing::KeepArtifactsWhereStarted(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input in = Split(data, size);
  fuzzing::ScratchFolder scratch;
  if (in.cfgExists) fuzzing::WriteFile(common::kSetupCfgName, in.cfg);
  if (in.fileCfgExists) fuzzing::WriteFile(common::kFileCfgName, in.fileCfg);

  testing_support::FixedClock clock(2026, 12, 22, 2, 12, 0, 0);
  testing_support::HeadlessConsole screen(clock);
  dos::PathResolver paths;
  UnsyncedCfgFiles files(paths);
  common::SetupSettings settings;
  common::AreaIncludeSet set;
  try {
    Require(setup::LoadSetupCfg(files, settings, set) == in.cfgExists);
  } catch (const common::RunEnded& end) {
    // Only a short file ends the load.
    Require(in.cfgExists && in.cfg.size() < common::kSetupCfgSize && end.exitCode == 100);
    return 0;
  }
  if (in.cfgExists) Require(std::memcmp(set.bits, in.cfg.data() + sizeof(settings), sizeof set.bits) == 0);

  setup::AreaLists lists;
  try {
    lists.Load(paths, common::ShortString(""), set);
  } catch (const common::RunEnded&) {
    return 0;  // a FILECFG.PRO whose last record is cut short
  }
  Require(lists.Loaded() == in.fileCfgExists);
  common::AreaIncludeSet rebuilt = set;
  lists.RebuildIncludeSet(rebuilt);
  if (lists.Loaded()) {
    CheckLoaded(lists, set);
    CheckRebuilt(lists, rebuilt);
  } else {
    // Without the areas nothing can be told about the bits: they stay as read.
    Require(SameSet(rebuilt, set));
  }

  // A save writes exactly the settings as read and the rebuilt bits, and reads back alike.
  setup::SaveSetupCfg(files, settings, rebuilt);
  const common::SettingsBytes written = common::EncodeSettings(settings);
  common::SetupSettings reloaded;
  common::AreaIncludeSet reloadedSet;
  Require(setup::LoadSetupCfg(files, reloaded, reloadedSet));
  Require(common::EncodeSettings(reloaded) == written);
  Require(SameSet(reloadedSet, rebuilt));

  // All, then None, as the Areas dialog's buttons do.
  if (!lists.Loaded()) return 0;
  std::vector<std::size_t> before;
  for (std::size_t position = 0; position < lists.IncludedCount(); ++position)
    before.push_back(IndexOf(lists, lists.IncludedAt(position)));
  lists.IncludeAll();
  CheckAll(lists, before);
  lists.IncludeNone();
  lists.RebuildIncludeSet(rebuilt);
  Require(SameSet(rebuilt, common::AreaIncludeSet{}));
  return 0;
}
