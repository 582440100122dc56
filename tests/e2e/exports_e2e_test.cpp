// Whole runs of the built Lorvane with --html and --json on a small board: the JSON read by
// a real parser and the web pages read back as tables, both compared field by field with
// what the board's listings say, worked out here by the rules of the lists.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/setup_settings.h"
#include "tests/e2e/export_board.h"
#include "tools/board_files.h"

namespace {

using export_test::Board;
using export_test::L;
using export_test::Row;
using json = nlohmann::json;

const std::string kWhen = "2026-12-22 10:00:00";  // a window of 7 days: new from 15 Dec 10:00
const std::string kSystem = "Harbour \"Light\" & <Co>";
const std::string kEnDash = "\xE2\x80\x93";

struct Entry {
  std::string line;                  // as the listing holds it, continuation lines included
  std::string name;                  // UTF-8
  std::optional<std::int64_t> size;  // nothing for a missing file
  std::int64_t downloads;
  std::optional<std::string> iso;    // nothing when the date names no day
  std::string dateText;              // UTF-8
  std::vector<std::string> description;
  bool missing, isNew;
  std::string sizeText;  // a size word that is not a number, UTF-8; empty otherwise
  // How a page shows the size, worked out by hand: units of 1,024 bytes, one decimal below
  // 100, never rounded up ("197 KB" for 197.8 KB).
  std::string shownSize;
};

struct Area {
  int number;
  std::string name;  // UTF-8
  std::vector<std::string> headLines;
  std::vector<Entry> entries;
  std::string shownBytes;  // the sum of its sizes as the index shows it

