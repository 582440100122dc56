/*
 * Implements the dialog window and the controls placed in it: input line, static text, label and
 * button. TDialog lets its views handle an event first, then turns leftover keys into focus moves
 * or posted events, and ends the modal state on a closing command. Input lines exchange their text
 * with a caller's record through SetData and GetData, and put each edit to an optional validator
 * before keeping it. Labels and buttons watch keys meant for other views to catch their hot
 * letters.
 */
#include <algorithm>
#include <cstring>

#include "platform/tui/dialogs.h"
#include "platform/tui/palette.h"

namespace tui {

// ---- TDialog

TDialog::TDialog(const TRect& bounds, std::string aTitle) : TWindow(bounds, std::move(aTitle)) {
  // Assigned rather than or-ed in, so any flags TWindow set are replaced by these two.
  flags = wfMove | wfClose;
}

void TDialog::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  if (event.what == evKeyDown) {
    switch (event.keyDown.keyCode) {
      case kbEsc:
        // Esc and Enter are cleared first and come back as new events: cmCancel reaches the
        // command branch below, and cmDefault presses the default button. A view that consumed the
        // key, such as a focused button taking Enter, prevents this.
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
        // When the dialog is not modal the command is left uncleared, so it can go on to other
        // handlers.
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

// Cancelling skips the checks of the views inside, so a dialog holding bad input can still be
// left.
bool TDialog::Valid(std::uint16_t command) { return command == cmCancel || TWindow::Valid(command); }

// ---- TInputLine

TInputLine::TInputLine(const TRect& bounds, int aMaxLen, std::unique_ptr<TValidator> validator)
    : TView(bounds), maxLen(std::max(0, aMaxLen)), validator_(std::move(validator)) {
  state_ |= sfCursorVis;
  options |= ofSelectable | ofFirstClick;
}

void TInputLine::SetValidator(std::unique_ptr<TValidator> validator) { validator_ = std::move(validator); }

// A validator with voTransfer may store the field in its own form; a size of 0 from it means it
// declined, and the default record applies. That record is a length byte plus maxLen characters,
// so maxLen 20 takes 21 bytes.
std::size_t TInputLine::DataSize() {
  if (validator_ != nullptr && (validator_->options & voTransfer) != 0) {
    std::size_t n = validator_->Transfer(data, nullptr, TVTransfer::vtDataSize);
    if (n != 0) return n;
  }
  return static_cast<std::size_t>(maxLen) + 1;
}

// Pre: rec has room for DataSize() bytes. The whole default record is zeroed before the text is
// copied, so no old bytes remain behind a shorter text: "AB" with maxLen 4 is stored as 2, 'A',
// 'B', 0, 0.
void TInputLine::GetData(void* rec) {
  if (validator_ != nullptr && (validator_->options & voTransfer) != 0 &&
      validator_->Transfer(data, rec, TVTransfer::vtGetData) != 0) {
    return;
  }
  auto* p = static_cast<std::uint8_t*>(rec);
  std::size_t n = std::min(data.size(), static_cast<std::size_t>(maxLen));
  std::memset(p, 0, static_cast<std::size_t>(maxLen) + 1);
  p[0] = static_cast<std::uint8_t>(n);
  std::memcpy(p + 1, data.data(), n);
}

// Reads the record form that GetData writes. The text is not validated here, and the selection is
// reset because old positions may lie beyond the new text.
void TInputLine::SetData(const void* rec) {
  if (validator_ != nullptr && (validator_->options & voTransfer) != 0 &&
      validator_->Transfer(data, const_cast<void*>(rec), TVTransfer::vtSetData) != 0) {
    SelectAll(GetState(sfSelected));
    return;
  }
  const auto* p = static_cast<const std::uint8_t*>(rec);
  // A length byte above the field's size shows only what the field can hold.
  std::size_t n = std::min(static_cast<std::size_t>(p[0]), static_cast<std::size_t>(maxLen));
  data.assign(reinterpret_cast<const char*>(p + 1), n);
  SelectAll(GetState(sfSelected));
}

// Text beyond maxLen is cut off without notice, and the validator is not asked.
void TInputLine::SetText(const std::string& text) {
  data = text.substr(0, static_cast<std::size_t>(maxLen));
  SelectAll(GetState(sfSelected));
}

// cmValid asks only for the validator's own status. Any other command except cmCancel checks the
// finished text, and a failure selects this field so that the user lands on the one to correct.
bool TInputLine::Valid(std::uint16_t command) {
  if (validator_ == nullptr) return true;
  if (command == cmValid) return validator_->status == vsOk;
  if (command != cmCancel && !validator_->Validate(data)) {
    Select();
    return false;
  }
  return true;
}

// The cursor goes to the end of the selection, or to the start when nothing is selected. Two
// columns are kept for the arrows: with width 10 and 20 characters, firstPos becomes 12, so
// characters 12 to 19 show and the cursor stands in column 9.
void TInputLine::SelectAll(bool enable) {
  selStart = 0;
  selEnd = enable ? static_cast<int>(data.size()) : 0;
  curPos = selEnd;
  firstPos = std::max(0, curPos - size.x + 2);
}

void TInputLine::SetState(std::uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if ((aState & sfSelected) != 0) SelectAll(enable);
}

// Scrolls no further than needed: left until the cursor is the first character shown, or right
// until it stands in the last column. A cursor already in view leaves firstPos alone.
void TInputLine::MakeVisible() {
  if (firstPos > curPos) firstPos = curPos;
  int least = curPos - size.x + 2;
  if (firstPos < least) firstPos = least;
  firstPos = std::max(firstPos, 0);
}

// With nothing selected the text and cursor stay as they are. Otherwise the cursor moves to where
// the removed text began, so that typed text takes its place.
void TInputLine::DeleteSelection() {
  if (selStart < selEnd) {
    data.erase(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selEnd - selStart));
    curPos = selStart;
  }
  selStart = selEnd = 0;
}

// The candidate is passed by reference because the validator may rewrite it; callers hand in a
// copy and adopt it only on success.
bool TInputLine::CheckValid(std::string& candidate) {
  if (validator_ == nullptr) return true;
  return validator_->IsValidInput(candidate, false);
}

void TInputLine::Draw(TDrawSurface& s) {
  s.Fill(0, 0, size.x, size.y, ' ', colors::kInput);
  bool focused = GetState(sfFocused);
  // The first and last columns are reserved for the arrows that tell of text hidden on either
  // side.
  int width = size.x - 2;
  int len = static_cast<int>(data.size());
  for (int i = 0; i < width && firstPos + i < len; ++i) {
    int at = firstPos + i;
    bool inSel = focused && at >= selStart && at < selEnd;
    s.Put(1 + i, 0, static_cast<std::uint8_t>(data[static_cast<std::size_t>(at)]),
          inSel ? colors::kInputSelection : colors::kInput);
  }
  if (firstPos > 0) s.Put(0, 0, 0x11, colors::kInputArrow);
  if (len - firstPos > width) s.Put(size.x - 1, 0, 0x10, colors::kInputArrow);
  // The cursor is placed while drawing, and TProgram::GetEvent redraws before it reads the cursor,
  // so the position shown matches the latest edit.
  SetCursor(curPos - firstPos + 1, 0);
}

// An edit is made directly on data, then checked, and undone from the saved copies if it is
// refused. Keys that are not editing keys or characters return uncleared, so that the dialog can
// act on them.
void TInputLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!GetState(sfSelected)) return;
  int len = static_cast<int>(data.size());
  if (event.what == evMouseDown) {
    TPoint p = MakeLocal(event.mouse.where);
    // Column 1 shows the character at firstPos: with firstPos 5, a click in column 3 puts the
    // cursor at 7. The clamp handles clicks on the arrows and past the end of the text.
    curPos = std::clamp(p.x - 1 + firstPos, 0, len);
    selStart = selEnd = 0;
    MakeVisible();
    ClearEvent(event);
    return;
  }
  if (event.what != evKeyDown) return;
  // Taken before any change, as the selection and cursor must return together with the text.
  std::string saveData = data;
  int saveCur = curPos, saveFirst = firstPos, saveSelStart = selStart, saveSelEnd = selEnd;
  switch (event.keyDown.keyCode) {
    case kbLeft:
      if (curPos > 0) --curPos;
      selStart = selEnd = 0;
      break;
    case kbRight:
      if (curPos < len) ++curPos;
      selStart = selEnd = 0;
      break;
    case kbHome:
      curPos = 0;
      selStart = selEnd = 0;
      break;
    case kbEnd:
      curPos = len;
      selStart = selEnd = 0;
      break;
    case kbBack:
      if (selStart < selEnd) {
        DeleteSelection();
      } else if (curPos > 0) {
        data.erase(static_cast<std::size_t>(curPos - 1), 1);
        --curPos;
      }
      break;
    case kbDel:
      if (selStart < selEnd) {
        DeleteSelection();
      } else if (curPos < len) {
        data.erase(static_cast<std::size_t>(curPos), 1);
      }
      break;
    case kbIns:
      SetState(sfCursorIns, !GetState(sfCursorIns));
      break;
    default: {
      std::uint8_t ch = event.keyDown.charCode;
      if (ch < ' ') return;  // not a character: Enter, Esc, Tab, function keys go on
      DeleteSelection();
      // With sfCursorIns set, typing overwrites: the character under the cursor goes first, which
      // also makes room in a full field. At the end of the text there is nothing to replace, so
      // the character is appended if it fits.
      if (GetState(sfCursorIns) && curPos < static_cast<int>(data.size())) {
        data.erase(static_cast<std::size_t>(curPos), 1);
      }
      if (static_cast<int>(data.size()) < maxLen) {
        data.insert(static_cast<std::size_t>(curPos), 1, static_cast<char>(ch));
        ++curPos;
      } else {
        data = saveData;  // full: the character is refused
        curPos = saveCur;
        selStart = saveSelStart;
        selEnd = saveSelEnd;
      }
      break;
    }
  }
  // Plain cursor moves leave the text equal and skip the validator. A rewritten candidate may not
  // exceed maxLen, unless the text was already longer, in which case it may not grow.
  if (data != saveData) {
    std::string candidate = data;
    if (CheckValid(candidate) && candidate.size() <= std::max(data.size(), static_cast<std::size_t>(maxLen))) {
      data = candidate;
      // A validator may have shortened the text; if it lengthened it, the cursor stays where the
      // typing left it.
      curPos = std::min(curPos, static_cast<int>(data.size()));
    } else {
      data = saveData;
      curPos = saveCur;
      firstPos = saveFirst;
      selStart = saveSelStart;
      selEnd = saveSelEnd;
    }
  }
  MakeVisible();
  // Handled keys are consumed even when they changed nothing, such as Left at the start or a
  // refused character.
  ClearEvent(event);
}

