/*
 * Builds the System dialog from a table and passes the settings through it as one flat byte
 * record. ExecuteSystemDialog encodes the settings, MakeSystemDialog inserts one view for each
 * table row, and the dialog gives each input line its share of the record in turn. The order of
 * the input rows must therefore match the order of the fields in the record.
 */
#include "setup/system_dialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "setup/help_contexts.h"
#include "setup/setup_cfg_file.h"

namespace setup {

using K = SystemControlKind;

// Moving an input row changes which bytes of the record it edits, and its label row must move with
// it. The name lines are 43 columns wide, less than the 80 characters a name may have, so a long
// name scrolls.
const SystemControl kSystemControls[kSystemControlCount] = {
    {K::kNameLine, 28, 2, 71, 3, nullptr, hcAllfilesFileName},
    {K::kLabel, 9, 2, 27, 3, "Allfiles FileName", tui::hcNoContext},
    {K::kNameLine, 28, 3, 71, 4, nullptr, hcNewfilesFileName},
    {K::kLabel, 9, 3, 27, 4, "Newfiles FileName", tui::hcNoContext},
    {K::kDaysLine, 28, 4, 33, 5, nullptr, hcDaysInNewfiles},
    {K::kLabel, 10, 4, 27, 5, "Days In NewFiles", tui::hcNoContext},
    {K::kNameLine, 28, 5, 71, 6, nullptr, hcAnsiFileName},
    {K::kLabel, 13, 5, 27, 6, "ANSI FileName", tui::hcNoContext},
    {K::kNameLine, 28, 7, 71, 8, nullptr, hcAllfilesHeader},
    {K::kLabel, 2, 7, 27, 8, "Allfiles Header FileName", tui::hcNoContext},
    {K::kNameLine, 28, 8, 71, 9, nullptr, hcAllfilesFooter},
    {K::kLabel, 2, 8, 27, 9, "Allfiles Footer FileName", tui::hcNoContext},
    {K::kNameLine, 28, 9, 71, 10, nullptr, hcNewfilesHeader},
    {K::kLabel, 2, 9, 27, 10, "Newfiles Header FileName", tui::hcNoContext},
    {K::kNameLine, 28, 10, 71, 11, nullptr, hcNewfilesFooter},
    {K::kLabel, 2, 10, 27, 11, "Newfiles Footer FileName", tui::hcNoContext},
    {K::kNameLine, 28, 12, 71, 13, nullptr, hcAnsiHeader},
    {K::kLabel, 6, 12, 27, 13, "ANSI Header FileName", tui::hcNoContext},
    {K::kNameLine, 28, 13, 71, 14, nullptr, hcAnsiFooter},
    {K::kLabel, 6, 13, 27, 14, "ANSI Footer FileName", tui::hcNoContext},
    {K::kNameLine, 28, 15, 71, 16, nullptr, hcFreqlist},
    {K::kLabel, 8, 15, 27, 16, "FrontDoor Freqlist", tui::hcNoContext},
    {K::kOkButton, 48, 17, 58, 19, "O~K~", hcOkButton},
    {K::kCancelButton, 61, 17, 71, 19, "Cancel", hcCancelButton},
};

namespace {
// With its length byte a name takes 81 bytes; ten names and the 32-bit day count make 10 * 81 + 4
// = 814, the size of the record.
constexpr int kNameLength = 80;
// Three digits are enough for the largest day count, 255.
constexpr int kDaysLength = 3;
}  // namespace

void TNameInputLine::SetData(const void* rec) {
  // Works on a copy, because rec is const and belongs to the caller. A length byte of 200 becomes
  // 80 in the copy, and the text bytes stay as they were.
  std::vector<std::uint8_t> field(static_cast<std::size_t>(maxLen) + 1);
  std::memcpy(field.data(), rec, field.size());
  field[0] = static_cast<std::uint8_t>(std::min<int>(field[0], maxLen));
  tui::TInputLine::SetData(field.data());
}

std::unique_ptr<tui::TDialog> MakeSystemDialog() {
  auto dialog = std::make_unique<tui::TDialog>(tui::TRect(2, 1, 76, 21), "System");
  // The view inserted last, which a label row takes as its link; a label in the first row would
  // get null.
  tui::TView* previous = nullptr;
  tui::TView* first = nullptr;
  for (const SystemControl& c : kSystemControls) {
    const tui::TRect r(c.ax, c.ay, c.bx, c.by);
    tui::TView* view = nullptr;
    switch (c.kind) {
      case K::kNameLine:
        view = dialog->Insert(std::make_unique<TNameInputLine>(r, kNameLength));
        break;
      case K::kDaysLine: {
        auto range = std::make_unique<tui::TRangeValidator>(0, 255);
        range->options |= tui::voTransfer;  // the record holds a 32-bit number, not text
        view = dialog->Insert(std::make_unique<tui::TInputLine>(r, kDaysLength, std::move(range)));
        break;
      }
      case K::kLabel:
        view = dialog->Insert(std::make_unique<tui::TLabel>(r, c.text, previous));
        break;
      case K::kOkButton:
        view = dialog->Insert(std::make_unique<tui::TButton>(r, c.text, tui::cmOK, tui::bfDefault));
        break;
      case K::kCancelButton:
        view = dialog->Insert(std::make_unique<tui::TButton>(r, c.text, tui::cmCancel, tui::bfNormal));
        break;
    }
    // The switch covers each SystemControlKind, so view is set here; a new kind without a case
    // would leave it null.
    view->helpCtx = c.helpCtx;
    if (first == nullptr) first = view;
    previous = view;
  }
  // Whatever the insertions left selected, the dialog opens on the first input line.
  first->Select();
  return dialog;
}

void ExecuteSystemDialog(tui::TProgram& program, common::SetupSettings& settings) {
  // The record is the file's own 814 bytes, so the transfer cannot depend on the host's
  // layout of the struct.
  common::SettingsBytes record = common::EncodeSettings(settings);
  if (program.ExecuteDialog(MakeSystemDialog(), record.data()) != tui::cmCancel)
    settings = common::DecodeSettings(record);
}

}  // namespace setup
