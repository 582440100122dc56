// The parts of the web view that have rules of their own: figures as a person reads them,
// ANSI sequences dropped, download links, the navigation between pages, the ids of rows and
// the spool that holds an area's entries until its pages are written.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lister/exports/area_rows.h"
#include "lister/exports/download_links.h"
#include "platform/dos/output_file.h"
#include "lister/exports/file_rows.h"
#include "lister/exports/page_navigation.h"
#include "lister/exports/record_spool.h"
#include "lister/exports/web_figures.h"
#include "lister/exports/web_text.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(WebFigures, CountsAreGroupedByThousands) {
  // The sign does not count as a digit for the grouping, and the largest 64-bit value must pass
  // without overflow.
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {1295, "1,295"}, {999999, "999,999"},
      {1000000, "1,000,000"}, {-1234, "-1,234"}, {INT64_MAX, "9,223,372,036,854,775,807"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(lister::GroupedCount(value), text) << value;
}

// Units of 1,024; the figure cut (not rounded) to one decimal under 100, to none from 100.
TEST(WebFigures, SizesInTheLargestUnitThatKeepsAFigureOfOne) {
  // The units are 64-bit because G * 3 is 3,221,225,472, more than a 32-bit int can hold. The
  // largest value is just below 8 EB and shows 7.9, which rounding would turn into 8.0.
  const std::int64_t K = 1024, M = K * K, G = M * K;
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {412, "412 bytes"},
      {1023, "1,023 bytes"},
      {1024, "1.0 KB"},
      {1024 + 102, "1.0 KB"},   // 1.0996...
      {1024 + 103, "1.1 KB"},   // 1.1005...
      {100 * K - 1, "99.9 KB"},
      {100 * K, "100 KB"},
      {682844, "666 KB"},       // 666.8 KB
      {M - 1, "1,023 KB"},
      {M, "1.0 MB"},
      {57940349, "55.2 MB"},    // 55.256 MB
      {G * 3 / 2, "1.5 GB"},
      {INT64_MAX, "7.9 EB"},
      {-5, "-5 bytes"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(lister::ReadableSize(bytes), text) << bytes;
}

TEST(WebText, AnsiSequencesAreDroppedAndEverythingElseStays) {
  // A sequence runs from ESC [ to its final byte. If the text ends first, the rest is dropped; if
  // a byte comes that no sequence can hold, such as 0x82, that byte is kept and the text goes on
  // from there.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain text", "plain text"},
      {"\x1B[1;33mYellow\x1B[0m here", "Yellow here"},
      {"a\x1B[2Jb\x1B[10;20Hc", "abc"},          // any final byte, not only m
      {"cut off \x1B[1;3", "cut off "},          // a sequence the text ends in
      {"\x1B[", ""},
      {"lone \x1B here", "lone \x1B here"},      // ESC without [ is a character (the PC's arrow)
      {"\x1B[1m\x1B[31m", ""},
      {"odd \x1B[1\x82x", "odd \x82x"},         // ends at a byte that cannot be in it
  };
  for (const auto& [text, expected] : cases) {
    // The caller supplies the storage, which has to live until the result has been compared.
    std::string storage;
    EXPECT_EQ(std::string(lister::WithoutAnsi(text, storage)), expected) << text;
  }
  // Three steps meet here: the sequences go, the DOS byte 0x82 becomes a UTF-8 e with an acute
  // accent, and the angle brackets are escaped for HTML.
  EXPECT_EQ(lister::WebText("\x1B[1mCaf\x82 <b>\x1B[0m"), "Caf\xC3\xA9 &lt;b&gt;");
  // Colour changes around spaces show nothing, so such a text counts as blank.
  EXPECT_TRUE(lister::IsBlankText("  \x1B[0m  "));
  EXPECT_FALSE(lister::IsBlankText(" \x1B[0m x"));
}

