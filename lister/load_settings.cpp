/*
 * Reads the settings file into the run and creates the list files it names. LoadSettings takes the
 * folder lock before it creates any list, so a second run in the folder ends without touching the
 * lists of the first. The fixed-size record is decoded by SettingsDecoder, whose position moves on
 * with each field, and the area include bits are read right behind it. All of the input is read
 * and the file closed before the first output is created.
 */
#include "lister/load_settings.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/console_output.h"
#include "common/io_check.h"
#include "platform/dos/binary_file.h"

namespace lister {

namespace {

using common::NameField;

constexpr std::size_t kNameFieldSize = sizeof(NameField);
constexpr std::uint8_t kMaxNameLength = sizeof(NameField::chars);
static_assert(common::kSetupCfgSize == 9006);

// The record is decoded field by field from its bytes, never by overlaying the struct.
class SettingsDecoder {
 public:
  explicit SettingsDecoder(const std::array<std::uint8_t, sizeof(common::SetupSettings)>& bytes)
      : bytes_(bytes) {}

  NameField Name() {
    NameField field;
    // A length byte above 80 cannot be written by Setup; it reads as the whole field.
    field.length = std::min(bytes_[pos_], kMaxNameLength);
    // The whole character array is copied whatever the length, so bytes past the length are
    // leftovers and only length says where the name ends.
    std::memcpy(field.chars, bytes_.data() + pos_ + 1, sizeof field.chars);
    pos_ += kNameFieldSize;
    return field;
  }

  std::int32_t Int32() {
    std::uint32_t value = 0;
    // The lowest byte comes first, so 2C 01 00 00 gives 300 on a machine of either byte order.
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<std::int32_t>(value);
  }

 private:
  // Only a reference, so the array must outlive the decoder.
  const std::array<std::uint8_t, sizeof(common::SetupSettings)>& bytes_;
  std::size_t pos_ = 0;
};

common::SetupSettings DecodeSettings(const std::array<std::uint8_t, sizeof(common::SetupSettings)>& bytes) {
  SettingsDecoder in(bytes);
  common::SetupSettings s;
  // The order of these statements is the file's field order. Each name takes 81 bytes, so
  // DaysInNewfiles is read at offset 162; moving or leaving out a line shifts every field after
  // it.
  s.AllfilesFileName = in.Name();
  s.NewfilesFileName = in.Name();
  s.DaysInNewfiles = in.Int32();
  s.AnsiFileName = in.Name();
  s.AllfilesHeaderFileName = in.Name();
  s.AllfilesFooterFileName = in.Name();
  s.NewfilesHeaderFileName = in.Name();
  s.NewfilesFooterFileName = in.Name();
  s.AnsiHeaderFileName = in.Name();
  s.AnsiFooterFileName = in.Name();
  s.FreqlistFileName = in.Name();
  return s;
}

void CreateList(RunState& run, dos::TextWriter& list, const NameField& field, const char* label) {
  ShortString name = common::NameText(field);
  if (list.Create(run.paths, name.view()) != 0) {
    common::FatalError(ShortString("Cannot create the ") + label + " FileName: \"" + name + '"', true);
  }
}

}  // namespace

void LoadSettings(RunState& run) {
  dos::BinaryFile file;
  if (file.OpenRead(run.paths, common::kSetupCfgName) != 0) {
    common::FatalError("Cannot find SETUP.CFG", true);
  }
  // Only a lock held elsewhere ends the run; with any other result it goes on.
  if (run.folderLock.TryLock(run.paths, common::kSetupCfgName) == dos::FolderLock::kHeldElsewhere) {
    common::FatalError("Another " + run.programName + " run is active in this folder", true);
  }
  std::array<std::uint8_t, sizeof(common::SetupSettings)> bytes{};
  IO_CHECK(file.Read(bytes.data(), bytes.size()));
  run.settings = DecodeSettings(bytes);
  // This continues where the record ended, with no seek, so it has to follow the read above.
  IO_CHECK(file.Read(run.includeSet.bits, sizeof run.includeSet.bits));
  IO_CHECK(file.Close());

  if (run.settings.AllfilesFileName.length == 0) {
    common::FatalError("Allfiles FileName not specified", true);
  }
  CreateList(run, run.allfiles, run.settings.AllfilesFileName, "Allfiles");
  // Without a Newfiles name, run.newfiles is never created, so later steps must ask HasNewfiles
  // first.
  if (run.HasNewfiles()) CreateList(run, run.newfiles, run.settings.NewfilesFileName, "Newfiles");

  // Clears all figures, so the board's data must be filled in after this call.
  run.stats = SystemStats{};
}

}  // namespace lister
