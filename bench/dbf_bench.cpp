// Appending and scanning 100,000 records of the node table, beside raw writes and reads of the
// same bytes, to show what the engine adds to the I/O.
#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_workarea.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 100000;

std::string benchFile(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

void createNodeTable(const std::string& name)
{
    std::vector<tz::FieldDefinition> fields = {
        {"nodo", 'N', 4, 0}, {"desc", 'N', 4, 0}, {"corx", 'N', 12, 5}, {"cory", 'N', 12, 5}, {"rele", 'L', 1, 0}};
    tz::DbfTable table;
    tz::CreateDbf(table, name, fields);
}

void appendNodes()
{
    for (int k = 1; k <= kRecords; ++k) {
        int64_t index = k;
        double x = k * 0.25, y = -k * 0.5;
        std::memcpy(tz::FieldAddress(1), &index, sizeof index);
        std::memcpy(tz::FieldAddress(2), &index, sizeof index);
        std::memcpy(tz::FieldAddress(3), &x, sizeof x);
        std::memcpy(tz::FieldAddress(4), &y, sizeof y);
        *tz::FieldAddress(5) = k % 2;
        tz::Append();
    }
}

void BM_EngineAppend(benchmark::State& state)
{
    tz::StartEngine();
    const std::string name = benchFile("bench_nodes.dbf");
    for (auto _ : state) {
        createNodeTable(name);
        tz::Use(name + " EXCLUSIVE");
        appendNodes();
        tz::CloseArea();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    std::filesystem::remove(name);
}
BENCHMARK(BM_EngineAppend)->Unit(benchmark::kMillisecond);

void BM_EngineScan(benchmark::State& state)
{
    tz::StartEngine();
    const std::string name = benchFile("bench_scan.dbf");
    createNodeTable(name);
    tz::Use(name + " EXCLUSIVE");
    appendNodes();
    for (auto _ : state) {
        double sum = 0;
        for (int32_t r = 1; r <= kRecords; ++r) {
            tz::ReadRecord(*tz::CurrentWorkArea(), r);
            double x = 0;
            std::memcpy(&x, tz::FieldAddress(3), sizeof x);
            sum += x;
        }
        benchmark::DoNotOptimize(sum);
    }
    tz::CloseArea();
    state.SetItemsProcessed(state.iterations() * kRecords);
    std::filesystem::remove(name);
}
BENCHMARK(BM_EngineScan)->Unit(benchmark::kMillisecond);

// The same bytes (34 per record) written and read one record per call, with no conversion.
void BM_RawWrite(benchmark::State& state)
{
    const std::string name = benchFile("bench_raw.bin");
    const char record[] = "    1   1     0.25000    -0.50000T";
    for (auto _ : state) {
        std::FILE* f = std::fopen(name.c_str(), "wb");
        for (int k = 0; k < kRecords; ++k)
            std::fwrite(record, 1, 34, f);
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    std::filesystem::remove(name);
}
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);

void BM_RawRead(benchmark::State& state)
{
    const std::string name = benchFile("bench_raw_read.bin");
    std::vector<char> all(size_t(kRecords) * 34, ' ');
    std::FILE* f = std::fopen(name.c_str(), "wb");
    std::fwrite(all.data(), 1, all.size(), f);
    std::fclose(f);
    char record[34];
    for (auto _ : state) {
        f = std::fopen(name.c_str(), "rb");
        size_t total = 0;
        for (int k = 0; k < kRecords; ++k)
            total += std::fread(record, 1, 34, f);
        std::fclose(f);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    std::filesystem::remove(name);
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

} // namespace
