// The exports driven by the calls of a run directly: the paging of large areas on the web
// pages, and the JSON document's shape in the corners a small board does not reach.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "lister/exports/export_client.h"
#include "lister/lists/output_failure.h"
#include "lister/exports/json_export.h"
#include "lister/exports/search_index.h"
#include "lister/exports/web_exports.h"
#include "lister/exports/web_figures.h"
#include "lister/exports/web_file_names.h"
#include "lister/lists/background_worker.h"
#include "lister/exports/zip_export.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/lister_run.h"
#include "tests/support/run_end_capture.h"

namespace {

using json = nlohmann::json;
using testing_support::TempDir;

struct ExportRun : testing_support::ListerRun {
  ExportRun() : ListerRun({2026, 12, 22, 2, 10, 0, 0}) { run.stats.systemName = "Test Board"; }

  lister::ObservedEntry Entry(const std::string& name, const std::string& description = "Text") {
    names.push_back(name);
    descriptions.push_back(description);
    lister::ObservedEntry e;
    e.name = names.back();
    e.size = 100;
    e.dateText = "12-01-26";
    e.format = common::ListingFormat::kSizeDateInListing;
    e.downloads = 1;
    e.description = descriptions.back();
    return e;
  }
  void Area(lister::RunObserver& o, std::uint16_t number, const std::string& name) {
    lister::ObservedArea area;
    area.number = number;
    area.record = number;
    area.name = name;
    o.OnAreaStart(area);
  }
  void AreaEnd(lister::RunObserver& o, std::uint16_t number, std::int64_t files) {
    lister::AreaTotals totals;
    totals.areaNumber = number;
    totals.files = files;
    o.OnAreaEnd(totals);
  }
  void Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(dir / relative, std::ios::binary) << bytes;
  }
  std::deque<std::string> names, descriptions;  // what the views of the entries point at
  TempDir spool;
};

// Every call handed on to several observers in turn, on the test's thread.
struct FanOut : lister::RunObserver {
  void OnRunStart(const lister::RunFacts& f) override {
    for (lister::RunObserver* o : all) o->OnRunStart(f);
  }
  void OnAreaStart(const lister::ObservedArea& a) override {
    for (lister::RunObserver* o : all) o->OnAreaStart(a);
  }
  void OnEntry(const lister::ObservedEntry& e) override {
    for (lister::RunObserver* o : all) o->OnEntry(e);
  }
  void OnContinuation(const lister::ObservedContinuation& c) override {
    for (lister::RunObserver* o : all) o->OnContinuation(c);
  }
  void OnAreaEnd(const lister::AreaTotals& t) override {
    for (lister::RunObserver* o : all) o->OnAreaEnd(t);
  }
  void OnRunEnd(const lister::RunFacts& f) override {
    for (lister::RunObserver* o : all) o->OnRunEnd(f);
  }
  void OnOutputsDone(const lister::RunFacts& f) override {
    for (lister::RunObserver* o : all) o->OnOutputsDone(f);
  }
  std::vector<lister::RunObserver*> all;
};

// The web view as a run has it: every export of --html, here all on the test's thread.
struct Web {
  explicit Web(const std::string& dir) : exports(dir, lister::DownloadLinks()) { all.all = exports.Exports(); }
  lister::WebExports exports;
  FanOut all;
};

