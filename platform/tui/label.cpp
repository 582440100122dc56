/*
 * Ties a caption to another view: Draw reads the link's focus state at each paint to choose the
 * text colour, and HandleEvent turns a click or the hot letter into Select on the link.
 */
#include "platform/tui/label.h"

#include "platform/tui/group.h"
#include "platform/tui/palette.h"

namespace tui {

TLabel::TLabel(const TRect& bounds, std::string aText, TView* link) : TStaticText(bounds, std::move(aText)), link_(link) {
  options |= ofPreProcess | ofPostProcess;
}

void TLabel::Draw(TDrawSurface& s) {
  bool lit = link_ != nullptr && link_->GetState(sfFocused);
  std::uint8_t attr = lit ? colors::kLabelFocused : colors::kDialog;
  s.Fill(0, 0, size.x, size.y, ' ', colors::kDialog);
  s.HotText(1, 0, text, attr, colors::kLabelHot);
}

void TLabel::HandleEvent(TEvent& event) {
  TStaticText::HandleEvent(event);
  if (link_ == nullptr) return;
  if (event.what == evMouseDown) {
    link_->Select();
    ClearEvent(event);
  } else if (event.what == evKeyDown) {
    std::uint8_t hot = HotKey(text);
    if (hot == 0) return;
    std::uint8_t c = event.keyDown.charCode;
    if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 32);
    // Alt+letter matches in either phase. The bare letter counts only in the post-process phase,
    // so a letter the focused view consumes as typing is not taken here.
    if (event.keyDown.keyCode == GetAltCode(hot) ||
        (Owner() != nullptr && Owner()->phase == TGroup::phPostProcess && c == hot)) {
      link_->Select();
      ClearEvent(event);
    }
  }
}
}  // namespace tui
