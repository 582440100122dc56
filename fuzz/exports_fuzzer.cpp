// Runs random boards (system and area names, listings of any bytes) through a whole run with
// the web pages, the JSON document and the report, and checks what they hold:
//   - the JSON parses, and its system, area and entry names are the run's own, as UTF-8;
//   - no byte of the board's data makes markup in the web pages: the board run again with
//     every < > & " ' of its data turned into ~ gives the same pages, once the references
//     the first run wrote for those bytes are turned into ~ too;
//   - the report is valid UTF-8.
//
// Input: a flags byte (bit 0: a Newfiles list; bits 1-2: one to four areas; bit 3: the even
// areas take sizes and dates from disk), then the system name and, per area, its name and
// its listing, each as a length (one byte for names, two little-endian bytes for a listing)
// and that many bytes; what the input lacks is empty.
#include <sys/stat.h>
#include <utime.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "lister/exports/export_client.h"
#include "lister/exports/web_exports.h"
#include "lister/exports/json_export.h"
#include "lister/lists/background_worker.h"
#include "lister/report/file_base_report.h"
#include "lister/run/run_driver.h"
#include "lister/run/run_state.h"
#include "platform/console/cp437.h"
#include "platform/dos/path_resolver.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/headless_console.h"
#include "tools/board_files.h"

namespace {

using json = nlohmann::json;

// A broken rule is a finding: stop at once so the fuzzer keeps the input.
void Require(bool holds) {
  if (!holds) std::abort();
}

struct Board {
  bool newfiles = false;
  bool diskAreas = false;
  std::string systemName;
  std::vector<std::pair<std::string, std::string>> areas;  // name, listing
};

struct Reader {
  const std::uint8_t* at;
  const std::uint8_t* end;
  std::size_t Length(int bytes) {
    std::size_t n = 0;
    for (int i = 0; i < bytes && at < end; ++i) n |= static_cast<std::size_t>(*at++) << (8 * i);
    return n;
  }
  std::string Text(std::size_t n) {
    n = std::min(n, static_cast<std::size_t>(end - at));
    std::string text(reinterpret_cast<const char*>(at), n);
    at += n;
    return text;
  }
};

Board Decode(const std::uint8_t* data, std::size_t size) {
  Board board;
  Reader in{data, data + size};
  const std::uint8_t flags = size > 0 ? *in.at++ : 0;
  board.newfiles = (flags & 1) != 0;
  board.diskAreas = (flags & 8) != 0;
  const int areas = 1 + ((flags >> 1) & 3);
  // CONFIG.PRO holds 35 bytes of the name and FILECFG.PRO 79 of an area's.
  board.systemName = in.Text(std::min<std::size_t>(in.Length(1), 35));
  for (int a = 0; a < areas; ++a) {
    std::string name = in.Text(std::min<std::size_t>(in.Length(1), 79));
    std::string listing = in.Text(in.Length(2));
    board.areas.emplace_back(std::move(name), std::move(listing));
  }
  return board;
}

// The board with every byte that HTML escapes turned into ~, which it does not.
std::string Neutral(std::string text) {
  for (char& c : text) {
    if (c == '<' || c == '>' || c == '&' || c == '"' || c == '\'') c = '~';
  }
  return text;
}
Board Neutral(Board board) {
  board.systemName = Neutral(board.systemName);
  for (auto& [name, listing] : board.areas) {
    name = Neutral(name);
    listing = Neutral(listing);
  }
  return board;
}

// The references the pages write for those bytes, each turned into ~.
std::string Neutralised(const std::string& html) {
  std::string out;
  out.reserve(html.size());
  for (std::size_t i = 0; i < html.size();) {
    bool replaced = false;
    for (std::string_view ref : {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"}) {
      if (html.compare(i, ref.size(), ref) == 0) {
        out += '~';
        i += ref.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += html[i++];
  }
  return out;
}

// A script (the search index's shards) holds the board's texts in strings, with " as \" and
// the other bytes as they are: those turned into ~ as the neutral board has them. The script
// itself holds such bytes too, which the neutral run's then has alike.
std::string ScriptNeutralised(const std::string& script) {
  std::string out;
  out.reserve(script.size());
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script.compare(i, 2, "\\\"") == 0) {
      out += '~';
      ++i;
    } else if (script[i] == '<' || script[i] == '>' || script[i] == '&' || script[i] == '\'') {
      out += '~';
    } else {
      out += script[i];
    }
  }
  return out;
}
std::string ScriptNeutralisedIf(bool script, const std::string& text) { return script ? ScriptNeutralised(text) : text; }

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    std::uint32_t code = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c >> 6) != 2) return false;
      code = code << 6 | (c & 0x3F);
    }
    static constexpr std::uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names the run handed its observers, as the exports are to show them; beside the
// exports on the run's worker.
struct Names : lister::WorkerClient {
  lister::WorkResult Take(std::span<const lister::WorkRecord> records) override {
    for (const lister::WorkRecord& record : records) {
      if (const auto* start = std::get_if<lister::RunStartRecord>(&record)) {
        system = console::Cp437ToUtf8(start->facts->stats.systemName.view());
      } else if (const auto* area = std::get_if<lister::ObservedArea>(&record)) {
        areas.push_back({console::Cp437ToUtf8(area->name), {}});
      } else if (const auto* entry = std::get_if<lister::ObservedEntry>(&record)) {
        areas.back().second.push_back(console::Cp437ToUtf8(entry->name));
      }
    }
    return std::nullopt;
  }
  bool TakesContinuations() const override { return false; }
  std::string system;
  std::vector<std::pair<std::string, std::vector<std::string>>> areas;
};

