#pragma once
// An output file that replaces the old one only when it is complete.
//
// The text goes to a temporary file beside the file it replaces (in a link's target's
// folder), which is renamed over it at Commit; until then the old file stays as it was, so a
// run that is killed half-way leaves it whole. The replacement never does what rewriting the
// file in place could not: a file this user may not open for writing fails as the rewrite
// would. The file is written in place (emptied, as before) where a rename would lose what a
// rewrite keeps: a folder that takes no new file, an owner that cannot be kept, hard links.
// A character device is written directly; a FIFO or a socket is refused (error 5).
#include <string>
#include <string_view>

#include "platform/dos/path_resolver.h"

namespace dos {

class ReplacingOutput {
 public:
  enum class Durability {
    kBuffered,  // left to the system's write-back
    kSynced,    // the rename is synced too (the writer fsyncs the file itself)
  };

  ReplacingOutput() = default;
  ~ReplacingOutput();  // commits a pending replacement, ignoring errors
  ReplacingOutput(const ReplacingOutput&) = delete;
  ReplacingOutput& operator=(const ReplacingOutput&) = delete;

  // fd is open for writing at position 0 of an empty file. Returns 0 or a DOS error.
  [[nodiscard]] int Open(PathResolver& paths, std::string_view dosPath, Durability durability, int& fd);
  // After the writer closed fd: puts the written file in place of the old one. 0 or the DOS
  // error of the rename; a failed rename removes the temporary file.
  [[nodiscard]] int Commit();
  // Removes the temporary file; the old file stays.
  void Discard();
  // Whether a written file waits to take the place of an existing one: when the disk fills,
  // putting it in place at once frees the old file's room, as rewriting in place would have
  // had it.
  bool PendingOverAnOldFile() const { return !temporary_.empty() && replacesOld_; }

 private:
  PathResolver* paths_ = nullptr;
  std::string temporary_;  // empty when nothing waits for a rename
  std::string target_;
  Durability durability_ = Durability::kBuffered;
  int slot_ = -1;
  bool replacesOld_ = false;
};

// The temporary name of a file, in its folder: the same for every run, so the leftover of
// a killed run is removed by the next one instead of piling up.
std::string TemporaryNameFor(std::string_view hostPath);

// Removes the temporary files of outputs not yet committed. Async-signal-safe.
void RemovePendingTemporaries();

}  // namespace dos
