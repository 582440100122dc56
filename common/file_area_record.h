#pragma once
// ProBoard's FILECFG.PRO: one 266-byte record per file area, no header. Both programs read
// it through FileAreaReader; the records are decoded field by field from their bytes, never
// by laying the struct over them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/dos/binary_file.h"
#include "platform/dos/path_resolver.h"

namespace common {

#pragma pack(push, 1)
struct FileAreaRecord {
  char Name[80] = {};
  char ListingPath[80] = {};
  char FilePath[80] = {};
  std::uint8_t unused1[6] = {};
  std::uint8_t SizeDateInListing = 0;  // 1: size and date stand in the listing
  std::uint8_t unused2[19] = {};
};
#pragma pack(pop)

static_assert(sizeof(FileAreaRecord) == 266);
static_assert(offsetof(FileAreaRecord, ListingPath) == 80);
static_assert(offsetof(FileAreaRecord, FilePath) == 160);
static_assert(offsetof(FileAreaRecord, SizeDateInListing) == 246);

// Where an area's entries take their sizes and dates from, as the record's SizeDateInListing
// byte says: the listing (its dates month first, mm-dd-yy) only when the byte is 1, the files
// on disk (dates day first, dd-mm-yy) for any other value.
enum class ListingFormat : std::uint8_t { kSizeDateInListing, kSizeDateFromDisk };

inline ListingFormat ListingFormatOf(std::uint8_t sizeDateInListing) {
  return sizeDateInListing == 1 ? ListingFormat::kSizeDateInListing : ListingFormat::kSizeDateFromDisk;
}
inline ListingFormat FormatOf(const FileAreaRecord& record) { return ListingFormatOf(record.SizeDateInListing); }
inline bool DatesMonthFirst(ListingFormat format) { return format == ListingFormat::kSizeDateInListing; }

inline constexpr const char* kFileCfgName = "FILECFG.PRO";
inline constexpr std::size_t kFileAreaRecordSize = sizeof(FileAreaRecord);
using FileAreaRecordBytes = std::array<std::uint8_t, kFileAreaRecordSize>;

FileAreaRecord DecodeFileAreaRecord(const std::uint8_t* bytes);
FileAreaRecordBytes EncodeFileAreaRecord(const FileAreaRecord& record);

// Reads the records of one FILECFG.PRO in file order, many at a time.
class FileAreaReader {
 public:
  // 0 or the open's DOS error.
  [[nodiscard]] int Open(dos::PathResolver& paths, std::string_view dosPath);
  // The number of whole records in the file when it was opened.
  std::uint64_t RecordCount() const { return size_ / kFileAreaRecordSize; }
  // The next record: 0 with gotRecord set, 0 without it at the end, 100 when the file ends
  // inside a record (after the whole records before it), or the read's error.
  [[nodiscard]] int Next(FileAreaRecord& record, bool& gotRecord);
  [[nodiscard]] int Close() { return file_.Close(); }

 private:
  static constexpr std::size_t kRecordsPerRead = 256;

  dos::BinaryFile file_;
  std::uint64_t size_ = 0;
  std::uint64_t recordsLeft_ = 0;  // whole records not yet read from the file
  std::vector<std::uint8_t> block_;
  std::size_t blockAt_ = 0;
};

// Hands each record of FILECFG.PRO in ProBoard's folder (proBoardDir, ending in a backslash)
// to onRecord, in file order; a file that cannot be opened, tested, read whole or closed ends
// the run through IoCheck.
void ForEachFileArea(dos::PathResolver& paths, std::string_view proBoardDir,
                     const std::function<void(const FileAreaRecord&)>& onRecord);

}  // namespace common
