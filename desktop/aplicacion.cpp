#include "desktop/aplicacion.h"

#include "platform/core/message_box.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_spanish.h"

#include <stdexcept>

namespace shared {

namespace {

std::optional<int> codigoDetencion;

} // namespace

bool Protege(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const ProgramaDetenido&) {
        // Already shown and saved; the event loop is ending.
    } catch (const std::exception& e) {
        platform::ShowException(e);
    } catch (...) {
        platform::ShowException(std::runtime_error("Error inesperado"));
    }
    return false;
}

void InstalaDetencion(std::function<void()> guardaTrabajo)
{
    codigoDetencion.reset();
    platform::setHaltHandler([guardaTrabajo](const std::string& text, const std::string& caption, int exitCode) {
        platform::messageBoxService().show(text, caption, platform::MbOk | platform::MbIconStop);
        if (!codigoDetencion) {
            codigoDetencion = exitCode == 0 ? 1 : exitCode;
            if (guardaTrabajo)
                Protege(guardaTrabajo);
            QCoreApplication::exit(*codigoDetencion);
        }
        throw ProgramaDetenido{*codigoDetencion};
    });
}

std::optional<int> CodigoDetencion()
{
    return codigoDetencion;
}

TAplicacion::TAplicacion(int& argc, char** argv) : QApplication(argc, argv)
{
    platform::InstallQtSpanishTexts();
}

bool TAplicacion::notify(QObject* receiver, QEvent* event)
{
    bool resultado = false;
    Protege([&] { resultado = QApplication::notify(receiver, event); });
    return resultado;
}

} // namespace shared
