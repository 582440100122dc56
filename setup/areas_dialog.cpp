/*
 * Lets the user move areas between two list boxes that show the collections of one AreaLists. The
 * left box sends the focused entry as a cmAddArea message straight to the right box, which changes
 * the collection and then its own range and focus. The All and None commands reach the dialog,
 * which changes the collection itself and has the right box catch up through Refresh. The
 * collections change first and the boxes follow, since the range is taken from the count.
 */
#include "setup/areas_dialog.h"

#include <algorithm>

#include "setup/commands.h"
#include "setup/help_contexts.h"

namespace setup {

TAvailableListBox::TAvailableListBox(const tui::TRect& bounds, tui::TScrollBar* scrollBar, AreaLists& lists)
    : tui::TListBox(bounds, 1, scrollBar), lists_(lists) {
  NewList(&lists_.AreaNames());
}

void TAvailableListBox::HandleEvent(tui::TEvent& event) {
  tui::TListBox::HandleEvent(event);
  if (event.what == tui::evKeyDown && event.keyDown.keyCode == tui::kbIns) {
    // The entry's own pointer travels in the message, not its text, so areas with equal names stay
    // distinct. Ins is cleared below even when there is nothing to send.
    if (lists_.AreaNames().Count() > 0 && includeBox_ != nullptr)
      tui::Message(includeBox_, tui::evCommand, cmAddArea, lists_.AreaNames().At(Focused()));
    ClearEvent(event);
  }
}

TIncludeListBox::TIncludeListBox(const tui::TRect& bounds, tui::TScrollBar* scrollBar, AreaLists& lists)
    : tui::TListBox(bounds, 1, scrollBar), lists_(lists) {
  NewList(&lists_.IncludedNames());
}

void TIncludeListBox::Refresh() {
  const int count = lists_.IncludedNames().Count();
  SetRange(count);
  // With no rows there is no item to focus, so the field is reset directly. Otherwise a focus past
  // the end moves to the last row: with 4 left, row 4 becomes row 3.
  if (count == 0) focused = 0;
  else if (focused >= count) FocusItemNum(count - 1);
  DrawView();
}

void TIncludeListBox::HandleEvent(tui::TEvent& event) {
  if (event.what == tui::evCommand && event.message.command == cmAddArea) {
    // The pointer must come from AreaNames, because its area number is later worked out from its
    // address. If the name is already there, its position comes back and the focus simply goes to
    // it.
    const std::size_t position = lists_.Include(static_cast<AreaName*>(event.message.infoPtr));
    // The range grows before the focus moves, or a new last row would lie outside it.
    SetRange(lists_.IncludedNames().Count());
    FocusItem(static_cast<int>(position));
    DrawView();
    ClearEvent(event);
  } else if (event.what == tui::evCommand && event.message.command == cmRemoveArea &&
             lists_.IncludedNames().Count() > 0) {
    lists_.RemoveIncludedAt(static_cast<std::size_t>(Focused()));
    Refresh();  // the same row keeps the focus, or the new last row
    ClearEvent(event);
  }
  // An event handled above arrives here already cleared; a removal on an empty list passes through
  // unchanged.
  tui::TListBox::HandleEvent(event);
}

TAreasDialog::TAreasDialog(AreaLists& lists) : tui::TDialog(tui::TRect(2, 1, 76, 21), "Areas to include"), lists_(lists) {
  // Each scroll bar is made before its list and each list before its label, since the later one
  // takes a pointer to the earlier.
  auto* availableBar = Insert(std::make_unique<tui::TScrollBar>(tui::TRect(34, 3, 35, 16)));
  availableBox = Insert(std::make_unique<TAvailableListBox>(tui::TRect(3, 3, 34, 16), availableBar, lists_));
  availableBox->helpCtx = hcAvailableList;
  Insert(std::make_unique<tui::TLabel>(tui::TRect(2, 2, 18, 3), "Areas available", availableBox));

  auto* includeBar = Insert(std::make_unique<tui::TScrollBar>(tui::TRect(70, 3, 71, 16)));
  includeBox = Insert(std::make_unique<TIncludeListBox>(tui::TRect(39, 3, 70, 16), includeBar, lists_));
  includeBox->helpCtx = hcIncludeList;
  Insert(std::make_unique<tui::TLabel>(tui::TRect(38, 2, 55, 3), "Areas to include", includeBox));
  // Possible only now that both boxes exist; until then the left box drops Ins.
  availableBox->SetIncludeBox(includeBox);

  auto button = [&](tui::TRect r, const char* text, std::uint16_t command, std::uint8_t kind, std::uint16_t hc) {
    tui::TButton* b = Insert(std::make_unique<tui::TButton>(r, text, command, kind));
    b->helpCtx = hc;
    return b;
  };
  button(tui::TRect(2, 17, 12, 19), "~A~ll", cmIncludeAll, tui::bfNormal, hcIncludeAll);
  button(tui::TRect(25, 17, 35, 19), "O~K~", tui::cmOK, tui::bfDefault, hcOkButton);
  button(tui::TRect(38, 17, 48, 19), "Cancel", tui::cmCancel, tui::bfNormal, hcCancelButton);
  // The last selectable control inserted has the focus when the dialog opens.
  button(tui::TRect(61, 17, 71, 19), "~N~one", cmIncludeNone, tui::bfNormal, hcIncludeNone)->Select();
}

void TAreasDialog::HandleEvent(tui::TEvent& event) {
  // The controls go first, so a command they have cleared is not acted on again here.
  tui::TDialog::HandleEvent(event);
  if (event.what != tui::evCommand) return;
  if (event.message.command == cmIncludeAll) lists_.IncludeAll();
  else if (event.message.command == cmIncludeNone) lists_.IncludeNone();
  else return;
  includeBox->Refresh();
  ClearEvent(event);
}

void ExecuteAreasDialog(tui::TProgram& program, AreaLists& lists) {
  // The dialog holds a reference to lists, which must outlive the modal run.
  program.ExecuteDialog(std::make_unique<TAreasDialog>(lists));
}

}  // namespace setup
