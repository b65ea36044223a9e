/*
 * Keeps one table of routines per service layer as a function-local static, built empty at its
 * first use; ClearServiceTables assigns fresh values in place, so references already handed out
 * stay valid.
 */
#include "engine/dbf/tz_hooks.h"

namespace tz {

VirtualFileServices& TzVirtualFileServices()
{
    static VirtualFileServices services;
    return services;
}

IndexServices& TzIndexServices()
{
    static IndexServices services;
    return services;
}

ExpressionServices& TzExpressionServices()
{
    static ExpressionServices services;
    return services;
}

MemoServices& TzMemoServices()
{
    static MemoServices services;
    return services;
}

void ClearServiceTables()
{
    TzVirtualFileServices() = {};
    TzIndexServices() = {};
    TzExpressionServices() = {};
    TzMemoServices() = {};
}

} // namespace tz
