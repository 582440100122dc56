// The check of the file base on small boards whose every finding is known from the rules:
// missing files of disk-format areas, folder files that no listed name picks, names that
// come back in one area or across areas.
#include "lister/report/file_base_report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "lister/lists/area_walk.h"
#include "platform/dos/system_calls.h"
#include "tests/lister/walk_fixture.h"
#include "tests/support/as_another_user.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;
using walk_test::AreaRecord;
using walk_test::WalkRun;

// Every file below a folder with its bytes and modification time, to show that a run changed
// nothing there.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    std::string what = e.is_regular_file() ? TempDir::Read(e.path()) : "<folder>";
    what += "@" + std::to_string(std::filesystem::last_write_time(e.path()).time_since_epoch().count());
    files[std::filesystem::relative(e.path(), root).string()] = what;
  }
  return files;
}

// The first lines of every report: the program, its version (0xE2 in code page 437 is
// U+0393) and the run's clock, 6 March 1995 at 9:05.
const std::string kTitle = "Lorvane v0.9\xCE\x93 file base report, 1995-03-06 09:05\n\n";

struct ReportRun : WalkRun {
  // Walks the included areas with the report on the worker, as a run does, and gives the
  // report.
  std::string Run(lister::FileBaseReport& report) {
    OpenAllfiles();
    lister::BackgroundWorker worker;
    worker.Add(report);
    run.observer = &worker;
    worker.OnRunStart(lister::FactsOf(run));
    lister::WalkAreas(lister::WalkOf(run), run.stats);
    worker.OnRunEnd(lister::FactsOf(run));
    worker.OnOutputsDone(lister::FactsOf(run));
    return TempDir::Read(out / "report.txt");
  }
  std::string ReportPath() const { return (out / "report.txt").string(); }
  TempDir out;    // where the report goes, away from the board
  TempDir spool;  // where its temporary files go
};

