#pragma once

// The frames of the plane grid's animation: the grid deflecting along Z, always in the 3-D view
// with the drawing window's cosines, its supports, springs and loads carried by the deflected
// grid; and the animation dialog over them.

#include "grid/ui/gvx_gra_dibujo.h"
#include "output/anima_dialogo.h"
#include "output/gra_anima.h"

#include <array>

namespace gvx {

class TAnimaGvx : public shared::TAnimaGrafico<TDibujoGvx, TKantra> {
public:
    TAnimaGvx(const TKantra& modelo, shared::CargasGrafico& cargas, const shared::InicioAnimacion& inicio);

    // The image of every node at full amplitude.
    void ExtremosDeformada() override;

    // The eleven stations of bar b deflected by the factor a.
    std::array<shared::Punto3D, 11> Estaciones(int a, int b) const;
    // The point at p percent of the deflected bar (p kept within 0..100), between the two
    // stations that bracket it.
    static shared::Punto3D PuntoDeformado(const std::array<shared::Punto3D, 11>& estaciones, double p);
    // The deflection of node n for the factor a.
    double Flecha(int a, int n) const;

protected:
    void PintaCuadro(int a) override;

private:
    void CargasDeBarras(int a);

    shared::CargasGrafico& cargas_;
};

using TFAnima = shared::TFAnimaDe<TAnimaGvx>;

// The global reference of the dialog while it exists.
inline TFAnima*& FAnima = TFAnima::Actual;

// The dialog for the grid, its load tables and the drawing window's choices, shown modally and
// freed when it closes.
inline void AbreAnimacion(const TKantra& modelo, shared::CargasGrafico& cargas, const shared::InicioAnimacion& inicio,
                          QWidget* parent = nullptr)
{
    shared::MuestraAnimacion<TAnimaGvx>(parent, modelo, cargas, inicio);
}

} // namespace gvx
