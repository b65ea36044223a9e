/*
 * Solves one load hypothesis of a space truss: it numbers the nodes, measures the bars, has the
 * shared band routine assemble and solve the system, then derives axial forces and reactions.
 * CalculaHipotesis sets the order, and the steps pass their results on through Error and the other
 * members. The measured bars in barras_ serve both the assembly and the forces. Two records of the
 * input decide whether the band width and the bars must be measured again. A kept triangulation is
 * reused only while its number matches the one recorded for those bars.
 */
#include "truss/core/zmx_calc.h"

#include "structure/calc/corrida.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zmx {

// Each node has three equations, and a span of 69 positions touches 70 nodes counting the row's
// own, hence 3 * (69 + 1) = 210.
shared::LimitesBanda LimitesZmx()
{
    shared::LimitesBanda l;
    l.SemiBandaMaxima = 3 * (AnchoObjetivo + 1);
    l.PivoteMinimo = 1e-10;
    l.PivoteRelativo = 1e-9;
    return l;
}

// The time since the epoch modulo 24 hours stays below 86,400,000, so it fits the 32-bit seed
// without loss; 01:00:00.250 UTC gives 3,600,250.
std::uint32_t SemillaDelReloj()
{
    using namespace std::chrono;
    const auto ahora = system_clock::now().time_since_epoch();
    const auto dia = duration_cast<milliseconds>(ahora) % duration_cast<milliseconds>(hours(24));
    return static_cast<std::uint32_t>(dia.count());
}

TCalculo::TCalculo(platform::ProgressBox* progreso) : CalculoBase(LimitesZmx(), progreso)
{
    IniciaModelo();
}

TCalculo::~TCalculo() = default;

