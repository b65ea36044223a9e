#pragma once

#include "grid/core/gvx_barra.h"
#include "grid/core/gvx_base.h"
#include "platform/core/ui_services.h"
#include "structure/calc/banda.h"
#include "structure/calc/calculo_plano.h"
#include "structure/calc/tablas_calculo.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace gvx {

// Band limits of the plane grid: 150 coefficients per row (50 nodes of index spread).
shared::LimitesBanda LimitesGvx();

// The grid bar as the shared plane steps take it.
struct ElementoEmparrillado;

// Solves one load hypothesis of the plane grid held in its model by the direct stiffness method
// and writes displacements, end forces, station values and reactions into the model's result
// blocks. Band, vectors and the fixed-end sums exist only inside one CalculaHipotesis, but for a
// triangulation kept across the hypotheses of a run.
class TCalculo : public shared::CalculoPlano<TKantra, ElementoEmparrillado, BarraCargada> {
public:
    // Creates the model with its creation defaults. Loads come from `tablas`; steps are reported to
    // `progreso` (the installed progress box when null).
    explicit TCalculo(shared::TablasCalculo* tablas = nullptr, platform::ProgressBox* progreso = nullptr);
    ~TCalculo();

    int BarraSinCanto = 0; // bar index of a temperature load without section depth

    // The model's creation defaults.
    void IniciaModelo();

    // Solves hypothesis `Hipotesis`; the caller reads `Error`.
    void CalculaHipotesis();

    int NumEcuaciones() const { return 3 * Modelo->NumNodos; }

    // The shared steps, with what the grid asks besides: the band clears the bars and node named
    // by an earlier failure, the loads are refused when a temperature meets a bar without depth.
    void ArmaBanda();
    void ArmaCargas();

private:
    // A bar the stiffness method cannot take: no length, or a section or material that is missing
    // or gives no bending stiffness. Reported as a mechanism at its end i.
    bool BarrasValidas();
    // A temperature load needs the depth of the bar's section.
    bool TemperaturasValidas();
};

} // namespace gvx
