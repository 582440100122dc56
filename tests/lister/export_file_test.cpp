// The pieces the exports are made of: the output that replaces its file whole, the texts
// converted from code page 437 and escaped, and the names of the area pages.
#include "lister/exports/export_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lister/exports/export_text.h"
#include "lister/exports/html_page_names.h"
#include "tests/support/as_another_user.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/headless_console.h"
#include "tests/support/run_end_capture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(dir)) names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct ExportFileTest : ::testing::Test {
  TempDir dir;
  testing_support::FixedClock clock;
  testing_support::HeadlessConsole screen{clock};
  std::string Path(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(ExportFileTest, TheOldFileStaysUntilTheNewOneIsComplete) {
  dir.Write("page.html", "old");
  const std::string big(200'000, 'b');  // more than the buffer holds at once
  {
    lister::ExportFile out;
    out.Create(Path("page.html"), "the web page");
    out.Write("new ");
    out.Put('(');
    out.Write(big);
    out.Put(')');
    EXPECT_EQ(TempDir::Read(dir / "page.html"), "old");
    const std::vector<std::string> during = Names(dir.path());
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0].substr(0, 11), ".page.html.");  // hidden, beside its final name
    out.Finish();
  }
  EXPECT_EQ(TempDir::Read(dir / "page.html"), "new (" + big + ")");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"page.html"});
}

TEST_F(ExportFileTest, AnUnfinishedFileLeavesNothingBehind) {
  dir.Write("base.json", "old");
  {
    lister::ExportFile abandoned;
    abandoned.Create(Path("base.json"), "the JSON export");
    abandoned.Write("half");
    abandoned.Abandon();
    lister::ExportFile dropped;  // a run that ends by an error destroys it unfinished
    dropped.Create(Path("base.json"), "the JSON export");
    dropped.Write(std::string(100'000, 'h'));
  }
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"base.json"});
  EXPECT_EQ(TempDir::Read(dir / "base.json"), "old");
}

// The message a failure of an export file gives, or nothing when `step` did not fail.
template <typename Step>
std::string FailureOf(Step step) {
  const lister::ThrowExportFailures asOnAnExportsThread;
  try {
    step();
  } catch (const lister::ExportFailed& failed) {
    return failed.message;
  }
  return "";
}

