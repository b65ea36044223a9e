#pragma once

// The drawing window of a program whose drawing reads the loads through its own load tables over
// the data module, and whose animation dialog stands beside its model.

#include "output/gra_ventana.h"

#include <utility>

namespace shared {

// The window over the drawing `D` and the load tables `L` (made over the data module), laid out
// by the program's design `diseno`. Without an animation link of its own it opens the program's
// animation dialog, `AbreAnimacion(modelo, cargas, inicio, padre)` of the model's namespace.
template <class D, class L, const DisenoGrafico& diseno> class TFGraAnimado : public TFGraDe<D, L> {
public:
    template <class M, class DM>
    TFGraAnimado(const M& modelo, DM& dm, TFGraD& panel, EnlacesGrafico enlaces, QWidget* parent = nullptr)
        : TFGraDe<D, L>(modelo, dm, panel, std::move(enlaces), diseno, parent)
    {
        this->AnimacionPorOmision(
            [this, &modelo](const InicioAnimacion& inicio) { AbreAnimacion(modelo, this->Cargas, inicio, this); });
    }
};

} // namespace shared
