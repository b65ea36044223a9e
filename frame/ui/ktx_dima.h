#pragma once

// The steel dimensioning window "Dimensionamiento en Acero": the steel table of the project's
// steel bars in a layout-keeping grid, the current bar's profile picture, verdicts, buckling
// values, governing case and stresses; the profile of a bar or of a section changed by hand or
// chosen automatically, and the steel check report.
//
// One window at a time (FDimA, null while closed). The main window opens it with VerificaTodas
// (a project not yet checked in steel) and IniciaVista; the data module's change event of the
// steel table and the drawing window's picking call MuestraActual.

#include "design/ui/dima_ventana.h"
#include "frame/data/ktx_dm1.h"
#include "frame/steel/ktx_dima.h"

class QCheckBox;
class QLineEdit;

namespace ktx {

class TFDimA;

extern TFDimA* FDimA;

class TFDimA : public shared::TFDimAcero {
    Q_OBJECT
public:
    TFDimA(TDM1& dm, TKantra& modelo, QWidget* parent = nullptr);

    // The check itself, with the window's section, busy flags and profile list.
    DimensionaAcero Dimensiona;
    shared::TSecA& Seccion() { return Dimensiona.Seccion; }

    QLabel *LVeC, *LVeT, *IVeCS, *IVeCN, *IVeTS, *IVeTN;
    QLineEdit *DBEdit19, *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit6, *DBEdit8, *DBEdit13;
    QLineEdit *DBEdit5, *DBEdit10, *DBEdit11, *DBEdit12, *DBEdit20;
    QCheckBox* DBCheckBox1;

    void VerificaBarra(int tipo, int codigo, bool casoGuardado = false);
    // Every bar checked; the user is told which bars have no profile to be checked with.
    void VerificaTodas() override;

protected:
    void VerificaEditada() override;
    bool ErrorEnCheck() const override { return Dimensiona.Seccion.Error > 0; }
};

} // namespace ktx
