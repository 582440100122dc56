#pragma once
// The text of a control, from column 1 (column 0 is kept blank); a click or its Alt+letter
// focuses the linked control, and it lights up while that control has the focus.
#include <string>

#include "platform/tui/static_text.h"

namespace tui {

class TLabel : public TStaticText {
 public:
  TLabel(const TRect& bounds, std::string text, TView* link);
  void Draw(TDrawSurface& surface) override;
  void HandleEvent(TEvent& event) override;
  TView* Link() const { return link_; }

 private:
  TView* link_;
};

}  // namespace tui
