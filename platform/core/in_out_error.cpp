#include "platform/core/in_out_error.h"

#include "platform/core/dos_error.h"

#include <cerrno>

namespace platform {

void RaiseInOutError(const std::string& fileName)
{
    throw EInOutError(dosErrorFromErrno(errno), fileName);
}

} // namespace platform
