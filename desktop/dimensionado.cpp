/*
 * Ties the progress box and the global dialog pointers to the lifetimes of objects, so that they
 * are undone also when a run throws, and closes design windows or moves their table to a bar.
 */
#include "desktop/dimensionado.h"

#include "design/ui/dimg.h"
#include "design/ui/dims.h"
#include "design/ui/ruv.h"
#include "platform/core/dataset.h"
#include "platform/core/field.h"
#include "platform/ui/qt_services.h"

namespace shared {

CorridaDiseno::CorridaDiseno(TFMain& principal) : principal_(principal)
{
    platform::progressBox().Muestra("Dimensionando ...");
    Paso("Preparando");
}

CorridaDiseno::~CorridaDiseno()
{
    platform::progressBox().Cierra();
    // Guarded because an exception leaving a destructor would end the program.
    platform::Guarded([this] { principal_.MuestraEstado(); });
}

void CorridaDiseno::Paso(const char* texto)
{
    platform::progressBox().MuestraPaso(texto);
}

DialogosHormigon::DialogosHormigon(TablaTrabajo& dimh, std::function<const TDimensionadoHormigon*()> diseno)
    : dimg_(std::make_unique<TFDimG>()), dims_(std::make_unique<TFDimS>()),
      ruv_(std::make_unique<TFRuv>(dimh, std::move(diseno)))
{
    FDimG = dimg_.get();
    FDimS = dims_.get();
    FRuv = ruv_.get();
}

DialogosHormigon::~DialogosHormigon()
{
    // The globals do not own the dialogs; they are cleared before the members free them.
    FDimG = nullptr;
    FDimS = nullptr;
    FRuv = nullptr;
}

void CierraDiseno(QWidget* ventana)
{
    if (!ventana)
        return;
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
    // The search has run past the last record, so the table is brought back to where it stood.
    if (!marca.empty())
        d.GotoBookmark(marca);
}

} // namespace shared
