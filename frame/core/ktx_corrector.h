#pragma once

#include <string>

#include "frame/core/ktx_base.h"
#include "frame/core/ktx_lenguaje.h"
#include "structure/lang/corrector_estructura.h"

namespace ktx {

// How a plane-frame project text writes its nodes, restraints and node loads.
const shared::TextoEstructura& TextoKtx();

// The check of a plane-frame project text (`TFEdt.Corregir` and its section readers): builds the
// model from the text and ends by handing it to `copiaModelo`, the data module's copy of the model
// into the project tables.
class Corrector : public shared::CorrectorEstructura<TKantra, TextoKtx, LenguajeKtx> {
public:
    using CorrectorEstructura::CorrectorEstructura;

    // A direction in radians written in the user's angle unit (`factorG` radians per unit): without
    // decimals above 10, with four decimals otherwise; "." as the decimal point.
    static std::string TextoAngulo(double radianes, double factorG);

protected:
    void LeeBarras() override;
    void LeeMateriales() override;
    void LeeSecciones() override;
    void LeeCargas() override;
    void LeeCalculo() override;
    void LeeSismo() override;
    void LeeHipotesisA() override;
    void ChequeosLogicos() override;
};

} // namespace ktx