// No two nodes can share a position whose inverse names each of them: positions need not be
// marked as they are seen.
bool TCalculo::NumeracionValida() const
{
    const TKantra& m = *Modelo;
    for (int k = 1; k <= m.NumNodos; ++k) {
        // The range is tested before the inverse is read, so a position of 0 or above NumNodos is
        // refused without ever serving as an index.
        const int p = m.Numeracion[k];
        if (p < 1 || p > m.NumNodos || m.NumeracionInversa[p] != k)
            return false;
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
    Progreso().MuestraPaso(shared::PasoDeHipotesis("Hip\xF3tesis ", Hipotesis));
    // Declared before the band is taken, so its scope covers every return below, including those
    // for a band too wide or a bar refused.
    shared::LiberaAlSalir libera{*this};
    ArmaBanda();
    if (Error != 0)
        return;
    // The bars must be measured before ResuelveBanda, as ArmaRigidez reads their direction cosines
    // and stiffness from barras_.
    if (!MideBarrasValidas())
        return;
    if (!shared::ResuelveBanda(*this))
        return;
    // The forces come from the displacements that GuardaDesplazamientos stored, and the reactions
    // from the loads that ArmaCargas left in cargas_, so both can only follow a successful
    // solution.
    EsfuerzosExtremos();
    Progreso().MuestraPaso(shared::PasoDeHipotesis("Solicitaciones Hip\xF3tesis ", Hipotesis));
    Modelo->CalculaReacciones(Hipotesis, cargas_);
}

void TCalculo::ArmaBanda()
{
    Error = shared::CalculoCorrecto;
    const TKantra& m = *Modelo;
    MideAnchoBanda();
    // Bar ends at most 4 positions apart give 3 * (4 + 1) = 15 coefficients per row.
    semiBanda_ = 3 * (Ancho + 1);
    // The solver gets a list that starts at element 0, with node k at k - 1, while the positions
    // stored in it still count from 1.
    std::vector<int> numeracion(static_cast<std::size_t>(m.NumNodos));
    for (int k = 1; k <= m.NumNodos; ++k)
        numeracion[static_cast<std::size_t>(k - 1)] = m.Numeracion[k];
    // Cleared with every new band, so that Triangula credits its result to barras_ only if
    // ArmaRigidez has run since.
    rigidezDeBarras_ = false;
    solver_.FijaLimites(Limites);
    switch (solver_.Prepara(m.NumNodos, semiBanda_, std::move(numeracion))) {
    case shared::EstadoBanda::Correcto:
        break;
    case shared::EstadoBanda::BandaSuperada:
        Error = shared::BandaSuperada;
        break;
    default:
        Error = shared::ErrorMemoria;
        break;
    }
}

// Every entry of the numbering counts, as a bar may name any node.
template <class Tramo>
void TCalculo::recorreDatosDeAncho(Tramo tramo) const
{
    const TKantra& m = *Modelo;
    tramo(&Desempate, sizeof Desempate);
    tramo(&m.NumBarras, sizeof m.NumBarras);
    DatosTomados::TramoDeLista(tramo, m.Numeracion, static_cast<int>(m.Numeracion.capacity));
    DatosTomados::TramoDeLista(tramo, m.BarraI, m.NumBarras);
    DatosTomados::TramoDeLista(tramo, m.BarraJ, m.NumBarras);
}

void TCalculo::MideAnchoBanda()
{
    const auto recorre = [this](auto tramo) { recorreDatosDeAncho(tramo); };
    // On a match the four results are put back rather than assumed current, since they are public
    // members that a direct call of AnchoBanda also writes.
    if (anchoTomado_.Iguales(recorre)) {
        Ancho = anchoMedido_.Ancho;
        BarraAncha = anchoMedido_.BarraAncha;
        PosicionAlta = anchoMedido_.PosicionAlta;
        PosicionBaja = anchoMedido_.PosicionBaja;
        return;
    }
    AnchoBanda();
    anchoMedido_ = {Ancho, BarraAncha, PosicionAlta, PosicionBaja};
    anchoTomado_.Toma(recorre);
}

// The length must already be in barras_, put there by BarrasValidas, and be above zero, because
// everything here is divided by it. With end i at (3, 4, 0), end j at the origin and L = 5, the
// cosines are 0.6, 0.8 and 0.
TCalculo::Barra TCalculo::Geometria(int b) const
{
    const TKantra& m = *Modelo;
    const int i = m.BarraI[b], j = m.BarraJ[b];
    const double L = barras_[static_cast<std::size_t>(b)].L;
    Barra g;
    g.L = L;
    g.cx = (double(m.NodoX[i]) - m.NodoX[j]) / L;
    g.cy = (double(m.NodoY[i]) - m.NodoY[j]) / L;
    g.cz = (double(m.NodoZ[i]) - m.NodoZ[j]) / L;
    g.k = double(m.Materiales.E[m.BarraMat[b]]) * m.Secciones.F[m.BarraSec[b]] / L;
    return g;
}

void TCalculo::MideBarras()
{
    const int n = Modelo->NumBarras;
    // Geometria copies L into the Barra it returns, so overwriting the whole element keeps the
    // length.
    for (int b = 1; b <= n; ++b)
        barras_[static_cast<std::size_t>(b)] = Geometria(b);
}

bool TCalculo::MideBarrasValidas()
{
    const auto recorre = [this](auto tramo) { recorreDatosDeBarras(tramo); };
    if (datosMedidos_.Iguales(recorre)) {
        BarraSinRigidez = 0;
        return true;
    }
    // The old record and the tie to the kept triangulation go before anything is measured: if a
    // bar is refused midway, barras_ is partly overwritten and neither may vouch for it.
    datosMedidos_.Olvida();
    conservadaDeBarras_ = 0;
    if (!BarrasValidas())
        return false;
    MideBarras();
    // Recorded last, once every bar has passed and been measured, so that a later match implies a
    // complete barras_.
    datosMedidos_.Toma(recorre);
    return true;
}

template <class Tramo>
void TCalculo::recorreDatosDeBarras(Tramo tramo) const
{
    const TKantra& m = *Modelo;
    for (const std::uint16_t* num : {&m.NumNodos, &m.NumBarras, &m.Secciones.Num, &m.Materiales.Num})
        tramo(num, sizeof *num);
    DatosTomados::TramoDeLista(tramo, m.NodoX, m.NumNodos);
    DatosTomados::TramoDeLista(tramo, m.NodoY, m.NumNodos);
    DatosTomados::TramoDeLista(tramo, m.NodoZ, m.NumNodos);
    // The numbering does not affect the geometry, but it decides where a bar's coefficients fall
    // in the band, so a change must also rule out the kept triangulation.
    DatosTomados::TramoDeLista(tramo, m.Numeracion, m.NumNodos);
    DatosTomados::TramoDeLista(tramo, m.BarraI, m.NumBarras);
    DatosTomados::TramoDeLista(tramo, m.BarraJ, m.NumBarras);
    DatosTomados::TramoDeLista(tramo, m.BarraSec, m.NumBarras);
    DatosTomados::TramoDeLista(tramo, m.BarraMat, m.NumBarras);
    DatosTomados::TramoDeLista(tramo, m.Secciones.F, m.Secciones.Num);
    DatosTomados::TramoDeLista(tramo, m.Materiales.E, m.Materiales.Num);
}

bool TCalculo::BarrasValidas()
{
    const TKantra& m = *Modelo;
    barras_.resize(static_cast<std::size_t>(m.NumBarras) + 1);
    return barrasValidas(
        [&](int b) {
            // The length is stored while it is checked because the stiffness check below divides
            // by it. NaN fails L > 0, and isfinite refuses infinity.
            const double L = barras_[static_cast<std::size_t>(b)].L = m.LongBarra(b);
            return L > 0 && std::isfinite(L);
        },
        [&](int b) {
            const double k = double(m.Materiales.E[m.BarraMat[b]]) * m.Secciones.F[m.BarraSec[b]]
                / barras_[static_cast<std::size_t>(b)].L;
            return k > 0 && std::isfinite(k);
        });
}

void TCalculo::ArmaRigidez()
{
    rigidezDeBarras_ = true;
    // The assembly is skipped only if a triangulation was recorded for these bars, the solver
    // still keeps that same one and it agrees to repeat it. A recorded number of 0 means there is
    // none.
    if (conservadaDeBarras_ != 0 && conservadaDeBarras_ == solver_.NumeroConservada() && solver_.RepiteConservadas())
        return;
    const TKantra& m = *Modelo;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const Barra& g = barras_[static_cast<std::size_t>(b)];
        const double c[3] = {g.cx, g.cy, g.cz};
        shared::MatrizBarra K{};
        for (int a = 0; a < 3; ++a)
            for (int d = 0; d < 3; ++d) {
                // With k = 100 and cosines (0.6, 0.8, 0), xx is 36, xy is 48 and yy is 64. The
                // blocks joining both ends take the opposite sign, so moving the two ends equally
                // produces no force.
                const double v = g.k * c[a] * c[d];
                K[static_cast<std::size_t>(a)][static_cast<std::size_t>(d)] = v;
                K[static_cast<std::size_t>(a + 3)][static_cast<std::size_t>(d + 3)] = v;
                K[static_cast<std::size_t>(a)][static_cast<std::size_t>(d + 3)] = -v;
                K[static_cast<std::size_t>(a + 3)][static_cast<std::size_t>(d)] = -v;
            }
        solver_.SumaBarra(m.BarraI[b], m.BarraJ[b], K);
    }
}

