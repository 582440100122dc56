// The shared command-line machinery on a table of two options: one with a value, one without.
#include "common/command_line_options.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace {

using common::CommandAction;

// What the table's setters write to; the defaults are what a command line without options must
// give.
struct Settings {
  std::string report;
  bool quiet = false;
};

// An empty value name marks an option that takes no value; its setter ignores the second argument.
const common::OptionRow<Settings> kTable[] = {
    {"--report", "FILE", "write a report to FILE", [](Settings& s, std::string_view v) { s.report = std::string(v); }},
    {"--quiet", "", "say less", [](Settings& s, std::string_view) { s.quiet = true; }},
};

// Puts a program name in front, as a real argv has one and the parser must skip it. The vector is
// taken by value, so the caller's list stays as it was. No null pointer follows the last argument:
// the parser has to go by the count.
common::ParsedCommandLine<Settings> Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "prog");
  return common::ParseCommandLine<Settings>(std::span(kTable), static_cast<int>(arguments.size()),
                                            arguments.data());
}

// One command line and what must come of it; report and quiet count only where action is not a
// usage error.
struct Case {
  std::vector<const char*> arguments;
  CommandAction action;
  std::string error;
  std::string report;
  bool quiet;
};

TEST(ParseCommandLine, EveryFormOfArgument) {
  // The rows also settle which rule wins: a repeated option keeps its last value, so "a" then "b"
  // gives "b"; --help beats --version in either place it may stand after it; an empty value counts
  // as missing in both spellings; and names match by exact case.
  const Case cases[] = {
      {{}, CommandAction::kRun, "", "", false},
      {{"--help"}, CommandAction::kHelp, "", "", false},
      {{"--version"}, CommandAction::kVersion, "", "", false},
      {{"--version", "--help"}, CommandAction::kHelp, "", "", false},
      {{"--report", "out.txt"}, CommandAction::kRun, "", "out.txt", false},
      {{"--report=out.txt"}, CommandAction::kRun, "", "out.txt", false},
      {{"--report=a=b"}, CommandAction::kRun, "", "a=b", false},  // split at the first '='
      {{"--report="}, CommandAction::kUsageError, "option '--report' needs a value (FILE)", "", false},
      {{"--report", ""}, CommandAction::kUsageError, "option '--report' needs a value (FILE)", "", false},
      {{"--report", "--quiet"}, CommandAction::kRun, "", "--quiet", false},  // the next argument is the value
      {{"--report", "a", "--report", "b", "--quiet"}, CommandAction::kRun, "", "b", true},
      {{"--report"}, CommandAction::kUsageError, "option '--report' needs a value (FILE)", "", false},
      {{"--quiet=yes"}, CommandAction::kUsageError, "option '--quiet' takes no value", "", false},
      {{"--help=me"}, CommandAction::kUsageError, "option '--help' takes no value", "", false},
      {{"--bogus"}, CommandAction::kUsageError, "unknown option '--bogus'", "", false},
      {{"--bogus=1"}, CommandAction::kUsageError, "unknown option '--bogus'", "", false},
      {{"-h"}, CommandAction::kUsageError, "unknown option '-h'", "", false},
      {{"--Help"}, CommandAction::kUsageError, "unknown option '--Help'", "", false},
      {{"SETUP.CFG"}, CommandAction::kUsageError, "unexpected argument 'SETUP.CFG'", "", false},
      {{"-"}, CommandAction::kUsageError, "unexpected argument '-'", "", false},
      {{""}, CommandAction::kUsageError, "unexpected argument ''", "", false},
      // A bad argument anywhere wins over --help: a typo in a script must not pass.
      {{"--help", "--bogus"}, CommandAction::kUsageError, "unknown option '--bogus'", "", false},
  };
  for (const Case& c : cases) {
    // The brackets make an empty argument visible, as " []". The trace names the failing row,
    // since all rows share the same checks.
    std::string shown;
    for (const char* a : c.arguments) shown += std::string(" [") + a + "]";
    SCOPED_TRACE(shown);
    const auto parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.error, c.error);
    // After a usage error the settings are not compared, so the parser may leave them partly
    // filled.
    if (c.action != CommandAction::kUsageError) {
      EXPECT_EQ(parsed.settings.report, c.report);
      EXPECT_EQ(parsed.settings.quiet, c.quiet);
    }
  }
}

// The help texts start after 2 + 13 + 2 = 17 characters, and the shorter spellings are padded to
// that.
TEST(OptionList, BuiltInOptionsFirstAndTheHelpTextsInOneColumn) {
  // The widest spelling is "--report FILE" (13 characters); two spaces follow it.
  EXPECT_EQ(common::OptionList<Settings>(std::span(kTable)),
            "  --help         show this help and exit\n"
            "  --version      show the version and exit\n"
            "  --report FILE  write a report to FILE\n"
            "  --quiet        say less\n");
}

// "--download-url DOSFOLDER=URL" has 28 characters. It does not widen the column, which "--report
// FILE" still sets at 17, and its own help text is indented to that column. Rows without setters
// are enough here, as a list needs only the texts.
TEST(OptionList, ASpellingLongerThanTwentyPutsItsHelpOnTheNextLine) {
  const common::OptionHelp rows[] = {{"--report", "FILE", "write a report to FILE"},
                                     {"--download-url", "DOSFOLDER=URL", "link the files"}};
  EXPECT_EQ(common::OptionList(std::span<const common::OptionHelp>(rows)),
            "  --help         show this help and exit\n"
            "  --version      show the version and exit\n"
            "  --report FILE  write a report to FILE\n"
            "  --download-url DOSFOLDER=URL\n"
            "                 link the files\n");
}

// The two bytes before the line end are the UTF-8 form of the Greek capital gamma.
TEST(VersionLine, CommandShownNameAndTheVersionInUtf8) {
  EXPECT_EQ(common::VersionLine("lorvane", "Lorvane"), "lorvane (Lorvane) v0.9\xCE\x93\n");
}

}  // namespace
