/*
 * Keeps a text log named after the program. LogLine is the way in: on its first call for a RunLog
 * it has LogHeader create or extend the file with a header, then it appends the text behind the
 * time of day. The headerWritten flag in the RunLog carries this between calls, so one run must
 * pass the same RunLog throughout.
 */
#include "lister/lists/run_log.h"

#include "common/file_helpers.h"
#include "common/io_check.h"
#include "common/text_helpers.h"
#include "platform/dos/text_writer.h"

namespace lister {

namespace {

const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

ShortString HeaderLine(const dos::LocalDateTime& now, const ShortString& name,
                       const ShortString& version) {
  ShortString line = "----------  ";
  // The remainder keeps the index within the table: a day number of 7 would read as Sunday.
  line += kDayNames[now.dayOfWeek % 7];
  line += ' ';
  line += common::FormatInt(now.day);
  line += ' ';
  // A month outside 1 to 12 leaves its place empty instead of reading past the table.
  if (now.month >= 1 && now.month <= 12) line += kMonthNames[now.month - 1];
  line += ' ';
  // This counts years from 1900 and is not cut to two digits: 1999 gives 99, 2024 gives 124.
  line += common::FormatInt(static_cast<std::int64_t>(now.year) - 1900);
  line += ", ";
  line += name;
  line += ' ';
  line += version;
  return line;
}

// Only the hour is padded with a blank: 9:05:07 becomes ">  9:05:07" and two blanks.
ShortString LogTimePrefix(const dos::LocalDateTime& now) {
  ShortString prefix = "> ";
  prefix += common::PadLeft(common::FormatInt(now.hour), 2);
  prefix += ':';
  prefix += common::PadLeftWith(common::FormatInt(now.minute), 2, '0');
  prefix += ':';
  prefix += common::PadLeftWith(common::FormatInt(now.second), 2, '0');
  prefix += "  ";
  return prefix;
}

void LogHeader(const RunServices& services, const ShortString& name, const ShortString& version) {
  const ShortString fileName = LogFileName(name);
  dos::TextWriter log;
  if (common::FileExists(services.paths, fileName)) {
    IO_CHECK(log.Append(services.paths, fileName.view()));
  } else {
    IO_CHECK(log.Create(services.paths, fileName.view()));
  }
  // The empty line sets this run's header apart from the lines of the run before.
  IO_CHECK(log.WriteLine(""));
  IO_CHECK(log.WriteLine(HeaderLine(services.clock.Now(), name, version).view()));
  IO_CHECK(log.Close());
}

}  // namespace

ShortString LogFileName(const ShortString& programName) { return programName + ".LOG"; }

void LogLine(const RunServices& services, RunLog& runLog, const ShortString& text) {
  if (!runLog.headerWritten) {
    LogHeader(services, services.programName, services.programVersion);
    // Set after the header is written, which also ensures that the file exists for the Append
    // below.
    runLog.headerWritten = true;
  }
  // Opened and closed for every line, so the line is on disk even if the run ends soon after.
  dos::TextWriter log;
  IO_CHECK(log.Append(services.paths, LogFileName(services.programName).view()));
  IO_CHECK(log.Write(LogTimePrefix(services.clock.Now()).view()));
  IO_CHECK(log.WriteLine(text.view()));
  IO_CHECK(log.Close());
}

}  // namespace lister
