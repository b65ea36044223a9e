#pragma once

#include "desktop/editor.h"
#include "desktop/info_r.h"
#include "desktop/vistas.h"
#include "output/gra_ventana.h"
#include "platform/core/ui_services.h"
#include "structure/calc/corrida.h"
#include "structure/lang/corrector.h"
#include "structure/lang/texto_generado.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace shared {

// A main-window action that only some of the programs have.
struct AccionPrograma {
    std::string caption;
    std::string hint;
    int tecla = 0; // Qt key; 0: none
};

// What sets the three programs' main windows apart besides their types.
struct DescripcionPrincipal {
    TextosPrograma textos;
    std::string caption;          // once the window has shown
    std::string versionAnterior;  // the older release's name in the open dialog's filter
    // The status bar's panels: project name, state text, node and bar counts.
    std::array<int, 3> anchosPaneles{120, 200, 50};
    bool cargasBarras = true;     // the bar-load view and its keys
    bool liberaSplash = false;    // the first showing frees the splash window
    // The data views show a calculated project's tables: a state below "Calculado" closes them.
    bool vistasSoloCalculado = false;
    std::optional<AccionPrograma> hormigon {}, acero {}, perfiles {}, bulones {};
    DescripcionEditor plantillas; // the template actions of the program's text editor
    DatosGenerador generador;     // the structure generator of a new project
    DatosConvertidor convertidor; // the older-release converter
};

// The member-design windows live in libraries above this one: the program body hands the main
// window what opens them (each action toggles its window), what closes them, and what shows a bar
// picked in the drawing window.
struct EnlacesDimensionado {
    std::function<void()> Hormigon, Acero, Perfiles, Bulones;
    // Closes the design windows: every window closes, or the project left the dimensioned states.
    std::function<void()> Cierra;
    std::function<void(int barra)> BarraElegida;
    // The open window of a design action (DiHor, ADimA), null while it is closed: the mouse over
    // the action's toolbar button brings it to the front.
    std::function<QWidget*(QAction* accion)> Abierta;
    // The editor's steel sections ("AgSeccionesA"): the profile window writing section lines into
    // the text of the editor it is given.
    std::function<void(TFEdt& editor)> SeccionesPerfiles;
};

// The main window `FMain` of the three programs: owns the calculation object (and through it the
// model) for the whole run, opens the project through the data module when it first shows and
// closes it when it closes, and carries the menus, the toolbar and the status bar. A program gives
// its types through TFMainDe and its texts and actions through DescripcionPrincipal; the windows it
// does not have yet keep their actions, disabled.
class TFMain : public QMainWindow, public EntornoCalculo, public PrincipalDelEditor {
    Q_OBJECT
public:
    ~TFMain() override;

    QMdiArea* Areas;
    QStatusBar* SBMain;
    std::array<QLabel*, 3> Paneles{};
    QToolBar* TBIng;
    QMenu* MenuVentanas;

    // Null where the program has no such action.
    QAction *AcNuevo, *AcAbrir, *AcGuardar, *AcImprimir, *AcFin;
    QAction *EEdt, *ENod, *EBar, *EApo, *EGra, *EMat, *ESec, *ECar = nullptr, *ECaN;
    QAction *CCal, *DiHor = nullptr, *ADimA = nullptr, *AcPer = nullptr, *EdBul = nullptr;
    QAction *WCas, *WMos, *WCer;
    QAction *CvTexto, *CvNodos, *CvBarras, *CvRest, *CvGrafico, *CvMat, *CvSec, *CvCarN, *CvCarB;
    QAction *AcVan, *AcAyuda, *AcKTx;

    shared::Ocupado Ocupado;

    const DescripcionPrincipal& Descripcion() const { return descripcion_; }
    // Whether a calculation run is under way.
    bool Calculando() const override { return enCalculo_; }
    // The open project is only shown: it is open in another program, or its folder cannot be
    // written to. Its text is never saved.
    bool ProyectoSoloLectura() const override = 0;
    // The text of status panel i.
    QString TextoPanel(int i) const;

    // The check of this program's text into its model, for the editor.
    std::unique_ptr<Corrector> CreaCorrector() override = 0;
    // The template actions of this program's editor.
    const DescripcionEditor& Plantillas() const override { return descripcion_.plantillas; }
    shared::Ocupado& Ocupacion() override { return Ocupado; }
    void EditorCerrado() override;
    // Opens the project when its last opening failed (the disk full, say), and shows its state;
    // raises, saying why in the user's words, when it still cannot be opened. Every action that
    // works on the project's tables (the check, the calculation, the views, the report, the
    // design) runs it first.
    void AseguraProyecto() override;
    bool Saliendo() const override { return saliendo_; }

