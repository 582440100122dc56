// A DOS path taken apart as the look-ups take it, and components compared as they compare them.
#include "platform/dos/dos_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SplitDosPath, DriveRootAndComponents) {
  struct Case {
    std::string path;
    char drive;
    bool rooted;
    std::vector<std::string> parts;
  };
  const std::vector<Case> cases = {
      {"C:\\FILES\\COMM\\", 'C', true, {"FILES", "COMM"}},
      {"c:/files//comm", 'C', true, {"files", "comm"}},
      {"C:FILES", 'C', true, {"FILES"}},  // relative to the drive's root, which stands for its folder
      {"C:", 'C', true, {}},
      {"\\srv\\files", 0, true, {"srv", "files"}},
      {"FILES\\COMM", 0, false, {"FILES", "COMM"}},
      {"C:\\FILES\\.\\OLD\\..\\COMM", 'C', true, {"FILES", "COMM"}},
      {"C:\\..\\FILES", 'C', true, {"FILES"}},  // at a root, ".." stays there
      {"..\\..\\FILES", 0, false, {"..", "..", "FILES"}},
      {"1:\\FILES", 0, false, {"1:", "FILES"}},  // no drive letter
      {"", 0, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const dos::DosPathParts split = dos::SplitDosPath(c.path);
    EXPECT_EQ(split.drive, c.drive);
    EXPECT_EQ(split.rooted, c.rooted);
    EXPECT_EQ(std::vector<std::string>(split.parts.begin(), split.parts.end()), c.parts);
  }
}

TEST(SameComponent, OnlyAsciiLettersFold) {
  EXPECT_TRUE(dos::SameComponent("Files", "FILES"));
  EXPECT_TRUE(dos::SameComponent("", ""));
  EXPECT_FALSE(dos::SameComponent("FILES", "FILE"));
  EXPECT_FALSE(dos::SameComponent("\x81" "BER", "\x9A" "BER"));  // ü and Ü are other bytes
  EXPECT_FALSE(dos::SameComponent("[", "{"));
}

}  // namespace
