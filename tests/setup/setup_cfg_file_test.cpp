/*
 * Runs setup::LoadSetupCfg and setup::SaveSetupCfg on real files in a temporary folder and checks
 * the 9006-byte layout, the errors that end a run and what a save leaves on disk. A test enters
 * its TempDir through CurrentDir, then gives a PathResolver to the CfgFiles that carries the file
 * steps of a load or save. Failures enter at two levels: FailingFiles overrides steps of CfgFiles,
 * while FailingCalls under a SystemCallsScope makes a system call fail beneath it. A failed load
 * or save surfaces as common::RunEnded, and the failed-save tests then compare the file's bytes
 * and the folder's entries with what was there before.
 */
#include "setup/setup_cfg_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "common/run_end.h"
#include "common/text_helpers.h"
#include "tests/support/failing_calls.h"
#include "tests/setup/setup_test_support.h"
#include "tests/support/as_another_user.h"
#include "tests/support/run_end_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using setup_test::CurrentDir;
using setup_test::SampleCfg;
using testing_support::TempDir;

// Holds the return value of one load beside both of its outputs, so a test can check the three
// together.
struct Loaded {
  bool found = false;
  common::SetupSettings settings;
  common::AreaIncludeSet set;
};

// Uses a CfgFiles of its own for the one load. A RunEnded thrown by the load passes through to the
// caller, which the short-file test relies on.
Loaded LoadFrom(dos::PathResolver& paths) {
  setup::CfgFiles files(paths);
  Loaded loaded;
  loaded.found = setup::LoadSetupCfg(files, loaded.settings, loaded.set);
  return loaded;
}

// directory_iterator gives no fixed order, so the names are sorted to compare as a list. It does
// list names that begin with a dot, so a leftover such as ".SETUP.CFG.<pid>-0.partial" would show
// up here.
std::vector<std::string> DirectoryEntries(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SetupCfgFile, FieldsSitAtTheirOffsetsLittleEndian) {
  std::string cfg(9006, '\0');
  // A name is a length byte followed by up to 80 bytes of text, 81 bytes in all. The first fills 0
  // to 80, the second starts at 81, and the day count follows at 2 * 81 = 162.
  cfg[81] = 3;
  cfg.replace(82, 3, "N.L");
  // The length 4 is passed because the text contains a zero byte, which would otherwise end the
  // string after two bytes. Lowest byte first, 34 12 00 80 reads as 0x80001234, a negative number,
  // so the sign bit is covered too.
  cfg.replace(162, 4, std::string("\x34\x12\x00\x80", 4));
  // A name of the full 80 characters fills bytes 734 to 813 and so reaches right up to the include
  // set, which starts at 733 + 81 = 814.
  cfg[733] = 80;
  cfg.replace(734, 80, std::string(80, 'F'));
  // 15 / 8 = 1 with remainder 7: the second byte of the set, and in it the lowest bit. Area 14
  // shares that byte, so checking it as well catches a wrong bit order.
  cfg[814 + 1] = '\x01';  // area 15
  TempDir dir;
  dir.Write("SETUP.CFG", cfg);
  CurrentDir here(dir.path());
  dos::PathResolver paths;

  Loaded loaded = LoadFrom(paths);
  ASSERT_TRUE(loaded.found);
  EXPECT_EQ(common::NameText(loaded.settings.AllfilesFileName), "");
  EXPECT_EQ(common::NameText(loaded.settings.NewfilesFileName), "N.L");
  // The braces reject a narrowing conversion, so this stops compiling if the field ever becomes
  // wider than 32 bits.
  EXPECT_EQ(std::int32_t{loaded.settings.DaysInNewfiles}, static_cast<std::int32_t>(0x80001234u));
  EXPECT_EQ(common::NameText(loaded.settings.FreqlistFileName), std::string(80, 'F'));
  EXPECT_TRUE(common::IsAreaIncluded(loaded.set, 15));
  EXPECT_FALSE(common::IsAreaIncluded(loaded.set, 14));
}

TEST(SetupCfgFile, MissingFileGivesZeroAndCreatesNothing) {
  TempDir dir;
  CurrentDir here(dir.path());
  dos::PathResolver paths;
  Loaded loaded;
  // Both outputs start out dirty, so the zeros checked below must come from the load itself and
  // not from fresh objects.
  loaded.settings.DaysInNewfiles = 9;
  loaded.set.bits[5] = 0xFF;
  setup::CfgFiles files(paths);
  EXPECT_FALSE(setup::LoadSetupCfg(files, loaded.settings, loaded.set));
  const common::SetupSettings zero{};
  // Comparing the encoded records covers all encoded fields at once, not just the day count
  // dirtied above.
  EXPECT_EQ(common::EncodeSettings(loaded.settings), common::EncodeSettings(zero));
  EXPECT_EQ(loaded.set.bits[5], 0);
  EXPECT_TRUE(DirectoryEntries(dir).empty());
}

