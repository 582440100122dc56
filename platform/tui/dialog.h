#pragma once
// Modal, grey, shadowed; Esc and the close box end it with cmCancel, Enter presses the
// default button, Tab and Shift-Tab move the focus; cmOK/cmCancel/cmYes/cmNo end it.
#include <cstdint>
#include <string>

#include "platform/tui/window.h"

namespace tui {

class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string title);
  void HandleEvent(TEvent& event) override;
  bool Valid(std::uint16_t command) override;  // cmCancel is always valid
};

}  // namespace tui
