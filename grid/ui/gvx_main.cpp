/*
 * Builds the description from which the shared main window works: the fixed texts and actions,
 * then two functions called later with the data module. One makes a calculation, the other shows
 * the report of a calculation.
 */
#include "grid/ui/gvx_main.h"

#include "grid/core/gvx_convertidor.h"
#include "grid/core/gvx_generador.h"
#include "grid/ui/gvx_edt.h"
#include "grid/ui/gvx_pri.h"
#include "grid/ui/gvx_programa.h"

namespace gvx {

shared::DescripcionDe<ProgramaEmparrillado> ProgramaEmparrillado::Descripcion(shared::TFMainDM<ProgramaEmparrillado>*)
{
    shared::DescripcionDe<ProgramaEmparrillado> d { { .textos = TextosGvx,
        .caption = "GVX - GEVRA Windows 2020.9 - Dimensionamiento", .versionAnterior = "Gevra_I",
        .anchosPaneles = { 120, 120, 50 }, .liberaSplash = true,
        .hormigon = shared::AccionPrograma { "&Hormig\xF3n", "Dimensionamiento en Hormig\xF3n Armado", Qt::Key_F12 },
        .plantillas = PlantillasGvx(), .generador = GeneradorEmparrillado(), .convertidor = ConvertidorGevra() } };
    // The model is tied to the tables of the data module before the calculation is handed over, so
    // the caller receives it ready to read its loads.
    d.nuevoCalculo = [](TDM1& dm, platform::ProgressBox* progreso) {
        auto calculo = std::make_unique<TCalculo>(&dm, progreso);
        calculo->Modelo->UsaTablas(&dm);
        return calculo;
    };
    d.imprime = [](QWidget* padre, const TCalculo& calculo, TDM1& dm) {
        shared::MuestraModal<TFPri>(
            padre, *calculo.Modelo, dm.Tabla(TablaGvx::IMP), dm.Tabla(TablaGvx::CAR), dm.Tabla(TablaGvx::CANE));
    };
    return d;
}

} // namespace gvx
