#pragma once

// The clock and the timers of the thread that runs the windows. Work that has to wait (an
// animation between its frames) waits through timer shots on that thread instead of blocking a
// thread of its own. The headless default keeps its shots in a queue of its own and runs them
// when messages are processed; the user interface installs one on the window system's timers,
// and tests install a fake clock.

#include <cstdint>
#include <functional>

namespace platform {

class TTimerService {
public:
    virtual ~TTimerService() = default;
    // A monotonic clock in milliseconds.
    virtual std::int64_t Milliseconds() = 0;
    // Runs the action once, from the message loop, when the milliseconds have passed (0: at the next
    // turn of the loop). Answers an id above 0 for StopTimer.
    virtual int StartTimer(int milliseconds, std::function<void()> action) = 0;
    // Forgets a shot that has not run yet; an id that already ran or was stopped is ignored.
    virtual void StopTimer(int id) = 0;
    // Blocks the thread for the milliseconds.
    virtual void Sleep(int milliseconds) = 0;
    // Gives the processor away once.
    virtual void Yield() = 0;
    // Takes and dispatches every waiting message (due timer shots among them); false when the
    // application is quitting.
    virtual bool ProcessMessages() = 0;
};

TTimerService& timerService();
// Installs a timer service; nullptr brings back the headless one. The caller keeps ownership.
void setTimerService(TTimerService* service);

} // namespace platform
