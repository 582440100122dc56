/*
 * Checks how the list of named areas and the sorted list of included ones are filled from a
 * FILECFG.PRO image and a bit set, edited, and turned back into bits. Most tests load the lists,
 * change the included one by entry or position, and then compare either its names in order or the
 * area numbers that RebuildIncludeSet leaves set. Tests that need no file pass names straight to
 * LoadNames. The last ones cover a file that is absent, empty or cut short.
 */
#include "setup/area_lists.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/run_end.h"
#include "common/text_helpers.h"
#include "tests/setup/setup_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using setup_test::FileCfg;
using testing_support::TempDir;

common::AreaIncludeSet SetOf(const std::vector<std::uint16_t>& areas) {
  common::AreaIncludeSet set;
  for (std::uint16_t area : areas) common::SetAreaIncluded(set, area);
  return set;
}

// Lists the set areas in ascending order, so results compare directly with a literal list. The
// counter is wider than 16 bits: a uint16_t would wrap from 65535 to 0 and the loop would never
// end.
std::vector<unsigned> AreasIn(const common::AreaIncludeSet& set) {
  std::vector<unsigned> areas;
  for (unsigned area = 0; area < 65536; ++area)
    if (common::IsAreaIncluded(set, static_cast<std::uint16_t>(area))) areas.push_back(area);
  return areas;
}

std::vector<std::string> Included(const setup::AreaLists& lists) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < lists.IncludedCount(); ++i) names.push_back(lists.IncludedAt(i));
  return names;
}

// Loads FILECFG.PRO from a directory named as PROBOARD gives it: upper case, backslash.
struct FileCfgFixture {
  // The file must be on disk before Load runs. Its mixed-case name and the upper-cased folder make
  // every load through this fixture depend on the resolver matching names regardless of case.
  explicit FileCfgFixture(const std::string& bytes, const common::AreaIncludeSet& set = {}) {
    dir.Write("FileCfg.Pro", bytes);
    lists.Load(paths, common::AddBackslash(common::UpperCase(common::ShortString(dir.str()))), set);
  }
  TempDir dir;
  dos::PathResolver paths;
  setup::AreaLists lists;
};

// Positions skip the nameless record while area numbers still count it, so "C" is at position 1
// but keeps number 3.
TEST(AreaLists, EmptyNamesTakeNumbersAndLoseTheirBits) {
  FileCfgFixture fx(FileCfg({"A", "", "C"}), SetOf({1, 2, 3, 4, 200}));
  ASSERT_TRUE(fx.lists.Loaded());
  ASSERT_EQ(fx.lists.AreaCount(), 2u);
  EXPECT_EQ(fx.lists.AreaNameAt(1), "C");
  EXPECT_EQ(fx.lists.AreaNumberAt(0), 1);
  EXPECT_EQ(fx.lists.AreaNumberAt(1), 3);
  EXPECT_EQ(Included(fx.lists), (std::vector<std::string>{"A", "C"}));

  // Starts with bits that belong to no loaded area, to show that the rebuild replaces the old
  // content and does not add to it.
  common::AreaIncludeSet rebuilt = SetOf({7, 9000});
  fx.lists.RebuildIncludeSet(rebuilt);
  // Area 2 has no name, 4 and 200 lie beyond the last record: their bits go.
  EXPECT_EQ(AreasIn(rebuilt), (std::vector<unsigned>{1, 3}));
}

TEST(AreaLists, SaveWithoutEditsGivesEveryOtherBitBack) {
  std::vector<std::string> names;
  for (int i = 1; i <= 40; ++i) names.push_back("Area " + std::to_string(i));
  names[9] = "";         // area 10: nameless
  names[20] = names[4];  // area 21 repeats area 5's name
  // Three of these bits must go: 10 has no name, 21 repeats the name of area 5, which is already
  // included, and 41 lies past the 40 records.
  const std::vector<std::uint16_t> bits = {1, 5, 8, 10, 16, 21, 33, 40, 41};
  FileCfgFixture fx(FileCfg(names), SetOf(bits));
  common::AreaIncludeSet rebuilt;
  fx.lists.RebuildIncludeSet(rebuilt);
  EXPECT_EQ(AreasIn(rebuilt), (std::vector<unsigned>{1, 5, 8, 16, 33, 40}));
}

