// Whether two host paths are one file: by device and inode where it exists, by folder and
// name where it would be made, links followed as a write would follow them.
#include "platform/dos/file_identity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

TEST(FileIdentity, TellsWhichPathsAreOneFile) {
  TempDir dir;
  dir.Write("sub/list.txt", "a list");
  dir.Write("other.txt", "another file");
  fs::create_hard_link(dir / "sub/list.txt", dir / "hard.txt");
  fs::create_symlink("sub/list.txt", dir / "link.txt");
  fs::create_symlink("sub/new.json", dir / "dangling.json");
  fs::create_symlink("sub", dir / "subLink");
  const std::string d = dir.str();
  struct Case {
    std::string a, b;
    bool same;
  };
  const std::vector<Case> cases = {
      {d + "/sub/list.txt", d + "/hard.txt", true},
      {d + "/sub/list.txt", d + "/link.txt", true},
      {d + "/sub/list.txt", d + "/subLink/list.txt", true},
      {d + "/sub/list.txt", d + "/sub/../sub/./list.txt", true},
      {d + "/sub/list.txt", d + "/other.txt", false},
      // Not there yet: the same name in the same folder, however the folder is reached.
      {d + "/sub/new.json", d + "/subLink/new.json", true},
      {d + "/sub/new.json", d + "/dangling.json", true},
      {d + "/sub/new.json", d + "/sub/NEW.JSON", false},
      {d + "/sub/new.json", d + "/sub/list.txt", false},
      // A folder that is not there makes no file.
      {d + "/gone/x", d + "/gone/x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " and " + c.b);
    EXPECT_EQ(dos::SameFile(dos::IdentifyFile(c.a), dos::IdentifyFile(c.b)), c.same);
  }
}

TEST(FileIdentity, KnowsTheFolderANameSitsIn) {
  TempDir dir;
  dir.Write("web/index.html", "<p>page</p>");
  fs::create_symlink("web", dir / "www");
  const dos::FileIdentity web = dos::IdentifyFile((dir / "www").string() + "/");
  ASSERT_TRUE(web.exists && web.isFolder);
  EXPECT_TRUE(dos::NamedIn(dos::IdentifyFile((dir / "web/index.html").string()), web));
  EXPECT_TRUE(dos::NamedIn(dos::IdentifyFile((dir / "web/new.html").string()), web));
  EXPECT_FALSE(dos::NamedIn(dos::IdentifyFile((dir / "index.html").string()), web));
  EXPECT_EQ(dos::IdentifyFile((dir / "web/./index.html").string()).name, "index.html");
}

}  // namespace