// ---- TStaticText

TStaticText::TStaticText(const TRect& bounds, std::string aText) : TView(bounds), text(std::move(aText)) {}

// A carriage return ends a line, and a leading 0x03 byte centres that line and all rows it wraps
// into. An empty line still takes a row, and drawing stops at the bottom of the view.
void TStaticText::Draw(TDrawSurface& s) {
  s.Fill(0, 0, size.x, size.y, ' ', colors::kDialog);
  int row = 0;
  std::size_t start = 0;
  while (start <= text.size() && row < size.y) {
    std::size_t end = text.find('\r', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    bool centre = !line.empty() && line[0] == '\x03';
    if (centre) line.erase(0, 1);
    // Wrap at blanks; a word longer than the width is cut where it must be.
    do {
      std::string part = line;
      if (static_cast<int>(line.size()) > size.x) {
        // The search includes the position just past the last column, so a word that fits exactly
        // is kept whole: at width 5, "HELLO WORLD" is cut at 5 into "HELLO" and "WORLD". A blank
        // at position 0 is no use as a cut, since it would give an empty row.
        std::size_t cut = line.rfind(' ', static_cast<std::size_t>(size.x));
        if (cut == std::string::npos || cut == 0) cut = static_cast<std::size_t>(size.x);
        part = line.substr(0, cut);
        line.erase(0, cut);
        while (!line.empty() && line[0] == ' ') line.erase(0, 1);
      } else {
        line.clear();
      }
      int x = centre ? std::max(0, (size.x - static_cast<int>(part.size())) / 2) : 0;
      s.Text(x, row++, part, colors::kDialog);
    } while (!line.empty() && row < size.y);
    start = end + 1;
  }
}

// ---- TLabel

TLabel::TLabel(const TRect& bounds, std::string aText, TView* link) : TStaticText(bounds, std::move(aText)), link_(link) {
  // These options let the label see keys while another view has the focus. The link is a plain
  // pointer, not owned, so the linked view must live as long as the label is used.
  options |= ofPreProcess | ofPostProcess;
}

void TLabel::Draw(TDrawSurface& s) {
  // Read from the linked view at each draw, so the label keeps no focus state of its own.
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
    // Without this, a key whose charCode is 0 would match a missing hot letter in the post-process
    // phase.
    if (hot == 0) return;
    std::uint8_t c = event.keyDown.charCode;
    if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 32);
    // Alt+letter works in any phase, the bare letter only after the focused view has passed it on;
    // otherwise typing that letter into an input line would move the focus.
    if (event.keyDown.keyCode == GetAltCode(hot) ||
        (Owner() != nullptr && Owner()->phase == TGroup::phPostProcess && c == hot)) {
      link_->Select();
      ClearEvent(event);
    }
  }
}

