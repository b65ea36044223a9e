#include "grid/ui/gvx_main.h"

#include "grid/core/gv_convertidor.h"
#include "grid/core/gv_generador.h"
#include "grid/ui/gvx_edt.h"
#include "grid/ui/gvx_pri.h"

namespace gvx {

const frame::TextosPrograma TextosGvx{"GVX", "GEVRA WINDOWS", "GVX Gevra Windows", "2020.9"};

namespace {

frame::DescripcionPrincipal DescripcionGvx()
{
    frame::DescripcionPrincipal d;
    d.textos = TextosGvx;
    d.caption = "GVX - GEVRA Windows 2020.9 - Dimensionamiento";
    d.versionAnterior = "Gevra_I";
    d.anchosPaneles = {120, 120, 50};
    d.liberaSplash = true;
    d.hormigon = frame::AccionPrograma{"&Hormig\xF3n", "Dimensionamiento en Hormig\xF3n Armado", Qt::Key_F12};
    d.plantillas = PlantillasGvx();
    d.generador = GeneradorEmparrillado();
    d.convertidor = ConvertidorGevra();
    return d;
}

} // namespace

TFMain::TFMain() : TFMainDM(DescripcionGvx())
{
    FMain = this;
}

std::unique_ptr<TCalculo> TFMain::NuevoCalculo()
{
    auto calculo = std::make_unique<TCalculo>(&Datos(), Progreso());
    calculo->Modelo->UsaTablas(&Datos());
    return calculo;
}

void TFMain::Imprime()
{
    frame::MuestraModal<TFPri>(this, *Calculo->Modelo, dm_->Tabla(TablaGvx::IMP), dm_->Tabla(TablaGvx::CAR),
                               dm_->Tabla(TablaGvx::CANE));
}

} // namespace gvx
