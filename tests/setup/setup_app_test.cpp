// Setup's three parts driven headless on the tests' event queue.
#include "setup/setup_app.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/run_end.h"
#include "common/text_helpers.h"
#include "setup/areas_dialog.h"
#include "setup/commands.h"
#include "setup/help_contexts.h"
#include "tests/setup/setup_test_support.h"
#include "tests/support/event_queue.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/headless_console.h"
#include "tests/support/temp_dir.h"

namespace {

using setup_test::CurrentDir;
using setup_test::FileCfg;
using testing_support::TempDir;

class SetupApp : public ::testing::Test {
 protected:
  // Starts Setup on a FILECFG.PRO of these names and, when given, this SETUP.CFG.
  void Start(const std::vector<std::string>& names, const std::optional<std::string>& cfg = std::nullopt) {
    pb_.Write("FILECFG.PRO", FileCfg(names));
    if (cfg) work_.Write("SETUP.CFG", *cfg);
    here_ = std::make_unique<CurrentDir>(work_.path());
    auto events = std::make_unique<testing_support::EventQueue>();
    queue_ = events.get();
    std::string proboard = pb_.str();
    app_ = std::make_unique<setup::TSetupApp>(std::move(events), paths_, files_,
                                              [proboard](std::string_view name) -> std::optional<std::string> {
                                                if (name == "PROBOARD") return proboard;
                                                return std::nullopt;
                                              });
    app_->Init();
  }

  // Runs the queued events, then Alt-X and the answer to "Save changes?".
  void RunAndExit(bool save) {
    q().Key(tui::kbAltX);
    app_->Run();
    q().Call([this] { EXPECT_NE(Screen().find("Save changes?"), std::string::npos); });
    q().Text(save ? "Y" : "N");
    app_->Done();
    EXPECT_TRUE(q().Empty());
  }

  // Runs the queued events inside the application's loop and then quits it without the
  // save question, for tests that only look at the state.
  void Run() {
    q().Command(tui::cmQuit);
    app_->Run();
  }

  // A check still queued at the end never ran: the dialog it was meant for closed early.
  void TearDown() override {
    if (queue_ != nullptr) {
      EXPECT_TRUE(q().Empty()) << q().Left() << " queued events and checks were never taken";
    }
  }

  testing_support::EventQueue& q() { return *queue_; }
  std::string Row(int y) const { return app_->ScreenRow(y); }
  std::string Screen() const {
    std::string all;
    for (int y = 0; y < 25; ++y) all += app_->ScreenRow(y) + "\n";
    return all;
  }
  // The focused view of the dialog that runs now.
  tui::TView* Focused() {
    tui::TView* view = app_->ModalView();
    while (auto* group = dynamic_cast<tui::TGroup*>(view)) {
      if (group->Current() == nullptr) break;
      view = group->Current();
    }
    return view;
  }
  std::string SavedCfg() const { return TempDir::Read(work_ / "SETUP.CFG"); }

