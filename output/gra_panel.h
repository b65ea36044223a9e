#pragma once

// The value panel of the drawing window: a small borderless box that shows, while the mouse
// button is held on the drawing, the end and middle values of a bar's diagram or the reactions of
// a support. The program creates it once and keeps it for the whole run; every program's drawing
// window shows it.

#include "output/gra_dibujo.h"

#include <QFrame>

class QLabel;

namespace shared {

class TFGraD : public QFrame {
    Q_OBJECT
public:
    explicit TFGraD(QWidget* parent = nullptr);
    ~TFGraD() override;

    // Fills the labels, shows or hides the second row (or the notice in place of the values) and
    // sizes the panel: 55 or 71 px high and 162 px wide, or more where the font needs it.
    void MuestraValores(const PanelValores& p);

    QLabel *Lb, *Ll, *LDi, *LDm, *LDj, *Li1, *Lm1, *Lj1, *lu1, *Li2, *Lm2, *Lj2, *lu2;
    // Why the bar's diagram has no values to show, in place of its titles and values.
    QLabel* LAviso;

private:
    // Sizes the panel to its labels, with or without the second row.
    void Ajusta(bool dosFilas);

    QFrame *bm, *b1;
};

// The one value panel, created at start-up; nil while there is none.
extern TFGraD* FGraD;

} // namespace shared
