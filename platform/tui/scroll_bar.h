#pragma once
// A scroll bar: arrows at both ends, a track and a thumb; clicks, wheel and thumb drags
// change its value, which it tells its owner.
#include "platform/tui/views.h"

namespace tui {

class TScrollBar : public TView {
 public:
  explicit TScrollBar(const TRect& bounds);  // vertical when one column wide
  void Draw(TDrawSurface& surface) override;
  void HandleEvent(TEvent& event) override;
  void SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
  void SetRange(int aMin, int aMax);
  void SetStep(int aPgStep, int aArStep);
  void SetValue(int aValue);
  // Called after the value changed; tells the owner (cmScrollBarChanged broadcast).
  virtual void ScrollDraw();

  int value = 0;
  int minVal = 0;
  int maxVal = 0;
  int pgStep = 1;
  int arStep = 1;

 private:
  bool Vertical() const { return size.x == 1; }
  int ThumbPos() const;
};

}  // namespace tui
