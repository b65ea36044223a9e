#include "design/ui/ktx_dimensionado.h"

#include "design/ui/ktx_dima.h"
#include "design/ui/ktx_dimg.h"
#include "design/ui/ktx_dimh.h"
#include "design/ui/ktx_dims.h"
#include "design/ui/ktx_per.h"
#include "design/ui/ktx_ruv.h"
#include "frame/util/project_context.h"

template class frame::DimensionadoAceroDe<ktx::AceroKtx>;

namespace ktx {

TFDimA*& AceroKtx::Global()
{
    return FDimA;
}

DimensionadoKtx::DimensionadoKtx(TFMain& principal, TDM1& dm)
    : DimensionadoAceroDe(principal, dm), dimg_(std::make_unique<TFDimG>()), dims_(std::make_unique<TFDimS>()),
      ruv_(std::make_unique<frame::TFRuv>(dm.Tabla(TablaKtx::DIMH),
                                          []() -> const frame::TDimensionadoHormigon* {
                                              return FDimH ? &FDimH->Dimensiona : nullptr;
                                          }))
{
    FDimG = dimg_.get();
    FDimS = dims_.get();
    frame::FRuv = ruv_.get();
    EnlacesDimensionado enlaces = Enlaces();
    enlaces.Hormigon = [this] { DiHorExecute(); };
    enlaces.Abierta = [this, acero = enlaces.Abierta](QAction* accion) -> QWidget* {
        return accion == principal_.DiHor ? FDimH : acero(accion);
    };
    principal_.ConectaDimensionado(std::move(enlaces));
}

DimensionadoKtx::~DimensionadoKtx()
{
    FDimG = nullptr;
    FDimS = nullptr;
    frame::FRuv = nullptr;
}

void DimensionadoKtx::DiHorExecute()
{
    frame::AlternaDiseno(principal_, FDimH, principal_.DiHor, [this](frame::CorridaDiseno& corrida, int estado) {
        const bool cargada = estado >= 20 && estado != 100;
        if (!cargada && dm_.ArmaDimH() == 0) {
            principal_.Mensaje("No Hay Barras definidas como Hormig\xF3n");
            return;
        }
        TFDimH& ventana = frame::AbreDiseno(principal_, dm_, FDimH, principal_.DiHor);
        if (cargada) {
            corrida.Paso("Cargando ..");
            ventana.CargaTodas();
            ventana.IniciaVista();
            return;
        }
        corrida.Paso("Verificando Secciones");
        ventana.DimensionaTodas();
        ventana.IniciaVista();
        frame::EstadoProyecto = estado == 100 ? 120 : 20;
    });
}

void DimensionadoKtx::Cierra()
{
    frame::CierraDiseno(FDimH);
    DimensionadoAceroDe::Cierra();
}

void DimensionadoKtx::BarraElegida(int barra)
{
    if (FDimH) {
        frame::UbicaBarra(dm_.Tabla(TablaKtx::DIMH), barra);
        FDimH->MuestraSecciones();
    }
    DimensionadoAceroDe::BarraElegida(barra);
}

} // namespace ktx
