#include "common/console_output.h"

#include <cstdio>
#include <cstdlib>

#include "common/run_end.h"
#include "common/text_helpers.h"
#include "platform/console/pc_colours.h"

namespace common {

namespace {

// The context of the innermost ConsoleScope; each scope restores its predecessor, so
// nothing outlives the scope that installed it.
ConsoleContext* current = nullptr;

console::TextConsole& Console() { return *CurrentConsole().console; }

using console::kBlack;
using console::kBlue;
using console::kDarkGrey;
using console::kLightGrey;
using console::kRed;
using console::kWhite;

constexpr char kShade = '\xB0';

const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

// (80 - L) div 2 with Pascal's truncating div; a line too long for the row gives a column
// outside the window, which the console ignores.
int BannerColumn(std::size_t length) {
  return (console::TextConsole::kWidth - static_cast<int>(length)) / 2;
}

void DrawClosingLine(const ShortString& name, const ShortString& version);

}  // namespace

ConsoleContext& CurrentConsole() {
  if (current == nullptr || current->console == nullptr) {
    std::fputs("console routine used without a ConsoleScope\n", stderr);
    std::abort();
  }
  return *current;
}

ConsoleScope::ConsoleScope(ConsoleContext& context) : previous_(current) { current = &context; }

ConsoleScope::~ConsoleScope() { current = previous_; }

void WriteColoured(std::uint8_t colour, const ShortString& text) {
  console::TextConsole& screen = Console();
  screen.TextColor(colour);
  // The console has no failure to check: the terminal's own errors are its sink's business.
  screen.Write(text.view());
}

void FatalError(const ShortString& message, bool withClosingLine) {
  console::TextConsole& screen = Console();
  screen.Write("\r\n");
  // Written in parts, so a 255-character message is not cut by the prefix.
  screen.Write("\xFE ERROR : ");
  screen.Write(message.view());
  screen.Write("\r\n");
  if (withClosingLine) {
    ConsoleContext& context = CurrentConsole();
    DrawClosingLine(context.programName, context.programVersion);
  }
  // A reported failure must not look like success to cron, an event script or `set -e`.
  throw RunEnded{kExitFatalError, ""};
}

void StartBanner(const ShortString& name, const ShortString& version) {
  ConsoleContext& context = CurrentConsole();
  console::TextConsole& screen = *context.console;
  dos::LocalDateTime now = context.clock->Now();

  screen.TextColor(kBlack);
  screen.TextBackground(kLightGrey);
  ShortString tail = ShortString(", by Quennic, started on ") + kDayNames[now.dayOfWeek % 7] + ", " +
                     FormatInt(now.day) + "-" + FormatInt(now.month) + "-" + FormatInt(now.year) +
                     " at " + FormatInt(now.hour) + ":" + PadLeftWith(FormatInt(now.minute), 2, '0');
  std::size_t length = name.size() + 1 + version.size() + tail.size();

  screen.ClrScr();
  screen.GotoXY(BannerColumn(length), 1);
  WriteColoured(kRed, name + " " + version);
  WriteColoured(kBlack, tail + "\n\r");
  context.startTicks = context.clock->Ticks();
}

void DrawFrame() {
  console::TextConsole& screen = Console();
  screen.SuspendTranscript(true);

  screen.GotoXY(1, 2);
  screen.TextBackground(kLightGrey);
  const ShortString shadeRow(80, kShade);
  for (int i = 0; i < 23; ++i) WriteColoured(kBlue, shadeRow);

  const ShortString rule(72, '\xCD');
  screen.GotoXY(3, 3);
  screen.TextBackground(kBlue);
  WriteColoured(kWhite, ShortString("\xC9") + rule + "\xBB");
  const ShortString side = ShortString("\xBA") + ShortString(72, ' ') + "\xBA";
  for (int row = 4; row <= 21; ++row) {
    screen.GotoXY(3, row);
    WriteColoured(kWhite, side);
  }
  screen.GotoXY(3, 22);
  WriteColoured(kWhite, ShortString("\xC8") + rule + "\xBC");

  screen.TextBackground(kBlack);
  for (int row = 4; row <= 22; ++row) {
    screen.GotoXY(77, row);
    WriteColoured(kDarkGrey, ShortString(2, kShade));
  }
  screen.GotoXY(5, 23);
  WriteColoured(kDarkGrey, ShortString(74, kShade));

  screen.SuspendTranscript(false);
  screen.TextColor(kWhite);
  screen.TextBackground(kBlue);
  screen.Window(4, 4, 75, 21);
}

std::uint16_t ElapsedSeconds(std::int32_t elapsedTicks) {
  // ticks / (1193180 / 65536) in exact integer arithmetic, truncated towards zero; a
  // negative count (a run across the BIOS's midnight) wraps as the 16-bit DOS word did.
  std::int64_t seconds = static_cast<std::int64_t>(elapsedTicks) * 65536 / 1193180;
  return static_cast<std::uint16_t>(seconds);
}

namespace {

void DrawClosingLine(const ShortString& name, const ShortString& version) {
  ConsoleContext& context = CurrentConsole();
  console::TextConsole& screen = *context.console;
  screen.Window(1, 1, console::TextConsole::kWidth, console::TextConsole::kHeight);

  const ShortString front = "Thank you for using ";
  auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(context.clock->Ticks()) -
                                           static_cast<std::uint32_t>(context.startTicks));
  ShortString back = ShortString(", active for ") + FormatInt(ElapsedSeconds(elapsed)) + " seconds";
  std::size_t length = front.size() + name.size() + 1 + version.size() + back.size();

  screen.GotoXY(BannerColumn(length), console::TextConsole::kHeight);
  screen.TextBackground(kLightGrey);
  WriteColoured(kBlack, front);
  WriteColoured(kRed, name + " " + version);
  WriteColoured(kBlack, back);
}

}  // namespace

void ClosingLine(const ShortString& name, const ShortString& version) { DrawClosingLine(name, version); }

}  // namespace common
