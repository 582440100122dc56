/*
 * Checks the name fields, the area bit set and the byte layout of the settings record. Names carry
 * a length byte that may be out of range, so reading text limits it while decoding keeps it. The
 * record tests build the expected bytes by hand and go through both EncodeSettings and
 * DecodeSettings, so an error made alike in both directions still shows against the fixed offsets.
 */
#include "common/setup_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The length byte alone decides where the text ends. All 80 characters are filled, so length 3
// gives "Ann" out of "Annnn...", and lengths 81 and 255 must stop at 80 or the read would run past
// the field.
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
  // Old contents are put in first to show that the bytes behind the new text, 7 to 79 here, are
  // really cleared and do not end up in the stored record.
  std::memset(field.chars, 'x', sizeof field.chars);
  common::SetNameText(field, "ALL.TXT");
  EXPECT_EQ(field.length, 7);
  EXPECT_EQ(std::string(field.chars, 7), "ALL.TXT");
  for (std::size_t i = 7; i < sizeof field.chars; ++i) EXPECT_EQ(field.chars[i], '\0') << i;

  common::SetNameText(field, std::string(90, 'L'));
  EXPECT_EQ(field.length, 80);
  EXPECT_EQ(common::NameText(field).str(), std::string(80, 'L'));
}

// The byte index and mask at which the bit of an area is expected.
struct BitCase {
  std::uint16_t area;
  std::size_t byte;
  std::uint8_t mask;
};

TEST(AreaIncludeSet, AreaNIsBit80ShrNMod8OfByteNDiv8) {
  // For area 100, 100 / 8 is byte 12 and 100 % 8 is 4, so the mask is 0x80 >> 4 = 0x08. Area
  // 65535, the highest 16-bit number, needs byte 8191, so the set must hold 8192 bytes.
  const BitCase cases[] = {{0, 0, 0x80}, {1, 0, 0x40}, {7, 0, 0x01},   {8, 1, 0x80},
                           {9, 1, 0x40}, {100, 12, 0x08}, {65535, 8191, 0x01}};
  for (const BitCase& c : cases) {
    SCOPED_TRACE("area " + std::to_string(c.area));
    // A new set for each case lets the loop below demand zero in every other byte.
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
  // In byte 1, 0x20 is area 10 and 0x01 is area 15. Adding area 8, which is 0x80, gives 0xA1.
  set.bits[1] = 0x21;
  common::SetAreaIncluded(set, 8);
  EXPECT_EQ(set.bits[1], 0xA1);
  EXPECT_TRUE(common::IsAreaIncluded(set, 10));
  EXPECT_TRUE(common::IsAreaIncluded(set, 15));
  EXPECT_FALSE(common::IsAreaIncluded(set, 9));
}

// Every field of the first 814 bytes at its place: ten names of 81 bytes (a length byte and
// 80 characters) with the 32-bit day count, little-endian, after the second.
TEST(SettingsRecord, EveryFieldAtItsOffset) {
  common::SetupSettings settings;
  // This list and the offsets below are matched by index, so both must stay in the same order.
  common::NameField common::SetupSettings::*const names[] = {
      &common::SetupSettings::AllfilesFileName,       &common::SetupSettings::NewfilesFileName,
      &common::SetupSettings::AnsiFileName,           &common::SetupSettings::AllfilesHeaderFileName,
      &common::SetupSettings::AllfilesFooterFileName, &common::SetupSettings::NewfilesHeaderFileName,
      &common::SetupSettings::NewfilesFooterFileName, &common::SetupSettings::AnsiHeaderFileName,
      &common::SetupSettings::AnsiFooterFileName,     &common::SetupSettings::FreqlistFileName};
  // Names follow each other every 81 bytes, except that the second ends at 162 and the day count
  // fills 162 to 165, moving the third to 166. The last ends at 733 + 81 = 814.
  const std::size_t offsets[] = {0, 81, 166, 247, 328, 409, 490, 571, 652, 733};
  for (std::size_t i = 0; i < 10; ++i) {
    // Each name gets its own letter and length, "a", "bb", "ccc" and so on, so two exchanged
    // fields cannot go unnoticed.
    common::SetNameText(settings.*names[i], std::string(i + 1, static_cast<char>('a' + i)));
  }
  // Four different bytes with the top bit set show both the byte order and that a negative count
  // survives.
  settings.DaysInNewfiles = static_cast<std::int32_t>(0x80C0FFEEu);

  std::string expected(814, '\0');
  for (std::size_t i = 0; i < 10; ++i) {
    expected[offsets[i]] = static_cast<char>(i + 1);
    expected.replace(offsets[i] + 1, i + 1, std::string(i + 1, static_cast<char>('a' + i)));
  }
  expected.replace(162, 4, "\xEE\xFF\xC0\x80");
  const common::SettingsBytes bytes = common::EncodeSettings(settings);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), expected);

  const common::SetupSettings back = common::DecodeSettings(bytes);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(common::NameText(back.*names[i]).str(), std::string(i + 1, static_cast<char>('a' + i)));
  }
  // Copies: gtest takes references, and a packed record's field is not aligned.
  EXPECT_EQ(std::int32_t{back.DaysInNewfiles}, std::int32_t{settings.DaysInNewfiles});
}

// A length byte that Setup never writes (above 80) is kept as read, so a record read and
// written again keeps its bytes; its text still stays within the field.
TEST(SettingsRecord, ADamagedLengthByteIsKeptAndItsTextStaysInTheField) {
  common::SettingsBytes bytes{};
  // Byte 81 is the length of the second name and 82 to 161 are its characters. The 7 directly
  // behind them is the day count, which would be drawn into the text if the length 200 were
  // believed.
  bytes[81] = 200;
  for (std::size_t i = 82; i < 162; ++i) bytes[i] = 'n';
  bytes[162] = 7;
  const common::SetupSettings settings = common::DecodeSettings(bytes);
  EXPECT_EQ(settings.NewfilesFileName.length, 200);
  EXPECT_EQ(common::NameText(settings.NewfilesFileName).str(), std::string(80, 'n'));
  EXPECT_EQ(std::int32_t{settings.DaysInNewfiles}, 7);
  EXPECT_EQ(common::EncodeSettings(settings), bytes);
}

}  // namespace
