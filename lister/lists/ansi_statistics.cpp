/*
 * Builds the ANSI statistics screen: header file, centred figure lines, footer file, in that order
 * into one text file. StatisticLine composes each line with one-character colour marks, and
 * WriteAnsiLine measures it before turning the marks into escape sequences. Both must agree on the
 * marks.
 */
#include "lister/lists/ansi_statistics.h"

#include <string>

#include "common/console_output.h"
#include "common/file_helpers.h"
#include "common/io_check.h"
#include "common/text_helpers.h"
#include "platform/console/pc_colours.h"

namespace lister {
namespace {

using common::FormatInt;

constexpr char kLeftArrow = '\xAE';   // «
constexpr char kRightArrow = '\xAF';  // »

void WriteEmptyLine(dos::TextWriter& file) { IO_CHECK(file.WriteLine("")); }

// The frame every statistic line shares: a red left arrow, the system's name and "reports"
// in white, the figures in blinking cyan, a red right arrow. "^", "|" and "~" mark where
// WriteAnsiLine puts the colour changes.
ShortString StatisticLine(const SystemStats& stats, const ShortString& figures) {
  // For 12 users the text is ^« |NAME reports ~12 |users ^», so the mark before "users" ends the
  // cyan of the number.
  return ShortString("^") + kLeftArrow + " |" + stats.systemName + " reports ~" + figures + " ^" +
         kRightArrow;
}

}  // namespace

void WriteAnsiLine(dos::TextWriter& file, ShortString line) {
  // Counted while each mark is still one character; after the replacements the escape sequences
  // would count as visible text and shift the line left.
  const int visible = static_cast<int>(line.length()) - common::CountChar(line, '~') -
                      common::CountChar(line, '|') - common::CountChar(line, '^');
  // Every sequence starts with 0, which resets the attributes, so the blinking set by "~" stops at
  // the next mark.
  common::ReplaceAll(line, "^", "\x1B[0;31;1m");
  common::ReplaceAll(line, "|", "\x1B[0;37;1m");
  common::ReplaceAll(line, "~", "\x1B[0;36;1;5m");
  // 39 visible characters give (79 - 39) / 2 = 20 columns; more than 79 give 0 rather than a
  // negative count.
  const int count = visible <= 79 ? (79 - visible) / 2 : 0;
  std::string out = "\x1B[";
  out += FormatInt(count).view();
  out += 'C';
  out += line.view();
  IO_CHECK(file.WriteLine(out));
}

void WriteAnsiStatistics(const RunServices& services, const RunSettings& settings, const SystemStats& stats) {
  const common::SetupSettings& s = settings.setup;
  const ShortString name = common::NameText(s.AnsiFileName);
  // An empty name turns this list off before anything is created or shown.
  if (name.empty()) return;

  dos::TextWriter ansi;
  if (ansi.Create(services.paths, name) != 0) {
    common::FatalError("Cannot create the ANSI FileName: \"" + name + "\"", true);
  }
  // The console may be null, so it is tested before use.
  if (console::TextConsole* screen = common::CurrentConsole().console) screen->Write("\r\n");
  common::WriteColoured(console::kYellow, common::Centre("Creating ANSI-statistics...", 72));

  common::CopyFileLines(services.paths, common::NameText(s.AnsiHeaderFileName), ansi);
  WriteEmptyLine(ansi);
  WriteAnsiLine(ansi, StatisticLine(stats, FormatInt(stats.systemCalls) + " |system calls in ~" +
                                               FormatInt(stats.onlineDays) + " |on-line days"));
  WriteEmptyLine(ansi);
  WriteAnsiLine(ansi, StatisticLine(stats, FormatInt(stats.userCount) + " |users"));
  WriteEmptyLine(ansi);
  // Whole megabytes, rounded down: 2047 kbytes show as 1.
  WriteAnsiLine(ansi, StatisticLine(stats, FormatInt(stats.totalKbytes / 1024) + " |mbytes available in ~" +
                                               FormatInt(stats.totalFiles) + " |files"));
  WriteAnsiLine(ansi, StatisticLine(stats, FormatInt(stats.downloadedKbytes / 1024) +
                                               " |mbytes downloaded in ~" + FormatInt(stats.totalDownloads) +
                                               " |downloads"));
  WriteEmptyLine(ansi);
  common::CopyFileLines(services.paths, common::NameText(s.AnsiFooterFileName), ansi);
  IO_CHECK(ansi.Close());
}

}  // namespace lister
