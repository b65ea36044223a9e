#pragma once

#include "frame/calc/corrida.h"
#include "frame/calc/kt_calc.h"
#include "frame/calc/kt_corrida.h"
#include "frame/calc/kt_almacen_proyecto.h"
#include "frame/data/ktx_dm1.h"
#include "frame/ui/info_r.h"
#include "output/ktx_gra.h"
#include "platform/core/ui_services.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace ktx {

// The program's texts in its windows.
extern const frame::TextosPrograma TextosKtx;

// The member-design windows live in a library above this one: the program body hands the main
// window what opens them (each action toggles its window), what closes them, and what shows a bar
// picked in the drawing window.
struct EnlacesDimensionado {
    std::function<void()> Hormigon, Acero, Perfiles;
    // Closes the design windows: every window closes, or the project left the dimensioned states.
    std::function<void()> Cierra;
    std::function<void(int barra)> BarraElegida;
};

// The main window `FMain`: owns the calculation object (and through it the model) for the whole
// run, opens the project through the data module when it first shows and closes it when it
// closes, and carries the menus, the toolbar and the status bar. The member-design actions stay
// disabled until the program body connects the design windows; the animation's action is there,
// disabled.
class TFMain : public QMainWindow, public EntornoCalculo {
    Q_OBJECT
public:
    TFMain();
    ~TFMain() override;

    // The data module and the progress box, created after the main window; both before it shows.
    void Conecta(AlmacenProyecto& datos, platform::ProgressBox& progreso);
    AlmacenProyecto& Datos() const;

    QMdiArea* Areas;
    QStatusBar* SBMain;
    std::array<QLabel*, 3> Paneles{};
    QToolBar* TBIng;
    QMenu* MenuVentanas;

    QAction *AcNuevo, *AcAbrir, *AcGuardar, *AcImprimir, *AcFin;
    QAction *EEdt, *ENod, *EBar, *EApo, *EGra, *EMat, *ESec, *ECar, *ECaN;
    QAction *CCal, *DiHor, *ADimA, *AcPer;
    QAction *WCas, *WMos, *WCer;
    QAction *CvTexto, *CvNodos, *CvBarras, *CvRest, *CvGrafico, *CvMat, *CvSec, *CvCarN, *CvCarB;
    QAction *AcVan, *AcAyuda, *AcKTx;

    std::unique_ptr<TCalculo> Calculo;
    frame::Ocupado Ocupado;

    // Whether a calculation run is under way.
    bool Calculando() const { return enCalculo_; }

    // The text of status panel i.
    QString TextoPanel(int i) const;

    void MuestraEstado() override;
    void Corrige() override;
    void CierraVentanas();
    void AbreTexto();
    void CierraTexto();

    // The data module whose tables the data views, the drawing window and the report show; until
    // it is given, their actions stay disabled.
    void ConectaVistas(TDM1& dm);
    // Enables the concrete, steel and profile actions.
    void ConectaDimensionado(EnlacesDimensionado enlaces);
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
    // The drawing window, with the program's value panel (FGraD); a picked node or bar moves the
    // open node and bar views to it.
    void AbreGrafico();
    void CierraGrafico();
    void GuardaIni();

    void AcNuevoExecute();
    void AcAbrirExecute();
    void AcGuardarExecute();
    void CCalExecute();
    void AcImprimirExecute();
    void EEdtExecute();
    void CvTextoExecute();
    void AcAyudaExecute();
    void AcKTxExecute();

    // EntornoCalculo: the calculation run's view of the window and the project.
    int EstadoProyecto() const override;
    void FijaEstadoProyecto(int estado) override;
    void Mensaje(const std::string& texto) override;
    void CursorEspera(bool espera) override;
    void TextoAlFrente() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose(QCloseEvent* event);
    // The data module opens or closes the project with the window busy (no calculation starts):
    // the engine lets the message loop run meanwhile.
    void AbreProyecto();
    void CierraProyecto();
    // A step that changes the open project (first showing, new, open, save as): a close asked
    // for meanwhile waits until the step is done.
    void CambiaProyecto(const std::function<void()>& paso);
    void CreaAcciones();
    void CreaMenus();
    void CreaBarras();
    void ArmaMenuVentanas();
    // The mouse over the toolbar button of that action reaches eventFilter.
    void SigueRaton(QAction* accion);
    // The text editor's edits are held while a calculation runs.
    void BloqueaTexto(bool bloquea);
    // A modal window: created under the hourglass, shown, freed.
    template <class Dialogo, class... Args> void MuestraModal(Args&&... args);
    // A data view: opened into the MDI area (after a check when the text was never checked),
    // closed, toggled, or brought to the front.
    template <class Vista> void AbreVista(Vista*& global, QAction* accion);
    template <class Vista> void CierraVista(Vista*& global, QAction* accion);
    template <class Vista> void AlternaVista(Vista*& global, QAction* accion);
    template <class Vista> void AlFrente(Vista*& global, QAction* accion);
    // The open view of a view action, nullptr when closed.
    QWidget* VistaDe(QAction* accion) const;
    // The drawing window's picks: the node (bar) table goes to that record and the open view
    // shows it.
    void NodoElegido(int nodo);
    void BarraElegida(int barra);

    AlmacenProyecto* datos_ = nullptr;
    TDM1* dm_ = nullptr;
    std::unique_ptr<CargasDM1> cargasGrafico_;
    platform::ProgressBox* progreso_ = nullptr;
    bool mostrado_ = false;
    bool enCalculo_ = false;
    bool cambiandoProyecto_ = false;
    bool cierrePendiente_ = false;
    std::optional<platform::HourglassCursor> espera_;
    EnlacesDimensionado dimensionado_;
};

extern TFMain* FMain;
// The drawing window while it is open.
extern TFGra* FGra;

} // namespace ktx
