#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

namespace platform {

// Runs job(0) to job(count - 1) at once, on the calling thread and on threads kept waiting for such
// work, and returns when all have ended. A job no thread is free for runs on the calling thread.
// The jobs must not throw.
void RunAtOnce(std::size_t count, const std::function<void(std::size_t)>& job);
// RunAtOnce with every job handed to the waiting threads while the calling thread does
// `alongside`, rather than wait for them; it then takes the jobs still left. `alongside` must not
// throw.
void RunAlongside(std::size_t count, const std::function<void(std::size_t)>& job, const std::function<void()>& alongside);

// Starts, on a thread of its own, as many threads waiting for the jobs of RunAtOnce and
// RunAlongside as make `count` in all (within the most there may be), and returns at once: a caller
// that knows how many jobs will soon run at once, while it has other work to do first, spares
// those jobs the wait for threads to start.
void StartWaitingThreads(std::size_t count);
// The name each waiting thread bears, as the system's tools show it: a profile, or a count of the
// threads, tells them apart from the process's other threads.
inline constexpr char kWaitingThreadName[] = "waiting-thread";

// Lowers `value` (a std::atomic or a std::atomic_ref) to `candidate` unless a job has already put a
// lower one there, and answers what it held before: the lowest of what jobs find, whichever finds
// it first.
template <class Atomic>
typename Atomic::value_type LowerAtomically(Atomic& value, typename Atomic::value_type candidate)
{
    typename Atomic::value_type before = value.load(std::memory_order_relaxed);
    while (candidate < before && !value.compare_exchange_weak(before, candidate, std::memory_order_relaxed)) {
    }
    return before;
}

// The most jobs that share out one piece of work, however many processors the machine has.
constexpr std::size_t kMostJobs = 16;
// The processors this process may run on, at most kMostJobs.
std::size_t ProcessorsToRunOn();

// How many jobs should share `items` items: one for each processor, as long as each gets at least
// `leastPerJob` of them (a thread woken for fewer costs more than it saves); at least 1. A job of
// work already shared out (on any thread) gets 1: the processors are taken by its wave.
std::size_t JobsFor(std::size_t items, std::size_t leastPerJob);

// Hands the items 0..count-1 to `jobs` jobs run at once, as work(job, first, end) with job 0..jobs-1
// and [first, end) the next `run` items nobody has taken, in order, until none is left: a job whose
// thread the system sets aside holds up one run only. With one job (or one run) every item goes in
// one call on the calling thread. What a job throws is raised again on the calling thread once all
// have ended (the first job's that failed), so that none is lost on another thread.
template <class Work>
void RunInRuns(std::size_t count, std::size_t run, std::size_t jobs, Work work)
{
    run = std::max<std::size_t>(run, 1);
    jobs = std::min(jobs, (count + run - 1) / run);
    if (jobs <= 1) {
        work(std::size_t{0}, std::size_t{0}, count);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::vector<std::exception_ptr> failures(jobs);
    RunAtOnce(jobs, [&](std::size_t job) {
        try {
            for (std::size_t first = next.fetch_add(run); first < count; first = next.fetch_add(run))
                work(job, first, std::min(first + run, count));
        } catch (...) {
            failures[job] = std::current_exception();
        }
    });
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace platform
