#pragma once

// The application around the programs' windows. Every event handler runs under platform::Guarded:
// no exception crosses Qt. An exception that reaches a handler is reported as the class library's
// application did (a message box with its text); an ordinary fault the user can mend (a full disk,
// a table missing or damaged: an engine error that raised instead of halting) is told in Spanish,
// saying what to do, and the program goes on; an engine error that ends the program has already
// been shown, the project text saved and the event loop told to end.

#include "platform/core/ui_services.h"

#include <QApplication>
#include <QFont>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace shared {

// Installs the halt handler of the engine's unexpected errors: it shows the error, runs
// `guardaTrabajo` (which saves what the user would lose), ends the event loop with the error's
// code and leaves the failing routine by throwing platform::ProgramHalted.
void InstalaDetencion(std::function<void()> guardaTrabajo);
// The exit code once the program has been halted; nothing while it runs normally.
std::optional<int> CodigoDetencion();

// Shows a modal window: made under the hourglass, with `padre` as its parent after the given
// arguments, shown, and freed; what it returned.
template <class Dialogo, class... Args> int MuestraModal(QWidget* padre, Args&&... args)
{
    std::unique_ptr<Dialogo> dialogo;
    {
        platform::HourglassCursor espera;
        dialogo = std::make_unique<Dialogo>(std::forward<Args>(args)..., padre);
    }
    return dialogo->exec();
}

// Has the fonts `fuentes` gives found and their printable ASCII glyphs measured once the message
// loop first waits, on behalf of `dueno`: a window that first shows them in the middle of a run,
// the message pane or the progress box, then finds them ready rather than loading them while the
// user waits for the run. They are asked for then, once the window's maker has set its fonts.
void PreparaFuentes(QObject& dueno, std::function<std::vector<QFont>()> fuentes);

// The application: every event goes through platform::Guarded, and Qt's own texts (message-box
// buttons, file dialogs) are Spanish, as are the dates and numbers its dialogs and controls show;
// the C library's locale stays "C" for numbers and dates, which files take.
class TAplicacion : public QApplication {
    Q_OBJECT
public:
    TAplicacion(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace shared
