#pragma once
// Setup's command line: its options, its usage and its version line.
#include <string>
#include <string_view>

#include "common/command_line_options.h"

namespace setup {

inline constexpr std::string_view kCommand = "lorvane-setup";

// What the command line asks of Setup; an option added to the table in command_line.cpp
// stores its value here.
struct SetupOptions {};

using CommandLine = common::ParsedCommandLine<SetupOptions>;

CommandLine ParseCommandLine(int argc, const char* const* argv);
std::string Usage();
std::string VersionLine();

}  // namespace setup