TEST(AreaLists, DuplicateNamesAreToldApartByIdentity) {
  // Areas 2 and 4 share a name; only one entry of it can be included.
  const std::string bytes = FileCfg({"Games", "Dup", "Util", "Dup"});
  {
    FileCfgFixture fx(bytes, SetOf({2, 4}));
    ASSERT_EQ(fx.lists.IncludedCount(), 1u);
    // Addresses are compared because both entries read "Dup"; only the identity of the string
    // tells area 2 from area 4.
    EXPECT_EQ(&fx.lists.IncludedAt(0), &fx.lists.AreaNameAt(1)) << "the lower-numbered area wins at load";
    common::AreaIncludeSet rebuilt;
    fx.lists.RebuildIncludeSet(rebuilt);
    EXPECT_EQ(AreasIn(rebuilt), (std::vector<unsigned>{2}));
  }
  FileCfgFixture fx(bytes, SetOf({4}));
  ASSERT_EQ(fx.lists.IncludedCount(), 1u);
  EXPECT_EQ(&fx.lists.IncludedAt(0), &fx.lists.AreaNameAt(3));
  // Ins of the other "Dup" only finds the one already there.
  EXPECT_EQ(fx.lists.Include(fx.lists.AreaEntry(1)), 0u);
  EXPECT_EQ(fx.lists.IncludedCount(), 1u);
  fx.lists.IncludeAll();
  EXPECT_EQ(Included(fx.lists), (std::vector<std::string>{"Dup", "Games", "Util"}));
  common::AreaIncludeSet rebuilt;
  fx.lists.RebuildIncludeSet(rebuilt);
  EXPECT_EQ(AreasIn(rebuilt), (std::vector<unsigned>{1, 3, 4})) << "All keeps the entry already included";

  // With the list emptied first, area 2 is reached before area 4 and takes the name, so the result
  // changes from 1, 3, 4 to 1, 2, 3.
  fx.lists.IncludeNone();
  fx.lists.IncludeAll();
  fx.lists.RebuildIncludeSet(rebuilt);
  EXPECT_EQ(AreasIn(rebuilt), (std::vector<unsigned>{1, 2, 3})) << "All in file order: the first of equal names";
}

struct OrderCase {
  std::vector<std::string> names;
  std::vector<std::string> sorted;
};
// Lets GoogleTest show the names of a failing case instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const OrderCase& c) {
  for (const std::string& n : c.names) out << '"' << n << "\" ";
  return out;
}

class IncludeOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(IncludeOrder, IsByteWiseWithTheShorterPrefixFirst) {
  const OrderCase& c = GetParam();
  setup::AreaLists lists;
  lists.LoadNames(c.names, {});
  // One at a time, as Ins does, and all at once, as All does: the same order.
  for (std::size_t i = 0; i < lists.AreaCount(); ++i) lists.Include(lists.AreaEntry(i));
  EXPECT_EQ(Included(lists), c.sorted);
  // Without this the list would already be full, and IncludeAll would have nothing to put in
  // order.
  lists.IncludeNone();
  lists.IncludeAll();
  EXPECT_EQ(Included(lists), c.sorted);
}

// Bytes from 0x80 up must sort after "zz", which fails if chars are compared as signed. The
// literals are split after \x80 and \xE1 because the following "c" and "e" would otherwise be read
// as further hex digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeOrder,
    ::testing::Values(OrderCase{{"b", "B", "a", "A"}, {"A", "B", "a", "b"}},
                      OrderCase{{"Files", "files", "FILES"}, {"FILES", "Files", "files"}},
                      OrderCase{{"AB", "A", "ABC", "A"}, {"A", "AB", "ABC"}},
                      OrderCase{{"\x80" "cole", "zz", "Zz", "\xE1" "eta"}, {"Zz", "zz", "\x80" "cole", "\xE1" "eta"}},
                      OrderCase{{"x y", "x", "x\x01"}, {"x", "x\x01", "x y"}}));

