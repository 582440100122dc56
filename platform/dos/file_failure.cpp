/*
 * Keeps a note per thread of the last failed file operation and turns it into a line of text on
 * request. A service records the failure with NoteFileFailure, a caller may refine it with
 * NoteFailureCause, and DescribeLastFileFailure takes the note and clears it. The host path and
 * the reason for a missing path are worked out only in that last step, so they show the file
 * system as it is then, not as it was at the failure.
 */
#include "platform/dos/file_failure.h"

#include <unistd.h>

#include <cstring>

#include "platform/dos/dos_error.h"
#include "platform/dos/path_resolver.h"

namespace dos {
namespace {

struct Note {
  int error = 0;
  FileOperation operation = FileOperation::kOpen;
  std::string dosPath;
  PathResolver* paths = nullptr;
  int sysError = 0;
  std::string cause;
};

// The file services of one thread never see another's note.
thread_local Note last;

const char* Verb(FileOperation operation) {
  switch (operation) {
    case FileOperation::kOpen:
      return "opening";
    case FileOperation::kCreate:
      return "creating";
    case FileOperation::kAppend:
      return "appending to";
    case FileOperation::kRead:
      return "reading";
    case FileOperation::kWrite:
      return "writing";
    case FileOperation::kSeek:
      return "positioning in";
    case FileOperation::kSize:
      return "taking the size of";
    case FileOperation::kEndTest:
      return "testing the end of";
    case FileOperation::kDate:
      return "taking the date of";
    case FileOperation::kFlush:
      return "flushing";
    case FileOperation::kClose:
      return "closing";
  }
  return "using";
}

std::string Cause(const Note& note) {
  // Goes from the most specific words to the least: the caller's cause, the resolver's
  // explanation, plain absence, the errno text, then the DOS number.
  if (!note.cause.empty()) return note.cause;
  if (note.error == kPathNotFound && note.paths != nullptr) {
    std::string why = note.paths->ExplainPathNotFound(note.dosPath);
    if (!why.empty()) return why;
  }
  if (note.error == kFileNotFound && note.sysError == 0) return "the file does not exist";
  if (note.sysError != 0) {
    // The system's words, in the middle of a line: "No space left on device" starts small.
    std::string words = std::strerror(note.sysError);
    // Two capitals at the start mark an abbreviation, which keeps its case; a single one is
    // lowered.
    if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z' && !(words.size() > 1 && words[1] >= 'A' && words[1] <= 'Z')) {
      words[0] = static_cast<char>(words[0] - 'A' + 'a');
    }
    return words;
  }
  return DosErrorWords(note.error);
}

}  // namespace

int NoteFileFailure(FileOperation operation, std::string_view dosPath, int error, PathResolver* paths,
                    int sysError, std::string_view cause) {
  last.error = error;
  last.operation = operation;
  last.dosPath.assign(dosPath);
  last.paths = paths;
  last.sysError = sysError;
  last.cause.assign(cause);
  return error;
}

void NoteFailureCause(std::string_view cause) {
  // Error 0 means that no failure is noted, so a cause that arrives then is dropped.
  if (last.error != 0) last.cause.assign(cause);
}

std::string DescribeLastFileFailure(int error) {
  // Taken and reset before the check, so a note of a different error is discarded too, and a
  // second call returns an empty string.
  Note note = std::move(last);
  last = Note{};
  if (note.error == 0 || note.error != error) return {};
  std::string line = "  ";
  line += Verb(note.operation);
  line += ' ';
  line += note.dosPath;
  std::string host;
  if (note.paths != nullptr) {
    // The host path of the file, or of the name it would have in its folder.
    int found = note.paths->ResolveExisting(note.dosPath, host);
    if (found != kOk && found != kFileNotFound) host.clear();
  }
  // A mail from cron does not say which folder the run was started in.
  if (!host.empty() && host[0] != '/') {
    char cwd[4096];
    // A host of "." becomes the current folder itself, and "X" becomes that folder plus "/X". If
    // getcwd fails, the relative path is reported.
    if (::getcwd(cwd, sizeof cwd) != nullptr) host = std::string(cwd) + (host == "." ? "" : "/" + host);
  }
  if (!host.empty() && host != note.dosPath) {
    line += " (";
    line += host;
    line += ')';
  }
  line += ": ";
  line += Cause(note);
  line += "\r\n";
  return line;
}

}  // namespace dos
