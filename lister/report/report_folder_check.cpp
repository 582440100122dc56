/*
 * Pairs the names an area lists with the files of its folder, without regard to ASCII case, and
 * keeps count of the files not yet claimed. Start must come first: it sorts files_ in the folded
 * order that the binary search in Matches needs. NoteListed and NoteExact then mark what Matches
 * finds.
 */
#include "lister/report/report_folder_check.h"

#include <algorithm>

namespace lister {

namespace {

constexpr unsigned char Fold(char c) {
  return static_cast<unsigned char>((c >= 'a' && c <= 'z') ? c - 32 : c);
}

// <0, 0, >0 as a's folded bytes sort before, with or after b's.
int CompareFolded(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = Fold(a[i]);
    unsigned char y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsPathLike(std::string_view name) {
  // Such a name is a path of its own on DOS, never a file of this folder.
  return name.empty() || name == "." || name == ".." ||
         name.find_first_of("\\/") != std::string_view::npos;
}

}  // namespace

void AreaFolderCheck::Start(std::vector<std::string> files) {
  files_.clear();
  files_.reserve(files.size());
  for (std::string& name : files) files_.push_back(File{std::move(name), false});
  unlisted_ = files_.size();
  // Names equal but for case end up side by side, and their exact bytes settle the order, so the
  // pick in NoteListed doesn't hang on the order files came in.
  std::sort(files_.begin(), files_.end(), [](const File& a, const File& b) {
    int c = CompareFolded(a.name, b.name);
    return c != 0 ? c < 0 : a.name < b.name;
  });
}

std::pair<std::size_t, std::size_t> AreaFolderCheck::Matches(std::string_view name) const {
  auto begin = std::lower_bound(files_.begin(), files_.end(), name, [](const File& f, std::string_view n) {
    return CompareFolded(f.name, n) < 0;
  });
  auto end = begin;
  while (end != files_.end() && CompareFolded(end->name, name) == 0) ++end;
  return {static_cast<std::size_t>(begin - files_.begin()),
          static_cast<std::size_t>(end - files_.begin())};
}

// A file listed twice lowers unlisted_ once.
void AreaFolderCheck::Mark(File& file) {
  if (file.listed) return;
  file.listed = true;
  --unlisted_;
}

// True also when the file was marked before. With README and Readme present, "readme" marks
// README, as 'E' sorts before 'e'.
bool AreaFolderCheck::NoteListed(std::string_view name) {
  if (files_.empty() || IsPathLike(name)) return false;
  auto [begin, end] = Matches(name);
  if (begin == end) return false;
  std::size_t picked = begin;  // the smallest, unless one is the name exactly
  for (std::size_t i = begin; i < end; ++i) {
    if (files_[i].name == name) picked = i;
  }
  Mark(files_[picked]);
  return true;
}

// No fallback here: "readme" leaves README unmarked.
void AreaFolderCheck::NoteExact(std::string_view name) {
  auto [begin, end] = Matches(name);
  for (std::size_t i = begin; i < end; ++i) {
    if (files_[i].name == name) Mark(files_[i]);
  }
}

}  // namespace lister
