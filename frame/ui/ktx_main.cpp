/*
 * Fits the plane-frame program into the main window shared with its sister programs.
 * DescripcionKtx gathers texts, menu actions and the callbacks that create a calculation and open
 * the print dialog; the window passes it to its base, and the overrides supply the calculation run
 * and the drawing window.
 */
#include "frame/ui/ktx_main.h"

#include "desktop/aplicacion.h"
#include "frame/core/ktx_convertidor.h"
#include "frame/core/ktx_corrida.h"
#include "frame/core/ktx_generador.h"
#include "frame/ui/ktx_pri.h"
#include "frame/ui/ktx_programa.h"

namespace ktx {

namespace {

shared::DescripcionDe<ProgramaPortico> DescripcionKtx()
{
    shared::DescripcionDe<ProgramaPortico> d { { .textos = TextosKtx,
        .caption = "KANTRA_I Windows 2020.9 - Dimensionamiento", .versionAnterior = "Kantra_I",
        .hormigon = shared::AccionPrograma { "&Hormig\xF3n", "Dimensionamiento en Hormig\xF3n", Qt::Key_F12 },
        .acero = shared::AccionPrograma { "&Acero", "Dimensionamiento en Acero" },
        .perfiles = shared::AccionPrograma { "Editar &Perfiles", "Edici\xF3n de Perfiles de Acero" },
        .plantillas = PlantillasKtx(), .generador = GeneradorPortico(), .convertidor = ConvertidorKantra() } };
    // The calculation reads the load tables the store gives it; its model, the store's model tables.
    d.nuevoCalculo = [](AlmacenProyecto& almacen, platform::ProgressBox* progreso) {
        auto calculo = std::make_unique<TCalculo>(&almacen.TablasDeCalculo(), progreso);
        // Follows construction, as the model belongs to the calculation; the store must outlive
        // both tables' use.
        calculo->Modelo->UsaTablas(&almacen.TablasModelo());
        return calculo;
    };
    d.imprime = [](QWidget* padre, const TCalculo& calculo, TDM1& dm) {
        shared::MuestraModal<TFPri>(
            padre, *calculo.Modelo, dm.Tabla(TablaKtx::IMP), dm.Tabla(TablaKtx::CAR), dm.Tabla(TablaKtx::CANE));
    };
    return d;
}

} // namespace

TFMain::TFMain() : TFMainDe(DescripcionKtx())
{
    // Set only once the base is built, so code run by the base constructor cannot count on this
    // assignment.
    FMain = this;
}

std::unique_ptr<shared::CalculoDelPrograma> TFMain::CalculoDeLaCorrida()
{
    // Calculo is dereferenced, so a calculation must exist before a run is requested.
    return ProgramaDeCalculo(*Calculo);
}

QWidget* TFMain::CreaGrafico(std::function<void()> alCerrar)
{
    // Created at the first drawing and kept for later ones; the member owns it because the window
    // receives a reference.
    if (!cargasGrafico_)
        cargasGrafico_ = std::make_unique<CargasDM1>(*dm_);
    return NuevoGrafico(*cargasGrafico_, std::move(alCerrar));
}

} // namespace ktx
