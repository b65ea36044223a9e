/*
 * Sets up the space-truss main window on the shared one. DescripcionZmx gathers the texts,
 * actions, generator and converter for the base constructor. The overrides then supply what
 * belongs to the truss: a calculation joined to the data module's tables, the closing of the data
 * views and the report dialog.
 */
#include "truss/ui/zm_main.h"

#include "frame/util/project_context.h"
#include "platform/core/ui_services.h"
#include "truss/core/zm_generador.h"
#include "truss/ui/zm_edt.h"
#include "truss/ui/zm_pri.h"

namespace zmx {

const frame::TextosPrograma TextosZmx{"ZMX", "ZIMRA WINDOWS", "ZMX Zimra Windows", "2020.9"};

namespace {

frame::DescripcionPrincipal DescripcionZmx(TFMain* principal)
{
    frame::DescripcionPrincipal d;
    d.textos = TextosZmx;
    d.caption = "ZMX - Zimra Windows 2020.9 - Dimensionamiento";
    d.versionAnterior = "Zimra-III";
    d.anchosPaneles = {120, 120, 50};
    d.cargasBarras = false;
    d.liberaSplash = true;
    d.acero = frame::AccionPrograma{"&Acero", "Dimensionamiento en Acero", Qt::Key_F12};
    d.perfiles = frame::AccionPrograma{"&Editar Perfiles", "Editar Perfiles de Acero"};
    d.bulones = frame::AccionPrograma{"Editar &Bulones", "Editar Tabla de Bulones"};
    // Datos() is wrapped in a lambda because the window's base is still unbuilt while this
    // description is made; it may be called only after construction.
    d.plantillas = PlantillasZmx([principal]() -> TDM1& { return principal->Datos(); });
    d.generador = GeneradorEstero();
    d.convertidor = ConvertidorZimra();
    return d;
}

} // namespace

TFMain::TFMain() : TFMainDM(DescripcionZmx(this))
{
    FMain = this;
}

std::unique_ptr<TCalculo> TFMain::NuevoCalculo()
{
    auto calculo = std::make_unique<TCalculo>(Progreso());
    calculo->Modelo->UsaTablas(&Datos());
    return calculo;
}

void TFMain::NoCalculado()
{
    // The earlier value is put back rather than zero, so a closing already under way keeps its
    // mark.
    const uint8_t antes = frame::Cerrando;
    frame::Cerrando = 1;
    CierraVistasDeDatos();
    frame::Cerrando = antes;
}

void TFMain::Imprime()
{
    frame::MuestraModal<TFPri>(this, *Calculo->Modelo, dm_->Tabla(TablaZmx::IMP), dm_->Tabla(TablaZmx::CANE));
}

} // namespace zmx
