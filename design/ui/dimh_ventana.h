#pragma once

// The concrete dimensioning window "Dimensionamiento en Hormigón": the design table of the
// project's concrete bars in a layout-keeping grid, and for the bar under the cursor its design in
// two views: the 11 stations (top steel, bottom steel and shear grids) or its three positions (end
// I, span, end J), where the forces can be changed and the reinforcement fixed; a drawing of the
// section; the section dimensions dialog and the section detail window.
//
// One window at a time (the program's FDimH, null while closed). The main window opens it with
// DimensionaTodas (a project not yet dimensioned in concrete) or CargaTodas, then IniciaVista; the
// data module's change event of the design table and the drawing window's picking call
// MuestraSecciones. The plane frame and the plane grid show the same window over their own data
// module and design (TFDimHDe).

#include "design/concrete/dibujo_seccion.h"
#include "design/concrete/dimensionado_hormigon.h"
#include "design/ui/informe_planillas.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_navigator.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace shared {

class TFPvc;
class TPaintBox;

// What the window uses of its program's data module: the design tables and the print settings,
// the split of the designed bars into beams and columns before the schedules, and the change
// event of the design table, which the window takes while it exists.
struct DatosHormigon {
    TablasPlanillas tablas;
    std::function<int()> SeparaVigas, SeparaColumnas;
    std::function<void()>& DsDimHDataChange;
    const char* piePlanillas; // the footer a new schedules record is given: the program's name
};

class TFDimH : public QWidget {
    Q_OBJECT
public:
    TFDimH(const DatosHormigon& datos, std::unique_ptr<TDimensionadoHormigon> diseno, QWidget* parent = nullptr);
    ~TFDimH() override;

    // The design with its section, busy flag and station blocks.
    TDimensionadoHormigon& Dimensiona;
    TSecH& Seccion() { return Dimensiona.Seccion; }

    // The forces of the position last entered in the three-position view (M tm, N t, Q t).
    std::array<double, 3> EsfuerzoPanel{};
    uint8_t LlenandoPanel = 0;
    // While 0 the view (CB11, CB3) and beam/column (CBViga, CBColumna) handlers do nothing.
    uint8_t GuardaVista = 0, GuardaTipo = 0;

    // One of the positions I, T, J of the three-position view.
    struct Posicion {
        std::string x; // field suffix "i", "t", "j"
        QWidget* panel;
        QPushButton* boton;
        QLineEdit *M, *N, *Q;
        // The designed bars N1 ø D1 + N2 ø D2, the required area and that of the stored bars.
        QLabel *n1, *d1, *n2, *d2, *area, *areaGuardada;
        QLineEdit *N1, *D1, *N2, *D2;
        // The designed stirrups (legs ø diameter c/ spacing), the required shear steel and that of
        // the stored stirrups.
        QLabel *ramas, *diametro, *separacion, *fq, *fqGuardado;
        QLineEdit *NQ, *DQ, *CQ;
    };

    platform::TDBGridQMX* DBGDimH;
    TPaintBox* PBSec;
    QStackedWidget* Nb11o3;
    QTableWidget *SGSup, *SgInf, *SGq;
    QLineEdit *DBEdit2, *DBEdit1;
    QCheckBox *CBViga, *CBColumna, *DBCheckBox1;
    std::array<Posicion, 3> Posiciones; // I, T, J
    QWidget *PNodoI, *PTramo, *PNodoJ;
    QPushButton *BtDim, *BSecS, *BSecI, *BtPlanilla;
    QCheckBox *CB11, *CB3;
    platform::TNavegador* DBNavigator1;

    // Runs when the window closes, after the program's FDimH is cleared (the main window unchecks
    // DiHor).
    std::function<void()> AlCerrar;
    // The section detail window (FDimS), shown modally once prepared; tests replace it.
    std::function<void()> MuestraDetalle;
    // The section dimensions dialog (FDimG), shown modally once filled: true for "&OK".
    std::function<bool()> PideDimensiones;
    // The schedule dialog, filled and captioned, shown modally (tests replace it).
    std::function<void(TFPvc&)> MuestraPlanillas;

    void DimensionaTodas();
    void CargaTodas();
    void IniciaVista();
    void MuestraSecciones();
    void MuestraTresSecciones();
    // The section as the paint box draws it.
    SeccionDibujo Dibujo();
    void DibujaSeccion();

    void BtDimClick();
    void SGSupDblClick(int columna);
    void BSecSClick();
    void BSecIClick();
    void SGqDblClick();
    void BtPosicionClick(int posicion);
    void CB11Click();
    void CB3Click();
    void CBVigaClick();
    void CBColumnaClick();
    void DBEditIExit();
    void DBEditEnter(int posicion);
    void DBEditFiExit();
    void BtPlanillaClick();
    void FormClose();

protected:
    // The program's global reference to its open window is cleared.
    virtual void LimpiaGlobal() = 0;

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TablaTrabajo& tabla();
    platform::TDataSet& dimh();
    bool hayRegistro();
    bool esActiva() const;
    // The section of the current record designed for M, N, Q as the windows show it.
    bool disena(const Fila& f, double M, double N, double Q);
    void muestraOnce(const Fila& f);
    void muestraGuardadas(const Fila& f);
    void muestraEdiciones();
    // The typed text of an edit into its field (one post) when it changed.
    void guardaEdicion(QLineEdit* e);
    void cambiaVista(bool once);
    void cambiaTipo(bool viga);
    void detalle(uint8_t directo, uint8_t superior, int estacion, const std::array<double, 3>& esfuerzos);
    void mueve(int paso);

    DatosHormigon datos_;
    std::unique_ptr<TDimensionadoHormigon> diseno_;
    std::vector<std::pair<QLineEdit*, std::string>> ediciones_;
    bool cerrado_ = false;
};

// The window over program P's data module and design. P gives `Datos` (the data module, whose
// tables `Tablas` DIMH, DIMV, DIMC and IMP the window reads), `Kantra` (the model), `Diseno` (the
// design over the model) and `Global()`, the window's global reference.
template <class P> class TFDimHDe : public TFDimH {
public:
    TFDimHDe(typename P::Datos& dm, const typename P::Kantra& modelo, QWidget* parent = nullptr)
        : TFDimH(DatosDe(dm), std::make_unique<typename P::Diseno>(modelo), parent)
    {
    }
    ~TFDimHDe() override { LimpiaGlobal(); }

protected:
    void LimpiaGlobal() override
    {
        if (P::Global() == this)
            P::Global() = nullptr;
    }

private:
    static DatosHormigon DatosDe(typename P::Datos& dm)
    {
        using T = typename P::Tablas;
        return {{dm.Tabla(T::DIMH), dm.Tabla(T::DIMV), dm.Tabla(T::DIMC), dm.Tabla(T::IMP)},
                [&dm] { return dm.SeparaVigas(); }, [&dm] { return dm.SeparaColumnas(); }, dm.DsDimHDataChange,
                P::PiePlanillas};
    }
};

} // namespace shared
