// make_sample_bbs (installed as lorvane-sample-bbs): writes a ProBoard installation for trying
// Lorvane and for benchmarks.
//
//   make_sample_bbs <folder> [--areas N] [--entries M] [--disk-share PERCENT]
//                   [--missing PERCENT] [--folder-case mixed|exact|lower] [--seed S]
//
// The folder stands for drive C: of a DOS machine. ProBoard lives in C:\PB, the file areas
// in C:\FILES\..., SETUP.CFG in the folder itself (Lorvane's current directory). Every path
// in the ProBoard files is a DOS path, so a run needs the two variables this tool prints on
// standard output (eval them). Dates are relative to today, so the Newfiles list (14 days)
// is never empty. A small board (up to 200 entries an area) has the faults a real one has: some
// listed files missing, names repeated across areas (some of them the same file, of one size
// and date, others different files), and in the first area whose sizes come
// from disk one file that its listing does not name, UPLOADED.ZIP. Everything streams: a
// million entries take seconds and little memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_area_record.h"
#include "common/proboard_files.h"
#include "common/setup_settings.h"
#include "tools/board_files.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// A file written through a large buffer of its own.
class OutFile {
 public:
  explicit OutFile(const fs::path& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd_ < 0) Fail("cannot create " + path.string() + ": " + std::strerror(errno));
    buffer_.reserve(kBuffer);
  }
  ~OutFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  void Put(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kBuffer) Drain();
    buffer_.append(bytes);
  }
  void Line(std::string_view bytes) {
    Put(bytes);
    Put("\r\n");
  }
  void Close() {
    Drain();
    if (::close(fd_) != 0) Fail("cannot close " + path_.string());
    fd_ = -1;
  }

 private:
  static constexpr std::size_t kBuffer = 1 << 20;
  void Drain() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
      ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n <= 0) Fail("cannot write " + path_.string() + ": " + std::strerror(errno));
      done += static_cast<std::size_t>(n);
    }
    buffer_.clear();
  }
  fs::path path_;
  int fd_ = -1;
  std::string buffer_;
};

void WriteBinary(const fs::path& path, std::string_view bytes) {
  OutFile out(path);
  out.Put(bytes);
  out.Close();
}

std::string Num(std::uint64_t value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, end);
}

std::string Two(unsigned value) { return std::string(1, char('0' + value / 10 % 10)) + char('0' + value % 10); }

// How the area folders on disk are spelt against the upper-case DOS paths of FILECFG.PRO.
enum class FolderCase { kMixed, kExact, kLower };

struct Options {
  fs::path folder;
  int areas = 7;
  int entries = 14;
  int diskShare = 40;
  int missing = 8;
  FolderCase folderCase = FolderCase::kMixed;
  std::uint64_t seed = 1;
};

// The name it was called by: make_sample_bbs in the build tree, lorvane-sample-bbs installed.
std::string program = "make_sample_bbs";

// To standard output with exit code 0 when asked for, else to standard error with 2.
[[noreturn]] void Usage(bool asked = false) {
  const std::string indent(program.size() + 8, ' ');
  std::FILE* out = asked ? stdout : stderr;
  std::fprintf(out,
               "usage: %s <folder> [--areas N] [--entries M] [--disk-share PERCENT]\n"
               "%s[--missing PERCENT] [--folder-case mixed|exact|lower] [--seed S]\n",
               program.c_str(), indent.c_str());
  std::fputs(
      "Writes a sample ProBoard board into <folder>, which stands for drive C:, and prints the\n"
      "two variables a run on it needs (eval them), LORVANE_DRIVE_C and PROBOARD.\n"
      "  --areas N         listed file areas (default 7; one nameless and one excluded\n"
      "                    record come on top)\n"
      "  --entries M       file entries per area (default 14)\n"
      "  --disk-share P    percent of the areas whose sizes and dates come from disk (40)\n"
      "  --missing P       percent of a disk area's listed files left off the disk (8)\n"
      "  --folder-case C   area folders on disk: mixed (as sysops named them, some in lower\n"
      "                    case), exact (as the DOS paths write them) or lower (all lower case)\n"
      "  --seed S          seed of the generated names, sizes and ages (1)\n",
      out);
  std::exit(asked ? 0 : 2);
}