    // Enables the design actions whose windows the program body connects, and only those; an
    // editor opened afterwards has the steel sections when the body connects them.
    void ConectaDimensionado(EnlacesDimensionado enlaces);

    void MuestraEstado() override;
    void MuestraResultados() override;
    // After an action failed: the status bar and the windows show the state the failure left (a
    // calculation that failed is no "Calculado"), stored when it can be.
    void MuestraEstadoTrasFalla() override;
    void Corrige() override;
    void CierraVentanas();
    void AbreTexto();
    void CierraTexto();
    void AbreNodos();
    void CierraNodos();
    void AbreBarras();
    void CierraBarras();
    void AbreRestricciones();
    void CierraRestricciones();
    void AbreCargasBarras();
    void CierraCargasBarras();
    void AbreMateriales();
    void CierraMateriales();
    void AbreSecciones();
    void CierraSecciones();
    void AbreCargasNodos();
    void CierraCargasNodos();
    void AbreGrafico();
    void CierraGrafico();
    // Names the open project in the settings file (section "Proyecto"): once it is open, and as
    // the window closes.
    void GuardaIni();

    void AcNuevoExecute();
    void AcAbrirExecute();
    void AcGuardarExecute();
    void CCalExecute();
    void AcImprimirExecute();
    void EEdtExecute();
    void CvTextoExecute();
    void AcAyudaExecute();
    // The viewer of the animations' AVI files, modal.
    void AcVanExecute();
    void AcKTxExecute();

    // EntornoCalculo: the calculation run's view of the window and the project.
    int EstadoProyecto() const override;
    void FijaEstadoProyecto(int estado) override;
    void Mensaje(const std::string& texto) override;
    void CursorEspera(bool espera) override;
    void TextoAlFrente() override;

    // Runs once the first showing is done (the program body frees its splash window there).
    std::function<void()> AlMostrarse;

protected:
    explicit TFMain(DescripcionPrincipal descripcion);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The progress box, created after the main window and given before it shows.
    void ConectaProgreso(platform::ProgressBox& progreso) { progreso_ = &progreso; }
    platform::ProgressBox* Progreso() const { return progreso_; }
    // The data views, the drawing window and the report can open once the data module is given.
    void HabilitaVistas();

    // The program's part: its calculation object and model, its project store, its calculation
    // run, and what its views and windows read.
    virtual bool HayCalculo() const = 0;
    virtual void CreaCalculo() = 0;
    virtual void LiberaCalculo() = 0;
    // The data module's opening, closing and storing of the project, given the state the window
    // keeps and giving back the one it keeps from then on.
    virtual int AbreProyectoDatos() = 0;
    virtual int CierraProyectoDatos(int estado) = 0;
    // The project's last opening failed: nothing of it is open.
    virtual bool ProyectoSinAbrir() const = 0;
    // Stores the project's state, doing `mientrasSincroniza` while the disk confirms the tables.
    virtual int GuardaEstadoDatos(int estado, const std::function<void()>& mientrasSincroniza = {}) = 0;
    virtual CuentasModelo Cuentas() const = 0;
    // The program's calculation as the calculation run drives it.
    virtual std::unique_ptr<CalculoDelPrograma> CalculoDeLaCorrida() = 0;
    virtual std::shared_ptr<DatosVistas> CreaDatosVistas() = 0;
    // The drawing window (its global set), which runs `alCerrar` when it closes; and the open one.
    virtual QWidget* CreaGrafico(std::function<void()> alCerrar) = 0;
    virtual QWidget* Grafico() const = 0;
    // The report dialog, modal.
    virtual void Imprime() = 0;
    // Closes the data views (not the editor, the drawing or the design windows).
    void CierraVistasDeDatos();
    // Some data view is open. Closing none is left undone: it would only let the windows paint
    // in the middle of a calculation.
    bool HayVistaDeDatos() const;

    // The drawing window's picks: the node (bar) table goes to that record and the open view
    // shows it; a picked bar goes to the design windows too.
    void NodoElegido(int nodo);
    void BarraElegida(int barra);
    // The links of a drawing window held in `global`: its picks as above; closing it clears
    // `global` and runs `alCerrar`.
    template <class Grafico> EnlacesGrafico EnlacesDe(Grafico*& global, std::function<void()> alCerrar)
    {
        EnlacesGrafico enlaces;
        enlaces.NodoElegido = [this](int nodo) { NodoElegido(nodo); };
        enlaces.BarraElegida = [this](int barra) { BarraElegida(barra); };
        enlaces.AlCerrar = [&global, alCerrar] {
            global = nullptr;
            alCerrar();
        };
        return enlaces;
    }

private:
    // A child window of the main window: its toggle action and how it is found open and made.
    struct Ventana {
        QAction* accion;
        std::function<QWidget*()> abierta;
        std::function<QWidget*()> crea;
    };

