/*
 * Runs single-shot timers from Qt's event loop and notes when the application is asked to quit. A
 * timer stays in timers_ from StartTimer until it fires or StopTimer removes it, whichever comes
 * first. One instance is installed at a time, and LetQtEventsRun is the step through which waiting
 * code lets its timers fire.
 */
#include "platform/ui/qt_timer_service.h"

#include "platform/core/vector_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace platform {

TQtTimerService::TQtTimerService()
{
    clock_.start();
    QCoreApplication::instance()->installEventFilter(this);
}

TQtTimerService::~TQtTimerService()
{
    // The application may already be gone at exit, and its filters with it.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    for (auto& [id, timer] : timers_)
        delete timer;
}

std::int64_t TQtTimerService::Milliseconds()
{
    return clock_.elapsed();
}

int TQtTimerService::StartTimer(int milliseconds, std::function<void()> action)
{
    // Ids start at 1 and are not reused, so an old id cannot stop a newer timer.
    int id = ++lastId_;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, action = std::move(action)] {
        // The entry is removed before the action runs, so the action may start timers or stop its
        // own id without harm. The timer is still emitting its signal here, hence deleteLater
        // instead of delete.
        auto it = timers_.find(id);
        if (it == timers_.end())
            return;
        it->second->deleteLater();
        timers_.erase(it);
        action();
    });
    timers_[id] = timer;
    // A negative delay counts as zero and fires on a coming pass of the event loop, never inside
    // this call.
    timer->start(std::max(milliseconds, 0));
    return id;
}

void TQtTimerService::StopTimer(int id)
{
    auto it = timers_.find(id);
    // An id that has fired or was already stopped is ignored.
    if (it == timers_.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

void TQtTimerService::Sleep(int milliseconds)
{
    // Blocks the thread: no event is handled and no timer fires meanwhile.
    QThread::msleep(static_cast<unsigned long>(std::max(milliseconds, 0)));
}

void TQtTimerService::Yield()
{
    QThread::yieldCurrentThread();
}

bool TQtTimerService::ProcessMessages()
{
    LetQtEventsRun();
    // Once a quit has been noted this stays false for the life of the service, so a waiting loop
    // must leave when it sees it.
    return !quitRequested_ && !QCoreApplication::closingDown();
}

// A request to quit still reaches the application: it is only noted here, so that waits that let
// messages through can end.
bool TQtTimerService::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
        quitRequested_ = true;
    return QObject::eventFilter(watched, event);
}

namespace {

std::unique_ptr<TQtTimerService>& installedService()
{
    static std::unique_ptr<TQtTimerService> service;
    return service;
}

} // namespace

void LetQtEventsRun()
{
    QCoreApplication::processEvents();
    ClearWideVectorState();
}

void InstallQtTimerService()
{
    // Cleared first, so the core holds no pointer to the old service when the assignment below
    // destroys it.
    setTimerService(nullptr);
    installedService() = std::make_unique<TQtTimerService>();
    setTimerService(installedService().get());
}

void UninstallQtTimerService()
{
    // Unhooked before it is destroyed, for the same reason as on installing.
    setTimerService(nullptr);
    installedService().reset();
}

} // namespace platform