long ParseNumber(const char* text, long low, long high) {
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < low || value > high) Usage();
  return value;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  bool haveFolder = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](long low, long high) {
      if (i + 1 >= argc) Usage();
      return ParseNumber(argv[++i], low, high);
    };
    // 65,535 records at most (area numbers are 16 bits): the listed areas, a nameless and an
    // excluded one.
    if (a == "--areas") o.areas = static_cast<int>(value(1, 65533));
    else if (a == "--entries") o.entries = static_cast<int>(value(0, 50'000'000));
    else if (a == "--disk-share") o.diskShare = static_cast<int>(value(0, 100));
    else if (a == "--missing") o.missing = static_cast<int>(value(0, 100));
    else if (a == "--folder-case") {
      if (i + 1 >= argc) Usage();
      std::string_view c = argv[++i];
      if (c == "mixed") o.folderCase = FolderCase::kMixed;
      else if (c == "exact") o.folderCase = FolderCase::kExact;
      else if (c == "lower") o.folderCase = FolderCase::kLower;
      else Usage();
    }
    else if (a == "--seed") o.seed = static_cast<std::uint64_t>(value(0, 0x7FFFFFFF));
    else if (a == "-h" || a == "--help") Usage(true);
    else if (!a.empty() && a[0] == '-') Usage();
    else if (!haveFolder) o.folder = argv[i], haveFolder = true;
    else Usage();
  }
  if (!haveFolder) Usage();
  return o;
}

// ---- calendar: ages in days before today, as listing dates, disk dates and time stamps

struct Day {
  std::string monthFirst;  // mm-dd-yy, as listings write it
  std::time_t noon;        // local noon of that day
};

class Calendar {
 public:
  static constexpr int kDays = 3000;
  Calendar() {
    std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    days_.reserve(kDays);
    for (int age = 0; age < kDays; ++age) {
      std::tm t{};
      t.tm_year = today.tm_year;
      t.tm_mon = today.tm_mon;
      t.tm_mday = today.tm_mday - age;
      t.tm_hour = 12;
      t.tm_isdst = -1;
      std::time_t noon = std::mktime(&t);
      days_.push_back({Two(unsigned(t.tm_mon + 1)) + "-" + Two(unsigned(t.tm_mday)) + "-" +
                           Two(unsigned(t.tm_year % 100)),
                       noon});
    }
  }
  const Day& Ago(int age) const { return days_[static_cast<std::size_t>(std::clamp(age, 0, kDays - 1))]; }

 private:
  std::vector<Day> days_;
};

// ---- what the areas hold

struct AreaKind {
  const char* name;  // CP437
  const char* dir;
  const char* stem;  // of generated file names
};

// Names as sysops gave them; one with a CP437 letter, one longer than the 29 columns.
constexpr std::array<AreaKind, 16> kAreaKinds{{
    {"Utilities", "UTIL", "UTL"},
    {"Games & Entertainment", "GAMES", "GAM"},
    {"Communications", "COMM", "COM"},
    {"Text Files & Documents", "docs", "DOC"},
    {"\x9A" "bersetzungen (German)", "GERMAN", "GER"},
    {"Programming - C and Pascal", "PROG", "PRG"},
    {"Graphics, GIF and Pictures", "GRAPH", "GFX"},
    {"BBS Doors and Utilities", "DOORS", "DOR"},
    {"Windows 3.1 Programs", "WIN", "WIN"},
    {"OS/2 Shareware", "OS2", "OS2"},
    {"Sound, Music and MOD Files", "SOUND", "SND"},
    {"Hamradio and Electronics", "HAM", "HAM"},
    {"FidoNet Nodelists and Policies", "NODELIST", "NOD"},
    {"Anti-Virus Tools", "VIRUS", "VIR"},
    {"Business and Finance", "BUSINESS", "BIZ"},
    {"Education", "EDU", "EDU"},
}};

