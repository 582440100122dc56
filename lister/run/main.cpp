#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "common/console_output.h"
#include "lister/exports/download_links.h"
#include "lister/exports/export_client.h"
#include "lister/exports/web_exports.h"
#include "lister/exports/json_export.h"
#include "lister/exports/zip_export.h"
#include "lister/lists/background_worker.h"
#include "lister/report/file_base_report.h"
#include "lister/run/command_line.h"
#include "lister/run/interrupted_run.h"
#include "lister/run/output_preflight.h"
#include "lister/run/run_driver.h"
#include "platform/console/byte_sink.h"
#include "platform/console/renderers.h"
#include "platform/console/text_console.h"
#include "platform/dos/clock.h"
#include "platform/dos/environment.h"
#include "platform/dos/path_resolver.h"
#include "platform/dos/standard_streams.h"

int main(int argc, char** argv) {
  dos::OpenClosedStandardStreams();
  // Before anything else: --help, --version and a bad argument touch no file and no terminal.
  const lister::CommandLine commandLine = lister::ParseCommandLine(argc, argv);
  if (commandLine.action != common::CommandAction::kRun) {
    return common::AnswerCommandLine(commandLine.action, lister::kCommand, commandLine.error, lister::Usage(),
                                     lister::VersionLine());
  }

  // Under cron or in a pipe whose reader has gone, the lists still matter more than the
  // screen: a failed console write is dropped instead of killing the run.
  std::signal(SIGPIPE, SIG_IGN);

  console::FdSink out(1);
  const bool live = console::StdoutIsCapableTerminal();
  std::unique_ptr<console::ConsoleRenderer> renderer =
      live ? console::MakeLiveRenderer(out) : console::MakeTranscriptRenderer(out);
  console::TextConsole screen(renderer.get());
  dos::Clock clock;

  int exitCode = 0;
  std::string runtimeError;
  {
    dos::PathResolver paths(dos::SystemEnv);
    lister::RunState run(paths, clock, dos::SystemEnv);
    lister::EndRunOnSignals(live ? console::LiveScreenRestore(console::TextConsole::kHeight) : "",
                            run.services.programName.view());
    // The check of the file base and the exports take the run's facts as the lists are
    // written, each on a thread of the worker's; without them nothing changes. The worker
    // stops its threads before the clients go.
    const lister::RunOptions& options = commandLine.settings;
    lister::OutputPreflight preflight(options);
    if (preflight.HasOutputs()) run.filesCheck = &preflight;
    std::optional<lister::FileBaseReport> report;
    std::optional<lister::WebExports> web;
    std::optional<lister::JsonExport> json;
    std::optional<lister::ExportClient> jsonClient;
    std::optional<lister::ZipExport> zip;
    lister::BackgroundWorker worker;
    if (!options.reportFile.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      worker.Add(report.emplace(options.reportFile, tmp != nullptr && *tmp != '\0' ? tmp : "/tmp",
                                dos::SystemEnv));
    }
    if (!options.htmlDir.empty()) {
      std::string unused;  // the command line has checked them
      web.emplace(options.htmlDir, lister::DownloadLinks(lister::ParseDownloadMappings(options.downloadUrls, unused)));
      web->AddTo(worker);
    }
    if (!options.jsonPath.empty()) {
      worker.Add(jsonClient.emplace(json.emplace(options.jsonPath, !options.htmlDir.empty())));
    }
    if (!options.zipPath.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      worker.Add(zip.emplace(options.zipPath, tmp != nullptr && *tmp != '\0' ? tmp : "/tmp"));
    }
    if (!worker.empty()) run.observer = &worker;
    // The archive takes the lists' blocks as they go to the disk, on a thread of the worker's.
    std::optional<lister::ForwardListBlocks> listBlocks;
    if (zip.has_value()) listBlocks.emplace(run.lists, worker);
    common::ConsoleContext context;
    context.console = &screen;
    context.clock = &clock;
    context.programName = run.services.programName;
    context.programVersion = run.services.programVersion;
    common::ConsoleScope scope(context);
    exitCode = lister::RunLister(run, runtimeError);
    // A cron line can mail the report only when there is something to mend.
    if (exitCode == 0 && options.reportExit && report.has_value() && report->FoundProblems()) {
      exitCode = lister::kExitReportFoundProblems;
    }
    screen.Finish();
    // Leaving this block drops every output a failed run did not finish: the old files stay.
  }
  if (!runtimeError.empty()) {
    out.Write(runtimeError);
    out.Flush();
  }
  return exitCode;
}
