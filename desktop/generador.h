#pragma once

// The structure generator and the older-release converter: modal dialogs that the main window
// shows around a new project ("&Nuevo ..") and around opening an older release's ".TXT" file
// ("&Abrir"). Each program gives its texts and writers (ktx::GeneradorPortico,
// ktx::ConvertidorKantra); the dialogs write the project text of the current project
// (DirProyecto + NombreProyecto) and leave opening it to the main window.

#include "structure/lang/texto_generado.h"

#include <QDialog>
#include <QSpinBox>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace shared {

// A generator's count of spans: its arrows keep it from `minimo` to `maximo`, and whatever is
// typed into it stays as typed, however far out of that range (the box neither drops a key nor
// puts another number in its place as the focus leaves it), so that reading it refuses such a
// count in words.
class CuentaTramos : public QSpinBox {
    Q_OBJECT
public:
    CuentaTramos(int minimo, int maximo, QWidget* parent);
    int Minimo() const { return minimo_; }
    int Maximo() const { return maximo_; }

    void stepBy(int pasos) override;
    QValidator::State validate(QString& texto, int& posicion) const override;
    void fixup(QString& texto) const override;

protected:
    StepEnabled stepEnabled() const override;
    int valueFromText(const QString& texto) const override;
    QString textFromValue(int valor) const override;

private:
    int minimo_;
    int maximo_;
};

// `TFGen`, "Generador de Estructuras": page 0 chooses a blank project or the program's structure,
// page 1 takes its counts and default widths, page 2 the width of every span. A field that holds
// no number it can take, or one beyond its range, is refused with a message that names it (and its
// range), and the dialog stays on its page with nothing written: no number is ever replaced by
// another. exec() returns Accepted when the project text was written.
class TFGen : public QDialog {
    Q_OBJECT
public:
    explicit TFGen(DatosGenerador datos, QWidget* parent = nullptr);

    void FormShow();
    void RgTiposClick();
    void BtSigueClick();
    void BtCancelaClick();
    // Fills the two width grids from the default widths page 1 gave.
    void ArmaGrillas();
    // Writes the project text of the chosen type, with the numbers its pages gave.
    void GeneraProyecto();

    // The choice of RgTipos: 0 blank project, 1 the structure.
    int Tipo() const;
    void EligeTipo(int tipo);

    QLineEdit* EProy;
    QStackedWidget* NbGen;
    QButtonGroup* RgTipos;
    QTabWidget* NBDatos;
    CuentaTramos* SEVanos;
    CuentaTramos* SEPisos;
    QLineEdit* EAnV;
    QLineEdit* EAlP;
    // The edits of the program's further numbers, in the order of its entries.
    std::vector<QLineEdit*> Entradas;
    QTableWidget* SGVanos;
    QTableWidget* SGPisos;
    QStackedWidget* NBFig;
    QPushButton* BtSigue;
    QPushButton* BtCancela;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Reads the counts and numbers of page 1, or of the width grids of page 2: false, with the
    // field refused, when one of them is not a number it can take.
    bool LeeDatos();
    bool LeeAnchos();
    bool LeeCuenta(CuentaTramos* cuenta, const std::string& rotulo);
    bool LeeEdit(QLineEdit* edit, const std::string& rotulo, RangoDecimal rango, double& valor);
    bool LeeGrilla(QTableWidget* grilla, const std::string (&cabecera)[2], std::vector<double>& anchos);
    // Tells why a field is refused and puts the user on it.
    void Rechaza(const std::string& motivo, QWidget* campo);

    DatosGenerador datos_;
    double anchoDefecto_ = 0;
    double altoDefecto_ = 0;
    std::vector<double> entradas_;
    std::vector<double> anchos_;
    std::vector<double> altos_;
};

// `TFVie`: asks whether to convert the current project's older file and, on "&OK", converts it.
// exec() returns Accepted when the project text was written.
class TFVie : public QDialog {
    Q_OBJECT
public:
    explicit TFVie(DatosConvertidor datos, QWidget* parent = nullptr);

    void FormShow();
    void BtOKClick();
    void Button1Click();

    QLabel* LPregunta;
    QPushButton* BtOK;
    QPushButton* Button1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    DatosConvertidor datos_;
};

} // namespace shared
