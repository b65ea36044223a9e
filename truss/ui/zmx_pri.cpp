/*
 * Adds DXF export to the shared report dialog, using the same report object that the dialog holds.
 */
#include "truss/ui/zmx_pri.h"

#include "output/opciones_impresion.h"
#include "platform/ui/qt_text.h"

#include <QPushButton>

namespace zmx {

// Informe() casts to InformeZmx without a check, so this factory must keep returning that type.
TFPri::TFPri(const TKantra& modelo, shared::TablaTrabajo& imp, shared::TablaTrabajo& cargasNodo, QWidget* parent)
    : DialogoInforme(
          imp, shared::kInformeZmx,
          [&](shared::TImpresora& impresora) { return std::make_unique<InformeZmx>(impresora, modelo, cargasNodo); },
          parent)
{
    BtDXF = new QPushButton(platform::toQString("&DXF"), this);
    AgregaBoton(BtDXF, [this] { BtDXFClick(); });
}

void TFPri::BtDXFClick()
{
    // Post runs before LeeOpciones reads the options, and a failed PreparaDxf returns before a
    // file name is asked for.
    Post();
    if (!Informe().PreparaDxf(LeeOpciones()))
        return;
    // Cancelling leaves ArchivoSalida as it was.
    const std::optional<std::string> elegido = shared::PideArchivoSalida("Archivo DXF", "Archivos DXF|*.DXF", "DXF");
    if (!elegido)
        return;
    ArchivoSalida = *elegido;
    Informe().ExportaDxf(*elegido);
}

} // namespace zmx
