#pragma once

// A benchmark that runs our code and a plain baseline doing the same work in the same run, one
// after the other in every iteration (alternating which goes first), reports our time as the
// benchmark's time and prints the baseline's time and the ratio of the two beside it. The ratio
// of the processor times of the two (user and system, of this thread) is printed as well: on a
// machine busy with other work it moves far less than the ratio of the clock times.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace bench {

inline double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

template <typename Ours, typename Baseline>
void RunPaired(benchmark::State& state, Ours&& ours, Baseline&& baseline)
{
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0;
    double baselineSeconds = 0;
    double oursCpu = 0;
    double baselineCpu = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double oursTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const bool runOurs = (turn == 0) == oursFirst;
            const auto start = Clock::now();
            const double cpuStart = ThreadSeconds();
            if (runOurs)
                ours();
            else
                baseline();
            const double cpu = ThreadSeconds() - cpuStart;
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (runOurs) {
                oursTime = seconds;
                oursSeconds += seconds;
                oursCpu += cpu;
            } else {
                baselineSeconds += seconds;
                baselineCpu += cpu;
            }
        }
        oursFirst = !oursFirst;
        state.SetIterationTime(oursTime);
    }
    const double n = double(state.iterations());
    state.counters["baseline_ms"] = baselineSeconds * 1000 / n;
    state.counters["ratio"] = baselineSeconds > 0 ? oursSeconds / baselineSeconds : 0;
    state.counters["cpu_ratio"] = baselineCpu > 0 ? oursCpu / baselineCpu : 0;
}

} // namespace bench
