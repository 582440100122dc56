#pragma once
// Setup's own commands; the toolkit's (cmQuit = 1, cmError = 2, cmMenu = 3, cmOK = 10,
// cmCancel = 11, cmYes = 12) come from platform/tui.
#include <cstdint>

namespace setup {

inline constexpr std::uint16_t cmAbout = 1000;
inline constexpr std::uint16_t cmSystem = 1001;
inline constexpr std::uint16_t cmAreas = 1002;
inline constexpr std::uint16_t cmIncludeAll = 1003;
inline constexpr std::uint16_t cmIncludeNone = 1004;
inline constexpr std::uint16_t cmAddArea = 1005;
inline constexpr std::uint16_t cmRemoveArea = 1006;

}  // namespace setup
