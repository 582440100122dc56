/*
 * Splits single arguments, builds the option list and version line, and prints the answer when a
 * program is not to run. ParseCommandLine calls SplitArgument on the arguments it walks through; a
 * program then hands the resulting action and its ready-made texts to AnswerCommandLine. No state
 * is kept between calls.
 */
#include "common/command_line_options.h"

#include <algorithm>
#include <cstdio>

#include "common/program_version.h"
#include "platform/console/cp437.h"

namespace common {

namespace {

// The length is passed along because a string_view need not end in a zero byte.
void WriteAll(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

std::string Spelled(const OptionHelp& row) {
  std::string text(row.name);
  if (!row.valueName.empty()) text += " " + std::string(row.valueName);
  return text;
}

}  // namespace

// The parts are views into the argument, so its text must outlive them. "--out=a=b" gives the name
// "--out" and the value "a=b"; "--out=" gives an empty value with hasValue set, which differs from
// "--out" alone.
ArgumentParts SplitArgument(std::string_view argument) {
  ArgumentParts parts;
  parts.isOption = argument.size() > 1 && argument.front() == '-';
  if (!parts.isOption) return parts;
  const std::size_t equals = argument.find('=');
  parts.name = argument.substr(0, equals);
  if (equals != std::string_view::npos) {
    parts.hasValue = true;
    parts.value = argument.substr(equals + 1);
  }
  return parts;
}

std::string OptionList(std::span<const OptionHelp> rows) {
  std::vector<OptionHelp> all = {{"--help", "", "show this help and exit"},
                                 {"--version", "", "show the version and exit"}};
  all.insert(all.end(), rows.begin(), rows.end());
  // A long option does not push every help text to the right: its own starts a line below.
  constexpr std::size_t kLongest = 20;
  std::size_t width = 0;
  for (const OptionHelp& row : all) {
    const std::size_t size = Spelled(row).size();
    if (size <= kLongest) width = std::max(width, size);
  }
  std::string text;
  for (const OptionHelp& row : all) {
    const std::string spelled = Spelled(row);
    text += "  " + spelled;
    // With a width of 13, "--help" gets 9 spaces and its help text starts after 17 characters, the
    // same indent a long option's second line gets.
    text += spelled.size() <= width ? std::string(width - spelled.size() + 2, ' ')
                                    : "\n" + std::string(width + 4, ' ');
    text += std::string(row.help) + "\n";
  }
  return text;
}

std::string VersionLine(std::string_view command, std::string_view shownName) {
  return std::string(command) + " (" + std::string(shownName) + ") " + console::Cp437ToUtf8(kProgramVersion) +
         "\n";
}

int AnswerCommandLine(CommandAction action, std::string_view command, std::string_view error,
                      std::string_view usage, std::string_view versionLine) {
  switch (action) {
    case CommandAction::kHelp:
      WriteAll(stdout, usage);
      return 0;
    case CommandAction::kVersion:
      WriteAll(stdout, versionLine);
      return 0;
    case CommandAction::kUsageError:
    case CommandAction::kRun:
      break;
  }
  WriteAll(stderr, std::string(command) + ": " + std::string(error) + "\n");
  WriteAll(stderr, usage);
  return kExitUsageError;
}

}  // namespace common
