#pragma once

// What the programs' member-design actions share. A design action toggles its window: the open one
// closes; otherwise, on a calculated project (calculated first when it never was), the run shows
// the progress box and keeps the main window busy, so that no calculation starts while the bars
// are designed over the model's results, and the state is shown afterwards however the run ends.
// The design windows close with every window and when the project leaves the dimensioned states,
// and follow a bar picked in the drawing window.
//
// The concrete design ("&Hormigón") reads the same in the plane frame and the plane grid;
// DimensionadoHormigonDe<P> takes the program's types and its dimensioned states from P:
//   Principal, Datos              the main window (a TFMainDe) and the data module;
//   Tablas                        the data module's tables, among them the concrete table DIMH;
//   Global()                      the concrete window's global reference (a TFDimHDe<P>), null while
//                                 it is closed;
//   Cargado(estado)               the state holds a concrete design: the window only loads it;
//   Disenado(estado)              the state a concrete design leaves from that state.
// The dialogs of the concrete window (section dimensions, section detail, detailing export) are
// made with it for the whole run.
//
// The steel design ("&Acero", "Editar &Perfiles" and the editor's steel sections) reads the same in
// every program that has it; DimensionadoAceroDe<P> takes the program's types and its dimensioned
// states from P:
//   Principal, Datos              the main window (a TFMainDe) and the data module;
//   Ventana, Perfiles             the steel window (made from the data module and the model) and
//                                 the profile editor (made from the data module);
//   Global()                      the steel window's global reference, null while it is closed;
//   Dima(Datos&)                  the steel table;
//   Cargado(estado)               the state holds a steel design: the window only loads it;
//   Disenado(estado)              the state a steel design leaves from that state.

#include "desktop/aplicacion.h"
#include "desktop/principal.h"
#include "platform/core/ui_services.h"
#include "platform/ui/window_place.h"
#include "structure/calc/corrida.h"
#include "structure/data/tabla.h"
#include "structure/util/project_context.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace shared {

class TDimensionadoHormigon;
class TFDimG;
class TFDimS;
class TFRuv;

// The progress box for the length of a design run, and the state shown afterwards, however the
// run ends.
class CorridaDiseno {
public:
    explicit CorridaDiseno(TFMain& principal);
    ~CorridaDiseno();
    CorridaDiseno(const CorridaDiseno&) = delete;
    CorridaDiseno& operator=(const CorridaDiseno&) = delete;
    void Paso(const char* texto);

private:
    TFMain& principal_;
    platform::HourglassCursor espera_;
};

// Closes a design window, through its MDI frame when it has one.
void CierraDiseno(QWidget* ventana);

// The design table goes to the record of the picked bar; a bar of another material has no record
// there, and the table stays on the record it stood on.
void UbicaBarra(TablaTrabajo& tabla, int barra);

// Whether the project is calculated, calculating it first when it was never calculated; never
// while the main window is busy.
template <class Principal> bool Calculado(Principal& principal)
{
    if (principal.Ocupado.Activo() || !principal.Calculo)
        return false;
    if (EstadoProyecto <= 5)
        principal.CCalExecute();
    return EstadoProyecto > 9;
}

// A design action toggles its window; `abre(corrida, estado)` runs on a calculated project. The
// action stays unchecked unless the window opens.
template <class Principal, class Ventana, class Abre>
void AlternaDiseno(Principal& principal, Ventana*& global, QAction* accion, Abre&& abre)
{
    if (global) {
        CierraDiseno(global);
        accion->setChecked(global != nullptr);
        return;
    }
    accion->setChecked(false);
    if (!Calculado(principal))
        return;
    TomaOcupado ocupado(principal.Ocupado);
    CorridaDiseno corrida(principal);
    abre(corrida, static_cast<int>(EstadoProyecto));
}

// Creates the design window into the MDI area when it is closed, and checks its action.
template <class Ventana, class Principal, class Datos>
Ventana& AbreDiseno(Principal& principal, Datos& dm, Ventana*& global, QAction* accion)
{
    if (!global) {
        QMdiSubWindow* sub = nullptr;
        QSize tamano;
        {
            platform::HourglassCursor espera;
            global = new Ventana(dm, *principal.Calculo->Modelo);
            global->AlCerrar = [accion] { accion->setChecked(false); };
            tamano = global->size();
            sub = principal.Areas->addSubWindow(global);
            sub->setAttribute(Qt::WA_DeleteOnClose);
        }
        sub->show();
        // Normally sized, also when another window is maximized; the frame takes the size the
        // window was made with, as far as the MDI area allows, and stays inside the area.
        platform::ShowNormallyInArea(*sub);
        platform::PlaceWindow(*sub, QRect(sub->pos(), tamano + sub->size() - global->size()));
    }
    accion->setChecked(true);
    return *global;
}