int CountOf(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// An area of N entries takes ceil(N / 1000) pages (one at least), each of which says where it
// stands and links to the others at its top and bottom; an entry's later lines stay on its
// page, and every page shows the area's totals.
TEST(HtmlPaging, AnAreaIsSplitEveryThousandEntries) {
  for (int entries : {0, 1, 999, 1000, 1001, 2000, 2001}) {
    SCOPED_TRACE(entries);
    ExportRun r;
    Web web(r.dir.str());
    lister::RunObserver& html = web.all;
    html.OnRunStart(lister::FactsOf(r.run));
    r.Area(html, 3, "Big");
    for (int i = 1; i <= entries; ++i) {
      html.OnEntry(r.Entry("F" + std::to_string(i) + ".ZIP"));
      html.OnContinuation({"                                more of " + std::to_string(i), 0});
    }
    r.AreaEnd(html, 3, entries);
    html.OnRunEnd(lister::FactsOf(r.run));

    const int pages = entries == 0 ? 1 : (entries + 999) / 1000;
    const auto name = [](int p) { return p == 1 ? std::string("area-0003.html") : "area-0003-" + std::to_string(p) + ".html"; };
    EXPECT_FALSE(std::filesystem::exists(r.dir / name(pages + 1)));
    for (int p = 1; p <= pages; ++p) {
      SCOPED_TRACE(p);
      const std::string page = r.Read(name(p));
      const int first = (p - 1) * 1000 + 1;
      const int last = std::min(entries, p * 1000);
      EXPECT_EQ(CountOf(page, "<tr id=\"f-"), std::max(0, last - first + 1));
      if (last >= first) {
        EXPECT_NE(page.find("<tr id=\"f-F" + std::to_string(first) + ".ZIP\"><td>F" + std::to_string(first) + ".ZIP</td>"),
                  std::string::npos);
        EXPECT_NE(page.find("<tr id=\"f-F" + std::to_string(last) + ".ZIP\">"), std::string::npos);
        EXPECT_NE(page.find("Text<br>more of " + std::to_string(last) + "</td></tr>"), std::string::npos);
      }
      // Where the page stands, above and below its files; nothing of the kind on a lone page.
      const std::string where = "<p>Page " + std::to_string(p) + " of " + std::to_string(pages) + "</p>";
      EXPECT_EQ(CountOf(page, where), pages > 1 ? 2 : 0);
      if (pages > 1) {
        EXPECT_LT(page.find(where), page.find("<main>"));
        EXPECT_GT(page.rfind(where), page.find("</main>"));
        EXPECT_EQ(CountOf(page, "href=\"" + name(p) + "\" aria-current=\"page\""), 2);
        EXPECT_EQ(CountOf(page, "href=\"" + name(pages) + "\">Last"), p < pages ? 2 : 0);
      }
      EXPECT_EQ(page.find("href=\"" + name(p - 1) + "\" rel=\"prev\"") != std::string::npos, p > 1);
      EXPECT_EQ(page.find("href=\"" + name(p + 1) + "\" rel=\"next\"") != std::string::npos, p < pages);
      EXPECT_NE(page.find("<li><b>" + lister::GroupedCount(entries) + "</b> file"), std::string::npos);
    }
    const std::string index = r.Read("index.html");
    for (int p = 2; p <= pages; ++p) EXPECT_NE(index.find("href=\"" + name(p) + "\""), std::string::npos);
  }
}

// new.html takes 1,000 files a page like an area; its first page lists the areas with new
// files, each linked to the page and section where its files begin, and every file links to
// its row on its area's page.
TEST(HtmlPaging, NewFilesAreSplitEveryThousandAndListTheirAreas) {
  ExportRun r;
  common::SetNameText(r.run.settings.setup.NewfilesFileName, "NEWFILES.TXT");
  r.run.settings.setup.DaysInNewfiles = 14;
  Web web(r.dir.str());
  lister::RunObserver& html = web.all;
  html.OnRunStart(lister::FactsOf(r.run));
  // Area 1: 3,000 entries, every second one new (1,500); area 2: 600, all new.
  r.Area(html, 1, "Odd & even");
  for (int i = 1; i <= 3000; ++i) {
    lister::ObservedEntry e = r.Entry("A" + std::to_string(i) + ".ZIP");
    e.isNew = i % 2 == 0;
    html.OnEntry(e);
    if (i == 2000) html.OnContinuation({"   | a later line", 0});
  }
  r.AreaEnd(html, 1, 3000);
  r.Area(html, 2, "Again");  // a name area 1 has too, on the same page of new.html
  lister::ObservedEntry twin = r.Entry("A3000.ZIP");
  twin.isNew = true;
  html.OnEntry(twin);
  r.AreaEnd(html, 2, 1);
  r.Area(html, 3, "Quiet");
  r.AreaEnd(html, 3, 0);
  r.Area(html, 5, "Fresh");
  for (int i = 1; i <= 600; ++i) {
    lister::ObservedEntry e = r.Entry("B" + std::to_string(i) + ".ZIP");
    e.isNew = true;
    html.OnEntry(e);
  }
  r.AreaEnd(html, 5, 600);
  html.OnRunEnd(lister::FactsOf(r.run));

  EXPECT_TRUE(std::filesystem::exists(r.dir / "new-3.html"));
  EXPECT_FALSE(std::filesystem::exists(r.dir / "new-4.html"));
  const std::string first = r.Read("new.html");
  const std::string second = r.Read("new-2.html");
  const std::string third = r.Read("new-3.html");
  EXPECT_EQ(CountOf(first, "<tr id=\"f-"), 1000);
  EXPECT_EQ(CountOf(second, "<tr id=\"f-"), 1000);
  EXPECT_EQ(CountOf(third, "<tr id=\"f-"), 101);
  EXPECT_NE(first.find("<p>Page 1 of 3</p>"), std::string::npos);
  EXPECT_NE(third.find("<p>Page 3 of 3</p>"), std::string::npos);
  // The list of areas, on the first page only: area 5's files begin on page 2.
  EXPECT_NE(first.find("<a href=\"new.html#area-0001\">Area 1: Odd &amp; even</a> <span class=\"count\">1,500 files</span>"),
            std::string::npos);
  EXPECT_NE(first.find("<a href=\"new-2.html#area-0005\">Area 5: Fresh</a> <span class=\"count\">600 files</span>"),
            std::string::npos);
  EXPECT_EQ(first.find("area-0003"), std::string::npos);
  // Rows of new.html have ids unique on their page too.
  EXPECT_EQ(CountOf(second, "<tr id=\"f-A3000.ZIP\">"), 1);
  EXPECT_EQ(CountOf(second, "<tr id=\"f-A3000.ZIP-2\">"), 1);
  EXPECT_EQ(second.find("Areas with new files"), std::string::npos);
  EXPECT_NE(second.find("<section id=\"area-0005\">"), std::string::npos);
  EXPECT_EQ(first.find("<section id=\"area-0005\">"), std::string::npos);
  // Area 1 goes on at the top of page 2, under its name again.
  EXPECT_LT(second.find("(continued)"), second.find("<section id=\"area-0005\">"));
  // The 1,000th new file of area 1 is its entry 2,000, on its second page; its later line
  // comes with it. No row carries the "new" tag that all of them would.
  EXPECT_NE(first.find("<a href=\"area-0001-2.html#f-A2000.ZIP\">A2000.ZIP</a></td>"), std::string::npos);
  EXPECT_NE(first.find("a later line</td></tr>"), std::string::npos);
  EXPECT_NE(first.find("<a href=\"area-0001.html#f-A2.ZIP\">"), std::string::npos);
  EXPECT_NE(third.find("<a href=\"area-0005.html#f-B600.ZIP\">"), std::string::npos);
  EXPECT_EQ(first.find("tag new"), std::string::npos);
  EXPECT_NE(r.Read("area-0001.html").find("tag new"), std::string::npos);
  // Area 1's pages were still being written when area 3, of the same writer, ended: both are
  // whole.
  EXPECT_EQ(CountOf(r.Read("area-0001-3.html"), "<tr id=\"f-"), 1000);
  EXPECT_NE(r.Read("area-0001-3.html").find("</html>\n"), std::string::npos);
  EXPECT_NE(r.Read("area-0003.html").find("No files in this area."), std::string::npos);
  EXPECT_EQ(CountOf(r.Read("area-0005.html"), "<tr id=\"f-"), 600);
  // The index sends each area's count to where its files begin.
  const std::string index = r.Read("index.html");
  EXPECT_NE(index.find("<a href=\"new.html#area-0001\">1,500</a>"), std::string::npos);
  EXPECT_NE(index.find("<a href=\"new-2.html#area-0005\">600</a>"), std::string::npos);

  // A second run with fewer new files removes the pages it no longer has.
  ExportRun again;
  Web quiet(r.dir.str());
  quiet.all.OnRunStart(lister::FactsOf(again.run));
  quiet.all.OnRunEnd(lister::FactsOf(again.run));
  EXPECT_TRUE(std::filesystem::exists(r.dir / "new.html"));
  EXPECT_FALSE(std::filesystem::exists(r.dir / "new-2.html"));
  EXPECT_FALSE(std::filesystem::exists(r.dir / "new-3.html"));
}

// One shard of the search index read back: its files' fields, and its list of areas and
// pages (JSON once the call around it is gone).
struct Shard {
  std::vector<std::vector<std::string>> files;  // name, text, size, date, downloads, flags, id, download
  json places;
  std::size_t bytes = 0;
};

Shard ReadShard(const ExportRun& r, std::uint32_t n) {
  const std::string text = r.Read(lister::SearchShardName(n));
  Shard shard;
  shard.bytes = text.size();
  const std::string head = "lorvaneShard(" + std::to_string(n) + ",\"";
  EXPECT_EQ(text.rfind(head, 0), 0u);
  const std::size_t end = text.rfind("\",[\n");
  EXPECT_NE(end, std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 4), "]);\n");
  shard.places = json::parse(text.substr(end + 2, text.size() - 3 - (end + 2)));
  // The string's escapes: \" \\ and \n, as in JSON.
  std::string files;
  for (std::size_t i = head.size(); i < end; ++i) {
    if (text[i] == '\\') {
      ++i;
      files += text[i] == 'n' ? '\n' : text[i];
    } else {
      files += text[i];
    }
  }
  std::size_t at = 0;
  for (std::size_t stop = files.find('\x04'); stop != std::string::npos; at = stop + 1, stop = files.find('\x04', at)) {
    const std::string file = files.substr(at, stop - at);
    std::vector<std::string> fields;
    const std::size_t nameEnd = file.find('\x01');
    fields.push_back(file.substr(0, nameEnd));
    std::size_t from = nameEnd + 1;
    for (std::size_t next = file.find('\x02', from);; next = file.find('\x02', from)) {
      fields.push_back(file.substr(from, next == std::string::npos ? std::string::npos : next - from));
      if (next == std::string::npos) break;
      from = next + 1;
    }
    shard.files.push_back(fields);
  }
  EXPECT_EQ(at, files.size());
  return shard;
}

