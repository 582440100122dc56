// The output of the web pages, the JSON document and the report: the old file stays until
// the new one is complete, and a failure is a value the owner reads, never a throw.
#include "platform/dos/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/as_another_user.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(dir)) names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct OutputFileTest : ::testing::Test {
  TempDir dir;
  std::string Path(const std::string& name) const { return (dir / name).string(); }
};

TEST_F(OutputFileTest, TheOldFileStaysUntilTheNewOneIsComplete) {
  dir.Write("page.html", "old");
  const std::string big(300'000, 'b');  // more than the buffer holds at once
  {
    dos::OutputFile out;
    out.Create(Path("page.html"));
    out.Write("new ");
    out.Put('(');
    out.Write(big);
    out.Put(')');
    EXPECT_EQ(TempDir::Read(dir / "page.html"), "old");
    const std::vector<std::string> during = Names(dir.path());
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0].substr(0, 11), ".page.html.");  // hidden, beside its final name
    EXPECT_TRUE(out.Finish());
  }
  EXPECT_EQ(TempDir::Read(dir / "page.html"), "new (" + big + ")");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"page.html"});
}

TEST_F(OutputFileTest, AnUnfinishedFileLeavesTheOldOneOrNothing) {
  dir.Write("base.json", "old");
  {
    dos::OutputFile abandoned;
    abandoned.Create(Path("base.json"));
    abandoned.Write("half");
    abandoned.Abandon();
    dos::OutputFile dropped;  // a run that ends by an error destroys it unfinished
    dropped.Create(Path("base.json"));
    dropped.Write(std::string(300'000, 'h'));
    dos::OutputFile fresh;  // a file that was not there stays absent
    fresh.Create(Path("new.html"));
    fresh.Write("half");
  }
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"base.json"});
  EXPECT_EQ(TempDir::Read(dir / "base.json"), "old");
}

TEST_F(OutputFileTest, AFullDiskIsKeptAsTheFirstFailureAndTheOldFileStays) {
  dir.Write("base.json", "old");
  dos::OutputFile out;
  out.Create(Path("base.json"));
  testing_support::FileSizeLimit limit(100'000);
  ASSERT_TRUE(limit.Active());
  for (int i = 0; i < 100; ++i) out.Write(std::string(10'000, 'x'));
  EXPECT_FALSE(out.Finish());
  limit.Lift();
  EXPECT_TRUE(out.failed());
  EXPECT_EQ(out.error(), EFBIG);
  EXPECT_EQ(out.failedStep(), "write");
  EXPECT_EQ(out.failedPath(), Path("base.json"));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"base.json"});
  EXPECT_EQ(TempDir::Read(dir / "base.json"), "old");
  // Once failed, the object opens nothing more: the old files of the pages after it stay.
  dir.Write("next.html", "old page");
  out.Create(Path("next.html"));
  out.Write("new page");
  EXPECT_FALSE(out.Finish());
  EXPECT_EQ(out.failedPath(), Path("base.json"));
  EXPECT_EQ(TempDir::Read(dir / "next.html"), "old page");
}

TEST_F(OutputFileTest, AFolderThatIsNotThereFailsAtCreate) {
  dos::OutputFile out;
  out.Create(Path("no/index.html"));
  EXPECT_FALSE(out.IsOpen());
  EXPECT_EQ(out.error(), ENOENT);
  EXPECT_EQ(out.failedStep(), "create");
  out.Write("goes nowhere");
  EXPECT_FALSE(out.Finish());
  EXPECT_FALSE(fs::exists(dir / "no"));
}

// Three files open, one replacing an old file, and then the signal; exits 0 when the files
// were not all there to be removed.
void LeaveUnfinishedFilesAndRaise(const fs::path& dir, int signal) {
  dos::OutputFile index, page, json;
  index.Create((dir / "index.html").string());
  page.Create((dir / "area-0001.html").string());
  json.Create((dir / "base.json").string());
  index.Write(std::string(300'000, 'i'));
  page.Write("half a page");
  if (Names(dir).size() == 4) std::raise(signal);
  std::_Exit(0);
}

// An interrupt ends the program as the signal would, and takes the unfinished files with it.
TEST_F(OutputFileTest, AnInterruptRemovesEveryUnfinishedFile) {
  // Forked as it is, so the child writes into this test's folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    dir.Write("index.html", "old");
    EXPECT_EXIT(LeaveUnfinishedFilesAndRaise(dir.path(), signal), ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"index.html"});
    EXPECT_EQ(TempDir::Read(dir / "index.html"), "old");
  }
}

}  // namespace
