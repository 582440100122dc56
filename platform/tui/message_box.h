#pragma once
// Message boxes: a text and a row of buttons in a centred dialog, run modally by the
// modal host alive now.
#include <cstdint>
#include <string_view>

#include "platform/tui/geometry.h"

namespace tui {

inline constexpr std::uint16_t mfWarning = 0x0000;
inline constexpr std::uint16_t mfError = 0x0001;
inline constexpr std::uint16_t mfInformation = 0x0002;
inline constexpr std::uint16_t mfConfirmation = 0x0003;
inline constexpr std::uint16_t mfYesButton = 0x0100;
inline constexpr std::uint16_t mfNoButton = 0x0200;
inline constexpr std::uint16_t mfOKButton = 0x0400;
inline constexpr std::uint16_t mfCancelButton = 0x0800;
inline constexpr std::uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton;
inline constexpr std::uint16_t mfOKCancel = mfOKButton | mfCancelButton;

// A centred 40 x 9 box titled "Warning", "Error", "Information" or "Confirm" with the
// text (0x0D separates lines, 0x03 at a line's start centres it) and the buttons "~Y~es",
// "~N~o", "O~K~", "Cancel" in that order, the first one focused. Returns the command
// that closed it (cmYes, cmNo, cmOK, cmCancel; Esc gives cmCancel).
// Pre: a TModalHost is alive.
std::uint16_t MessageBox(std::string_view text, std::uint16_t options);
// The same in a box of this size (centred all the same): the text has size.x - 5 columns
// and size.y - 5 rows.
std::uint16_t MessageBoxRect(TPoint size, std::string_view text, std::uint16_t options);
// printf-style text (%d, %s of int and const char*); the classic form of the range error.
std::uint16_t MessageBoxFormat(std::uint16_t options, const char* format, ...);

}  // namespace tui
