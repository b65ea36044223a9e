/*
 * Watches the whole application's events for modal windows being shown and hidden. A Show records
 * the widgets that were active, focused and parent at that moment; the matching Hide takes the
 * record out and uses it to pick a window to activate and, if it still fits, a widget to focus.
 * Records are kept per modal window, so nested dialogs each return to their own opener.
 */
#include "platform/ui/modal_focus.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace platform {

namespace {

// A window that can take the activation back: shown, and a window of its own (no splash, popup
// or tooltip).
bool CanBeActivated(const QWidget* window, const QWidget* closing)
{
    if (!window || window == closing || !window->isVisible())
        return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

class ModalFocusReturn : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow() || !window->isModal())
            return false;
        if (event->type() == QEvent::Show) {
            // A Show can come again for a window already recorded; the first record stays, since
            // by now the active window may be the dialog itself.
            if (!opened_.contains(window))
                opened_.insert(window, {QApplication::activeWindow(), QApplication::focusWidget(), window->parentWidget()});
        } else if (const auto found = opened_.find(window); found != opened_.end()) {
            // Copied before the erase, which ends the reference; giving back the focus may also
            // bring new events into this filter.
            const Opener opener = found.value();
            opened_.erase(found);
            GiveBack(opener, window);
        }
        return false;
    }

private:
    // The opener's widgets may be destroyed while the dialog is open; each pointer then reads as
    // null.
    struct Opener {
        QPointer<QWidget> active;
        QPointer<QWidget> focus;
        QPointer<QWidget> parent;
    };

    static QWidget* Target(const Opener& opener, const QWidget* closing)
    {
        if (CanBeActivated(opener.active, closing))
            return opener.active;
        if (opener.parent && CanBeActivated(opener.parent->window(), closing))
            return opener.parent->window();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowType() == Qt::Window && CanBeActivated(w, closing))
                return w;
        return nullptr;
    }

    static void GiveBack(const Opener& opener, const QWidget* closing)
    {
        // Another modal window still open keeps the activation.
        if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != closing)
            return;
        QWidget* target = Target(opener, closing);
        if (!target)
            return;
        target->activateWindow();
        // The old focus widget counts only inside the chosen window: if another window had to be
        // picked, that one keeps its own focus.
        if (opener.focus && opener.focus->window() == target && opener.focus->isVisible())
            opener.focus->setFocus(Qt::ActiveWindowFocusReason);
    }

    QHash<QWidget*, Opener> opened_;
};

std::unique_ptr<ModalFocusReturn> installed;

} // namespace

void InstallModalFocusReturn()
{
    if (installed || !QCoreApplication::instance())
        return;
    installed = std::make_unique<ModalFocusReturn>();
    QCoreApplication::instance()->installEventFilter(installed.get());
}

void UninstallModalFocusReturn()
{
    if (!installed)
        return;
    // The application may have ended already; then only the filter object is left to destroy.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(installed.get());
    installed.reset();
}

} // namespace platform
