// The pieces of the check of the file base: which folder files a listing picks, and the names
// that come back, grouped, however many there are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "lister/report/report_folder_check.h"
#include "lister/report/report_duplicate_entries.h"
#include "lister/report/report_duplicate_names.h"
#include "tests/support/temp_dir.h"

namespace {

struct FolderCase {
  const char* what;
  std::vector<std::string> files;
  std::vector<std::string> listed;
  std::vector<std::string> notListed;  // in the order of their folded names
  std::vector<bool> picks;             // per listed name: does it pick a file?
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.what; }

class FolderCheck : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderCheck, LeavesTheFilesNoListedNamePicks) {
  const FolderCase& c = GetParam();
  lister::AreaFolderCheck check;
  check.Start(c.files);
  std::vector<bool> picks;
  for (const std::string& name : c.listed) picks.push_back(check.NoteListed(name));
  std::vector<std::string> left;
  check.ForEachNotListed([&](std::string_view name) { left.emplace_back(name); });
  EXPECT_EQ(left, c.notListed);
  EXPECT_EQ(picks, c.picks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderCheck,
    ::testing::Values(
        FolderCase{"exact", {"A.ZIP", "B.ZIP"}, {"A.ZIP"}, {"B.ZIP"}, {true}},
        FolderCase{"case differs", {"a.zip"}, {"A.ZIP"}, {}, {true}},
        // No exact file: the byte-wise smallest variant is picked ("A" < "a").
        FolderCase{"smallest of variants", {"a.zip", "A.zip", "A.ZIP"}, {"A.Zip"}, {"A.zip", "a.zip"}, {true}},
        // An exact file is picked even when a smaller variant exists.
        FolderCase{"exact beats smaller", {"A.ZIP", "a.zip"}, {"a.zip"}, {"A.ZIP"}, {true}},
        FolderCase{"both variants listed", {"A.ZIP", "a.zip"}, {"a.zip", "A.ZIP"}, {}, {true, true}},
        FolderCase{"letters only fold", {"\x82.ZIP"}, {"\x90.ZIP"}, {"\x82.ZIP"}, {false}},
        FolderCase{"paths never match", {"A\\B", "..", "x"}, {"A\\B", "..", "", "X"}, {"..", "A\\B"},
                   {false, false, false, true}},
        FolderCase{"nothing listed, by folded name", {"b", "A", "C"}, {}, {"A", "b", "C"}, {}},
        FolderCase{"empty folder", {}, {"A"}, {}, {false}}),
    [](const ::testing::TestParamInfo<FolderCase>& param) {
      std::string name = param.param.what;
      std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
      return name;
    });

TEST(DuplicateNames, KnowsANameWhateverItsCaseAndCountsRepeats) {
  lister::DuplicateNames names;
  EXPECT_EQ(names.Add("ONE.ZIP").before, 0);
  EXPECT_EQ(names.Add("two.zip").before, 0);
  lister::DuplicateNames::Seen again = names.Add("one.zip");
  EXPECT_EQ(again.key, 0u);
  EXPECT_EQ(again.before, 1);
  EXPECT_EQ(names.Add("One.Zip").before, 2);
  EXPECT_EQ(names.Add("One.Zip").before, 2);
  // Only ASCII letters fold: 0x82 and 0x90 (e and E with an accent) are different names.
  EXPECT_EQ(names.Add("\x82").before, 0);
  EXPECT_EQ(names.Add("\x90").before, 0);
  EXPECT_EQ(names.FirstWritten(0), "ONE.ZIP");
  EXPECT_EQ(names.NameCount(), 4u);
  EXPECT_EQ(names.RepeatedCount(), 1u);
}

// Many names with few letters, so that they come back often, in every case, and that the
// table grows several times.
std::vector<std::string> RandomNames(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    std::size_t length = 1 + rng() % 4;
    for (std::size_t k = 0; k < length; ++k) {
      char c = "abcdefXY"[rng() % 8];
      if (rng() % 2) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      name += c;
    }
    out.push_back(name);
  }
  return out;
}

std::string Folded(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The repeated entries as the rules give them: names in order of first sight, each name's
// entries in walk order, only names with two entries or more.
std::vector<std::string> Expected(const std::vector<std::string>& names) {
  std::vector<std::string> order;
  std::map<std::string, std::vector<std::string>> entries;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string key = Folded(names[i]);
    if (entries.find(key) == entries.end()) order.push_back(key);
    entries[key].push_back(names[i] + "@" + std::to_string(i));
  }
  std::vector<std::string> out;
  for (const std::string& key : order) {
    if (entries[key].size() < 2) continue;
    for (const std::string& e : entries[key]) out.push_back(e);
  }
  return out;
}

class RepeatedEntries : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RepeatedEntries, ComeBackGroupedInWalkOrderWhateverTheBudget) {
  const std::vector<std::string> walk = RandomNames(20000, 7);
  testing_support::TempDir spool;
  lister::DuplicateNames names;
  lister::DuplicateEntries entries(GetParam());
  ASSERT_TRUE(entries.Create(spool.str()));
  for (std::size_t i = 0; i < walk.size(); ++i) {
    lister::DuplicateNames::Seen seen = names.Add(walk[i]);
    lister::NamedEntry e;
    e.key = seen.key;
    e.area = static_cast<std::uint16_t>(i % 7);
    e.line = static_cast<std::uint32_t>(i);
    e.size = static_cast<std::int64_t>(i) * 1000;
    e.missing = i % 5 == 0;
    e.name = walk[i];
    ASSERT_TRUE(entries.Add(names, e, seen));
  }
  std::vector<std::string> got;
  ASSERT_TRUE(entries.ForEachRepeated([&](const lister::NamedEntry& e) {
    EXPECT_EQ(e.area, e.line % 7);
    EXPECT_EQ(e.size, static_cast<std::int64_t>(e.line) * 1000);
    EXPECT_EQ(e.missing, e.line % 5 == 0);
    std::string_view name = e.name.empty() ? names.FirstWritten(e.key) : e.name;
    got.push_back(std::string(name) + "@" + std::to_string(e.line));
    return true;
  }));
  EXPECT_EQ(got, Expected(walk));
}

// In memory only; runs of a few entries each, merged; one run on disk and one in memory.
INSTANTIATE_TEST_SUITE_P(Budgets, RepeatedEntries, ::testing::Values(16u << 20, 64u, 300000u));

}  // namespace
