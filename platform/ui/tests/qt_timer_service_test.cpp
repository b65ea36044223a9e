/*
 * Checks that timer shots run from the event loop in order of due time, and that letting messages
 * through reports a request to quit. The first test works through the installed global service,
 * the second through a local instance.
 */
#include "platform/ui/qt_timer_service.h"
#include "testdata/support/qt_application.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

const auto* const environment = testsupport::kQtApplication<>;

TEST(QtTimerService, ShotsRunFromTheEventLoopByDueTime)
{
    platform::InstallQtTimerService();
    platform::TTimerService& timers = platform::timerService();
    std::vector<int> ran;
    std::int64_t started = timers.Milliseconds();
    timers.StartTimer(30, [&] { ran.push_back(30); });
    int stopped = timers.StartTimer(10, [&] { ran.push_back(10); });
    timers.StartTimer(0, [&] {
        ran.push_back(0);
        // A shot started from a shot runs later, from the loop as well.
        timers.StartTimer(5, [&] { ran.push_back(5); });
    });
    // Stopping the same shot twice must be harmless, and its 10 must not appear in the results.
    timers.StopTimer(stopped);
    timers.StopTimer(stopped);
    EXPECT_TRUE(ran.empty());
    // Three shots remain: 0 runs first and starts the 5, which falls due before the 30.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 3; }, 5000));
    EXPECT_EQ(ran, (std::vector<int>{0, 5, 30}));
    EXPECT_GE(timers.Milliseconds() - started, 30);
    EXPECT_TRUE(timers.ProcessMessages());
    platform::UninstallQtTimerService();
}

TEST(QtTimerService, ARequestToQuitEndsWaitsThatLetMessagesThrough)
{
    platform::TQtTimerService timers;
    EXPECT_TRUE(timers.ProcessMessages());
    // The event is allocated with new because postEvent takes ownership of it.
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    EXPECT_FALSE(timers.ProcessMessages());
}

} // namespace
