// Whole runs of the built Lorvane whose command line names an output that cannot be written,
// or that is a file the run reads or another output: the run ends at once with a message
// that names what is wrong, and the file that writing it would have destroyed stays as it
// was. Also what a runtime error says about the file that failed, and the report's folders
// that cannot be read. What depends on permissions runs as "nobody".
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/setup_settings.h"
#include "platform/dos/folder_lock.h"
#include "tests/e2e/export_board.h"
#include "tests/support/as_another_user.h"
#include "tools/board_files.h"

namespace {

namespace fs = std::filesystem;
using export_test::Board;
using export_test::L;

const std::string kWhen = "2026-12-22 10:00:00";
const std::string kErrorMark = "\xE2\x96\xA0 ERROR : ";  // the transcript's CP437 0xFE

// Two areas whose listings sit in drive_c/lists, and the lists of an earlier run.
void MakeBoard(const Board& b) {
  b.ProBoard("Check BBS", 10, 100, 3);
  b.Areas({{"Tools", "C:\\LISTS\\TOOLS.BBS", "C:\\FILES\\TOOLS", 1},
           {"Games", "C:\\LISTS\\GAMES.BBS", "C:\\FILES\\GAMES", 1}});
  b.Setup(7, {1, 2});
  b.Write("drive_c/lists/TOOLS.BBS", L("PKZIP.EXE 202574 12-20-26 [12] Zip and unzip"));
  b.Write("drive_c/lists/GAMES.BBS", L("DOOM.ZIP 2000 01-02-95 [3] A game"));
  b.Write("work/ALLFILES.TXT", "the Allfiles list of an earlier run\r\n");
  b.Write("work/NEWFILES.TXT", "the Newfiles list of an earlier run\r\n");
  fs::create_directories(b.Path("work/web"));
}

// Every file of the board below root, with its bytes (a folder as "<folder>"), to see that
// a refused run changed nothing. The run's lock file, the one file a run adds, is not counted.
std::map<std::string, std::string> Snapshot(const Board& b) {
  std::map<std::string, std::string> files;
  const fs::path root = b.Path("");
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(item.path(), root).string();
    if (item.path().filename() == dos::kLockFileName) continue;
    if (item.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(item.path()).string();
    } else if (item.is_directory()) {
      files[name] = "<folder>";
    } else {
      files[name] = b.Read(name);
    }
  }
  return files;
}

// The message the transcript shows, without its mark; empty when there is none.
std::string ErrorMessage(const std::string& out) {
  const std::size_t at = out.find(kErrorMark);
  if (at == std::string::npos) return "";
  const std::size_t from = at + kErrorMark.size();
  return out.substr(from, out.find('\n', from) - from);
}

struct Refusal {
  const char* what;
  std::vector<std::string> args;
  std::string message;
  // Prepares the board beyond MakeBoard (links, odd files, other settings).
  void (*prepare)(const Board& b) = nullptr;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.what; }

