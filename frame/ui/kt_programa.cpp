#include "frame/ui/kt_programa.h"

#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr_services.h"
#include "engine/index/tz_index_open.h"
#include "engine/memo/tz_memo.h"
#include "engine/vfile/tz_vfile.h"
#include "frame/ui/aplicacion.h"
#include "frame/ui/kt_edt.h"
#include "frame/util/project_context.h"
#include "platform/core/message_box.h"
#include "platform/core/printer.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"

#include <QApplication>

namespace ktx {

namespace {

// What an engine error that ends the program must not lose: the text in the editor.
void GuardaTextoAlDetener()
{
    if (FEdt)
        FEdt->GuardaTexto(frame::ArchivoTextoProyecto());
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

ProgramaKtx::ProgramaKtx(const std::string& avisoContexto)
{
    platform::InstallQtServices(TituloAplicacion);
    QApplication::setApplicationName(platform::toQString(TituloAplicacion));
    frame::InstalaDetencion(GuardaTextoAlDetener);

    splash_ = std::make_unique<frame::TFSpla>(TextosKtx);
    splash_->show();
    splash_->repaint();
    platform::processMessages();

    // Without a printer the reports go to a PDF file in the program folder.
    impresora_ = std::make_unique<platform::TQtPrinter>(frame::DirPrograma + "KTX.PDF");
    platform::SetPrinter(impresora_.get());
    motor_ = std::make_unique<MotorTablas>();

    principal_ = std::make_unique<TFMain>();
    datos_ = std::make_unique<TDM1>(fabrica_);
    progreso_ = std::make_unique<frame::TFInfoR>();
    valores_ = std::make_unique<TFGraD>();
    preliminar_ = std::make_unique<frame::TFImpreso>();
    principal_->Conecta(*datos_, *progreso_);
    principal_->ConectaVistas(*datos_);
    platform::setProgressBox(progreso_.get());
    if (!avisoContexto.empty())
        platform::messageBoxService().show(avisoContexto, "", platform::MbOk | platform::MbIconWarning);
}

ProgramaKtx::~ProgramaKtx()
{
    platform::setProgressBox(nullptr);
    principal_.reset();
    preliminar_.reset();
    valores_.reset();
    progreso_.reset();
    datos_.reset();
    motor_.reset();
    platform::SetPrinter(nullptr);
    impresora_.reset();
    splash_.reset();
    platform::setHaltHandler(nullptr);
    platform::UninstallQtServices();
}

void ProgramaKtx::Muestra()
{
    principal_->showMaximized();
}

int ProgramaKtx::Ejecuta()
{
    Muestra();
    if (const auto codigo = frame::CodigoDetencion())
        return *codigo;
    const int codigo = QApplication::exec();
    return frame::CodigoDetencion().value_or(codigo);
}

} // namespace ktx
