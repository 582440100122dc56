#pragma once
// Two rows: the green face (width - 1 columns) with its shadow. Pressed by a click, Space
// or Enter while focused, Alt+letter, the letter alone when the focused control does not
// take it, and Enter anywhere in the dialog while it is the default. The default is the
// focused button, or the bfDefault one while no button has the focus; only the default
// one when not focused shows the default colour, so what Enter presses is always seen.
// Sends its command.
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
  void SetState(std::uint16_t aState, bool enable) override;
  virtual void Press();
  // Does Enter anywhere in the dialog press it now?
  bool IsDefault() const { return amDefault_; }

  std::string title;
  std::uint16_t command;
  std::uint8_t flags;

 private:
  // A button without bfDefault takes the default from the bfDefault one while focused.
  void MakeDefault(bool enable);

  bool amDefault_;
};

}  // namespace tui
