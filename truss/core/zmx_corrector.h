#pragma once

#include "structure/lang/corrector_estructura.h"
#include "truss/core/zmx_base.h"
#include "truss/core/zmx_lenguaje.h"

namespace zmx {

// How a space-truss project text writes its nodes, restraints and node loads.
const shared::TextoEstructura& TextoZmx();

// The check of a space-truss project text (`TFEdt.Corregir` and its section readers): builds the
// model from the text (node loads go to the data module's tables as they are read), adds the
// planar-node stabilisers in the summary and ends by handing the model to `copiaModelo`, the data
// module's copy of the model into the project tables.
class Corrector : public shared::CorrectorEstructura<TKantra, TextoZmx, LenguajeZmx> {
public:
    using CorrectorEstructura::CorrectorEstructura;

protected:
    void Limpia() override;
    void CopiaModelo() override;
    void LeeBarras() override;
    void LeeMateriales() override;
    void LeeSecciones() override;
    void LeePesoPropio() override;
    void LeeCalculo() override;
    void LeeGNodos() override;
    void LeeGBarras() override;
    void LeeDimensionamiento() override;
    void LeeUniones() override;
    void LeeHipotesisD() override;
    void ChequeosLogicos() override;
    void AgregaAlResumen() override;

private:
    // A generation line of `campos` whole numbers, none of them 0; message `mensaje` when it has
    // another count of fields.
    void LeeGeneracion(int campos, int mensaje);

    // Adds the stabilisers of the planar nodes and reports them; the number added.
    int NodosPlanos();
};

} // namespace zmx
