// Building an index tree over 100,000 numeric keys (sorted in memory, written bottom-up) beside a
// plain in-memory sort of the same keys; and the searches and
// keyed appends of an exclusive table with the controlling index's node cache against the same
// work with the index opened " NOCACHE".
#include "bench/paired.h"

#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr_services.h"
#include "engine/index/tz_index_build.h"
#include "engine/index/tz_index_open.h"
#include "engine/index/tz_index_search.h"
#include "engine/index/tz_ndx_format.h"
#include "platform/core/shared_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kKeys = 100000;

// Fixed seed, so each run gets the same keys. They are quarters from 0 to 12499.75 (a draw of 7
// gives 1.75), exact in a double. With 100,000 keys over 50,000 possible values, duplicates are
// certain.
std::vector<double> randomKeys()
{
    std::mt19937 random(1);
    std::vector<double> keys(kKeys);
    for (double& k : keys)
        k = static_cast<double>(random() % 50000) / 4.0;
    return keys;
}

void BM_BuildIndexTree(benchmark::State& state)
{
    const auto keys = randomKeys();
    // The process id in the name keeps two benchmark processes running at once off the same file.
    const std::string path = "/tmp/ndx_bench_" + std::to_string(getpid()) + ".ndx";
    bench::RunPaired(
        state,
        [&] {
            platform::SharedFile file;
            file.create(path);
            // Record numbers start at 1, so record 1 takes keys[0]. The key is handed over as the
            // 8 raw bytes of the double, matching the key length passed.
            auto built = tz::BuildIndexTree(file, path, 8, tz::KeyCompareFor('N'), false, kKeys,
                                            [&](int32_t record, uint8_t* key) {
                                                std::memcpy(key, &keys[record - 1], 8);
                                                return true;
                                            });
            benchmark::DoNotOptimize(built.rootPage);
        },
        [&] {
            // Pairing each key with its record number gives equal keys a definite order, lower
            // record first. Allocating and filling the vector is part of the baseline's time.
            std::vector<std::pair<double, int32_t>> items(kKeys);
            for (int32_t i = 0; i < kKeys; ++i)
                items[i] = {keys[i], i + 1};
            std::sort(items.begin(), items.end());
            benchmark::DoNotOptimize(items.data());
        });
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * kKeys);
}
// Manual time is needed because RunPaired times both sides itself and reports only the first
// through SetIterationTime.
BENCHMARK(BM_BuildIndexTree)->UseManualTime()->Unit(benchmark::kMillisecond);

std::string benchFile(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// The remainder has at most six digits and is padded to seven, so a name is always 8 characters:
// 1234567 gives K0234567. Different inputs can give the same name.
std::string nameOf(uint32_t v)
{
    char text[12];
    std::snprintf(text, sizeof text, "K%07u", v % 1000000);
    return text;
}

// Fills the fields of the current table in place; the callers follow it with Append. The text
// field is a length byte, here always 10, then ten characters padded with spaces, with a longer
// name cut at ten. The number is copied as the raw bytes of a double.
void setRow(const std::string& name, double value)
{
    uint8_t* p = tz::FieldAddress(1);
    p[0] = 10;
    std::memset(p + 1, ' ', 10);
    std::memcpy(p + 1, name.data(), std::min<size_t>(name.size(), 10));
    std::memcpy(tz::FieldAddress(2), &value, sizeof value);
}

// A table of names and values, opened exclusively in work area 1.
void openTable(const std::string& table, int32_t records)
{
    std::vector<tz::FieldDefinition> fields = {{"NOMBRE", 'C', 10, 0}, {"VALOR", 'N', 10, 2}};
    tz::DbfTable created;
    tz::CreateDbf(created, table, fields);
    tz::Use(table + " EXCLUSIVE");
    // The same seed gives the same names in the same order for each table built. With zero records
    // the loop does nothing and the table stays empty, as the append benchmark needs.
    std::mt19937 random(7);
    for (int32_t k = 0; k < records; ++k) {
        setRow(nameOf(random()), k * 0.5);
        tz::Append();
    }
}

// Ties the engine's running time to a block, so StopEngine is also reached when an exception
// unwinds a benchmark. Declare it before anything that uses the engine.
class EngineScope {
public:
    EngineScope()
    {
        tz::StartEngine();
        tz::IndexInit();
        tz::InstallExpressionServices();
    }
    ~EngineScope() { tz::StopEngine(); }
};

// Random searches on a 100,000-record table; the ratio is the cached index's time over the
// uncached one's.
void BM_IndexFindCachedVsNoCache(benchmark::State& state)
{
    EngineScope engine;
    const std::string table = benchFile("bench_find.dbf");
    const std::string index = benchFile("bench_find.ndx");
    openTable(table, kKeys);
    tz::Index_On("NOMBRE", index);
    // This seed differs from the table's. With 100,000 records drawn from a million possible
    // names, only about one wanted name in ten is likely to exist, so the searches are mostly
    // misses.
    std::mt19937 random(11);
    std::vector<std::string> wanted(20000);
    for (auto& w : wanted)
        w = nameOf(random());
    // Each side reopens the index that was built once before the timing, so neither inherits the
    // other's open index. The reopening is counted in the time, spread over 20,000 searches.
    auto finds = [&](const std::string& options) {
        tz::CloseIndexes();
        tz::SetIndexTo(index + options, tz::KeyMaker(), 1);
        int found = 0;
        for (const auto& w : wanted)
            found += tz::Find(w) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    };
    bench::RunPaired(
        state, [&] { finds(""); }, [&] { finds(" NOCACHE"); });
    tz::CloseArea();
    state.SetItemsProcessed(state.iterations() * int64_t(wanted.size()));
    std::filesystem::remove(table);
    std::filesystem::remove(index);
}
BENCHMARK(BM_IndexFindCachedVsNoCache)->UseManualTime()->Unit(benchmark::kMillisecond);

// 20,000 appends to an exclusive table whose open index takes every new key.
void BM_IndexedAppendCachedVsNoCache(benchmark::State& state)
{
    EngineScope engine;
    const std::string table = benchFile("bench_keyed.dbf");
    const std::string index = benchFile("bench_keyed.ndx");
    // Each side starts again from an empty table and indexes it before appending, so the index
    // gets its keys one by one. Seed 3 gives both sides the same keys. Creating the files and
    // closing the area are timed too, and the close must come last because the other side then
    // uses the same two paths.
    auto appends = [&](const std::string& options) {
        openTable(table, 0);
        tz::Index_On("NOMBRE", index + options);
        std::mt19937 random(3);
        for (int32_t k = 0; k < 20000; ++k) {
            setRow(nameOf(random()), k);
            tz::Append();
        }
        tz::CloseArea();
    };
    bench::RunPaired(
        state, [&] { appends(""); }, [&] { appends(" NOCACHE"); });
    state.SetItemsProcessed(state.iterations() * 20000);
    std::filesystem::remove(table);
    std::filesystem::remove(index);
}
BENCHMARK(BM_IndexedAppendCachedVsNoCache)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