TEST(SetupCfgFile, ShortFileEndsWithError100LongerFileIsReadAndWrittenBackAt9006) {
  {
    TempDir dir;
    // One byte less than the full record, the closest length that must be refused.
    dir.Write("SETUP.CFG", SampleCfg().substr(0, 9005));
    CurrentDir here(dir.path());
    dos::PathResolver paths;
    try {
      LoadFrom(paths);
      FAIL() << "a 9005-byte SETUP.CFG was accepted";
    } catch (const common::RunEnded& end) {
      EXPECT_EQ(end.exitCode, 100);
      // rfind with start position 0 can match only at the beginning, so this is a test for a
      // prefix. What follows "at " is left open.
      EXPECT_EQ(end.report.rfind("Runtime error 100 at ", 0), 0u) << end.report;
    }
  }
  TempDir dir;
  const std::string cfg = SampleCfg();
  dir.Write("SETUP.CFG", cfg + "trailing bytes");
  CurrentDir here(dir.path());
  dos::PathResolver paths;
  Loaded loaded = LoadFrom(paths);
  setup::CfgFiles files(paths);
  // The file held 9006 + 14 bytes. The comparison with cfg alone shows that the save drops the
  // tail instead of overwriting just the front.
  setup::SaveSetupCfg(files, loaded.settings, loaded.set);
  // Byte for byte, the bytes behind the names' texts included.
  EXPECT_EQ(TempDir::Read(dir / "SETUP.CFG"), cfg);
  EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"SETUP.CFG"});
}

TEST(SetupCfgFile, SaveWithoutAFileCreatesOneOf9006Bytes) {
  TempDir dir;
  CurrentDir here(dir.path());
  dos::PathResolver paths;
  common::SetupSettings settings;
  common::SetNameText(settings.AllfilesFileName, "ALLFILES.TXT");
  settings.DaysInNewfiles = 255;
  common::AreaIncludeSet set;
  common::SetAreaIncluded(set, 65535);
  setup::CfgFiles files(paths);
  setup::SaveSetupCfg(files, settings, set);

  std::string expected(9006, '\0');
  expected[0] = 12;
  expected.replace(1, 12, "ALLFILES.TXT");
  // 255 fits in the lowest of the four bytes; the other three stay zero.
  expected[162] = '\xFF';
  // Area 65535 is the highest a 16-bit number can name: 65535 / 8 = 8191, and 814 + 8191 = 9005,
  // the last byte of the file.
  expected[9005] = '\x01';
  EXPECT_EQ(TempDir::Read(dir / "SETUP.CFG"), expected);
}

// In a folder others can write to, a link planted under the temporary file's name must not
// make the save write through it.
TEST(SetupCfgFile, SaveDoesNotWriteThroughALinkAtTheTemporaryName) {
  TempDir dir;
  CurrentDir here(dir.path());
  const std::string victim = "precious file\r\n";
  dir.Write("VICTIM.TXT", victim);
  // The link must carry the very name this process's save will use for its temporary file, hence
  // the call to TemporaryCfgName() rather than a fixed text.
  std::filesystem::create_symlink(dir / "VICTIM.TXT", dir / setup::TemporaryCfgName());
  dos::PathResolver paths;
  common::SetupSettings settings;
  common::SetNameText(settings.AllfilesFileName, "ALL.TXT");
  common::AreaIncludeSet set;
  setup::CfgFiles files(paths);
  setup::SaveSetupCfg(files, settings, set);

  EXPECT_EQ(TempDir::Read(dir / "VICTIM.TXT"), victim);
  std::string saved = TempDir::Read(dir / "SETUP.CFG");
  ASSERT_EQ(saved.size(), 9006u);
  // The literal is split because "A" is a hex digit and would otherwise be taken into the \x07
  // escape. The length byte and seven characters make the 8 bytes compared.
  EXPECT_EQ(saved.substr(0, 8), std::string("\x07" "ALL.TXT"));
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "SETUP.CFG"));
  EXPECT_EQ(DirectoryEntries(dir), (std::vector<std::string>{"SETUP.CFG", "VICTIM.TXT"}));
}

