#pragma once

#include "design/concrete/modelo_plano_hormigon.h"
#include "grid/core/gvx_base.h"

// The concrete design of the plane grid's bars: the plane frame's design over the grid's model. A
// grid carries no axial force: every station is designed for the bending moment and the shear of
// each hypothesis with N = 0, at the nodes (no support faces), no hypothesis is seismic, and every
// bar is a beam unless the user marks it a column by hand.
namespace gvx {

class ModeloHormigonGvx : public shared::ModeloPlanoHormigon<TKantra> {
public:
    using ModeloPlanoHormigon::ModeloPlanoHormigon;

    double Normal(int, int, int) const override { return 0; }
    double FactorSismico() const override { return -1; }
    bool Sismica(int) const override { return false; }
    shared::FactoresSismicos Factores(int, bool) const override { return {}; }
    void ZonasExtremas(int, double& zi, double& zj) const override { zi = zj = 0; }
};

class TDimensionadoGrilla : public shared::DimensionadoPlano<ModeloHormigonGvx> {
public:
    using DimensionadoPlano::DimensionadoPlano;

    // With no axial force no column criterion is ever met: every bar is a beam, but a bar the user
    // made a column stays one.
    void ClasificaVigaColumna(shared::Fila& dimh) override;
};

} // namespace gvx