// The profile editor in its insert mode over the text editor: each profile added becomes a
// section line of the text above the caret. Made under the hourglass, shown modally and freed.
template <class Perfiles, class Datos> void InsertaSeccionesPerfiles(TFEdt& editor, Datos& dm)
{
    std::unique_ptr<Perfiles> perfiles;
    {
        platform::HourglassCursor espera;
        perfiles = std::make_unique<Perfiles>(dm, &editor);
    }
    perfiles->Tag = 1;
    perfiles->InsertaLinea = editor.Inserta();
    perfiles->exec();
}

// The concrete window's dialogs for the whole run: the section dimensions (FDimG), the section
// detail (FDimS) and the detailing export (FRuv), which writes from the open window's design.
class DialogosHormigon {
public:
    DialogosHormigon(TablaTrabajo& dimh, std::function<const TDimensionadoHormigon*()> diseno);
    ~DialogosHormigon();
    DialogosHormigon(const DialogosHormigon&) = delete;
    DialogosHormigon& operator=(const DialogosHormigon&) = delete;

private:
    std::unique_ptr<TFDimG> dimg_;
    std::unique_ptr<TFDimS> dims_;
    std::unique_ptr<TFRuv> ruv_;
};

template <class P> class DimensionadoHormigonDe {
public:
    using Principal = typename P::Principal;
    using Datos = typename P::Datos;

    virtual ~DimensionadoHormigonDe();
    DimensionadoHormigonDe(const DimensionadoHormigonDe&) = delete;
    DimensionadoHormigonDe& operator=(const DimensionadoHormigonDe&) = delete;

    // "&Hormigón": a project not yet designed in concrete has its concrete table built and
    // every bar designed; a designed one only loads its window.
    void DiHorExecute();
    // Closes the concrete window.
    virtual void Cierra();
    // The open concrete window goes to the record of the picked bar.
    virtual void BarraElegida(int barra);

protected:
    DimensionadoHormigonDe(Principal& principal, Datos& dm);

    // The concrete action's links; the program adds its own and connects them once it is whole.
    EnlacesDimensionado Enlaces();

    Principal& principal_;
    Datos& dm_;

private:
    TablaTrabajo& dimh() { return dm_.Tabla(P::Tablas::DIMH); }

    DialogosHormigon dialogos_;
};

template <class P> class DimensionadoAceroDe {
public:
    using Principal = typename P::Principal;
    using Datos = typename P::Datos;

    virtual ~DimensionadoAceroDe();
    DimensionadoAceroDe(const DimensionadoAceroDe&) = delete;
    DimensionadoAceroDe& operator=(const DimensionadoAceroDe&) = delete;

    // "&Acero": a project not yet designed in steel has its steel table built and every bar
    // checked; a designed one only loads its window.
    void ADimAExecute();
    // "Editar &Perfiles": the profile editor, modal.
    void AcPerExecute();
    // The editor's "Secciones Per&files": the profile editor writing section lines into its text.
    void AgSeccionesAExecute(TFEdt& editor);
    // Closes the program's design windows.
    virtual void Cierra();
    // The open design windows go to the record of the picked bar.
    virtual void BarraElegida(int barra);

protected:
    DimensionadoAceroDe(Principal& principal, Datos& dm) : principal_(principal), dm_(dm) { }

    // The steel actions' links; the program adds its own and connects them once it is whole.
    EnlacesDimensionado Enlaces();

    Principal& principal_;
    Datos& dm_;
};

// The dimensioned state of a program that has only one (20): a design there is only loaded, and a
// design leaves the project there.
struct UnEstadoDimensionado {
    static bool Cargado(int estado) { return estado >= 20; }
    static int Disenado(int) { return 20; }
};

// The design of a program that has no other: it connects the main window's design actions while it
// lives.
template <class Diseno> class DisenoUnico final : public Diseno {
public:
    DisenoUnico(typename Diseno::Principal& principal, typename Diseno::Datos& dm) : Diseno(principal, dm)
    {
        principal.ConectaDimensionado(this->Enlaces());
    }
};

// The members are made once per program, where its steel windows are known (an explicit
// instantiation beside the program's design actions).

template <class P>
DimensionadoHormigonDe<P>::DimensionadoHormigonDe(Principal& principal, Datos& dm)
    : principal_(principal), dm_(dm), dialogos_(dimh(), []() -> const TDimensionadoHormigon* {
          return P::Global() ? &P::Global()->Dimensiona : nullptr;
      })
{
}

