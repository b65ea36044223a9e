/*
 * Assembles the description that the shared main window uses to run the truss program: texts,
 * actions, templates, generator and converter as values, calculation and printing as callbacks
 * that receive the data module.
 */
#include "truss/ui/zmx_main.h"

#include "truss/core/zmx_generador.h"
#include "truss/ui/zmx_edt.h"
#include "truss/ui/zmx_pri.h"
#include "truss/ui/zmx_programa.h"

namespace zmx {

shared::DescripcionDe<ProgramaReticulado> ProgramaReticulado::Descripcion(shared::TFMainDM<ProgramaReticulado>* principal)
{
    // The template getter captures the window pointer and calls Datos() at each use, so the window
    // must still exist whenever a template asks for its data.
    shared::DescripcionDe<ProgramaReticulado> d { { .textos = TextosZmx,
        .caption = "ZMX - Zimra Windows 2020.9 - Dimensionamiento", .versionAnterior = "Zimra-III",
        .anchosPaneles = { 120, 120, 50 }, .cargasBarras = false, .liberaSplash = true, .vistasSoloCalculado = true,
        .acero = shared::AccionPrograma { "&Acero", "Dimensionamiento en Acero", Qt::Key_F12 },
        .perfiles = shared::AccionPrograma { "&Editar Perfiles", "Editar Perfiles de Acero" },
        .bulones = shared::AccionPrograma { "Editar &Bulones", "Editar Tabla de Bulones" },
        .plantillas = PlantillasZmx([principal]() -> TDM1& { return principal->Datos(); }),
        .generador = GeneradorEstero(), .convertidor = ConvertidorZimra() } };
    // The tables are attached before the calculation is returned, so the caller receives a model
    // already tied to dm.
    d.nuevoCalculo = [](TDM1& dm, platform::ProgressBox* progreso) {
        auto calculo = std::make_unique<TCalculo>(progreso);
        calculo->Modelo->UsaTablas(&dm);
        return calculo;
    };
    d.imprime = [](QWidget* padre, const TCalculo& calculo, TDM1& dm) {
        shared::MuestraModal<TFPri>(padre, *calculo.Modelo, dm.Tabla(TablaZmx::IMP), dm.Tabla(TablaZmx::CANE));
    };
    return d;
}

} // namespace zmx
