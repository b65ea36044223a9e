#pragma once

// The section dimensions dialog "Dimensiones de la Barra": a rectangular or a T section in cm, on
// one page each, or "&Predimensionar" to have the bar pre-dimensioned. Created once at start-up
// (FDimG); the concrete window fills it, shows it and reads it back.

#include <QDialog>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace shared {

class TFDimG : public QDialog {
    Q_OBJECT
public:
    explicit TFDimG(QWidget* parent = nullptr);

    QRadioButton* RgTipo[2];
    QStackedWidget* Nb;
    QLineEdit *Erb, *Erd, *Erh, *Erhp;
    QLineEdit *Etb, *Etd, *Etb0, *Etd0, *Eth, *Ethp;
    QPushButton *BtPredimensionar, *BtOk, *BtCancelar;

    // 0 rectangular, 1 T.
    int Tipo() const;
    void PoneTipo(int tipo);
    // b, d, b0, d0, h and Hp in cm from the page of the chosen type (a rectangle has no b0, d0);
    // nothing when an entry is not a number.
    std::optional<std::array<double, 6>> Valores() const;

    // "&OK": only with a number in every entry of the chosen type; otherwise the user is told which
    // entry is wrong and the dialog stays.
    void accept() override;
    void BtPredimensionarClick();
};

extern TFDimG* FDimG;

} // namespace shared

// The names the plane-frame program knows them by.
namespace ktx {
using shared::FDimG;
using shared::TFDimG;
} // namespace ktx