template <class P> DimensionadoHormigonDe<P>::~DimensionadoHormigonDe()
{
    principal_.ConectaDimensionado({});
}

template <class P> void DimensionadoHormigonDe<P>::DiHorExecute()
{
    AlternaDiseno(principal_, P::Global(), principal_.DiHor, [this](CorridaDiseno& corrida, int estado) {
        const bool cargada = P::Cargado(estado);
        if (!cargada && dm_.ArmaDimH() == 0) {
            principal_.Mensaje("No Hay Barras definidas como Hormig\xF3n");
            return;
        }
        auto& ventana = AbreDiseno(principal_, dm_, P::Global(), principal_.DiHor);
        if (cargada) {
            corrida.Paso("Cargando ..");
            ventana.CargaTodas();
            ventana.IniciaVista();
            return;
        }
        corrida.Paso("Verificando Secciones");
        ventana.DimensionaTodas();
        ventana.IniciaVista();
        EstadoProyecto = P::Disenado(estado);
    });
}

template <class P> void DimensionadoHormigonDe<P>::Cierra()
{
    CierraDiseno(P::Global());
}

template <class P> void DimensionadoHormigonDe<P>::BarraElegida(int barra)
{
    if (!P::Global())
        return;
    UbicaBarra(dimh(), barra);
    P::Global()->MuestraSecciones();
}

template <class P> EnlacesDimensionado DimensionadoHormigonDe<P>::Enlaces()
{
    EnlacesDimensionado enlaces;
    enlaces.Hormigon = [this] { DiHorExecute(); };
    enlaces.Cierra = [this] { Cierra(); };
    enlaces.BarraElegida = [this](int barra) { BarraElegida(barra); };
    enlaces.Abierta = [this](QAction* accion) -> QWidget* {
        return accion == principal_.DiHor ? P::Global() : nullptr;
    };
    return enlaces;
}

template <class P> DimensionadoAceroDe<P>::~DimensionadoAceroDe()
{
    principal_.ConectaDimensionado({});
}

template <class P> void DimensionadoAceroDe<P>::ADimAExecute()
{
    AlternaDiseno(principal_, P::Global(), principal_.ADimA, [this](CorridaDiseno& corrida, int estado) {
        if (P::Cargado(estado)) {
            AbreDiseno(principal_, dm_, P::Global(), principal_.ADimA);
            corrida.Paso("Cargando ..");
            P::Global()->IniciaVista();
            return;
        }
        const auto& m = *principal_.Calculo->Modelo;
        if (dm_.ArmaDimA() == 0)
            principal_.Mensaje("No Hay Barras definidas como Acero");
        else if (m.ParAcero.NORM <= 0)
            principal_.Mensaje("No se defini\xF3 el Dimensionamiento");
        else if (!(m.FactorHipAcero[1] > 0))
            principal_.Mensaje("No se definieron las Hip\xF3tesis de Dimensionamiento");
        else {
            auto& ventana = AbreDiseno(principal_, dm_, P::Global(), principal_.ADimA);
            corrida.Paso("Verificando Secciones");
            ventana.VerificaTodas();
            ventana.IniciaVista();
            EstadoProyecto = P::Disenado(estado);
        }
    });
}

template <class P> void DimensionadoAceroDe<P>::AcPerExecute()
{
    MuestraModal<typename P::Perfiles>(&principal_, dm_);
}

template <class P> void DimensionadoAceroDe<P>::AgSeccionesAExecute(TFEdt& editor)
{
    InsertaSeccionesPerfiles<typename P::Perfiles>(editor, dm_);
}

template <class P> void DimensionadoAceroDe<P>::Cierra()
{
    CierraDiseno(P::Global());
}

template <class P> void DimensionadoAceroDe<P>::BarraElegida(int barra)
{
    if (!P::Global())
        return;
    UbicaBarra(P::Dima(dm_), barra);
    P::Global()->MuestraActual();
}

template <class P> EnlacesDimensionado DimensionadoAceroDe<P>::Enlaces()
{
    EnlacesDimensionado enlaces;
    enlaces.Acero = [this] { ADimAExecute(); };
    enlaces.Perfiles = [this] { AcPerExecute(); };
    enlaces.SeccionesPerfiles = [this](TFEdt& editor) { AgSeccionesAExecute(editor); };
    enlaces.Cierra = [this] { Cierra(); };
    enlaces.BarraElegida = [this](int barra) { BarraElegida(barra); };
    enlaces.Abierta = [this](QAction* accion) -> QWidget* {
        return accion == principal_.ADimA ? P::Global() : nullptr;
    };
    return enlaces;
}

} // namespace shared
