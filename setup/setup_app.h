#pragma once
// The Setup application: start-up, menu bar, status line with hints, command dispatch,
// the About box, and the save question at exit.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/setup_settings.h"
#include "platform/dos/environment.h"
#include "platform/dos/path_resolver.h"
#include "platform/tui/terminal.h"
#include "platform/tui/tui.h"
#include "setup/area_lists.h"
#include "setup/setup_cfg_file.h"

namespace setup {

// Three lines, each centred: the program, the package, the author.
std::string AboutText();

// The hint of a help context; empty for every context without one.
std::string HintText(std::uint16_t helpCtx);

class TSetupStatusLine : public tui::TStatusLine {
 public:
  using tui::TStatusLine::TStatusLine;
  std::string Hint(std::uint16_t context) override;
};

// The status definitions by help-context range, in the order they are tried.
std::vector<tui::TStatusDef> SetupStatusDefs();

void ShowAbout();

// What Setup says at the start when FILECFG.PRO cannot be opened: the path it looked at
// and why, in the lines of a message box (0x0D between them, each centred).
std::string FileCfgProblemText(const std::string& path, int dosError);
// Shows it in a warning box wide enough for the path (as the screen allows).
void ShowFileCfgProblem(const std::string& path, int dosError);

class TSetupApp : public tui::TApplication {
 public:
  // Why the terminal UI cannot start, or empty; the program passes the terminal's check.
  using TerminalCheck = std::function<std::string()>;

  TSetupApp(std::unique_ptr<tui::EventSource> events, dos::PathResolver& paths, CfgFiles& files,
            dos::EnvLookup env, TerminalCheck terminalCheck = nullptr);

  // The PROBOARD check first (FatalError on the plain console, before the screen is
  // taken), then the screen, then LoadSettingsAndAreas. A terminal that cannot take the UI
  // throws tui::TerminalUnavailable.
  void Init();
  // The event loop; a FILECFG.PRO that could not be opened is reported first, once.
  void Run() override;
  // "Save changes?"; only Yes rebuilds includeSet and writes SETUP.CFG. While a run of the
  // generator holds the folder's lock, a message box says so and the application goes on
  // with the edits kept, to be left (and saved) again later. Then the screen is given back.
  void Done();

  void HandleEvent(tui::TEvent& event) override;
  std::unique_ptr<tui::TMenuBar> InitMenuBar(tui::TRect r) override;
  std::unique_ptr<tui::TStatusLine> InitStatusLine(tui::TRect r) override;

  common::SetupSettings settings;
  common::AreaIncludeSet includeSet;

  AreaLists& Areas() { return areas_; }

 private:
  void LoadSettingsAndAreas();
  // False when the changes were to be saved but a run holds the lock.
  bool SaveAtExit();

  dos::PathResolver& paths_;
  CfgFiles& files_;
  dos::EnvLookup env_;
  TerminalCheck terminalCheck_;
  AreaLists areas_;
};

}  // namespace setup
