/*
 * Solves a space truss by the stiffness method, one hypothesis at a time, with three displacements
 * per node and a banded solver. CalculaHipotesis leads: it makes sure of a node numbering,
 * reserves the band, adds bars, supports and loads, solves, and stores displacements, bar forces
 * and reactions in the model. The steps share solver_ and report failure through Error, which
 * ArmaBanda resets, so their order is fixed. Arrays of the model are indexed from 1.
 */
#include "truss/core/zm_calc.h"

#include "frame/calc/corrida.h"

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace zmx {

frame::LimitesBanda LimitesZmx()
{
    frame::LimitesBanda l;
    // The same formula as in ArmaBanda, so a numbering that reaches AnchoObjetivo just fits the
    // largest band allowed.
    l.SemiBandaMaxima = 3 * (AnchoObjetivo + 1);
    l.PivoteMinimo = 1e-10;
    l.PivoteRelativo = 1e-9;
    return l;
}

std::uint32_t SemillaDelReloj()
{
    using namespace std::chrono;
    const auto ahora = system_clock::now().time_since_epoch();
    // The milliseconds since midnight, at most 86,399,999, fit in 32 bits, which the full count
    // since the epoch would not.
    const auto dia = duration_cast<milliseconds>(ahora) % duration_cast<milliseconds>(hours(24));
    return static_cast<std::uint32_t>(dia.count());
}

TCalculo::TCalculo(platform::ProgressBox* progreso)
    : Modelo(std::make_unique<TKantra>())
    , Limites(LimitesZmx())
    , progreso_(progreso)
    , solver_(Limites)
{
    IniciaModelo();
}

TCalculo::~TCalculo() = default;

platform::ProgressBox& TCalculo::Progreso() const
{
    // A calculation built with a null progress box reports to the platform's shared one.
    return progreso_ ? *progreso_ : platform::progressBox();
}

// Leaves the model with usable defaults: every number equals its index, every bar has section 1
// and material 1, and hypothesis 1 is state 1 with factor 1. Num is 1 for sections and materials
// because BarrasValidas rejects a bar whose section or material lies beyond it.
void TCalculo::IniciaModelo()
{
    TKantra& m = *Modelo;
    for (int k = 1; k <= MaxNodos; ++k)
        m.NodoNro[k] = static_cast<std::uint16_t>(k);
    for (int r = 1; r <= MaxApoyos; ++r) {
        m.ApoyoNodo[r] = static_cast<std::uint16_t>(r);
        m.Cedimientos.Nodo[r] = static_cast<std::uint16_t>(r);
        m.Cedimientos.CX[r] = m.Cedimientos.CY[r] = m.Cedimientos.CZ[r] = 0;
        m.Resortes.Nodo[r] = static_cast<std::uint16_t>(r);
        m.Resortes.KX[r] = m.Resortes.KY[r] = m.Resortes.KZ[r] = 0;
    }
    for (int b = 1; b <= MaxBarras; ++b) {
        m.BarraNro[b] = static_cast<std::uint16_t>(b);
        m.BarraSec[b] = 1;
        m.BarraMat[b] = 1;
    }
    m.Cedimientos.Num = 0;
    m.Resortes.Num = 0;
    m.EstadoActual = 1;
    m.Secciones.Num = 1;
    m.Materiales.Num = 1;
    m.NumHipotesis = 1;
    m.FactorHip[1][1] = 1.0f;
}

namespace {

std::string Hip(const char* texto, int h)
{
    return texto + std::to_string(h);
}

// Frees the band whichever way a solution ends.
struct LiberaAlSalir {
    TCalculo& calculo;
    ~LiberaAlSalir() { calculo.LiberaMatriz(); }
};

} // namespace

// True when Numeracion is a permutation of 1..NumNodos and NumeracionInversa undoes it. With three
// nodes, 2 3 1 passes if the inverse is 3 1 2; 2 2 1 fails on the repeated 2. An order left from a
// model with another number of nodes is caught here too when it does not fit.
bool TCalculo::NumeracionValida() const
{
    const TKantra& m = *Modelo;
    std::vector<bool> vista(static_cast<std::size_t>(m.NumNodos) + 1, false);
    for (int k = 1; k <= m.NumNodos; ++k) {
        const int p = m.Numeracion[k];
        if (p < 1 || p > m.NumNodos || vista[static_cast<std::size_t>(p)] || m.NumeracionInversa[p] != k)
            return false;
        vista[static_cast<std::size_t>(p)] = true;
    }
    return true;
}

void TCalculo::CalculaHipotesis()
{
    // The numbering serves every hypothesis and iteration of one calculation; it is searched again
    // when a solution starts without one for the current nodes.
    if ((Hipotesis == 1 && Modelo->Iteracion == 0) || !NumeracionValida()) {
        Progreso().MuestraPaso("Minimiza");
        IniciaNumeracion();
        MinimizaBanda();
    }
    Progreso().MuestraPaso(Hip("Hip\xF3tesis ", Hipotesis));
    // Declared before the band is reserved, so that each early return below, and an exception too,
    // frees it. What is needed from solver_ must therefore be read before this method ends.
    LiberaAlSalir libera{*this};
    ArmaBanda();
    if (Error != 0)
        return;
    // Must come before ArmaRigidez, as Geometria divides by the length and indexes by section and
    // material without checks of its own.
    if (!BarrasValidas())
        return;
    ArmaRigidez();
    AplicaRestricciones();
    ArmaCargas();
    Triangula();
    if (Error != 0)
        return;
    Retrosustituye();
    GuardaDesplazamientos();
    if (Error != 0)
        return;
    EsfuerzosExtremos();
    Progreso().MuestraPaso(Hip("Solicitaciones Hip\xF3tesis ", Hipotesis));
    // Comes last, when the displacements and bar forces of this hypothesis are already in the
    // model.
    Modelo->CalculaReacciones(Hipotesis);
}

void TCalculo::ArmaBanda()
{
    Error = frame::CalculoCorrecto;
    const TKantra& m = *Modelo;
    // Measured again here because a numbering kept from an earlier hypothesis skips the search.
    AnchoBanda();
    // Three equations per node, for the node itself and the Ancho positions next to it: a width of
    // 20 gives 63.
    semiBanda_ = 3 * (Ancho + 1);
    std::vector<int> numeracion(static_cast<std::size_t>(m.NumNodos));
    for (int k = 1; k <= m.NumNodos; ++k)
        numeracion[static_cast<std::size_t>(k - 1)] = m.Numeracion[k];
    // A fresh solver for each hypothesis, so that nothing of the previous matrix or its loads is
    // carried over.
    solver_ = frame::SolverBanda(Limites);
    switch (solver_.Prepara(m.NumNodos, semiBanda_, std::move(numeracion))) {
    case frame::EstadoBanda::Correcto:
        break;
    case frame::EstadoBanda::BandaSuperada:
        Error = frame::BandaSuperada;
        break;
    default:
        Error = frame::ErrorMemoria;
        break;
    }
}

// The unit vector points from node j to node i, and k is EA / L. ArmaRigidez and EsfuerzosExtremos
// both take it from here, so the forces match the stiffness that was solved. Coordinates are
// widened to double before they are subtracted, which keeps the digits of short bars far from the
// origin.
TCalculo::Barra TCalculo::Geometria(int b) const
{
    const TKantra& m = *Modelo;
    const int i = m.BarraI[b], j = m.BarraJ[b];
    const double L = m.LongBarra(b);
    Barra g;
    g.cx = (double(m.NodoX[i]) - m.NodoX[j]) / L;
    g.cy = (double(m.NodoY[i]) - m.NodoY[j]) / L;
    g.cz = (double(m.NodoZ[i]) - m.NodoZ[j]) / L;
    g.k = double(m.Materiales.E[m.BarraMat[b]]) * m.Secciones.F[m.BarraSec[b]] / L;
    return g;
}

// Stops at the first bad bar. Equal ends, a section or material out of range, or a length that is
// zero or not finite are reported as a mechanism at the bar's first node; a bar with sound
// geometry but no stiffness gets its own error and its index in BarraSinRigidez.
bool TCalculo::BarrasValidas()
{
    const TKantra& m = *Modelo;
    BarraSinRigidez = 0;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const int sec = m.BarraSec[b], mat = m.BarraMat[b];
        const double L = m.LongBarra(b);
        const bool valida = m.BarraI[b] != m.BarraJ[b] && sec >= 1 && sec <= m.Secciones.Num && mat >= 1
            && mat <= m.Materiales.Num && L > 0 && std::isfinite(L);
        if (!valida) {
            Error = frame::Mecanismo;
            NodoMecanismo = m.BarraI[b];
            return false;
        }
        // A bar without stiffness is named: at its nodes the solution would only see a mechanism.
        const double k = double(m.Materiales.E[mat]) * m.Secciones.F[sec] / L;
        // Written as a negation so that a NaN, for which k > 0 is false, is rejected as well.
        if (!(k > 0 && std::isfinite(k))) {
            Error = frame::BarraSinRigidez;
            BarraSinRigidez = b;
            return false;
        }
    }
    return true;
}

