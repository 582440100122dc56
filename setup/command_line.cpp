/*
 * Supplies the parser, the usage text and the version line for Setup's command line. Parsing and
 * usage read the same option table, so an option added there is both accepted and listed.
 */
#include "setup/command_line.h"

#include <span>
#include <vector>

namespace setup {

namespace {

// The options besides --help and --version, in the order the usage lists them.
const std::vector<common::OptionRow<SetupOptions>>& Options() {
  // A static table outlives each call, so the spans made from it stay valid. It is empty now,
  // leaving only the common options.
  static const std::vector<common::OptionRow<SetupOptions>> rows = {};
  return rows;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  return common::ParseCommandLine<SetupOptions>(std::span(Options()), argc, argv);
}

std::string Usage() {
  // The exit codes below must match what main returns: 1 when the terminal cannot start, and 128
  // plus the signal number when interrupted, so signal 15 gives 143.
  return "Usage: lorvane-setup [OPTION]...\n"
         "Edits SETUP.CFG, the settings of lorvane, on a full screen: the names of the\n"
         "lists and of their header and footer files, the days the Newfiles list\n"
         "covers, and the file areas the lists include.\n"
         "\n"
         "Start it on a terminal in the folder that holds SETUP.CFG (or is to hold it).\n"
         "F10 opens the menu; Alt-X leaves and asks whether to save the changes.\n"
         "\n"
         "Options:\n" +
         common::OptionList(std::span(Options())) + "\n" + std::string(common::kEnvironmentHelp) +
         "\n"
         "Exit status:\n"
         "  0      left normally, saved or not\n"
         "  1      a reported error (the \"ERROR : ...\" line) or no usable terminal\n"
         "  2      an argument it does not understand; nothing was read or written\n" +
         std::string(common::kRuntimeErrorHelp) +
         "  128+N  ended by signal N or by the loss of the terminal; nothing saved\n";
}

std::string VersionLine() { return common::VersionLine(kCommand, "Setup"); }

}  // namespace setup
