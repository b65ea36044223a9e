#pragma once

// The timer service on Qt's timers and event loop: timer shots run on the window thread from its
// event loop, so work that waits through them never needs a thread of its own.

#include "platform/core/timer_service.h"

#include <QElapsedTimer>
#include <QObject>

#include <map>

class QTimer;

namespace platform {

class TQtTimerService : public QObject, public TTimerService {
    Q_OBJECT
public:
    // The QCoreApplication must exist; the service watches it for a request to quit.
    TQtTimerService();
    ~TQtTimerService() override;

    std::int64_t Milliseconds() override;
    int StartTimer(int milliseconds, std::function<void()> action) override;
    void StopTimer(int id) override;
    void Sleep(int milliseconds) override;
    void Yield() override;
    bool ProcessMessages() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QElapsedTimer clock_;
    std::map<int, QTimer*> timers_;
    int lastId_ = 0;
    bool quitRequested_ = false;
};

// Lets the pending events of the event loop run once. What runs there (painting among it) may leave
// the wide vector registers in use: they come back clear for the numeric work that goes on.
void LetQtEventsRun();

// Installs one Qt timer service for the program (the QApplication must exist) and removes it.
void InstallQtTimerService();
void UninstallQtTimerService();

} // namespace platform
