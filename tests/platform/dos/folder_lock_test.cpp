#include "platform/dos/folder_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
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

TEST(FolderLock, MissingFileGivesTheOpenError) {
  TempDir tmp;
  dos::PathResolver paths(FakeEnv({{"LORVANE_DRIVE_C", tmp.str()}}));
  dos::FolderLock lock;
  EXPECT_EQ(lock.TryLock(paths, "C:\\SETUP.CFG"), dos::kFileNotFound);
}

}  // namespace
