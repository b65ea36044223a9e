#pragma once

#include "platform/core/ui_services.h"
#include "structure/calc/banda.h"
#include "structure/calc/calculo_base.h"
#include "structure/calc/corrida.h"
#include "truss/core/zmx_base.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zmx {

// Band limits of the space truss: 210 coefficients per row (a span of 69 positions).
shared::LimitesBanda LimitesZmx();

// Largest span of equation positions that the band of 210 coefficients holds.
inline constexpr int AnchoObjetivo = 69;

// Moves without a narrower band that end a pass of the renumbering over n nodes: half of n,
// rounded half to even, and never below 10.
int LimiteSinMejora(int n);

// Time of day (UTC) in milliseconds, the seed of the renumbering's random source.
std::uint32_t SemillaDelReloj();

// Solves one load hypothesis of the space truss held in its model by the direct stiffness method,
// on a banded system whose nodes are renumbered first to narrow the band, and writes node
// displacements, bar axial forces and reactions into the model's result blocks. Band and vectors
// exist only inside one CalculaHipotesis, but for a triangulation kept across the hypotheses of a
// run.
class TCalculo : public shared::CalculoBase<TKantra> {
public:
    // Creates the model with its creation defaults; steps are reported to `progreso` (the installed
    // progress box when null).
    explicit TCalculo(platform::ProgressBox* progreso = nullptr);
    ~TCalculo();

    shared::FaltaDeConvergencia SinConvergencia; // a second-order hypothesis that did not settle

    // Renumbering state.
    bool Desempate = false; // false: the first widest bar counts; true: the last
    std::int32_t Ancho = 0;
    std::int32_t BarraAncha = 0;
    std::int32_t PosicionAlta = 0;
    std::int32_t PosicionBaja = 0;
    std::uint32_t Semilla = 0;
    // Where IniciaNumeracion takes its seed from (the clock unless replaced).
    std::function<std::uint32_t()> Reloj = SemillaDelReloj;

    // Solves hypothesis `Hipotesis` on the current geometry; the caller reads `Error`.
    void CalculaHipotesis();

    int NumEcuaciones() const { return 3 * Modelo->NumNodos; }
    std::int32_t SemiBanda() const { return semiBanda_; }

    // Band-narrowing renumbering.
    void IniciaNumeracion();
    void AnchoBanda();
    // AnchoBanda again only when the numbering, the bars or the tie rule changed since it was last
    // measured here, as between the hypotheses of one run they do not.
    void MideAnchoBanda();
    void MinimizaBanda();
    // A whole number 0..m-1 of the random source (0 when m is 0).
    std::uint32_t Random(std::uint32_t m);

    // Steps of CalculaHipotesis, in calling order; the band's are shared with the other programs.
    void ArmaBanda();
    void ArmaRigidez();
    void ArmaCargas();
    // The band's triangulation; when the elements are those of the bars measured, the next system of
    // the same bars enters them from the triangulation kept.
    void Triangula();
    void GuardaDesplazamientos();
    void EsfuerzosExtremos();
    void LiberaMatriz();

private:
    struct Barra {
        double L = 0;                  // length
        double cx = 0, cy = 0, cz = 0; // direction cosines from end j towards end i
        double k = 0;                  // E F / L
    };
    // The geometry of bar b from the length its check measured.
    Barra Geometria(int b) const;
    // The geometry of every valid bar on the coordinates of the solution under way, which its
    // assembly and its bar forces share.
    void MideBarras();
    // The bars checked and measured, as BarrasValidas and MideBarras leave them; again only when
    // what their geometry and elements are made of changed since they were last, as it does between
    // the iterations of second order but not between the hypotheses of first order.
    bool MideBarrasValidas();
    // Each run of the model's bytes that the check, geometry and elements of the bars are made of:
    // the counts, nodes, numbering, bars, sections and materials.
    template <class Tramo>
    void recorreDatosDeBarras(Tramo tramo) const;
    bool NumeracionValida() const;
    // A bar the stiffness method cannot take: no length, or a section or material that is missing or
    // gives no axial stiffness. Reported as a mechanism at its end i. Each bar's length is measured
    // here once, for its check and its geometry.
    bool BarrasValidas();

    template <class Tramo>
    void recorreDatosDeAncho(Tramo tramo) const;

    struct AnchoMedido {
        std::int32_t Ancho = 0, BarraAncha = 0, PosicionAlta = 0, PosicionBaja = 0;
    };
    DatosTomados anchoTomado_;
    AnchoMedido anchoMedido_;

    std::int32_t semiBanda_ = 0;
    std::vector<Barra> barras_; // by bar index; element 0 unused
    DatosTomados datosMedidos_;               // what barras_ was measured from
    bool rigidezDeBarras_ = false;            // the elements entered since the band was taken are barras_'s
    std::uint64_t conservadaDeBarras_ = 0;    // the number of the kept triangulation built from barras_
    // The node loads of the hypothesis being solved, read once for its loads vector and reactions.
    std::vector<CargaNodoHipotesis> cargas_;
};

} // namespace zmx
