// Setup: the full-screen editor of SETUP.CFG.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/console_output.h"
#include "common/program_version.h"
#include "common/run_end.h"
#include "platform/console/byte_sink.h"
#include "platform/console/renderers.h"
#include "platform/console/text_console.h"
#include "platform/dos/clock.h"
#include "platform/dos/environment.h"
#include "platform/dos/path_resolver.h"
#include "platform/dos/standard_streams.h"
#include "platform/tui/terminal.h"
#include "setup/command_line.h"
#include "setup/setup_app.h"
#include "setup/setup_cfg_file.h"

int main(int argc, char** argv) {
  dos::OpenClosedStandardStreams();
  // Before anything else: --help, --version and a bad argument touch no file and no terminal.
  const setup::CommandLine commandLine = setup::ParseCommandLine(argc, argv);
  if (commandLine.action != common::CommandAction::kRun) {
    return common::AnswerCommandLine(commandLine.action, setup::kCommand, commandLine.error, setup::Usage(),
                                     setup::VersionLine());
  }

  // Before the screen is taken, FatalError writes to the plain console.
  console::FdSink out(STDOUT_FILENO);
  auto transcript = console::MakeTranscriptRenderer(out);
  console::TextConsole plain(transcript.get());
  dos::Clock clock;
  common::ConsoleContext context;
  context.console = &plain;
  context.clock = &clock;
  context.programName = "Setup";
  context.programVersion = common::kProgramVersion;
  common::ConsoleScope scope(context);

  // Every way out below runs after the application, and with it the terminal backend,
  // has been destroyed: the terminal is in its normal state before anything is written.
  try {
    dos::PathResolver paths;
    setup::CfgFiles files(paths);
    setup::TSetupApp app(tui::MakeTerminal(), paths, files, dos::SystemEnv, tui::TerminalProblem);
    app.Init();
    app.Run();
    app.Done();
  } catch (const tui::TerminalEnded& end) {
    std::fprintf(stderr, "Setup: interrupted\n");
    return 128 + end.signal;
  } catch (const common::RunEnded& end) {
    plain.Finish();
    if (!end.report.empty()) {
      out.Write(end.report);
      out.Flush();
    }
    return end.exitCode;
  } catch (const tui::TerminalUnavailable& problem) {
    std::fprintf(stderr, "Setup: the terminal UI cannot start: %s\n", problem.what());
    return 1;
  } catch (...) {
    // Caught only so that unwinding gives the terminal back before the program aborts.
    throw;
  }
  return 0;
}
