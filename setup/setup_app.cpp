/*
 * Runs the Setup application from its start checks to the save question. Init checks the
 * environment and the terminal, takes the screen and loads the settings and areas; Run enters the
 * event loop; Done asks about saving and gives the screen back. Menu commands reach HandleEvent,
 * which opens dialogs on settings and areas_. SaveAtExit then turns areas_ into includeSet and
 * writes it together with settings.
 */
#include "setup/setup_app.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/console_output.h"
#include "common/file_helpers.h"
#include "common/program_version.h"
#include "common/text_helpers.h"
#include "platform/dos/folder_lock.h"
#include "setup/areas_dialog.h"
#include "setup/commands.h"
#include "setup/help_contexts.h"
#include "setup/system_dialog.h"

namespace setup {

std::string AboutText() {
  const std::string version(common::kProgramVersion);
  return "\x03Setup " + version + "\r\x03Part of Lorvane " + version + "\r\x03Written by Quennic";
}

namespace {

struct HintRow {
  std::uint16_t helpCtx;
  const char* hint;
};

constexpr HintRow kHints[] = {
    {hcAbout, "Get information about Setup"},
    {hcSystem, "Specify the All/Newfiles, Statistics and FreqList paths"},
    {hcAreas, "Select the areas you want to include in the lists"},
    {hcExit, "Exit Setup"},
    {hcAllfilesFileName, "Specify path+filename for the Allfiles list"},
    {hcNewfilesFileName, "Specify path+filename for the Newfiles list"},
    {hcDaysInNewfiles, "Specify how many days the Newfiles list should cover"},
    {hcAnsiFileName, "Specify path+filename for the ANSI statistics"},
    {hcAllfilesHeader, "Specify path+filename for the Allfiles header"},
    {hcAllfilesFooter, "Specify path+filename for the Allfiles footer"},
    {hcNewfilesHeader, "Specify path+filename for the Newfiles header"},
    {hcNewfilesFooter, "Specify path+filename for the Newfiles footer"},
    {hcAnsiHeader, "Specify path+filename for the ANSI header"},
    {hcAnsiFooter, "Specify path+filename for the ANSI footer"},
    {hcFreqlist, "Specify path+filename for the FrontDoor Freq list"},
    {hcIncludeAll, "Add all available areas to the include list"},
    {hcIncludeNone, "Remove all include areas from the include list"},
    {hcOkButton, "Accept the settings in this dialog box"},
    {hcCancelButton, "Close the dialog box without making any changes"},
    {hcAvailableList, "Specify the area you want to include"},
    {hcIncludeList, "Specify the area you want to remove"},
};

}  // namespace

std::string HintText(std::uint16_t helpCtx) {
  // The first matching row wins, so a context listed twice would show only its first hint.
  for (const HintRow& row : kHints)
    if (row.helpCtx == helpCtx) return row.hint;
  return {};
}

std::string TSetupStatusLine::Hint(std::uint16_t context) { return HintText(context); }

std::vector<tui::TStatusDef> SetupStatusDefs() {
  using tui::TStatusDef;
  using tui::TStatusItem;
  // A context from 0 to 2051 already matches this first definition, so the two single-context
  // definitions after it take effect only for values above 2051.
  return TStatusDef(0, 2051) + TStatusItem("", tui::kbF10, tui::cmMenu) +
         TStatusItem("~Alt-X~ Exit", tui::kbAltX, tui::cmQuit) + tui::StdStatusKeys() +
         TStatusDef(hcAvailableList, hcAvailableList) + TStatusItem("", tui::kbF10, tui::cmMenu) +
         TStatusItem("~Alt-X~ Exit", tui::kbAltX, tui::cmQuit) +
         // No key: Ins must reach the list itself; a click sends cmError, which nothing takes.
         TStatusItem("~Ins~ Add area", tui::kbNoKey, tui::cmError) + tui::StdStatusKeys() +
         TStatusDef(hcIncludeList, hcIncludeList) + TStatusItem("", tui::kbF10, tui::cmMenu) +
         TStatusItem("~Alt-X~ Exit", tui::kbAltX, tui::cmQuit) +
         TStatusItem("~Del~ Remove area", tui::kbDel, cmRemoveArea) + tui::StdStatusKeys();
}

void ShowAbout() { tui::MessageBox(AboutText(), tui::mfInformation | tui::mfOKButton); }

std::string FileCfgProblemText(const std::string& path, int dosError) {
  std::string why;
  // Three numbers get words; another one is shown as it is, so 32 reads "DOS error 32".
  switch (dosError) {
    case 2: why = "the file is not there"; break;
    case 3: why = "its folder is not there"; break;
    case 5: why = "access denied"; break;
    default: why = "DOS error " + std::to_string(dosError); break;
  }
  // The literal is split after the 0x03 because "C" and "a" are hex digits, and the escape would
  // swallow them.
  return "\x03" "Cannot read the file areas from\r\x03" + path + "\r\x03(" + why +
         ")\r\x03No area can be chosen; the areas\r\x03included now stay as they are.";
}

void ShowFileCfgProblem(const std::string& path, int dosError) {
  const std::string text = FileCfgProblemText(path, dosError);
  tui::TModalHost* host = tui::TModalHost::Current();
  // Without a running host the classic 80 by 25 screen is assumed.
  const tui::TPoint screen = host != nullptr ? host->ScreenSize() : tui::TPoint{80, 25};
  // The path on lines of its own; the box is the classic 40 columns when it fits.
  const int width = std::clamp(static_cast<int>(path.size()) + 6, 40, std::max(40, screen.x));
  // Five columns go to the frame and margins. A path of 50 characters gives a box 56 wide and 51
  // columns of text, so the path stays on one row.
  const int textWidth = width - 5;
  int rows = 0;
  std::size_t start = 0;
  // The last line has no 0x0D after it; its end is taken as the text's size, and start then passes
  // the size and ends the loop.
  while (start <= text.size()) {
    std::size_t end = text.find('\r', start);
    if (end == std::string::npos) end = text.size();
    const int length = std::max(1, static_cast<int>(end - start) - 1);  // without the 0x03
    // Rounds up, as a long line wraps. On an 80-column screen a path of 100 characters has 75
    // columns of text and takes (100 + 74) / 75 = 2 rows.
    rows += (length + textWidth - 1) / textWidth;
    start = end + 1;
  }
  // Five unwrapped lines give a height of 10. The box leaves two screen rows free, but is not made
  // lower than 9.
  const int height = std::min(rows + 5, std::max(9, screen.y - 2));
  tui::MessageBoxRect(tui::TPoint{width, height}, text, tui::mfWarning | tui::mfOKButton);
}

TSetupApp::TSetupApp(std::unique_ptr<tui::EventSource> events, dos::PathResolver& paths, CfgFiles& files,
                     dos::EnvLookup env, TerminalCheck terminalCheck)
    : tui::TApplication(std::move(events)),
      paths_(paths),
      files_(files),
      env_(std::move(env)),
      terminalCheck_(std::move(terminalCheck)) {}

void TSetupApp::Init() {
  if (common::GetEnvDir(env_, "PROBOARD").empty())
    common::FatalError("Cannot find the PROBOARD environment variable", false);
  // No check is made when none was passed in; an empty answer from it means the UI can start.
  if (terminalCheck_) {
    if (std::string problem = terminalCheck_(); !problem.empty()) throw tui::TerminalUnavailable(problem);
  }
  tui::TApplication::Init();
  LoadSettingsAndAreas();
}

void TSetupApp::Run() {
  // The box needs the screen, so the report waits until Init has taken it.
  if (!areas_.Loaded()) ShowFileCfgProblem(areas_.FileCfgPath(), areas_.OpenError());
  tui::TApplication::Run();
}

void TSetupApp::LoadSettingsAndAreas() {
  // includeSet has to be filled before areas_.Load, which is given it.
  LoadSetupCfg(files_, settings, includeSet);
  areas_.Load(paths_, common::GetEnvDir(env_, "PROBOARD"), includeSet);
}

std::unique_ptr<tui::TMenuBar> TSetupApp::InitMenuBar(tui::TRect r) {
  using tui::TMenuItem;
  using tui::TSubMenu;
  // The bar takes only the top row of the rectangle.
  r.b.y = r.a.y + 1;
  return std::make_unique<tui::TMenuBar>(
      r, TSubMenu("~\xF0~", tui::kbAltSpace, tui::hcNoContext) +
             TMenuItem("~A~bout", cmAbout, tui::kbNoKey, hcAbout) +
             TSubMenu("~S~etup", tui::kbAltS, tui::hcNoContext) +
             TMenuItem("S~y~stem", cmSystem, tui::kbNoKey, hcSystem) +
             TMenuItem("~A~reas to include", cmAreas, tui::kbNoKey, hcAreas) + tui::NewLine() +
             TMenuItem("E~x~it", tui::cmQuit, tui::kbAltX, hcExit, "Alt-X"));
}

std::unique_ptr<tui::TStatusLine> TSetupApp::InitStatusLine(tui::TRect r) {
  // The status line takes only the bottom row.
  r.a.y = r.b.y - 1;
  return std::make_unique<TSetupStatusLine>(r, SetupStatusDefs());
}

void TSetupApp::HandleEvent(tui::TEvent& event) {
  // The base class goes first and may use the event up; only a command it leaves over reaches the
  // switch below.
  tui::TApplication::HandleEvent(event);
  if (event.what != tui::evCommand) return;
  switch (event.message.command) {
    case cmAbout:
      ShowAbout();
      break;
    case cmSystem:
      ExecuteSystemDialog(*this, settings);
      break;
    case cmAreas:
      ExecuteAreasDialog(*this, areas_);
      break;
    default:
      break;
  }
  // Also reached by a command the switch does not know, so no leftover command travels further.
  ClearEvent(event);
}

bool TSetupApp::SaveAtExit() {
  // Any answer but Yes, closing the box included, ends Setup without writing.
  if (tui::MessageBox("\r\x03Save changes?", tui::mfConfirmation | tui::mfYesButton | tui::mfNoButton) !=
      tui::cmYes) {
    return true;
  }
  // A run reads SETUP.CFG at its start and writes the outputs it names; a save under it
  // would change them beneath it.
  dos::FolderLock lock;
  // Only a lock held elsewhere stops the save; any other result goes on. The lock object stays in
  // scope until SaveSetupCfg has returned.
  if (lock.TryLock(paths_, common::kSetupCfgName) == dos::FolderLock::kHeldElsewhere) {
    tui::MessageBox("\x03Lorvane is running in this folder:\r\x03SETUP.CFG was not saved.\r"
                    "\x03Your changes are kept; save\r\x03again when the run is over.",
                    tui::mfError | tui::mfOKButton);
    return false;
  }
  // The set is rebuilt from the area lists first, since SaveSetupCfg writes includeSet and knows
  // nothing of areas_.
  areas_.RebuildIncludeSet(includeSet);
  SaveSetupCfg(files_, settings, includeSet);
  return true;
}

void TSetupApp::Done() {
  // Back to the edits without the start's report of FILECFG.PRO again.
  while (!SaveAtExit()) tui::TApplication::Run();
  tui::TApplication::Done();
}

}  // namespace setup
