#pragma once
// The frame of a window: double lines when active, the title centred, the close box.
#include "platform/tui/views.h"

namespace tui {

class TFrame : public TView {
 public:
  explicit TFrame(const TRect& bounds);
  void Draw(TDrawSurface& surface) override;
  void HandleEvent(TEvent& event) override;
};

}  // namespace tui
