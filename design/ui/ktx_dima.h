#pragma once

// The steel dimensioning window "Dimensionamiento en Acero": the steel table of the project's
// steel bars in a layout-keeping grid, the current bar's profile picture, verdicts, buckling
// values, governing case and stresses; the profile of a bar or of a section changed by hand or
// chosen automatically, and the steel check report.
//
// One window at a time (FDimA, null while closed). The main window opens it with VerificaTodas
// (a project not yet checked in steel) and IniciaVista; the data module's change event of the
// steel table and the drawing window's picking call MuestraActual.

#include "design/steel/ktx_dima.h"
#include "frame/data/ktx_dm1.h"
#include "frame/ui/grid_qmx.h"

#include <QWidget>

#include <functional>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ktx {

class TNavegador;
class TFDimA;

extern TFDimA* FDimA;

class TFDimA : public QWidget {
    Q_OBJECT
public:
    TFDimA(TDM1& dm, TKantra& modelo, QWidget* parent = nullptr);
    ~TFDimA() override;

    // The check itself, with the window's section, busy flags and profile list.
    DimensionaAcero Dimensiona;
    frame::TSecA& Seccion() { return Dimensiona.Seccion; }

    frame::TDBGridQMX* DBGDimA;
    QLabel *Img, *LSinImagen, *DBText1, *LErr, *LVeC, *LVeT, *IVeCS, *IVeCN, *IVeTS, *IVeTN;
    QLineEdit *DBEdit19, *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit6, *DBEdit8, *DBEdit13;
    QLineEdit *DBEdit5, *DBEdit10, *DBEdit11, *DBEdit12, *DBEdit20;
    QCheckBox* DBCheckBox1;
    QPushButton *BtCBarra, *BtCGrupo, *BtABarra, *BtAGrupo, *BtPlanilla;
    TNavegador* DBNavigator1;

    // Runs when the window closes, after FDimA is cleared (the main window unchecks ADimA).
    std::function<void()> AlCerrar;
    // The profile chooser of " Cambiar &Perfil " (TFPer in mode 2): the group and code given,
    // the group and code chosen (0, 0 when cancelled). Tests answer it.
    std::function<std::pair<int, int>(int grupo, int codigo)> EligePerfil;
    // The steel check report, shown modally (tests replace it).
    std::function<void()> MuestraPlanilla;

    void IniciaVista();
    void VerificaTodas();
    void VerificaBarra(int tipo, int codigo, bool casoGuardado = false);
    void MuestraActual();
    void DBEdit1Exit();
    void BtCBarraClick();
    void BtCGrupoClick();
    void BtABarraClick();
    void BtAGrupoClick();
    void BtPlanillaClick();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    platform::TDataSet& dima();
    int campo(const char* nombre);
    void muestraCampos();
    void guardaCampos();
    void alCambiarDatos();

    TDM1& dm_;
    TKantra& modelo_;
    bool cerrado_ = false;
};

} // namespace ktx
