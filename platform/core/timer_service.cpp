/*
 * Provides the headless timer service and the pointer through which callers reach the installed
 * one. StartTimer files a shot under its due time and id, and ProcessMessages takes the due ones
 * from the front of the map and runs them on the calling thread. Nothing here is locked, so the
 * calls have to come from one thread.
 */
#include "platform/core/timer_service.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Shots wait in a queue ordered by due time, then by start order; ProcessMessages runs the due ones.
class HeadlessTimers : public TTimerService {
public:
    std::int64_t Milliseconds() override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    int StartTimer(int milliseconds, std::function<void()> action) override
    {
        int id = ++lastId_;
        // The id in the key keeps shots due in the same millisecond apart and in start order.
        shots_.emplace(std::pair(Milliseconds() + std::max(milliseconds, 0), id), std::move(action));
        return id;
    }

    void StopTimer(int id) override
    {
        // The map is ordered by due time, so finding an id means walking it.
        for (auto it = shots_.begin(); it != shots_.end(); ++it)
            if (it->first.second == id) {
                shots_.erase(it);
                return;
            }
    }

    void Sleep(int milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
    void Yield() override { std::this_thread::yield(); }

    bool ProcessMessages() override
    {
        std::int64_t now = Milliseconds();
        // Due shots leave the map before the first one runs, so an action may start or stop timers
        // without upsetting the loop, and a shot it starts with 0 waits for the next call.
        std::vector<std::function<void()>> due;
        while (!shots_.empty() && shots_.begin()->first.first <= now) {
            due.push_back(std::move(shots_.begin()->second));
            shots_.erase(shots_.begin());
        }
        for (auto& action : due)
            action();
        return true;
    }

private:
    std::map<std::pair<std::int64_t, int>, std::function<void()>> shots_;
    int lastId_ = 0;
};

HeadlessTimers headlessTimers;
TTimerService* installedTimers = &headlessTimers;

} // namespace

TTimerService& timerService() { return *installedTimers; }
void setTimerService(TTimerService* service) { installedTimers = service ? service : &headlessTimers; }

} // namespace platform
