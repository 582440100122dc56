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

}  // namespace dos