TEST(FileBaseReport, FindsEachKindOfProblem) {
  ReportRun r;
  // Area 1 lists in its own folder: the listing is no file of the area. "Case.Zip" is in no
  // folder exactly, so it picks the byte-wise smallest of its two case variants, "CASE.ZIP";
  // "case.zip" stays unlisted. ONE.ZIP comes twice.
  r.dir.Write("UTIL/FILES.BBS",
              "ONE.ZIP   100 03-01-95 First\r\n"
              "Case.Zip  200 03-02-95 Mixed case\r\n"
              "ONE.ZIP   300 03-03-95 Again\r\n"
              "TWIN.ZIP  500 03-04-95 Twin\r\n");
  r.dir.Write("UTIL/ONE.ZIP", "1");
  r.dir.Write("UTIL/CASE.ZIP", "22");
  r.dir.Write("UTIL/case.zip", "333");
  r.dir.Write("UTIL/EXTRA.TXT", "4444");
  // Area 2 takes sizes from disk; its listing lives elsewhere. GONE.ZIP is not there, and
  // its description carries a control byte and a code page 437 letter.
  r.dir.Write("LISTS/GAMES.BBS",
              "DOOM.ZIP Doom\r\n"
              "GONE.ZIP Gone\x01 caf\x82\r\n"
              "one.zip  Lower\r\n");
  r.dir.Write("GAMES/DOOM.ZIP", std::string(1234, 'd'));
  r.dir.Write("GAMES/one.zip", std::string(55, 'o'));
  r.dir.Write("GAMES/README", "r");
  std::filesystem::create_directories(r.dir / "GAMES/SUB");  // a folder is no file
  // Area 3 has an empty listing, so its one file is unlisted.
  r.dir.Write("LISTS/EMPTY.BBS", "");
  r.dir.Write("EMPTY/LONE.ZIP", "l");
  // Area 4's folder is gone; its listing gives sizes itself, so nothing is missing.
  // TWIN.ZIP is the same file as area 1's (one size and date); alpha.zip and ALPHA.ZIP are
  // not, and come first in the report although they came last in the walk.
  r.dir.Write("LISTS/NOWHERE.BBS",
              "LOST.ZIP 10 01-01-95 Lost\r\n"
              "alpha.zip 7 01-02-95 Small\r\n"
              "TWIN.ZIP 500 03-04-95 Twin\r\n");
  // Area 6 has no folder at all.
  r.dir.Write("LISTS/LOOSE.BBS", "X.ZIP 1 01-01-95 Loose\r\nALPHA.ZIP 8 01-02-95 Bigger\r\n");
  // Area 5 is not included: nothing of it counts.
  r.dir.Write("SYSOP/FILES.BBS", "ONE.ZIP 1 01-01-95 Private\r\n");
  r.dir.Write("SYSOP/SECRET.ZIP", "s");
  r.WriteAreas(AreaRecord("Utilities", "C:\\UTIL\\FILES.BBS", "C:\\UTIL") +
               AreaRecord("\x9A" "bersetzungen", "C:\\LISTS\\GAMES.BBS", "C:\\GAMES", 0) +
               AreaRecord("Empty", "C:\\LISTS\\EMPTY.BBS", "C:\\EMPTY") +
               AreaRecord("Nowhere", "C:\\LISTS\\NOWHERE.BBS", "C:\\NOWHERE") +
               AreaRecord("Sysop", "C:\\SYSOP\\FILES.BBS", "C:\\SYSOP") +
               AreaRecord("Loose", "C:\\LISTS\\LOOSE.BBS", ""));
  for (int area : {1, 2, 3, 4, 6}) common::SetAreaIncluded(r.run.settings.includeSet, static_cast<std::uint16_t>(area));
  // Noon, so that the day is the same in any zone the test runs in.
  for (auto [file, day] : {std::pair{"UTIL/case.zip", 1}, {"UTIL/EXTRA.TXT", 2}, {"GAMES/README", 3},
                           {"EMPTY/LONE.ZIP", 4}, {"GAMES/one.zip", 10}}) {
    std::tm tm{};
    tm.tm_year = 95;
    tm.tm_mon = 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    std::filesystem::last_write_time(
        r.dir / file, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(timegm(&tm))));
  }
  const auto before = Snapshot(r.dir.path() / "UTIL");

  lister::FileBaseReport report(r.ReportPath(), r.spool.str(), r.Env());
  const std::string text = r.Run(report);

  const std::string uber = "\xC3\x9C" "bersetzungen";  // U+00DC
  const std::string expected =
      kTitle +
      "Areas checked: 5\n"
      "Missing files: 1\n"
      "Files not listed: 4\n"
      "Area folders not found: 2\n"
      "Area folders that cannot be read: 0\n"
      "Names listed more than once: 3 (7 entries), 1 the same file, 2 different files\n"
      "\n== Missing files ==\n"
      "\nArea 2: " + uber + " (C:\\LISTS\\GAMES.BBS)\n"
      "  line 2: GONE.ZIP  Gone\xE2\x98\xBA caf\xC3\xA9\n"  // U+263A, U+00E9
      "\n== Files not listed ==\n"
      "\nArea 1: Utilities (C:\\UTIL\\)\n"
      "  case.zip  3 bytes, 1995-02-01\n"
      "  EXTRA.TXT  4 bytes, 1995-02-02\n"
      "\nArea 2: " + uber + " (C:\\GAMES\\)\n"
      "  README  1 bytes, 1995-02-03\n"
      "\nArea 3: Empty (C:\\EMPTY\\)\n"
      "  LONE.ZIP  1 bytes, 1995-02-04\n"
      "\nArea 4: Nowhere (C:\\NOWHERE\\)\n"
      "  folder not found\n"
      "\nArea 6: Loose (\\)\n"
      "  no folder set\n"
      "\n== Names listed more than once ==\n"
      "\n3 names: 1 the same file in several places (one size and date), 2 different files under one name.\n"
      "\nAreas of these entries:\n"
      "  Area 1: Utilities\n"
      "  Area 2: " + uber + "\n"
      "  Area 4: Nowhere\n"
      "  Area 6: Loose\n"
      "\nThe same file in several places, one line a name (its size and date, then where):\n"
      "  TWIN.ZIP (500 bytes, 1995-03-04): area 1 line 4, area 4 line 3\n"
      "\nDifferent files under one name, each copy with its size and date:\n"
      "\nalpha.zip\n"
      "  area 4, line 2: 7 bytes, 1995-01-02\n"
      "  area 6, line 2: ALPHA.ZIP, 8 bytes, 1995-01-02\n"
      "\nONE.ZIP\n"
      "  area 1, line 1: 100 bytes, 1995-03-01\n"
      "  area 1, line 3: 300 bytes, 1995-03-03\n"
      "  area 2, line 3: one.zip, 55 bytes, 1995-02-10\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(Snapshot(r.dir.path() / "UTIL"), before);
  // Only the report is left where it was written; the temporary files had no names.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.out.path()), {}), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.spool.path()), {}), 0);
}