  std::int64_t Bytes() const {
    std::int64_t sum = 0;
    for (const Entry& e : entries) sum += e.size.value_or(0);
    return sum;
  }
  std::int64_t Downloads() const {
    std::int64_t sum = 0;
    for (const Entry& e : entries) sum += e.downloads;
    return sum;
  }
  std::int64_t DownloadedBytes() const {
    std::int64_t sum = 0;
    for (const Entry& e : entries) sum += e.size.value_or(0) * e.downloads;
    return sum;
  }
  std::int64_t NewFiles() const {
    std::int64_t n = 0;
    for (const Entry& e : entries) n += e.isNew ? 1 : 0;
    return n;
  }
};

// Listing dates are month first; a year of 00-69 is 20yy, 70-99 is 19yy. Disk dates are
// day first. The window takes what is younger than seven days before the run's moment.
const std::vector<Area> kAreas = {
    {1,
     "Tools & <Stuff>",
     {" == Tools \"best\" <here> =="},
     {
         {L("PKZIP.EXE 202574 02-01-93 [12] Zip & unzip <fast>") + L("+ more about it") +
              L("   | piped \"quoted\" 'single'"),
          "PKZIP.EXE", 202574, 12, "1993-02-01", "02-01-93",
          {"Zip & unzip <fast>", "more about it", "piped \"quoted\" 'single'"}, false, false, "", "197 KB"},
         {L("<b>.ZIP 3000000000 12-20-26 [5] <script>alert(1)</script>"), "<b>.ZIP", 3000000000, 5,
          "2026-12-20", "12-20-26", {"<script>alert(1)</script>"}, false, true, "", "2.7 GB"},
         {L("CAF\x82.TXT 10 05-15-05 [] Caf\x82 \x01\x7F \xC9\xCD\xBB \xE1"), "CAF\xC3\xA9.TXT", 10, 0,
          "2005-05-15", "05-15-05",
          {"Caf\xC3\xA9 \xE2\x98\xBA\xE2\x8C\x82 \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 \xC3\x9F"}, false, false, "",
          "10 bytes"},
         {L("BAD.DAT 99 13-40-95 Bad date"), "BAD.DAT", 99, 0, std::nullopt, "13-40-95", {"Bad date"}, false,
          false, "", "99 bytes"},
         // The window reads these as 2020 and 2000; neither text is a day of the calendar.
         {L("LONGYEAR.TXT 7 01-01-2024 Four-digit year"), "LONGYEAR.TXT", 7, 0, std::nullopt, "01-01-2024",
          {"Four-digit year"}, false, false, "", "7 bytes"},
         {L("LETTER.TXT 8 01-01-1x Letter in the year"), "LETTER.TXT", 8, 0, std::nullopt, "01-01-1x",
          {"Letter in the year"}, false, false, "", "8 bytes"},
         {L("OLD.ZIP 1000 12-15-26 [3] Seven days back"), "OLD.ZIP", 1000, 3, "2026-12-15", "12-15-26",
          {"Seven days back"}, false, false, "", "1,000 bytes"},
         {L("HUGE.ARJ 1392000 12-16-26 [1234] Six days back"), "HUGE.ARJ", 1392000, 1234, "2026-12-16",
          "12-16-26", {"Six days back"}, false, true, "", "1.3 MB"},
         {L("CDROM.ISO N/A 12-01-26 [2] On the disc"), "CDROM.ISO", std::nullopt, 2, "2026-12-01", "12-01-26",
          {"On the disc"}, false, false, "N/A", "N/A"},
         {L("NODESC.TXT 5 12-21-26") + L("+ only a later line"), "NODESC.TXT", 5, 0, "2026-12-21", "12-21-26",
          {"only a later line"}, false, true, "", "5 bytes"},
     },
     "2.7 GB"},  // 3,001,595,703 bytes: 2.795 GB
    {4,
     "Disk \xC3\x84",
     {},
     {
         {L("NEWDISK.ZIP [2] New on disk"), "NEWDISK.ZIP", 1234, 2, "2026-12-21", "21-12-26", {"New on disk"},
          false, true, "", "1.2 KB"},
         {L("GONE.ZIP [3] Vanished file") + L(" | continuation of gone"), "GONE.ZIP", std::nullopt, 3,
          std::nullopt, "?\?-?\?-?\?", {"Vanished file", "continuation of gone"}, true, false, "", ""},
     },
     "1.2 KB"},
    {5, "Empty", {}, {}, "0 bytes"},
};

// Where each area of kAreas lives: its FilePath and ListingPath, and the folder FilePath
// reaches on the host ("" when there is none).
struct Place {
  std::string folder, listing, host;
};
const std::vector<Place> kPlaces = {
    {"C:\\FILES\\TOOLS", "C:\\LISTS\\TOOLS.BBS", ""},
    {"C:\\FILES\\DISK", "C:\\LISTS\\DISK.BBS", "drive_c/files/disk"},
    {"C:\\FILES\\EMPTY", "C:\\LISTS\\EMPTY.BBS", "drive_c/files/empty"},
};

std::string Listing(const Area& area) {
  std::string text = area.headLines.empty() ? "" : L(area.headLines[0]);
  for (const Entry& e : area.entries) text += e.line;
  return text;
}

void MakeBoard(Board& b, bool withToolsArea = true) {
  b.ProBoard("Harbour \"Light\" & <Co>", 400, 123456, 3);
  b.Areas({
      {"Tools & <Stuff>", "C:\\LISTS\\TOOLS.BBS", "C:\\FILES\\TOOLS", 1},
      {"", "C:\\LISTS\\NONE.BBS", "C:\\NOWHERE", 1},
      {"Excluded", "C:\\LISTS\\EXCL.BBS", "C:\\FILES\\EXCL", 1},
      {"Disk \x8E", "C:\\LISTS\\DISK.BBS", "C:\\FILES\\DISK", 0},
      {"Empty", "C:\\LISTS\\EMPTY.BBS", "C:\\FILES\\EMPTY", 1},
  });
  std::vector<unsigned> included = {2, 4, 5};
  if (withToolsArea) included.push_back(1);
  b.Setup(7, included);
  // The listing holds the CP437 bytes of the expectations' UTF-8 texts.
  b.Write("drive_c/lists/TOOLS.BBS", Listing(kAreas[0]));
  b.Write("drive_c/lists/EXCL.BBS", L("HIDDEN.ZIP 10 01-01-95 Not to be seen"));
  b.Write("drive_c/lists/DISK.BBS", Listing(kAreas[1]));
  b.Write("drive_c/lists/EMPTY.BBS", "");
  b.DiskFile("drive_c/files/disk/NEWDISK.ZIP", 1234, 2026, 12, 21);
  std::filesystem::create_directories(b.Path("drive_c/files/empty"));
  std::filesystem::create_directories(b.Path("work/web"));
}

json ParseJson(const Board& b, const std::string& relative) {
  return json::parse(b.Read(relative));  // throws, and so fails the test, on a bad document
}

void ExpectJsonEntry(const json& j, const Entry& e) {
  SCOPED_TRACE(e.name);
  EXPECT_EQ(j.at("name"), e.name);
  if (e.size) {
    EXPECT_EQ(j.at("size").get<std::int64_t>(), *e.size);
  } else {
    EXPECT_TRUE(j.at("size").is_null());
  }
  if (e.sizeText.empty()) {
    EXPECT_FALSE(j.contains("size_text"));
  } else {
    EXPECT_EQ(j.at("size_text"), e.sizeText);
  }
  if (e.iso) {
    EXPECT_EQ(j.at("date"), *e.iso);
  } else {
    EXPECT_TRUE(j.at("date").is_null());
  }
  EXPECT_EQ(j.at("date_text"), e.dateText);
  EXPECT_EQ(j.at("downloads").get<std::int64_t>(), e.downloads);
  EXPECT_EQ(j.at("missing").get<bool>(), e.missing);
  EXPECT_EQ(j.at("new").get<bool>(), e.isNew);
  EXPECT_EQ(j.at("description").get<std::vector<std::string>>(), e.description);
}

// "1,234,567": digits in groups of three.
std::string Grouped(std::int64_t value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// The cells of an entry's row on the pages: on an area page the name carries the "new" tag,
// on new.html (where every file is new) it links to the file's row on its area page.
void ExpectHtmlRow(const Row& row, const Entry& e, int area = 0) {
  SCOPED_TRACE(e.name);
  ASSERT_EQ(row.cells.size(), 5u);
  if (area == 0) {
    EXPECT_EQ(row.cells[0], e.name + (e.isNew ? " new" : "") + (e.missing ? " missing" : ""));
  } else {
    EXPECT_EQ(row.cells[0], e.name + (e.missing ? " missing" : ""));
    char page[32];
    std::snprintf(page, sizeof page, "area-%04d.html#f-", area);
    EXPECT_EQ(row.raw[0].find(std::string("<a href=\"") + page), 0u) << row.raw[0];
  }
  EXPECT_EQ(row.cells[1], e.size ? e.shownSize : e.missing ? kEnDash : e.sizeText);
  if (e.size) {
    // The exact count stays at hand, for a tooltip and for scripts.
    EXPECT_EQ(row.tags[1], "<td class=\"num\" title=\"" + Grouped(*e.size) + " bytes\" data-bytes=\"" +
                               std::to_string(*e.size) + "\">");
  }
  EXPECT_EQ(row.cells[2], e.iso ? *e.iso : e.dateText);
  if (e.iso) {
    EXPECT_NE(row.raw[2].find("<time datetime=\"" + *e.iso + "\">"), std::string::npos) << row.raw[2];
  }
  EXPECT_EQ(row.cells[3], Grouped(e.downloads));
  std::string description;
  for (const std::string& line : e.description) description += (description.empty() ? "" : "\n") + line;
  EXPECT_EQ(row.cells[4], description);
}

std::string PageName(int area, int page = 1) {
  char name[32];
  if (page == 1) {
    std::snprintf(name, sizeof name, "area-%04d.html", area);
  } else {
    std::snprintf(name, sizeof name, "area-%04d-%d.html", area, page);
  }
  return name;
}

// Every link of every page of the folder names a page there, and an anchor one of its ids;
// only the downloads (links that start with one of `downloads`) lead elsewhere.
void ExpectLinksResolve(const Board& b, const std::string& dir, const std::vector<std::string>& downloads = {}) {
  for (const std::string& page : export_test::Names(b.Path(dir))) {
    if (page.size() < 5 || page.substr(page.size() - 5) != ".html") continue;
    for (const std::string& link : export_test::Links(b.Read(dir + "/" + page))) {
      SCOPED_TRACE(page + " -> " + link);
      if (std::any_of(downloads.begin(), downloads.end(),
                      [&](const std::string& start) { return link.rfind(start, 0) == 0; })) {
        continue;
      }
      EXPECT_EQ(link.find(':'), std::string::npos);  // nothing from outside the folder
      EXPECT_EQ(link.find('/'), std::string::npos);
      const std::size_t hash = link.find('#');
      const std::string target = link.substr(0, hash);
      ASSERT_TRUE(std::filesystem::exists(b.Path(dir + "/" + target)));
      if (hash != std::string::npos) {
        EXPECT_NE(b.Read(dir + "/" + target).find("id=\"" + link.substr(hash + 1) + "\""), std::string::npos);
      }
    }
  }
}

TEST(Exports, JsonAndPagesHoldWhatTheListsHold) {
  Board plain;
  MakeBoard(plain);
  ASSERT_EQ(plain.Run(kWhen).exitCode, 0);

  Board b;
  MakeBoard(b);
  const auto result = b.Run(kWhen, {"--html", "web", "--json", "base.json"});
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  // The lists are what a run without the exports writes.
  EXPECT_EQ(b.Read("work/ALLFILES.TXT"), plain.Read("work/ALLFILES.TXT"));
  EXPECT_EQ(b.Read("work/NEWFILES.TXT"), plain.Read("work/NEWFILES.TXT"));

  // ---- JSON
  const json doc = ParseJson(b, "work/base.json");
  EXPECT_EQ(doc.at("format"), "lorvane-file-base");
  EXPECT_EQ(doc.at("format_version"), 2);
  EXPECT_EQ(doc.at("generator"), "Lorvane v0.9\xCE\x93");
  EXPECT_EQ(doc.at("generated_at"), "2026-12-22T10:00:00+00:00");
  EXPECT_EQ(doc.at("new_files_days"), 7);
  EXPECT_EQ(doc.at("system"),
            json({{"name", kSystem}, {"online_days", 400}, {"system_calls", 123456}, {"user_count", 3}}));
  const json& areas = doc.at("areas");
  ASSERT_EQ(areas.size(), kAreas.size());
  std::int64_t kbytes = 0, files = 0, downloads = 0, downloadedKbytes = 0, newFiles = 0, bytes = 0, missing = 0;
  for (std::size_t a = 0; a < kAreas.size(); ++a) {
    const Area& area = kAreas[a];
    const json& j = areas[a];
    SCOPED_TRACE(area.name);
    EXPECT_EQ(j.at("number"), area.number);
    EXPECT_EQ(j.at("name"), area.name);
    const Place& place = kPlaces[a];
    EXPECT_EQ(j.at("folder"), json({{"dos_path", place.folder},
                                    {"host_path", place.host.empty() ? json() : json(b.Path(place.host).string())}}));
    EXPECT_EQ(j.at("listing_path"), place.listing);
    // The header box shows both for every area.
    EXPECT_EQ(j.at("file_request_possible"), true);
    EXPECT_EQ(j.at("free_download"), true);
    EXPECT_EQ(j.at("web_page"), PageName(area.number));
    std::int64_t areaMissing = 0;
    for (const Entry& e : area.entries) areaMissing += e.missing ? 1 : 0;
    EXPECT_EQ(j.at("missing_files").get<std::int64_t>(), areaMissing);
    missing += areaMissing;
    bytes += area.Bytes();
    if (area.headLines.empty()) {
      EXPECT_FALSE(j.contains("header_lines"));
    } else {
      EXPECT_EQ(j.at("header_lines").get<std::vector<std::string>>(), area.headLines);
    }
    ASSERT_EQ(j.at("entries").size(), area.entries.size());
    for (std::size_t e = 0; e < area.entries.size(); ++e) ExpectJsonEntry(j.at("entries")[e], area.entries[e]);
    const auto size = static_cast<std::int64_t>(area.entries.size());
    EXPECT_EQ(j.at("files").get<std::int64_t>(), size);
    EXPECT_EQ(j.at("bytes").get<std::int64_t>(), area.Bytes());
    EXPECT_EQ(j.at("kbytes").get<std::int64_t>(), area.Bytes() / 1024);
    EXPECT_EQ(j.at("downloads").get<std::int64_t>(), area.Downloads());
    EXPECT_EQ(j.at("downloaded_bytes").get<std::int64_t>(), area.DownloadedBytes());
    EXPECT_EQ(j.at("downloaded_kbytes").get<std::int64_t>(), area.DownloadedBytes() / 1024);
    EXPECT_EQ(j.at("new_files").get<std::int64_t>(), area.NewFiles());
    // The grand totals add each area's kilobytes, cut one by one.
    kbytes += area.Bytes() / 1024;
    files += size;
    downloads += area.Downloads();
    downloadedKbytes += area.DownloadedBytes() / 1024;
    newFiles += area.NewFiles();
  }
  EXPECT_EQ(doc.at("totals"), json({{"files", files},
                                    {"bytes", bytes},
                                    {"kbytes", kbytes},
                                    {"mbytes", kbytes / 1024},
                                    {"downloads", downloads},
                                    {"downloaded_kbytes", downloadedKbytes},
                                    {"downloaded_mbytes", downloadedKbytes / 1024},
                                    {"new_files", newFiles},
                                    {"missing_files", missing}}));

  // ---- Web pages
  EXPECT_EQ(export_test::Names(b.Path("work/web")),
            (std::vector<std::string>{"area-0001.html", "area-0004.html", "area-0005.html", "index.html",
                                      "lorvane.css", "lorvane.js", "new.html", "search-0001.js", "search.html"}));
  std::vector<std::pair<int, Entry>> fresh;  // with its area
  for (const Area& area : kAreas) {
    SCOPED_TRACE(area.name);
    const std::string page = b.Read("work/web/" + PageName(area.number));
    EXPECT_NE(export_test::HtmlToText(page).find("Area " + std::to_string(area.number) + ": " + area.name),
              std::string::npos);
    const std::vector<Row> rows = export_test::TableRows(page);
    ASSERT_EQ(rows.size(), area.entries.size());
    for (std::size_t e = 0; e < rows.size(); ++e) ExpectHtmlRow(rows[e], area.entries[e]);
    for (const std::string& line : area.headLines) {
      EXPECT_NE(export_test::HtmlToText(page).find(line), std::string::npos);
    }
    for (const Entry& e : area.entries) {
      if (e.isNew) fresh.emplace_back(area.number, e);
    }
    // Texts of the board never come out as markup.
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<b>.ZIP"), std::string::npos);
    EXPECT_EQ(page.find("<Stuff>"), std::string::npos);
  }
  if (kAreas[2].entries.empty()) {
    EXPECT_NE(b.Read("work/web/area-0005.html").find("No files in this area."), std::string::npos);
  }

  const std::vector<Row> index = export_test::TableRows(b.Read("work/web/index.html"));
  ASSERT_EQ(index.size(), kAreas.size() + 1);
  for (std::size_t a = 0; a < kAreas.size(); ++a) {
    const Area& area = kAreas[a];
    EXPECT_EQ(index[a].cells,
              (std::vector<std::string>{std::to_string(area.number), area.name, Grouped(area.entries.size()),
                                        area.shownBytes, Grouped(area.Downloads()), Grouped(area.NewFiles()), "1"}));
    EXPECT_NE(index[a].raw[1].find("href=\"" + PageName(area.number) + "\""), std::string::npos);
  }
  // The index's totals are the exact sums of the areas' bytes: 3,001,596,922.
  EXPECT_EQ(index.back().cells, (std::vector<std::string>{"", "All areas", Grouped(files), "2.7 GB",
                                                          Grouped(downloads), Grouped(newFiles), ""}));
  const std::string indexText = export_test::HtmlToText(b.Read("work/web/index.html"));
  EXPECT_NE(indexText.find(kSystem), std::string::npos);
  EXPECT_NE(indexText.find("123,456 system calls in 400 on-line days"), std::string::npos);
  EXPECT_NE(indexText.find("3 users"), std::string::npos);
  EXPECT_NE(indexText.find("2.7 GB available in " + Grouped(files) + " files"), std::string::npos);
  // 16,720,164,356 bytes downloaded: 15.57 GB.
  EXPECT_NE(indexText.find("15.5 GB downloaded in " + Grouped(downloads) + " downloads"), std::string::npos);

  const std::string newPage = b.Read("work/web/new.html");
  const std::vector<Row> newRows = export_test::TableRows(newPage);
  ASSERT_EQ(newRows.size(), fresh.size());
  for (std::size_t e = 0; e < fresh.size(); ++e) ExpectHtmlRow(newRows[e], fresh[e].second, fresh[e].first);
  EXPECT_LT(newPage.find("<section id=\"area-0001\">"), newPage.find("<section id=\"area-0004\">"));
  EXPECT_EQ(newPage.find("area-0005\">"), std::string::npos);

  ExpectLinksResolve(b, "work/web");
}

// Without the web pages no area names one; the moment carries the zone's offset.
TEST(Exports, JsonWithoutPagesInAZoneWestOfUtc) {
  Board b;
  MakeBoard(b);
  testing_support::ProgramRun run = b.Program(kWhen, {"--json", "base.json"});
  for (std::string& variable : run.env) {
    if (variable.rfind("TZ=", 0) == 0) variable = "TZ=EST5";
  }
  const testing_support::ProgramResult result = testing_support::RunProgram(run);
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  const json doc = ParseJson(b, "work/base.json");
  EXPECT_EQ(doc.at("generated_at"), "2026-12-22T10:00:00-05:00");
  for (const json& area : doc.at("areas")) EXPECT_TRUE(area.at("web_page").is_null()) << area.at("name");
}

// --download-url links each file to where the server has it: under the deepest mapping that
// holds its folder, spelt as the disk spells the folder and, where the walk found the file,
// its name; nothing for a missing file, a folder no mapping holds or one that is not there.
// ANSI sequences of the listings stay in the lists and leave the pages.
TEST(Exports, DownloadLinksAndPagesWithoutAnsi) {
  Board b;
  b.ProBoard("Links", 1, 2, 3);
  b.Areas({
      {"Tools", "C:\\LISTS\\TOOLS.BBS", "C:\\FILES\\TOOLS", 1},
      {"Disk", "C:\\LISTS\\DISK.BBS", "C:\\FILES\\DISK", 0},
      {"Elsewhere", "C:\\LISTS\\ELSE.BBS", "C:\\OTHER", 1},
      {"Gone", "C:\\LISTS\\GONE.BBS", "C:\\FILES\\NOWHERE", 1},
  });
  b.Setup(7, {1, 2, 3, 4});
  b.Write("drive_c/lists/TOOLS.BBS", L(" \x1B[1;31m== Tools ==\x1B[0m") +
                                         L("ANSI.ZIP 2048 12-01-20 \x1B[1;33mBright\x1B[0m text") +
                                         L("+ \x1B[5mblinking\x1B[0m later line"));
  b.Write("drive_c/lists/DISK.BBS", L("NEWDISK.ZIP New") + L("GONE.ZIP Missing") + L("CAF\x82+1.ZIP Accented"));
  b.Write("drive_c/lists/ELSE.BBS", L("OTHER.ZIP 10 12-01-20 Not served"));
  b.Write("drive_c/lists/GONE.BBS", L("LOST.ZIP 10 12-01-20 In a folder that is not there"));
  std::filesystem::create_directories(b.Path("drive_c/files/tools"));
  std::filesystem::create_directories(b.Path("drive_c/other"));
  b.DiskFile("drive_c/files/disk/newdisk.zip", 1234, 2026, 12, 21);
  b.DiskFile("drive_c/files/disk/CAF\x82+1.ZIP", 10, 2020, 1, 1);
  std::filesystem::create_directories(b.Path("work/web"));

  const auto result = b.Run(kWhen, {"--html", "web", "--download-url", "c:/files=https://bbs.example.org/dl",
                                    "--download-url=C:\\FILES\\DISK=../disk"});
  ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NE(b.Read("work/ALLFILES.TXT").find("\x1B[1;33mBright\x1B[0m"), std::string::npos);

  const auto links = [&](int area) {
    std::vector<std::string> found;
    for (const Row& row : export_test::TableRows(b.Read("work/web/" + PageName(area)))) {
      const std::vector<std::string> in = export_test::Links(row.raw[0]);
      found.push_back(in.empty() ? "" : in[0]);
    }
    return found;
  };
  EXPECT_EQ(links(1), std::vector<std::string>{"https://bbs.example.org/dl/tools/ANSI.ZIP"});
  EXPECT_EQ(links(2), (std::vector<std::string>{"../disk/newdisk.zip", "", "../disk/CAF%C3%A9%2B1.ZIP"}));
  EXPECT_EQ(links(3), std::vector<std::string>{""});
  EXPECT_EQ(links(4), std::vector<std::string>{""});
  // new.html links to the row and, beside it, to the download.
  const std::vector<Row> fresh = export_test::TableRows(b.Read("work/web/new.html"));
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(export_test::Links(fresh[0].raw[0]),
            (std::vector<std::string>{"area-0002.html#f-NEWDISK.ZIP", "../disk/newdisk.zip"}));
  EXPECT_NE(b.Read("work/web/area-0002.html").find("<tr id=\"f-NEWDISK.ZIP\">"), std::string::npos);

  const std::string tools = b.Read("work/web/area-0001.html");
  const std::vector<Row> rows = export_test::TableRows(tools);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].cells[4], "Bright text\nblinking later line");
  EXPECT_NE(tools.find("<pre class=\"head\"> == Tools ==</pre>"), std::string::npos);
  EXPECT_EQ(tools.find("\xE2\x86\x90["), std::string::npos);  // the PC's arrow for ESC, then "["
  EXPECT_EQ(b.Read("work/web/search-0001.js").find("\xE2\x86\x90["), std::string::npos);
  ExpectLinksResolve(b, "work/web", {"https://bbs.example.org/dl/", "../disk/"});
}

