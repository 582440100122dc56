#pragma once
// The command-line machinery both programs share. Each program keeps a table of its own
// options (a name, at most one value, one help line, where the value goes); --help and
// --version are built in. Parsing looks at the arguments only: nothing is read, written
// or shown until main has the parsed result.
//
//   const common::OptionRow<Settings> kOptions[] = {
//       {"--report", "FILE", "write a report of the run to FILE",
//        [](Settings& s, std::string_view v) { s.reportFile = std::string(v); }},
//   };
//   auto parsed = common::ParseCommandLine<Settings>(kOptions, argc, argv);
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common {

enum class CommandAction { kRun, kHelp, kVersion, kUsageError };

template <class Settings>
struct OptionRow {
  std::string_view name;       // with its dashes: "--report"
  std::string_view valueName;  // "FILE"; empty for an option without a value
  std::string_view help;       // one line of the usage
  void (*store)(Settings& settings, std::string_view value);
};

template <class Settings>
struct ParsedCommandLine {
  CommandAction action = CommandAction::kRun;
  std::string error;  // for kUsageError: one line, without the program's name
  Settings settings;
};

// The pieces of one argument: "--name=value" splits at the first '=', anything else is a
// name alone. Only arguments that start with '-' (and are not "-" alone) are options.
struct ArgumentParts {
  bool isOption = false;
  std::string_view name;
  bool hasValue = false;
  std::string_view value;
};
ArgumentParts SplitArgument(std::string_view argument);

// The usage's list of options: the built-in --help and --version, then the rows given,
// one line each with the help text in a column of its own.
struct OptionHelp {
  std::string_view name;
  std::string_view valueName;
  std::string_view help;
};
std::string OptionList(std::span<const OptionHelp> rows);

// The parts of both programs' usage that must read the same: where the BBS is found, and
// what the DOS error numbers of a runtime error mean.
inline constexpr std::string_view kEnvironmentHelp =
    "Environment:\n"
    "  PROBOARD         ProBoard's system folder, a host path or a DOS path (C:\\PB)\n"
    "  LORVANE_DRIVE_X  the host folder that DOS drive X: stands for (X: A to Z)\n";
inline constexpr std::string_view kRuntimeErrorHelp =
    "  NNN    \"Runtime error NNN at ...\": the DOS error number of a failed file\n"
    "         operation (2 file not found, 3 path not found, 5 access denied,\n"
    "         100 file too short, 101 disk full); the line after it says which\n"
    "         file and why\n";

// "lorvane (Lorvane) v0.9Γ": the command, the name the program shows, the version, as UTF-8.
std::string VersionLine(std::string_view command, std::string_view shownName);

// What main does for any action but kRun: usage or version on standard output (exit 0),
// or "<command>: <error>" and the usage on standard error (exit 2).
[[nodiscard]] int AnswerCommandLine(CommandAction action, std::string_view command,
                                    std::string_view error, std::string_view usage,
                                    std::string_view versionLine);

inline constexpr int kExitUsageError = 2;

// Every argument is looked at before anything happens: an error anywhere wins over --help,
// --help over --version. A value is given as "--name VALUE" or "--name=VALUE"; an option
// given twice keeps its last value.
template <class Settings>
ParsedCommandLine<Settings> ParseCommandLine(std::span<const OptionRow<Settings>> table, int argc,
                                             const char* const* argv) {
  ParsedCommandLine<Settings> parsed;
  bool help = false;
  bool version = false;
  const auto fail = [&parsed](std::string message) {
    parsed.action = CommandAction::kUsageError;
    parsed.error = std::move(message);
    return parsed;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const ArgumentParts parts = SplitArgument(argument);
    if (!parts.isOption) return fail("unexpected argument '" + std::string(argument) + "'");
    if (parts.name == "--help" || parts.name == "--version") {
      if (parts.hasValue) return fail("option '" + std::string(parts.name) + "' takes no value");
      (parts.name == "--help" ? help : version) = true;
      continue;
    }
    const OptionRow<Settings>* row = nullptr;
    for (const OptionRow<Settings>& candidate : table) {
      if (candidate.name == parts.name) row = &candidate;
    }
    if (row == nullptr) return fail("unknown option '" + std::string(parts.name) + "'");
    if (row->valueName.empty()) {
      if (parts.hasValue) return fail("option '" + std::string(parts.name) + "' takes no value");
      row->store(parsed.settings, {});
      continue;
    }
    std::string_view value = parts.value;
    if (!parts.hasValue) {
      if (i + 1 >= argc) {
        return fail("option '" + std::string(parts.name) + "' needs a value (" + std::string(row->valueName) + ")");
      }
      value = argv[++i];
    }
    // An empty name would quietly mean "not asked for": the run would go without the output.
    if (value.empty()) {
      return fail("option '" + std::string(parts.name) + "' needs a value (" + std::string(row->valueName) + ")");
    }
    row->store(parsed.settings, value);
  }
  if (help) {
    parsed.action = CommandAction::kHelp;
  } else if (version) {
    parsed.action = CommandAction::kVersion;
  }
  return parsed;
}

template <class Settings>
std::string OptionList(std::span<const OptionRow<Settings>> table) {
  std::vector<OptionHelp> rows;
  for (const OptionRow<Settings>& row : table) rows.push_back({row.name, row.valueName, row.help});
  return OptionList(std::span<const OptionHelp>(rows));
}

}  // namespace common