TEST(AreaLists, IncludeGivesThePositionOfTheEqualEntryRemoveKeepsTheNames) {
  setup::AreaLists lists;
  lists.LoadNames({"M", "C", "X", "A"}, {});
  EXPECT_EQ(lists.Include(lists.AreaEntry(0)), 0u);
  EXPECT_EQ(lists.Include(lists.AreaEntry(2)), 1u);
  // "A" goes in front and moves "M" from 0 to 1, which is the position the next call reports.
  EXPECT_EQ(lists.Include(lists.AreaEntry(3)), 0u);
  EXPECT_EQ(lists.Include(lists.AreaEntry(0)), 1u);  // already there
  EXPECT_EQ(Included(lists), (std::vector<std::string>{"A", "M", "X"}));
  EXPECT_EQ(lists.IndexOfIncluded("X"), 2u);
  // A name that is not included gives the count, 3, and not the place where it would be inserted,
  // which is 1.
  EXPECT_EQ(lists.IndexOfIncluded("C"), 3u);
  lists.RemoveIncludedAt(1);
  EXPECT_EQ(Included(lists), (std::vector<std::string>{"A", "X"}));
  EXPECT_EQ(lists.AreaCount(), 4u);
  lists.RemoveIncludedAt(5);  // past the end: nothing
  EXPECT_EQ(lists.IncludedCount(), 2u);
}

TEST(AreaLists, NamesAreCutAt80Bytes) {
  // The explicit length 5 keeps the text behind the zero byte; a plain literal would end at "ab"
  // and test nothing.
  FileCfgFixture fx(FileCfg({std::string(80, 'N'), std::string("ab\0cd", 5)}));
  ASSERT_EQ(fx.lists.AreaCount(), 2u);
  EXPECT_EQ(fx.lists.AreaNameAt(0), std::string(80, 'N'));
  EXPECT_EQ(fx.lists.AreaNameAt(1), "ab");
}

TEST(AreaLists, WithoutFileCfgTheListsAreEmptyAndTheBitsStay) {
  TempDir dir;
  dos::PathResolver paths;
  setup::AreaLists lists;
  const common::AreaIncludeSet read = SetOf({1, 2, 300, 65535});
  lists.Load(paths, common::ShortString(dir.str() + "/"), read);
  EXPECT_FALSE(lists.Loaded());
  EXPECT_EQ(lists.AreaCount(), 0u);
  lists.IncludeAll();
  lists.IncludeNone();
  EXPECT_EQ(lists.IncludedCount(), 0u);
  // Starts from the bits as read, because without a loaded file the rebuild must leave the set as
  // it finds it.
  common::AreaIncludeSet rebuilt = read;
  lists.RebuildIncludeSet(rebuilt);
  EXPECT_EQ(AreasIn(rebuilt), (std::vector<unsigned>{1, 2, 300, 65535}));
}

// A file with no records still counts as loaded, so unlike a missing file it does clear the bits.
TEST(AreaLists, AnEmptyFileCfgClearsEveryBitAtTheSave) {
  FileCfgFixture fx("", SetOf({1, 2}));
  EXPECT_TRUE(fx.lists.Loaded());
  common::AreaIncludeSet rebuilt = SetOf({1, 2});
  fx.lists.RebuildIncludeSet(rebuilt);
  EXPECT_TRUE(AreasIn(rebuilt).empty());
}

TEST(AreaLists, AShortLastRecordEndsWithError100) {
  try {
    // Two records of 266 bytes less one leave 531, so the first is whole and the second lacks its
    // last byte. Load runs in the constructor, so FAIL is reached only if it returns normally.
    FileCfgFixture fx(FileCfg({"A", "B"}).substr(0, 2 * 266 - 1));
    FAIL() << "a short record was accepted";
  } catch (const common::RunEnded& end) {
    EXPECT_EQ(end.exitCode, 100);
  }
}

}  // namespace
