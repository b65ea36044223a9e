#pragma once

#include "frame/core/ktx_barra.h"
#include "frame/core/ktx_base.h"
#include "frame/core/ktx_tablas_calculo.h"
#include "platform/core/ui_services.h"
#include "structure/calc/banda.h"
#include "structure/calc/calculo_plano.h"
#include "structure/calc/corrida.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace ktx {

// Band limits of the plane frame: 90 coefficients per row (30 nodes of index spread).
shared::LimitesBanda LimitesKtx();

// The frame bar as the shared plane steps take it.
struct ElementoPortico;

// Solves one load hypothesis of the plane frame held in its model by the direct stiffness method
// and writes displacements, end forces, station values and reactions into the model's result
// blocks. Band, vectors and the fixed-end buffer exist only inside one CalculaHipotesis, but for a
// triangulation kept across the hypotheses of a run.
class TCalculo : public shared::CalculoPlano<TKantra, ElementoPortico, BarraCargada> {
public:
    // Creates the model with its creation defaults. Loads come from `tablas`; steps are reported to
    // `progreso` (none when null).
    explicit TCalculo(TablasCalculo* tablas = nullptr, platform::ProgressBox* progreso = nullptr);
    ~TCalculo();

    shared::FaltaDeConvergencia SinConvergencia; // a second-order hypothesis that did not settle
    bool ConSolicitaciones = true;

    // Solves hypothesis `Hipotesis`; the caller reads `Error`.
    void CalculaHipotesis();

    int NumIncognitas() const { return 3 * Modelo->NumNodos; }

    // The shared step, and a node whose bar ends are all released keeps its first bar's end.
    void ArticulaNodos();

private:
    // A bar the stiffness method cannot take: no length, or a section or material that is missing
    // or gives no axial stiffness. Reported as a mechanism at its end i.
    bool BarrasValidas();
    bool ResultadosFinitos() const;
};

// The second-order step after a solution of hypothesis h: moves the nodes to their saved position
// plus FMC times the displacement. Nothing in a first-order run.
void ActualizaGeometria(TKantra& modelo, int h);

} // namespace ktx