// Every file of the board reaches the index with where it stands; no shard gets near 4 MB,
// even where one description runs to megabytes or an area holds tens of thousands of files.
TEST(SearchIndex, EveryFileInShardsThatStaySmall) {
  ExportRun r;
  r.Write("search-0099.js", "lorvaneShard(99,\"\",[]);\n");  // of an earlier run
  r.Write("search-0001.jsx", "not a shard");
  r.Write("search-0098.js", "made by hand");
  std::vector<lister::DownloadMapping> mappings = {{"C:\\FILES", "https://bbs.example.org/files"}};
  lister::SearchIndex index(r.dir.str(), lister::DownloadLinks(mappings));
  index.OnRunStart(lister::FactsOf(r.run));
  lister::ObservedArea area;
  area.number = 7;
  area.record = 7;
  area.name = "Big \x1B[1mbold\x1B[0m \"quoted\"";
  area.fileDir = "C:\\FILES\\BIG\\";
  area.hostFolder = "/bbs/FILES/big";
  index.OnAreaStart(area);
  const std::string longLine(200, 'x');
  const int kFiles = 60000;
  for (int i = 1; i <= kFiles; ++i) {
    lister::ObservedEntry e = r.Entry(i == 3 ? "F2.ZIP" : i == 6 ? "CAF\x82\".ZIP" : "F" + std::to_string(i) + ".ZIP",
                                      "Words of file " + std::to_string(i) + " and \\ more words after them");
    e.isNew = i % 5 == 0;
    e.missing = i == 4;
    if (i == 5) e.diskName = "f5.zip";
    if (i == 7) {
      e.size = (std::int64_t{1} << 62) + 1;
      e.dateText = "13-40-95";
    }
    index.OnEntry(e);
    if (i == 2) {
      for (int line = 0; line < 20000; ++line) index.OnContinuation({longLine, 0});  // 4 MB of text
    }
  }
  r.AreaEnd(index, 7, kFiles);
  index.OnRunEnd(lister::FactsOf(r.run));

  ASSERT_GT(index.shards(), 2u);
  EXPECT_FALSE(std::filesystem::exists(r.dir / "search-0099.js"));
  EXPECT_TRUE(std::filesystem::exists(r.dir / "search-0001.jsx"));
  EXPECT_EQ(r.Read("search-0098.js"), "made by hand");  // not a shard this program wrote
  EXPECT_FALSE(std::filesystem::exists(r.dir / lister::SearchShardName(index.shards() + 1)));
  int files = 0;
  for (std::uint32_t n = 1; n <= index.shards(); ++n) {
    SCOPED_TRACE(n);
    const Shard shard = ReadShard(r, n);
    EXPECT_LT(shard.bytes, 4'000'000u);
    ASSERT_FALSE(shard.places.empty());
    // Each shard says where its first file stands, so it can be read alone.
    EXPECT_EQ(shard.places.at(0).at(0), 0);
    for (std::size_t k = 0; k < shard.files.size(); ++k) {
      const std::vector<std::string>& f = shard.files[k];
      ASSERT_EQ(f.size(), 8u);
      ++files;
      const int i = files;
      SCOPED_TRACE(i);
      // The place of the file: the last entry of the list at or before it.
      json place;
      for (const json& p : shard.places) {
        if (p.at(0).get<std::size_t>() <= k) place = p;
      }
      const std::string page = i <= 1000 ? "area-0007.html" : "area-0007-" + std::to_string((i - 1) / 1000 + 1) + ".html";
      ASSERT_EQ(place, json::array({place.at(0), 7, "Big bold \"quoted\"", "https://bbs.example.org/files/big/", page}));
      EXPECT_EQ(f[0], i == 3 ? "F2.ZIP" : i == 6 ? "CAF\xC3\xA9\".ZIP" : "F" + std::to_string(i) + ".ZIP");
      if (i == 2) {
        EXPECT_EQ(f[1].size(), lister::SearchIndex::kIndexedText);
        EXPECT_EQ(f[1].rfind("Words of file 2 and \\ more words after them\n" + longLine + "\n", 0), 0u);
      } else {
        EXPECT_EQ(f[1], "Words of file " + std::to_string(i) + " and \\ more words after them");
      }
      EXPECT_EQ(f[2], i == 4 ? "" : i == 7 ? "4611686018427387905" : "100");
      EXPECT_EQ(f[3], i == 7 ? "13-40-95" : "2026-12-01");
      EXPECT_EQ(f[4], "1");
      EXPECT_EQ(f[5], i == 4 ? "2" : i % 5 == 0 ? "1" : "0");
      // Only an id that the script cannot make from the name is written.
      EXPECT_EQ(f[6], i == 3 ? "f-F2.ZIP-2" : "");
      // A missing file has no download; one found by another spelling links by that.
      EXPECT_EQ(f[7], i == 4 ? "" : i == 5 ? "f5.zip" : i == 6 ? "CAF%C3%A9%22.ZIP" : "*");
    }
  }
  EXPECT_EQ(files, kFiles);
  const std::string search = r.Read("search.html");
  EXPECT_NE(search.find("data-shards=\"" + std::to_string(index.shards()) + "\" data-files=\"60000\""),
            std::string::npos);
}

