#pragma once

// The input/output error that file routines raise to their caller, with the DOS error number of
// the failure (see dos_error.h).

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

class EInOutError : public std::runtime_error {
public:
    EInOutError(uint16_t errorCode, const std::string& fileName)
        : std::runtime_error("I/O error " + std::to_string(errorCode) + ": " + fileName), ErrorCode(errorCode) {}

    uint16_t ErrorCode;
};

// Raises EInOutError for the current errno.
[[noreturn]] void RaiseInOutError(const std::string& fileName);

} // namespace platform
