#pragma once

#include "engine/expr/tz_expr.h"

#include <memory>

namespace tz {

// Keeps a freshly compiled expression among the live ones (those FreeExpr accepts).
TzExpr* RegisterExpr(std::unique_ptr<TzExpr> expr);

} // namespace tz
