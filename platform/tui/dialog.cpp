/*
 * Turns the keys its window left over into new events, so Esc ends a modal dialog in two steps:
 * the first call puts back cmCancel, and that command ends it when it comes round.
 */
#include "platform/tui/dialog.h"

namespace tui {

TDialog::TDialog(const TRect& bounds, std::string aTitle) : TWindow(bounds, std::move(aTitle)) {
  flags = wfMove | wfClose;
}

void TDialog::HandleEvent(TEvent& event) {
  // Goes first: an event cleared here matches neither branch below.
  TWindow::HandleEvent(event);
  if (event.what == evKeyDown) {
    switch (event.keyDown.keyCode) {
      case kbEsc:
        ClearEvent(event);
        PutEvent(CommandEvent(cmCancel));
        break;
      case kbEnter: {
        ClearEvent(event);
        TEvent d;
        d.what = evBroadcast;
        d.message.command = cmDefault;
        PutEvent(d);
        break;
      }
      case kbTab:
        ClearEvent(event);
        FocusNext(true);
        break;
      case kbShiftTab:
        ClearEvent(event);
        FocusNext(false);
        break;
      default:
        break;
    }
  } else if (event.what == evCommand) {
    switch (event.message.command) {
      case cmOK:
      case cmCancel:
      case cmYes:
      case cmNo:
        // When not modal, the command stays uncleared for whoever else handles it.
        if (GetState(sfModal)) {
          EndModal(event.message.command);
          ClearEvent(event);
        }
        break;
      default:
        break;
    }
  }
}

// Cancelling skips the window's own check, so bad input cannot hold the user.
bool TDialog::Valid(std::uint16_t command) { return command == cmCancel || TWindow::Valid(command); }
}  // namespace tui
