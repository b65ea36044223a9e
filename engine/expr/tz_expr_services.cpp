/*
 * Connects expressions and work areas in both directions. Field lookups resolve an area number to
 * a work area and answer from its field table and record buffer, or with an empty, zero or false
 * result when there is no such area. The other way, filter text is compiled into a holder object,
 * which the evaluator later unwraps to judge a record. InstallExpressionServices puts both in
 * place.
 */
#include "engine/expr/tz_expr_services.h"

#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_hooks.h"
#include "engine/dbf/tz_record_layout.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr.h"

#include <memory>
#include <string>

namespace tz {
namespace {

constexpr int kAliasedAreas = 32;
constexpr size_t kAliasCompared = 10;

const WorkArea* OpenArea(int number)
{
    // The range is tested before the cast, since narrowing to 8 bits would turn 257 into area 1.
    if (number < 1 || number > kAllAreas)
        return nullptr;
    return AreaAt(static_cast<uint8_t>(number));
}

// A compiled expression held by the work-area layer (a filter); releasing it frees the
// expression.
struct CompiledFilter : CompiledExpression {
    explicit CompiledFilter(TzExpr* compiled) : expr(compiled) {}
    ~CompiledFilter() override { FreeExpr(expr); }
    TzExpr* expr;
};

std::unique_ptr<CompiledExpression> CompileFilter(const std::string& text)
{
    TzExpr* expr = AssignExpr(text);
    if (!expr)
        return nullptr;
    return std::make_unique<CompiledFilter>(expr);
}

// A filter holds when its value is a true logical one. It is evaluated in the middle of a move,
// which takes any recorded error for a failed read and would stop on a record the filter hides;
// so an arithmetic fault of the filter leaves the error state as it was, and the record is judged
// by the fault's defined value.
bool EvaluateFilter(WorkArea&, CompiledExpression& expression)
{
    // The cast is unchecked, so the object passed in must be one made by CompileFilter.
    TzExpr* expr = static_cast<CompiledFilter&>(expression).expr;
    const uint16_t code = TzErrorCode;
    const uint16_t report = TzReportCode;
    std::string message = TzErrorMsg;
    const void* result = EvalCompiled(expr);
    // Just these two faults are undone; another error code set by the evaluation stays recorded.
    if (TzErrorCode == kDivideByZeroError || TzErrorCode == kInvalidPowerError) {
        TzErrorCode = code;
        TzReportCode = report;
        TzErrorMsg = std::move(message);
    }
    // The type is checked before the value is read as a 32-bit integer; a missing result or
    // another type counts as false.
    return result && expr->resultType == 'L' && *static_cast<const int32_t*>(result) != 0;
}

} // namespace

// Without the tz:: qualifier the name would find this member, which would call itself endlessly.
int WorkAreaFields::CurrentArea() const { return tz::CurrentArea(); }

int WorkAreaFields::AreaOfAlias(std::string_view alias) const
{
    // The lowest matching area wins. The cut applies to the area's alias alone, so an argument
    // longer than 10 characters never matches.
    for (int n = 1; n <= kAliasedAreas; ++n) {
        const WorkArea* area = OpenArea(n);
        if (area && std::string_view(area->alias).substr(0, kAliasCompared) == alias)
            return n;
    }
    return 0;
}

std::optional<FieldInfo> WorkAreaFields::FindField(int number, std::string_view name) const
{
    const WorkArea* area = OpenArea(number);
    if (!area)
        return std::nullopt;
    const auto& fields = area->table.fields;
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return FieldInfo{static_cast<int>(i) + 1, fields[i].type, fields[i].length, fields[i].decimals};
    return std::nullopt;
}

bool WorkAreaFields::ReadField(int number, int field, FieldData& data) const
{
    const WorkArea* area = OpenArea(number);
    if (!area || field < 1 || static_cast<size_t>(field) > area->table.fields.size())
        return false;
    const DbfField& f = area->table.fields[static_cast<size_t>(field) - 1];
    data.info = FieldInfo{field, f.type, f.length, f.decimals};
    data.empty = area->table.recordCount == 0;
    // The bytes are a view into the area's own buffer and follow its lifetime. When the field does
    // not fit in that buffer, data.bytes keeps what the caller passed in and the result is still
    // true.
    if (area->isVirtual) {
        data.layout = RecordLayout::Typed;
        const size_t size = FieldBufferSize(f.type, f.length, f.decimals);
        if (f.offset + size <= area->recordBufferSize)
            data.bytes = {reinterpret_cast<const char*>(area->recordBuffer) + f.offset, size};
    } else {
        data.layout = RecordLayout::DbfText;
        if (f.offset + size_t(f.length) <= area->table.raw.size())
            data.bytes = {reinterpret_cast<const char*>(area->table.raw.data()) + f.offset, f.length};
    }
    return true;
}

bool WorkAreaFields::RecordDeleted(int number) const
{
    const WorkArea* area = OpenArea(number);
    if (!area)
        return false;
    if (area->isVirtual)
        return area->bufferDeleted();
    // A raw DBF record begins with its deletion mark; an empty buffer counts as not deleted.
    return !area->table.raw.empty() && area->table.raw[0] == '*';
}

int32_t WorkAreaFields::RecordNumber(int number) const
{
    const WorkArea* area = OpenArea(number);
    return area ? area->table.currentRecord : 0;
}

std::vector<std::string> WorkAreaFields::MemoLines(int number, int32_t block) const
{
    const auto& memo = TzMemoServices();
    // OpenArea would give a const pointer; this lookup keeps the area non-const for readLines.
    WorkArea* area = number >= 1 && number <= kAllAreas ? AreaAt(static_cast<uint8_t>(number)) : nullptr;
    if (!area || block <= 0 || !memo.readLines)
        return {};
    return memo.readLines(*area, block);
}

void InstallExpressionServices()
{
    // Static because SetFieldSource stores just the address, which must stay valid after this
    // function returns.
    static WorkAreaFields workAreas;
    SetFieldSource(&workAreas);
    TzExpressionServices().compile = CompileFilter;
    TzExpressionServices().evaluateLogical = EvaluateFilter;
}

} // namespace tz
