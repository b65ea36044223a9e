#pragma once

// A benchmark that runs our code and a plain baseline doing the same work in the same run, one
// after the other in every iteration (alternating which goes first), reports our time as the
// benchmark's time and prints the baseline's time and the ratio of the two beside it.

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

template <typename Ours, typename Baseline>
void RunPaired(benchmark::State& state, Ours&& ours, Baseline&& baseline)
{
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0;
    double baselineSeconds = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double oursTime = 0;
        double baselineTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool runOurs = (turn == 0) == oursFirst;
            const auto start = Clock::now();
            if (runOurs)
                ours();
            else
                baseline();
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            (runOurs ? oursTime : baselineTime) = seconds;
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(oursTime);
        oursSeconds += oursTime;
        baselineSeconds += baselineTime;
    }
    const double n = double(state.iterations());
    state.counters["baseline_ms"] = baselineSeconds * 1000 / n;
    state.counters["ratio"] = baselineSeconds > 0 ? oursSeconds / baselineSeconds : 0;
}

} // namespace bench
