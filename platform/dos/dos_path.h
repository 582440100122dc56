#pragma once
// A DOS path taken apart as the path resolver reads it: an optional drive letter, whether it
// starts at a root (a drive's, or the host's for a leading separator), and its components,
// with "\" and "/" both separating them.
#include <string_view>
#include <vector>

namespace dos {

struct DosPathParts {
  char drive = 0;       // 'A' to 'Z' (folded to upper case), 0 when the path names none
  bool rooted = false;  // a drive path ("C:PB" too) or one with a leading separator
  // Without "" and "."; a ".." cancels the component before it, stays at a root, and is kept
  // at the front of a path that starts in the current directory.
  std::vector<std::string_view> parts;
};

DosPathParts SplitDosPath(std::string_view path);

// Whether two components name the same entry when case does not count (ASCII letters only,
// as the look-ups fold them).
bool SameComponent(std::string_view a, std::string_view b);

}  // namespace dos
