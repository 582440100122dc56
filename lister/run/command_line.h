#pragma once
// The generator's command line: its options, its usage and its version line.
#include <string>
#include <string_view>
#include <vector>

#include "common/command_line_options.h"

namespace lister {

inline constexpr std::string_view kCommand = "lorvane";

// What the command line asks of a run beyond the lists that SETUP.CFG names. An option
// added to the table in command_line.cpp stores its value here.
struct RunOptions {
  std::string reportFile;  // --report: where the check of the file base goes; empty: no check
  std::string htmlDir;   // --html: the folder of the web pages
  std::string jsonPath;  // --json: the JSON document
  std::string zipPath;   // --zip: the lists in one ZIP archive
  bool reportExit = false;  // --report-exit: a problem the report found ends the run with 3
  // --download-url, each time it is given: DOSFOLDER=URL, checked by ParseCommandLine.
  std::vector<std::string> downloadUrls;
};

// The exit code of a run whose report found a problem, with --report-exit.
inline constexpr int kExitReportFoundProblems = 3;

using CommandLine = common::ParsedCommandLine<RunOptions>;

CommandLine ParseCommandLine(int argc, const char* const* argv);
std::string Usage();
std::string VersionLine();

}  // namespace lister
