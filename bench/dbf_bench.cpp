// Appending and scanning the records of a node table, beside buffered writes and reads of the
// very same bytes, to show what the engine adds to the I/O. The scan runs at 100,000 and at
// 1,000,000 records, so that a cost growing faster than the file shows in the ratio.
#include "bench/paired.h"

#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_lock.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_workarea.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string benchFile(const std::string& name)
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

void appendNodes(int records)
{
    for (int k = 1; k <= records; ++k) {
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

void writeTable(const std::string& name, int records, bool exclusive)
{
    createNodeTable(name);
    tz::Use(name + (exclusive ? " EXCLUSIVE" : ""));
    if (!exclusive)
        tz::ALock();
    appendNodes(records);
    if (!exclusive)
        tz::Unlock();
    tz::CloseArea();
}

std::vector<char> fileBytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr size_t kHeader = 32 + 5 * 32 + 1;
constexpr size_t kRecord = 34;

// The bytes of the table written as the header, one fwrite per record and the end mark, through
// the stream's own buffer or through one as large as the engine's.
void fwriteRecords(const std::string& name, const std::vector<char>& bytes, int records, size_t buffer = 0)
{
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (buffer > 0)
        std::setvbuf(f, nullptr, _IOFBF, buffer);
    std::fwrite(bytes.data(), 1, kHeader, f);
    for (int k = 0; k < records; ++k)
        std::fwrite(bytes.data() + kHeader + k * kRecord, 1, kRecord, f);
    std::fwrite(bytes.data() + kHeader + records * kRecord, 1, 1, f);
    std::fclose(f);
}

// What a table held exclusively keeps in memory before it writes.
constexpr size_t kEngineBuffer = 65536;

void appendPaired(benchmark::State& state, bool exclusive, size_t baselineBuffer = 0)
{
    tz::StartEngine();
    const int records = int(state.range(0));
    const std::string name = benchFile("bench_append.dbf");
    const std::string raw = benchFile("bench_append_raw.bin");
    writeTable(name, records, exclusive);
    const std::vector<char> bytes = fileBytes(name);
    bench::RunPaired(
        state, [&] { writeTable(name, records, exclusive); }, [&] { fwriteRecords(raw, bytes, records, baselineBuffer); });
    state.SetItemsProcessed(state.iterations() * records);
    std::filesystem::remove(name);
    std::filesystem::remove(raw);
}

void BM_AppendExclusive(benchmark::State& state)
{
    appendPaired(state, true);
}
BENCHMARK(BM_AppendExclusive)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same beside writes buffered as the engine buffers them: stdio's own buffer is the file
// system's block, a sixteenth of the engine's, so the baseline above makes sixteen times the calls.
void BM_AppendExclusiveVsSameBuffer(benchmark::State& state)
{
    appendPaired(state, true, kEngineBuffer);
}
BENCHMARK(BM_AppendExclusiveVsSameBuffer)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Shared use: the append lock held around the appends, as the programs' batch writes do.
void BM_AppendShared(benchmark::State& state)
{
    appendPaired(state, false);
}
BENCHMARK(BM_AppendShared)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The buffered reads of the same bytes, record by record.
void freadRecords(const std::string& name, int records)
{
    std::FILE* f = std::fopen(name.c_str(), "rb");
    char record[kRecord];
    std::fseek(f, long(kHeader), SEEK_SET);
    size_t total = 0;
    for (int k = 0; k < records; ++k)
        total += std::fread(record, 1, kRecord, f);
    std::fclose(f);
    benchmark::DoNotOptimize(total);
}

// One read of the file per record, as a shared table must make: another process may have changed
// any record since it was last read.
void preadRecords(const std::string& name, int records)
{
    const int fd = ::open(name.c_str(), O_RDONLY);
    char record[kRecord];
    size_t total = 0;
    for (int k = 0; k < records; ++k)
        total += size_t(::pread(fd, record, kRecord, off_t(kHeader + size_t(k) * kRecord)));
    ::close(fd);
    benchmark::DoNotOptimize(total);
}

enum class ScanBaseline { BufferedReads, OneReadPerRecord };

void scanPaired(benchmark::State& state, bool exclusive, ScanBaseline baseline = ScanBaseline::BufferedReads)
{
    tz::StartEngine();
    const int records = int(state.range(0));
    const std::string name = benchFile("bench_scan.dbf");
    writeTable(name, records, true);
    tz::Use(name + (exclusive ? " EXCLUSIVE" : ""));
    bench::RunPaired(
        state,
        [&] {
            // As a program walks a table: from the first record to the end, one field read from each.
            double sum = 0;
            int visited = 0;
            for (tz::GoTop(); !tz::dEOF(); tz::Skip(1)) {
                double x = 0;
                std::memcpy(&x, tz::FieldAddress(3), sizeof x);
                sum += x;
                ++visited;
            }
            if (visited != records)
                state.SkipWithError("the scan did not visit every record");
            benchmark::DoNotOptimize(sum);
        },
        [&] {
            if (baseline == ScanBaseline::BufferedReads)
                freadRecords(name, records);
            else
                preadRecords(name, records);
        });
    tz::CloseArea();
    state.SetItemsProcessed(state.iterations() * records);
    std::filesystem::remove(name);
}

void BM_ScanExclusive(benchmark::State& state)
{
    scanPaired(state, true);
}
BENCHMARK(BM_ScanExclusive)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScanShared(benchmark::State& state)
{
    scanPaired(state, false);
}
BENCHMARK(BM_ScanShared)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The shared scan beside the one read per record it cannot do without: what the engine adds to
// the reads themselves.
void BM_ScanSharedVsOneReadPerRecord(benchmark::State& state)
{
    scanPaired(state, false, ScanBaseline::OneReadPerRecord);
}
BENCHMARK(BM_ScanSharedVsOneReadPerRecord)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
