#pragma once

#include <functional>
#include <string>

#include "frame/lang/corrector_estructura.h"
#include "truss/core/zm_base.h"
#include "truss/core/zm_lenguaje.h"

namespace zmx {

// What the expression evaluator may ask of the truss model: a model in space, so COZ reads Z.
using ConsultasZmx = frame::ConsultasModeloEspacial<TKantra>;

// How a space-truss project text writes its nodes, restraints and node loads.
const frame::TextoEstructura& TextoZmx();

// The check of a space-truss project text (`TFEdt.Corregir` and its section readers): builds the
// model from the text (node loads go to the data module's tables as they are read), adds the
// planar-node stabilisers in the summary and ends by handing the model to `copiaModelo`, the data
// module's copy of the model into the project tables.
class Corrector : public frame::CorrectorEstructura<TKantra, TextoZmx, LenguajeZmx, ConsultasZmx> {
public:
    using CorrectorEstructura::CorrectorEstructura;

protected:
    void LeeBarras() override;
    void LeeMateriales() override;
    void LeeSecciones() override;
    void LeeSeccionPropia(int codigo) override;
    void ChequeosLogicos() override;
    void AgregaAlResumen() override;

private:
    void LeePesoPropio();
    void LeeCalculo();
    void LeeGeneracion(int campos, int mensaje);
    void LeeDimensionamiento();
    void LeeUniones();
    void LeeHipotesisD();

    // Adds the stabilisers of the planar nodes and reports them; the number added.
    int NodosPlanos();
};

} // namespace zmx