// A --download-url that cannot be used stops the run before anything is read or written.
TEST(Exports, ADownloadUrlThatCannotBeUsedIsAUsageError) {
  const std::vector<std::vector<std::string>> cases = {
      {"--html", "web", "--download-url", "C:\\FILES=ftp://bbs.example.org/files"},
      {"--html", "web", "--download-url", "C:\\FILES=javascript:alert(1)"},
      {"--html", "web", "--download-url", "C:\\FILES"},
      {"--html", "web", "--download-url", "C:\\FILES=a", "--download-url", "c:/files/=b"},
      {"--download-url", "C:\\FILES=https://bbs.example.org/files"},  // no web pages to link from
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.back());
    Board b;
    MakeBoard(b);
    const auto result = b.Run(kWhen, args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.rfind("lorvane: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("Usage: lorvane"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(b.Path("work/ALLFILES.TXT")));
    EXPECT_TRUE(export_test::Names(b.Path("work/web")).empty());
  }
}

// Pages and JSON are complete files or none: nothing under a temporary name stays behind.
void ExpectNoTemporaryFiles(const Board& b, const std::string& dir) {
  for (const std::string& name : export_test::Names(b.Path(dir))) {
    if (name == ".SETUP.CFG.lock") continue;  // the folder's lock, which stays
    EXPECT_NE(name.substr(0, 1), ".") << dir << "/" << name;
  }
}

TEST(Exports, ASecondRunRemovesOnlyThePagesItNoLongerHas) {
  Board b;
  MakeBoard(b);
  ASSERT_EQ(b.Run(kWhen, {"--html", "web"}).exitCode, 0);
  ASSERT_TRUE(std::filesystem::exists(b.Path("work/web/area-0001.html")));
  // What is not ours stays, whatever it looks like.
  const std::vector<std::string> strangers = {"area-1.html", "area-0001.html.bak", "area-0004-01.html", "notes.txt",
                                              "area-0001-1.html", "new-1.html", "new-02.html", "search-1.js",
                                              "search-0002.json"};
  for (const std::string& name : strangers) b.Write("work/web/" + name, "not a page of this run");
  // Pages of an earlier run: a second page that the area no longer has, an area that is gone,
  // a second page of new files and a second shard of the search index.
  const std::string oldPage = b.Read("work/web/area-0004.html");
  b.Write("work/web/area-0004-2.html", oldPage);
  b.Write("work/web/area-0009.html", oldPage);
  b.Write("work/web/new-2.html", b.Read("work/web/new.html"));
  b.Write("work/web/search-0002.js", b.Read("work/web/search-0001.js"));

  MakeBoard(b, false);  // area 1 left out
  ASSERT_EQ(b.Run(kWhen, {"--html", "web/"}).exitCode, 0);
  std::vector<std::string> expected = {"area-0004.html", "area-0005.html", "index.html",     "lorvane.css",
                                       "lorvane.js",     "new.html",       "search-0001.js", "search.html"};
  expected.insert(expected.end(), strangers.begin(), strangers.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(export_test::Names(b.Path("work/web")), expected);
  for (const std::string& name : strangers) EXPECT_EQ(b.Read("work/web/" + name), "not a page of this run");
  EXPECT_EQ(b.Read("work/web/index.html").find("area-0001"), std::string::npos);
}

// Only a page as the export writes it is removed as stale: a link, a FIFO, a folder or a page
// made by hand of such a name stays, the transcript says so, and the run goes on to the ANSI
// screen and the request list.
TEST(Exports, StaleNamesThatAreNoPagesOfItsOwnStayWithAWarning) {
  Board b;
  MakeBoard(b);
  ASSERT_EQ(b.Run(kWhen, {"--html", "web"}).exitCode, 0);
  b.Write("work/web/area-0007.html", "<p>Made by hand</p>");
  b.Write("work/elsewhere.html", b.Read("work/web/area-0004.html"));
  std::filesystem::create_symlink("../elsewhere.html", b.Path("work/web/area-0008.html"));
  ASSERT_EQ(::mkfifo(b.Path("work/web/area-0009.html").c_str(), 0644), 0);
  std::filesystem::create_directories(b.Path("work/web/area-0010.html/inside"));
  b.Write("work/web/area-0011.html", b.Read("work/web/area-0004.html"));  // an old page: it goes
  std::filesystem::create_directories(b.Path("work/web/new-3.html"));
  b.Write("work/web/search-0005.js", "// made by hand");

  board_files::SetupCfg cfg;
  cfg.Name(&common::SetupSettings::AllfilesFileName, "ALLFILES.TXT")
      .Name(&common::SetupSettings::AnsiFileName, "FILESTAT.ANS")
      .Name(&common::SetupSettings::FreqlistFileName, "FREQ.LST");
  for (int area : {1, 4, 5}) cfg.Include(static_cast<std::uint16_t>(area));
  b.Write("work/SETUP.CFG", cfg.Bytes());
  const auto result = b.Run(kWhen, {"--html", "web"});
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_TRUE(b.Exists("work/FILESTAT.ANS"));
  EXPECT_TRUE(b.Exists("work/FREQ.LST"));
  EXPECT_FALSE(b.Exists("work/web/area-0011.html"));
  EXPECT_EQ(b.Read("work/web/area-0007.html"), "<p>Made by hand</p>");
  EXPECT_TRUE(std::filesystem::is_symlink(b.Path("work/web/area-0008.html")));
  EXPECT_TRUE(b.Exists("work/elsewhere.html"));
  EXPECT_TRUE(std::filesystem::is_fifo(b.Path("work/web/area-0009.html")));
  EXPECT_TRUE(b.Exists("work/web/area-0010.html/inside"));
  EXPECT_EQ(b.Read("work/web/search-0005.js"), "// made by hand");
  for (const std::string line : {"Not removed: web/area-0007.html is not a page this program wrote",
                                  "Not removed: web/area-0008.html is a symbolic link",
                                  "Not removed: web/area-0009.html is not a plain file",
                                  "Not removed: web/area-0010.html is a folder",
                                  "Not removed: web/new-3.html is a folder",
                                  "Not removed: web/search-0005.js is not a shard this program wrote"}) {
    EXPECT_NE(result.out.find("\n" + line), std::string::npos) << line << "\n" << result.out;
  }
}

// Past 65,535 records the lists count area numbers round again (record 65,537 is area 1), but
// every record keeps pages of its own, and every page the index links to is there.
TEST(Exports, RecordsPast65535KeepPagesOfTheirOwn) {
  Board b;
  b.ProBoard("Big board", 1, 1, 1);
  std::vector<export_test::AreaRecord> areas(65537, export_test::AreaRecord{"", "", "", 1});
  areas[0] = {"First", "C:\\LISTS\\ONE.BBS", "C:\\FILES", 1};
  areas[65535] = {"Record 65536", "C:\\LISTS\\ZERO.BBS", "C:\\FILES", 1};
  areas[65536] = {"Record 65537", "C:\\LISTS\\AGAIN.BBS", "C:\\FILES", 1};
  b.Areas(areas);
  b.Setup(7, {0, 1});
  b.Write("drive_c/lists/ONE.BBS", L("ONE.ZIP 1 01-01-95 In the first record"));
  b.Write("drive_c/lists/ZERO.BBS", L("ZERO.ZIP 1 01-01-95 In record 65536"));
  b.Write("drive_c/lists/AGAIN.BBS", L("AGAIN.ZIP 1 01-01-95 In record 65537"));
  std::filesystem::create_directories(b.Path("work/web"));
  const auto result = b.Run(kWhen, {"--html", "web"});
  ASSERT_EQ(result.exitCode, 0) << result.out;
  EXPECT_EQ(export_test::Names(b.Path("work/web")),
            (std::vector<std::string>{"area-0001.html", "area-65536.html", "area-65537.html", "index.html",
                                      "lorvane.css", "lorvane.js", "new.html", "search-0001.js", "search.html"}));
  EXPECT_NE(b.Read("work/web/area-0001.html").find("ONE.ZIP"), std::string::npos);
  // The search leads to them too.
  EXPECT_NE(b.Read("work/web/search-0001.js").find("\"area-65537.html\"]"), std::string::npos);
  EXPECT_NE(b.Read("work/web/area-65536.html").find("ZERO.ZIP"), std::string::npos);
  EXPECT_NE(b.Read("work/web/area-65537.html").find("AGAIN.ZIP"), std::string::npos);
  for (const std::string& link : export_test::Links(b.Read("work/web/index.html"))) {
    if (link.find('#') != std::string::npos) continue;
    EXPECT_TRUE(b.Exists("work/web/" + link)) << link;
  }
  // The lists number as they always did: the third area box is area 1 again.
  const std::string allfiles = b.Read("work/ALLFILES.TXT");
  EXPECT_NE(allfiles.find("\xB3 0000 \xB3 Record 65536"), std::string::npos);
  EXPECT_NE(allfiles.find("\xB3 0001 \xB3 Record 65537"), std::string::npos);
}

// A failed export ends the run as a list that cannot be written ends it, names the file,
// and leaves no half export under its final name nor a temporary one.
TEST(Exports, AnExportThatCannotBeWrittenEndsTheRunLikeAList) {
  Board listFails;
  MakeBoard(listFails);
  std::filesystem::create_directories(listFails.Path("work/ALLFILES.TXT"));  // a folder: cannot be created
  const auto listResult = listFails.Run(kWhen);
  ASSERT_NE(listResult.out.find("ERROR"), std::string::npos) << listResult.out;

  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string named;  // in the message
    std::string tempDir;  // where no temporary file may stay
  };
  // What the start of the run can tell (a missing folder) it refuses there; these fail on
  // the way.
  const std::vector<Case> cases = {
      {"an area page's name is a folder", {"--html", "web", "--json", "base.json"}, "web/area-0001.html",
       "work/web"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board b;
    MakeBoard(b);
    std::filesystem::create_directories(b.Path("work/web/area-0001.html"));
    // A failed run costs no list: last night's stay as they were.
    b.Write("work/ALLFILES.TXT", "last night's Allfiles list\r\n");
    b.Write("work/NEWFILES.TXT", "last night's Newfiles list\r\n");
    const auto result = b.Run(kWhen, c.args);
    EXPECT_EQ(result.exitCode, listResult.exitCode);
    EXPECT_NE(result.out.find("ERROR : Cannot "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(c.named), std::string::npos) << result.out;
    EXPECT_FALSE(std::filesystem::exists(b.Path("work/base.json")));
    EXPECT_FALSE(std::filesystem::exists(b.Path("work/web/index.html")));
    ExpectNoTemporaryFiles(b, c.tempDir);
    ExpectNoTemporaryFiles(b, "work");
    EXPECT_EQ(b.Read("work/ALLFILES.TXT"), "last night's Allfiles list\r\n");
    EXPECT_EQ(b.Read("work/NEWFILES.TXT"), "last night's Newfiles list\r\n");
  }

  // A run that another error ends in the middle of the walk: no index, no JSON, no temporary
  // file; a page that stands there (the exports' threads may or may not have reached it) is
  // whole.
  {
    SCOPED_TRACE("a listing that cannot be read");
    Board b;
    MakeBoard(b);
    std::filesystem::remove(b.Path("drive_c/lists/DISK.BBS"));
    std::filesystem::create_directories(b.Path("drive_c/lists/DISK.BBS"));
    const auto result = b.Run(kWhen, {"--html", "web", "--json", "web/base.json"});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.out.find("Runtime error"), std::string::npos) << result.out;
    for (const std::string& name : export_test::Names(b.Path("work/web"))) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(name == "lorvane.css" || name == "lorvane.js" || name == "area-0001.html");
      if (name == "area-0001.html") {
        EXPECT_EQ(export_test::TableRows(b.Read("work/web/" + name)).size(), kAreas[0].entries.size());
        EXPECT_NE(b.Read("work/web/" + name).find("</html>\n"), std::string::npos);
      }
    }
  }

  // A shard of the search index that cannot be written fails the run as a page does: the
  // index and the search page of the last run stay, and so do the lists.
  {
    SCOPED_TRACE("a shard that cannot be written");
    Board b;
    MakeBoard(b);
    b.Write("work/web/index.html", "the previous index");
    b.Write("work/web/search.html", "the previous search page");
    b.Write("work/ALLFILES.TXT", "last night's Allfiles list\r\n");
    std::filesystem::create_directories(b.Path("work/web/search-0001.js"));
    const auto result = b.Run(kWhen, {"--html", "web"});
    EXPECT_EQ(result.exitCode, listResult.exitCode);
    EXPECT_NE(result.out.find("ERROR : Cannot create the search index \"web/search-0001.js\""), std::string::npos)
        << result.out;
    EXPECT_EQ(b.Read("work/web/index.html"), "the previous index");
    EXPECT_EQ(b.Read("work/web/search.html"), "the previous search page");
    EXPECT_EQ(b.Read("work/ALLFILES.TXT"), "last night's Allfiles list\r\n");
    ExpectNoTemporaryFiles(b, "work/web");
  }

  if (geteuid() != 0) {  // the super-user writes into a read-only folder all the same
    Board b;
    MakeBoard(b);
    b.Write("work/web/index.html", "the previous index");
    ASSERT_EQ(chmod(b.Path("work/web").c_str(), 0555), 0);
    const auto result = b.Run(kWhen, {"--html", "web"});
    chmod(b.Path("work/web").c_str(), 0755);
    EXPECT_EQ(result.exitCode, listResult.exitCode);
    EXPECT_NE(result.out.find("web/lorvane.css"), std::string::npos) << result.out;
    EXPECT_EQ(b.Read("work/web/index.html"), "the previous index");
  }
}

}  // namespace
