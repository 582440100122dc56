#pragma once
// The colours of the classic look (PC attributes: background high nibble, text low).
#include <cstdint>

namespace tui::colors {

inline constexpr std::uint8_t kDesktop = 0x17;         // 0xB0 pattern, grey on blue
inline constexpr std::uint8_t kBarNormal = 0x70;       // menu bar, menus, status line
inline constexpr std::uint8_t kBarHot = 0x74;          // their highlighted letters
inline constexpr std::uint8_t kBarSelected = 0x20;     // the chosen menu entry
inline constexpr std::uint8_t kBarSelectedHot = 0x24;
inline constexpr std::uint8_t kBarDisabled = 0x78;
inline constexpr std::uint8_t kDialog = 0x70;          // dialog interior, labels, texts
inline constexpr std::uint8_t kFramePassive = 0x70;
inline constexpr std::uint8_t kFrameActive = 0x7F;
inline constexpr std::uint8_t kFrameIcon = 0x7A;
inline constexpr std::uint8_t kLabelFocused = 0x7F;    // label of the focused control
inline constexpr std::uint8_t kLabelHot = 0x7E;
inline constexpr std::uint8_t kInput = 0x1F;
inline constexpr std::uint8_t kInputSelection = 0x2F;
inline constexpr std::uint8_t kInputArrow = 0x1A;
inline constexpr std::uint8_t kButtonNormal = 0x20;
inline constexpr std::uint8_t kButtonDefault = 0x2B;
inline constexpr std::uint8_t kButtonFocused = 0x2F;
inline constexpr std::uint8_t kButtonHot = 0x2E;
inline constexpr std::uint8_t kButtonShadow = 0x70;
inline constexpr std::uint8_t kListNormal = 0x30;
inline constexpr std::uint8_t kListFocused = 0x2F;     // focused entry of the focused list
inline constexpr std::uint8_t kListSelected = 0x3E;    // focused entry of another list
inline constexpr std::uint8_t kScrollBar = 0x31;
inline constexpr std::uint8_t kScrollThumb = 0x13;
inline constexpr std::uint8_t kShadow = 0x08;

}  // namespace tui::colors
