/*
 * Supports a design run in the frame program: a progress box shown while the run object lives, the
 * closing of a design window, and the placing of a work table on a bar's record.
 */
#include "design/ui/dimensionado.h"

#include "platform/core/dataset.h"
#include "platform/core/field.h"

namespace frame {

CorridaDiseno::CorridaDiseno(TFMain& principal) : principal_(principal)
{
    platform::progressBox().Muestra("Dimensionando ...");
}

CorridaDiseno::~CorridaDiseno()
{
    platform::progressBox().Cierra();
    Protege([this] { principal_.MuestraEstado(); });
}

void CorridaDiseno::Paso(const char* texto)
{
    platform::progressBox().MuestraPaso(texto);
}

void CierraDiseno(QWidget* ventana)
{
    if (!ventana)
        return;
    // A window inside the MDI area closes through its subwindow, so the surrounding frame goes
    // with it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(ventana->parentWidget()))
        sub->close();
    else
        ventana->close();
}

void UbicaBarra(TablaTrabajo& tabla, int barra)
{
    platform::TDataSet& d = tabla.DataSet();
    const platform::TBookmark marca = d.GetBookmark();
    ControlesInactivos sinVistas(tabla);
    for (d.First(); !d.Eof(); d.Next())
        if (d.FieldByName("barr").AsInteger() == barra)
            return;
    // No record holds that bar: the table returns to where it stood.
    if (!marca.empty())
        d.GotoBookmark(marca);
}

} // namespace frame
