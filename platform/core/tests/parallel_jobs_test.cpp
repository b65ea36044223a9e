#include "platform/core/parallel_jobs.h"

#include "testdata/support/process_reads.h"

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


// Jobs handed out while every waiting thread is held by the jobs of another wave (the syncs an
// opening runs beside its reading) get threads of their own: two jobs that each wait for the other
// to start both start, though the first wave's jobs wait until the second has ended.
TEST(RunAtOnce, JobsHandedOutWhileTheWaitingThreadsAreBusyGetThreadsOfTheirOwn)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool secondEnded = false;
    std::size_t firstStarted = 0;
    // More jobs than the other tests leave threads waiting, within the most threads there are.
    constexpr std::size_t kFirst = 48;
    std::thread first([&] {
        platform::RunAtOnce(kFirst, [&](std::size_t) {
            std::unique_lock lock(mutex);
            ++firstStarted;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(30), [&] { return secondEnded; });
        });
    });
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return firstStarted == kFirst; }));
    }
    std::size_t secondStarted = 0;
    bool bothStarted = true;
    platform::RunAtOnce(2, [&](std::size_t) {
        std::unique_lock lock(mutex);
        ++secondStarted;
        changed.notify_all();
        if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return secondStarted == 2; }))
            bothStarted = false;
    });
    {
        std::lock_guard lock(mutex);
        secondEnded = true;
    }
    changed.notify_all();
    first.join();
    EXPECT_TRUE(bothStarted);
}

// Threads asked for ahead of the work come on their own, while the caller goes on, and then take
// the jobs handed out: as many jobs as were asked for, each waiting for all to start, all start
// without one more thread. Asking again for fewer starts none.
TEST(StartWaitingThreads, TheThreadsComeAheadOfTheWorkAndTakeIt)
{
    constexpr std::size_t kThreads = 6;
    const std::size_t before = testsupport::ThreadsOfThisProcess();
    const auto waiting = [] { return testsupport::ThreadsNamed(platform::kWaitingThreadName); };
    const std::size_t waitingBefore = waiting();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The thread that starts the waiting ones ends once they are there; until then the process has
    // a thread more than the waiting ones, which on a loaded machine may take a while to go. It
    // exists as soon as StartWaitingThreads returns. The waiting threads are counted first: a
    // thread started between the two counts makes them differ, never agree.
    const auto waitForTheStarterToGo = [&] {
        while (std::chrono::steady_clock::now() < deadline) {
            const std::size_t named = waiting();
            if (testsupport::ThreadsOfThisProcess() == before + named - waitingBefore)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    platform::StartWaitingThreads(kThreads);
    while (waiting() < waitingBefore + kThreads && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    waitForTheStarterToGo();
    ASSERT_EQ(waiting(), waitingBefore + kThreads);
    ASSERT_EQ(testsupport::ThreadsOfThisProcess(), before + kThreads);

    std::mutex mutex;
    std::condition_variable started;
    std::size_t count = 0;
    bool allStarted = true;
    platform::RunAtOnce(kThreads + 1, [&](std::size_t) {
        std::unique_lock lock(mutex);
        ++count;
        started.notify_all();
        if (!started.wait_for(lock, std::chrono::seconds(10), [&] { return count == kThreads + 1; }))
            allStarted = false;
    });
    EXPECT_TRUE(allStarted);
    platform::StartWaitingThreads(2);
    waitForTheStarterToGo();
    EXPECT_EQ(testsupport::ThreadsOfThisProcess(), before + kThreads);
    EXPECT_EQ(waiting(), waitingBefore + kThreads);
}

// A wave wakes a waiting thread for each job it hands out, not every thread there is: the others
// would only wake to find the jobs taken, and wait again.
TEST(RunAlongside, AWaveWakesAWaitingThreadForEachJobItHandsOut)
{
    constexpr std::size_t kThreads = 16;
    constexpr long kWaves = 50;
    platform::StartWaitingThreads(kThreads);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (testsupport::ThreadsNamed(platform::kWaitingThreadName) < kThreads
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const long before = testsupport::WaitsOfThisProcess();
    for (long wave = 0; wave < kWaves; ++wave)
        platform::RunAlongside(1, [](std::size_t) {}, [] {});
    // Each wave: the thread woken, and maybe the caller waiting for its job to end.
    EXPECT_LT(testsupport::WaitsOfThisProcess() - before, kWaves * 4);
}

// Work shared out is shared out once: a job that would share its own work out again, on whichever
// thread it runs, does it alone, as the wave's other jobs already take the processors; outside a
// wave the work goes to as many jobs as the process has processors, within the cap.
TEST(JobsFor, AJobOfWorkSharedOutDoesItsOwnWorkAlone)
{
    const std::size_t processors = platform::ProcessorsToRunOn();
    EXPECT_GE(processors, 1u);
    EXPECT_LE(processors, platform::kMostJobs);
    EXPECT_EQ(platform::JobsFor(1000000, 1), processors);
    EXPECT_EQ(platform::JobsFor(10, 100), 1u);
    std::vector<std::size_t> insideJobs(4, 0);
    platform::RunAtOnce(insideJobs.size(), [&](std::size_t job) { insideJobs[job] = platform::JobsFor(1000000, 1); });
    EXPECT_EQ(insideJobs, std::vector<std::size_t>(4, 1));
    std::size_t beside = 0;
    platform::RunAlongside(2, [](std::size_t) {}, [&] { beside = platform::JobsFor(1000000, 1); });
    EXPECT_EQ(beside, processors);
    EXPECT_EQ(platform::JobsFor(1000000, 1), processors);
}

} // namespace