    void FormShow();
    void FormClose(QCloseEvent* event);
    // The data module opens or closes the project with the window busy (no calculation starts):
    // the engine lets the message loop run meanwhile. A project that cannot be opened raises,
    // saying why and what then, in the user's words.
    void AbreProyecto();
    void CierraProyecto();
    // AbreProyecto for a project the window is to show: one that cannot be opened is told, and
    // the window goes on with its text (AseguraProyecto opens it later).
    void AbreProyectoOAvisa();
    // A step that changes the open project (first showing, new, open, save as): a close asked
    // for meanwhile waits until the step is done.
    void CambiaProyecto(const std::function<void()>& paso);
    void CreaAcciones();
    void CreaMenus();
    void CreaBarras();
    void ArmaMenuVentanas();
    void RegistraVentanas();
    template <class Vista> void Registra(QAction* accion, Vista*& global);
    // The mouse over the toolbar button of that action reaches eventFilter.
    void SigueRaton(QAction* accion);
    // An open child window comes to the front with the focus.
    void Enfoca(QWidget* ventana);
    // The program takes the keyboard as its window first shows: the window active, the editor's
    // text with the focus.
    void TomaTeclado();
    // The text editor's edits are held while a calculation runs.
    void BloqueaTexto(bool bloquea);
    // A window of the registry: opened into the MDI area (after a check when the text was never
    // checked), closed, toggled, or brought to the front.
    const Ventana* VentanaDe(QAction* accion) const;
    void AbreVentana(QAction* accion);
    void CierraVentana(QAction* accion);
    void AlternaVentana(QAction* accion);
    void AlFrente(QAction* accion);
    // The open window of a view action, nullptr when closed.
    QWidget* VistaDe(QAction* accion) const;

    // The box a calculation shows its progress in: the one connected, else the program's.
    platform::ProgressBox& CajaProgreso() const;
    // Closes the progress box, which the check of a calculation leaves up for the calculation.
    void CierraProgreso();
    // The MDI area while a calculation runs behind the progress box; see CCalExecute.
    class PausaVistas;
    // The views filtered and painted again on the run's results, once it has them all.
    void MuestraVistasCalculadas();
    // The status bar and the windows show the project's state, stored first with
    // `mientrasSincroniza` done while the disk confirms the tables.
    void muestraEstado(const std::function<void()>& mientrasSincroniza);

    DescripcionPrincipal descripcion_;
    std::vector<Ventana> ventanas_;
    EnlacesDimensionado dimensionado_;
    platform::ProgressBox* progreso_ = nullptr;
    bool vistas_ = false;
    bool mostrado_ = false;
    bool enCalculo_ = false;
    bool vistasCalculadas_ = false;
    bool cambiandoProyecto_ = false;
    bool cierrePendiente_ = false;
    bool saliendo_ = false;
    std::optional<platform::HourglassCursor> espera_;
    std::unique_ptr<PausaVistas> pausa_;
};

// The types a program's main window works with, given in this order: the calculation object
// `Calculo` (owner of the `Modelo`), the project store `Almacen` (open, close, store the state, copy
// a checked model, the model it keeps), the data module `Datos` the views read (for which the
// program gives DatosDeVistas), the check of the text `Corrector` with `Capacidad()`, what the
// project tables it fills can hold, and the drawing window `Grafico`.
template <class TCalculo, class TAlmacen, class TDatos, class TCorrector, const CapacidadTablas& (*capacidad)(),
    class TGrafico>
struct TiposPrograma {
    using Calculo = TCalculo;
    using Almacen = TAlmacen;
    using Datos = TDatos;
    using Corrector = TCorrector;
    static const CapacidadTablas& Capacidad() { return capacidad(); }
    using Grafico = TGrafico;
};

// What sets a program's main window apart, with what it does its own way over the types of P (a
// TiposPrograma).
template <class P> struct DescripcionDe : DescripcionPrincipal {
    // A new calculation object, its model reading and writing the store's tables.
    std::function<std::unique_ptr<typename P::Calculo>(typename P::Almacen& almacen, platform::ProgressBox* progreso)>
        nuevoCalculo {};
    // The report dialog over the calculation's model and the data module's tables, modal.
    std::function<void(QWidget* padre, const typename P::Calculo& calculo, typename P::Datos& dm)> imprime {};
};

