#pragma once

// The plane frame's model as the concrete design reads it: besides moment and shear, the axial
// force of the bars, the seismic hypotheses with their factors, and the support faces of the
// materials designed at the faces.

#include "design/concrete/modelo_plano_hormigon.h"
#include "frame/core/ktx_base.h"

namespace ktx {

class ModeloHormigonKtx : public shared::ModeloPlanoHormigon<TKantra> {
public:
    using ModeloPlanoHormigon::ModeloPlanoHormigon;

    double Normal(int h, int b, int s) const override { return m_.ResBarra(h, b).at(GrupoNormal, s); }
    double FactorSismico() const override { return m_.Sismo.Z; }
    bool Sismica(int h) const override { return h >= 1 && h <= MaxHipotesis && m_.Sismo.Flag[h] == 1; }
    shared::FactoresSismicos Factores(int h, bool columna) const override;
    void ZonasExtremas(int b, double& zi, double& zj) const override { m_.ZonasExtremas(b, zi, zj); }
};

// The plane frame's design, as its concrete window owns it.
using TDimensionadoPortico = shared::DimensionadoPlano<ModeloHormigonKtx>;

} // namespace ktx
