#include "frame/ui/kt_programa.h"

#include "frame/ui/aplicacion.h"
#include "frame/ui/kt_edt.h"
#include "frame/util/project_context.h"
#include "platform/core/message_box.h"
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

ProgramaKtx::ProgramaKtx(const std::string& avisoContexto)
{
    platform::InstallQtServices(TituloAplicacion);
    QApplication::setApplicationName(platform::toQString(TituloAplicacion));
    frame::InstalaDetencion(GuardaTextoAlDetener);

    splash_ = std::make_unique<frame::TFSpla>(TextosKtx);
    splash_->show();
    splash_->repaint();
    platform::processMessages();

    principal_ = std::make_unique<TFMain>();
    datos_ = std::make_unique<DatosMemoria>();
    progreso_ = std::make_unique<frame::TFInfoR>();
    principal_->Conecta(*datos_, *progreso_);
    platform::setProgressBox(progreso_.get());
    if (!avisoContexto.empty())
        platform::messageBoxService().show(avisoContexto, "", platform::MbOk | platform::MbIconWarning);
}

ProgramaKtx::~ProgramaKtx()
{
    platform::setProgressBox(nullptr);
    principal_.reset();
    progreso_.reset();
    datos_.reset();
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
