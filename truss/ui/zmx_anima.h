#pragma once

// The frames of the space truss's animation: the truss deformed in the parallel projection of the
// drawing window, with its supports, springs and node loads carried by the displaced nodes and its
// bars coloured by axial force when the window showed them so; and the animation dialog over them.

#include "output/anima_dialogo.h"
#include "output/gra_anima.h"
#include "truss/ui/zmx_gra_dibujo.h"

namespace zmx {

class TAnimaZmx : public shared::TAnimaGrafico<TDibujoZmx, TKantra> {
public:
    TAnimaZmx(const TKantra& modelo, CargasGraficoZmx& cargas, const shared::InicioAnimacion& inicio);

    // The projected box of the undeformed model.
    void ExtremosDeformada() override;

protected:
    void PintaCuadro(int a) override;

private:
    CargasGraficoZmx& cargas_;
};

using TFAnima = shared::TFAnimaDe<TAnimaZmx>;

// The global reference of the dialog while it exists.
inline TFAnima*& FAnima = TFAnima::Actual;

// The dialog for the truss, its node loads and the drawing window's choices, shown modally and
// freed when it closes.
inline void AbreAnimacion(const TKantra& modelo, CargasGraficoZmx& cargas, const shared::InicioAnimacion& inicio,
                          QWidget* parent = nullptr)
{
    shared::MuestraAnimacion<TAnimaZmx>(parent, modelo, cargas, inicio);
}

} // namespace zmx
