/*
 * Turns the argument list into RunOptions and builds the usage and version texts. One option table
 * feeds both the shared parser and the usage's option list, so a new row reaches both.
 * ParseCommandLine first lets the shared parser fill the settings, then checks the rules between
 * options, which no single row can see, and turns a breach into a usage error.
 */
#include "lister/run/command_line.h"

#include <span>
#include <vector>

#include "lister/exports/download_links.h"

namespace lister {

namespace {

// The options besides --help and --version, in the order the usage lists them.
const std::vector<common::OptionRow<RunOptions>>& Options() {
  // Built on the first call and kept until the program ends, so a span over the rows stays valid.
  // Each setter that takes a value copies the view into a string that RunOptions owns. Most
  // assign, so a later call replaces the earlier value; --download-url appends, which is what
  // makes it repeatable. --report-exit has an empty value name and its setter ignores the view.
  static const std::vector<common::OptionRow<RunOptions>> rows = {
      {"--report", "FILE",
       "also check the file base and write the findings to FILE",
       [](RunOptions& o, std::string_view v) { o.reportFile = std::string(v); }},
      {"--report-exit", "", "end with exit code 3 when the report found a problem",
       [](RunOptions& o, std::string_view) { o.reportExit = true; }},
      {"--html", "DIR", "also write the file base as web pages into the folder DIR",
       [](RunOptions& o, std::string_view v) { o.htmlDir = std::string(v); }},
      {"--json", "FILE", "also write the file base as one JSON document to FILE",
       [](RunOptions& o, std::string_view v) { o.jsonPath = std::string(v); }},
      {"--zip", "FILE", "also pack the Allfiles and Newfiles lists into one ZIP archive",
       [](RunOptions& o, std::string_view v) { o.zipPath = std::string(v); }},
      {"--download-url", "DOSFOLDER=URL",
       "link the web pages' files under DOSFOLDER to URL (repeatable)",
       [](RunOptions& o, std::string_view v) { o.downloadUrls.emplace_back(v); }},
  };
  return rows;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine parsed = common::ParseCommandLine<RunOptions>(std::span(Options()), argc, argv);
  // The parser's own message must stand; the checks below would overwrite it.
  if (parsed.action == common::CommandAction::kUsageError) return parsed;
  std::string error;
  // Applies to a real run only, so --report-exit without --report does not get in the way of
  // --help or --version.
  if (parsed.action == common::CommandAction::kRun && parsed.settings.reportExit &&
      parsed.settings.reportFile.empty()) {
    error = "option '--report-exit' needs --report FILE";
  }
  if (error.empty() && !parsed.settings.downloadUrls.empty()) {
    // Only the error text is wanted here. The mappings are dropped, and main parses the same
    // strings again when it builds the links.
    static_cast<void>(ParseDownloadMappings(parsed.settings.downloadUrls, error));
    // A mapping error takes precedence over the missing --html, since there is room for one
    // message.
    if (error.empty() && parsed.settings.htmlDir.empty()) error = "option '--download-url' needs --html";
  }
  if (!error.empty()) {
    // With this action main answers with the error and returns before it touches the terminal or
    // starts the run.
    parsed.action = common::CommandAction::kUsageError;
    parsed.error = error;
  }
  return parsed;
}

std::string Usage() {
  // Only the option list comes from the table. The rest is fixed text and must be kept in step by
  // hand: exit code 3 is kExitReportFoundProblems, and 128+N is what EndOnSignal passes to _exit,
  // so SIGINT (2) ends with 130.
  return "Usage: lorvane [OPTION]...\n"
         "Writes the file lists of a ProBoard BBS that SETUP.CFG names: the Allfiles\n"
         "list, the Newfiles list (the files of the last N days), an ANSI statistics\n"
         "screen and a FrontDoor file-request list. Files that a listing names but the\n"
         "disk lacks are logged in Lorvane.LOG. With --report it also checks the file\n"
         "base, read-only: files that are missing, files in an area's folder that its\n"
         "listing does not name, and names listed more than once.\n"
         "\n"
         "Start it in the folder that holds SETUP.CFG (made with lorvane-setup). On a\n"
         "terminal it shows its progress screen; otherwise it writes a plain transcript.\n"
         "\n"
         "With --html and --json the same run also writes the file base for the web and\n"
         "for other tools: in DIR index.html, a page per area (area-0001.html, split\n"
         "into area-0001-2.html ... every 1,000 files), new.html (new-2.html ...),\n"
         "search.html with its index (search-0001.js ...), lorvane.css and lorvane.js;\n"
         "FILE is a UTF-8 JSON document (see docs/json-export.md). Each file is replaced\n"
         "whole; pages the run no longer has are removed. --download-url links the files\n"
         "of the pages to their downloads: with C:\\FILES=https://bbs.example.org/f,\n"
         "C:\\FILES\\COMM\\TELIX.ZIP links to https://bbs.example.org/f/COMM/TELIX.ZIP.\n"
         "With --zip the lists go into a ZIP archive too, under their DOS names, for\n"
         "callers to download in one piece.\n"
         "\n"
         "Options:\n" +
         common::OptionList(std::span(Options())) + "\n" + std::string(common::kEnvironmentHelp) +
         "\n"
         "Exit status:\n"
         "  0      a normal run\n"
         "  1      a reported error (the \"ERROR : ...\" line)\n"
         "  2      an argument it does not understand; nothing was read or written\n"
         "  3      with --report-exit: every list written, and the report found a problem\n"
         "         (a missing or unlisted file, a folder not found, a name listed twice);\n"
         "         DOS error 3 below ends with 3 too, after \"Runtime error 003\"\n" +
         std::string(common::kRuntimeErrorHelp) +
         "  128+N  ended by signal N; a list not yet finished leaves the old one whole\n";
}

std::string VersionLine() { return common::VersionLine(kCommand, "Lorvane"); }

}  // namespace lister
