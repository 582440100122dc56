// The exports driven by the calls of a run directly: the paging of large areas on the web
// pages, and the JSON document's shape in the corners a small board does not reach.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "lister/exports/export_client.h"
#include "lister/lists/output_failure.h"
#include "lister/exports/html_export.h"
#include "lister/exports/json_export.h"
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
  std::deque<std::string> names, descriptions;  // what the views of the entries point at
  TempDir spool;
};

int CountOf(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// An area of N entries takes ceil(N / 1000) pages (one at least), each linked to its
// neighbours; an entry's later lines stay on its page.
TEST(HtmlPaging, AnAreaIsSplitEveryThousandEntries) {
  for (int entries : {0, 1, 999, 1000, 1001, 2000, 2001}) {
    SCOPED_TRACE(entries);
    ExportRun r;
    lister::HtmlExport html(r.dir.str());
    html.OnRunStart(lister::FactsOf(r.run));
    r.Area(html, 3, "Big");
    for (int i = 1; i <= entries; ++i) {
      html.OnEntry(r.Entry("F" + std::to_string(i) + ".ZIP"));
      html.OnContinuation({"                                more of " + std::to_string(i), 0});
    }
    r.AreaEnd(html, 3, entries);
    html.OnRunEnd(lister::FactsOf(r.run));

    const int pages = entries == 0 ? 1 : (entries + 999) / 1000;
    EXPECT_FALSE(std::filesystem::exists(r.dir / ("area-0003-" + std::to_string(pages + 1) + ".html")));
    for (int p = 1; p <= pages; ++p) {
      SCOPED_TRACE(p);
      const std::string name = p == 1 ? "area-0003.html" : "area-0003-" + std::to_string(p) + ".html";
      const std::string page = r.Read(name);
      const int first = (p - 1) * 1000 + 1;
      const int last = std::min(entries, p * 1000);
      EXPECT_EQ(CountOf(page, "<tr><td>"), std::max(0, last - first + 1));
      if (last >= first) {
        EXPECT_NE(page.find("<tr><td>F" + std::to_string(first) + ".ZIP</td>"), std::string::npos);
        EXPECT_NE(page.find("<tr><td>F" + std::to_string(last) + ".ZIP</td>"), std::string::npos);
        EXPECT_NE(page.find("Text<br>more of " + std::to_string(last) + "</td></tr>"), std::string::npos);
      }
      const std::string previous = p == 2 ? "area-0003.html" : "area-0003-" + std::to_string(p - 1) + ".html";
      EXPECT_EQ(page.find("href=\"" + previous + "\"") != std::string::npos, p > 1);
      EXPECT_EQ(page.find("href=\"area-0003-" + std::to_string(p + 1) + ".html\"") != std::string::npos,
                p < pages);
    }
    const std::string index = r.Read("index.html");
    for (int p = 2; p <= pages; ++p) {
      EXPECT_NE(index.find("href=\"area-0003-" + std::to_string(p) + ".html\""), std::string::npos);
    }
  }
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
         (a.format == common::ListingFormat::kSizeDateInListing ? " listing" : " disk"));
  }
  void OnEntry(const lister::ObservedEntry& e) override {
    Note("entry " + std::string(e.name) + " " + std::to_string(e.size) + (e.missing ? " missing " : " ") +
         std::string(e.dateText) + (e.format == common::ListingFormat::kSizeDateInListing ? " mm-dd " : " dd-mm ") +
         std::to_string(e.downloads) + " [" +
         std::string(e.description) + "]" + (e.isNew ? " new" : "") + " line " + std::to_string(e.lineNumber));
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
