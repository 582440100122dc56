#include "platform/dos/dos_error.h"

#include <cerrno>

namespace dos {

int DosErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return kOk;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:       // a directory component is a file
    case ENAMETOOLONG:  // DOS cannot name such a path at all
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:  // DOS refuses to open a directory as a file with "access denied"
    case EROFS:
    case EEXIST:
    case ENOTEMPTY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case ENOMEM:
      return 8;  // insufficient memory
    case EINVAL:
      return 12;  // invalid access code
    case ENODEV:
    case ENXIO:
      return kInvalidDrive;
    case EXDEV:
      return 17;  // not the same device
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskWriteError;
    case ESPIPE:
    case EOVERFLOW:
      return 25;  // seek error
    case ETXTBSY:
    case EBUSY:
      return 32;  // sharing violation
    case EAGAIN:
      return 33;  // lock violation
    default:
      return 31;  // general failure (EIO and whatever else the host invents)
  }
}

const char* DosErrorWords(int error) {
  switch (error) {
    case kFileNotFound:
      return "file not found";
    case kPathNotFound:
      return "path not found";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      return "access denied";
    case kInvalidHandle:
      return "invalid handle";
    case 8:
      return "not enough memory";
    case 12:
      return "invalid access code";
    case kInvalidDrive:
      return "invalid drive";
    case 17:
      return "not the same device";
    case 25:
      return "seek error";
    case 31:
      return "general failure";
    case 32:
      return "sharing violation";
    case 33:
      return "lock violation";
    case kDiskReadError:
      return "file too short";
    case kDiskWriteError:
      return "disk full";
    case kFileNotOpen:
      return "file not open";
    default:
      return "an error";
  }
}

}  // namespace dos
