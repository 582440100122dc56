/*
 * Builds small ProBoard data files in a temporary folder, points the PROBOARD variable at them and
 * checks what ReadProBoardData puts into the run's statistics, or how it ends the run. TimeLog and
 * Config make the bytes of two of the files, and WriteProBoard lays down a complete set that a
 * test then changes in one place. The order matters: files and variable must be in place before
 * the read. The variable leads to the time log and the configuration, and the configuration names
 * the directory of the user file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>

#include "lister/lists/proboard_data.h"
#include "tests/lister/walk_fixture.h"

namespace {

using walk_test::WalkRun;

// The days are a little-endian 16-bit number at offset 0 and the calls a little-endian 32-bit
// number at offset 341, the last four of the 345 bytes. The 0x55 filler makes a read at a wrong
// offset show up as a wrong figure. The casts to unsigned keep the bit pattern, so -2 is stored as
// FE FF.
std::string TimeLog(std::int16_t days, std::int32_t calls) {
  std::string bytes(345, '\x55');
  auto d = static_cast<std::uint16_t>(days);
  bytes[0] = static_cast<char>(d & 0xFF);
  bytes[1] = static_cast<char>(d >> 8);
  auto c = static_cast<std::uint32_t>(calls);
  for (int i = 0; i < 4; ++i) bytes[341 + static_cast<std::size_t>(i)] = static_cast<char>(c >> (8 * i));
  return bytes;
}

// userDir and name are stored as given, NULs and all; the rest of each field is NUL.
std::string Config(std::string userDir, std::string name) {
  // The directory takes bytes 239 to 299 and the name bytes 1354 to 1389, so the name ends the
  // record. Resizing both to the exact field width keeps the replacements from shifting what
  // follows.
  std::string bytes(1390, '\x55');
  userDir.resize(61, '\0');
  name.resize(36, '\0');
  bytes.replace(239, 61, userDir);
  bytes.replace(1354, 36, name);
  return bytes;
}

// A ProBoard installation in C:\PB with its users in C:\PB\USERS.
void WriteProBoard(const WalkRun& w, std::size_t userBytes = 711 * 3) {
  // PROBOARD is left for the caller to set. The default user file holds three records of 711
  // bytes.
  w.dir.Write("PB/TIMELOG.PRO", TimeLog(412, 98765));
  w.dir.Write("PB/CONFIG.PRO", Config("C:\\PB\\USERS", "The Lorvane BBS"));
  w.dir.Write("PB/USERS/USERSPB.BBS", std::string(userBytes, '\0'));
}

// The negative day count shows that the field is signed, and 0x01020304 has four different bytes,
// so a wrong byte order would be noticed. The lower-case directory in the configuration must still
// find PB/USERS.
TEST(ProBoardData, ReadsTheFiguresOfTimelogConfigAndUsers) {
  WalkRun w;
  w.env["PROBOARD"] = "C:\\PB";
  w.dir.Write("PB/TIMELOG.PRO", TimeLog(-2, 0x01020304));
  w.dir.Write("PB/CONFIG.PRO", Config("c:\\pb\\users", "The Lorvane BBS"));
  w.dir.Write("PB/USERS/USERSPB.BBS", std::string(711 * 2, '\0'));
  lister::ReadProBoardData(w.run.services, w.run.stats);
  EXPECT_EQ(w.run.stats.proBoardDir, "C:\\PB\\");
  EXPECT_EQ(w.run.stats.onlineDays, -2);
  EXPECT_EQ(w.run.stats.systemCalls, 0x01020304);
  EXPECT_EQ(w.run.stats.systemName, "The Lorvane BBS");
  EXPECT_EQ(w.run.stats.userCount, 2);
  EXPECT_EQ(w.run.stats.totalKbytes, 0);
}

struct DirCase {
  std::string proboard;
  std::string expected;
};
void PrintTo(const DirCase& c, std::ostream* os) { *os << "PROBOARD=" << c.proboard; }

class ProBoardDir : public ::testing::TestWithParam<DirCase> {};

// The user count is checked too, because it can be right only if the configuration was found
// through the directory and then led to the user file.
TEST_P(ProBoardDir, IsUpperCaseWithOneTrailingBackslash) {
  WalkRun w;
  WriteProBoard(w);
  w.env["PROBOARD"] = GetParam().proboard;
  lister::ReadProBoardData(w.run.services, w.run.stats);
  EXPECT_EQ(w.run.stats.proBoardDir, GetParam().expected);
  EXPECT_EQ(w.run.stats.userCount, 3);
}

INSTANTIATE_TEST_SUITE_P(Forms, ProBoardDir,
                         ::testing::Values(DirCase{"c:\\pb", "C:\\PB\\"},
                                           DirCase{"C:\\PB\\", "C:\\PB\\"}));

struct UserCase {
  std::size_t bytes;
  std::int64_t users;
};
void PrintTo(const UserCase& c, std::ostream* os) { *os << c.bytes << " bytes"; }

class UserCount : public ::testing::TestWithParam<UserCase> {};

// The count is the file size divided by 711, rounded down: 7,610 bytes give 10 users and 710 give
// none. An empty file is a valid file with no users.
TEST_P(UserCount, CountsWholeRecordsOnly) {
  WalkRun w;
  w.env["PROBOARD"] = "C:\\PB";
  WriteProBoard(w, GetParam().bytes);
  lister::ReadProBoardData(w.run.services, w.run.stats);
  EXPECT_EQ(w.run.stats.userCount, GetParam().users);
}

INSTANTIATE_TEST_SUITE_P(Sizes, UserCount,
                         ::testing::Values(UserCase{0, 0}, UserCase{710, 0},
                                           UserCase{711 * 10, 10}, UserCase{711 * 10 + 500, 10},
                                           UserCase{711 * 11, 11}));

TEST(ProBoardData, RelativeUserDirectoryIsRelativeToTheCurrentDirectory) {
  WalkRun w;
  w.env["PROBOARD"] = "C:\\PB";
  // Five users here and four in the other directory tell the two apart by the count.
  WriteProBoard(w, 711 * 5);
  w.dir.Write("PB/CONFIG.PRO", Config("USERS", "BBS"));
  // The current directory is the folder that holds PB, so C:\PB\USERS is not USERS.
  w.dir.Write("USERS/USERSPB.BBS", std::string(711 * 4, '\0'));
  lister::ReadProBoardData(w.run.services, w.run.stats);
  EXPECT_EQ(w.run.stats.userCount, 4);
}

TEST(ProBoardData, EmptyUserDirectoryOpensUsersAtTheRoot) {
  // A file of this name at the root of the host would be opened and spoil the expected error, so
  // the test steps aside.
  if (std::filesystem::exists("/USERSPB.BBS")) GTEST_SKIP() << "/USERSPB.BBS exists";
  WalkRun w;
  w.env["PROBOARD"] = "C:\\PB";
  WriteProBoard(w);
  w.dir.Write("PB/CONFIG.PRO", Config("", "BBS"));
  w.dir.Write("PB/USERSPB.BBS", std::string(711, '\0'));
  w.dir.Write("USERSPB.BBS", std::string(711, '\0'));
  // "\USERSPB.BBS" is the root's, not ProBoard's nor the current directory's: not found.
  auto ended = walk_test::ExpectRunEnd([&] { lister::ReadProBoardData(w.run.services, w.run.stats); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, 2);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test;
  // what follows "at" is left open.
  EXPECT_EQ(ended->report.rfind("Runtime error 002 at ", 0), 0u) << ended->report;
}

struct NameCase {
  std::string field;  // the 36 bytes of the field, or fewer (then NUL-filled)
  std::string expected;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << "field \"" << c.field << "\""; }

class SystemName : public ::testing::TestWithParam<NameCase> {};

// A name that fills all 36 bytes has no NUL and is taken whole. Blanks and letter case are kept.
// The cases with a NUL inside give their length, since a plain literal would stop there.
TEST_P(SystemName, IsTheFieldUpToItsFirstNul) {
  WalkRun w;
  w.env["PROBOARD"] = "C:\\PB";
  WriteProBoard(w);
  w.dir.Write("PB/CONFIG.PRO", Config("C:\\PB\\USERS", GetParam().field));
  lister::ReadProBoardData(w.run.services, w.run.stats);
  EXPECT_EQ(w.run.stats.systemName, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SystemName,
    ::testing::Values(NameCase{std::string(36, 'N'), std::string(36, 'N')},
                      NameCase{std::string("\0Hidden", 7), ""},
                      NameCase{std::string("  Mixed Case \0rest", 18), "  Mixed Case "}));

TEST(ProBoardData, MissingOrEmptyVariableIsAFatalError) {
  // The cast gives both elements one type, without which the list could not be deduced.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(value == nullptr ? "unset" : "empty");
    WalkRun w;
    WriteProBoard(w);
    if (value != nullptr) w.env["PROBOARD"] = value;
    auto ended = walk_test::ExpectRunEnd([&] { lister::ReadProBoardData(w.run.services, w.run.stats); });
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(ended->exitCode, 1);
    // This ending puts its message on the screen and leaves the report empty, unlike the runtime
    // errors, which fill the report.
    EXPECT_EQ(ended->report, "");
    const std::string& text = w.screen.transcript();
    EXPECT_NE(text.find(std::string(walk_test::kErrorMark) +
                        "Cannot find the PROBOARD environment variable\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Thank you for using Lorvane"), std::string::npos) << text;
  }
}

struct FailureCase {
  std::string what;
  std::string file;   // below the folder; empty: remove nothing, write nothing
  std::string bytes;  // written in place of the file
  bool remove;
  int exitCode;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class ProBoardFailure : public ::testing::TestWithParam<FailureCase> {};

// The complete set is written first and then a single file is removed or replaced, so the other
// two cannot be the cause of the ending.
TEST_P(ProBoardFailure, EndsWithTheRuntimeError) {
  const FailureCase& c = GetParam();
  WalkRun w;
  w.env["PROBOARD"] = "C:\\PB";
  WriteProBoard(w);
  if (c.remove) {
    std::filesystem::remove(w.dir / c.file);
  } else {
    w.dir.Write(c.file, c.bytes);
  }
  auto ended = walk_test::ExpectRunEnd([&] { lister::ReadProBoardData(w.run.services, w.run.stats); });
  ASSERT_TRUE(ended.has_value());
  EXPECT_EQ(ended->exitCode, c.exitCode);
  char prefix[32];
  // Three digits with leading zeros: 2 becomes "002".
  std::snprintf(prefix, sizeof prefix, "Runtime error %03d at ", c.exitCode);
  EXPECT_EQ(ended->report.rfind(prefix, 0), 0u) << ended->report;
}

// A missing file ends with 2, file not found, and a short one with 100, a disk read error. The
// lengths 344 and 1389 are one byte less than the full records, and 250 stops inside the directory
// field, so a partly filled record is not accepted.
INSTANTIATE_TEST_SUITE_P(
    Files, ProBoardFailure,
    ::testing::Values(
        FailureCase{"timelog missing", "PB/TIMELOG.PRO", "", true, 2},
        FailureCase{"config missing", "PB/CONFIG.PRO", "", true, 2},
        FailureCase{"users missing", "PB/USERS/USERSPB.BBS", "", true, 2},
        FailureCase{"timelog of 1 byte", "PB/TIMELOG.PRO", "\x01", false, 100},
        FailureCase{"timelog of 344 bytes", "PB/TIMELOG.PRO", TimeLog(1, 1).substr(0, 344), false,
                    100},
        FailureCase{"config of 1389 bytes", "PB/CONFIG.PRO",
                    Config("C:\\PB\\USERS", "BBS").substr(0, 1389), false, 100},
        FailureCase{"config of 250 bytes", "PB/CONFIG.PRO",
                    Config("C:\\PB\\USERS", "BBS").substr(0, 250), false, 100}));

}  // namespace