// The search index counts its shards' bytes by ScriptTextSize: it must be what is written.
TEST(WebText, ScriptTextSizeIsWhatTheScriptTextTakes) {
  // All byte values but ESC, 255 in all. Appending char by char keeps the zero byte, which a C
  // string would end at.
  std::string every;
  for (int b = 0; b < 256; ++b) {
    if (b != 0x1B) every += static_cast<char>(b);
  }
  // The last text repeats bytes 3 to 13, tab and line ends among them, behind the 255, so that
  // they are also counted at other positions. Its length of 266 is not a multiple of eight.
  for (const std::string& text : {std::string(), std::string("plain ASCII text, long enough for eight"), every,
                                  std::string("\"quoted\" and \\ back"), every + every.substr(3, 11)}) {
    TempDir dir;
    dos::OutputFile out;
    out.Create((dir / "t.js").string());
    lister::WriteScriptText(out, text);
    // The file's size is read only after Finish, when all output has been handed over.
    ASSERT_TRUE(out.Finish());
    EXPECT_EQ(lister::ScriptTextSize(text), std::filesystem::file_size(dir / "t.js")) << text.size();
  }
}

TEST(DownloadLinks, WhatTheOptionTakesAndWhatItRefuses) {
  struct Case {
    std::string argument;
    bool ok;
    std::string folder, url;  // when ok
  };
  // A web address needs http or https, in either case, followed by "//" and a host; a path without
  // a scheme is taken too. Typed UTF-8 is turned into DOS bytes for the folder and percent-encoded
  // for the address. The literal is split after "\x9A" because the B and E that follow would be
  // read as more hex digits.
  const std::vector<Case> cases = {
      {"C:\\FILES=https://bbs.example.org/files", true, "C:\\FILES", "https://bbs.example.org/files"},
      {"C:\\FILES=HTTP://bbs.example.org", true, "C:\\FILES", "HTTP://bbs.example.org"},
      {"C:/FILES=files", true, "C:/FILES", "files"},
      {"C:\\FILES=/files/", true, "C:\\FILES", "/files/"},
      {"C:\\FILES=../files?area=1", true, "C:\\FILES", "../files?area=1"},
      {"C:\\\xC3\x9C" "BER=\xC3\xBC", true, "C:\\\x9A" "BER", "%C3%BC"},  // typed UTF-8
      {"C:\\FILES=ftp://bbs.example.org/files", false, "", ""},
      {"C:\\FILES=javascript:alert(1)", false, "", ""},
      {"C:\\FILES=file:///srv/files", false, "", ""},
      {"C:\\FILES=https:files", false, "", ""},
      {"C:\\FILES=https:///files", false, "", ""},
      {"C:\\FILES=//bbs.example.org/files", false, "", ""},
      {"C:\\FILES=files here", false, "", ""},
      {"C:\\FILES=files\"onclick", false, "", ""},
      {"C:\\FILES=\\\\server\\files", false, "", ""},
      {"C:\\FILES=files#top", false, "", ""},
      {"C:\\FILES=", false, "", ""},
      {"=files", false, "", ""},
      {"C:\\FILES", false, "", ""},
      {"C:\\\xE2\x82\xAC=files", false, "", ""},  // a euro sign: no DOS folder can hold it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    std::string error;
    const auto mapping = lister::ParseDownloadMapping(c.argument, error);
    // Stops the test on a mismatch, so the mapping is never read below when there is none.
    ASSERT_EQ(mapping.has_value(), c.ok) << error;
    if (c.ok) {
      EXPECT_EQ(mapping->folder, c.folder);
      EXPECT_EQ(mapping->url, c.url);
    } else {
      EXPECT_FALSE(error.empty());
      // The reason has to fit on one line.
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
  std::string error;
  // Case, the kind of slash and a slash at the end make no difference, so both arguments name one
  // folder. One such clash leaves the whole result empty.
  EXPECT_TRUE(lister::ParseDownloadMappings({"C:\\FILES=a", "c:/files/=b"}, error).empty());
  EXPECT_NE(error.find("already"), std::string::npos) << error;
  // A folder inside a mapped one is no clash. The same string still holds the last error here, and
  // a successful call has to empty it.
  EXPECT_EQ(lister::ParseDownloadMappings({"C:\\FILES=a", "C:\\FILES\\COMM=b"}, error).size(), 2u);
  EXPECT_EQ(error, "");
}

TEST(DownloadLinks, TheDeepestMappingThatHoldsTheFolderGivesItsUrl) {
  // The wider C:\FILES stands before C:\FILES\CD, so taking the first match instead of the deepest
  // would give the wrong address.
  lister::DownloadLinks links({{"C:\\FILES", "https://bbs.example.org/files"},
                               {"C:\\FILES\\CD", "https://cd.example.org/"},
                               {"D:", "rel"},
                               {"\\srv\\ftp", "/ftp"}});
  struct Case {
    std::string fileDir, hostDir;
    std::optional<std::string> url;
  };
  const std::vector<Case> cases = {
      {"C:\\FILES\\COMM\\", "/bbs/FILES/COMM", "https://bbs.example.org/files/COMM/"},
      // Matched without regard to case; spelt as on disk.
      {"c:\\files\\comm\\", "/bbs/FILES/comm", "https://bbs.example.org/files/comm/"},
      {"C:\\FILES\\", "/bbs/FILES", "https://bbs.example.org/files/"},
      {"C:FILES\\COMM", "/bbs/FILES/COMM", "https://bbs.example.org/files/COMM/"},  // relative to the root
      {"C:\\FILES\\.\\X\\..\\COMM\\", "/bbs/FILES/COMM", "https://bbs.example.org/files/COMM/"},
      {"C:\\FILES\\CD\\DISC 1\\", "/bbs/FILES/CD/Disc 1", "https://cd.example.org/Disc%201/"},
      {"C:\\FILES\\\x9A" "BER\\", "/bbs/FILES/\x9A" "ber", "https://bbs.example.org/files/%C3%9Cber/"},
      {"D:\\GAMES\\", "/d/games", "rel/games/"},
      {"\\SRV\\FTP\\PUB\\", "/srv/ftp/pub", "/ftp/pub/"},
      {"C:\\FILESX\\", "/bbs/FILESX", std::nullopt},  // a component is matched whole
      {"C:\\OTHER\\", "/bbs/OTHER", std::nullopt},
      {"E:\\FILES\\", "/e/FILES", std::nullopt},
      {"FILES\\COMM\\", "FILES/COMM", std::nullopt},   // the current folder is not C:\ .
      {"C:\\FILES\\GONE\\", "", std::nullopt},          // not on disk: nothing to download
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileDir);
    EXPECT_EQ(links.FolderUrl(c.fileDir, c.hostDir), c.url);
  }
  // Without mappings no folder has an address.
  EXPECT_EQ(lister::DownloadLinks().FolderUrl("C:\\FILES\\", "/bbs/FILES"), std::nullopt);
}

TEST(DownloadLinks, AFileLinksByItsNameOnDiskPercentEncoded) {
  // Gives only what was appended, or nothing if the name is refused; a refusal must leave the
  // string as it was.
  const auto name = [](std::string_view listed, std::string_view disk, bool missing) -> std::optional<std::string> {
    std::string out = "https://x.org/f/";
    if (!lister::AppendDownloadName(out, listed, disk, missing)) {
      EXPECT_EQ(out, "https://x.org/f/");  // nothing appended
      return std::nullopt;
    }
    // The address in front is 16 characters long.
    return out.substr(16);
  };
  // An empty disk name means that none is known, and the listed name is used; otherwise the
  // spelling on disk wins, as the next line shows.
  EXPECT_EQ(name("TELIX322.ZIP", "", false), "TELIX322.ZIP");
  EXPECT_EQ(name("TELIX322.ZIP", "telix322.zip", false), "telix322.zip");
  // The space, "#" and "&" would change the meaning of the address, and 0x82 is encoded as the two
  // UTF-8 bytes of its letter.
  EXPECT_EQ(name("CAF\x82 #1&2.TXT", "", false), "CAF%C3%A9%20%231%262.TXT");
  EXPECT_EQ(name("A~B_C-D.E", "", false), "A~B_C-D.E");
  EXPECT_EQ(name("\x01\x7F.TXT", "", false), "%E2%98%BA%E2%8C%82.TXT");  // the PC's glyphs of control bytes
  // Names that are empty, stand for a folder or contain a separator would lead to something other
  // than a file in this folder.
  for (const std::string listed : {"..", ".", "..\\SECRET.ZIP", "SUB/FILE.ZIP", ""}) {
    EXPECT_EQ(name(listed, "", false), std::nullopt) << listed;
  }
  // A missing file gets no link even though its name is a valid one.
  EXPECT_EQ(name("GONE.ZIP", "", true), std::nullopt);
}

// Returns the HTML written for one page; the function passed in turns page numbers into link
// targets, so page 2 links to p2.html.
std::string Navigation(std::uint32_t page, std::uint32_t pages) {
  TempDir dir;
  dos::OutputFile out;
  out.Create((dir / "nav.html").string());
  lister::WritePageNavigation(out, page, pages, "Pages", [](std::uint32_t p) { return "p" + std::to_string(p) + ".html"; });
  EXPECT_TRUE(out.Finish());
  return TempDir::Read(dir / "nav.html");
}

TEST(PageNavigation, TellsWhereTheReaderIsAndLinksAroundIt) {
  // A single page needs no navigation, and nothing at all is written.
  EXPECT_EQ(Navigation(1, 1), "");
  const std::string second = Navigation(2, 3);
  EXPECT_NE(second.find("<nav class=\"pages\" aria-label=\"Pages\">"), std::string::npos);
  EXPECT_NE(second.find("<p>Page 2 of 3</p>"), std::string::npos);
  EXPECT_NE(second.find("<a href=\"p1.html\">\xC2\xAB First</a>"), std::string::npos);
  // From page 2, "First" and the previous page are the same target, so the rel attribute tells the
  // two links apart.
  EXPECT_NE(second.find("<a href=\"p1.html\" rel=\"prev\">"), std::string::npos);
  EXPECT_NE(second.find("<a href=\"p2.html\" aria-current=\"page\">2</a>"), std::string::npos);
  EXPECT_NE(second.find("<a href=\"p3.html\" rel=\"next\">"), std::string::npos);
  EXPECT_NE(second.find("<a href=\"p3.html\">Last \xC2\xBB</a>"), std::string::npos);
  // On the first page there is nothing before it to link to, on the last nothing after.
  const std::string first = Navigation(1, 3);
  EXPECT_EQ(first.find("rel=\"prev\""), std::string::npos);
  EXPECT_NE(first.find("<span class=\"off\">\xC2\xAB First</span>"), std::string::npos);
  EXPECT_EQ(Navigation(3, 3).find("rel=\"next\""), std::string::npos);
  EXPECT_NE(Navigation(1200, 1500).find("<p>Page 1,200 of 1,500</p>"), std::string::npos);

  struct Window {
    std::uint32_t page, pages, first, last;
  };
  // At most seven pages are shown, three on either side of the current one, and the window shifts
  // instead of shrinking at the ends: page 5 of 20 gives 2 to 8, page 4 still 1 to 7, page 17
  // already 14 to 20.
  for (const Window& w : std::vector<Window>{{1, 3, 1, 3}, {1, 7, 1, 7}, {1, 20, 1, 7}, {4, 20, 1, 7},
                                             {5, 20, 2, 8}, {17, 20, 14, 20}, {20, 20, 14, 20}}) {
    const lister::PageWindow got = lister::WindowAround(w.page, w.pages);
    EXPECT_EQ(got.first, w.first) << w.page << " of " << w.pages;
    EXPECT_EQ(got.last, w.last) << w.page << " of " << w.pages;
  }
}

TEST(AreaRows, EachRowGetsAnIdUniqueOnItsPage) {
  lister::AreaRows rows;
  rows.Reset();
  // An area without entries still has one page.
  EXPECT_EQ(rows.pages(), 1u);
  // Characters that do not fit an id become "_", one for each, so 0x82 and the space give two. A
  // repeated name gets the next free number. The file really named TELIX.ZIP-2 finds its id taken
  // by the second TELIX.ZIP and becomes f-TELIX.ZIP-2-2. Case is significant, so telix.zip needs
  // no number.
  const std::vector<std::pair<std::string, std::string>> firstPage = {
      {"TELIX.ZIP", "f-TELIX.ZIP"}, {"CAF\x82 1.ZIP", "f-CAF__1.ZIP"}, {"TELIX.ZIP", "f-TELIX.ZIP-2"},
      {"telix.zip", "f-telix.zip"}, {"TELIX.ZIP-2", "f-TELIX.ZIP-2-2"}, {"TELIX.ZIP", "f-TELIX.ZIP-3"},
  };
  for (const auto& [name, id] : firstPage) {
    const lister::RowPlace place = rows.Next(name);
    EXPECT_EQ(place.page, 1u);
    EXPECT_EQ(place.id, id) << name;
  }
  // Six rows are already placed, so this fills the page to its limit and the next row is the first
  // on page 2.
  for (auto i = static_cast<std::uint32_t>(firstPage.size()); i < lister::kEntriesPerPage; ++i) rows.Next("F" + std::to_string(i));
  // A new page starts its ids afresh.
  const lister::RowPlace next = rows.Next("TELIX.ZIP");
  EXPECT_EQ(next.page, 2u);
  EXPECT_EQ(next.id, "f-TELIX.ZIP");
  EXPECT_EQ(rows.pages(), 2u);
  rows.Reset();
  // Page 2 already held this name; without the reset the id would end in "-2".
  EXPECT_EQ(rows.Next("TELIX.ZIP").id, "f-TELIX.ZIP");
}

// Records of every size, far more than the spool's buffer holds, come back as written, and a
// cleared spool starts afresh.
TEST(RecordSpool, GivesBackEveryRecordInOrder) {
  TempDir dir;
  lister::RecordSpool spool;
  ASSERT_EQ(spool.Create(dir.str()), 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // The short second round shows that Clear leaves nothing of the first 5000 records to be read.
    const int count = round == 0 ? 5000 : 3;
    for (int i = 0; i < count; ++i) {
      // A record is built between Begin and End, and the values have no names: the reader has to
      // ask for the same types in the same order.
      spool.Begin();
      spool.Value(std::int64_t{i} << 20);
      // Every seventh text grows with its number, up to 484,806 bytes for record 4998; the others
      // stay below 300, and some are empty. After such lengths the next record can begin at any
      // offset.
      spool.Text(std::string(static_cast<std::size_t>(i % 7 == 0 ? i * 97 : i % 300), static_cast<char>('a' + i % 26)));
      spool.Value(static_cast<char>(i));
      ASSERT_EQ(spool.End(), 0);
    }
    lister::RecordSpool::Reader in(spool);
    int error = 0;
    int read = 0;
    // Next returns false at the end as well as on a failure, so the error is checked after the
    // loop, and the count shows that no record was lost.
    while (in.Next(error)) {
      ASSERT_EQ(in.Value<std::int64_t>(), std::int64_t{read} << 20);
      const std::string_view text = in.Text();
      ASSERT_EQ(text, std::string(static_cast<std::size_t>(read % 7 == 0 ? read * 97 : read % 300),
                                  static_cast<char>('a' + read % 26)));
      // The number no longer fits a char after 127, so both sides are cut by the same cast.
      ASSERT_EQ(in.Value<char>(), static_cast<char>(read));
      ++read;
    }
    EXPECT_EQ(error, 0);
    EXPECT_EQ(read, count);
    ASSERT_EQ(spool.Clear(), 0);
    EXPECT_TRUE(spool.empty());
  }
  // The spool has no name in the folder.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
