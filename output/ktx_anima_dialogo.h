#pragma once

// The plane frame's animation dialog: the shared dialog over the frame's own frames. The drawing
// window opens it through AbreAnimacion.

#include "output/anima_dialogo.h"
#include "output/ktx_anima.h"

namespace ktx {

class TFAnima : public frame::TFAnimaBase {
    Q_OBJECT
public:
    TFAnima(const TKantra& modelo, CargasGrafico& cargas, const InicioAnimacion& inicio, QWidget* parent = nullptr);
    ~TFAnima() override;

    TAnimaKtx Anima;
};

// The global reference of the dialog while it exists.
extern TFAnima* FAnima;

// What the drawing window's animation hook calls: the dialog for the model, its load tables and
// the window's choices, shown modally and freed when it closes.
void AbreAnimacion(const TKantra& modelo, CargasGrafico& cargas, const InicioAnimacion& inicio,
                   QWidget* parent = nullptr);

} // namespace ktx
