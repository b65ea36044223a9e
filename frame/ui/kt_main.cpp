/*
 * Supplies what is particular to KTX in the main window: its texts, menu entries, templates,
 * generator and converter go to the base constructor as one description. The other methods create
 * the calculation on the data module's tables, run it, and open the drawing and print windows over
 * the same data.
 */
#include "frame/ui/kt_main.h"

#include "frame/calc/kt_corrida.h"
#include "frame/lang/ktx_convertidor.h"
#include "frame/lang/ktx_generador.h"
#include "frame/ui/aplicacion.h"
#include "output/ktx_pri.h"

namespace ktx {

const frame::TextosPrograma TextosKtx{"KTX", "KANTRA WINDOWS", "KTX Kantra Windows", "2020.9"};

namespace {

frame::DescripcionPrincipal DescripcionKtx()
{
    frame::DescripcionPrincipal d;
    d.textos = TextosKtx;
    d.caption = "KANTRA_I Windows 2020.9 - Dimensionamiento";
    d.versionAnterior = "Kantra_I";
    d.hormigon = frame::AccionPrograma{"&Hormig\xF3n", "Dimensionamiento en Hormig\xF3n", Qt::Key_F12};
    d.acero = frame::AccionPrograma{"&Acero", "Dimensionamiento en Acero"};
    d.perfiles = frame::AccionPrograma{"Editar &Perfiles", "Edici\xF3n de Perfiles de Acero"};
    d.plantillas = PlantillasKtx();
    d.generador = GeneradorPortico();
    d.convertidor = ConvertidorKantra();
    return d;
}

} // namespace

TFMain::TFMain() : TFMainDe(DescripcionKtx())
{
    FMain = this;
}

std::unique_ptr<TCalculo> TFMain::NuevoCalculo()
{
    auto calculo = std::make_unique<TCalculo>(&Datos().TablasDeCalculo(), Progreso());
    // The model gets its own set of tables, separate from those given to the calculation above.
    calculo->Modelo->UsaTablas(&Datos().TablasModelo());
    return calculo;
}

void TFMain::CorreCalculo(platform::ProgressBox& progreso)
{
    EjecutaCalculo(*Calculo, *this, progreso, Ocupado);
}

QWidget* TFMain::CreaGrafico(std::function<void()> alCerrar)
{
    // Created at the first drawing and reused by later ones; dm_ must be set by then.
    if (!cargasGrafico_)
        cargasGrafico_ = std::make_unique<CargasDM1>(*dm_);
    return NuevoGrafico(*cargasGrafico_, std::move(alCerrar));
}

void TFMain::Imprime()
{
    // The dialog reads the current model together with three tables of dm_, which must therefore
    // be set.
    frame::MuestraModal<TFPri>(this, *Calculo->Modelo, dm_->Tabla(TablaKtx::IMP), dm_->Tabla(TablaKtx::CAR),
                               dm_->Tabla(TablaKtx::CANE));
}

} // namespace ktx
