// Building an index tree over 100,000 numeric keys (sorted in runs, merged through a temporary
// file, written bottom-up) beside a plain in-memory sort of the same keys.
#include "engine/index/tz_index_build.h"
#include "engine/index/tz_ndx_format.h"
#include "platform/core/shared_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kKeys = 100000;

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
    const std::string path = "/tmp/ndx_bench_" + std::to_string(getpid()) + ".ndx";
    for (auto _ : state) {
        platform::SharedFile file;
        file.create(path);
        auto built = tz::BuildIndexTree(file, path, 8, tz::KeyCompareFor('N'), false, kKeys,
                                        [&](int32_t record, uint8_t* key) {
                                            std::memcpy(key, &keys[record - 1], 8);
                                            return true;
                                        });
        benchmark::DoNotOptimize(built.rootPage);
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_BuildIndexTree)->Unit(benchmark::kMillisecond);

void BM_StdSortSameKeys(benchmark::State& state)
{
    const auto keys = randomKeys();
    for (auto _ : state) {
        std::vector<std::pair<double, int32_t>> items(kKeys);
        for (int32_t i = 0; i < kKeys; ++i)
            items[i] = {keys[i], i + 1};
        std::sort(items.begin(), items.end());
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_StdSortSameKeys)->Unit(benchmark::kMillisecond);

} // namespace