// Classic names for the first files of an area; later ones are generated.
constexpr std::array<const char*, 24> kFileNames{{
    "PKZ204G.EXE", "ARJ241A.EXE", "LHA213.EXE",  "TELIX322.ZIP", "QMPRO151.ZIP", "DSZ0920.ZIP",
    "4DOS50.ZIP",  "LIST90.ZIP",  "MCAFEE.ZIP",  "FDSETUP.ZIP",  "BNU170.ZIP",   "X00V124.ZIP",
    "READ.ME",     "NEWUSER.TXT", "RULES.DOC",   "DOOM12.ZIP",   "WOLF3D.ZIP",   "TETRIS",
    "GIFLINK.ZIP", "VPIC60.ZIP",  "TP7FAQ.TXT",  "NODEDIFF.A23", "SCAN112.ZIP",  "LISTEN!.ZIP",
}};

constexpr std::array<const char*, 40> kWords{{
    "shareware", "utility", "for",     "the",       "BBS",     "sysop",  "with",     "full",
    "source",    "code",    "fast",    "archiver",  "version", "update", "menu",     "driven",
    "ANSI",      "colour",  "support", "FOSSIL",    "driver",  "door",   "game",     "multi-node",
    "registered", "demo",   "of",      "and",       "new",     "release", "fixes",   "bugs",
    "caf\x82",   "r\x82sum\x82", "\xAEhalf\xAF", "2\xFD", "editor", "viewer", "players", "online",
}};

// Five characters that stay unique within an area: decimal while it fits, then base 36.
std::string Serial(int entry) {
  if (entry < 100000) {
    std::string digits = Num(std::uint64_t(entry));
    return std::string(5 - digits.size(), '0') + digits;
  }
  std::string out(5, '0');
  for (int i = 4, v = entry; i >= 0; --i, v /= 36) out[std::size_t(i)] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[v % 36];
  return out;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
  return text;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
  return text;
}

constexpr std::array<const char*, 20> kPhrases{{
    "Fast file archiver with full source code", "ANSI/AVATAR terminal program, ZMODEM and scripts",
    "FOSSIL driver for multi-node boards", "Shareware adventure door game for ProBoard",
    "Virus scanner, signatures of last month", "Nodelist of zone 2, weekly update",
    "Text editor with macros and colour syntax", "GIF and PCX viewer for VGA and SVGA",
    "Turbo Pascal 7 frequently asked questions", "Offline mail reader, QWK and Blue Wave",
    "Caf\x82 menu screens in ANSI, 25 lines", "MOD player for the Sound Blaster",
    "Disk cache and memory manager utilities", "Ham radio logbook with QSL card printing",
    "Home budget and cheque book manager", "Maths tutor for ages 8 to 12",
    "Up/download ratio checker for sysops", "Mailer for FidoNet, EMSI and WaZOO",
    "Ren\x82 Meyer's collection of \xAEtop\xAF ANSI art", "Windows 3.1 screen saver, 256 colours",
}};

class Generator {
 public:
  Generator(const Options& o, const Calendar& cal) : opt_(o), cal_(cal), rng_(o.seed) {}

