/*
 * Shows the strings of a borrowed collection and finds entries by typed prefix. Keys go to FindKey
 * first; those it declines end the search and fall through to TListViewer for movement and
 * selection. findText_, foundAt_ and lastFindMs_ carry the search from one key to the next.
 */
#include "platform/tui/list_box.h"

#include <algorithm>
#include <cstring>

#include "platform/console/cp437.h"

namespace tui {

TListBox::TListBox(const TRect& bounds, int aNumCols, TScrollBar* aVScrollBar)
    : TListViewer(bounds, aNumCols, nullptr, aVScrollBar) {
  SetRange(0);
}

std::string TListBox::GetText(int item, int maxLen) {
  if (items_ == nullptr || item < 0 || item >= items_->Count() || items_->At(item) == nullptr) return {};
  const std::string& s = *items_->At(item);
  return s.substr(0, static_cast<std::size_t>(std::max(0, maxLen)));
}

// Focus and top row are zeroed before SetRange, which clamps both and hands the focus to the
// scroll bar; old values would be measured against the new count.
void TListBox::NewList(TCollection* list) {
  items_ = list;
  focused = 0;
  topItem = 0;
  SetRange(list != nullptr ? list->Count() : 0);
  if (range > 0) FocusItem(0);
  DrawView();
}

void TListBox::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown) {
    if (FindKey(event)) {
      ClearEvent(event);
      return;
    }
    findText_.clear();
  } else if (event.what == evMouseDown || event.what == evMouseWheel) {
    findText_.clear();
  }
  TListViewer::HandleEvent(event);
}

void TListBox::SetState(std::uint16_t aState, bool enable) {
  TListViewer::SetState(aState, enable);
  // The test looks at which bit changed and not at enable, so gaining the selection clears the
  // text as losing it does.
  if ((aState & sfSelected) != 0) findText_.clear();
}

// True means the key is used up, even when no entry matched and the text stayed as it was. With
// entries Bar, Base the keys b, a, s focus 0, 0, 1; an x after that changes nothing.
bool TListBox::FindKey(const TEvent& event) {
  // Without a time (a made-up event) there is no pause to see.
  if (event.time != 0 && lastFindMs_ != 0 && event.time - lastFindMs_ >= kFindPauseMs) findText_.clear();
  const std::uint8_t ch = event.keyDown.charCode;
  const bool typed = ch > ' ' && ch != 0x7F;
  if (event.keyDown.keyCode == kbBack) {
    if (findText_.empty()) return false;
    findText_.pop_back();
    // The shorter text may fit an earlier entry, so the search restarts at 0: in Base, Bar the
    // text "bar" is at 1, and Backspace moves to 0. Once the text is empty the focus stays put.
    if (!findText_.empty()) {
      if (int found = FirstStartingWith(findText_, 0); found >= 0) {
        foundAt_ = found;
        FocusItem(found);
      }
    }
  } else if (typed || (ch == ' ' && !findText_.empty())) {
    const std::string longer = findText_ + static_cast<char>(ch);
    // An entry that starts with the longer text starts with the shorter one too, so the
    // search goes on from the entry found so far (if the focus is still there).
    const int from = !findText_.empty() && focused == foundAt_ ? foundAt_ : 0;
    if (int found = FirstStartingWith(longer, from); found >= 0) {
      findText_ = longer;
      foundAt_ = found;
      FocusItem(found);
    }
  } else {
    return false;
  }
  lastFindMs_ = event.time;
  return true;
}

// The text is folded once, each entry only up to its first mismatch. Null entries and those
// shorter than the text are passed over. from must not be negative, as it is cast to an unsigned
// index.
int TListBox::FirstStartingWith(const std::string& text, int from) const {
  if (items_ == nullptr) return -1;
  const std::vector<std::string*>& entries = items_->Items();
  std::string folded(text.size(), '\0');
  std::transform(text.begin(), text.end(), folded.begin(), [](char c) {
    return static_cast<char>(console::Cp437UpperCase(static_cast<std::uint8_t>(c)));
  });
  for (std::size_t i = static_cast<std::size_t>(from); i < entries.size(); ++i) {
    const std::string* entry = entries[i];
    if (entry == nullptr || entry->size() < folded.size()) continue;
    bool starts = true;
    for (std::size_t k = 0; k < folded.size() && starts; ++k) {
      starts = static_cast<char>(console::Cp437UpperCase(static_cast<std::uint8_t>((*entry)[k]))) == folded[k];
    }
    if (starts) return static_cast<int>(i);
  }
  return -1;
}

std::size_t TListBox::DataSize() { return sizeof(TListBoxRec); }

void TListBox::GetData(void* rec) {
  TListBoxRec r;
  r.items = items_;
  r.selection = focused;
  std::memcpy(rec, &r, sizeof r);
}

void TListBox::SetData(const void* rec) {
  TListBoxRec r;
  std::memcpy(&r, rec, sizeof r);
  // NewList comes first because it sets the range that FocusItemNum clamps the stored selection
  // to.
  NewList(r.items);
  FocusItemNum(r.selection);
}

}  // namespace tui
