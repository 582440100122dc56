#pragma once
// A window: a group with a frame (its first subview), a title, moved by dragging its top
// line or with Ctrl-F5 and the arrows, closed by its close box or Alt-F3.
#include <cstdint>
#include <string>

#include "platform/tui/frame.h"
#include "platform/tui/group.h"

namespace tui {

inline constexpr std::uint8_t wfMove = 0x01;
inline constexpr std::uint8_t wfGrow = 0x02;
inline constexpr std::uint8_t wfClose = 0x04;
inline constexpr std::uint8_t wfZoom = 0x08;

class TWindow : public TGroup {
 public:
  TWindow(const TRect& bounds, std::string title);
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t aState, bool enable) override;
  virtual void Close();
  // Arrows move the window, Enter or Esc stop.
  void KeyboardMove();

  std::string title;
  std::uint8_t flags = wfMove | wfClose;
  TFrame* Frame() const { return frame_; }

 private:
  friend class TDeskTop;  // keeps the window on a screen too small for its place

  TFrame* frame_;
  // Where the window was put or moved to, and where the desktop last placed it: a window
  // that a small screen pushed aside goes back home once the screen is large enough.
  TPoint home_;
  TPoint placedAt_;
  bool placed_ = false;
};

}  // namespace tui