  TempDir work_;
  TempDir pb_;
  testing_support::FixedClock clock_;
  testing_support::HeadlessConsole console_{clock_};
  std::unique_ptr<CurrentDir> here_;
  dos::PathResolver paths_;
  setup::CfgFiles files_{paths_};
  testing_support::EventQueue* queue_ = nullptr;
  std::unique_ptr<setup::TSetupApp> app_;
};

// --- start-up and exit ------------------------------------------------------------------

TEST(SetupStart, WithoutProboardEndsOnThePlainConsoleBeforeTheScreen) {
  testing_support::FixedClock clock;
  testing_support::HeadlessConsole console(clock);
  dos::PathResolver paths;
  setup::CfgFiles files(paths);
  bool checkedTerminal = false;
  setup::TSetupApp app(std::make_unique<testing_support::EventQueue>(), paths, files,
                       [](std::string_view) -> std::optional<std::string> { return std::string(); },
                       [&] {
                         checkedTerminal = true;
                         return std::string();
                       });
  try {
    app.Init();
    FAIL() << "Init returned";
  } catch (const common::RunEnded& end) {
    EXPECT_EQ(end.exitCode, 1);
    EXPECT_EQ(end.report, "");
  }
  EXPECT_EQ(console.transcript(), "\n\xE2\x96\xA0 ERROR : Cannot find the PROBOARD environment variable\n");
  EXPECT_FALSE(checkedTerminal);
}

// The About box: three centred lines in the 40 x 9 box at screen (20, 8), whose text
// starts on row 10.
TEST_F(SetupApp, AboutShowsTheProgramThePackageAndTheAuthor) {
  Start({"Games"});
  q().Command(setup::cmAbout).Call([this] {
    EXPECT_NE(Row(8).find(" Information "), std::string::npos) << Row(8);
    EXPECT_NE(Row(10).find("Setup v0.9\xE2"), std::string::npos) << Row(10);
    EXPECT_NE(Row(11).find("Part of Lorvane v0.9\xE2"), std::string::npos) << Row(11);
    EXPECT_NE(Row(12).find("Written by Quennic"), std::string::npos) << Row(12);
  });
  q().Key(tui::kbEnter).Call([this] { EXPECT_EQ(Screen().find("Quennic"), std::string::npos); });
  Run();
}

TEST_F(SetupApp, NoSetupCfgStartsEmptyAndYesWritesAFullFile) {
  Start({"Games", "Utils"});
  q().Command(setup::cmSystem);
  for (const char* text : {"", "", "0", ""}) {
    q().Call([this, text] {
      auto* line = dynamic_cast<tui::TInputLine*>(Focused());
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->Text(), text) << "field " << Focused()->helpCtx;
    });
    q().Key(tui::kbTab);
  }
  q().Key(tui::kbEnter);
  RunAndExit(true);
  EXPECT_EQ(SavedCfg(), std::string(9006, '\0'));
}

TEST_F(SetupApp, NoLeavesTheFileUntouchedAfterEditsInBothDialogs) {
  const std::string cfg = setup_test::SampleCfg();
  Start({"Games", "Utils"}, cfg);
  q().Command(setup::cmSystem).Text("X:\\NEW.TXT").Key(tui::kbEnter);
  q().Command(setup::cmAreas).Command(setup::cmIncludeAll).Key(tui::kbAltK);
  RunAndExit(false);
  EXPECT_EQ(common::NameText(app_->settings.AllfilesFileName), "X:\\NEW.TXT");
  EXPECT_EQ(SavedCfg(), cfg);
}

TEST_F(SetupApp, YesWithoutEditsKeepsTheSettingsAndTheBitsOfNamedAreas) {
  std::string cfg = setup_test::SampleCfg();
  for (unsigned area : {1u, 2u, 3u, 4u, 9u}) setup_test::SetBit(cfg, area);
  Start({"A", "", "C"}, cfg);
  RunAndExit(true);
  const std::string saved = SavedCfg();
  ASSERT_EQ(saved.size(), 9006u);
  EXPECT_EQ(saved.substr(0, 814), cfg.substr(0, 814));
  EXPECT_EQ(setup_test::BitsOf(saved), (std::vector<unsigned>{1, 3}));
}

// --- System dialog ----------------------------------------------------------------------

TEST_F(SetupApp, SystemOkZeroesTheBytesBehindEachNameAndSavesByteForByte) {
  const std::string cfg = setup_test::SampleCfg();
  Start({"Games"}, cfg);
  q().Command(setup::cmSystem).Key(tui::kbTab).Text("C:\\NEW\\LIST.TXT").Key(tui::kbEnter);
  RunAndExit(true);

  // From the rules: every name field is its length byte, its text and zeros behind; the
  // Newfiles name is the one typed; the day count stays 7.
  std::string expected = cfg.substr(0, 814);
  const std::size_t offsets[] = {0, 81, 166, 247, 328, 409, 490, 571, 652, 733};
  for (std::size_t offset : offsets) {
    const std::size_t length = static_cast<unsigned char>(cfg[offset]);
    expected.replace(offset + 1 + length, 80 - length, std::string(80 - length, '\0'));
  }
  std::string typed = "C:\\NEW\\LIST.TXT";
  expected[81] = static_cast<char>(typed.size());
  expected.replace(82, 80, typed + std::string(80 - typed.size(), '\0'));
  EXPECT_EQ(SavedCfg().substr(0, 814), expected);
}

