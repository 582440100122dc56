#include "platform/dos/folder_lock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "platform/dos/dos_error.h"
#include "tests/platform/dos/fake_env.h"
#include "tests/support/failing_calls.h"
#include "tests/support/temp_dir.h"

namespace {

using dos_test::FakeEnv;
using testing_support::TempDir;

// The lock belongs to the open file, so a second holder in this very process stands for a
// second run: it is refused while the first lives and granted once the first is gone.
TEST(FolderLock, SecondHolderIsRefusedUntilTheFirstIsGone) {
  TempDir tmp;
  tmp.Write("SETUP.CFG", "settings");
  dos::PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  std::optional<dos::FolderLock> first(std::in_place);
  ASSERT_EQ(first->TryLock(paths, "C:\\setup.cfg"), 0);
  EXPECT_EQ(first->TryLock(paths, "C:\\SETUP.CFG"), 0);  // held already: nothing changes
  dos::FolderLock second;
  EXPECT_EQ(second.TryLock(paths, "C:\\SETUP.CFG"), dos::FolderLock::kHeldElsewhere);
  first.reset();
  EXPECT_EQ(second.TryLock(paths, "C:\\SETUP.CFG"), 0);
  EXPECT_EQ(TempDir::Read(tmp / "SETUP.CFG"), "settings");
}

// A file system without locks (flock fails otherwise than "held") must not stop every run.
TEST(FolderLock, FileSystemWithoutLocksCountsAsHeldHere) {
  TempDir tmp;
  tmp.Write("SETUP.CFG", "settings");
  dos::PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  testing_support::FailingCalls calls(testing_support::Call::kFlock, ENOLCK);
  dos::SystemCallsScope scope(calls);
  dos::FolderLock lock;
  EXPECT_EQ(lock.TryLock(paths, "C:\\SETUP.CFG"), 0);
  EXPECT_EQ(calls.failures(), 1);
}

// Setup's first save has no SETUP.CFG yet: the lock is the folder's all the same. A folder
// that is not there has none.
TEST(FolderLock, IsTheFoldersWithoutASettingsFileButNotWithoutAFolder) {
  TempDir tmp;
  dos::PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  dos::FolderLock lock;
  EXPECT_EQ(lock.TryLock(paths, "C:\\SETUP.CFG"), 0);
  dos::FolderLock second;
  EXPECT_EQ(second.TryLock(paths, "C:\\SETUP.CFG"), dos::FolderLock::kHeldElsewhere);
  dos::FolderLock nowhere;
  EXPECT_EQ(nowhere.TryLock(paths, "C:\\NODIR\\SETUP.CFG"), dos::kPathNotFound);
}

// The lock lives in a file of its own that no save replaces: SETUP.CFG renamed over by a
// new one (as every save does) leaves the lock held.
TEST(FolderLock, OutlivesAReplacedSettingsFile) {
  TempDir tmp;
  tmp.Write("SETUP.CFG", "settings");
  dos::PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  dos::FolderLock first;
  ASSERT_EQ(first.TryLock(paths, "C:\\SETUP.CFG"), 0);
  tmp.Write("COPY.CFG", "new settings");
  std::filesystem::rename(tmp / "COPY.CFG", tmp / "SETUP.CFG");
  dos::FolderLock second;
  EXPECT_EQ(second.TryLock(paths, "C:\\SETUP.CFG"), dos::FolderLock::kHeldElsewhere);
  struct stat st {};
  ASSERT_EQ(::lstat((tmp / ".SETUP.CFG.lock").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0077, 0u) << "others may not open it";
  // One that another tool made for all to read is made this user's own again.
  first.Release();
  second.Release();
  ASSERT_EQ(::chmod((tmp / ".SETUP.CFG.lock").c_str(), 0644), 0);
  ASSERT_EQ(second.TryLock(paths, "C:\\SETUP.CFG"), 0);
  ASSERT_EQ(::lstat((tmp / ".SETUP.CFG.lock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A folder that takes no new file, or a name planted where the lock file goes: the lock is
// taken on SETUP.CFG, as two such runs still exclude each other.
TEST(FolderLock, FallsBackToTheSettingsFileWhereNoLockFileCanBeOpened) {
  TempDir tmp;
  tmp.Write("SETUP.CFG", "settings");
  tmp.Write("ELSEWHERE", "");
  std::filesystem::create_symlink(tmp / "ELSEWHERE", tmp / ".SETUP.CFG.lock");
  dos::PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  std::optional<dos::FolderLock> first(std::in_place);
  ASSERT_EQ(first->TryLock(paths, "C:\\SETUP.CFG"), 0);
  dos::FolderLock second;
  EXPECT_EQ(second.TryLock(paths, "C:\\SETUP.CFG"), dos::FolderLock::kHeldElsewhere);
  first.reset();
  EXPECT_EQ(second.TryLock(paths, "C:\\SETUP.CFG"), 0);
  EXPECT_EQ(TempDir::Read(tmp / "ELSEWHERE"), "");
}

}  // namespace
