#pragma once
// The desktop: the patterned background and the windows on it.
#include <cstdint>

#include "platform/tui/group.h"

namespace tui {

class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, std::uint8_t pattern);
  void Draw(TDrawSurface& surface) override;
  std::uint8_t pattern;
};

class TDeskTop : public TGroup {
 public:
  explicit TDeskTop(const TRect& bounds);
  void HandleEvent(TEvent& event) override;  // F6 / Shift-F6 move among windows
  // Also places every window anew (KeepOnScreen), as after a resize of the terminal.
  void ChangeBounds(const TRect& bounds) override;
  // Centres a window that asks for it (ofCenterX, ofCenterY) and moves any other one just
  // enough to show all of it when the desktop can hold it, else to the top-left corner.
  // A window is placed from its own place (where it was put or last moved to), so one
  // pushed aside by a small screen goes back there when the screen grows again.
  void KeepOnScreen(TView* view);
  TBackground* Background() const { return background_; }

 private:
  TBackground* background_;
};

}  // namespace tui
