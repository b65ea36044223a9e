#pragma once

// The concrete dimensioning window "Dimensionamiento en Hormigón": the design table of the
// project's concrete bars in a layout-keeping grid, and for the bar under the cursor its design in
// two views: the 11 stations (top steel, bottom steel and shear grids) or its three positions (end
// I, span, end J), where the forces can be changed and the reinforcement fixed; a drawing of the
// section; the section dimensions dialog and the section detail window.
//
// One window at a time (FDimH, null while closed). The main window opens it with DimensionaTodas
// (a project not yet dimensioned in concrete) or CargaTodas, then IniciaVista; the data module's
// change event of the design table and the drawing window's picking call MuestraSecciones.

#include "design/concrete/dibujo_seccion.h"
#include "design/concrete/ktx_dimh.h"
#include "design/ui/ktx_pvc.h"
#include "frame/data/ktx_dm1.h"
#include "frame/ui/grid_qmx.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace ktx {

class TNavegador;
class TPaintBox;
class TFDimH;

extern TFDimH* FDimH;

class TFDimH : public QWidget {
    Q_OBJECT
public:
    TFDimH(TDM1& dm, TKantra& modelo, QWidget* parent = nullptr);
    ~TFDimH() override;

    ModeloHormigonKtx ModeloHormigon;
    // The design with its section, busy flag and station blocks.
    frame::TDimensionadoHormigon Dimensiona;
    frame::TSecH& Seccion() { return Dimensiona.Seccion; }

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

    frame::TDBGridQMX* DBGDimH;
    TPaintBox* PBSec;
    QStackedWidget* Nb11o3;
    QTableWidget *SGSup, *SgInf, *SGq;
    QLineEdit *DBEdit2, *DBEdit1;
    QCheckBox *CBViga, *CBColumna, *DBCheckBox1;
    std::array<Posicion, 3> Posiciones; // I, T, J
    QWidget *PNodoI, *PTramo, *PNodoJ;
    QPushButton *BtDim, *BSecS, *BSecI, *BtPlanilla;
    QCheckBox *CB11, *CB3;
    TNavegador* DBNavigator1;

    // Runs when the window closes, after FDimH is cleared (the main window unchecks DiHor).
    std::function<void()> AlCerrar;
    // The section detail window (FDimS), shown modally once prepared; tests replace it.
    std::function<void()> MuestraDetalle;
    // The section dimensions dialog (FDimG), shown modally once filled: true for "&OK".
    std::function<bool()> PideDimensiones;
    // The schedule dialog, filled and captioned, shown modally (tests replace it).
    std::function<void(frame::TFPvc&)> MuestraPlanillas;

    void DimensionaTodas();
    void CargaTodas();
    void IniciaVista();
    void MuestraSecciones();
    void MuestraTresSecciones();
    // The section as the paint box draws it.
    frame::SeccionDibujo Dibujo();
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
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frame::TablaTrabajo& tabla();
    platform::TDataSet& dimh();
    bool hayRegistro();
    bool esActiva() const;
    // The section of the current record designed for M, N, Q as the windows show it.
    bool disena(const frame::Fila& f, double M, double N, double Q);
    void muestraOnce(const frame::Fila& f);
    void muestraTres();
    void muestraGuardadas(const frame::Fila& f);
    void muestraEdiciones();
    // The typed text of an edit into its field (one post) when it changed.
    void guardaEdicion(QLineEdit* e);
    void cambiaVista(bool once);
    void cambiaTipo(bool viga);
    void detalle(uint8_t directo, uint8_t superior, int estacion, const std::array<double, 3>& esfuerzos);
    void mueve(int paso);

    TDM1& dm_;
    std::vector<std::pair<QLineEdit*, std::string>> ediciones_;
    bool cerrado_ = false;
};

} // namespace ktx