// A board of many duplicates, 6,400 names over 22,000 entries in four areas, half of them the
// same file in three places: each of those is one line, all of them before the different
// files, and both parts are sorted by name whatever the order of the listings. A small
// budget sends the entries through the temporary files.
TEST(FileBaseReport, ManyDuplicatesStayReadable) {
  ReportRun r;
  constexpr int kNames = 6400;
  auto name = [](int i) {
    char text[16];
    std::snprintf(text, sizeof text, "N%04d.ZIP", i);
    return std::string(text);
  };
  std::string records;
  int unique = 0;
  for (int area = 1; area <= 4; ++area) {
    std::string listing;
    if (area < 4) {
      for (int k = 0; k < kNames; ++k) {
        // Each area lists the names in an order of its own.
        const int i = (k * (4 * area - 1) + area * 977) % kNames;
        // Even names: one size and date everywhere; odd ones: a size of the area's own.
        const int size = i % 2 == 0 ? 1000 + i : 1000 + i + area;
        listing += name(i) + " " + std::to_string(size) + " 03-01-95 Copy\r\n";
      }
    }
    for (int u = 0; u < 700; ++u) listing += "U" + std::to_string(unique++) + ".ZIP 1 03-01-95 One\r\n";
    const std::string file = "LISTS/A" + std::to_string(area) + ".BBS";
    r.dir.Write(file, listing);
    records += AreaRecord("Area " + std::to_string(area), "C:\\LISTS\\A" + std::to_string(area) + ".BBS", "C:\\LISTS");
    common::SetAreaIncluded(r.run.settings.includeSet, static_cast<std::uint16_t>(area));
  }
  r.WriteAreas(records);
  lister::FileBaseReport report(r.ReportPath(), r.spool.str(), r.Env(), 64 * 1024);
  const std::string text = r.Run(report);

  EXPECT_NE(text.find("Names listed more than once: 6400 (19200 entries), 3200 the same file, 3200 different files\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n6400 names: 3200 the same file in several places (one size and date), 3200 different "
                      "files under one name.\n"),
            std::string::npos);
  const std::size_t same = text.find("\nThe same file in several places");
  const std::size_t different = text.find("\nDifferent files under one name");
  ASSERT_NE(same, std::string::npos);
  ASSERT_LT(same, different);
  std::vector<std::string> sameLines;
  std::size_t at = text.find('\n', same + 1) + 1;
  for (std::size_t end; (end = text.find('\n', at)) != different; at = end + 1) sameLines.push_back(text.substr(at, end - at));
  ASSERT_EQ(sameLines.size(), 3200u);
  for (std::size_t k = 0; k < sameLines.size(); ++k) {
    const int i = static_cast<int>(2 * k);
    // The areas and lines of name i: its place in each area's order, counted from 1.
    std::string where;
    for (int area = 1; area <= 3; ++area) {
      for (int line = 0; line < kNames; ++line) {
        if ((line * (4 * area - 1) + area * 977) % kNames != i) continue;
        where += std::string(where.empty() ? "" : ", ") + "area " + std::to_string(area) + " line " +
                 std::to_string(line + 1);
      }
    }
    ASSERT_EQ(sameLines[k], "  " + name(i) + " (" + std::to_string(1000 + i) + " bytes, 1995-03-01): " + where);
  }
  // The different files: a heading and three lines each, in the order of the names.
  std::size_t headings = 0;
  int last = -1;
  for (std::size_t p = text.find("\nN", different); p != std::string::npos; p = text.find("\nN", p + 1)) {
    const int i = std::stoi(text.substr(p + 2, 4));
    EXPECT_EQ(i % 2, 1);
    EXPECT_GT(i, last);
    last = i;
    ++headings;
  }
  EXPECT_EQ(headings, 3200u);
}

