#pragma once
// Two rows: the green face (width - 1 columns) with its shadow. Pressed by a click, Space
// or Enter while focused, Alt+letter, the letter alone when the focused control does not
// take it, and (the default one) Enter anywhere in the dialog. Sends its command.
#include <cstdint>
#include <string>

#include "platform/tui/views.h"

namespace tui {

inline constexpr std::uint8_t bfNormal = 0x00;
inline constexpr std::uint8_t bfDefault = 0x01;
inline constexpr std::uint8_t bfLeftJust = 0x02;
inline constexpr std::uint8_t bfBroadcast = 0x04;

class TButton : public TView {
 public:
  TButton(const TRect& bounds, std::string title, std::uint16_t command, std::uint8_t flags);
  void Draw(TDrawSurface& surface) override;
  void HandleEvent(TEvent& event) override;
  virtual void Press();

  std::string title;
  std::uint16_t command;
  std::uint8_t flags;
};

}  // namespace tui