// Each bar adds k c cT at both of its nodes and the same block with a minus sign between them. A
// bar along X with k = 100 gives 100 at (0,0) and (3,3), -100 at (0,3) and (3,0), and zero
// elsewhere: it resists nothing across its axis.
void TCalculo::ArmaRigidez()
{
    const TKantra& m = *Modelo;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const Barra g = Geometria(b);
        const double c[3] = {g.cx, g.cy, g.cz};
        frame::MatrizBarra K{};
        for (int a = 0; a < 3; ++a)
            for (int d = 0; d < 3; ++d) {
                const double v = g.k * c[a] * c[d];
                K[static_cast<std::size_t>(a)][static_cast<std::size_t>(d)] = v;
                K[static_cast<std::size_t>(a + 3)][static_cast<std::size_t>(d + 3)] = v;
                K[static_cast<std::size_t>(a)][static_cast<std::size_t>(d + 3)] = -v;
                K[static_cast<std::size_t>(a + 3)][static_cast<std::size_t>(d)] = -v;
            }
        solver_.SumaBarra(m.BarraI[b], m.BarraJ[b], K);
    }
}

void TCalculo::AplicaRestricciones()
{
    const TKantra& m = *Modelo;
    // Called while only the bars are in the matrix, before the supports and springs change it.
    solver_.FijaDiagonalMaxima();
    for (int r = 1; r <= m.NumApoyos; ++r) {
        const int k = m.ApoyoNodo[r];
        const int cod = m.ApoyoCod[r];
        // The restraint code is a sum of bits, 4 for X, 2 for Y and 1 for Z: 5 holds X and Z and
        // leaves Y free.
        if (cod & 4)
            solver_.Restringe(k, 1);
        if (cod & 2)
            solver_.Restringe(k, 2);
        if (cod & 1)
            solver_.Restringe(k, 3);
    }
    for (int r = 1; r <= m.Resortes.Num; ++r) {
        const int k = m.Resortes.Nodo[r];
        // A spring joins the node to the ground, so it adds to the diagonal alone and couples no
        // other node.
        solver_.SumaDiagonal(k, 1, m.Resortes.KX[r]);
        solver_.SumaDiagonal(k, 2, m.Resortes.KY[r]);
        solver_.SumaDiagonal(k, 3, m.Resortes.KZ[r]);
    }
}

