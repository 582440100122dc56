#pragma once
// A static text; lines are split at 0x0D, a line beginning with 0x03 is centred, long
// lines wrap at blanks.
#include <string>

#include "platform/tui/views.h"

namespace tui {

class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string text);
  void Draw(TDrawSurface& surface) override;
  std::string text;
};

}  // namespace tui