void TCalculo::ArmaCargas()
{
    imponeCedimientos(false);
    cargas_ = Modelo->CargasDeHipotesis();
    sumaCargasNodo(cargas_, &CargaNodoHipotesis::CARZ, false);
}

void TCalculo::Triangula()
{
    CalculoBase::Triangula();
    // Recorded only after success and for elements taken from barras_. ArmaRigidez compares this
    // number in the next hypothesis, so a triangulation with another number is not mistaken for
    // this one.
    if (Error == 0 && rigidezDeBarras_)
        conservadaDeBarras_ = solver_.NumeroConservada();
}

// The nodes' blocks of the hypothesis are taken once as a span rather than found again by slot and
// index for each node.
void TCalculo::GuardaDesplazamientos()
{
    TKantra& m = *Modelo;
    const std::span<TResNodo> nodos = m.ResNodo.slot(Hipotesis, m.NumNodos);
    for (int k = 1; k <= m.NumNodos; ++k) {
        TResNodo& r = nodos[static_cast<std::size_t>(k - 1)];
        r.values = solver_.DesplazamientosNodo(k);
        // A displacement of 100 m or more (or none at all) is no small-displacement answer: the
        // structure is nearly a mechanism at that node, and nothing of this solution may be stored
        // as a result.
        for (double d : r.values)
            if (!(std::fabs(d) < 100.0) && Error == 0) {
                // Error is nonzero from here on, so later nodes do not replace NodoMecanismo and
                // it names the first one found.
                Error = shared::Mecanismo;
                NodoMecanismo = k;
            }
    }
}

// The blocks of the hypothesis are taken once as spans of its nodes and bars, rather than found
// again by slot and index for each end of each bar.
void TCalculo::EsfuerzosExtremos()
{
    TKantra& m = *Modelo;
    const std::span<const TResNodo> nodos = std::as_const(m.ResNodo).slot(Hipotesis, m.NumNodos);
    const std::span<TResBarra> esfuerzos = m.ResBarra.slot(Hipotesis, m.NumBarras);
    const auto desplazamientos = [&](int k) -> const std::array<double, 3>& {
        // The span does not check its index, so a bar that names node 0 or one past the count is
        // stopped here by an exception.
        if (k < 1 || static_cast<std::size_t>(k) > nodos.size())
            throw std::out_of_range("a bar's end outside the nodes of the solution");
        return nodos[static_cast<std::size_t>(k - 1)].values;
    };
    for (int b = 1; b <= m.NumBarras; ++b) {
        const Barra& g = barras_[static_cast<std::size_t>(b)];
        // The displacements of the bar's ends as the solution stored them for its nodes.
        const auto& di = desplazamientos(m.BarraI[b]);
        const auto& dj = desplazamientos(m.BarraJ[b]);
        const double du[3] = {di[0] - dj[0], di[1] - dj[1], di[2] - dj[2]};
        // The relative displacement of the ends is projected on the bar's axis, which points from
        // j to i, so a positive N is tension. With k = 1000 along X, di = 0.002 and dj = 0.0005
        // give N = 1.5.
        esfuerzos[static_cast<std::size_t>(b - 1)].N() = g.k * (du[0] * g.cx + du[1] * g.cy + du[2] * g.cz);
    }
}

void TCalculo::LiberaMatriz()
{
    solver_.Libera();
}

} // namespace zmx