// Here the link's target does not exist. Opening the name for creation through the link would make
// NOWHERE.TXT, so its absence is checked as well as the saved bytes.
TEST(SetupCfgFile, ADanglingLinkAtTheTemporaryNameDoesNotStopTheSave) {
  TempDir dir;
  CurrentDir here(dir.path());
  std::filesystem::create_symlink(dir / "NOWHERE.TXT", dir / setup::TemporaryCfgName());
  dos::PathResolver paths;
  setup::CfgFiles files(paths);
  setup::SaveSetupCfg(files, common::SetupSettings{}, common::AreaIncludeSet{});
  EXPECT_EQ(TempDir::Read(dir / "SETUP.CFG"), std::string(9006, '\0'));
  EXPECT_FALSE(std::filesystem::exists(dir / "NOWHERE.TXT"));
  EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"SETUP.CFG"});
}

TEST(SetupCfgFile, SaveReplacesAFileWhoseNameDiffersInCase) {
  TempDir dir;
  dir.Write("setup.cfg", std::string(9006, 'x'));
  CurrentDir here(dir.path());
  dos::PathResolver paths;
  setup::CfgFiles files(paths);
  setup::SaveSetupCfg(files, common::SetupSettings{}, common::AreaIncludeSet{});
  // A single entry in the old spelling shows that the save found the file regardless of case and
  // did not put a second SETUP.CFG beside it.
  EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"setup.cfg"});
  EXPECT_EQ(TempDir::Read(dir / "setup.cfg"), std::string(9006, '\0'));
}

// A file layer that lets one step of the save fail; a failing write first writes half.
enum class Step { kCreate, kWriteSettings, kWriteSet, kFlush, kClose };

// error is what the chosen step returns, and the test expects the same number as the exit code.
// name serves only the printed form of the case.
struct FailureCase {
  Step step;
  int error;
  const char* name;
};
std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name << " fails with " << c.error; }

// Passes the steps through to CfgFiles except the one named in failure_. It tells the two writes
// apart by their order, so it depends on SaveSetupCfg writing the settings first and the include
// set second, with one Write call for each.
class FailingFiles final : public setup::CfgFiles {
 public:
  FailingFiles(dos::PathResolver& paths, FailureCase failure) : CfgFiles(paths), failure_(failure) {}
  int Create(std::string_view name) override {
    if (failure_.step == Step::kCreate) return failure_.error;
    return CfgFiles::Create(name);
  }
  int Write(const void* buffer, std::size_t count) override {
    Step step = writes_++ == 0 ? Step::kWriteSettings : Step::kWriteSet;
    if (failure_.step != step) return CfgFiles::Write(buffer, count);
    // Half the bytes reach the file before the failure.
    static_cast<void>(CfgFiles::Write(buffer, count / 2));
    return failure_.error;
  }
  int Flush() override { return failure_.step == Step::kFlush ? failure_.error : CfgFiles::Flush(); }
  // Fails the first close only, without reaching the real one; a second call goes to CfgFiles and
  // can still release the file. The && leaves the counter untouched in the cases where another
  // step fails.
  int CloseWrite() override {
    return failure_.step == Step::kClose && !closeFailed_++ ? failure_.error : CfgFiles::CloseWrite();
  }

 private:
  FailureCase failure_;
  int writes_ = 0;
  int closeFailed_ = 0;
};

class FailedSave : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailedSave, EndsWithItsErrorAndLeavesTheOldFileWhole) {
  const FailureCase failure = GetParam();
  TempDir dir;
  const std::string old = SampleCfg();
  dir.Write("SETUP.CFG", old);
  CurrentDir here(dir.path());
  dos::PathResolver paths;
  FailingFiles files(paths, failure);
  // The new settings and set differ from the old file, so bytes that slipped through would show in
  // the comparison at the end.
  common::SetupSettings changed;
  common::SetNameText(changed.AllfilesFileName, "NEW.TXT");
  common::AreaIncludeSet set;
  set.bits[0] = 0x40;
  try {
    setup::SaveSetupCfg(files, changed, set);
    FAIL() << "the save did not fail";
  } catch (const common::RunEnded& end) {
    EXPECT_EQ(end.exitCode, failure.error);
    char expected[32];
    // The number is padded to three digits: error 5 is reported as "005", error 101 as it is.
    std::snprintf(expected, sizeof expected, "Runtime error %03d at ", failure.error);
    EXPECT_EQ(end.report.rfind(expected, 0), 0u) << end.report;
    EXPECT_EQ(end.report.substr(end.report.size() - 3), ".\r\n");
  }
  EXPECT_EQ(TempDir::Read(dir / "SETUP.CFG"), old);
  EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"SETUP.CFG"}) << "the temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(EveryStep, FailedSave,
                         ::testing::Values(FailureCase{Step::kCreate, 5, "create"},
                                           FailureCase{Step::kWriteSettings, 101, "settings write"},
                                           FailureCase{Step::kWriteSet, 101, "include-set write"},
                                           FailureCase{Step::kFlush, 101, "flush"},
                                           FailureCase{Step::kClose, 6, "close"}));

