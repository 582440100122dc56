#pragma once
// The console routines both programs share: coloured output, the fatal-error report, the
// start banner, the background frame and the closing line. They write to the console of
// the current ConsoleScope.
#include <cstdint>

#include "common/short_string.h"
#include "platform/console/text_console.h"
#include "platform/dos/clock.h"

namespace common {

struct ConsoleContext {
  console::TextConsole* console = nullptr;
  const dos::Clock* clock = nullptr;
  std::int32_t startTicks = 0;
  ShortString programName;     // for the closing line that FatalError shows
  ShortString programVersion;
};

// The context of the running program; one is installed by ConsoleScope.
ConsoleContext& CurrentConsole();

class ConsoleScope {
 public:
  explicit ConsoleScope(ConsoleContext& context);
  ~ConsoleScope();
  ConsoleScope(const ConsoleScope&) = delete;
  ConsoleScope& operator=(const ConsoleScope&) = delete;

 private:
  ConsoleContext* previous_;
};

void WriteColoured(std::uint8_t colour, const ShortString& text);
[[noreturn]] void FatalError(const ShortString& message, bool withClosingLine);
void StartBanner(const ShortString& name, const ShortString& version);
void DrawFrame();
// Shows the closing line; the run's normal end, after which the program returns 0.
void ClosingLine(const ShortString& name, const ShortString& version);

// Seconds of the closing line for an elapsed tick count (signed 32-bit difference).
std::uint16_t ElapsedSeconds(std::int32_t elapsedTicks);

}  // namespace common
