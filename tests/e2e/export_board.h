#pragma once
// The board of the export and run-safety tests (SETUP.CFG by days and included areas), and
// the tools to read back what the exports wrote: the rows of the web pages' tables and the
// links between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/setup_settings.h"
#include "tests/e2e/board_on_disk.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tools/board_files.h"

namespace export_test {

namespace fs = std::filesystem;

// One line of a DOS text file.
inline std::string L(const std::string& s) { return s + "\r\n"; }

using AreaRecord = e2e_board::AreaRecord;

// SETUP.CFG: the Allfiles and Newfiles names, the window's days, the areas included.
inline std::string SetupCfg(std::uint32_t days, const std::vector<unsigned>& included) {
  board_files::SetupCfg cfg;
  cfg.Name(&common::SetupSettings::AllfilesFileName, "ALLFILES.TXT")
      .Name(&common::SetupSettings::NewfilesFileName, "NEWFILES.TXT")
      .Days(static_cast<std::int32_t>(days));
  for (unsigned area : included) cfg.Include(static_cast<std::uint16_t>(area));
  return cfg.Bytes();
}

class Board : public e2e_board::BoardOnDisk {
 public:
  void ProBoard(const std::string& system, std::int16_t onlineDays, std::int32_t calls, std::size_t users) const {
    ProBoardFiles(system, onlineDays, calls, board_files::Users(users, 'u'));
  }
  void Areas(const std::vector<AreaRecord>& areas) const { Write("drive_c/pb/FILECFG.PRO", e2e_board::FileCfg(areas)); }
  void Setup(std::uint32_t days, const std::vector<unsigned>& included) const {
    Write("work/SETUP.CFG", SetupCfg(days, included));
  }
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
  std::vector<std::string> tags;   // the opening tags of the cells ("<td class=...>")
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
      row.tags.push_back(tr.substr(c, open - c));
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
