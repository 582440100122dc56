#pragma once
// A list viewer on a collection of CP437 strings, which it does not own.
//
// Typing finds, as in a sorted list box: a printable character typed while the list has
// the focus adds to the typed text and moves the focus to the first entry, in the list's
// order, that starts with it, letters compared without regard to case (CP437's accented
// ones too); a character that no entry continues is dropped. A blank only continues a
// text already typed (alone it selects, as in every list). Backspace shortens the text
// and finds again; a pause of kFindPauseMs, any other key, a click or the loss of the
// focus starts afresh. Alt+letter still reaches the buttons: it types nothing.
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
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t aState, bool enable) override;

  // The text typed to find an entry so far.
  const std::string& FindText() const { return findText_; }

  static constexpr std::uint64_t kFindPauseMs = 1000;

 private:
  // Takes a key that finds (true), or leaves it to the list (false).
  bool FindKey(const TEvent& event);
  // The first entry from `from` on that starts with text, or -1.
  int FirstStartingWith(const std::string& text, int from) const;

  TCollection* items_ = nullptr;
  std::string findText_;
  int foundAt_ = 0;  // the entry findText_ found
  std::uint64_t lastFindMs_ = 0;
};

struct TListBoxRec {
  TCollection* items = nullptr;
  std::int32_t selection = 0;
};

}  // namespace tui
