#pragma once

// The input/output error that file routines raise to their caller, with the DOS error number of
// the failure (see dos_error.h).

#include "platform/core/file_paths.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

class EInOutError : public std::runtime_error {
public:
    EInOutError(uint16_t errorCode, const std::string& fileName)
        : std::runtime_error("I/O error " + std::to_string(errorCode) + ": "
            + displayPath(fileName)), ErrorCode(errorCode) {}

    uint16_t ErrorCode;
};

// A file the user named could not be written: "No se pudo grabar <name>: <reason>" in Spanish,
// the reason from the errno of the failure.
class EWriteError : public EInOutError {
public:
    EWriteError(const std::string& fileName, int err);
    const char* what() const noexcept override { return message_.c_str(); }

    int Errno;

private:
    std::string message_;
};

// Raises EInOutError for the current errno.
[[noreturn]] void RaiseInOutError(const std::string& fileName);

} // namespace platform