// The save's own system calls fail: the old file stays whole and no temporary file is left.
struct SystemCallFailure {
  testing_support::Call call;
  int errnoValue;
  // The expected exit code depends on the call as well as on errno: EIO gives 101 from fsync or
  // close but 31 from rename, while ENOSPC from rename gives 101.
  int runtimeError;
};
std::ostream& operator<<(std::ostream& out, const SystemCallFailure& c) {
  return out << testing_support::CallName(c.call) << " fails with errno " << c.errnoValue;
}

class SaveUnderFailingCall : public ::testing::TestWithParam<SystemCallFailure> {};

TEST_P(SaveUnderFailingCall, EndsWithTheRuntimeErrorAndKeepsTheOldFile) {
  const SystemCallFailure& c = GetParam();
  TempDir dir;
  const std::string old = SampleCfg();
  dir.Write("SETUP.CFG", old);
  CurrentDir here(dir.path());
  dos::PathResolver paths;
  testing_support::FailingCalls calls(c.call, c.errnoValue);
  // Declared outside the block so that the result outlives the scope. The checks on the folder
  // then run after the failing calls are no longer installed.
  std::optional<common::RunEnded> end;
  {
    dos::SystemCallsScope scope(calls);
    setup::CfgFiles files(paths);
    end = testing_support::ExpectRunEnd(
        [&] { setup::SaveSetupCfg(files, common::SetupSettings{}, common::AreaIncludeSet{}); });
  }
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->exitCode, c.runtimeError);
  EXPECT_EQ(TempDir::Read(dir / "SETUP.CFG"), old);
  EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"SETUP.CFG"});
}

INSTANTIATE_TEST_SUITE_P(EveryCall, SaveUnderFailingCall,
                         ::testing::Values(SystemCallFailure{testing_support::Call::kWrite, ENOSPC, 101},
                                           SystemCallFailure{testing_support::Call::kFsync, EIO, 101},
                                           SystemCallFailure{testing_support::Call::kClose, EIO, 101},
                                           SystemCallFailure{testing_support::Call::kRename, ENOSPC, 101},
                                           SystemCallFailure{testing_support::Call::kRename, EIO, 31}));

// What the save keeps of the file it replaces, and what it may not do that rewriting the
// file in place could not have done either.
class SaveKeeps : public ::testing::Test {
 protected:
  // Mode 0777 lets a different user create and rename files in the folder, so a refusal in these
  // tests comes from the file's own permissions unless a test narrows the folder.
  SaveKeeps() : here(dir.path()) { ::chmod(dir.path().c_str(), 0777); }
  // The save's runtime error, or 0 when it succeeded.
  static int Save() {
    dos::PathResolver paths;
    setup::CfgFiles files(paths);
    common::SetupSettings settings;
    common::SetNameText(settings.AllfilesFileName, "SAVED.TXT");
    auto end = testing_support::ExpectRunEnd(
        [&] { setup::SaveSetupCfg(files, settings, common::AreaIncludeSet{}); });
    return end.has_value() ? end->exitCode : 0;
  }
  // Nine characters of name behind their length byte give the 10 bytes compared.
  static bool Saved(const std::string& bytes) { return bytes.substr(0, 10) == "\x09SAVED.TXT"; }
  static struct stat Status(const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st;
  }
  // Changing a file's owner takes root. Without it the file stays with the user running the tests,
  // and the owner checks are skipped.
  void GiveToNobody(const std::filesystem::path& p) {
    if (testing_support::IsRoot()) {
      EXPECT_EQ(::chown(p.c_str(), testing_support::kNobody, testing_support::kNobody), 0) << p;
    }
  }
  // Must stay before here, whose initialiser uses dir.path(): members are initialised in the order
  // of their declaration.
  TempDir dir;
  CurrentDir here;
};

TEST_F(SaveKeeps, ModeAndOwnerOfTheOldFile) {
  auto cfg = dir.Write("SETUP.CFG", SampleCfg());
  ASSERT_EQ(::chmod(cfg.c_str(), 0640), 0);
  GiveToNobody(cfg);
  ASSERT_EQ(Save(), 0);
  EXPECT_TRUE(Saved(TempDir::Read(cfg)));
  struct stat st = Status(cfg);
  // The mask drops the file-type bits that st_mode also carries, leaving the permission bits to
  // compare.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (testing_support::IsRoot()) {
    EXPECT_EQ(st.st_uid, testing_support::kNobody);
    EXPECT_EQ(st.st_gid, testing_support::kNobody);
  }
}

