#include "common/setup_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(NameText, UsesTheLengthByteCappedAt80) {
  common::NameField field;
  std::memset(field.chars, 'n', sizeof field.chars);
  field.chars[0] = 'A';
  field.length = 3;
  EXPECT_EQ(common::NameText(field).str(), "Ann");
  field.length = 0;
  EXPECT_EQ(common::NameText(field).str(), "");
  field.length = 80;
  EXPECT_EQ(common::NameText(field).size(), 80u);
  field.length = 81;  // never written by Setup: read as the first 80 characters
  EXPECT_EQ(common::NameText(field).str(), "A" + std::string(79, 'n'));
  field.length = 255;
  EXPECT_EQ(common::NameText(field).size(), 80u);
}

TEST(SetNameText, StoresAtMost80AndZeroesTheRest) {
  common::NameField field;
  std::memset(field.chars, 'x', sizeof field.chars);
  common::SetNameText(field, "ALL.TXT");
  EXPECT_EQ(field.length, 7);
  EXPECT_EQ(std::string(field.chars, 7), "ALL.TXT");
  for (std::size_t i = 7; i < sizeof field.chars; ++i) EXPECT_EQ(field.chars[i], '\0') << i;

  common::SetNameText(field, std::string(90, 'L'));
  EXPECT_EQ(field.length, 80);
  EXPECT_EQ(common::NameText(field).str(), std::string(80, 'L'));
}

struct BitCase {
  std::uint16_t area;
  std::size_t byte;
  std::uint8_t mask;
};

TEST(AreaIncludeSet, AreaNIsBit80ShrNMod8OfByteNDiv8) {
  const BitCase cases[] = {{0, 0, 0x80}, {1, 0, 0x40}, {7, 0, 0x01},   {8, 1, 0x80},
                           {9, 1, 0x40}, {100, 12, 0x08}, {65535, 8191, 0x01}};
  for (const BitCase& c : cases) {
    SCOPED_TRACE("area " + std::to_string(c.area));
    common::AreaIncludeSet set;
    EXPECT_FALSE(common::IsAreaIncluded(set, c.area));
    common::SetAreaIncluded(set, c.area);
    EXPECT_TRUE(common::IsAreaIncluded(set, c.area));
    for (std::size_t i = 0; i < sizeof set.bits; ++i) {
      ASSERT_EQ(set.bits[i], i == c.byte ? c.mask : 0) << "byte " << i;
    }
  }
}

TEST(AreaIncludeSet, SettingOneBitLeavesTheOthers) {
  common::AreaIncludeSet set;
  set.bits[1] = 0x21;
  common::SetAreaIncluded(set, 8);
  EXPECT_EQ(set.bits[1], 0xA1);
  EXPECT_TRUE(common::IsAreaIncluded(set, 10));
  EXPECT_TRUE(common::IsAreaIncluded(set, 15));
  EXPECT_FALSE(common::IsAreaIncluded(set, 9));
}

}  // namespace
