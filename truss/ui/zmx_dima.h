#pragma once

// The truss program's steel dimensioning window "Dimensionamiento en Acero": one row per steel bar
// of the table DIMA; below, the current bar's profile picture and description, its compression,
// tension and connection verdicts, its slenderness, forces and capacities and its bolted
// connection, the edits of its design data (leaving one checks the bar again), the profile of
// the bar or its group changed by hand or chosen automatically, and the steel report.
//
// One window at a time (FDimA, null while closed). The main window's "&Acero" opens it and runs
// VerificaTodas after a new dimensioning, then IniciaVista; the data module's change event of DIMA
// and the drawing window's picking refresh it through MuestraActual.

#include "design/ui/dima_ventana.h"
#include "truss/data/zmx_dm1.h"
#include "truss/steel/zmx_dima.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zmx {

class TFDimA;

extern TFDimA* FDimA;

class TFDimA : public shared::TFDimAcero {
    Q_OBJECT
public:
    TFDimA(TDM1& dm, TKantra& modelo, QWidget* parent = nullptr);

    DimensionaAcero Dimensiona;

    QLineEdit *EDesb, *EL, *EL2, *ELr, *EKlr, *EClr, *ENn, *ENp, *ECc, *ECt, *ECsmin;
    QLineEdit *EUnbu, *EUdbu, *ESecc, *ECarb, *EVext, *ETaub, *EUcc, *EUca, *EFn;
    QCheckBox *CBLm, *CBDimb;
    // Why the current bar's connection did not pass; hidden when it passed or was not checked.
    QLabel* LUnion;

    // The bolts list is read anew before the view starts and before every dimensioning.
    void IniciaVista() override;
    void VerificaTodas() override;
    // Checks the current bar; the error label follows the check (a bar whose profile is missing
    // is not checked and leaves it as it was).
    void VerificaBarra();

protected:
    void VerificaEditada() override { VerificaBarra(); }
    bool ErrorEnCheck() const override { return Dimensiona.Seccion.CodigoError != 0; }
    std::string TextoError() const override { return TextoErrorAcero(Dimensiona.Seccion.CodigoError); }
    void MuestraAvisos() override;
};

} // namespace zmx