  int Pick(int below) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(below)); }
  bool Chance(int percent) { return Pick(100) < percent; }

  std::string Words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      if (i) text += (Chance(6) ? "  " : " ");  // double blanks survive the wrapping
      text += kWords[static_cast<std::size_t>(Pick(int(kWords.size())))];
    }
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
  }

  std::string Phrase() { return kPhrases[static_cast<std::size_t>(Pick(int(kPhrases.size())))]; }

  // A short description mostly; every fifth one is long enough to wrap.
  std::string Description() {
    if (!Chance(20)) return Chance(85) ? Phrase() : Words(2 + Pick(6));
    return Phrase() + ". " + Phrase() + ", " + Words(4 + Pick(10));
  }

  std::string Remark() {
    static constexpr const char* kRemarks[] = {
        "Requires a 386 and 4 MB of RAM", "Uploaded by the author", "Registered version on request",
        "German and English documentation", "Works under DESQview and OS/2", "Includes sample scripts",
        "Replaces all earlier versions", "Freeware for non-commercial use", "Needs VGA,  mouse optional"};
    return kRemarks[Pick(9)];
  }

  // Every sixth file is new (0..13 days), the others are up to eight years old.
  int Age(int entry) { return entry % 6 == 0 ? Pick(14) : 14 + Pick(Calendar::kDays - 14); }

  std::uint64_t Size() {
    int bits = 8 + Pick(14);  // 256 bytes .. 2 MiB, as on a 1990s board
    return (std::uint64_t{1} << bits) + rng_() % (std::uint64_t{1} << bits);
  }

  std::string Counter() {
    int c = Pick(10);
    if (c < 4) return "";
    if (c < 8) return "[" + Num(std::uint64_t(Pick(10))) + "]";
    if (c < 9) return "[" + Num(std::uint64_t(10 + Pick(90))) + "]";
    return "[" + Num(std::uint64_t(100 + Pick(1400))) + "]";
  }

  std::string FileName(const AreaKind& kind, int area, int entry, bool lower) {
    std::string name;
    if (entry < int(kFileNames.size()) && opt_.entries <= int(kFileNames.size())) {
      name = kFileNames[static_cast<std::size_t>((entry + area * 5) % int(kFileNames.size()))];
    } else {
      name = kind.stem + Serial(entry);
      static constexpr const char* kExt[] = {".ZIP", ".ARJ", ".LZH", ".EXE", ".TXT"};
      name += kExt[entry % 5];
    }
    if (lower) name = Lower(name);
    return name;
  }

  // On a small board some files are the same file put in several areas: a name met again
  // takes the size and age it had the first time.
  void SameFileAsBefore(const std::string& name, int entry, std::uint64_t& size, int& age) {
    if (opt_.entries > 200) return;
    const std::string key = Upper(name);
    for (const Copy& c : copies_) {
      if (c.name != key) continue;
      if (entry % 5 == 2) {
        size = c.size;
        age = c.age;
      }
      return;
    }
    copies_.push_back({key, size, age});
  }

  const Options& opt_;
  const Calendar& cal_;
  std::mt19937_64 rng_;

 private:
  struct Copy {
    std::string name;
    std::uint64_t size;
    int age;
  };
  std::vector<Copy> copies_;
};

// The file that the first disk-format area's folder holds besides its listed files (boards of
// up to 200 entries per area).
constexpr const char* kStrayUpload = "UPLOADED.ZIP";

struct AreaPlan {
  std::string name;     // empty for the nameless record
  std::string dosDir;   // C:\FILES\UTIL
  std::string hostDir;  // relative to the folder
  bool diskFormat = false;
  bool included = true;
  bool lowerCaseFiles = false;  // a DOS copy whose names came out in lower case
  bool strayUpload = false;     // holds a file that its listing does not name
};

