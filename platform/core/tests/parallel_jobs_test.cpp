#include "platform/core/parallel_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The calling thread does its own work while the waiting threads run every job: the work waits
// for all of them to end before it returns, which only threads other than the caller can bring
// about. Without jobs, the work is still done.
TEST(RunAlongside, TheCallerWorksWhileOtherThreadsRunTheJobs)
{
    for (std::size_t count : {0u, 1u, 5u}) {
        std::mutex mutex;
        std::condition_variable ended;
        std::vector<int> runs(count, 0);
        std::vector<std::thread::id> runners(count);
        std::size_t done = 0;
        const auto job = [&](std::size_t i) {
            std::lock_guard lock(mutex);
            ++runs[i];
            runners[i] = std::this_thread::get_id();
            if (++done == count)
                ended.notify_all();
        };
        int works = 0;
        bool allEndedDuringTheWork = false;
        std::thread::id worker;
        const auto work = [&] {
            ++works;
            worker = std::this_thread::get_id();
            std::unique_lock lock(mutex);
            allEndedDuringTheWork = ended.wait_for(lock, std::chrono::seconds(30), [&] { return done == count; });
        };
        platform::RunAlongside(count, job, work);
        EXPECT_EQ(works, 1) << count;
        EXPECT_EQ(worker, std::this_thread::get_id()) << count;
        EXPECT_TRUE(allEndedDuringTheWork) << count;
        EXPECT_EQ(runs, std::vector<int>(count, 1)) << count;
        for (const std::thread::id& runner : runners)
            EXPECT_NE(runner, std::this_thread::get_id()) << count;
    }
}

} // namespace
