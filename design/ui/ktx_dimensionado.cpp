#include "design/ui/ktx_dimensionado.h"

#include "design/ui/ktx_dima.h"
#include "design/ui/ktx_dimg.h"
#include "design/ui/ktx_dimh.h"
#include "design/ui/ktx_dims.h"
#include "design/ui/ktx_per.h"
#include "frame/ui/aplicacion.h"
#include "frame/util/project_context.h"
#include "platform/core/field.h"
#include "platform/core/ui_services.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace ktx {

namespace {

// The progress box for the length of a design run, and the state shown afterwards, however the
// run ends.
class Corrida {
public:
    explicit Corrida(TFMain& principal) : principal_(principal)
    {
        platform::progressBox().Muestra("Dimensionando ...");
    }
    ~Corrida()
    {
        platform::progressBox().Cierra();
        frame::Protege([this] { principal_.MuestraEstado(); });
    }
    Corrida(const Corrida&) = delete;
    Corrida& operator=(const Corrida&) = delete;
    void Paso(const char* texto) { platform::progressBox().MuestraPaso(texto); }

private:
    TFMain& principal_;
};

template <class Ventana> void CierraVentana(Ventana* ventana)
{
    if (!ventana)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(ventana->parentWidget()))
        sub->close();
    else
        ventana->close();
}

// Whether the project is calculated, calculating it first when it was never calculated; never
// while the main window is busy.
bool Calculado(TFMain& principal)
{
    if (principal.Ocupado.Activo() || !principal.Calculo)
        return false;
    if (frame::EstadoProyecto <= 5)
        principal.CCalExecute();
    return frame::EstadoProyecto > 9;
}

// A design action toggles its window: the open one closes; otherwise, on a calculated project,
// `abre` runs with the progress box up and the main window busy, so that no calculation starts
// while the bars are designed over the model's results. The action stays unchecked unless the
// window opens.
template <class Ventana, class Abre> void Alterna(TFMain& principal, Ventana*& global, QAction* accion, Abre&& abre)
{
    if (global) {
        CierraVentana(global);
        accion->setChecked(global != nullptr);
        return;
    }
    accion->setChecked(false);
    if (!Calculado(principal))
        return;
    frame::TomaOcupado ocupado(principal.Ocupado);
    Corrida corrida(principal);
    abre(corrida, frame::EstadoProyecto);
}

} // namespace

DimensionadoKtx::DimensionadoKtx(TFMain& principal, TDM1& dm)
    : principal_(principal), dm_(dm), dimg_(std::make_unique<TFDimG>()), dims_(std::make_unique<TFDimS>())
{
    FDimG = dimg_.get();
    FDimS = dims_.get();
    EnlacesDimensionado enlaces;
    enlaces.Hormigon = [this] { DiHorExecute(); };
    enlaces.Acero = [this] { ADimAExecute(); };
    enlaces.Perfiles = [this] { AcPerExecute(); };
    enlaces.Cierra = [this] { Cierra(); };
    enlaces.BarraElegida = [this](int barra) { BarraElegida(barra); };
    principal_.ConectaDimensionado(std::move(enlaces));
}

DimensionadoKtx::~DimensionadoKtx()
{
    principal_.ConectaDimensionado({});
    for (QAction* a : {principal_.DiHor, principal_.ADimA, principal_.AcPer})
        a->setEnabled(false);
    FDimG = nullptr;
    FDimS = nullptr;
}

template <class Ventana> Ventana& DimensionadoKtx::Abre(Ventana*& global, QAction* accion)
{
    if (!global) {
        QMdiSubWindow* sub = nullptr;
        {
            platform::HourglassCursor espera;
            global = new Ventana(dm_, *principal_.Calculo->Modelo);
            global->AlCerrar = [accion] { accion->setChecked(false); };
            sub = principal_.Areas->addSubWindow(global);
            sub->setAttribute(Qt::WA_DeleteOnClose);
        }
        sub->show();
    }
    accion->setChecked(true);
    return *global;
}

void DimensionadoKtx::DiHorExecute()
{
    Alterna(principal_, FDimH, principal_.DiHor, [this](Corrida& corrida, int estado) {
        const bool cargada = estado >= 20 && estado != 100;
        if (!cargada && dm_.ArmaDimH() == 0) {
            principal_.Mensaje("No Hay Barras definidas como Hormig\xF3n");
            return;
        }
        TFDimH& ventana = Abre(FDimH, principal_.DiHor);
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

void DimensionadoKtx::ADimAExecute()
{
    Alterna(principal_, FDimA, principal_.ADimA, [this](Corrida& corrida, int estado) {
        const TKantra& m = *principal_.Calculo->Modelo;
        if (estado > 20) {
            Abre(FDimA, principal_.ADimA);
            corrida.Paso("Cargando ..");
            FDimA->IniciaVista();
            return;
        }
        if (dm_.ArmaDimA() == 0)
            principal_.Mensaje("No Hay Barras definidas como Acero");
        else if (m.ParAcero.NORM <= 0)
            principal_.Mensaje("No se defini\xF3 el Dimensionamiento");
        else if (!(m.FactorHipAcero[1] > 0))
            principal_.Mensaje("No se definieron las Hip\xF3tesis de Dimensionamiento");
        else {
            TFDimA& ventana = Abre(FDimA, principal_.ADimA);
            corrida.Paso("Verificando Secciones");
            ventana.VerificaTodas();
            ventana.IniciaVista();
            frame::EstadoProyecto = estado == 20 ? 120 : 100;
        }
    });
}

void DimensionadoKtx::AcPerExecute()
{
    frame::MuestraModal<TFPer>(&principal_, dm_);
}

void DimensionadoKtx::Cierra()
{
    CierraVentana(FDimH);
    CierraVentana(FDimA);
}

void DimensionadoKtx::BarraElegida(int barra)
{
    // A bar of another material has no record there: the table stays on the record it stood on.
    const auto ubica = [barra](frame::TablaTrabajo& t) {
        platform::TDataSet& d = t.DataSet();
        const platform::TBookmark marca = d.GetBookmark();
        frame::ControlesInactivos sinVistas(t);
        for (d.First(); !d.Eof(); d.Next())
            if (d.FieldByName("barr").AsInteger() == barra)
                return;
        if (!marca.empty())
            d.GotoBookmark(marca);
    };
    if (FDimH) {
        ubica(dm_.Tabla(TablaKtx::DIMH));
        FDimH->MuestraSecciones();
    }
    if (FDimA) {
        ubica(dm_.Tabla(TablaKtx::DIMA));
        FDimA->MuestraActual();
    }
}

} // namespace ktx
