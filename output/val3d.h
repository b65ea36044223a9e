#pragma once

// The dialog "Punto de Vista 3D" of the grid and truss drawing windows: three spin edits for the
// view point, three presets and a live preview of the axes and a box of the model's size. It has
// no Cancel: however it is closed, its opener takes the three values.

#include "output/gra_dibujo.h"
#include "structure/util/proyeccion3d.h"

#include <QDialog>

class QPushButton;
class QSpinBox;

namespace shared {

class TFVal3D : public QDialog {
    Q_OBJECT
public:
    explicit TFVal3D(QWidget* parent = nullptr);
    ~TFVal3D() override;

    // Set by the opener before the dialog is shown.
    CajaVistaPrevia Caja;

    // The spin edits take the view point, each value to the nearest whole number.
    void FijaPunto(const Punto3D& p);
    Punto3D Punto() const;

    void SeXdChange();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();

    QWidget* PB;
    QSpinBox *SeXd, *SeYd, *Sezd;
    QPushButton *Button1, *Button2, *Button3, *Button4;

private:
    void Presenta(int x, int y, int z);
};

// The one dialog while it is open; nil otherwise.
extern TFVal3D* FVal3D;

} // namespace shared
