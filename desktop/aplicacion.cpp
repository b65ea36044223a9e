#include "desktop/aplicacion.h"

#include "platform/core/message_box.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_spanish.h"

#include <QFontMetrics>
#include <QTimer>

namespace shared {

namespace {

std::optional<int> codigoDetencion;

// Spanish is the locale of what the application shows from its first use of a locale, as it is made.
int& EnEspanol(int& argc)
{
    platform::UseSpanishLocale();
    return argc;
}

} // namespace

void PreparaFuentes(QObject& dueno, std::function<std::vector<QFont>()> fuentes)
{
    QTimer::singleShot(0, &dueno, [fuentes = std::move(fuentes)] {
        QString ascii;
        for (char16_t c = u' '; c <= u'~'; ++c)
            ascii += QChar(c);
        for (const QFont& fuente : fuentes())
            QFontMetrics(fuente).horizontalAdvance(ascii);
    });
}

void InstalaDetencion(std::function<void()> guardaTrabajo)
{
    codigoDetencion.reset();
    platform::setHaltHandler([guardaTrabajo](const std::string& text, const std::string& caption, int exitCode) {
        platform::messageBoxService().show(text, caption, platform::MbOk | platform::MbIconStop);
        if (!codigoDetencion) {
            codigoDetencion = exitCode == 0 ? 1 : exitCode;
            if (guardaTrabajo)
                platform::Guarded(guardaTrabajo);
            QCoreApplication::exit(*codigoDetencion);
        }
        throw platform::ProgramHalted{*codigoDetencion};
    });
}

std::optional<int> CodigoDetencion()
{
    return codigoDetencion;
}

TAplicacion::TAplicacion(int& argc, char** argv) : QApplication(EnEspanol(argc), argv)
{
    // The application took the C library's locale from the environment: files, keys and project
    // texts take "." as decimal point whatever the user's locale.
    platform::ResetFileLocale();
    platform::InstallQtSpanishTexts();
}

bool TAplicacion::notify(QObject* receiver, QEvent* event)
{
    bool resultado = false;
    platform::Guarded([&] { resultado = QApplication::notify(receiver, event); });
    return resultado;
}

} // namespace shared
