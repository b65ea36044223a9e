/*
 * Sets up and takes down what the programs share around their main window. The constructor
 * installs the user services, splash, printer and table engine; the derived ProgramaDe then makes
 * the main window and data module and calls Arma for the auxiliary windows. Ejecuta shows the main
 * window and runs the Qt loop. Teardown goes through Desarma and then the base destructor, so the
 * engine outlives the data module.
 */
#include "desktop/programa.h"

#include "desktop/aplicacion.h"
#include "desktop/gif_registration.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr_services.h"
#include "engine/index/tz_index_open.h"
#include "engine/memo/tz_memo.h"
#include "engine/vfile/tz_vfile.h"
#include "gif/gif_image.h"
#include "output/gra_panel.h"
#include "platform/core/message_box.h"
#include "platform/core/printer.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_spanish.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_place.h"
#include "structure/util/project_context.h"

#include <QApplication>

namespace shared {

namespace {

// What an engine error that ends the program must not lose: the text in the editor.
void GuardaTextoAlDetener()
{
    if (FEdt)
        FEdt->GuardaTexto(ArchivoTextoProyecto());
}

// The file dialogs describe the project texts and calculation archives of the three programs.
void DescribeArchivosProyecto()
{
    for (const ProgramIdentity* programa : {&kKtx, &kGvx, &kZmx}) {
        // Drops the extension's first character, so ".KTX" becomes "KTX".
        const std::string sigla = programa->textExtension.substr(1);
        platform::DescribeFileKind(sigla, "Proyecto " + sigla);
        // The byte E1 is "á" in a single-byte Latin code page, not UTF-8; the escape ends at "l",
        // which is no hex digit.
        platform::DescribeFileKind(programa->archiveExtension.substr(1), "C\xE1lculo del proyecto " + sigla + " (comprimido)");
    }
}

} // namespace

MotorTablas::MotorTablas()
{
    tz::StartEngine();
    tz::IndexInit();
    tz::InstallVirtualFiles();
    tz::InstallExpressionServices();
    tz::InstallMemoServices();
}

MotorTablas::~MotorTablas()
{
    tz::StopEngine();
}

CuerpoPrograma::CuerpoPrograma(const TextosPrograma& textos, const std::string& titulo)
{
    gif::RegisterGifFormat();
    platform::InstallQtServices(titulo);
    DescribeArchivosProyecto();
    QApplication::setApplicationName(platform::toQString(titulo));
    InstalaDetencion(GuardaTextoAlDetener);

    splash_ = std::make_unique<TFSpla>(textos);
    splash_->show();
    splash_->repaint();
    // The message loop is not running yet, so pending events are handled here to let the splash
    // appear during the slow start.
    platform::processMessages();

    // Without a printer the reports go to a PDF file, which the user names before each document.
    impresora_ = std::make_unique<platform::TQtPrinter>(DirPrograma + textos.Sigla + ".PDF");
    platform::SetPrinter(impresora_.get());
    motor_ = std::make_unique<MotorTablas>();
}

CuerpoPrograma::~CuerpoPrograma()
{
    motor_.reset();
    // Withdraws the raw pointer before the printer it points to is destroyed.
    platform::SetPrinter(nullptr);
    impresora_.reset();
    splash_.reset();
    platform::setHaltHandler(nullptr);
    platform::UninstallQtServices();
    gif::UnregisterGifPicture();
}

void CuerpoPrograma::Arma(TFMain& principal)
{
    principal_ = &principal;
    progreso_ = std::make_unique<TFInfoR>();
    panel_ = std::make_unique<TFGraD>();
    preliminar_ = std::make_unique<TFImpreso>();
    platform::setProgressBox(progreso_.get());
    // The main window keeps a callback that captures this body; once it has run, HaySplash is
    // false and Splash must not be called.
    if (principal.Descripcion().liberaSplash)
        principal.AlMostrarse = [this] {
            splash_->hide();
            splash_.reset();
        };
}

void CuerpoPrograma::Avisa(const std::string& avisoContexto)
{
    if (!avisoContexto.empty())
        platform::messageBoxService().show(avisoContexto, "", platform::MbOk | platform::MbIconWarning);
}

void CuerpoPrograma::Desarma()
{
    // ProgramaDe has already destroyed the main window, so this pointer dangles until cleared.
    principal_ = nullptr;
    preliminar_.reset();
    panel_.reset();
    progreso_.reset();
}

void CuerpoPrograma::Muestra()
{
    // Maximised, and at the screen's size of its own where no window manager maximises it.
    platform::OpenMaximized(*principal_);
    principal_->show();
}

int CuerpoPrograma::Ejecuta()
{
    Muestra();
    // A halt during the first showing comes before the loop exists, so its code is returned
    // without entering exec.
    if (const auto codigo = CodigoDetencion())
        return *codigo;
    const int codigo = QApplication::exec();
    // A halt code wins over the loop's own: halt 3 with exec returning 0 gives 3.
    return CodigoDetencion().value_or(codigo);
}

} // namespace shared
