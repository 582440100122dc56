// The pieces the exports are made of: the texts converted from code page 437 and escaped,
// and the names of the area pages.
#include "lister/exports/export_text.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "lister/exports/html_page_names.h"
#include "lister/exports/web_file_names.h"
#include "lister/exports/html_pages.h"
#include "platform/dos/output_file.h"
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    dos::OutputFile json;
    json.Create((dir / "t.json").string());
    lister::WriteJsonText(json, c.cp437);
    ASSERT_TRUE(json.Finish());
    EXPECT_EQ(TempDir::Read(dir / "t.json"), c.json);
    dos::OutputFile html;
    html.Create((dir / "t.html").string());
    lister::WriteHtmlText(html, c.cp437);
    ASSERT_TRUE(html.Finish());
    EXPECT_EQ(TempDir::Read(dir / "t.html"), c.html);
    EXPECT_EQ(lister::HtmlText(c.cp437), c.html);
  }
  // A text longer than one piece of the conversion comes out whole.
  dos::OutputFile long_;
  long_.Create((dir / "long").string());
  lister::WriteHtmlText(long_, std::string(5000, '&'));
  ASSERT_TRUE(long_.Finish());
  std::string expected;
  for (int i = 0; i < 5000; ++i) expected += "&amp;";
  EXPECT_EQ(TempDir::Read(dir / "long"), expected);
}

TEST(AreaPageNames, OnlyTheNamesTheExportWritesAreTakenForItsOwn) {
  EXPECT_EQ(lister::AreaPageName(7, 1), "area-0007.html");
  EXPECT_EQ(lister::AreaPageName(7, 2), "area-0007-2.html");
  EXPECT_EQ(lister::AreaPageName(65535, 120), "area-65535-120.html");
  EXPECT_EQ(lister::AreaPageName(65537, 1), "area-65537.html");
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
      {"area-70000.html", true, 70000, 1},  {"area--0007.html", false, 0, 0},
      {"area-070000.html", false, 0, 0},    {"area-4294967296.html", false, 0, 0},
      {".area-0007.html.1-0.tmp", false, 0, 0}, {"index.html", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint32_t area = 0;
    std::uint32_t page = 0;
    ASSERT_EQ(lister::ParseAreaPageName(c.name, area, page), c.ours);
    if (c.ours) {
      EXPECT_EQ(area, c.area);
      EXPECT_EQ(page, c.page);
    }
  }
}

// A stale name is removed only when it holds a page as the export writes it; the pages this
// run wrote stay whatever the order it hands them in, records past 65,535 among them.
TEST(AreaPageNames, StalePagesGoAndEverythingElseStaysWithAReason) {
  TempDir dir;
  const std::string page = std::string(lister::html_pages::kPageStart) + "Area 1: A" +
                           std::string(lister::html_pages::kHeadEnd) + "<p>x</p>";
  for (const char* name : {"area-0000.html", "area-0001.html", "area-0001-2.html", "area-0001-3.html",
                           "area-0002.html", "area-0003.html", "area-0003-2.html", "area-65537.html",
                           "area-7.html", "notes.txt", "index.html"}) {
    dir.Write(name, page);
  }
  dir.Write("area-0008.html", "<html>A page made by hand</html>");
  dir.Write("elsewhere.html", page);
  fs::create_symlink("elsewhere.html", dir.path() / "area-0009.html");
  ASSERT_EQ(::mkfifo((dir.path() / "area-0010.html").c_str(), 0666), 0);
  fs::create_directory(dir.path() / "area-0011.html");

  std::vector<lister::PageLeftAlone> left;
  std::string failed;
  // This run: record 65537 in one page, area 1 in two, area 3 in one; area 2 has gone.
  EXPECT_EQ(lister::RemoveStaleAreaPages(dir.str(), {{65537, 1}, {1, 2}, {3, 1}}, left, failed), 0);
  EXPECT_EQ(Names(dir.path()),
            (std::vector<std::string>{"area-0001-2.html", "area-0001.html", "area-0003.html", "area-0008.html",
                                      "area-0009.html", "area-0010.html", "area-0011.html", "area-65537.html",
                                      "area-7.html", "elsewhere.html", "index.html", "notes.txt"}));
  std::sort(left.begin(), left.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  std::vector<std::string> reasons;
  for (const lister::PageLeftAlone& l : left) reasons.push_back(l.name + " " + l.why);
  EXPECT_EQ(reasons, (std::vector<std::string>{"area-0008.html is not a page this program wrote",
                                               "area-0009.html is a symbolic link",
                                               "area-0010.html is not a plain file",
                                               "area-0011.html is a folder"}));
}

TEST(AreaPageNames, TheExportsOwnNamesAreKnown) {
  for (const char* name : {"index.html", "new.html", "lorvane.css", "area-0001.html", "area-0001-2.html",
                           "area-65537.html", "lorvane.js", "search.html", "new-2.html", "new-1000.html",
                           "search-0001.js", "search-12345.js"}) {
    EXPECT_TRUE(lister::IsWebPageName(name)) << name;
  }
  for (const char* name : {"INDEX.HTML", "area-1.html", "index.htm", "notes.txt", ".index.html.partial", "",
                           "new-1.html", "new-02.html", "search-1.js", "search-0000.js", "search-0001.json"}) {
    EXPECT_FALSE(lister::IsWebPageName(name)) << name;
  }
}

}  // namespace
