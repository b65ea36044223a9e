// The filter "BARR=3 .AND. MOME=.T." over 100,000 records, compiled and evaluated per record,
// beside the same test written by hand: once over records held in memory (the evaluator alone)
// and once as a filtered scan of a table file (navigation, record reads and the evaluator).
#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tests/fake_field_source.h"
#include "engine/expr/tz_expr.h"
#include "engine/expr/tz_expr_services.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// One size for the records in memory and for the table file, so both pairs of benchmarks do the
// same number of tests. With BARR = i % 7 and MOME true when i % 3 == 0, a record passes when i %
// 21 == 3 (3, 24, 45, ... 99984), which makes 4762 of the 100,000.
constexpr int kRecords = 100000;

// Built by the first caller and kept for the life of the process, so neither in-memory benchmark
// times the filling. Both move the same area's `current`.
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
    // The engine holds the source globally: it is set before the filter is compiled and taken away
    // only once the filter is freed.
    tz::SetFieldSource(&source);
    tz::TzExpr* filter = tz::AssignExpr("BARR=3 .AND. MOME=.T.");
    auto& area = source.area(1);
    for (auto _ : state) {
        int visible = 0;
        for (size_t r = 0; r < kRecords; ++r) {
            area.current = r;
            // The result comes back untyped; a logical is read as a 32-bit integer, and the sum is
            // a count because true is 1.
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
            // Fields are numbered from 1 in the order they were added: 2 is BARR, 3 is MOME.
            source.ReadField(1, 2, field);
            std::string_view barr = field.bytes;
            // from_chars takes no leading blanks: without this, a padded "   3" would leave
            // `value` at 0.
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

// The bar table of the frame programs, filled with the same values as the records in memory.
class BarTable {
public:
    // The order matters: the table must be created and opened before FieldAddress has a record to
    // point into, and each Append stores the values just placed there.
    BarTable()
    {
        tz::StartEngine();
        tz::InstallExpressionServices();
        std::vector<tz::FieldDefinition> fields = {{"nodo", 'N', 4, 0}, {"barr", 'N', 4, 0}, {"mome", 'L', 1, 0}};
        tz::DbfTable table;
        tz::CreateDbf(table, name_, fields);
        tz::Use(name_ + " EXCLUSIVE");
        for (int i = 0; i < kRecords; ++i) {
            // A numeric field without decimals is exchanged as a 64-bit integer, whatever its
            // width in the file.
            const int64_t nodo = i % 50, barr = i % 7;
            std::memcpy(tz::FieldAddress(1), &nodo, sizeof nodo);
            std::memcpy(tz::FieldAddress(2), &barr, sizeof barr);
            *tz::FieldAddress(3) = i % 3 == 0;
            tz::Append();
        }
    }
    ~BarTable()
    {
        // Closed first, so that the engine no longer holds the file when it is removed.
        tz::CloseArea();
        std::filesystem::remove(name_);
    }

private:
    std::string name_ = (std::filesystem::temp_directory_path() / "bench_barras.dbf").string();
};

void ScanTableWithFilter(benchmark::State& state)
{
    BarTable table;
    // Applies to the area BarTable has just opened, so GoTop and Skip stop only at matching
    // records and the loop merely counts them.
    tz::Set_Filter_To("BARR=3 .AND. MOME=.T.");
    for (auto _ : state) {
        int visible = 0;
        for (tz::GoTop(); !tz::dEOF(); tz::Skip(1))
            ++visible;
        benchmark::DoNotOptimize(visible);
        // Shown by both table scans: equal figures, 4762, tell that they select the same records.
        state.counters["visible"] = visible;
    }
    tz::ClearFilter();
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(ScanTableWithFilter)->Unit(benchmark::kMillisecond);

void ScanTableByHand(benchmark::State& state)
{
    BarTable table;
    for (auto _ : state) {
        int visible = 0;
        // Record numbers start at 1, unlike the positions in memory, so the last one is kRecords
        // itself.
        for (int32_t r = 1; r <= kRecords; ++r) {
            // Reads by number, without the navigation, into the record that FieldAddress points
            // at.
            tz::ReadRecord(*tz::CurrentWorkArea(), r);
            int64_t barr = 0;
            std::memcpy(&barr, tz::FieldAddress(2), sizeof barr);
            visible += barr == 3 && *tz::FieldAddress(3) != 0;
        }
        benchmark::DoNotOptimize(visible);
        state.counters["visible"] = visible;
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(ScanTableByHand)->Unit(benchmark::kMillisecond);

} // namespace
