/*
 * Checks that due shots run in start order when messages are processed and that a stopped one does
 * not, on the service the tests share through timerService.
 */
#include "platform/core/timer_service.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Without a window system the shots wait in the service's own queue until messages are processed.
TEST(HeadlessTimerService, DueShotsRunWhenMessagesAreProcessed)
{
    platform::TTimerService& timers = platform::timerService();
    std::vector<int> ran;
    int first = timers.StartTimer(0, [&] { ran.push_back(1); });
    timers.StartTimer(0, [&] { ran.push_back(2); });
    // A negative wait counts as 0, so this shot is due at once, after the two before it.
    timers.StartTimer(-5, [&] { ran.push_back(3); });
    int later = timers.StartTimer(3600000, [&] { ran.push_back(4); });
    EXPECT_NE(first, later);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(timers.ProcessMessages());
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    // The service outlives the test, and this shot refers to a local of it.
    timers.StopTimer(later);
    timers.StopTimer(first);
    EXPECT_TRUE(timers.ProcessMessages());
    EXPECT_EQ(ran.size(), 3u);
}

TEST(HeadlessTimerService, StoppedShotNeverRuns)
{
    platform::TTimerService& timers = platform::timerService();
    bool ran = false;
    int id = timers.StartTimer(0, [&] { ran = true; });
    timers.StopTimer(id);
    timers.ProcessMessages();
    EXPECT_FALSE(ran);
}

} // namespace
