/*
 * Draws a push button and turns clicks, keys and the cmDefault broadcast into Press. Selecting a
 * button without bfDefault runs SetState and MakeDefault, whose cmGrabDefault broadcast makes the
 * bfDefault button give up its default mark; deselecting sends cmReleaseDefault, which gives it
 * back.
 */
#include "platform/tui/button.h"

#include <algorithm>

#include "platform/tui/group.h"
#include "platform/tui/palette.h"

namespace tui {

TButton::TButton(const TRect& bounds, std::string aTitle, std::uint16_t aCommand, std::uint8_t aFlags)
    : TView(bounds), title(std::move(aTitle)), command(aCommand), flags(aFlags), amDefault_((aFlags & bfDefault) != 0) {
  options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  eventMask |= evBroadcast;
}

void TButton::Draw(TDrawSurface& s) {
  std::uint8_t attr = GetState(sfFocused) ? colors::kButtonFocused
                      : amDefault_                ? colors::kButtonDefault
                                                  : colors::kButtonNormal;
  int face = size.x - 1;
  s.Fill(0, 0, size.x, size.y, ' ', colors::kDialog);
  s.Fill(0, 0, face, 1, ' ', attr);
  // The title is centred on the face, not the full width: at width 12 and a title length of 2, it
  // starts at column (11 - 2) / 2 = 4.
  int l = (flags & bfLeftJust) != 0 ? 1 : std::max(0, (face - CStrLen(title)) / 2);
  s.HotText(l, 0, title, attr, colors::kButtonHot);
  s.Put(size.x - 1, 0, 0xDC, colors::kButtonShadow);
  if (size.y > 1) s.Fill(1, 1, size.x - 1, 1, 0xDF, colors::kButtonShadow);
}

void TButton::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.what) {
    case evMouseDown: {
      TPoint p = MakeLocal(event.mouse.where);
      // A press on the shadow does nothing, yet is still consumed.
      if (p.x < size.x - 1 && p.y == 0) Press();
      ClearEvent(event);
      break;
    }
    case evKeyDown: {
      std::uint8_t hot = HotKey(title);
      std::uint8_t c = event.keyDown.charCode;
      if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 32);
      // The bare letter counts only in the post-process phase, after the focused view has had the
      // key; Alt+letter counts in any phase.
      bool byLetter = hot != 0 && (event.keyDown.keyCode == GetAltCode(hot) ||
                                   (Owner() != nullptr && Owner()->phase == TGroup::phPostProcess && c == hot));
      bool byKey = GetState(sfFocused) && (event.keyDown.charCode == ' ' || event.keyDown.keyCode == kbEnter);
      if (byLetter || byKey) {
        Press();
        ClearEvent(event);
      }
      break;
    }
    case evBroadcast:
      if (event.message.command == cmDefault && amDefault_ && !GetState(sfDisabled)) {
        Press();
        ClearEvent(event);
      } else if ((event.message.command == cmGrabDefault || event.message.command == cmReleaseDefault) &&
                 (flags & bfDefault) != 0) {
        // Only bfDefault buttons follow these broadcasts, so the button that sent one does not
        // change itself here.
        amDefault_ = event.message.command == cmReleaseDefault;
        DrawView();
      }
      break;
    default:
      break;
  }
}

void TButton::SetState(std::uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if ((aState & sfSelected) != 0) MakeDefault(enable);
}

void TButton::MakeDefault(bool enable) {
  // A bfDefault button never broadcasts, and a repeated state change sends nothing twice.
  if ((flags & bfDefault) != 0 || amDefault_ == enable) return;
  amDefault_ = enable;
  if (Owner() != nullptr) Message(Owner(), evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  DrawView();
}

void TButton::Press() {
  if ((flags & bfBroadcast) != 0) {
    Message(Owner(), evBroadcast, command, this);
  } else {
    // Queued, so the command is handled after the current event, while the broadcast above reaches
    // the owner at once.
    PutEvent(CommandEvent(command, this));
  }
}

}  // namespace tui
