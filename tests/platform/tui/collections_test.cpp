/*
 * Checks the two pointer collections: how they order items, detect duplicates, look items up and
 * remove them. TStringCollection sorts by text and refuses an equal text, while TCollection keeps
 * insertion order and tells items apart by address. Both are handed pointers, so the tests keep
 * the strings alive in locals or, through InsertOwned, in a collection. Bulk insertion is checked
 * against single insertion as the reference.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/tui/collections.h"

namespace {

using tui::TCollection;
using tui::TStringCollection;

std::vector<std::string> Contents(const TStringCollection& c) {
  std::vector<std::string> out;
  c.ForEach([&](const std::string* s) { out.push_back(*s); });
  return out;
}

struct SortCase {
  std::vector<std::string> inserted;
  std::vector<std::string> expected;
};

void PrintTo(const SortCase& c, std::ostream* os) {
  for (const auto& s : c.inserted) *os << '"' << s << "\" ";
}

class StringCollectionOrder : public testing::TestWithParam<SortCase> {};

TEST_P(StringCollectionOrder, SortsByUnsignedBytesPrefixFirstAndRefusesDuplicates) {
  // Insert takes non-const pointers, so the const parameter is copied; the copy is declared before
  // the collection and outlives it.
  std::vector<std::string> storage = GetParam().inserted;
  TStringCollection c;
  for (auto& s : storage) c.Insert(&s);
  EXPECT_EQ(Contents(c), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringCollectionOrder,
    testing::Values(
        // Upper case (0x41..) before lower case (0x61..).
        SortCase{{"beta", "Beta", "alpha", "Alpha"}, {"Alpha", "Beta", "alpha", "beta"}},
        // A prefix sorts before the longer text.
        SortCase{{"abc", "ab", "a", "abcd"}, {"a", "ab", "abc", "abcd"}},
        // Bytes above 127 compare unsigned: after every ASCII letter.
        SortCase{{"\x82t\x82", "zz", "Z"}, {"Z", "zz", "\x82t\x82"}},
        SortCase{{"same", "same", "other", "same"}, {"other", "same"}},
        SortCase{{"", "a", ""}, {"", "a"}}));

TEST(StringCollection, KeepsTheFirstOfEqualTextsAndFindsItByText) {
  std::string first = "AREA", second = "AREA", probe = "AREA", missing = "NONE";
  TStringCollection c;
  EXPECT_EQ(c.Insert(&first), 0);
  EXPECT_EQ(c.Insert(&second), -1);
  ASSERT_EQ(c.Count(), 1);
  EXPECT_EQ(c.At(0), &first);
  EXPECT_EQ(c.IndexOf(&probe), 0);  // by text in a sorted collection
  EXPECT_EQ(c.IndexOf(&missing), -1);
  int at = -1;
  // A failed search still sets the position where the text would go: "NONE" sorts after "AREA", so
  // 1.
  EXPECT_FALSE(c.Search(missing, at));
  EXPECT_EQ(at, 1);
}

TEST(Collection, IndexOfComparesIdentityNotText) {
  std::string a = "X", b = "X";
  TCollection c;
  c.Insert(&a);
  c.Insert(&b);
  EXPECT_EQ(c.IndexOf(&a), 0);
  EXPECT_EQ(c.IndexOf(&b), 1);
  // Later items move down one index, so b goes from 1 to 0.
  c.AtRemove(0);
  EXPECT_EQ(c.IndexOf(&a), -1);
  EXPECT_EQ(c.IndexOf(&b), 0);
  EXPECT_EQ(a, "X");  // removing never frees or changes the item
}

TEST(Collection, OwnedItemsOutliveTheirRemoval) {
  TCollection names;
  std::string* p = names.InsertOwned(std::make_unique<std::string>("KEPT"));
  TStringCollection refs;
  refs.Insert(p);
  // This drops the entry only; names still owns the string, so the pointer in refs stays valid.
  names.AtRemove(0);
  EXPECT_EQ(names.Count(), 0);
  EXPECT_EQ(*refs.At(0), "KEPT");
}

TEST(StringCollection, InsertManyGivesWhatInsertingOneByOneGives) {
  std::mt19937 rng(7);
  std::vector<std::string> pool;
  // Five letters times 40 numbers give at most 200 texts, so 400 draws must contain duplicates.
  for (int i = 0; i < 400; ++i) pool.push_back(std::string(1, static_cast<char>('A' + rng() % 5)) + std::to_string(rng() % 40));
  std::vector<std::string*> present, more;
  // The pool must not grow from here on, since reallocation would invalidate these pointers.
  for (int i = 0; i < 400; ++i) (i % 3 == 0 ? present : more).push_back(&pool[static_cast<std::size_t>(i)]);

  TStringCollection oneByOne, bulk;
  for (auto* s : present) {
    oneByOne.Insert(s);
    bulk.Insert(s);
  }
  // Both sides get the same order, because the first of equal texts is the one kept.
  for (auto* s : more) oneByOne.Insert(s);
  bulk.InsertMany(more);
  ASSERT_EQ(bulk.Count(), oneByOne.Count());
  for (int i = 0; i < bulk.Count(); ++i) EXPECT_EQ(bulk.At(i), oneByOne.At(i)) << "entry " << i;  // same objects
}

}  // namespace
