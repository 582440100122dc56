/*
 * Collects the board's figures from three of its files: online days and calls from the time log,
 * the system name from the configuration, and the user count from the size of the user file.
 * ReadProBoardData sets the board directory first, because the paths of the first two files are
 * built from it; ReadConfig then supplies the directory in which CountUsers finds the third.
 * PeekUserFileDir looks up that directory alone and returns false on failure.
 */
#include "lister/lists/proboard_data.h"

#include <cstdint>

#include "common/console_output.h"
#include "common/file_helpers.h"
#include "common/io_check.h"
#include "common/little_endian.h"
#include "common/proboard_files.h"
#include "common/text_helpers.h"
#include "platform/dos/binary_file.h"

namespace lister {

namespace {

using namespace common::proboard;

void ReadTimeLog(const RunServices& services, SystemStats& stats) {
  dos::BinaryFile timelog;
  IO_CHECK(timelog.OpenRead(services.paths, (stats.proBoardDir + kTimeLogName).view()));
  unsigned char days[2];
  // Freshly opened, so the read starts at kOnlineDaysOffset without positioning.
  static_assert(kOnlineDaysOffset == 0);
  IO_CHECK(timelog.Read(days, sizeof days));
  // The low byte comes first, so 2C 01 is 300. The field is signed: stored values from 32,768 up
  // come out negative.
  stats.onlineDays = static_cast<std::int16_t>(common::LoadLe16(days));
  unsigned char calls[4];
  IO_CHECK(timelog.Seek(kSystemCallsOffset));
  IO_CHECK(timelog.Read(calls, sizeof calls));
  stats.systemCalls = static_cast<std::int32_t>(common::LoadLe32(calls));
  IO_CHECK(timelog.Close());
}

// Returns the directory of USERSPB.BBS, as stored.
ShortString ReadConfig(const RunServices& services, SystemStats& stats) {
  dos::BinaryFile config;
  IO_CHECK(config.OpenRead(services.paths, (stats.proBoardDir + kConfigName).view()));
  char userDir[kUserDirSize];
  IO_CHECK(config.Seek(kUserDirOffset));
  IO_CHECK(config.Read(userDir, sizeof userDir));
  char systemName[kSystemNameSize];
  IO_CHECK(config.Seek(kSystemNameOffset));
  IO_CHECK(config.Read(systemName, sizeof systemName));
  stats.systemName = common::FieldText(systemName);
  IO_CHECK(config.Close());
  return common::AddBackslash(common::FieldText(userDir));
}

void CountUsers(const RunServices& services, SystemStats& stats, const ShortString& userDir) {
  dos::BinaryFile users;
  IO_CHECK(users.OpenRead(services.paths, (userDir + kUsersName).view()));
  std::uint64_t size = 0;
  IO_CHECK(users.Size(size));
  // Records have a fixed size, so no record is read; the division drops an incomplete one at the
  // end.
  stats.userCount = static_cast<std::int64_t>(size / kUserRecordSize);
  IO_CHECK(users.Close());
}

}  // namespace

bool PeekUserFileDir(const RunServices& services, const ShortString& proBoardDir, ShortString& userDir) {
  dos::BinaryFile config;
  char field[kUserDirSize];
  // The chain stops at the first step that fails, so nothing is read from a file that did not open
  // and userDir keeps its old value.
  if (config.OpenRead(services.paths, (proBoardDir + kConfigName).view()) != 0 || config.Seek(kUserDirOffset) != 0 ||
      config.Read(field, sizeof field) != 0) {
    return false;
  }
  userDir = common::AddBackslash(common::FieldText(field));
  // A failed close also gives false, although userDir is already set by then.
  return config.Close() == 0;
}

void ReadProBoardData(const RunServices& services, SystemStats& stats) {
  stats.proBoardDir = common::GetEnvDir(services.env, "PROBOARD");
  if (stats.proBoardDir.empty()) {
    common::FatalError("Cannot find the PROBOARD environment variable", true);
  }
  ReadTimeLog(services, stats);
  // The user directory is used as CONFIG.PRO stores it: a relative one is relative to the
  // current directory, not to ProBoard's.
  CountUsers(services, stats, ReadConfig(services, stats));
}

}  // namespace lister