// The part of the main window that reads the same with each program's types, given by P (a
// TiposPrograma), and its description. `TPrincipal` is the program's main window, derived from
// this.
template <class P, class TPrincipal> class TFMainDe : public TFMain {
public:
    using Almacen = typename P::Almacen;

    // The program's main window while it lives (it sets itself when made) and its drawing window
    // while it is open.
    static inline TPrincipal* FMain = nullptr;
    static inline typename P::Grafico* FGra = nullptr;

    std::unique_ptr<typename P::Calculo> Calculo;

    ~TFMainDe() override
    {
        // The drawing window goes with the MDI area, without closing.
        FGra = nullptr;
        if (FMain == this)
            FMain = nullptr;
    }

    // The project store and the progress box, created after the main window; both before it shows.
    void Conecta(Almacen& almacen, platform::ProgressBox& progreso)
    {
        almacen_ = &almacen;
        ConectaProgreso(progreso);
    }
    Almacen& Datos() const
    {
        if (!almacen_)
            throw std::logic_error("main window without its data module");
        return *almacen_;
    }
    // The data module whose tables the data views, the drawing window and the report show; until
    // it is given, their actions stay disabled.
    void ConectaVistas(typename P::Datos& dm)
    {
        dm_ = &dm;
        EnlazaVistas(dm);
        HabilitaVistas();
    }

    std::unique_ptr<Corrector> CreaCorrector() override
    {
        return std::make_unique<typename P::Corrector>(
            *Calculo->Modelo, [this] { Datos().CopiaModelo(); }, P::Capacidad());
    }

protected:
    explicit TFMainDe(DescripcionDe<P> descripcion)
        : TFMain(static_cast<DescripcionPrincipal&&>(descripcion))
        , nuevoCalculo_(std::move(descripcion.nuevoCalculo))
        , imprime_(std::move(descripcion.imprime))
    {
    }

    bool HayCalculo() const override { return Calculo != nullptr; }
    void CreaCalculo() override
    {
        Calculo = nuevoCalculo_(Datos(), Progreso());
        Calculo->Modelo->ResReservados = {};
        Datos().UsaModelo(Calculo->Modelo.get());
    }
    void LiberaCalculo() override
    {
        Calculo->Modelo->LiberaResultados();
        Datos().UsaModelo(nullptr);
        Calculo.reset();
    }
    int AbreProyectoDatos() override { return Datos().AbreProyecto(); }
    int CierraProyectoDatos(int estado) override { return Datos().CierraProyecto(estado); }
    bool ProyectoSinAbrir() const override { return almacen_ && almacen_->AperturaFallida(); }
    int GuardaEstadoDatos(int estado, const std::function<void()>& mientrasSincroniza = {}) override
    {
        return Datos().GuardaEstado(estado, mientrasSincroniza);
    }
    bool ProyectoSoloLectura() const override { return almacen_ && almacen_->SoloLectura(); }
    CuentasModelo Cuentas() const override
    {
        const auto& m = *Calculo->Modelo;
        return {m.NumNodos, m.NumBarras, m.NumApoyos};
    }
    std::shared_ptr<DatosVistas> CreaDatosVistas() override { return DatosDeVistas(*dm_, *Calculo->Modelo); }
    QWidget* Grafico() const override { return FGra; }
    void Imprime() override { imprime_(this, *Calculo, *dm_); }
    // Opens the drawing window over the model, `cargas` (what it reads the loads from) and the value
    // panel (FGraD).
    template <class Cargas> QWidget* NuevoGrafico(Cargas& cargas, std::function<void()> alCerrar)
    {
        if (!FGraD)
            throw std::logic_error("drawing window without its value panel");
        FGra = new typename P::Grafico(*Calculo->Modelo, cargas, *FGraD, EnlacesDe(FGra, std::move(alCerrar)));
        return FGra;
    }

    typename P::Datos* dm_ = nullptr;

private:
    Almacen* almacen_ = nullptr;
    decltype(DescripcionDe<P>::nuevoCalculo) nuevoCalculo_;
    decltype(DescripcionDe<P>::imprime) imprime_;
};

// The main window of a program whose data module is its project store: the calculation run builds
// each hypothesis from the data module's load tables, and the drawing window reads its loads from
// the data module. The program's calculation (ProgramaDeCalculo) is found beside its types; P
// gives the description (`Descripcion(principal)`) besides the types. It sets itself as the
// program's main window when made.
template <class P> class TFMainDM final : public TFMainDe<P, TFMainDM<P>> {
public:
    TFMainDM() : TFMainDe<P, TFMainDM>(P::Descripcion(this)) { this->FMain = this; }

protected:
    std::unique_ptr<CalculoDelPrograma> CalculoDeLaCorrida() override
    {
        return ProgramaDeCalculo(*this->Calculo, this->Datos());
    }
    // The drawing window, with the program's value panel (FGraD).
    QWidget* CreaGrafico(std::function<void()> alCerrar) override
    {
        return this->NuevoGrafico(*this->dm_, std::move(alCerrar));
    }
};

} // namespace shared
