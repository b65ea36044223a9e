#pragma once

// The table engine started as the programs start it, its errors raised for the tests to see.

#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_error.h"
#include "engine/expr/tz_expr_services.h"
#include "engine/index/tz_index_open.h"
#include "engine/vfile/tz_vfile.h"

namespace testsupport {

inline void ArrancaMotor()
{
    tz::ResetErrorState();
    tz::StartEngine();
    tz::SetRaiseMode(true);
    tz::IndexInit();
    tz::InstallVirtualFiles();
    tz::InstallExpressionServices();
}

} // namespace testsupport
