#pragma once
// The one way both programs write a file: an output that replaces the old file only when it
// is complete.
//
// The text goes to a temporary file beside the file it replaces (in a link's target's
// folder), made by exclusive create, which is renamed over it at Commit; until then the old
// file stays as it was, so a run that fails or is killed half-way leaves it whole, and one
// that did not exist stays absent. The replacement never does what rewriting the file in
// place could not: a file this user may not open for writing fails as the rewrite would.
// Where a rename would lose what a rewrite keeps (a folder that takes no new file, an owner,
// attributes or an ACL that cannot be kept, hard links), the text waits in an unnamed file
// and is copied into the old file at Commit. A character device is written directly; a FIFO
// or a socket is refused (error 5).
//
// Every folder an output goes to is cleared once per process of the temporaries that a
// killed run of either program left there (those of a process that no longer exists,
// owned by this user). While an output is open its temporary is registered for removal on
// an interrupt (interrupt_cleanup.h).
#include <string>
#include <string_view>

#include "platform/dos/path_resolver.h"

namespace dos {

class ReplacingOutput {
 public:
  enum class Durability {
    kBuffered,  // left to the system's write-back
    kSynced,    // the rename or the copy is synced too (the writer fsyncs the file itself)
  };

  ReplacingOutput() = default;
  ~ReplacingOutput();  // an output not committed is discarded: the old file stays
  ReplacingOutput(const ReplacingOutput&) = delete;
  ReplacingOutput& operator=(const ReplacingOutput&) = delete;

  // fd is open for writing at position 0 of an empty file; the writer closes it before
  // Commit. Returns 0 or a DOS error. Any thread may open an output of its own.
  [[nodiscard]] int Open(PathResolver& paths, std::string_view dosPath, Durability durability, int& fd);
  // The same for a host path as written (a command line's), relative to the current folder.
  [[nodiscard]] int Open(const std::string& hostPath, Durability durability, int& fd);
  // Puts the written file in place of the old one. 0 or the DOS error of the step that
  // failed; a failed rename removes the temporary file.
  [[nodiscard]] int Commit();
  // Drops what was written; the old file stays, and a file that was not there stays absent.
  void Discard();
  // The errno behind the last error returned, for a message in words.
  int cause() const { return cause_; }

 private:
  enum class Mode {
    kNone,      // nothing open, or written directly (a device): nothing to commit or undo
    kCreated,   // created directly where no temporary could be made: removed on Discard
    kRename,    // temporary_ is renamed over target_
    kCopyBack,  // spool_ is copied into inPlace_, the old file itself
  };
  [[nodiscard]] int OpenResolved(PathResolver* paths, std::string_view dosPath, const std::string& host,
                                 Durability durability, int& fd);
  [[nodiscard]] int OpenDirect(PathResolver* paths, std::string_view dosPath, const std::string& host,
                               bool created, int& fd);
  [[nodiscard]] int Fail(int err);
  [[nodiscard]] int CopyBack();
  void Reset();

  PathResolver* paths_ = nullptr;
  Mode mode_ = Mode::kNone;
  std::string temporary_;
  std::string target_;
  int inPlace_ = -1;  // the old file, open for writing (kCopyBack)
  int spool_ = -1;    // the unnamed file the text waits in (kCopyBack)
  Durability durability_ = Durability::kBuffered;
  int slot_ = -1;
  int cause_ = 0;
};

// The temporary name of a file's new text, in its folder: hidden, and naming this process,
// so the next run can tell the leftover of a killed one from the file of a live one.
std::string TemporaryNameFor(std::string_view hostPath, int attempt = 0);

}  // namespace dos