TEST_F(SetupApp, SystemCancelAndEscLeaveSettingsAndTheBytesBehindUntouched) {
  const std::string cfg = setup_test::SampleCfg();
  Start({"Games"}, cfg);
  const auto before = common::EncodeSettings(app_->settings);
  q().Command(setup::cmSystem).Text("CHANGED").Key(tui::kbTab).Key(tui::kbTab).Text("9");
  q().Key(tui::kbEsc);
  q().Command(setup::cmSystem).Text("AGAIN").Command(tui::cmCancel);
  // Reopened, the dialog shows the old values.
  q().Command(setup::cmSystem).Call([this] {
    auto* line = dynamic_cast<tui::TInputLine*>(Focused());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Text(), setup_test::SampleCfg().substr(1, 5));
  });
  q().Key(tui::kbEsc);
  Run();
  EXPECT_EQ(common::EncodeSettings(app_->settings), before);
}

TEST_F(SetupApp, TabVisitsTheFieldsDownwardsThenOkThenCancelWithTheirHints) {
  Start({"Games"});
  const std::vector<std::uint16_t> order = {
      setup::hcAllfilesFileName, setup::hcNewfilesFileName, setup::hcDaysInNewfiles, setup::hcAnsiFileName,
      setup::hcAllfilesHeader,   setup::hcAllfilesFooter,   setup::hcNewfilesHeader, setup::hcNewfilesFooter,
      setup::hcAnsiHeader,       setup::hcAnsiFooter,       setup::hcFreqlist,       setup::hcOkButton,
      setup::hcCancelButton,     setup::hcAllfilesFileName};
  q().Command(setup::cmSystem);
  for (std::size_t i = 0; i < order.size(); ++i) {
    q().Call([this, i, &order] {
      SCOPED_TRACE("stop " + std::to_string(i));
      EXPECT_EQ(Focused()->helpCtx, order[i]);
      EXPECT_EQ(app_->StatusLine()->CurrentHelpCtx(), order[i]);
      const std::string status = Row(24);
      EXPECT_NE(status.find("Alt-X Exit"), std::string::npos) << status;
      EXPECT_NE(status.find(setup::HintText(order[i])), std::string::npos) << status;
      EXPECT_EQ(status.find("Add area"), std::string::npos) << status;
    });
    q().Key(tui::kbTab);
  }
  q().Key(tui::kbEsc);
  Run();
}

struct DaysCase {
  std::string typed;
  bool accepted;
  std::int32_t stored;
};
std::ostream& operator<<(std::ostream& out, const DaysCase& c) { return out << '"' << c.typed << '"'; }

class SystemDays : public SetupApp, public ::testing::WithParamInterface<DaysCase> {};

