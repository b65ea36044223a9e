/*
 * Maps errno values onto the DOS result numbers that index the error texts, so several system
 * codes share one number.
 */
#include "platform/core/dos_error.h"

#include <cerrno>

namespace platform {

uint16_t dosErrorFromErrno(int err)
{
    switch (err) {
    case 0:
        return 0;
    case ENOENT:
        return DosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return DosPathNotFound;
    case EMFILE:
    case ENFILE:
        return DosTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return DosAccessDenied;
    case EBADF:
        return DosInvalidHandle;
    case ENOMEM:
        return DosNotEnoughMemory;
    case ESPIPE:
        return DosSeekError;
    case EBUSY:
    case ETXTBSY:
        return DosSharingViolation;
    case EAGAIN:
    case EDEADLK:
        return DosLockViolation;
    case EIO:
        return DosReadError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DosDiskFull;
    // Unlisted codes become 31 rather than 0, because 0 would tell the caller that the call had
    // succeeded.
    default:
        return DosGeneralFailure;
    }
}

} // namespace platform
