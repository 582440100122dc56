#pragma once
// Rows of items, one column; items are counted by range, the one with the focus is
// focused, the first shown is topItem. Only the visible rows are ever drawn.
#include <cstdint>
#include <string>

#include "platform/tui/scroll_bar.h"
#include "platform/tui/views.h"

namespace tui {

class TListViewer : public TView {
 public:
  TListViewer(const TRect& bounds, int numCols, TScrollBar* hScrollBar, TScrollBar* vScrollBar);
  void Draw(TDrawSurface& surface) override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t aState, bool enable) override;
  // The text of item (at most maxLen columns are shown).
  virtual std::string GetText(int item, int maxLen);
  virtual bool IsSelected(int item);
  virtual void SelectItem(int item);  // broadcasts cmListItemSelected
  void FocusItem(int item);           // moves the focus and scrolls it into view
  void FocusItemNum(int item);        // the same, clamped to the range
  void SetRange(int aRange);

  int Range() const { return range; }
  int Focused() const { return focused; }
  int TopItem() const { return topItem; }
  TScrollBar* VScrollBar() const { return vScrollBar; }

 protected:
  TScrollBar* hScrollBar;
  TScrollBar* vScrollBar;
  int numCols;
  int topItem = 0;
  int focused = 0;
  int range = 0;
};

}  // namespace tui
