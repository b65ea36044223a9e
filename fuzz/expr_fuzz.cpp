// Compiles any text as an expression against two small work areas and evaluates what compiles.
#include "engine/dbf/tz_error.h"
#include "engine/expr/tests/fake_field_source.h"
#include "engine/expr/tz_expr.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Built on first use and shared by the inputs that follow. The areas differ in record layout, text
// fields in the first and typed values in the second, so both ways of reading a field are reached.
tz::testing::FakeFieldSource& Source()
{
    static tz::testing::FakeFieldSource source = [] {
        using tz::testing::FakeFieldSource;
        FakeFieldSource s;
        auto& bars = s.AddArea(1, "BARRAS");
        FakeFieldSource::AddField(bars, "NODO", 'N', 4);
        FakeFieldSource::AddField(bars, "MOME", 'L', 1);
        FakeFieldSource::AddField(bars, "DESC", 'C', 250);
        FakeFieldSource::AddField(bars, "FECH", 'D', 8);
        FakeFieldSource::AddField(bars, "VALO", 'N', 12, 3);
        FakeFieldSource::AddField(bars, "NOTA", 'M', 10);
        // The values follow the order of the AddField calls, from "-12" for NODO to "1" for NOTA.
        FakeFieldSource::AddDbfRecord(bars, {"-12", "T", "texto de prueba", "20240229", "1.5E3", "1"});
        bars.memos[1] = {std::string(200, 'm'), std::string(200, 'n')};
        auto& virt = s.AddArea(2, "VIRT", tz::RecordLayout::Typed);
        FakeFieldSource::AddField(virt, "ENTERO", 'N', 5);
        FakeFieldSource::AddField(virt, "FECHA", 'D', 8);
        virt.records.push_back({tz::testing::TypedInteger(7), tz::testing::TypedText("31/12/1999", 10)});
        // This record is pushed by hand, so its deleted flag has to be added too, keeping both
        // lists the same length.
        virt.deleted.push_back(false);
        return s;
    }();
    return source;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tz::SetAutoHandling(false);
    tz::SetFieldSource(&Source());
    tz::TzExpr* expr = tz::AssignExpr(std::string_view(reinterpret_cast<const char*>(data), size));
    // Text that does not compile gives null, and there is nothing to evaluate or free.
    if (expr) {
        tz::EvalCompiled(expr);
        // The second run starts from whatever state the first left in the compiled expression.
        tz::EvalCompiled(expr);
        tz::FreeExpr(expr);
    }
    // The error code and message outlive the call, so both are cleared for the next input.
    tz::TzErrorCode = 0;
    tz::TakeErrorMsg();
    return 0;
}
