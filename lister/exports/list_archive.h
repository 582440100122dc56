#pragma once
// The Allfiles and Newfiles lists in one ZIP archive, the download BBS callers ask for: each
// list exactly as written, under its DOS name, dated with the run's time, deflated.
//
// libarchive writes the archive (its ZIP writer streams, so the bytes go through the one
// replacing output as they come, to a device too); zlib deflates. A ZIP holds one member
// after the other while the run writes both lists at once, so Allfiles goes into the archive
// as it comes and Newfiles waits in a temporary file until Allfiles is whole. Memory stays
// the same whatever the size of the lists.
//
// A failure is kept, not thrown (Failure()): what comes after it is dropped, and the archive
// is never put in place.
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lister/lists/temp_spool.h"
#include "platform/dos/output_file.h"

struct archive;

namespace lister {

class ListArchive {
 public:
  // zlib's level: 1 deflates a list four to six times faster than the default level and
  // makes it a tenth larger.
  static constexpr int kDeflateLevel = 1;

  // path: a Linux path; spoolFolder: where Newfiles waits (e.g. $TMPDIR).
  ListArchive(std::string path, std::string spoolFolder);
  ~ListArchive();  // an unfinished archive is dropped: the old file stays
  ListArchive(const ListArchive&) = delete;
  ListArchive& operator=(const ListArchive&) = delete;

  // The member names (DOS names, code page 437) and the time they get; an empty newfiles
  // name leaves Newfiles out. Creates the file.
  void Start(std::string allfilesName, std::string newfilesName, std::time_t when);
  void AddAllfiles(std::string_view bytes);
  void AddNewfiles(std::string_view bytes);
  // Adds Newfiles after Allfiles, writes the archive's directory and puts it in place.
  void Finish();

  // The message the run is to end with, once something failed.
  std::optional<std::string> Failure() const;

 private:
  struct Writing;  // what libarchive's callback reaches

  bool failed() const { return !failure_.empty() || out_.failed(); }
  void BeginMember(const std::string& name);
  void Data(std::string_view bytes);
  void EndMember();
  // After a call of libarchive that did not succeed; the output's own failure comes first.
  void ArchiveFailed();
  void SpoolFailed(const char* verb);

  std::string path_;
  std::string spoolFolder_;
  std::string allfilesName_;
  std::string newfilesName_;
  std::time_t when_ = 0;
  dos::OutputFile out_;
  TempSpool newfiles_;
  std::unique_ptr<Writing> writing_;
  archive* archive_ = nullptr;
  std::string failure_;  // libarchive's or the spool's, when out_ has not failed
};

}  // namespace lister
