#pragma once
// A small ProBoard board on disk for the runs of the export tests, and the tools to read
// back what the exports wrote: the rows of the web pages' tables and the links between them.
#include <sys/types.h>
#include <utime.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/setup_settings.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/board_files.h"

namespace export_test {

namespace fs = std::filesystem;

// One line of a DOS text file.
inline std::string L(const std::string& s) { return s + "\r\n"; }

struct AreaRecord {
  std::string name, listing, filePath;
  std::uint8_t sizeDateInListing;
};

// SETUP.CFG: the Allfiles and Newfiles names, the window's days, the areas included.
inline std::string SetupCfg(std::uint32_t days, const std::vector<unsigned>& included) {
  board_files::SetupCfg cfg;
  cfg.Name(&common::SetupSettings::AllfilesFileName, "ALLFILES.TXT")
      .Name(&common::SetupSettings::NewfilesFileName, "NEWFILES.TXT")
      .Days(static_cast<std::int32_t>(days));
  for (unsigned area : included) cfg.Include(static_cast<std::uint16_t>(area));
  return cfg.Bytes();
}

inline std::string FileCfg(const std::vector<AreaRecord>& areas) {
  std::vector<board_files::Area> records;
  for (const AreaRecord& a : areas) records.push_back({a.name, a.listing, a.filePath, a.sizeDateInListing, 0});
  return board_files::FileCfg(records);
}

// The board lives in drive_c/pb (C:\PB); the run's folder is work/.
class Board {
 public:
  Board() { fs::create_directories(work()); }

  fs::path work() const { return root_ / "work"; }
  fs::path driveC() const { return root_ / "drive_c"; }

  void ProBoard(const std::string& system, std::int16_t onlineDays, std::int32_t calls, std::size_t users) {
    Write("drive_c/pb/TIMELOG.PRO", board_files::TimeLog(onlineDays, calls));
    Write("drive_c/pb/CONFIG.PRO", board_files::Config("C:\\PB", system));
    Write("drive_c/pb/USERSPB.BBS", board_files::Users(users, 'u'));
  }
  void Areas(const std::vector<AreaRecord>& areas) { Write("drive_c/pb/FILECFG.PRO", FileCfg(areas)); }
  void Setup(std::uint32_t days, const std::vector<unsigned>& included) {
    Write("work/SETUP.CFG", SetupCfg(days, included));
  }

  fs::path Write(const std::string& relative, const std::string& bytes) const { return root_.Write(relative, bytes); }
  // A file of `size` bytes (sparse) last changed at noon UTC of the day (the runs use TZ=UTC).
  void DiskFile(const std::string& relative, std::uintmax_t size, int year, int month, int day) const {
    const fs::path p = Write(relative, "");
    fs::resize_file(p, size);
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    const std::time_t when = timegm(&tm);
    const utimbuf times{when, when};
    ASSERT_EQ(utime(p.c_str(), &times), 0) << p;
  }
  std::string Read(const std::string& relative) const { return testing_support::TempDir::Read(root_ / relative); }
  fs::path Path(const std::string& relative) const { return root_ / relative; }

  testing_support::ProgramRun Program(const std::string& when, std::vector<std::string> args) const {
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

// The names in a folder, sorted.
inline std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& item : fs::directory_iterator(dir)) names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ---- Reading the pages back ---------------------------------------------------------------

// Character data of HTML as the browser shows it: tags dropped, <br> a line break, the
// references the pages use turned back into their characters.
inline std::string HtmlToText(const std::string& html) {
  std::string text;
  for (std::size_t i = 0; i < html.size();) {
    if (html.compare(i, 4, "<br>") == 0) {
      text += '\n';
      i += 4;
    } else if (html[i] == '<') {
      std::size_t end = html.find('>', i);
      i = end == std::string::npos ? html.size() : end + 1;
    } else if (html[i] == '&') {
      std::size_t end = html.find(';', i);
      const std::string ref = html.substr(i, end - i + 1);
      if (ref == "&amp;") text += '&';
      else if (ref == "&lt;") text += '<';
      else if (ref == "&gt;") text += '>';
      else if (ref == "&quot;") text += '"';
      else if (ref == "&#39;") text += '\'';
      else ADD_FAILURE() << "unexpected reference " << ref;
      i = end + 1;
    } else {
      text += html[i++];
    }
  }
  return text;
}

struct Row {
  std::vector<std::string> cells;  // as text
  std::vector<std::string> raw;    // as written
};

// The rows of <td> cells of every table of a page (heading rows of <th> are left out).
inline std::vector<Row> TableRows(const std::string& html) {
  std::vector<Row> rows;
  for (std::size_t at = html.find("<tr"); at != std::string::npos; at = html.find("<tr", at)) {
    const std::size_t end = html.find("</tr>", at);
    const std::string tr = html.substr(at, end - at);
    at = end;
    Row row;
    for (std::size_t c = tr.find("<td"); c != std::string::npos; c = tr.find("<td", c)) {
      const std::size_t open = tr.find('>', c) + 1;
      const std::size_t close = tr.find("</td>", open);
      row.raw.push_back(tr.substr(open, close - open));
      row.cells.push_back(HtmlToText(row.raw.back()));
      c = close;
    }
    if (!row.cells.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

// Every href="..." of a page.
inline std::vector<std::string> Links(const std::string& html) {
  std::vector<std::string> links;
  const std::string mark = "href=\"";
  for (std::size_t at = html.find(mark); at != std::string::npos; at = html.find(mark, at)) {
    at += mark.size();
    links.push_back(html.substr(at, html.find('"', at) - at));
  }
  return links;
}

}  // namespace export_test
