/*
 * Owns the registered expressions in one list; callers hold plain pointers, which stay valid as
 * the list grows.
 */
#include "engine/expr/tz_expr_registry.h"

#include <algorithm>
#include <vector>

namespace tz {
namespace {

std::vector<std::unique_ptr<TzExpr>>& LiveExpressions()
{
    static std::vector<std::unique_ptr<TzExpr>> live;
    return live;
}

} // namespace

TzExpr* RegisterExpr(std::unique_ptr<TzExpr> expr)
{
    LiveExpressions().push_back(std::move(expr));
    return LiveExpressions().back().get();
}

void FreeExpr(TzExpr*& expr)
{
    if (!expr)
        return;
    auto& live = LiveExpressions();
    // Compares addresses only, so a pointer not in the list is neither dereferenced nor cleared.
    auto it = std::find_if(live.begin(), live.end(), [&](const auto& e) { return e.get() == expr; });
    if (it == live.end())
        return;
    live.erase(it);
    expr = nullptr;
}

} // namespace tz