json Document(ExportRun& r) { return json::parse(r.Read("base.json")); }

TEST(JsonShape, ABoardWithoutAreasIsAWholeDocument) {
  ExportRun r;
  r.clock.now.utcOffsetSeconds = 5 * 3600 + 30 * 60;  // a zone of half hours
  lister::JsonExport out((r.dir / "base.json").string());
  out.OnRunStart(lister::FactsOf(r.run));
  out.OnRunEnd(lister::FactsOf(r.run));
  const json doc = Document(r);
  EXPECT_EQ(doc.at("areas"), json::array());
  EXPECT_TRUE(doc.at("new_files_days").is_null());  // no Newfiles list, no window
  EXPECT_EQ(doc.at("totals").at("files"), 0);
  EXPECT_EQ(doc.at("generated_at"), "2026-12-22T10:00:00+05:30");
}

// Host paths are the file system's bytes, not code page 437: UTF-8 stays, what is not UTF-8
// becomes U+FFFD, so the document stays valid whatever the folder is called.
TEST(JsonShape, HostFoldersAreUtf8OrMarkedAsNotUtf8) {
  struct Case {
    std::string bytes, text;
  };
  const std::vector<Case> cases = {
      {"/srv/caf\xC3\xA9 \"x\"\\y", "/srv/caf\xC3\xA9 \"x\"\\y"},
      {"/srv/\xE9t\xC3", "/srv/\xEF\xBF\xBDt\xEF\xBF\xBD"},      // Latin-1, a cut sequence
      {"/\xC0\xAF/\xED\xA0\x80", "/\xEF\xBF\xBD\xEF\xBF\xBD/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong, surrogate
      {"/tab\there\x7F", "/tab\there\x7F"},
      {"/\xF0\x9F\x92\xBE", "/\xF0\x9F\x92\xBE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    ExportRun r;
    lister::JsonExport out((r.dir / "base.json").string());
    out.OnRunStart(lister::FactsOf(r.run));
    lister::ObservedArea area;
    area.number = 1;
    area.name = "A";
    area.folderPath = "C:\\A";
    area.hostFolder = c.bytes;
    out.OnAreaStart(area);
    r.AreaEnd(out, 1, 0);
    out.OnRunEnd(lister::FactsOf(r.run));
    EXPECT_EQ(Document(r).at("areas")[0].at("folder").at("host_path"), c.text);
  }
}

TEST(JsonShape, LinesGoToTheAreaOrTheLastEntryAndBigFiguresStayExact) {
  ExportRun r;
  common::SetNameText(r.run.settings.setup.NewfilesFileName, "NEWFILES.TXT");
  r.run.settings.setup.DaysInNewfiles = 14;
  r.run.stats.totalKbytes = std::int64_t{1} << 50;
  lister::JsonExport out((r.dir / "base.json").string());
  // Two of them on the worker, as a run gives them their records.
  lister::JsonExport second((r.dir / "second.json").string());
  lister::ExportClient outClient(out);
  lister::ExportClient secondClient(second);
  lister::BackgroundWorker both;
  both.Add(outClient);
  both.Add(secondClient);
  both.OnRunStart(lister::FactsOf(r.run));
  r.Area(both, 1, "Only lines");
  both.OnContinuation({"  === a banner ===  ", 1});
  both.OnContinuation({"", 2});
  r.AreaEnd(both, 1, 0);
  r.Area(both, 2, "Entries");
  both.OnContinuation({"before the first", 1});
  lister::ObservedEntry bare = r.Entry("BARE.ZIP", "   ");
  bare.size = (std::int64_t{1} << 62) + 1;
  bare.downloads = (std::int64_t{1} << 40) + 3;
  bare.isNew = true;
  both.OnEntry(bare);
  both.OnContinuation({"                                first later line", 3});
  both.OnContinuation({"   second, as written", 4});
  lister::ObservedEntry gone = r.Entry("GONE\"\\.ZIP", "");
  gone.missing = true;
  gone.size = 0;
  gone.dateText = "?\?-?\?-?\?";
  both.OnEntry(gone);
  r.AreaEnd(both, 2, 2);
  both.OnRunEnd(lister::FactsOf(r.run));
  both.OnOutputsDone(lister::FactsOf(r.run));

  const json doc = Document(r);
  EXPECT_EQ(r.Read("base.json"), r.Read("second.json"));
  EXPECT_EQ(doc.at("new_files_days"), 14);
  const json& lines = doc.at("areas")[0];
  // Lines above the first entry keep their leading blanks, which line up drawn boxes.
  EXPECT_EQ(lines.at("header_lines"), json({"  === a banner ===", ""}));
  EXPECT_EQ(lines.at("entries"), json::array());
  const json& area = doc.at("areas")[1];
  EXPECT_EQ(area.at("header_lines"), json({"before the first"}));
  ASSERT_EQ(area.at("entries").size(), 2u);
  const json& first = area.at("entries")[0];
  EXPECT_EQ(first.at("description"), json({"first later line", "second, as written"}));
  EXPECT_EQ(first.at("size").get<std::int64_t>(), (std::int64_t{1} << 62) + 1);
  EXPECT_EQ(first.at("downloads").get<std::int64_t>(), (std::int64_t{1} << 40) + 3);
  EXPECT_EQ(first.at("new"), true);
  const json& second_ = area.at("entries")[1];
  EXPECT_EQ(second_.at("name"), "GONE\"\\.ZIP");
  EXPECT_TRUE(second_.at("size").is_null());
  EXPECT_TRUE(second_.at("date").is_null());
  EXPECT_EQ(second_.at("date_text"), "?\?-?\?-?\?");
  EXPECT_EQ(second_.at("missing"), true);
  EXPECT_EQ(second_.at("description"), json::array());
  EXPECT_EQ(area.at("new_files"), 1);
  EXPECT_EQ(doc.at("totals").at("kbytes").get<std::int64_t>(), std::int64_t{1} << 50);
  EXPECT_EQ(doc.at("totals").at("mbytes").get<std::int64_t>(), std::int64_t{1} << 40);
  EXPECT_EQ(doc.at("totals").at("new_files"), 1);
}

// Writes down every call as one line; fails, as a value it gives, at a chosen call.
struct Recorder : lister::RunObserver {
  void OnRunStart(const lister::RunFacts&) override { Note("start"); }
  void OnAreaStart(const lister::ObservedArea& a) override {
    Note("area " + std::to_string(a.number) + " record " + std::to_string(a.record) + " " + std::string(a.name) + " " +
         std::string(a.listingPath) + " " + std::string(a.fileDir) +
         (a.format == common::ListingFormat::kSizeDateInListing ? " listing" : " disk") + " at " +
         std::string(a.hostFolder) + " " + std::string(a.requestFlag) + "/" + std::string(a.downloadFlag));
  }
  void OnEntry(const lister::ObservedEntry& e) override {
    Note("entry " + std::string(e.name) + " " + std::to_string(e.size) + (e.missing ? " missing " : " ") +
         std::string(e.dateText) + (e.format == common::ListingFormat::kSizeDateInListing ? " mm-dd " : " dd-mm ") +
         std::to_string(e.downloads) + " [" +
         std::string(e.description) + "]" + (e.isNew ? " new" : "") + " line " + std::to_string(e.lineNumber) +
         " at " + std::string(e.hostPath) + " as " + std::string(e.diskName));
  }
  void OnContinuation(const lister::ObservedContinuation& c) override {
    Note("more [" + std::string(c.text) + "] line " + std::to_string(c.lineNumber));
  }
  void OnAreaEnd(const lister::AreaTotals& t) override {
    Note("end " + std::to_string(t.areaNumber) + " " + std::string(t.areaName.view()) + " " +
         std::to_string(t.files) + " " + std::to_string(t.bytes) + " " + std::to_string(t.downloadedBytes) + " " +
         std::to_string(t.downloads));
  }
  void OnRunEnd(const lister::RunFacts&) override { Note("run end"); }
  void OnOutputsDone(const lister::RunFacts&) override { Note("outputs done"); }
  void Note(std::string call) {
    if (static_cast<int>(calls.size()) == failAt) failed = true;
    calls.push_back(std::move(call));
  }
  std::optional<std::string> Failure() const override {
    if (!failed) return std::nullopt;
    return lister::OutputFailureMessage("write", "the test export", "T", ENOSPC);
  }
  std::vector<std::string> calls;
  int failAt = -1;
  bool failed = false;
};

// A run's calls, enough of them to fill many batches, with texts of every length.
void Drive(ExportRun& r, lister::RunObserver& o) {
  o.OnRunStart(lister::FactsOf(r.run));
  for (std::uint16_t a = 1; a <= 3; ++a) {
    lister::ObservedArea area;
    area.number = a;
    area.record = 65535u + a;
    const std::string name = "Area " + std::string(a, '\xB0');
    area.name = name;
    area.listingPath = "C:\\L.BBS";
    area.fileDir = "C:\\F\\";
    area.format = a != 2 ? common::ListingFormat::kSizeDateInListing : common::ListingFormat::kSizeDateFromDisk;
    const std::string hostDir = "/bbs/files/f" + std::to_string(a);
    area.hostFolder = hostDir;
    area.requestFlag = "FileRequest Possible";
    area.downloadFlag = "Free Download";
    o.OnAreaStart(area);
    for (int i = 0; i < 3000; ++i) {
      const std::string name_ = "F" + std::to_string(i) + ".ZIP";
      const std::string text(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26));
      lister::ObservedEntry e;
      e.name = name_;
      e.size = std::int64_t{i} << 33;
      e.missing = i % 7 == 0;
      e.dateText = i % 5 != 0 ? "01-02-03" : "?\?-?\?-?\?";
      e.format = area.format;
      e.downloads = i;
      e.description = text;
      e.isNew = i % 3 == 0;
      e.lineNumber = static_cast<std::uint32_t>(i + 1);
      const std::string hostPath = hostDir + "/f" + std::to_string(i) + ".zip";
      if (!e.missing && a == 2) {
        e.hostPath = hostPath;
        e.diskName = std::string_view(e.hostPath).substr(hostDir.size() + 1);
      }
      o.OnEntry(e);
      if (i % 10 == 0) o.OnContinuation({text + "|", static_cast<std::uint32_t>(i + 2)});
    }
    lister::AreaTotals totals;
    totals.areaNumber = a;
    totals.areaName = common::ShortString(name);
    totals.files = 3000;
    totals.bytes = std::int64_t{a} << 40;
    totals.downloadedBytes = 12345;
    totals.downloads = 678;
    o.OnAreaEnd(totals);
  }
  o.OnRunEnd(lister::FactsOf(r.run));
  o.OnOutputsDone(lister::FactsOf(r.run));
}

TEST(ExportClient, EveryExportGetsEveryCallInOrder) {
  ExportRun direct;
  Recorder expected;
  Drive(direct, expected);

  ExportRun r;
  Recorder first, second;
  lister::ExportClient firstClient(first);
  lister::ExportClient secondClient(second);
  lister::BackgroundWorker worker;
  worker.Add(firstClient);
  worker.Add(secondClient);
  Drive(r, worker);
  EXPECT_EQ(first.calls, expected.calls);
  EXPECT_EQ(second.calls, expected.calls);
}

// Wherever an export fails, on its thread or at the start or the end, the run ends on the
// walk's thread with the export's message.
TEST(ExportClient, AFailureOfAnExportEndsTheRunWithItsMessage) {
  ExportRun count;
  Recorder all;
  Drive(count, all);
  for (int failAt : {0, 2, 5000, static_cast<int>(all.calls.size()) - 1}) {
    SCOPED_TRACE(failAt);
    ExportRun r;
    Recorder fine, failing;
    failing.failAt = failAt;
    lister::ExportClient fineClient(fine);
    lister::ExportClient failingClient(failing);
    lister::BackgroundWorker worker;
    worker.Add(fineClient);
    worker.Add(failingClient);
    const auto ended = testing_support::ExpectRunEnd([&] { Drive(r, worker); });
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->exitCode, 1);
    EXPECT_NE(r.screen.transcript().find("ERROR : Cannot write the test export \"T\": No space left on device"), std::string::npos)
        << r.screen.transcript();
  }
}