TEST_P(SystemDays, OkTakesZeroTo255AndOtherwiseKeepsTheDialogOpenOnTheField) {
  const DaysCase& c = GetParam();
  Start({"Games"});
  q().Command(setup::cmSystem).Key(tui::kbTab).Key(tui::kbTab);
  // The field's text is selected when it gets the focus: typing replaces it; Backspace
  // empties it for the empty case.
  q().Key(tui::kbBack).Text(c.typed).Key(tui::kbEnter);
  if (!c.accepted) {
    q().Call([this] { EXPECT_NE(Screen().find("Value not in the range 0 to 255"), std::string::npos) << Screen(); });
    q().Key(tui::kbEnter);  // the error box's OK
    q().Call([this] {
      EXPECT_NE(dynamic_cast<tui::TDialog*>(app_->ModalView()), nullptr) << "the dialog closed";
      EXPECT_EQ(Focused()->helpCtx, setup::hcDaysInNewfiles) << Screen();
    });
    q().Key(tui::kbEsc);
  }
  Run();
  EXPECT_EQ(std::int32_t{app_->settings.DaysInNewfiles}, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemDays,
                         ::testing::Values(DaysCase{"255", true, 255}, DaysCase{"007", true, 7},
                                           DaysCase{"0", true, 0}, DaysCase{"+12", true, 12},
                                           DaysCase{"256", false, 0}, DaysCase{"", false, 0},
                                           DaysCase{"+", false, 0},
                                           // Only digits and '+' can be typed, at most three.
                                           DaysCase{"1a-2", true, 12}, DaysCase{"1234", true, 123}));

TEST_F(SetupApp, NameFieldsTakeEightyCharactersAndShowAnOverlongLengthByteCut) {
  std::string cfg(9006, '\0');
  cfg[81] = '\xC8';  // 200: more than the field holds
  cfg.replace(82, 80, std::string(79, 'L') + "Z");
  Start({"Games"}, cfg);
  q().Command(setup::cmSystem).Text(std::string(81, 'a'));
  q().Key(tui::kbTab).Call([this] {
    auto* line = dynamic_cast<tui::TInputLine*>(Focused());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Text(), std::string(79, 'L') + "Z");
  });
  q().Key(tui::kbEnter);
  Run();
  EXPECT_EQ(common::NameText(app_->settings.AllfilesFileName), std::string(80, 'a'));
  EXPECT_EQ(app_->settings.NewfilesFileName.length, 80);
}

// --- Areas dialog -----------------------------------------------------------------------

class AreasDialog : public SetupApp {
 protected:
  setup::TAreasDialog* Dialog() { return dynamic_cast<setup::TAreasDialog*>(app_->ModalView()); }
  std::vector<std::string> Included() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < app_->Areas().IncludedCount(); ++i) names.push_back(app_->Areas().IncludedAt(i));
    return names;
  }
  // Checks the include list's content and focused row from inside the dialog.
  void ExpectIncluded(std::vector<std::string> names, int focused) {
    q().Call([this, names, focused] {
      ASSERT_NE(Dialog(), nullptr);
      EXPECT_EQ(Included(), names);
      EXPECT_EQ(Dialog()->includeBox->Range(), static_cast<int>(names.size()));
      EXPECT_EQ(Dialog()->includeBox->Focused(), focused);
    });
  }
};

TEST_F(AreasDialog, OpensOnNoneAndTheStatusLineFollowsEachList) {
  Start({"Games", "Utils"});
  q().Command(setup::cmAreas).Call([this] {
    EXPECT_EQ(Focused()->helpCtx, setup::hcIncludeNone);
    EXPECT_NE(Row(24).find("Remove all include areas from the include list"), std::string::npos) << Row(24);
  });
  q().Key(tui::kbTab).Call([this] {
    EXPECT_EQ(Focused(), Dialog()->availableBox);
    const std::string status = Row(24);
    EXPECT_NE(status.find("Alt-X Exit"), std::string::npos) << status;
    EXPECT_NE(status.find("Ins Add area"), std::string::npos) << status;
    EXPECT_EQ(status.find("Del Remove area"), std::string::npos) << status;
    EXPECT_NE(status.find("Specify the area you want to include"), std::string::npos) << status;
  });
  q().Key(tui::kbTab).Call([this] {
    EXPECT_EQ(Focused(), Dialog()->includeBox);
    const std::string status = Row(24);
    EXPECT_NE(status.find("Del Remove area"), std::string::npos) << status;
    EXPECT_EQ(status.find("Ins Add area"), std::string::npos) << status;
    EXPECT_NE(status.find("Specify the area you want to remove"), std::string::npos) << status;
  });
  // The rest of the Tab order: All, OK, Cancel, None.
  for (std::uint16_t hc : {setup::hcIncludeAll, setup::hcOkButton, setup::hcCancelButton, setup::hcIncludeNone}) {
    q().Key(tui::kbTab).Call([this, hc] { EXPECT_EQ(Focused()->helpCtx, hc); });
  }
  q().Key(tui::kbEsc);
  Run();
}

