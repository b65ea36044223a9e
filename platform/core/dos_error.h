#pragma once

#include <cstdint>

// The engine's error texts are numbered as the DOS I/O results; every failed system call is
// stored as one of those numbers.
namespace platform {

enum DosError : uint16_t {
    DosFileNotFound = 2,
    DosPathNotFound = 3,
    DosTooManyFiles = 4,
    DosAccessDenied = 5,
    DosInvalidHandle = 6,
    DosNotEnoughMemory = 8,
    DosSeekError = 25,
    DosGeneralFailure = 31,
    DosSharingViolation = 32,
    DosLockViolation = 33,
    DosReadError = 100,
    DosDiskFull = 101, // also a short write
};

uint16_t dosErrorFromErrno(int err);

} // namespace platform