std::vector<AreaPlan> PlanAreas(const Options& o) {
  std::vector<AreaPlan> plan;
  int listed = 0;
  int diskAreas = 0;
  for (int record = 1; listed < o.areas || plan.size() < 6; ++record) {
    AreaPlan a;
    if (record == 3) {  // a record that holds no area, but takes a number
      a.dosDir = "C:\\FILES\\OLD";
      plan.push_back(a);
      continue;
    }
    bool excluded = record == 6;
    int k = excluded ? 0 : listed;
    const AreaKind& kind = kAreaKinds[static_cast<std::size_t>(k % int(kAreaKinds.size()))];
    std::string suffix = excluded ? "" : (k >= int(kAreaKinds.size()) ? " " + Num(std::uint64_t(k + 1)) : "");
    std::string dir = excluded ? "SYSOP" : kind.dir;
    if (k >= int(kAreaKinds.size())) dir = dir.substr(0, 3) + Num(std::uint64_t(k + 1));
    a.name = excluded ? "Sysop Only - Private" : kind.name + suffix;
    if (o.folderCase == FolderCase::kExact) dir = Upper(dir);
    if (o.folderCase == FolderCase::kLower) dir = Lower(dir);
    a.hostDir = "FILES/" + dir;
    a.dosDir = "C:\\FILES\\" + Upper(dir);
    a.included = !excluded;
    if (!excluded) {
      // Spread the disk-format areas evenly.
      a.diskFormat = (listed + 1) * o.diskShare / 100 > listed * o.diskShare / 100;
      if (a.diskFormat) ++diskAreas;
      a.lowerCaseFiles = a.diskFormat && diskAreas == 2 && o.entries <= 200;
      a.strayUpload = a.diskFormat && diskAreas == 1 && o.entries <= 200;
      ++listed;
    }
    plan.push_back(a);
    if (listed >= o.areas && plan.size() >= 6) break;
  }
  return plan;
}

struct Counts {
  std::uint64_t entries = 0, filesOnDisk = 0, missing = 0, listingBytes = 0;
};

void MakeFileOnDisk(const fs::path& path, std::uint64_t size, std::time_t when, bool small) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) Fail("cannot create " + path.string() + ": " + std::strerror(errno));
  // Sparse: the length is real, the blocks are not; big trees get tiny files.
  if (::ftruncate(fd, static_cast<off_t>(small ? size % 4096 : size)) != 0) Fail("cannot size " + path.string());
  struct timespec times[2];
  times[0].tv_sec = times[1].tv_sec = when;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  if (::futimens(fd, times) != 0) Fail("cannot date " + path.string());
  ::close(fd);
}

void WriteListing(Generator& g, const Options& o, const AreaPlan& a, int areaIndex, const fs::path& root,
                  Counts& counts) {
  const fs::path dir = root / a.hostDir;
  fs::create_directories(dir);
  OutFile out(dir / "FILES.BBS");
  const bool big = o.entries > 200;
  const AreaKind& kind = kAreaKinds[static_cast<std::size_t>(areaIndex % int(kAreaKinds.size()))];
  std::uint64_t bytes = 0;
  auto line = [&](const std::string& text) {
    out.Line(text);
    bytes += text.size() + 2;
  };
  if (!big) {
    // A banner in shade and block characters, as sysops drew them above their files; the
    // first area's has a line in ANSI colours too.
    const std::size_t inner = std::max<std::size_t>(34, a.name.size() + 4);
    const std::string shade = " \xB0\xB1\xB2\xDB";
    const std::string shadeBack = "\xDB\xB2\xB1\xB0";
    line(shade + std::string(inner, '\xDF') + shadeBack);
    line(shade + "  " + a.name + std::string(inner - 2 - a.name.size(), ' ') + shadeBack);
    line(shade + std::string(inner, '\xDC') + shadeBack);
    if (areaIndex == 0) line(" \x1B[1;33mUploads welcome\x1B[0m, \x1B[36mfreq by FidoNet\x1B[0m");
    line("");
  }
  for (int e = 0; e < o.entries; ++e) {
    const std::string name = g.FileName(kind, areaIndex, e, a.lowerCaseFiles);
    int age = g.Age(e);
    std::uint64_t size = g.Size();
    g.SameFileAsBefore(name, e, size, age);
    const Day& day = g.cal_.Ago(age);
    std::string counter = g.Counter();
    std::string entry = name;
    if (a.diskFormat) {
      entry = Upper(name);  // the listing keeps the DOS name, whatever the disk holds
      entry.resize(std::max<std::size_t>(entry.size() + 1, 13), ' ');
      if (!counter.empty()) entry += counter + " ";
      bool missing = o.missing > 0 && g.Chance(o.missing);
      if (missing) {
        ++counts.missing;
      } else {
        MakeFileOnDisk(dir / name, size, day.noon, big);
        ++counts.filesOnDisk;
      }
    } else {
      entry.resize(std::max<std::size_t>(entry.size() + 1, 13), ' ');
      std::string sizeText = Num(size);
      entry += std::string(sizeText.size() < 7 ? 7 - sizeText.size() : 0, ' ') + sizeText + "  " + day.monthFirst + "  ";
      if (!counter.empty()) entry += counter + " ";
    }
    if (!g.Chance(3)) entry += g.Description();
    line(entry);
    ++counts.entries;
    if (g.Chance(25)) line(std::string(31, ' ') + "| " + g.Remark());
    if (g.Chance(10)) line("+ " + g.Remark());
    if (g.Chance(3)) line("");
  }
  // An upload that nobody described, as every board has: in the folder, not in the listing.
  if (a.strayUpload) MakeFileOnDisk(dir / kStrayUpload, 40960, g.cal_.Ago(0).noon, false);
  if (!big && areaIndex == 1) out.Put("\x1A");  // DOS editors ended text files so
  out.Close();
  counts.listingBytes += bytes;
}

