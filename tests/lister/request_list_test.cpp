/*
 * Runs lister::WriteRequestList in a temporary folder and compares the bytes of the list, what the
 * console shows and how the run ends. A test puts the list's name into the settings, writes the
 * area records with WriteAreas and then makes the call, since both are its input. Calls that must
 * not return go through ExpectRunEnd, which hands back the exit code and the report.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/setup_settings.h"
#include "lister/lists/request_list.h"
#include "tests/lister/walk_fixture.h"

namespace {

using walk_test::AreaRecord;
using walk_test::WalkRun;

const std::string kCreating = "\n" + std::string(21, ' ') + "Creating FrontDoor Freqlist..." +
                              std::string(21, ' ');

TEST(RequestList, ListsTheDirectoryOfEveryNamedAreaIncludedOrNot) {
  WalkRun w;
  common::SetNameText(w.run.settings.setup.FreqlistFileName, "FREQ.LST");
  // The nameless record is left out, while a directory that occurs twice is listed twice.
  w.WriteAreas(AreaRecord("Utilities", "U.LST", "C:\\FILES\\UTIL") +
               AreaRecord("", "X.LST", "C:\\NAMELESS") +
               AreaRecord("Utilities again", "U.LST", "C:\\FILES\\UTIL\\") +
               AreaRecord("No directory", "N.LST", "") +
               AreaRecord("Games", "G.LST", "D:\\games", 0));
  // Only one area is included in the lists; the request list does not care.
  common::SetAreaIncluded(w.run.settings.includeSet, 5);
  lister::WriteRequestList(w.run.services, w.run.settings, w.run.stats);
  // A directory ends in exactly one backslash: "C:\FILES\UTIL" gains one, "C:\FILES\UTIL\" keeps
  // its own, and an empty directory becomes a lone "\".
  EXPECT_EQ(w.Read("FREQ.LST"),
            "C:\\FILES\\UTIL\\\r\nC:\\FILES\\UTIL\\\r\n\\\r\nD:\\games\\\r\n");
  EXPECT_EQ(w.screen.transcript(), kCreating);
  // Yellow, after a line end at the cursor's row.
  EXPECT_EQ(w.screen.grid().At(21, 1).attr & 0x0F, 14);
  // The line end moves from row 0 to row 1 and the 21 spaces fill columns 0 to 20, so the
  // message's first letter stands at column 21.
  EXPECT_EQ(w.screen.grid().At(21, 1).ch, 'C');
}

TEST(RequestList, ReplacesAnOldListAndEmptyAreaFileGivesAnEmptyOne) {
  WalkRun w;
  common::SetNameText(w.run.settings.setup.FreqlistFileName, "freq.lst");
  w.dir.Write("FREQ.LST", "old contents\r\n");
  w.WriteAreas("");
  lister::WriteRequestList(w.run.services, w.run.settings, w.run.stats);
  EXPECT_EQ(w.Read("FREQ.LST"), "");
  // The name is matched without regard to case, so the old FREQ.LST is overwritten and no second
  // file appears beside it.
  EXPECT_FALSE(std::filesystem::exists(w.dir / "freq.lst"));
  EXPECT_EQ(w.screen.transcript(), kCreating);
}

TEST(RequestList, NoNameWritesNothingAndShowsNothing) {
  WalkRun w;
  w.WriteAreas(AreaRecord("Utilities", "U.LST", "C:\\FILES\\UTIL"));
  lister::WriteRequestList(w.run.services, w.run.settings, w.run.stats);
  EXPECT_EQ(w.screen.transcript(), "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(w.dir.path()),
                          std::filesystem::directory_iterator()),
            1);  // only PB
}

TEST(RequestList, ListThatCannotBeCreatedIsAFatalError) {
  WalkRun w;
  common::SetNameText(w.run.settings.setup.FreqlistFileName, "NODIR\\FREQ.LST");
  w.WriteAreas(AreaRecord("Utilities", "U.LST", "C:\\FILES\\UTIL"));
  auto ended = walk_test::ExpectRunEnd([&] { lister::WriteRequestList(w.run.services, w.run.settings, w.run.stats); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 1);
  // This error is told on the screen; the report stays empty, unlike for the runtime errors in the
  // next test.
  EXPECT_EQ(ended->report, "");
  const std::string& text = w.screen.transcript();
  // A search from the end limited to position 0 is a "starts with" test: nothing may be shown
  // before the error.
  EXPECT_EQ(text.rfind("\n" + std::string(walk_test::kErrorMark) +
                           "Cannot create the FrontDoor Freqlist: \"NODIR\\FREQ.LST\"\n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("Thank you for using Lorvane"), std::string::npos) << text;
  EXPECT_EQ(text.find("Creating"), std::string::npos) << text;
}

TEST(RequestList, PartialRecordOrMissingAreaFileIsARuntimeError) {
  struct Case {
    const char* what;
    bool writeAreas;
    int exitCode;
    const char* prefix;
  };
  for (const Case& c : {Case{"partial record", true, 100, "Runtime error 100 at "},
                        Case{"no FILECFG.PRO", false, 2, "Runtime error 002 at "}}) {
    SCOPED_TRACE(c.what);
    WalkRun w;
    common::SetNameText(w.run.settings.setup.FreqlistFileName, "FREQ.LST");
    // Makes the PB folder in both cases, so that in the second one only the area file is missing.
    w.dir.Write("PB/CONFIG.PRO", "");
    if (c.writeAreas) {
      // A record takes 266 bytes; the second lacks its last byte, so the failure comes after one
      // whole record.
      w.WriteAreas(AreaRecord("Utilities", "U.LST", "C:\\UTIL") +
                   AreaRecord("Cut", "", "C:\\CUT").substr(0, 265));
    }
    auto ended = walk_test::ExpectRunEnd([&] { lister::WriteRequestList(w.run.services, w.run.settings, w.run.stats); });
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->exitCode, c.exitCode);
    EXPECT_EQ(ended->report.rfind(c.prefix, 0), 0u) << ended->report;
  }
}

}  // namespace
