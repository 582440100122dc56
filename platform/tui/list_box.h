#pragma once
// A list viewer on a collection of CP437 strings, which it does not own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/tui/collections.h"
#include "platform/tui/list_viewer.h"

namespace tui {

class TListBox : public TListViewer {
 public:
  TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar);
  std::string GetText(int item, int maxLen) override;
  // Shows list (nullptr: nothing) with the range set to its count and the focus on 0.
  virtual void NewList(TCollection* list);
  TCollection* List() const { return items_; }
  // The data record is { TCollection* list; std::int32_t focused; } as in the classic box.
  std::size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

 private:
  TCollection* items_ = nullptr;
};

struct TListBoxRec {
  TCollection* items = nullptr;
  std::int32_t selection = 0;
};

}  // namespace tui
