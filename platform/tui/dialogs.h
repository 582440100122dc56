#pragma once
// Dialogs and their controls.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/tui/validate.h"
#include "platform/tui/views.h"

namespace tui {

// Modal, grey, shadowed; Esc and the close box end it with cmCancel, Enter presses the
// default button, Tab and Shift-Tab move the focus; cmOK/cmCancel/cmYes/cmNo end it.
class TDialog : public TWindow {
 public:
  TDialog(const TRect& bounds, std::string title);
  void HandleEvent(TEvent& event) override;
  bool Valid(std::uint16_t command) override;  // cmCancel is always valid
};

// One line of text of at most maxLen CP437 bytes, scrolled horizontally; when focused the
// whole text is selected, and typing replaces a selection.
// Data: a length byte and maxLen bytes (the unused ones zero), or the validator's form.
class TInputLine : public TView {
 public:
  TInputLine(const TRect& bounds, int maxLen, std::unique_ptr<TValidator> validator = nullptr);
  void Draw(TDrawSurface& surface) override;
  void HandleEvent(TEvent& event) override;
  void SetState(std::uint16_t aState, bool enable) override;
  std::size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;
  bool Valid(std::uint16_t command) override;  // asks the validator; selects itself when not
  void SelectAll(bool enable);
  void SetValidator(std::unique_ptr<TValidator> validator);
  TValidator* Validator() const { return validator_.get(); }

  const std::string& Text() const { return data; }
  void SetText(const std::string& text);  // cut at maxLen
  int CurPos() const { return curPos; }
  int FirstPos() const { return firstPos; }
  int SelStart() const { return selStart; }
  int SelEnd() const { return selEnd; }

  int maxLen;

 protected:
  std::string data;
  int curPos = 0;
  int firstPos = 0;
  int selStart = 0;
  int selEnd = 0;

 private:
  bool CheckValid(std::string& candidate);
  void MakeVisible();
  void DeleteSelection();
  std::unique_ptr<TValidator> validator_;
};

// A static text; lines are split at 0x0D, a line beginning with 0x03 is centred, long
// lines wrap at blanks.
class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string text);
  void Draw(TDrawSurface& surface) override;
  std::string text;
};

// The text of a control, from column 1 (column 0 is kept blank); a click or its Alt+letter
// focuses the linked control, and it lights up while that control has the focus.
class TLabel : public TStaticText {
 public:
  TLabel(const TRect& bounds, std::string text, TView* link);
  void Draw(TDrawSurface& surface) override;
  void HandleEvent(TEvent& event) override;
  TView* Link() const { return link_; }

 private:
  TView* link_;
};

inline constexpr std::uint8_t bfNormal = 0x00;
inline constexpr std::uint8_t bfDefault = 0x01;
inline constexpr std::uint8_t bfLeftJust = 0x02;
inline constexpr std::uint8_t bfBroadcast = 0x04;

// Two rows: the green face (width - 1 columns) with its shadow. Pressed by a click, Space
// or Enter while focused, Alt+letter, the letter alone when the focused control does not
// take it, and (the default one) Enter anywhere in the dialog. Sends its command.
class TButton : public TView {
 public:
  TButton(const TRect& bounds, std::string title, std::uint16_t command, std::uint8_t flags);
  void Draw(TDrawSurface& surface) override;
  void HandleEvent(TEvent& event) override;
  virtual void Press();

  std::string title;
  std::uint16_t command;
  std::uint8_t flags;
};

// A list viewer on a collection of CP437 strings, which it does not own.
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