class RefusedBeforeAnythingIsTouched : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedBeforeAnythingIsTouched, NamesWhatIsWrongAndLeavesEveryFileAsItWas) {
  const Refusal& c = GetParam();
  Board b;
  MakeBoard(b);
  if (c.prepare != nullptr) c.prepare(b);
  const auto before = Snapshot(b);
  const auto result = b.Run(kWhen, c.args);
  EXPECT_EQ(result.exitCode, 1) << result.out;
  EXPECT_EQ(ErrorMessage(result.out), c.message) << result.out;
  EXPECT_NE(result.out.find("Thank you for using"), std::string::npos) << result.out;
  // Not a file created, emptied or replaced, the lists included.
  EXPECT_EQ(Snapshot(b), before);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRepro, RefusedBeforeAnythingIsTouched,
    ::testing::Values(
        // The output must be writable where it is named; the message names the folder.
        Refusal{"web folder missing", {"--html", "nowhere"},
                "Cannot write the web pages into the folder \"nowhere\": No such file or directory"},
        Refusal{"web folder a file", {"--html", "ALLFILES.TXT"},
                "Cannot write the web pages into the folder \"ALLFILES.TXT\": Not a directory"},
        Refusal{"JSON in a missing folder", {"--html", "web", "--json", "/no/such/dir/x.json"},
                "Cannot write the JSON export into the folder \"/no/such/dir\": No such file or directory"},
        Refusal{"report in a missing folder", {"--report", "gone/report.txt"},
                "Cannot write the report into the folder \"gone\": No such file or directory"},
        Refusal{"ZIP archive in a missing folder", {"--zip", "gone/lists.zip"},
                "Cannot write the ZIP archive into the folder \"gone\": No such file or directory"},
        Refusal{"JSON a folder", {"--json", "web/"}, "Cannot write the JSON export \"web/\": Is a directory"},
        Refusal{"a page every run writes is a folder", {"--html", "web"},
                "Cannot write the web page \"web/lorvane.css\": Is a directory",
                [](const Board& b) { fs::create_directories(b.Path("work/web/lorvane.css")); }},
        Refusal{"JSON through a dangling link", {"--json", "out.json"},
                "Cannot write the JSON export into the folder \"missing\": No such file or directory",
                [](const Board& b) { fs::create_symlink("missing/base.json", b.Path("work/out.json")); }},
        // No output may be a file the run reads.
        Refusal{"report over SETUP.CFG", {"--report", "SETUP.CFG"}, "The report \"SETUP.CFG\" is also SETUP.CFG"},
        Refusal{"JSON over ProBoard's areas", {"--json", "../drive_c/pb/FILECFG.PRO"},
                "The JSON export \"../drive_c/pb/FILECFG.PRO\" is also ProBoard's FILECFG.PRO"},
        Refusal{"report over the users", {"--report", "../drive_c/pb/USERSPB.BBS"},
                "The report \"../drive_c/pb/USERSPB.BBS\" is also ProBoard's USERSPB.BBS"},
        // SETUP.CFG's HEAD.TXT is head.txt on disk, as the DOS look-up finds it.
        Refusal{"JSON over a header", {"--json", "head.txt"}, "The JSON export \"head.txt\" is also the Allfiles header",
                [](const Board& b) {
                  board_files::SetupCfg cfg;
                  cfg.Name(&common::SetupSettings::AllfilesFileName, "ALLFILES.TXT")
                      .Name(&common::SetupSettings::AllfilesHeaderFileName, "HEAD.TXT");
                  b.Write("work/SETUP.CFG", cfg.Bytes());
                  b.Write("work/head.txt", "A header\r\n");
                }},
        // Nor another output, of SETUP.CFG or of the command line.
        Refusal{"JSON over the Allfiles list", {"--json", "ALLFILES.TXT"},
                "The JSON export \"ALLFILES.TXT\" is also the Allfiles list"},
        Refusal{"JSON through a link to the Newfiles list", {"--json", "new.json"},
                "The JSON export \"new.json\" is also the Newfiles list",
                [](const Board& b) { fs::create_symlink("NEWFILES.TXT", b.Path("work/new.json")); }},
        Refusal{"report as a hard link of the Allfiles list", {"--report", "web/report.txt"},
                "The report \"web/report.txt\" is also the Allfiles list",
                [](const Board& b) { fs::create_hard_link(b.Path("work/ALLFILES.TXT"), b.Path("work/web/report.txt")); }},
        Refusal{"JSON over the log not yet written", {"--json", "Lorvane.LOG"},
                "The JSON export \"Lorvane.LOG\" is also the log Lorvane.LOG"},
        Refusal{"report over the run's lock", {"--report", ".SETUP.CFG.lock"},
                "The report \".SETUP.CFG.lock\" is also the run's lock file"},
        Refusal{"JSON and report the same file", {"--json", "x", "--report", "./x"},
                "The report \"./x\" is also the JSON export"},
        Refusal{"ZIP archive over the Allfiles list", {"--zip", "ALLFILES.TXT"},
                "The ZIP archive \"ALLFILES.TXT\" is also the Allfiles list"},
        Refusal{"ZIP archive and JSON the same file", {"--json", "x", "--zip", "./x"},
                "The JSON export \"x\" is also the ZIP archive"},
        Refusal{"JSON among the web pages", {"--html", "web", "--json", "web/index.html"},
                "The web page \"web/index.html\" is also the JSON export"},
        Refusal{"report as an area page", {"--html", "web/", "--report", "web/area-0002-3.html"},
                "The web page \"web/area-0002-3.html\" is also the report"},
        Refusal{"a web page linked to the Allfiles list", {"--html", "web"},
                "The web page \"web/new.html\" is also the Allfiles list",
                [](const Board& b) { fs::create_symlink("../ALLFILES.TXT", b.Path("work/web/new.html")); }},
        Refusal{"the Allfiles list among the web pages", {"--html", "."},
                "The web page \"./index.html\" is also the Allfiles list",
                [](const Board& b) {
                  board_files::SetupCfg cfg;
                  cfg.Name(&common::SetupSettings::AllfilesFileName, "INDEX.HTML");
                  b.Write("work/SETUP.CFG", cfg.Bytes());
                  b.Write("work/index.html", "the index of an earlier run\n");
                }}),
    [](const auto& param) {
      std::string name = param.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// A listing is compared as the walk comes to it: the run ends before it reads it, the
// listing keeps its bytes, whatever the output, and the lists begun keep the old ones.
TEST(ListingAsOutput, EndsTheRunBeforeTheListingIsReadOrReplaced) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--report", "../drive_c/lists/GAMES.BBS"}, "The report \"../drive_c/lists/GAMES.BBS\" is also the listing of area 2"},
      {{"--json", "../drive_c/lists/TOOLS.BBS"}, "The JSON export \"../drive_c/lists/TOOLS.BBS\" is also the listing of area 1"},
      {{"--zip", "../drive_c/lists/GAMES.BBS"}, "The ZIP archive \"../drive_c/lists/GAMES.BBS\" is also the listing of area 2"},
      {{"--html", "../drive_c/lists"}, "The web page \"../drive_c/lists/area-0001.html\" is also the listing of area 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Board b;
    MakeBoard(b);
    if (c.args[0] == "--html") {
      b.Areas({{"Tools", "C:\\LISTS\\area-0001.html", "C:\\FILES\\TOOLS", 1}});
      b.Write("drive_c/lists/area-0001.html", L("PKZIP.EXE 202574 12-20-26 [12] A listing with a page's name"));
    }
    const std::string tools = b.Read("drive_c/lists/TOOLS.BBS");
    const std::string games = b.Read("drive_c/lists/GAMES.BBS");
    const auto result = b.Run(kWhen, c.args);
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_EQ(ErrorMessage(result.out), c.message) << result.out;
    EXPECT_EQ(b.Read("drive_c/lists/TOOLS.BBS"), tools);
    EXPECT_EQ(b.Read("drive_c/lists/GAMES.BBS"), games);
    EXPECT_FALSE(b.Exists("drive_c/lists/index.html"));
    EXPECT_EQ(b.Read("work/ALLFILES.TXT"), "the Allfiles list of an earlier run\r\n");
    EXPECT_EQ(b.Read("work/NEWFILES.TXT"), "the Newfiles list of an earlier run\r\n");
  }
}

