/*
 * Splits a path into views of its components and settles "." and ".." on the text alone, without
 * asking the host whether anything exists. The views point into the caller's buffer, so that
 * buffer must outlive the result. Comparing components folds ASCII letters only, whatever the
 * locale.
 */
#include "platform/dos/dos_path.h"

namespace dos {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

DosPathParts SplitDosPath(std::string_view path) {
  DosPathParts out;
  std::string_view rest = path;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    out.drive = FoldAscii(rest[0]);
    out.rooted = true;
    rest.remove_prefix(2);
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    out.rooted = true;
  }
  std::size_t i = 0;
  while (i < rest.size()) {
    std::size_t j = i;
    while (j < rest.size() && !IsSeparator(rest[j])) ++j;
    std::string_view part = rest.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // In "A\..\..\B" the first ".." removes A and the second finds nothing to remove, so it is
      // kept: "..", "B". With "C:\" in front the second is dropped, leaving "B".
      if (!out.parts.empty() && out.parts.back() != "..") {
        out.parts.pop_back();
      } else if (!out.rooted) {
        out.parts.push_back(part);  // above the current directory
      }  // at a root, ".." stays at the root
      continue;
    }
    out.parts.push_back(part);
  }
  return out;
}

bool SameComponent(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

}  // namespace dos
