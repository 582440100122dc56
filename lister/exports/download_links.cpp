/*
 * Turns the --download-url arguments into checked mappings, and a mapping plus an area's folder
 * into the URL of that folder. Parsing brings the DOS folder into code page 437, checks the URL's
 * form and refuses a folder that an earlier argument already maps; the first error discards the
 * whole list. FolderUrl then picks the deepest mapping that holds the area and appends the
 * remaining components through AppendUrlComponent. Folders are compared component by component
 * after SplitDosPath, not as text.
 */
#include "lister/exports/download_links.h"

#include <cstdint>

#include "platform/console/cp437.h"
#include "platform/dos/dos_path.h"

namespace lister {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendPercent(std::string& out, unsigned char byte) {
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

// '/' and '%' are not among these, so a component can neither add a path level nor pass for an
// escape already made.
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Code points of UTF-8 text; false for bytes that are not UTF-8.
bool DecodeUtf8(std::string_view text, std::u32string& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The leading bits of the first byte give the sequence length, and 0 marks a byte that cannot
    // start one. For C3 A9 the length is 2, C3 & 1F leaves 3, and (3 << 6) | 29 gives E9.
    std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // Checked before the inner loop, which would otherwise read past the end of a sequence cut
    // short.
    if (length == 0 || i + length > text.size()) return false;
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) return false;
      c = (c << 6) | (next & 0x3F);
    }
    out += c;
    i += length;
  }
  return true;
}

// The folder as FILECFG.PRO would write it: typed UTF-8 turned into code page 437. Bytes that
// are not UTF-8 are taken as code page 437 already.
bool FolderInCp437(std::string_view typed, std::string& folder, std::string& error) {
  std::u32string points;
  // A failed decode may have left some code points behind; they are ignored and the typed bytes
  // are used whole.
  if (!DecodeUtf8(typed, points)) {
    folder = typed;
    return true;
  }
  folder.clear();
  for (char32_t c : points) {
    const std::optional<std::uint8_t> byte = console::UnicodeToCp437(c);
    // A character without a code page 437 byte is an error, since a substitute would name a
    // different folder.
    if (!byte) {
      error = "the folder '" + std::string(typed) + "' holds a character that code page 437 lacks";
      return false;
    }
    folder += static_cast<char>(*byte);
  }
  return true;
}

// The length of the URL's scheme and its ':' when it has one ("https:" gives 6), else 0.
std::size_t SchemeLength(std::string_view url) {
  if (url.empty() || !IsAsciiLetter(url[0])) return 0;
  for (std::size_t i = 1; i < url.size(); ++i) {
    const char c = url[i];
    if (c == ':') return i + 1;
    // A '/' before any ':' ends the search, so "files/a:b" has no scheme and counts as a relative
    // path.
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return 0;
  }
  return 0;
}

bool CheckUrl(std::string_view url, std::string& error) {
  const std::string quoted = "'" + std::string(url) + "'";
  for (char ch : url) {
    // Unsigned, because where char is signed the bytes from 0x80 up would be negative and be taken
    // for control characters.
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`' || c == '#') {
      error = "the download URL " + quoted + " holds a blank, a control character or one of \" < > \\ ` #";
      return false;
    }
  }
  if (std::size_t scheme = SchemeLength(url); scheme != 0) {
    std::string name;
    for (char c : url.substr(0, scheme - 1)) name += Lower(c);
    const bool web = name == "http" || name == "https";
    const std::string_view rest = url.substr(scheme);
    if (!web || rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/' || rest[2] == '?') {
      error = "the download URL " + quoted + " is not http://, https:// or a relative path";
      return false;
    }
    return true;
  }
  // Without a scheme, a leading "//" would make a browser read the next part as a host, not as a
  // path.
  if (url.substr(0, 2) == "//") {
    error = "the download URL " + quoted + " is not http://, https:// or a relative path";
    return false;
  }
  return true;
}

bool SameFolder(const dos::DosPathParts& a, const dos::DosPathParts& b) {
  if (a.drive != b.drive || a.rooted != b.rooted || a.parts.size() != b.parts.size()) return false;
  for (std::size_t i = 0; i < a.parts.size(); ++i) {
    if (!dos::SameComponent(a.parts[i], b.parts[i])) return false;
  }
  return true;
}

