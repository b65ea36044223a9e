#include "platform/ui/qt_timer_service.h"

#include <QApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The application exists for the whole test program, created when the tests start (never at
// static initialisation: the test lister runs this binary too).
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "platform_ui_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance())
            app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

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
    timers.StopTimer(stopped);
    timers.StopTimer(stopped);
    EXPECT_TRUE(ran.empty());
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
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    EXPECT_FALSE(timers.ProcessMessages());
}

} // namespace
