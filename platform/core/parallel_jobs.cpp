#include "platform/core/parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Whether this thread is running a job of a wave: a job that would share its work out again finds
// the processors taken by the wave's other jobs, and does it alone.
thread_local bool tInAJob = false;

// The threads that wait for the jobs of one wave wait for the next one too: starting a thread per
// job every time costs more than a job with little left to do (a sync of a file mostly written).
class WaitingThreads {
public:
    // Never destroyed: the threads wait for work until the process ends.
    static WaitingThreads& Shared()
    {
        static WaitingThreads& threads = *new WaitingThreads;
        return threads;
    }

    // Runs job(0) to job(count - 1) at once, on the calling thread and on waiting threads; the jobs
    // no thread is free for (none can be started) run on the calling thread, one after another.
    // While the waiting threads take the jobs, the calling thread does `alongside` first, if any.
    void RunAll(std::size_t count, const std::function<void(std::size_t)>& job, const std::function<void()>* alongside)
    {
        auto wave = std::make_shared<Wave>(count, job);
        const std::size_t handedOut = alongside ? count : std::max<std::size_t>(count, 1) - 1;
        // A forked process has none of its parent's threads: it syncs on its own, and never takes
        // the threads' mutex, which a thread of its parent may have held when it was forked.
        const bool handed = handedOut > 0 && owner_ == ::getpid();
        if (handed) {
            {
                std::lock_guard lock(mutex_);
                reserve(handedOut);
                for (std::size_t i = 0; i < handedOut; ++i)
                    queue_.push_back(wave);
            }
            // One waiting thread woken for each entry, not every thread there is: the others would
            // only wake to find the entries taken, each a switch of a processor the jobs want.
            for (std::size_t i = 0; i < handedOut; ++i)
                wake_.notify_one();
        }
        if (alongside)
            (*alongside)();
        wave->Help();
        {
            std::unique_lock lock(wave->mutex);
            wave->finished.wait(lock, [&] { return wave->done == count; });
        }
        if (handed)
            forget(wave);
    }

    // Starts, on a thread of its own, waiting threads until `count` of them are there: work known to
    // come finds them waiting, and the thread that hands it out starts none while it could work.
    void StartInBackground(std::size_t count)
    {
        if (owner_ != ::getpid())
            return;
        try {
            std::thread([this, count] {
                while (startOneMore(count)) {
                }
            }).detach();
        } catch (const std::system_error&) {
        }
    }

private:
    // One more waiting thread while fewer than `count` are there; false once there are as many, or
    // the system gives no more. The thread is started outside the threads' mutex: a wave handed out
    // meanwhile does not wait for it.
    bool startOneMore(std::size_t count)
    {
        {
            std::lock_guard lock(mutex_);
            if (threads_.size() >= std::min(count, kMostThreads))
                return false;
        }
        std::thread started;
        try {
            started = std::thread([this] { serve(); });
        } catch (const std::system_error&) {
            return false;
        }
        std::lock_guard lock(mutex_);
        threads_.push_back(std::move(started));
        return true;
    }

    struct Wave {
        Wave(std::size_t count, const std::function<void(std::size_t)>& job) : count(count), job(job) {}
        // Takes the jobs nobody has taken yet, one at a time.
        void Help()
        {
            for (std::size_t i = next++; i < count; i = next++) {
                const bool nested = std::exchange(tInAJob, true);
                job(i);
                tInAJob = nested;
                std::lock_guard lock(mutex);
                if (++done == count)
                    finished.notify_all();
            }
        }
        const std::size_t count;
        const std::function<void(std::size_t)>& job;
        // The waiting threads that took an entry of the wave (under the threads' mutex).
        std::size_t helpers = 0;
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        std::condition_variable finished;
        std::size_t done = 0;
    };

    // The entries of a wave finished before every waiting thread came for its entry would count as
    // work still to do, and the next wave would start threads for them. The threads that helped
    // are free again, whether or not they are back yet.
    void forget(const std::shared_ptr<Wave>& wave)
    {
        std::lock_guard lock(mutex_);
        std::erase(queue_, wave);
        busy_ -= wave->helpers;
    }

    // As many threads as jobs wait, `wanted` more included, beside the threads busy with a wave not
    // yet ended, as far as the system gives threads: a wave handed out while others wait on the disk
    // (the syncs an opening runs beside its reading) gets threads of its own rather than wait for
    // theirs. A thread still on its way back from a wave that has ended counts as free: taking it
    // for busy would start a new thread for nearly every wave.
    void reserve(std::size_t wanted)
    {
        while (threads_.size() < std::min(busy_ + queue_.size() + wanted, kMostThreads)) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                return;
            }
        }
    }

    void serve()
    {
        ::pthread_setname_np(::pthread_self(), kWaitingThreadName);
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !queue_.empty(); });
            std::shared_ptr<Wave> wave = std::move(queue_.front());
            queue_.pop_front();
            ++wave->helpers;
            ++busy_;
            lock.unlock();
            wave->Help();
            wave.reset();
            lock.lock();
        }
    }

    static constexpr std::size_t kMostThreads = 64;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Wave>> queue_;
    std::vector<std::thread> threads_;
    // The threads that took an entry of a wave that has not ended.
    std::size_t busy_ = 0;
    const pid_t owner_ = ::getpid();
};

} // namespace

void RunAtOnce(std::size_t count, const std::function<void(std::size_t)>& job)
{
    WaitingThreads::Shared().RunAll(count, job, nullptr);
}

void RunAlongside(std::size_t count, const std::function<void(std::size_t)>& job, const std::function<void()>& alongside)
{
    WaitingThreads::Shared().RunAll(count, job, &alongside);
}

void StartWaitingThreads(std::size_t count)
{
    WaitingThreads::Shared().StartInBackground(count);
}

std::size_t JobsFor(std::size_t items, std::size_t leastPerJob)
{
    if (tInAJob)
        return 1;
    static const std::size_t processors = ProcessorsToRunOn();
    return std::clamp<std::size_t>(items / std::max<std::size_t>(leastPerJob, 1), 1, processors);
}

std::size_t ProcessorsToRunOn()
{
    // The processors the system lets this process run on, which a container or a user's affinity
    // may make fewer than the machine has; at most kMostJobs.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int count = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
    const std::size_t processors = count > 0 ? static_cast<std::size_t>(count) : std::thread::hardware_concurrency();
    return std::clamp<std::size_t>(processors, 1, kMostJobs);
}

} // namespace platform