// ---- TButton

TButton::TButton(const TRect& bounds, std::string aTitle, std::uint16_t aCommand, std::uint8_t aFlags)
    : TView(bounds), title(std::move(aTitle)), command(aCommand), flags(aFlags) {
  // Pre- and post-processing bring in hot letters while another view has the focus; the broadcast
  // mask is needed for cmDefault to arrive.
  options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  eventMask |= evBroadcast;
}

void TButton::Draw(TDrawSurface& s) {
  // Focus takes precedence over the default colour, so a focused bfDefault button is drawn as
  // focused.
  std::uint8_t attr = GetState(sfFocused) ? colors::kButtonFocused
                      : (flags & bfDefault) != 0 ? colors::kButtonDefault
                                                 : colors::kButtonNormal;
  int face = size.x - 1;
  s.Fill(0, 0, size.x, size.y, ' ', colors::kDialog);
  s.Fill(0, 0, face, 1, ' ', attr);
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
      // The last column is shadow, as is everything below row 0; clicks there are consumed without
      // pressing.
      if (p.x < size.x - 1 && p.y == 0) Press();
      ClearEvent(event);
      break;
    }
    case evKeyDown: {
      std::uint8_t hot = HotKey(title);
      std::uint8_t c = event.keyDown.charCode;
      if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 32);
      bool byLetter = hot != 0 && (event.keyDown.keyCode == GetAltCode(hot) ||
                                   (Owner() != nullptr && Owner()->phase == TGroup::phPostProcess && c == hot));
      // Enter is taken here by a focused button and cleared, so TDialog does not turn the same key
      // into cmDefault and press a second button.
      bool byKey = GetState(sfFocused) && (event.keyDown.charCode == ' ' || event.keyDown.keyCode == kbEnter);
      if (byLetter || byKey) {
        Press();
        ClearEvent(event);
      }
      break;
    }
    case evBroadcast:
      // The default button answers whether or not it has the focus, and clears the broadcast to
      // mark it as answered.
      if (event.message.command == cmDefault && (flags & bfDefault) != 0) {
        Press();
        ClearEvent(event);
      }
      break;
    default:
      break;
  }
}

// A bfBroadcast button informs its owner's views at once, before Press returns; any other button
// posts a command that is handled in a later turn of the event loop.
void TButton::Press() {
  if ((flags & bfBroadcast) != 0) {
    Message(Owner(), evBroadcast, command, this);
  } else {
    PutEvent(CommandEvent(command, this));
  }
}

}  // namespace tui
