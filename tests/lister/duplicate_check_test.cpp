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

// The repeated entries as the rules give them: names in order without regard to case, each
// name's entries in walk order, only names with two entries or more.
std::vector<std::string> Expected(const std::vector<std::string>& names) {
  std::map<std::string, std::vector<std::string>> entries;  // by the folded name
  for (std::size_t i = 0; i < names.size(); ++i) {
    entries[Folded(names[i])].push_back(names[i] + "@" + std::to_string(i));
  }
  std::vector<std::string> out;
  for (const auto& [key, group] : entries) {
    if (group.size() < 2) continue;
    for (const std::string& e : group) out.push_back(e);
  }
  return out;
}

class RepeatedEntries : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RepeatedEntries, ComeBackGroupedByNameInWalkOrderWhateverTheBudget) {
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
    e.sizeIsNumber = i % 3 != 0;
    e.date = lister::PackDate(static_cast<std::uint16_t>(1990 + i % 30), static_cast<std::uint8_t>(1 + i % 12),
                              static_cast<std::uint8_t>(1 + i % 28));
    e.name = walk[i];
    ASSERT_TRUE(entries.Add(names, e, seen));
  }
  ASSERT_TRUE(entries.Seal(names));
  // Twice, as the report reads them once to tell the kinds apart and again to write them.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    std::vector<std::string> got;
    std::uint32_t lastRank = 0;
    ASSERT_TRUE(entries.ForEachRepeated([&](const lister::NamedEntry& e) {
      const std::uint32_t i = e.line;
      EXPECT_EQ(e.area, i % 7);
      EXPECT_EQ(e.size, static_cast<std::int64_t>(i) * 1000);
      EXPECT_EQ(e.missing, i % 5 == 0);
      EXPECT_EQ(e.sizeIsNumber, i % 3 != 0);
      EXPECT_EQ(e.date, lister::PackDate(static_cast<std::uint16_t>(1990 + i % 30),
                                         static_cast<std::uint8_t>(1 + i % 12), static_cast<std::uint8_t>(1 + i % 28)));
      EXPECT_GE(e.rank, lastRank);
      lastRank = e.rank;
      std::string_view name = e.name.empty() ? names.FirstWritten(e.key) : e.name;
      got.push_back(std::string(name) + "@" + std::to_string(i));
      return true;
    }));
    EXPECT_EQ(got, Expected(walk));
  }
}

// A name is one file in several places only when every copy has the first one's size and
// date; a copy that cannot be compared (missing, a size that is no number, no date) makes
// it different files.
TEST(RepeatedEntries, OneSizeAndOneDateMakeTheSameFile) {
  struct Copy {
    std::int64_t size;
    std::uint32_t date;
    bool missing = false;
    bool sizeIsNumber = true;
  };
  const std::uint32_t d1 = lister::PackDate(1995, 3, 1), d2 = lister::PackDate(1995, 3, 2);
  struct Case {
    const char* name;
    std::vector<Copy> copies;
    bool sameFile;
  };
  const std::vector<Case> cases = {
      {"SAME", {{10, d1}, {10, d1}, {10, d1}}, true},
      {"DAY", {{10, d1}, {10, d2}}, false},
      {"SIZE", {{10, d1}, {11, d1}}, false},
      {"THIRD", {{10, d1}, {10, d1}, {12, d1}}, false},
      {"GONE", {{10, d1}, {0, 0, true}}, false},
      {"TEXT", {{0, d1, false, false}, {0, d1, false, false}}, false},
      {"NODATE", {{10, 0}, {10, 0}}, false},
  };
  testing_support::TempDir spool;
  lister::DuplicateNames names;
  lister::DuplicateEntries entries;
  ASSERT_TRUE(entries.Create(spool.str()));
  std::uint32_t line = 0;
  // The copies of all names mixed, as areas mix them.
  for (std::size_t round = 0; round < 3; ++round) {
    for (const Case& c : cases) {
      if (round >= c.copies.size()) continue;
      const Copy& copy = c.copies[round];
      lister::DuplicateNames::Seen seen = names.Add(c.name);
      lister::NamedEntry e;
      e.key = seen.key;
      e.line = ++line;
      e.size = copy.size;
      e.date = copy.date;
      e.missing = copy.missing;
      e.sizeIsNumber = copy.sizeIsNumber;
      e.name = c.name;
      ASSERT_TRUE(entries.Add(names, e, seen));
    }
  }
  ASSERT_TRUE(entries.Seal(names));
  ASSERT_EQ(entries.RepeatedCount(), cases.size());
  for (std::uint32_t key = 0; key < cases.size(); ++key) {
    EXPECT_EQ(entries.SameFile(key), cases[key].sameFile) << cases[key].name;
  }
}

// In memory only; runs of a few entries each, merged; one run on disk and one in memory.
INSTANTIATE_TEST_SUITE_P(Budgets, RepeatedEntries, ::testing::Values(16u << 20, 64u, 300000u));

}  // namespace
