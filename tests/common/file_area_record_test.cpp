#include "common/file_area_record.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_helpers.h"
#include "platform/dos/path_resolver.h"
#include "tests/support/temp_dir.h"
#include "platform/dos/file_failure.h"

namespace {

std::string Bytes(const common::FileAreaRecordBytes& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The fields stand where ProBoard puts them: three texts of 80 bytes at 0, 80 and 160, six
// bytes not read, the format byte at 246, nineteen bytes not read.
TEST(FileAreaRecord, FieldsAtTheirOffsets) {
  common::FileAreaRecord record;
  common::SetFieldText(record.Name, "Utilities");
  common::SetFieldText(record.ListingPath, "C:\\PB\\UTIL\\FILES.BBS");
  common::SetFieldText(record.FilePath, "C:\\PB\\UTIL");
  for (std::uint8_t& b : record.unused1) b = 0xA1;
  record.SizeDateInListing = 1;
  for (std::uint8_t& b : record.unused2) b = 0xA2;

  std::string expected = "Utilities" + std::string(71, '\0') + "C:\\PB\\UTIL\\FILES.BBS" +
                         std::string(60, '\0') + "C:\\PB\\UTIL" + std::string(70, '\0') +
                         std::string(6, '\xA1') + '\x01' + std::string(19, '\xA2');
  ASSERT_EQ(expected.size(), 266u);
  const common::FileAreaRecordBytes bytes = common::EncodeFileAreaRecord(record);
  EXPECT_EQ(Bytes(bytes), expected);

  const common::FileAreaRecord back = common::DecodeFileAreaRecord(bytes.data());
  EXPECT_EQ(common::FieldText(back.Name).str(), "Utilities");
  EXPECT_EQ(common::FieldText(back.ListingPath).str(), "C:\\PB\\UTIL\\FILES.BBS");
  EXPECT_EQ(common::FieldText(back.FilePath).str(), "C:\\PB\\UTIL");
  EXPECT_EQ(back.SizeDateInListing, 1);
  EXPECT_EQ(Bytes(common::EncodeFileAreaRecord(back)), expected);
}

// A file of the given records, each named by its 1-based number, and extra bytes after them.
std::string FileOf(int records, std::size_t extra = 0) {
  std::string file;
  for (int i = 1; i <= records; ++i) {
    common::FileAreaRecord record;
    common::SetFieldText(record.Name, std::to_string(i));
    file += Bytes(common::EncodeFileAreaRecord(record));
  }
  return file + std::string(extra, 'x');
}

struct ReadResult {
  std::vector<std::string> names;
  int endError = 0;  // what the call after the last record gave
  std::string failureLine;  // the line that would follow its runtime error report
  std::string path;
};

ReadResult ReadAll(const std::string& bytes) {
  testing_support::TempDir dir;
  dir.Write("FILECFG.PRO", bytes);
  dos::PathResolver paths([](std::string_view) -> std::optional<std::string> { return {}; });
  common::FileAreaReader reader;
  ReadResult result;
  result.path = (dir / "FILECFG.PRO").string();
  EXPECT_EQ(reader.Open(paths, result.path), 0);
  EXPECT_EQ(reader.RecordCount(), bytes.size() / 266);
  for (;;) {
    common::FileAreaRecord record;
    bool gotRecord = false;
    result.endError = reader.Next(record, gotRecord);
    if (result.endError != 0) result.failureLine = dos::DescribeLastFileFailure(result.endError);
    if (!gotRecord) break;
    result.names.push_back(common::FieldText(record.Name).str());
  }
  EXPECT_EQ(reader.Close(), 0);
  return result;
}

std::vector<std::string> Numbers(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(std::to_string(i));
  return names;
}

TEST(FileAreaReader, RecordsInFileOrderAcrossReads) {
  struct Case {
    int records;
    std::size_t extra;
    int endError;
  };
  // 256 records are read at a time; a last record cut short is a short read (100) after the
  // whole ones.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{256, 0, 0}, Case{257, 0, 0},
                        Case{600, 0, 0}, Case{0, 100, 100}, Case{2, 265, 100}, Case{257, 1, 100}}) {
    SCOPED_TRACE(std::to_string(c.records) + " records and " + std::to_string(c.extra) + " bytes");
    ReadResult result = ReadAll(FileOf(c.records, c.extra));
    EXPECT_EQ(result.names, Numbers(c.records));
    EXPECT_EQ(result.endError, c.endError);
    // The line after the runtime error says so in the words of the records.
    EXPECT_EQ(result.failureLine, c.endError == 0 ? "" : "  reading " + result.path + ": the last record is cut short\r\n");
  }
}

TEST(FileAreaReader, MissingFileDoesNotOpen) {
  testing_support::TempDir dir;
  dos::PathResolver paths([](std::string_view) -> std::optional<std::string> { return {}; });
  common::FileAreaReader reader;
  EXPECT_EQ(reader.Open(paths, (dir / "FILECFG.PRO").string()), 2);
}

}  // namespace
