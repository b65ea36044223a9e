#pragma once

// The plane frame's animation dialog: the shared dialog over the frame's own frames. The drawing
// window opens it through AbreAnimacion.

#include "frame/ui/ktx_anima.h"
#include "output/anima_dialogo.h"

namespace ktx {

using TFAnima = shared::TFAnimaDe<TAnimaKtx>;

// The global reference of the dialog while it exists.
inline TFAnima*& FAnima = TFAnima::Actual;

// What the drawing window's animation hook calls: the dialog for the model, its load tables and
// the window's choices, shown modally and freed when it closes.
inline void AbreAnimacion(const TKantra& modelo, CargasGrafico& cargas, const InicioAnimacion& inicio,
                          QWidget* parent = nullptr)
{
    shared::MuestraAnimacion<TAnimaKtx>(parent, modelo, cargas, inicio);
}

} // namespace ktx