// Two outputs that SETUP.CFG gives the same name go on as they always did: only the
// command line's outputs are checked.
TEST(SettingsOutputs, TheSameNameTwiceInSetupCfgIsNoClash) {
  Board b;
  MakeBoard(b);
  board_files::SetupCfg cfg;
  cfg.Name(&common::SetupSettings::AllfilesFileName, "LIST.TXT")
      .Name(&common::SetupSettings::AnsiFileName, "list.txt")
      .Include(1);
  b.Write("work/SETUP.CFG", cfg.Bytes());
  const auto result = b.Run(kWhen, {"--json", "base.json"});
  EXPECT_EQ(result.exitCode, 0) << result.out;
  // The ANSI screen comes last and takes the name.
  EXPECT_NE(b.Read("work/LIST.TXT").find("\x1B["), std::string::npos);
  EXPECT_TRUE(b.Exists("work/base.json"));
}

// Outputs that are one character device (a sysop's /dev/null) lose nothing to each other.
TEST(SettingsOutputs, OutputsToOneCharacterDeviceAreNoClash) {
  if (!testing_support::IsRoot()) GTEST_SKIP() << "making a device takes root";
  Board b;
  MakeBoard(b);
  ASSERT_EQ(::mknod(b.Path("work/null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
  const auto result = b.Run(kWhen, {"--json", "null", "--report", "null"});
  EXPECT_EQ(ErrorMessage(result.out), "") << result.out;
}

// What this user may not write is refused at the start, in the words of the system.
TEST(OutputPermissions, WhatThisUserMayNotWriteIsRefusedAtTheStart) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"web folder of another user", {"--html", "web"},
       "Cannot write the web pages into the folder \"web\": Permission denied"},
      {"report in a folder of another user", {"--report", "web/report.txt"},
       "Cannot write the report into the folder \"web\": Permission denied"},
      {"read-only JSON of another user in a writable folder", {"--json", "open/base.json"},
       "Cannot write the JSON export \"open/base.json\": Permission denied"},
      {"read-only index of another user in a writable folder", {"--html", "open"},
       "Cannot write the web page \"open/index.html\": Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    MakeBoard(b);
    b.Write("work/open/base.json", "{}\n");
    b.Write("work/open/index.html", "<p>the index of an earlier run</p>\n");
    // Read-only for everyone, so that the owner is refused too when the tests do not run as root.
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms searchable = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(b.Path("work/open/base.json"), readOnly);
    fs::permissions(b.Path("work/open/index.html"), readOnly);
    fs::permissions(b.Path("work/open"), fs::perms::all);
    fs::permissions(b.Path("work/web"), searchable);
    fs::permissions(b.Path(""), searchable | fs::perms::owner_write);
    const auto before = Snapshot(b);
    const auto result = testing_support::RunProgram(testing_support::AsNobody(b.Program(kWhen, c.args)));
    fs::permissions(b.Path("work/web"), fs::perms::owner_all);
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    EXPECT_EQ(ErrorMessage(result.out), c.message) << result.out << result.err;
    EXPECT_EQ(Snapshot(b), before);
  }
}

// The line after a runtime error, as the sysop sees it in a mail from cron.
TEST(RuntimeErrorLine, NamesTheOperationTheFileAndTheCause) {
  {
    SCOPED_TRACE("a drive that is not mapped");
    Board b;
    MakeBoard(b);
    b.Areas({{"Comm", "C:\\FILES\\COMM\\FILES.BBS", "C:\\FILES\\COMM", 1}});
    // The users' folder as a host path, so that the listing is the run's first DOS path.
    b.Write("drive_c/pb/CONFIG.PRO", board_files::Config(b.driveC().string() + "/pb", "Check BBS"));
    testing_support::ProgramRun run = b.Program(kWhen);
    std::erase_if(run.env, [](const std::string& v) { return v.starts_with("LORVANE_DRIVE_C="); });
    const auto result = testing_support::RunProgram(run);
    EXPECT_EQ(result.exitCode, 3) << result.out;
    EXPECT_NE(result.out.find(".\r\n  opening C:\\FILES\\COMM\\FILES.BBS: drive C: is not mapped (set LORVANE_DRIVE_C)\r\n"),
              std::string::npos)
        << result.out;
  }
  {
    SCOPED_TRACE("a cut FILECFG.PRO");
    Board b;
    MakeBoard(b);
    b.Write("drive_c/pb/FILECFG.PRO", b.Read("drive_c/pb/FILECFG.PRO") + "cut");
    const auto result = b.Run(kWhen);
    EXPECT_EQ(result.exitCode, 100) << result.out;
    // PROBOARD is a host path here; the run writes it in upper case, as ProBoardDir holds it.
    std::string written = b.driveC().string() + "/PB\\FILECFG.PRO";
    for (char& ch : written) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string line = "  reading " + written + " (" + b.driveC().string() +
                             "/pb/FILECFG.PRO): the last record is cut short\r\n";
    EXPECT_NE(result.out.find(".\r\n" + line), std::string::npos) << line << result.out;
  }
}

// An area folder that is there but cannot be read has its own count and section in the
// report, and no longer counts as not found.
TEST(ReportFolders, AFolderThatCannotBeReadIsNotAFolderNotFound) {
  Board b;
  MakeBoard(b);
  b.Areas({{"Tools", "C:\\LISTS\\TOOLS.BBS", "C:\\FILES\\TOOLS", 1},
           {"Games", "C:\\LISTS\\GAMES.BBS", "C:\\FILES\\GAMES", 1}});
  b.Write("drive_c/files/tools/PKZIP.EXE", "zip");
  fs::create_directories(b.Path("drive_c/files/GAMES"));
  // Unreadable for "nobody", and for the owner when the tests do not run as root.
  fs::permissions(b.Path("drive_c/files/GAMES"), fs::perms::none);
  fs::remove(b.Path("work/ALLFILES.TXT"));
  fs::remove(b.Path("work/NEWFILES.TXT"));
  fs::permissions(b.Path(""), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(b.Path("work"), fs::perms::all);
  const auto result = testing_support::RunProgram(testing_support::AsNobody(b.Program(kWhen, {"--report", "r.txt"})));
  fs::permissions(b.Path("drive_c/files/GAMES"), fs::perms::all);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::string report = b.Read("work/r.txt");
  EXPECT_NE(report.find("Area folders not found: 0\nArea folders that cannot be read: 1\n"), std::string::npos)
      << report;
  EXPECT_NE(report.find("\n== Area folders that cannot be read ==\n\nArea 2: Games (C:\\FILES\\GAMES\\)\n"
                        "  access denied (DOS error 5)\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(report.find("== Files not listed =="), std::string::npos) << report;
}

}  // namespace
