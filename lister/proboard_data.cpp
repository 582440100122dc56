/*
 * Fills the run's statistics from ProBoard's own binary files. The PROBOARD directory has to be
 * known first, since TIMELOG.PRO and CONFIG.PRO are opened below it; CONFIG.PRO then yields the
 * directory in which the user file is counted. File operations go through IO_CHECK, and the
 * results land in run.stats.
 */
#include "lister/proboard_data.h"

#include <cstdint>

#include "common/console_output.h"
#include "common/file_helpers.h"
#include "common/io_check.h"
#include "common/text_helpers.h"
#include "platform/dos/binary_file.h"

namespace lister {

namespace {

// Byte positions and sizes inside the files. The reads take raw bytes with no check of the layout,
// so a wrong value here gives plausible but false statistics.
constexpr std::uint64_t kOnlineDaysOffset = 0;
constexpr std::uint64_t kSystemCallsOffset = 341;
constexpr std::uint64_t kUserDirOffset = 239;
constexpr std::size_t kUserDirSize = 61;
constexpr std::uint64_t kSystemNameOffset = 1354;
constexpr std::size_t kSystemNameSize = 36;
constexpr std::uint64_t kUserRecordSize = 711;

// Puts the value together byte by byte, so the host's byte order does not matter. Bytes 0x2C 0x01
// give 300, and 0xFF 0xFF gives -1 through the signed cast.
std::int16_t LittleEndian16(const unsigned char* b) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}

std::int32_t LittleEndian32(const unsigned char* b) {
  // Each byte is widened to unsigned before its shift: a top byte of 0x80 or more, shifted by 24
  // as an int, would not fit.
  std::uint32_t u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                    (static_cast<std::uint32_t>(b[2]) << 16) |
                    (static_cast<std::uint32_t>(b[3]) << 24);
  return static_cast<std::int32_t>(u);
}

void ReadTimeLog(RunState& run) {
  dos::BinaryFile timelog;
  IO_CHECK(timelog.OpenRead(run.paths, (run.stats.ProBoardDir + "TIMELOG.PRO").view()));
  unsigned char days[2];
  // Freshly opened, so the read starts at kOnlineDaysOffset without positioning.
  static_assert(kOnlineDaysOffset == 0);
  IO_CHECK(timelog.Read(days, sizeof days));
  run.stats.OnlineDays = LittleEndian16(days);
  unsigned char calls[4];
  IO_CHECK(timelog.Seek(kSystemCallsOffset));
  IO_CHECK(timelog.Read(calls, sizeof calls));
  run.stats.SystemCalls = LittleEndian32(calls);
  IO_CHECK(timelog.Close());
}

// Returns the directory of USERSPB.BBS, as stored.
ShortString ReadConfig(RunState& run) {
  dos::BinaryFile config;
  IO_CHECK(config.OpenRead(run.paths, (run.stats.ProBoardDir + "CONFIG.PRO").view()));
  char userDir[kUserDirSize];
  IO_CHECK(config.Seek(kUserDirOffset));
  IO_CHECK(config.Read(userDir, sizeof userDir));
  char systemName[kSystemNameSize];
  IO_CHECK(config.Seek(kSystemNameOffset));
  IO_CHECK(config.Read(systemName, sizeof systemName));
  run.stats.SystemName = common::CStringToText(systemName, kSystemNameSize - 1);
  IO_CHECK(config.Close());
  return common::AddBackslash(common::CStringToText(userDir, kUserDirSize - 1));
}

void CountUsers(RunState& run, const ShortString& userDir) {
  dos::BinaryFile users;
  IO_CHECK(users.OpenRead(run.paths, (userDir + "USERSPB.BBS").view()));
  std::uint64_t size = 0;
  IO_CHECK(users.Size(size));
  // Whole records only: a file of 1500 bytes counts as 2 users, the 78 bytes left over being
  // dropped.
  run.stats.UserCount = static_cast<std::int64_t>(size / kUserRecordSize);
  IO_CHECK(users.Close());
}

}  // namespace

void ReadProBoardData(RunState& run) {
  run.stats.ProBoardDir = common::GetEnvDir(run.env, "PROBOARD");
  if (run.stats.ProBoardDir.empty()) {
    common::FatalError("Cannot find the PROBOARD environment variable", true);
  }
  ReadTimeLog(run);
  // The user directory is used as CONFIG.PRO stores it: a relative one is relative to the
  // current directory, not to ProBoard's.
  CountUsers(run, ReadConfig(run));
}

}  // namespace lister
