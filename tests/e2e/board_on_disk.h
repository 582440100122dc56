#pragma once
// A small ProBoard board on disk for whole runs of the built Lorvane: ProBoard's files in
// drive_c/pb, which the board's DOS paths reach as C:\PB (PROBOARD names it by its host
// path), and the run's folder work/. A test target that includes it defines LORVANE_BINARY.
#include <sys/types.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/board_files.h"

namespace e2e_board {

struct AreaRecord {
  std::string name, listing, filePath;
  std::uint8_t sizeDateInListing;
};

// FILECFG.PRO of the areas; `unread` fills the record bytes that a run does not read.
inline std::string FileCfg(const std::vector<AreaRecord>& areas, std::uint8_t unread = 0) {
  std::vector<board_files::Area> records;
  for (const AreaRecord& a : areas) records.push_back({a.name, a.listing, a.filePath, a.sizeDateInListing, unread});
  return board_files::FileCfg(records);
}

class BoardOnDisk {
 public:
  BoardOnDisk() { std::filesystem::create_directories(work()); }

  std::filesystem::path work() const { return root_ / "work"; }
  std::filesystem::path driveC() const { return root_ / "drive_c"; }

  // TIMELOG.PRO, CONFIG.PRO and USERSPB.BBS (its bytes as given).
  void ProBoardFiles(const std::string& system, std::int16_t onlineDays, std::int32_t calls,
                     const std::string& users) const {
    Write("drive_c/pb/TIMELOG.PRO", board_files::TimeLog(onlineDays, calls));
    Write("drive_c/pb/CONFIG.PRO", board_files::Config("C:\\PB", system));
    Write("drive_c/pb/USERSPB.BBS", users);
  }

  std::filesystem::path Write(const std::string& relative, const std::string& bytes) const {
    return root_.Write(relative, bytes);
  }
  // A file of `size` bytes (sparse) last changed at the given UTC hour (the runs use TZ=UTC).
  void DiskFile(const std::string& relative, std::uintmax_t size, int year, int month, int day,
                int hour = 12) const {
    const std::filesystem::path p = Write(relative, "");
    std::filesystem::resize_file(p, size);
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    const std::time_t when = timegm(&tm);
    const utimbuf times{when, when};
    ASSERT_EQ(utime(p.c_str(), &times), 0) << p;
  }
  std::string Read(const std::string& relative) const { return testing_support::TempDir::Read(root_ / relative); }
  std::filesystem::path Path(const std::string& relative) const { return root_ / relative; }
  bool Exists(const std::string& relative) const { return std::filesystem::exists(root_ / relative); }

  // A run in work/ with the clock stopped at `when` ("YYYY-MM-DD hh:mm:ss", UTC).
  testing_support::ProgramRun Program(const std::string& when, std::vector<std::string> args = {}) const {
    testing_support::ProgramRun run;
    run.binary = LORVANE_BINARY;
    run.workDir = work();
    run.args = std::move(args);
    run.env = testing_support::FakeTimeEnvironment(when);
    run.env.push_back("PROBOARD=" + (driveC() / "pb").string());
    run.env.push_back("LORVANE_DRIVE_C=" + driveC().string());
    return run;
  }
  testing_support::ProgramResult Run(const std::string& when, std::vector<std::string> args = {}) const {
    testing_support::ProgramResult result = testing_support::RunProgram(Program(when, std::move(args)));
    EXPECT_EQ(result.signal, 0) << result.err;
    return result;
  }

 private:
  testing_support::TempDir root_;
};

}  // namespace e2e_board
