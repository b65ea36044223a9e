#pragma once

// The frames of the deformed-shape animation of the plane frame: the view (the extents grown by
// the full deformation, a margin of 2 m) and one frame for a displacement factor, with supports,
// hinges, nodes and loads placed on the deformed structure. Draws on an abstract canvas.

#include "frame/ui/ktx_gra_dibujo.h"
#include "output/gra_anima.h"

#include <array>

namespace ktx {

class TAnimaKtx : public shared::TAnimaGrafico<TDibujoKtx, TKantra> {
public:
    TAnimaKtx(const TKantra& modelo, CargasGrafico& cargas, const InicioAnimacion& inicio);

    void ExtremosDeformada() override;

    // The ends of bar b moved along the bar by a times the axial part of their node displacements.
    void ExtremosDeformados(int a, int b, double& XI, double& YI, double& XJ, double& YJ) const;
    // The eleven points of the deformed bar for the factor a, and its chord angle.
    std::array<std::pair<double, double>, 11> PuntosDeformados(int a, int b, double& phi) const;
    // The point at p percent of the deformed bar (p kept within 0..100).
    std::pair<double, double> PuntoDeformado(const std::array<std::pair<double, double>, 11>& puntos, double p) const;
    // The displaced position of node n for the factor a.
    std::pair<double, double> NodoDesplazado(int a, int n) const;

    void CargaNodo(int a, int nodo, double FX, double FY, double M, double f);
    void CargaDistribuida(int a, int barra, bool local, double l1, double l2, double q1, double q2, double angulo,
                          double f);
    void CargaConcentrada(int a, int barra, bool local, double l1, double q, double angulo, double f);
    void CargaMomento(int a, int barra, double l1, double m, double f);

protected:
    void PintaCuadro(int a) override;

private:
    CargasGrafico& cargas_;
};

} // namespace ktx
