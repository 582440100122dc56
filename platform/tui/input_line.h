#pragma once
// One line of text of at most maxLen CP437 bytes, scrolled horizontally; when focused the
// whole text is selected, and typing replaces a selection.
// Data: a length byte and maxLen bytes (the unused ones zero), or the validator's form.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/tui/validate.h"
#include "platform/tui/views.h"

namespace tui {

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

}  // namespace tui
