#pragma once
// DOS error numbers, as the programs report them in "Runtime error NNN" lines.
namespace dos {

enum DosError : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInvalidDrive = 15,
  kDiskReadError = 100,   // a fixed-size read got fewer bytes than asked
  kDiskWriteError = 101,  // a write could not be completed (disk full)
  kFileNotOpen = 103,
};

// Maps a host errno to the nearest DOS error number (see the .cpp for the table).
int DosErrorFromErrno(int err);

// What a DOS error number means, in a few lower-case words ("access denied"); "an error"
// for a number without a name.
const char* DosErrorWords(int error);

}  // namespace dos
