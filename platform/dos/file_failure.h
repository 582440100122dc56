#pragma once
// What the file operation that failed last was doing, for the line that follows a
// "Runtime error" report: the operation, the DOS path as written, the host path it resolved
// to and the cause in words, as in
//   "  opening C:\FILES\COMM\FILES.BBS: drive C: is not mapped (set LORVANE_DRIVE_C)".
// Every file service of this folder notes each failure it returns, so the last note on a
// thread (one note per thread, like errno) is that of the failure an IoCheck reports.
#include <string>
#include <string_view>

namespace dos {

class PathResolver;

enum class FileOperation { kOpen, kCreate, kAppend, kRead, kWrite, kSeek, kSize, kEndTest, kDate, kFlush, kClose };

// Pre: error != 0. Returns error, so a service can `return NoteFileFailure(...)`. paths, when
// given, must outlive the note's use: it finds the host path and why a path leads nowhere.
// sysError is the errno behind the failure, 0 when there is none; cause, when not empty,
// replaces the words that the error number and errno give.
int NoteFileFailure(FileOperation operation, std::string_view dosPath, int error, PathResolver* paths,
                    int sysError = 0, std::string_view cause = {});

// Gives the last note a cause of its own (a reader that knows what the bytes were for).
void NoteFailureCause(std::string_view cause);

// The line after the runtime error report, CR LF included, for the last note of this
// thread when it is of `error`; empty otherwise. The note is used up.
std::string DescribeLastFileFailure(int error);

}  // namespace dos
