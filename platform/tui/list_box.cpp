#include "platform/tui/list_box.h"

#include <algorithm>
#include <cstring>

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

void TListBox::NewList(TCollection* list) {
  items_ = list;
  focused = 0;
  topItem = 0;
  SetRange(list != nullptr ? list->Count() : 0);
  if (range > 0) FocusItem(0);
  DrawView();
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
  NewList(r.items);
  FocusItemNum(r.selection);
}

}  // namespace tui
