/*
 * Builds the file errors raised here from an errno value, which dosErrorFromErrno turns into the
 * base class's number.
 */
#include "platform/core/in_out_error.h"

#include "platform/core/dos_error.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"

#include <cerrno>

namespace platform {

EWriteError::EWriteError(const std::string& fileName, int err)
    : EInOutError(dosErrorFromErrno(err), fileName), Errno(err),
      message_("No se pudo grabar " + displayPath(fileName) + ": " + FileErrorText(err))
{
}

void RaiseInOutError(const std::string& fileName)
{
    // errno is read only here, so call this before anything can overwrite it.
    throw EInOutError(dosErrorFromErrno(errno), fileName);
}

} // namespace platform