void WriteTextFile(const fs::path& path, const std::vector<std::string>& lines) {
  OutFile out(path);
  for (const std::string& l : lines) out.Line(l);
  out.Close();
}

std::string SetupCfg(const std::vector<AreaPlan>& plan) {
  using S = common::SetupSettings;
  board_files::SetupCfg cfg;
  cfg.Name(&S::AllfilesFileName, "ALLFILES.TXT")
      .Name(&S::NewfilesFileName, "NEWFILES.TXT")
      .Days(14)
      .Name(&S::AnsiFileName, "FILESTAT.ANS")
      .Name(&S::AllfilesHeaderFileName, "C:\\PB\\TXT\\ALLHEAD.TXT")
      .Name(&S::AllfilesFooterFileName, "C:\\PB\\TXT\\ALLFOOT.TXT")
      .Name(&S::NewfilesHeaderFileName, "C:\\PB\\TXT\\NEWHEAD.TXT")
      .Name(&S::NewfilesFooterFileName, "C:\\PB\\TXT\\NEWFOOT.TXT")
      .Name(&S::AnsiHeaderFileName, "C:\\PB\\TXT\\STATHEAD.ANS")
      .Name(&S::AnsiFooterFileName, "C:\\PB\\TXT\\STATFOOT.ANS")
      .Name(&S::FreqlistFileName, "FDFREQ.LST");
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const auto area = static_cast<std::uint16_t>(i + 1);  // 1-based record number
    if (plan[i].name.empty() || !plan[i].included) continue;
    cfg.Include(area);
  }
  return cfg.Bytes();
}

std::string FileCfg(const std::vector<AreaPlan>& plan) {
  std::vector<board_files::Area> areas;
  areas.reserve(plan.size());
  for (const AreaPlan& a : plan) {
    board_files::Area area;
    area.name = a.name;
    area.listingPath = a.name.empty() ? "" : a.dosDir + "\\FILES.BBS";
    area.filePath = a.dosDir;
    area.sizeDateInListing = a.diskFormat ? 0 : 1;
    areas.push_back(std::move(area));
  }
  return board_files::FileCfg(areas);
}

