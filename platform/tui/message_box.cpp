/*
 * Builds a dialog from the option bits, runs it modally through the current host and returns the
 * resulting command. The fixed-size and printf-style forms both end in MessageBoxRect, which
 * throws std::logic_error when no host is alive.
 */
#include "platform/tui/message_box.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tui/button.h"
#include "platform/tui/dialog.h"
#include "platform/tui/static_text.h"

namespace tui {

std::uint16_t MessageBox(std::string_view text, std::uint16_t options) {
  return MessageBoxRect(TPoint{40, 9}, text, options);
}

std::uint16_t MessageBoxRect(TPoint size, std::string_view text, std::uint16_t options) {
  TModalHost* host = TModalHost::Current();
  if (host == nullptr) throw std::logic_error("MessageBox needs a running program");
  static const char* const titles[] = {"Warning", "Error", "Information", "Confirm"};
  static const char* const names[] = {"~Y~es", "~N~o", "O~K~", "Cancel"};
  static const std::uint16_t commands[] = {cmYes, cmNo, cmOK, cmCancel};

  auto dialog = std::make_unique<TDialog>(TRect(TPoint{0, 0}, size), titles[options & 0x3]);
  dialog->options |= ofCentered;
  dialog->Insert(std::make_unique<TStaticText>(TRect(3, 2, dialog->size.x - 2, dialog->size.y - 3), std::string(text)));
  std::vector<std::unique_ptr<TButton>> buttons;
  // Starting at -2 cancels the gap counted after the last button: two buttons give -2 + 12 + 12 =
  // 22, so in a 40-column box the row starts at (40 - 22) / 2 = 9.
  int x = -2;
  for (int i = 0; i < 4; ++i) {
    if ((options & (0x0100 << i)) == 0) continue;
    buttons.push_back(std::make_unique<TButton>(TRect(0, 0, 10, 2), names[i], commands[i], bfNormal));
    x += buttons.back()->size.x + 2;
  }
  x = (dialog->size.x - x) / 2;
  for (auto& b : buttons) {
    b->MoveTo(x, dialog->size.y - 3);
    x += b->size.x + 2;
    dialog->Insert(std::move(b));
  }
  dialog->SelectNext(true);  // the first button
  // The dialog stays owned here and is destroyed on return; the host only gets a raw pointer.
  return host->ExecModal(dialog.get());
}

std::uint16_t MessageBoxFormat(std::uint16_t options, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  // Output longer than 255 characters is cut to fit, with the terminating zero kept.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return MessageBox(buffer, options);
}

}  // namespace tui
