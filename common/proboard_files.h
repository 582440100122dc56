#pragma once
// The places of the figures that the list generator reads from ProBoard's own files: the
// on-line days and system calls of TIMELOG.PRO, the user folder and system name of
// CONFIG.PRO, and the record size of USERSPB.BBS (only the count of records is read).
// Numbers are little-endian; texts are NUL-terminated within their fields.
#include <cstddef>
#include <cstdint>

namespace common::proboard {

inline constexpr const char* kTimeLogName = "TIMELOG.PRO";
inline constexpr std::size_t kOnlineDaysOffset = 0;  // 16-bit, signed
inline constexpr std::size_t kSystemCallsOffset = 341;  // 32-bit, signed
inline constexpr std::size_t kTimeLogSize = 400;  // enough for both; the real file is longer

inline constexpr const char* kConfigName = "CONFIG.PRO";
inline constexpr std::size_t kUserDirOffset = 239;
inline constexpr std::size_t kUserDirSize = 61;
inline constexpr std::size_t kSystemNameOffset = 1354;
inline constexpr std::size_t kSystemNameSize = 36;
inline constexpr std::size_t kConfigSize = kSystemNameOffset + kSystemNameSize;

inline constexpr const char* kUsersName = "USERSPB.BBS";
inline constexpr std::uint64_t kUserRecordSize = 711;

}  // namespace common::proboard