// Whether `outer` holds `inner` (or is it).
bool Holds(const dos::DosPathParts& outer, const dos::DosPathParts& inner) {
  // Comparing whole components keeps C:\FILES from holding C:\FILES2, which a text prefix test
  // would allow.
  if (outer.drive != inner.drive || outer.rooted != inner.rooted || outer.parts.size() > inner.parts.size()) {
    return false;
  }
  for (std::size_t i = 0; i < outer.parts.size(); ++i) {
    if (!dos::SameComponent(outer.parts[i], inner.parts[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<DownloadMapping> ParseDownloadMapping(std::string_view argument, std::string& error) {
  // The first '=' divides the argument, so the URL may contain more of them but the folder none.
  const std::size_t equals = argument.find('=');
  if (equals == std::string_view::npos || equals == 0 || equals + 1 == argument.size()) {
    error = "'--download-url " + std::string(argument) + "' is not DOSFOLDER=URL";
    return std::nullopt;
  }
  DownloadMapping mapping;
  if (!FolderInCp437(argument.substr(0, equals), mapping.folder, error)) return std::nullopt;
  const std::string_view url = argument.substr(equals + 1);
  if (!CheckUrl(url, error)) return std::nullopt;
  for (char c : url) {
    // Only bytes outside ASCII are encoded here; a "%20" already in the URL stays as given instead
    // of becoming "%2520".
    if (static_cast<unsigned char>(c) >= 0x80) {
      AppendPercent(mapping.url, static_cast<unsigned char>(c));
    } else {
      mapping.url += c;
    }
  }
  return mapping;
}

std::vector<DownloadMapping> ParseDownloadMappings(const std::vector<std::string>& arguments,
                                                   std::string& error) {
  std::vector<DownloadMapping> mappings;
  error.clear();
  for (const std::string& argument : arguments) {
    std::optional<DownloadMapping> mapping = ParseDownloadMapping(argument, error);
    if (!mapping) return {};
    const dos::DosPathParts folder = dos::SplitDosPath(mapping->folder);
    for (const DownloadMapping& earlier : mappings) {
      // Compared after splitting, so two spellings that differ only in case count as the same
      // folder.
      if (SameFolder(dos::SplitDosPath(earlier.folder), folder)) {
        error = "the folder of '--download-url " + argument + "' has a download URL already";
        return {};
      }
    }
    mappings.push_back(std::move(*mapping));
  }
  return mappings;
}

DownloadLinks::DownloadLinks(std::vector<DownloadMapping> mappings) : mappings_(std::move(mappings)) {}

std::optional<std::string> DownloadLinks::FolderUrl(std::string_view fileDir, std::string_view hostDir) const {
  if (mappings_.empty() || hostDir.empty()) return std::nullopt;
  const dos::DosPathParts area = dos::SplitDosPath(fileDir);
  const DownloadMapping* best = nullptr;
  std::size_t bestDepth = 0;
  for (const DownloadMapping& mapping : mappings_) {
    const dos::DosPathParts folder = dos::SplitDosPath(mapping.folder);
    if (!Holds(folder, area)) continue;
    // Only a deeper folder replaces the best so far; at equal depth the earlier mapping stays.
    if (best == nullptr || folder.parts.size() > bestDepth) {
      best = &mapping;
      bestDepth = folder.parts.size();
    }
  }
  if (best == nullptr) return std::nullopt;

  // The host path ends in the area folder's components, one for one, as the look-ups built it.
  std::vector<std::string_view> onDisk;
  // Collects the host path's components from its end, skipping empty ones, until there are as many
  // as the DOS folder has. The host path may start with directories that have no DOS counterpart,
  // so the two line up only from the end.
  for (std::string_view rest = hostDir; !rest.empty();) {
    const std::size_t slash = rest.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
    if (!last.empty()) onDisk.insert(onDisk.begin(), last);
    if (slash == std::string_view::npos || onDisk.size() == area.parts.size()) break;
    rest = rest.substr(0, slash);
  }
  std::string url = best->url;
  // back() needs a non-empty URL; ParseDownloadMapping ensures one by refusing an argument with
  // nothing after the '='.
  if (url.back() != '/') url += '/';
  // The mapped URL already stands for the first bestDepth components. With C:\FILES mapped to
  // "/files", the area C:\FILES\COMM found at /dos/files/Comm starts at i = 1; fromEnd is 1, the
  // disk spelling "Comm" is taken, and the result is "/files/Comm/".
  for (std::size_t i = bestDepth; i < area.parts.size(); ++i) {
    std::string_view part = area.parts[i];
    const std::size_t fromEnd = area.parts.size() - i;
    // A component found by another spelling on disk takes that spelling.
    if (onDisk.size() >= fromEnd) {
      const std::string_view disk = onDisk[onDisk.size() - fromEnd];
      // The disk name replaces the DOS one only when both name the same component, so a host path
      // that does not line up leaves the DOS spelling.
      if (dos::SameComponent(disk, part)) part = disk;
    }
    AppendUrlComponent(url, part);
    url += '/';
  }
  return url;
}

void AppendUrlComponent(std::string& url, std::string_view cp437) {
  // Names are mostly plain: runs of them go in at once.
  for (std::size_t at = 0; at < cp437.size();) {
    std::size_t run = at;
    while (run < cp437.size() && IsUnreserved(static_cast<unsigned char>(cp437[run]))) ++run;
    url.append(cp437.substr(at, run - at));
    if (run == cp437.size()) break;
    // One code page 437 byte can become several UTF-8 bytes, and each gets its own escape.
    for (char glyphByte : console::Cp437Glyph(static_cast<unsigned char>(cp437[run]))) {
      AppendPercent(url, static_cast<unsigned char>(glyphByte));
    }
    at = run + 1;
  }
}

}  // namespace lister
