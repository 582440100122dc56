/*
 * Converts 266-byte file area records to structs and back, and reads a file of them in order.
 * ForEachFileArea opens a FileAreaReader, asks Next for records until none comes, then closes it.
 * Next serves records from a block in memory and goes to the file only when that block is used up.
 * The size taken by Open decides how many whole records to expect and whether a partial one
 * follows.
 */
#include "common/file_area_record.h"

#include <algorithm>
#include <cstring>

#include "common/io_check.h"
#include "common/short_string.h"
#include "platform/dos/file_failure.h"

namespace common {

// The caller must supply at least 266 bytes. Text fields are copied raw, without looking for a
// terminator.
FileAreaRecord DecodeFileAreaRecord(const std::uint8_t* bytes) {
  FileAreaRecord record;
  std::memcpy(record.Name, bytes + offsetof(FileAreaRecord, Name), sizeof record.Name);
  std::memcpy(record.ListingPath, bytes + offsetof(FileAreaRecord, ListingPath),
              sizeof record.ListingPath);
  std::memcpy(record.FilePath, bytes + offsetof(FileAreaRecord, FilePath), sizeof record.FilePath);
  std::memcpy(record.unused1, bytes + offsetof(FileAreaRecord, unused1), sizeof record.unused1);
  record.SizeDateInListing = bytes[offsetof(FileAreaRecord, SizeDateInListing)];
  std::memcpy(record.unused2, bytes + offsetof(FileAreaRecord, unused2), sizeof record.unused2);
  return record;
}

// The unused bytes are carried over too, so decoding and encoding a record gives back the same
// bytes.
FileAreaRecordBytes EncodeFileAreaRecord(const FileAreaRecord& record) {
  FileAreaRecordBytes bytes{};
  std::memcpy(bytes.data() + offsetof(FileAreaRecord, Name), record.Name, sizeof record.Name);
  std::memcpy(bytes.data() + offsetof(FileAreaRecord, ListingPath), record.ListingPath,
              sizeof record.ListingPath);
  std::memcpy(bytes.data() + offsetof(FileAreaRecord, FilePath), record.FilePath,
              sizeof record.FilePath);
  std::memcpy(bytes.data() + offsetof(FileAreaRecord, unused1), record.unused1,
              sizeof record.unused1);
  bytes[offsetof(FileAreaRecord, SizeDateInListing)] = record.SizeDateInListing;
  std::memcpy(bytes.data() + offsetof(FileAreaRecord, unused2), record.unused2,
              sizeof record.unused2);
  return bytes;
}

int FileAreaReader::Open(dos::PathResolver& paths, std::string_view dosPath) {
  if (int error = file_.OpenRead(paths, dosPath); error != 0) return error;
  if (int error = file_.Size(size_); error != 0) return error;
  recordsLeft_ = RecordCount();
  block_.clear();
  blockAt_ = 0;
  return 0;
}

int FileAreaReader::Next(FileAreaRecord& record, bool& gotRecord) {
  gotRecord = false;
  // blockAt_ moves in whole records, so it meets the block's end exactly; both are 0 after Open,
  // which makes the first call read.
  if (blockAt_ == block_.size()) {
    if (recordsLeft_ == 0) {
      // A last record shorter than 266 bytes is a short read (100).
      if (size_ % kFileAreaRecordSize == 0) return 0;
      std::uint8_t part[kFileAreaRecordSize];
      // A 600-byte file holds two whole records and 68 bytes more, so asking for 266 here fails.
      int error = file_.Read(part, sizeof part);
      if (error != 0) dos::NoteFailureCause("the last record is cut short");
      return error;
    }
    // 600 records are read as 256, 256 and 88.
    std::size_t records =
        static_cast<std::size_t>(std::min<std::uint64_t>(recordsLeft_, kRecordsPerRead));
    block_.resize(records * kFileAreaRecordSize);
    if (int error = file_.Read(block_.data(), block_.size()); error != 0) {
      block_.clear();
      return error;
    }
    recordsLeft_ -= records;
    blockAt_ = 0;
  }
  record = DecodeFileAreaRecord(block_.data() + blockAt_);
  blockAt_ += kFileAreaRecordSize;
  gotRecord = true;
  return 0;
}

void ForEachFileArea(dos::PathResolver& paths, std::string_view proBoardDir,
                     const std::function<void(const FileAreaRecord&)>& onRecord) {
  FileAreaReader areas;
  IO_CHECK(areas.Open(paths, (ShortString(proBoardDir) + kFileCfgName).view()));
  FileAreaRecord record;
  for (;;) {
    bool gotRecord = false;
    // A read error ends the run here, after the earlier records have already gone to onRecord.
    IO_CHECK(areas.Next(record, gotRecord));
    if (!gotRecord) break;
    onRecord(record);
  }
  IO_CHECK(areas.Close());
}

}  // namespace common