// A disk that fills while the archive is written, on an export thread as in a run: the run
// ends with the archive's name and the system's reason, the old archive stays whole and no
// temporary file is left.
TEST(ZipExport, AFullDiskEndsTheRunAndKeepsTheOldArchive) {
  ExportRun r;
  common::SetNameText(r.run.settings.setup.AllfilesFileName, "ALLFILES.TXT");
  common::SetNameText(r.run.settings.setup.NewfilesFileName, "NEWFILES.TXT");
  const std::string path = (r.dir / "lists.zip").string();
  r.dir.Write("lists.zip", "the old archive");
  // Bytes that deflate cannot shrink, so the archive passes the limit.
  std::string block(64 * 1024, ' ');
  std::uint32_t x = 1;
  for (char& c : block) c = static_cast<char>((x = x * 1664525 + 1013904223) >> 24);
  {
    testing_support::FileSizeLimit full(200 * 1024);
    ASSERT_TRUE(full.Active());
    lister::ZipExport zip(path, r.spool.str());
    lister::BackgroundWorker worker;
    worker.Add(zip);
    const auto ended = testing_support::ExpectRunEnd([&] {
      worker.OnRunStart(lister::FactsOf(r.run));
      for (int i = 0; i < 8; ++i) worker.OnListBlock({block, lister::ListKind::kAllfiles});
      worker.OnListBlock({block, lister::ListKind::kNewfiles});
      worker.OnRunEnd(lister::FactsOf(r.run));
      worker.OnOutputsDone(lister::FactsOf(r.run));
    });
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->exitCode, 1);
    EXPECT_NE(r.screen.transcript().find("ERROR : Cannot write the ZIP archive \"" + path + "\": File too large"),
              std::string::npos)
        << r.screen.transcript();
  }
  EXPECT_EQ(r.Read("lists.zip"), "the old archive");
  for (const auto& item : std::filesystem::directory_iterator(r.dir.path())) {
    EXPECT_EQ(item.path().filename().string().rfind(".", 0), std::string::npos) << item.path();
  }
}

}  // namespace