TEST_F(AreasDialog, InsOnANameAlreadyIncludedOnlyMovesTheFocus) {
  Start({"Alpha", "Mid", "Zulu", "Beta"});
  q().Command(setup::cmAreas).Key(tui::kbTab);  // to the left list
  q().Key(tui::kbDown).Key(tui::kbIns);         // Mid
  ExpectIncluded({"Mid"}, 0);
  q().Key(tui::kbDown).Key(tui::kbIns);         // Zulu sorts last: focus on the last row
  ExpectIncluded({"Mid", "Zulu"}, 1);
  q().Key(tui::kbHome).Key(tui::kbIns);         // Alpha
  ExpectIncluded({"Alpha", "Mid", "Zulu"}, 0);
  q().Key(tui::kbDown).Key(tui::kbDown).Key(tui::kbIns);  // Zulu again
  ExpectIncluded({"Alpha", "Mid", "Zulu"}, 2);
  q().Key(tui::kbDel);  // Del does nothing in the left list
  ExpectIncluded({"Alpha", "Mid", "Zulu"}, 2);
  q().Key(tui::kbEsc);
  RunAndExit(true);
  EXPECT_EQ(setup_test::BitsOf(SavedCfg()), (std::vector<unsigned>{1, 2, 3}));
}

TEST_F(AreasDialog, DelKeepsTheRowOrMovesToTheNewLastRowAndStopsOnAnEmptyList) {
  std::string cfg(9006, '\0');
  for (unsigned area : {1u, 2u, 3u}) setup_test::SetBit(cfg, area);
  Start({"A", "B", "C"}, cfg);
  q().Command(setup::cmAreas).Key(tui::kbTab).Key(tui::kbTab);  // to the include list
  q().Key(tui::kbDown).Key(tui::kbDel);
  ExpectIncluded({"A", "C"}, 1);
  q().Key(tui::kbDel);  // the last row: the focus goes to the new last row
  ExpectIncluded({"A"}, 0);
  q().Key(tui::kbDel).Key(tui::kbDel);  // the only entry, then an empty list
  ExpectIncluded({}, 0);
  q().Key(tui::kbIns);  // Ins does nothing in the include list
  ExpectIncluded({}, 0);
  q().Key(tui::kbAltK);
  RunAndExit(true);
  EXPECT_TRUE(setup_test::BitsOf(SavedCfg()).empty());
}

TEST_F(AreasDialog, AllThenNoneThenCancelLeavesItEmptyAndReopeningShowsTheLastState) {
  std::string cfg(9006, '\0');
  setup_test::SetBit(cfg, 2);
  Start({"b", "B", "a", "A", "B"}, cfg);
  q().Command(setup::cmAreas).Command(setup::cmIncludeAll);
  // Upper case first; the duplicate "B" (area 5) is refused, area 2 stays.
  ExpectIncluded({"A", "B", "a", "b"}, 0);
  q().Command(setup::cmIncludeNone);
  ExpectIncluded({}, 0);
  q().Command(tui::cmCancel);
  q().Command(setup::cmAreas);
  ExpectIncluded({}, 0);
  q().Command(setup::cmIncludeAll).Key(tui::kbEsc);  // Esc keeps what All did
  RunAndExit(true);
  EXPECT_EQ(setup_test::BitsOf(SavedCfg()), (std::vector<unsigned>{1, 2, 3, 4}));
}

