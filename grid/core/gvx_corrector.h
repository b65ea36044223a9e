#pragma once

#include "grid/core/gvx_base.h"
#include "grid/core/gvx_lenguaje.h"
#include "structure/lang/corrector_estructura.h"

namespace gvx {

// Torsion constant of a solid rectangle of sides a and b: k s^3 l with s the smaller side, l the
// larger and k = (1 - 0.62 s/l + 0.055 (s/l)^3) / 3; 0 when a side is not positive.
double TorsionRectangulo(double a, double b);

// How a plane-grid project text writes its nodes, restraints and node loads.
const shared::TextoEstructura& TextoGvx();

// The check of a plane-grid project text (`TFEdt.Corregir` and its section readers): builds the
// model from the text and ends by handing it to `copiaModelo`, the data module's copy of the model
// into the project tables.
class Corrector : public shared::CorrectorEstructura<TKantra, TextoGvx, LenguajeGvx> {
public:
    using CorrectorEstructura::CorrectorEstructura;

protected:
    void LeeBarras() override;
    void LeeMateriales() override;
    void LeeSecciones() override;
    void LeeCargas() override;
    void ChequeosLogicos() override;
};

} // namespace gvx
