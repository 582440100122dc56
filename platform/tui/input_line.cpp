/*
 * Edits a single line of text held in data, with a caret, a selection and a horizontal scroll
 * offset, all byte indexes into it. HandleEvent applies a key to the text, lets the validator
 * accept or refuse the result, and restores the earlier state on refusal. Gaining the selected
 * state marks the whole text, and losing it clears the mark. The record methods use the
 * validator's own form if it offers one, otherwise a length byte followed by maxLen bytes.
 */
#include "platform/tui/input_line.h"

#include <algorithm>
#include <cstring>

#include "platform/tui/palette.h"

namespace tui {

// A negative maxLen becomes 0, since it is later cast to an unsigned size.
TInputLine::TInputLine(const TRect& bounds, int aMaxLen, std::unique_ptr<TValidator> validator)
    : TView(bounds), maxLen(std::max(0, aMaxLen)), validator_(std::move(validator)) {
  state_ |= sfCursorVis;
  options |= ofSelectable | ofFirstClick;
}

void TInputLine::SetValidator(std::unique_ptr<TValidator> validator) { validator_ = std::move(validator); }

std::size_t TInputLine::DataSize() {
  if (validator_ != nullptr && (validator_->options & voTransfer) != 0) {
    std::size_t n = validator_->Transfer(data, nullptr, TVTransfer::vtDataSize);
    // A transfer size of 0 means the validator has no form of its own, and the plain record
    // applies. GetData and SetData fall back by the same rule, so the three agree on the layout.
    if (n != 0) return n;
  }
  return static_cast<std::size_t>(maxLen) + 1;
}

void TInputLine::GetData(void* rec) {
  if (validator_ != nullptr && (validator_->options & voTransfer) != 0 &&
      validator_->Transfer(data, rec, TVTransfer::vtGetData) != 0) {
    return;
  }
  auto* p = static_cast<std::uint8_t*>(rec);
  std::size_t n = std::min(data.size(), static_cast<std::size_t>(maxLen));
  // Clearing the whole record first leaves no old bytes behind the text: "abc" with maxLen 5 gives
  // 3, a, b, c, 0, 0.
  std::memset(p, 0, static_cast<std::size_t>(maxLen) + 1);
  p[0] = static_cast<std::uint8_t>(n);
  std::memcpy(p + 1, data.data(), n);
}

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

void TInputLine::SetText(const std::string& text) {
  data = text.substr(0, static_cast<std::size_t>(maxLen));
  SelectAll(GetState(sfSelected));
}

bool TInputLine::Valid(std::uint16_t command) {
  if (validator_ == nullptr) return true;
  // cmValid asks only about the validator's own status, not the text. Of the other commands,
  // cmCancel alone passes without checking the text.
  if (command == cmValid) return validator_->status == vsOk;
  if (command != cmCancel && !validator_->Validate(data)) {
    Select();
    return false;
  }
  return true;
}

void TInputLine::SelectAll(bool enable) {
  selStart = 0;
  selEnd = enable ? static_cast<int>(data.size()) : 0;
  curPos = selEnd;
  // Two columns are kept for the scroll arrows. With size.x 12 and the caret at 30, firstPos is
  // 20: bytes 20 to 29 show and the cursor stands in column 11.
  firstPos = std::max(0, curPos - size.x + 2);
}

void TInputLine::SetState(std::uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if ((aState & sfSelected) != 0) SelectAll(enable);
}

// Scrolls no further than needed to keep the cursor, drawn at curPos - firstPos + 1, between
// columns 1 and size.x - 1.
void TInputLine::MakeVisible() {
  if (firstPos > curPos) firstPos = curPos;
  int least = curPos - size.x + 2;
  if (firstPos < least) firstPos = least;
  firstPos = std::max(firstPos, 0);
}

// Without a selection the text and caret stay as they are, and only the marks are reset.
void TInputLine::DeleteSelection() {
  if (selStart < selEnd) {
    data.erase(static_cast<std::size_t>(selStart), static_cast<std::size_t>(selEnd - selStart));
    curPos = selStart;
  }
  selStart = selEnd = 0;
}

bool TInputLine::CheckValid(std::string& candidate) {
  if (validator_ == nullptr) return true;
  return validator_->IsValidInput(candidate, false);
}

void TInputLine::Draw(TDrawSurface& s) {
  s.Fill(0, 0, size.x, size.y, ' ', colors::kInput);
  bool focused = GetState(sfFocused);
  int width = size.x - 2;
  int len = static_cast<int>(data.size());
  for (int i = 0; i < width && firstPos + i < len; ++i) {
    int at = firstPos + i;
    bool inSel = focused && at >= selStart && at < selEnd;
    s.Put(1 + i, 0, static_cast<std::uint8_t>(data[static_cast<std::size_t>(at)]),
          inSel ? colors::kInputSelection : colors::kInput);
  }
  if (firstPos > 0) s.Put(0, 0, 0x11, colors::kInputArrow);
  // With size.x 12 there are 10 text columns, so 15 bytes scrolled to 3 leave 12 and show the
  // arrow; scrolled to 5 they leave 10 and do not.
  if (len - firstPos > width) s.Put(size.x - 1, 0, 0x10, colors::kInputArrow);
  SetCursor(curPos - firstPos + 1, 0);
}

void TInputLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!GetState(sfSelected)) return;
  int len = static_cast<int>(data.size());
  if (event.what == evMouseDown) {
    TPoint p = MakeLocal(event.mouse.where);
    // Column 0 belongs to the left arrow, hence the - 1. A click in column 4 with firstPos 20
    // gives 23; one past the text puts the caret at its end.
    curPos = std::clamp(p.x - 1 + firstPos, 0, len);
    selStart = selEnd = 0;
    MakeVisible();
    ClearEvent(event);
    return;
  }
  if (event.what != evKeyDown) return;
  // Kept so that a refused edit can be undone completely, caret and selection included.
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
      // The selection goes before the length is tested, so typing over a selection works even in a
      // full line. The same holds for the byte under the caret when sfCursorIns is set.
      DeleteSelection();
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
  if (data != saveData) {
    // The check works on a copy, and what the copy holds afterwards is stored, so a validator that
    // alters it changes the text. The caret is then cut back in case the text got shorter.
    std::string candidate = data;
    if (CheckValid(candidate) && candidate.size() <= std::max(data.size(), static_cast<std::size_t>(maxLen))) {
      data = candidate;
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
  // Refused edits are consumed too; only keys that returned earlier travel on to other views.
  ClearEvent(event);
}
}  // namespace tui