TEST(FileBaseReport, ACleanBoardHasNoProblems) {
  ReportRun r;
  r.dir.Write("UTIL/FILES.BBS", "ONE.ZIP 1 03-01-95 One\r\nTWO.ZIP 2 03-01-95 Two\r\n");
  r.dir.Write("UTIL/ONE.ZIP", "1");
  r.dir.Write("UTIL/two.zip", "22");  // found as the look-up finds it
  r.dir.Write("LISTS/DISK.BBS", "THREE.ZIP Three\r\n");
  r.dir.Write("DISK/THREE.ZIP", "333");
  r.WriteAreas(AreaRecord("Utilities", "C:\\UTIL\\FILES.BBS", "C:\\UTIL") +
               AreaRecord("Disk", "C:\\LISTS\\DISK.BBS", "C:\\DISK", 0));
  common::SetAreaIncluded(r.run.settings.includeSet, 1);
  common::SetAreaIncluded(r.run.settings.includeSet, 2);

  lister::FileBaseReport report(r.ReportPath(), r.spool.str(), r.Env());
  EXPECT_EQ(r.Run(report), kTitle +
                               "Areas checked: 2\n"
                               "Missing files: 0\n"
                               "Files not listed: 0\n"
                               "Area folders not found: 0\n"
                               "Area folders that cannot be read: 0\n"
                               "Names listed more than once: 0 (0 entries)\n"
                               "\nNo problems found.\n");
}

TEST(FileBaseReport, AReportThatCannotBeWrittenEndsTheRunNamingItAndLeavesNoFile) {
  ReportRun r;
  r.dir.Write("UTIL/FILES.BBS", "ONE.ZIP 1 03-01-95 One\r\n");
  r.WriteAreas(AreaRecord("Utilities", "C:\\UTIL\\FILES.BBS", "C:\\UTIL"));
  common::SetAreaIncluded(r.run.settings.includeSet, 1);
  const std::string path = (r.out / "no-such-folder" / "report.txt").string();
  lister::FileBaseReport report(path, r.spool.str(), r.Env());

  auto ended = testing_support::ExpectRunEnd([&] { r.Run(report); });
  ASSERT_TRUE(ended.has_value());
  const std::string screen = r.screen.transcript();
  EXPECT_NE(screen.find(std::string(walk_test::kErrorMark) + "Cannot create the report \"" + path + "\""),
            std::string::npos)
      << screen;
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.out.path()), {}), 0);
}

// A disk that fills up while the report is written, and only there.
struct FullDiskForTheReport : dos::SystemCalls {
  int Open(const char* path, int flags, mode_t mode) override {
    int fd = dos::SystemCalls::Open(path, flags, mode);
    if (std::string_view(path).find(".report.txt.") != std::string_view::npos) reportFd = fd;
    return fd;
  }
  ssize_t Write(int fd, const void* buffer, std::size_t count) override {
    if (fd == reportFd) {
      errno = ENOSPC;
      return -1;
    }
    return dos::SystemCalls::Write(fd, buffer, count);
  }
  int reportFd = -1;
};