void TCalculo::ArmaCargas()
{
    TKantra& m = *Modelo;
    for (int r = 1; r <= m.Cedimientos.Num; ++r) {
        const int k = m.Cedimientos.Nodo[r];
        // Imposed displacements go in before the node loads, and after the supports have been
        // applied.
        solver_.ImponeDesplazamiento(k, 1, m.Cedimientos.CX[r]);
        solver_.ImponeDesplazamiento(k, 2, m.Cedimientos.CY[r]);
        solver_.ImponeDesplazamiento(k, 3, m.Cedimientos.CZ[r]);
    }
    for (const CargaNodoHipotesis& c : m.CargasDeHipotesis()) {
        // A load on a node outside the model is passed over without an error, as it has no
        // equation to go to.
        if (c.NODO < 1 || c.NODO > m.NumNodos)
            continue;
        solver_.SumaCarga(c.NODO, 1, c.CARX);
        solver_.SumaCarga(c.NODO, 2, c.CARY);
        solver_.SumaCarga(c.NODO, 3, c.CARZ);
    }
}

void TCalculo::Triangula()
{
    // A mechanism shows only while the matrix is being reduced; CalculaHipotesis then stops before
    // the back substitution.
    if (solver_.Triangula() == frame::EstadoBanda::Mecanismo) {
        Error = frame::Mecanismo;
        NodoMecanismo = solver_.NodoMecanismo();
    }
}

void TCalculo::Retrosustituye()
{
    solver_.Retrosustituye();
}

void TCalculo::GuardaDesplazamientos()
{
    TKantra& m = *Modelo;
    for (int k = 1; k <= m.NumNodos; ++k) {
        TResNodo& r = m.ResNodo(Hipotesis, k);
        for (int g = 1; g <= 3; ++g)
            r.values[static_cast<std::size_t>(g - 1)] = solver_.Desplazamiento(k, g);
        // A displacement of 100 m or more (or none at all) is no small-displacement answer: the
        // structure is nearly a mechanism at that node, and nothing of this solution may be stored
        // as a result.
        for (double d : r.values)
            if (!(std::fabs(d) < 100.0) && Error == 0) {
                // Only the first node beyond the limit is named, since Error is no longer 0
                // afterwards. The negated comparison above also catches a NaN.
                Error = frame::Mecanismo;
                NodoMecanismo = k;
            }
    }
}

void TCalculo::EsfuerzosExtremos()
{
    TKantra& m = *Modelo;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const Barra g = Geometria(b);
        const int i = m.BarraI[b], j = m.BarraJ[b];
        const double du[3] = {solver_.Desplazamiento(i, 1) - solver_.Desplazamiento(j, 1),
                              solver_.Desplazamiento(i, 2) - solver_.Desplazamiento(j, 2),
                              solver_.Desplazamiento(i, 3) - solver_.Desplazamiento(j, 3)};
        // The movement of i relative to j along the bar, times its stiffness; tension is positive
        // because the vector runs from j to i. With i at x = 3, j at 0 and k = 100, moving i by
        // 0.01 along X stretches the bar and gives N = 1.
        m.ResBarra(Hipotesis, b).N() = g.k * (du[0] * g.cx + du[1] * g.cy + du[2] * g.cz);
    }
}

void TCalculo::LiberaMatriz()
{
    solver_.Libera();
}

} // namespace zmx
