#pragma once
// The System dialog: the ten file names and the day count of SetupSettings, built in code
// from a table in insertion order (which is also the Tab order and the data order).
#include <cstdint>
#include <memory>

#include "common/setup_settings.h"
#include "platform/tui/tui.h"

namespace setup {

enum class SystemControlKind { kNameLine, kDaysLine, kLabel, kOkButton, kCancelButton };

// One subview after the frame; a label belongs to the input line just before it.
struct SystemControl {
  SystemControlKind kind;
  int ax, ay, bx, by;  // in the dialog, right and bottom exclusive
  const char* text;
  std::uint16_t helpCtx;
};

inline constexpr int kSystemControlCount = 24;
extern const SystemControl kSystemControls[kSystemControlCount];

// An input line for a name field: a stored length byte above its 80 characters shows the
// first 80 rather than reading past the field.
class TNameInputLine : public tui::TInputLine {
 public:
  TNameInputLine(const tui::TRect& bounds, int aMaxLen) : tui::TInputLine(bounds, aMaxLen) {}
  void SetData(const void* rec) override;
};

std::unique_ptr<tui::TDialog> MakeSystemDialog();

// Runs the dialog on settings; only a close other than cmCancel copies the fields back.
void ExecuteSystemDialog(tui::TProgram& program, common::SetupSettings& settings);

}  // namespace setup