// Letters typed in either list find a name there; they never press All, None or OK, and
// Alt with the letter still does.
TEST_F(AreasDialog, TypingInAListFindsANameAndPressesNoButton) {
  std::string cfg(9006, '\0');
  for (unsigned area : {2u, 3u}) setup_test::SetBit(cfg, area);
  Start({"Nodes", "Archives", "Kermit", "Amiga"}, cfg);
  q().Command(setup::cmAreas).Key(tui::kbTab);  // the left list
  q().Text("k").Call([this] { EXPECT_EQ(Dialog()->availableBox->Focused(), 2); });
  q().Text("n").Call([this] { EXPECT_EQ(Dialog()->availableBox->Focused(), 2); });  // "kn": no such name
  q().Key(tui::kbDown).Text("a").Call([this] { EXPECT_EQ(Dialog()->availableBox->Focused(), 1); });
  q().Key(tui::kbTab).Text("k");  // the include list: Archives, Kermit
  ExpectIncluded({"Archives", "Kermit"}, 1);
  q().Text("nak");
  ExpectIncluded({"Archives", "Kermit"}, 1);
  q().Key(tui::kbAltN);
  ExpectIncluded({}, 0);
  q().Key(tui::kbAltK);
  Run();
}

// FILECFG.PRO that cannot be opened (a ProBoard folder without it, or no such folder): a
// warning names the path looked at (the folder upper-cased, as PROBOARD is read) and why,
// once, before anything else; the lists are empty and the save keeps the bits.
struct MissingCase {
  const char* folder;  // under the ProBoard temp folder
  const char* why;
};
std::ostream& operator<<(std::ostream& out, const MissingCase& c) { return out << c.why; }

class WithoutFileCfg : public AreasDialog, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(WithoutFileCfg, AWarningSaysWhereAndWhyTheListsAreEmptyAndTheSaveKeepsTheBits) {
  const MissingCase& c = GetParam();
  std::string cfg = setup_test::SampleCfg();
  for (unsigned area : {1u, 77u, 65535u}) setup_test::SetBit(cfg, area);
  here_ = std::make_unique<CurrentDir>(work_.path());
  work_.Write("SETUP.CFG", cfg);
  std::filesystem::create_directories(pb_ / "empty");
  auto events = std::make_unique<testing_support::EventQueue>();
  queue_ = events.get();
  std::string proboard = (pb_ / c.folder).string();
  app_ = std::make_unique<setup::TSetupApp>(std::move(events), paths_, files_,
                                            [proboard](std::string_view) -> std::optional<std::string> { return proboard; });
  app_->Init();
  std::string path;
  for (char ch : proboard) path += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  path += "\\FILECFG.PRO";
  q().Call([this, path, c] {
    const std::string screen = Screen();
    EXPECT_NE(screen.find(" Warning "), std::string::npos) << screen;
    EXPECT_NE(screen.find("Cannot read the file areas from"), std::string::npos) << screen;
    EXPECT_NE(screen.find(path), std::string::npos) << path << "\n" << screen;
    EXPECT_NE(screen.find(std::string("(") + c.why + ")"), std::string::npos) << screen;
  });
  q().Key(tui::kbEnter).Call([this] { EXPECT_EQ(Screen().find(" Warning "), std::string::npos); });
  q().Command(setup::cmAreas).Key(tui::kbTab).Key(tui::kbIns).Command(setup::cmIncludeAll);
  ExpectIncluded({}, 0);
  q().Command(setup::cmIncludeNone).Key(tui::kbAltK);
  RunAndExit(true);
  EXPECT_EQ(SavedCfg(), cfg);
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutFileCfg,
                         ::testing::Values(MissingCase{"empty", "the file is not there"},
                                           MissingCase{"missing", "its folder is not there"}));

TEST(FileCfgProblemText, NamesTheDosErrorOfAnOpenThatFailedOtherwise) {
  EXPECT_EQ(setup::FileCfgProblemText("C:\\PB\\FILECFG.PRO", 5),
            "\x03" "Cannot read the file areas from\r\x03" "C:\\PB\\FILECFG.PRO\r\x03(access denied)\r"
            "\x03No area can be chosen; the areas\r\x03included now stay as they are.");
  EXPECT_NE(setup::FileCfgProblemText("X", 32).find("(DOS error 32)"), std::string::npos);
}

}  // namespace
