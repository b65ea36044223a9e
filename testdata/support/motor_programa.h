#pragma once

// The table engine started as the programs start it: its errors raised for the tests to see, or
// ending the program as they do in it.

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/expr/tz_expr_services.h"
#include "engine/index/tz_index_open.h"
#include "engine/memo/tz_memo.h"
#include "engine/vfile/tz_vfile.h"

namespace testsupport {

inline void ArrancaMotor(bool erroresComoExcepciones = true)
{
    tz::ResetErrorState();
    tz::StartEngine();
    tz::SetRaiseMode(erroresComoExcepciones);
    tz::IndexInit();
    tz::InstallVirtualFiles();
    tz::InstallExpressionServices();
    tz::InstallMemoServices();
}

} // namespace testsupport
