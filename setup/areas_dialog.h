#pragma once
// The Areas to include dialog: all named areas on the left, the include list on the right;
// Ins, Del, All and None act on IncludedNames at once, however the dialog is closed.
#include <memory>

#include "platform/tui/tui.h"
#include "setup/area_lists.h"

namespace setup {

class TIncludeListBox;

// The left list, on AreaNames: Ins sends the focused entry to the include list.
class TAvailableListBox : public tui::TListBox {
 public:
  TAvailableListBox(const tui::TRect& bounds, tui::TScrollBar* scrollBar, AreaLists& lists);
  void HandleEvent(tui::TEvent& event) override;
  void SetIncludeBox(TIncludeListBox* box) { includeBox_ = box; }

 private:
  AreaLists& lists_;
  TIncludeListBox* includeBox_ = nullptr;
};

// The right list, on IncludedNames: cmAddArea inserts the carried entry, cmRemoveArea
// removes the focused one.
class TIncludeListBox : public tui::TListBox {
 public:
  TIncludeListBox(const tui::TRect& bounds, tui::TScrollBar* scrollBar, AreaLists& lists);
  void HandleEvent(tui::TEvent& event) override;
  // After a change of IncludedNames: the range, a focus inside it, a redraw.
  void Refresh();

 private:
  AreaLists& lists_;
};

class TAreasDialog : public tui::TDialog {
 public:
  explicit TAreasDialog(AreaLists& lists);
  void HandleEvent(tui::TEvent& event) override;

  TAvailableListBox* availableBox = nullptr;
  TIncludeListBox* includeBox = nullptr;

 private:
  AreaLists& lists_;
};

// Builds the dialog, runs it modally with no data record and disposes of it.
void ExecuteAreasDialog(tui::TProgram& program, AreaLists& lists);

}  // namespace setup