TEST(FileBaseReport, AFullDiskWhileWritingKeepsTheOldReportAndLeavesNoTemporaryFile) {
  ReportRun r;
  r.dir.Write("UTIL/FILES.BBS", "ONE.ZIP 1 03-01-95 One\r\nONE.ZIP 1 03-01-95 Again\r\n");
  r.WriteAreas(AreaRecord("Utilities", "C:\\UTIL\\FILES.BBS", "C:\\UTIL"));
  common::SetAreaIncluded(r.run.settings.includeSet, 1);
  r.out.Write("report.txt", "the old report\n");
  lister::FileBaseReport report(r.ReportPath(), r.spool.str(), r.Env());
  FullDiskForTheReport calls;
  dos::SystemCallsScope scope(calls);

  auto ended = testing_support::ExpectRunEnd([&] { r.Run(report); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_NE(r.screen.transcript().find("Cannot write the report \"" + r.ReportPath() + "\": " +
                                       std::strerror(ENOSPC)),
            std::string::npos)
      << r.screen.transcript();
  EXPECT_EQ(TempDir::Read(r.out / "report.txt"), "the old report\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(r.out.path()), {}), 1);
}

// Root reads every folder, so as root the run is made in a child that has become "nobody".
TEST(FileBaseReport, AFolderThatCannotBeReadIsSaidSo) {
  ReportRun r;
  r.dir.Write("LISTS/LOCKED.BBS", "KEPT.ZIP 1 03-01-95 Kept\r\n");
  r.dir.Write("LOCKED/KEPT.ZIP", "k");
  r.WriteAreas(AreaRecord("Locked", "C:\\LISTS\\LOCKED.BBS", "C:\\LOCKED"));
  common::SetAreaIncluded(r.run.settings.includeSet, 1);
  for (const auto& folder : {r.dir.path(), r.out.path(), r.spool.path()}) {
    std::filesystem::permissions(folder, std::filesystem::perms::all);
  }
  std::filesystem::permissions(r.dir / "LOCKED", std::filesystem::perms::none);
  const std::string expected = "Area folders not found: 0\nArea folders that cannot be read: 1\n"
                               "Names listed more than once: 0 (0 entries)\n"
                               "\n== Area folders that cannot be read ==\n"
                               "\nArea 1: Locked (C:\\LOCKED\\)\n  access denied (DOS error 5)\n";

  const int outcome = testing_support::AsAnotherUser([&] {
    lister::FileBaseReport report(r.ReportPath(), r.spool.str(), r.Env());
    std::string text;
    try {
      text = r.Run(report);
    } catch (const common::RunEnded&) {
      return 2;
    }
    // Not a folder that is not found, and no file of it is missing or unlisted.
    return text.find(expected) != std::string::npos && text.find("== Files not listed ==") == std::string::npos &&
                   text.find("No problems found.") == std::string::npos
               ? 0
               : 1;
  });
  std::filesystem::permissions(r.dir / "LOCKED", std::filesystem::perms::owner_all);
  EXPECT_EQ(outcome, 0) << "1: not in the report, 2: the run ended, -1: no other user";
}

// The findings wait in TMPDIR, not beside the report: when that disk fills, the message
// names TMPDIR, and the report's own folder is not blamed.
TEST(FileBaseReport, AFullTmpdirIsNamedAsSuch) {
  ReportRun r;
  r.WriteAreas(AreaRecord("Utilities", "C:\\UTIL\\FILES.BBS", "C:\\UTIL"));
  lister::FileBaseReport report(r.ReportPath(), r.spool.str(), r.Env());
  lister::BackgroundWorker worker;
  worker.Add(report);
  worker.OnRunStart(lister::FactsOf(r.run));
  lister::ObservedArea area;
  area.number = 1;
  area.name = "Utilities";
  area.fileDir = "C:\\UTIL\\";
  worker.OnAreaStart(area);
  const std::string name(200, 'M');
  const std::string description(200, 'd');
  lister::ObservedEntry entry;
  entry.name = name;
  entry.missing = true;
  entry.description = description;
  testing_support::FileSizeLimit full(64 * 1024);
  ASSERT_TRUE(full.Active());
  auto ended = testing_support::ExpectRunEnd([&] {
    for (int i = 0; i < 10'000; ++i) worker.OnEntry(entry);
    worker.OnAreaEnd({});
    worker.OnRunEnd(lister::FactsOf(r.run));
    worker.OnOutputsDone(lister::FactsOf(r.run));
  });
  full.Lift();
  ASSERT_TRUE(ended.has_value());
  EXPECT_NE(r.screen.transcript().find("Cannot write a temporary file for the report in TMPDIR \"" + r.spool.str() +
                                       "\": " + std::strerror(EFBIG)),
            std::string::npos)
      << r.screen.transcript();
  EXPECT_EQ(r.screen.transcript().find("the report \""), std::string::npos) << r.screen.transcript();
}

TEST(FileBaseReport, NoRoomForItsTemporaryFilesEndsTheRunAtItsStart) {
  ReportRun r;
  r.WriteAreas(AreaRecord("Utilities", "C:\\UTIL\\FILES.BBS", "C:\\UTIL"));
  const std::string spool = (r.out / "no-such-folder").string();
  lister::FileBaseReport report(r.ReportPath(), spool, r.Env());

  lister::BackgroundWorker worker;
  worker.Add(report);
  auto ended = testing_support::ExpectRunEnd([&] { worker.OnRunStart(lister::FactsOf(r.run)); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_NE(r.screen.transcript().find("Cannot create a temporary file for the report in TMPDIR \"" + spool + "\""),
            std::string::npos)
      << r.screen.transcript();
  EXPECT_FALSE(std::filesystem::exists(r.ReportPath()));
}

}  // namespace
