#include "frame/ui/kt_main.h"

#include "frame/calc/kt_corrida.h"
#include "frame/lang/ktx_convertidor.h"
#include "frame/lang/ktx_generador.h"
#include "frame/ui/aplicacion.h"
#include "output/ktx_pri.h"

#include <stdexcept>

namespace ktx {

const frame::TextosPrograma TextosKtx{"KTX", "KANTRA WINDOWS", "KTX Kantra Windows", "2020.9"};

TFMain* FMain = nullptr;
TFGra* FGra = nullptr;

namespace {

frame::DescripcionPrincipal DescripcionKtx()
{
    frame::DescripcionPrincipal d;
    d.textos = TextosKtx;
    d.caption = "KANTRA_I Windows 2020.9 - Dimensionamiento";
    d.versionAnterior = "Kantra_I";
    d.grafico = true;
    d.informe = true;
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

TFMain::~TFMain()
{
    // The drawing window goes with the MDI area, without closing.
    FGra = nullptr;
    if (FMain == this)
        FMain = nullptr;
}

std::unique_ptr<TCalculo> TFMain::NuevoCalculo()
{
    auto calculo = std::make_unique<TCalculo>(&Datos().TablasDeCalculo(), Progreso());
    calculo->Modelo->UsaTablas(&Datos().TablasModelo());
    return calculo;
}

void TFMain::CorreCalculo(platform::ProgressBox& progreso)
{
    EjecutaCalculo(*Calculo, *this, progreso, Ocupado);
}

QWidget* TFMain::CreaGrafico(std::function<void()> alCerrar)
{
    if (!FGraD)
        throw std::logic_error("drawing window without its value panel");
    if (!cargasGrafico_)
        cargasGrafico_ = std::make_unique<CargasDM1>(*dm_);
    FGra = new TFGra(*Calculo->Modelo, *cargasGrafico_, *FGraD, EnlacesDe(FGra, std::move(alCerrar)));
    return FGra;
}

QWidget* TFMain::Grafico() const
{
    return FGra;
}

void TFMain::Imprime()
{
    frame::MuestraModal<TFPri>(this, *Calculo->Modelo, dm_->Tabla(TablaKtx::IMP), dm_->Tabla(TablaKtx::CAR),
                               dm_->Tabla(TablaKtx::CANE));
}

} // namespace ktx