struct Outputs {
  int exitCode = -1;
  std::map<std::string, std::string> pages;
  std::string json;
  std::string report;
  Names names;
};

// One whole run of the board in a scratch folder of its own.
Outputs Run(const Board& board) {
  fuzzing::ScratchFolder scratch;
  const std::string& dir = scratch.path();
  const std::string pb = dir + "/PB";
  std::filesystem::create_directories(pb);
  std::filesystem::create_directories(dir + "/web");
  fuzzing::WriteFile(pb + "/TIMELOG.PRO", board_files::TimeLog(12, 3456));
  fuzzing::WriteFile(pb + "/CONFIG.PRO", board_files::Config(pb, board.systemName));
  fuzzing::WriteFile(pb + "/USERSPB.BBS", board_files::Users(2, 'u'));
  std::vector<board_files::Area> records;
  board_files::SetupCfg cfg;
  cfg.Name(&common::SetupSettings::AllfilesFileName, "ALLFILES.TXT").Days(36500);
  if (board.newfiles) cfg.Name(&common::SetupSettings::NewfilesFileName, "NEWFILES.TXT");
  for (std::size_t a = 0; a < board.areas.size(); ++a) {
    const std::string number = std::to_string(a + 1);
    const std::string folder = dir + "/F" + number;
    std::filesystem::create_directories(folder);
    // Files a disk-format listing may name, with a fixed date so both runs see the same.
    for (const char* name : {"A.ZIP", "B.TXT"}) {
      const std::string file = folder + "/" + name;
      fuzzing::WriteFile(file, name);
      const utimbuf times{820454400, 820454400};
      ::utime(file.c_str(), &times);
    }
    fuzzing::WriteFile(dir + "/L" + number + ".BBS", board.areas[a].second);
    const bool disk = board.diskAreas && a % 2 == 1;
    records.push_back({board.areas[a].first, dir + "/L" + number + ".BBS", folder, std::uint8_t(disk ? 0 : 1), 0});
    cfg.Include(static_cast<std::uint16_t>(a + 1));
  }
  fuzzing::WriteFile(pb + "/FILECFG.PRO", board_files::FileCfg(records));
  fuzzing::WriteFile(dir + "/SETUP.CFG", cfg.Bytes());

  testing_support::FixedClock clock(2026, 12, 22, 2, 12, 0, 0);
  testing_support::HeadlessConsole screen(clock);
  dos::EnvLookup env = fuzzing::Environment(pb);
  dos::PathResolver paths(env);
  Outputs out;
  {
    lister::RunState run(paths, clock, env);
    lister::FileBaseReport report(dir + "/report.txt", dir, env);
    lister::WebExports web(dir + "/web", lister::DownloadLinks());
    lister::JsonExport data(dir + "/base.json");
    lister::ExportClient dataClient(data);
    lister::BackgroundWorker worker;
    worker.Add(out.names);
    worker.Add(report);
    web.AddTo(worker);
    worker.Add(dataClient);
    run.observer = &worker;
    std::string runtimeError;
    out.exitCode = lister::RunLister(run, runtimeError);
  }
  if (out.exitCode != 0) return out;
  for (const auto& item : std::filesystem::directory_iterator(dir + "/web")) {
    out.pages[item.path().filename().string()] = ReadFile(item.path().string());
  }
  out.json = ReadFile(dir + "/base.json");
  out.report = ReadFile(dir + "/report.txt");
  return out;
}

void CheckJson(const Outputs& out) {
  json doc;
  try {
    doc = json::parse(out.json);
  } catch (const json::exception&) {
    Require(false);
  }
  Require(doc.at("system").at("name") == out.names.system);
  const json& areas = doc.at("areas");
  Require(areas.size() == out.names.areas.size());
  for (std::size_t a = 0; a < areas.size(); ++a) {
    Require(areas[a].at("name") == out.names.areas[a].first);
    const json& entries = areas[a].at("entries");
    Require(entries.size() == out.names.areas[a].second.size());
    for (std::size_t e = 0; e < entries.size(); ++e) Require(entries[e].at("name") == out.names.areas[a].second[e]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzing::KeepArtifactsWhereStarted(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Board board = Decode(data, size);
  const Outputs out = Run(board);
  // A board the run refuses is a valid outcome; the same board without markup bytes is
  // refused alike.
  const Outputs neutral = Run(Neutral(board));
  Require(out.exitCode == neutral.exitCode);
  if (out.exitCode != 0) return 0;

  CheckJson(out);
  Require(ValidUtf8(out.report));
  Require(out.pages.size() == neutral.pages.size());
  for (const auto& [name, html] : out.pages) {
    const auto other = neutral.pages.find(name);
    Require(other != neutral.pages.end());
    const bool script = name.size() > 3 && name.compare(name.size() - 3, 3, ".js") == 0;
    Require((script ? ScriptNeutralised(html) : Neutralised(html)) == ScriptNeutralisedIf(script, other->second));
  }
  return 0;
}
