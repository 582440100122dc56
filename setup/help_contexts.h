/*
 * Numbers that a view carries in helpCtx and GetHelpCtx reports, grouped by thousands: menu items,
 * then dialog fields and buttons, then list boxes.
 */
#pragma once
// Help contexts of Setup's menu items and controls; each has its hint on the status line.
#include <cstdint>

namespace setup {

inline constexpr std::uint16_t hcAbout = 1000;
inline constexpr std::uint16_t hcSystem = 1001;
inline constexpr std::uint16_t hcAreas = 1002;
// Commands are a separate numbering: 1003 is also cmIncludeAll, so a context cannot stand in for a
// command.
inline constexpr std::uint16_t hcExit = 1003;

inline constexpr std::uint16_t hcAllfilesFileName = 2000;
inline constexpr std::uint16_t hcNewfilesFileName = 2001;
inline constexpr std::uint16_t hcDaysInNewfiles = 2002;
inline constexpr std::uint16_t hcAnsiFileName = 2003;
inline constexpr std::uint16_t hcAllfilesHeader = 2004;
inline constexpr std::uint16_t hcAllfilesFooter = 2005;
inline constexpr std::uint16_t hcNewfilesHeader = 2006;
inline constexpr std::uint16_t hcNewfilesFooter = 2007;
inline constexpr std::uint16_t hcAnsiHeader = 2008;
inline constexpr std::uint16_t hcAnsiFooter = 2009;
inline constexpr std::uint16_t hcFreqlist = 2010;
inline constexpr std::uint16_t hcIncludeAll = 2011;
inline constexpr std::uint16_t hcIncludeNone = 2012;
inline constexpr std::uint16_t hcOkButton = 2050;
inline constexpr std::uint16_t hcCancelButton = 2051;

// TAreasDialog gives these to its two list boxes, while its buttons use values from the 2000
// group.
inline constexpr std::uint16_t hcAvailableList = 3000;
inline constexpr std::uint16_t hcIncludeList = 3001;

}  // namespace setup
