// The filter "BARR=3 .AND. MOME=.T." over 100,000 records, compiled and evaluated per record,
// beside the same test written by hand.
#include "engine/dbf/tz_error.h"
#include "engine/expr/tests/fake_field_source.h"
#include "engine/expr/tz_expr.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <string>

namespace {

constexpr int kRecords = 100000;

tz::testing::FakeFieldSource& Source()
{
    static tz::testing::FakeFieldSource source = [] {
        using tz::testing::FakeFieldSource;
        FakeFieldSource s;
        auto& bars = s.AddArea(1, "BARRAS");
        FakeFieldSource::AddField(bars, "NODO", 'N', 4);
        FakeFieldSource::AddField(bars, "BARR", 'N', 4);
        FakeFieldSource::AddField(bars, "MOME", 'L', 1);
        for (int i = 0; i < kRecords; ++i)
            FakeFieldSource::AddDbfRecord(bars, {std::to_string(i % 50), std::to_string(i % 7),
                                                 (i % 3 == 0) ? "T" : "F"});
        return s;
    }();
    return source;
}

void FilterByExpression(benchmark::State& state)
{
    auto& source = Source();
    tz::SetFieldSource(&source);
    tz::TzExpr* filter = tz::AssignExpr("BARR=3 .AND. MOME=.T.");
    auto& area = source.area(1);
    for (auto _ : state) {
        int visible = 0;
        for (size_t r = 0; r < kRecords; ++r) {
            area.current = r;
            visible += *static_cast<const int32_t*>(tz::EvalCompiled(filter));
        }
        benchmark::DoNotOptimize(visible);
    }
    tz::FreeExpr(filter);
    tz::SetFieldSource(nullptr);
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(FilterByExpression);

void FilterByHand(benchmark::State& state)
{
    auto& source = Source();
    auto& area = source.area(1);
    for (auto _ : state) {
        int visible = 0;
        for (size_t r = 0; r < kRecords; ++r) {
            area.current = r;
            tz::FieldData field;
            source.ReadField(1, 2, field);
            std::string_view barr = field.bytes;
            barr.remove_prefix(barr.find_first_not_of(' '));
            double value = 0;
            std::from_chars(barr.data(), barr.data() + barr.size(), value);
            source.ReadField(1, 3, field);
            const char mome = field.bytes[0];
            visible += value == 3 && (mome == 'T' || mome == 't' || mome == 'Y' || mome == 'y');
        }
        benchmark::DoNotOptimize(visible);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(FilterByHand);

} // namespace