void WriteProBoardFiles(const fs::path& root, const std::vector<AreaPlan>& plan) {
  const fs::path pb = root / "PB";
  fs::create_directories(pb / "USERS");
  fs::create_directories(pb / "TXT");

  WriteBinary(pb / common::proboard::kTimeLogName, board_files::TimeLog(1461, 48213));
  WriteBinary(pb / common::proboard::kConfigName,
              board_files::Config("C:\\PB\\USERS", "The Lorvane Sample BBS", 3000));

  static constexpr const char* kUsers[] = {"Lorvane Sample Sysop", "Ada Brenner", "Jan de Vries", "Mika Laine",
                                           "Rosa Quint", "Tomas Ek", "Bea Lindqvist", "Karl-Heinz M\x81ller"};
  const int users = 37;  // only the count of records is read; each begins with a 36-byte name
  constexpr std::size_t kRecord = common::proboard::kUserRecordSize;
  std::string userFile = board_files::Users(users);
  for (int u = 0; u < users; ++u) {
    std::string name = std::string(kUsers[u % 8]) + (u >= 8 ? " " + Num(std::uint64_t(u)) : "");
    userFile.replace(std::size_t(u) * kRecord, name.size(), name);
  }
  WriteBinary(pb / "USERS" / common::proboard::kUsersName, userFile);

  WriteBinary(pb / common::kFileCfgName, FileCfg(plan));

  const std::string bar(60, '\xCD');
  std::string title = "  All files of The Lorvane Sample BBS, +1 555 0199, 24h";
  title.resize(bar.size(), ' ');
  WriteTextFile(pb / "TXT" / "ALLHEAD.TXT", {"\xC9" + bar + "\xBB", "\xBA" + title + "\xBA", "\xC8" + bar + "\xBC", ""});
  WriteTextFile(pb / "TXT" / "ALLFOOT.TXT", {"", "Files may be requested by FidoNet mailers at 2:280/1995."});
  WriteTextFile(pb / "TXT" / "NEWHEAD.TXT", {"\xB2\xB1\xB0 Files of the last 14 days \xB0\xB1\xB2", ""});
  WriteTextFile(pb / "TXT" / "NEWFOOT.TXT", {"", "Upload something new and get 3\xFD the download time."});
  WriteTextFile(pb / "TXT" / "STATHEAD.ANS", {"\x1B[2J\x1B[0;1;33m  The Lorvane Sample BBS  \x1B[0m"});
  WriteTextFile(pb / "TXT" / "STATFOOT.ANS", {"\x1B[0;37m  Press any key to continue\x1B[0m"});
}

int Run(const Options& o) {
  const fs::path root = fs::absolute(o.folder);
  // The board's names are those of a real one (SETUP.CFG, PB\CONFIG.PRO, ...): a folder that
  // holds anything could be the sysop's own board, so only a new or empty one is written.
  if (fs::exists(root) && (!fs::is_directory(root) || !fs::is_empty(root))) {
    Fail(root.string() + " is not an empty folder; a sample board goes only into a new or empty one");
  }
  fs::create_directories(root);
  Calendar cal;
  Generator g(o, cal);
  const std::vector<AreaPlan> plan = PlanAreas(o);

  Counts counts;
  int areaIndex = 0;
  for (const AreaPlan& a : plan) {
    if (a.name.empty()) {
      fs::create_directories(root / "FILES" / "OLD");
      continue;
    }
    WriteListing(g, o, a, a.included ? areaIndex++ : 0, root, counts);
  }
  WriteProBoardFiles(root, plan);
  WriteBinary(root / common::kSetupCfgName, SetupCfg(plan));

  std::fprintf(stderr, "%s: %zu records (%d listed areas), %llu entries, %llu files on disk, %llu missing, %llu listing bytes in %s\n",
               program.c_str(), plan.size(), areaIndex, static_cast<unsigned long long>(counts.entries),
               static_cast<unsigned long long>(counts.filesOnDisk), static_cast<unsigned long long>(counts.missing),
               static_cast<unsigned long long>(counts.listingBytes), root.c_str());
  // For eval: the folder is drive C:, ProBoard's directory is C:\PB.
  std::string quoted = root.string();
  for (std::size_t p = 0; (p = quoted.find('\'', p)) != std::string::npos; p += 4) quoted.replace(p, 1, "'\\''");
  std::printf("export LORVANE_DRIVE_C='%s'\nexport PROBOARD='C:\\PB'\n", quoted.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 0 && argv[0][0] != '\0') program = fs::path(argv[0]).filename().string();
  try {
    return Run(ParseOptions(argc, argv));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), e.what());
    return 1;
  }
}