TEST_F(ExportFileTest, AFullDiskFailsNamingTheFileAndKeepsTheOldOne) {
  dir.Write("base.json", "old");
  lister::ExportFile out;
  out.Create(Path("base.json"), "the JSON export");
  testing_support::FileSizeLimit limit(100'000);
  ASSERT_TRUE(limit.Active());
  const std::string message = FailureOf([&] {
    for (int i = 0; i < 100; ++i) out.Write(std::string(10'000, 'x'));
    out.Finish();
  });
  limit.Lift();
  EXPECT_EQ(message, "Cannot write the JSON export \"" + Path("base.json") + "\": File too large");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"base.json"});
  EXPECT_EQ(TempDir::Read(dir / "base.json"), "old");
}

TEST_F(ExportFileTest, AFolderThatIsNotThereFailsAtCreate) {
  lister::ExportFile out;
  const std::string message = "Cannot create the web page \"" + Path("no/index.html") + "\": No such file or directory";
  EXPECT_EQ(FailureOf([&] { out.Create(Path("no/index.html"), "the web page"); }), message);
  EXPECT_FALSE(out.IsOpen());
  // On the walk's own thread the failure ends the run there and then.
  const auto ended = testing_support::ExpectRunEnd([&] { out.Create(Path("no/index.html"), "the web page"); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 1);
  EXPECT_NE(screen.transcript().find("ERROR : " + message), std::string::npos) << screen.transcript();
}

// A folder this user may not write into: the export fails at its create, naming the file,
// and the page already there stays as it is. Root writes anywhere, so as root the check runs
// as "nobody".
TEST_F(ExportFileTest, AFolderThatTakesNoNewFileFailsAtCreateAndKeepsTheOldPage) {
  dir.Write("web/index.html", "old");
  const fs::perms readAndEnter = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec;
  fs::permissions(dir.path(), readAndEnter);
  fs::permissions(dir / "web", readAndEnter & ~fs::perms::owner_write);
  const std::string page = Path("web/index.html");
  const int result = testing_support::AsAnotherUser([&] {
    lister::ExportFile out;
    const std::string message = FailureOf([&] {
      out.Create(page, "the web page");
      out.Write("new");
      out.Finish();
    });
    if (message != "Cannot create the web page \"" + page + "\": Permission denied") return 1;
    return out.IsOpen() ? 2 : 0;
  });
  fs::permissions(dir / "web", fs::perms::owner_all);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(TempDir::Read(dir / "web/index.html"), "old");
  EXPECT_EQ(Names(dir / "web"), std::vector<std::string>{"index.html"});
}

// Three files open, one replacing an old file, and then the signal; exits 0 when the files
// were not all there to be removed.
void LeaveUnfinishedFilesAndRaise(const fs::path& dir, int signal) {
  lister::ExportFile index, page, json;
  index.Create((dir / "index.html").string(), "the web page");
  page.Create((dir / "area-0001.html").string(), "the web page");
  json.Create((dir / "base.json").string(), "the JSON export");
  index.Write(std::string(100'000, 'i'));
  page.Write("half a page");
  if (Names(dir).size() == 4) std::raise(signal);
  std::_Exit(0);
}

// An interrupt ends the program as the signal would, and takes the unfinished files with it.
TEST_F(ExportFileTest, AnInterruptRemovesEveryUnfinishedFile) {
  // Forked as it is, so the child writes into this test's folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    dir.Write("index.html", "old");
    EXPECT_EXIT(LeaveUnfinishedFilesAndRaise(dir.path(), signal), ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"index.html"});
    EXPECT_EQ(TempDir::Read(dir / "index.html"), "old");
  }
}

// What a text of the BBS becomes in a JSON string and in HTML.
TEST(ExportText, EveryByteComesOutAsItsGlyphEscapedForWhereItGoes) {
  struct Case {
    std::string cp437, json, html;
  };
  const std::vector<Case> cases = {
      {"plain text", "plain text", "plain text"},
      {"<a href=\"x\">&'", "<a href=\\\"x\\\">&'", "&lt;a href=&quot;x&quot;&gt;&amp;&#39;"},
      {"C:\\DOS\\", "C:\\\\DOS\\\\", "C:\\DOS\\"},
      // Controls as the PC shows them: 01 smiley, 07 bullet, 1B arrow left, 7F house.
      {"\x01\x07\x1B\x7F", "\xE2\x98\xBA\xE2\x80\xA2\xE2\x86\x90\xE2\x8C\x82",
       "\xE2\x98\xBA\xE2\x80\xA2\xE2\x86\x90\xE2\x8C\x82"},
      // Accents, box drawing, Greek and the no-break space at the top of the table.
      {"\x81\x82\x8E\xC9\xCD\xBB\xE1\xE2\xFF", "\xC3\xBC\xC3\xA9\xC3\x84\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xC3\x9F\xCE\x93\xC2\xA0",
       "\xC3\xBC\xC3\xA9\xC3\x84\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xC3\x9F\xCE\x93\xC2\xA0"},
      {std::string(1, '\0'), " ", " "},
  };
  TempDir dir;
  testing_support::FixedClock clock;
  testing_support::HeadlessConsole screen{clock};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    lister::ExportFile json;
    json.Create((dir / "t.json").string(), "the JSON export");
    lister::WriteJsonText(json, c.cp437);
    json.Finish();
    EXPECT_EQ(TempDir::Read(dir / "t.json"), c.json);
    lister::ExportFile html;
    html.Create((dir / "t.html").string(), "the web page");
    lister::WriteHtmlText(html, c.cp437);
    html.Finish();
    EXPECT_EQ(TempDir::Read(dir / "t.html"), c.html);
    EXPECT_EQ(lister::HtmlText(c.cp437), c.html);
  }
  // A text longer than one piece of the conversion comes out whole.
  lister::ExportFile long_;
  long_.Create((dir / "long").string(), "the web page");
  lister::WriteHtmlText(long_, std::string(5000, '&'));
  long_.Finish();
  std::string expected;
  for (int i = 0; i < 5000; ++i) expected += "&amp;";
  EXPECT_EQ(TempDir::Read(dir / "long"), expected);
}

TEST(AreaPageNames, OnlyTheNamesTheExportWritesAreTakenForItsOwn) {
  EXPECT_EQ(lister::AreaPageName(7, 1), "area-0007.html");
  EXPECT_EQ(lister::AreaPageName(7, 2), "area-0007-2.html");
  EXPECT_EQ(lister::AreaPageName(65535, 120), "area-65535-120.html");
  struct Case {
    std::string name;
    bool ours;
    unsigned area, page;
  };
  const std::vector<Case> cases = {
      {"area-0007.html", true, 7, 1},       {"area-0007-2.html", true, 7, 2},
      {"area-12345-10.html", true, 12345, 10}, {"area-7.html", false, 0, 0},
      {"area-0007-1.html", false, 0, 0},    {"area-0007-02.html", false, 0, 0},
      {"area-0007-0.html", false, 0, 0},    {"area-0007.html.bak", false, 0, 0},
      {"area-0007.htm", false, 0, 0},       {"Area-0007.html", false, 0, 0},
      {"area-70000.html", false, 0, 0},     {"area--0007.html", false, 0, 0},
      {".area-0007.html.1-0.tmp", false, 0, 0}, {"index.html", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint16_t area = 0;
    std::uint32_t page = 0;
    ASSERT_EQ(lister::ParseAreaPageName(c.name, area, page), c.ours);
    if (c.ours) {
      EXPECT_EQ(area, c.area);
      EXPECT_EQ(page, c.page);
    }
  }
}

TEST(AreaPageNames, StalePagesGoAndEverythingElseStays) {
  TempDir dir;
  for (const char* name : {"area-0001.html", "area-0001-2.html", "area-0001-3.html", "area-0002.html",
                           "area-0003.html", "area-0003-2.html", "area-7.html", "notes.txt", "index.html"}) {
    dir.Write(name, "x");
  }
  std::string failed;
  // This run: area 1 in two pages, area 3 in one; area 2 has gone.
  EXPECT_EQ(lister::RemoveStaleAreaPages(dir.str(), {{1, 2}, {3, 1}}, failed), 0);
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"area-0001-2.html", "area-0001.html", "area-0003.html",
                                                         "area-7.html", "index.html", "notes.txt"}));
}

}  // namespace
