#include "lister/exports/list_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <string>
#include <utility>

#include "lister/lists/output_failure.h"

namespace lister {
namespace {

constexpr std::string_view kKind = "the ZIP archive";
constexpr std::string_view kSpoolKind = "a temporary file for the ZIP archive in";

}  // namespace

// libarchive is told that every byte went, even after the output failed: a write refused
// would leave it unable to give back zlib's memory. The output keeps its first failure and
// takes nothing after it.
struct ListArchive::Writing {
  dos::OutputFile* out = nullptr;  // null while the archive is dropped

  static la_ssize_t Write(struct archive*, void* self, const void* bytes, size_t length) {
    auto* w = static_cast<Writing*>(self);
    if (w->out != nullptr) w->out->Write({static_cast<const char*>(bytes), length});
    return static_cast<la_ssize_t>(length);
  }
};

ListArchive::ListArchive(std::string path, std::string spoolFolder)
    : path_(std::move(path)), spoolFolder_(std::move(spoolFolder)), writing_(std::make_unique<Writing>()) {
  writing_->out = &out_;
}

ListArchive::~ListArchive() {
  if (archive_ == nullptr) return;
  writing_->out = nullptr;
  archive_write_free(archive_);  // out_ then drops the file
}

void ListArchive::Start(std::string allfilesName, std::string newfilesName, std::time_t when) {
  allfilesName_ = std::move(allfilesName);
  newfilesName_ = std::move(newfilesName);
  when_ = when;
  if (!newfilesName_.empty() && !newfiles_.Create(spoolFolder_)) return SpoolFailed("create");
  out_.Create(path_);
  if (out_.failed()) return;
  archive_ = archive_write_new();
  if (archive_ == nullptr) {
    failure_ = OutputFailureMessage("write", kKind, path_, ENOMEM);
    return;
  }
  const std::string level = std::to_string(kDeflateLevel);
  // No Zip64: the unzip programs of DOS that callers may still run read only ZIP 2.0, and a
  // list stays far below its 4 GiB. No blocking: the output has its own buffer, and the last
  // block is not padded.
  if (archive_write_set_format_zip(archive_) != ARCHIVE_OK ||
      archive_write_set_format_option(archive_, "zip", "compression", "deflate") != ARCHIVE_OK ||
      archive_write_set_format_option(archive_, "zip", "compression-level", level.c_str()) != ARCHIVE_OK ||
      archive_write_set_format_option(archive_, "zip", "zip64", nullptr) != ARCHIVE_OK ||
      archive_write_set_bytes_per_block(archive_, 0) != ARCHIVE_OK ||
      archive_write_set_bytes_in_last_block(archive_, 1) != ARCHIVE_OK ||
      archive_write_open2(archive_, writing_.get(), nullptr, &Writing::Write, nullptr, nullptr) != ARCHIVE_OK) {
    return ArchiveFailed();
  }
  BeginMember(allfilesName_);
}

void ListArchive::BeginMember(const std::string& name) {
  archive_entry* entry = archive_entry_new();
  if (entry == nullptr) {
    failure_ = OutputFailureMessage("write", kKind, path_, ENOMEM);
    return;
  }
  archive_entry_set_pathname(entry, name.c_str());
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  archive_entry_set_mtime(entry, when_, 0);
  // A name that is no text of the locale's still goes in as its bytes, with a warning.
  const int result = archive_write_header(archive_, entry);
  archive_entry_free(entry);
  if (result != ARCHIVE_OK && result != ARCHIVE_WARN) ArchiveFailed();
}

void ListArchive::Data(std::string_view bytes) {
  while (!bytes.empty() && !failed()) {
    const la_ssize_t taken = archive_write_data(archive_, bytes.data(), bytes.size());
    if (taken <= 0) return ArchiveFailed();
    bytes.remove_prefix(static_cast<std::size_t>(taken));
  }
}

void ListArchive::EndMember() {
  if (archive_write_finish_entry(archive_) != ARCHIVE_OK) ArchiveFailed();
}

void ListArchive::AddAllfiles(std::string_view bytes) {
  if (!failed()) Data(bytes);
}

void ListArchive::AddNewfiles(std::string_view bytes) {
  if (!failed() && !newfiles_.Append(bytes)) SpoolFailed("write");
}

void ListArchive::Finish() {
  if (failed()) return;
  EndMember();
  if (!newfilesName_.empty() && !failed()) {
    BeginMember(newfilesName_);
    const bool read = newfiles_.ForEachPiece([this](std::string_view piece) {
      Data(piece);
      return !failed();
    });
    if (!read && !failed()) return SpoolFailed("read");
    if (!failed()) EndMember();
  }
  if (failed()) return;
  if (archive_write_close(archive_) != ARCHIVE_OK) return ArchiveFailed();
  archive_write_free(archive_);
  archive_ = nullptr;
  static_cast<void>(out_.Finish());  // a failure is told by Failure
}

void ListArchive::ArchiveFailed() {
  if (out_.failed() || !failure_.empty()) return;
  const int error = archive_ != nullptr && archive_errno(archive_) != 0 ? archive_errno(archive_) : EIO;
  failure_ = OutputFailureMessage("write", kKind, path_, error);
}

void ListArchive::SpoolFailed(const char* verb) {
  if (failure_.empty()) failure_ = OutputFailureMessage(verb, kSpoolKind, spoolFolder_, newfiles_.error());
}

std::optional<std::string> ListArchive::Failure() const {
  if (out_.failed()) return OutputFailureMessage(out_, kKind);
  if (!failure_.empty()) return failure_;
  return std::nullopt;
}

}  // namespace lister