TEST_F(SaveKeeps, LinkAndReplacesItsTargetInTheTargetsFolder) {
  auto target = dir.Write("real/SETUP.CFG", SampleCfg());
  std::filesystem::create_symlink(target, dir / "SETUP.CFG");
  ASSERT_EQ(Save(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "SETUP.CFG"));
  EXPECT_TRUE(Saved(TempDir::Read(target)));
  // Sorting is by byte value, so capitals come before "real".
  EXPECT_EQ(DirectoryEntries(dir), (std::vector<std::string>{"SETUP.CFG", "real"}));
}

TEST_F(SaveKeeps, NothingOfAKilledSavesLeftover) {
  // The child ends at once and is waited for, which yields the number of a process that is no
  // longer running. The leftover's name carries that number, marking it as from a save that cannot
  // still be under way.
  pid_t killed = ::fork();
  if (killed == 0) ::_exit(0);
  ::waitpid(killed, nullptr, 0);
  dir.Write("SETUP.CFG", SampleCfg());
  dir.Write(".SETUP.CFG." + std::to_string(killed) + "-0.partial", "half a save");
  ASSERT_EQ(Save(), 0);
  EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"SETUP.CFG"});
}

// A SETUP.CFG with a second name is saved in place, both names keeping one file; a save
// that fails half-way leaves that file as it was.
TEST_F(SaveKeeps, ASecondNameAndTheOldTextOfAFailedSave) {
  const std::string old = SampleCfg();
  auto cfg = dir.Write("SETUP.CFG", old);
  std::filesystem::create_hard_link(cfg, dir / "SETUP.BAK");
  {
    // The failure lasts for this block only, so the second save below runs on the real calls.
    testing_support::FailingCalls calls(testing_support::Call::kWrite, ENOSPC);
    dos::SystemCallsScope scope(calls);
    EXPECT_EQ(Save(), 101);
  }
  EXPECT_EQ(TempDir::Read(cfg), old);
  ASSERT_EQ(Save(), 0);
  EXPECT_TRUE(Saved(TempDir::Read(dir / "SETUP.BAK")));
  // Equal inode numbers show that the two names still share one file; a rename over SETUP.CFG
  // would have split them.
  EXPECT_EQ(Status(cfg).st_ino, Status(dir / "SETUP.BAK").st_ino);
  EXPECT_EQ(DirectoryEntries(dir), (std::vector<std::string>{"SETUP.BAK", "SETUP.CFG"}));
}

// Read only, or another user's file that this user may not write: runtime error 5 as the
// rewrite gave, the file as it was.
TEST_F(SaveKeeps, FileThisUserMayNotWriteUntouched) {
  const std::string old = SampleCfg();
  auto cfg = dir.Write("SETUP.CFG", old);
  GiveToNobody(cfg);
  // Nobody has write permission here, not even the owner the file was just given to.
  ASSERT_EQ(::chmod(cfg.c_str(), 0444), 0);
  EXPECT_EQ(testing_support::AsAnotherUser(Save), 5);
  EXPECT_EQ(TempDir::Read(cfg), old);
  EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"SETUP.CFG"});
  // The part above has already run and its failures still count; the skip leaves out just the
  // second half.
  if (!testing_support::IsRoot()) GTEST_SKIP() << "another user's file needs root to make";
  ASSERT_EQ(::chown(cfg.c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(cfg.c_str(), 0600), 0);
  // The folder would allow a rename over this file, so error 5 shows that the save respects the
  // old file's permissions before replacing it.
  EXPECT_EQ(testing_support::AsAnotherUser(Save), 5);
  EXPECT_EQ(TempDir::Read(cfg), old);
  EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"SETUP.CFG"});
}

// A folder that takes no new file, with a SETUP.CFG this user may write: saved in place.
TEST_F(SaveKeeps, ReadOnlyFolderWithAWritableFileSavesInPlace) {
  auto cfg = dir.Write("SETUP.CFG", SampleCfg());
  GiveToNobody(cfg);
  ASSERT_EQ(::chmod(cfg.c_str(), 0644), 0);
  // With 0555 no entry can be added, renamed or removed. The mode goes back to 0755 after the
  // save, since the folder could not be emptied by an ordinary user otherwise.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  EXPECT_EQ(testing_support::AsAnotherUser(Save), 0);
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_TRUE(Saved(TempDir::Read(cfg)));
  EXPECT_EQ(DirectoryEntries(dir), std::vector<std::string>{"SETUP.CFG"});
}

}  // namespace
