#pragma once
// Gives test files the modification dates the rules then read back as local dates.
#include <utime.h>

#include <ctime>
#include <filesystem>

#include <gtest/gtest.h>

namespace testing_support {

// Noon, so that no time zone or summer-time shift moves the file to another local day.
inline void SetModifiedNoon(const std::filesystem::path& file, int year, int month, int day) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  utimbuf times{};
  times.actime = times.modtime = std::mktime(&local);
  ASSERT_EQ(utime(file.c_str(), &times), 0) << file;
}

}  // namespace testing_support
