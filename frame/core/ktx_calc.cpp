#include "frame/core/ktx_calc.h"

#include "structure/calc/calculo_plano.h"
#include "structure/calc/corrida.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ktx {

struct ElementoPortico {
    using Calculo = shared::CalculoPlano<TKantra, ElementoPortico, BarraCargada>;

    static shared::MatrizBarra Rigidez(const Calculo& c, int b)
    {
        const TMaterial& mat = c.Material(b);
        const double E = mat.E;
        return RigidezBarra(c.DireccionActual(b), E * c.Seccion(b).F, E * c.Seccion(b).J,
            FactoresLiberacion(c.Modelo->BarraRel[b], mat.CRP));
    }

    static ktx::Extremos Extremos(const Calculo& c, int b)
    {
        const TKantra& m = *c.Modelo;
        const TMaterial& mat = c.Material(b);
        const double E = mat.E;
        return EsfuerzosBarra(c.DireccionActual(b), E * c.Seccion(b).F, E * c.Seccion(b).J,
            FactoresLiberacion(m.BarraRel[b], mat.CRP), c.Grados(m.BarraI[b]), c.Grados(m.BarraJ[b]),
            c.esfuerzosFijos_[static_cast<std::size_t>(b)]);
    }

    // The bar's load data on the geometry before the second-order iteration moved the nodes.
    static BarraCargada Cargada(const Calculo& c, int b)
    {
        const TKantra& m = *c.Modelo;
        const TMaterial& mat = c.Material(b);
        const TSeccion& sec = c.Seccion(b);
        const int i = m.BarraI[b], j = m.BarraJ[b];
        const Direccion d0 = DireccionBarra(m.NodoX0[i], m.NodoY0[i], m.NodoX0[j], m.NodoY0[j]);
        BarraCargada barra;
        barra.L = m.LongBarraInicial(b);
        barra.c0 = d0.c;
        barra.s0 = d0.s;
        barra.angulo0 = m.AnguloBarraInicial(b);
        barra.E = mat.E;
        barra.cT = mat.cT;
        barra.F = sec.F;
        barra.J = sec.J;
        barra.crp = mat.CRP;
        barra.Liberacion = m.BarraRel[b];
        return barra;
    }

    // Axial and transverse fixed-end forces turned to X and Y; the moments enter the band with the
    // calculation's sense of rotation.
    static shared::CargaDeBarra Carga(
        const Calculo& c, const DefinicionCarga& def, const CargaBarraHipotesis& fila)
    {
        const BarraCargada& barra = c.Cargada(fila.BARR);
        const FuerzasFijas f = FuerzasFijasCarga(ResuelveCarga(def, fila.FACT, barra), barra);
        const double co = barra.c0, so = barra.s0;
        return {{co * f.Ai - so * f.Vi, so * f.Ai + co * f.Vi, -f.Mi, co * f.Aj - so * f.Vj,
                    so * f.Aj + co * f.Vj, f.Mj},
            {f.Ai, f.Vi, f.Mi, -f.Aj, -f.Vj, -f.Mj}};
    }

    static Estaciones Solicitaciones(const Calculo& c, int b, std::span<const shared::FilaDeBarra> filas,
        std::vector<shared::CargaResuelta>& cargas, shared::PasosRecientes& recientes)
    {
        const TKantra& m = *c.Modelo;
        const BarraCargada& barra = c.Cargada(b);
        const std::array<double, 3> ui = c.Grados(m.BarraI[b]), uj = c.Grados(m.BarraJ[b]);
        const double vi = -barra.s0 * ui[0] + barra.c0 * ui[1];
        const double vj = -barra.s0 * uj[0] + barra.c0 * uj[1];
        const TResExtremos& e = m.ResExtremos(c.Hipotesis, b);
        const ktx::Extremos extremos{e.Mi(), e.Ni(), e.Qi(), e.Mj(), e.Nj(), e.Qj()};
        return ktx::Solicitaciones(extremos, barra, vi, vj, shared::CargasResueltas(filas, barra, cargas), recientes);
    }
};

shared::LimitesBanda LimitesKtx()
{
    return shared::LimitesPlanos(90);
}

TCalculo::TCalculo(TablasCalculo* tablas, platform::ProgressBox* progreso)
    : CalculoPlano(LimitesKtx(), tablas, progreso)
{
    IniciaModelo();
}

TCalculo::~TCalculo() = default;

void TCalculo::CalculaHipotesis()
{
    if (shared::ResuelveHipotesisPlana(*this, [this] { return BarrasValidas(); }, ConSolicitaciones)
        && !ResultadosFinitos())
        Error = shared::ResultadoNoFinito;
}

void TCalculo::ArticulaNodos()
{
    TKantra& m = *Modelo;
    shared::ArticulaNodos(m);
    // A node where every bar end is released would turn freely: the first bar keeps its end. A
    // node's test reads only the bits of the ends at it, which no other node's change touches, so
    // every node is judged in one pass over the bars before any change.
    const std::size_t nodos = static_cast<std::size_t>(m.NumNodos) + 1;
    std::vector<int> primera(nodos, 0);
    std::vector<char> giraCon(nodos, 0); // some bar end at the node is not released
    auto mira = [&](int b, int nodo, std::uint8_t bit) {
        if (nodo < 1 || nodo > m.NumNodos)
            return;
        const auto n = static_cast<std::size_t>(nodo);
        if (primera[n] == 0)
            primera[n] = b;
        if (!(m.BarraRel[b] & bit))
            giraCon[n] = 1;
    };
    for (int b = 1; b <= m.NumBarras; ++b) {
        mira(b, m.BarraI[b], 2);
        mira(b, m.BarraJ[b], 1);
    }
    for (int n = 1; n <= m.NumNodos; ++n) {
        const int b = primera[static_cast<std::size_t>(n)];
        if (b == 0 || giraCon[static_cast<std::size_t>(n)])
            continue;
        if (m.BarraI[b] == n)
            m.BarraRel[b] &= static_cast<std::uint8_t>(~2);
        else
            m.BarraRel[b] &= static_cast<std::uint8_t>(~1);
    }
}

bool TCalculo::BarrasValidas()
{
    const TKantra& m = *Modelo;
    return barrasValidas([&](int b) { return nodosEnModelo(b) && DireccionActual(b).L > 0 && m.LongBarraInicial(b) > 0; },
        [&](int b) {
            const double EF = static_cast<double>(Material(b).E) * Seccion(b).F;
            return EF > 0 && std::isfinite(EF) && Seccion(b).J >= 0 && std::isfinite(Material(b).CRP);
        });
}

bool TCalculo::ResultadosFinitos() const
{
    const TKantra& m = *Modelo;
    // Straight through the hypothesis' blocks, without a branch per value: a failure is rare and
    // the whole slot is read either way. A value is not finite when every bit of its exponent is
    // set, and only then does one more in the exponent's lowest bit carry into the sign bit.
    auto finitos = [](const auto& bloques) {
        constexpr std::uint64_t exponente = 0x7ff0000000000000, unoEnExponente = 0x0010000000000000;
        std::uint64_t acarreos = 0;
        for (const auto& bloque : bloques)
            for (double v : bloque.values)
                acarreos |= (std::bit_cast<std::uint64_t>(v) & exponente) + unoEnExponente;
        return (acarreos >> 63) == 0;
    };
    if (!finitos(m.ResNodo.slot(Hipotesis, m.NumNodos)) || !finitos(m.ResExtremos.slot(Hipotesis, m.NumBarras)))
        return false;
    if (ConSolicitaciones && !finitos(m.ResBarra.slot(Hipotesis, m.NumBarras)))
        return false;
    for (int r = 1; r <= m.NumApoyos; ++r)
        if (!std::isfinite(m.Reacciones.RX(Hipotesis, r)) || !std::isfinite(m.Reacciones.RY(Hipotesis, r))
            || !std::isfinite(m.Reacciones.RM(Hipotesis, r)))
            return false;
    return true;
}

void ActualizaGeometria(TKantra& m, int h)
{
    if (m.MaxIteraciones < 1)
        return;
    const double fmc = m.Convergencia.FMC;
    for (int k = 1; k <= m.NumNodos; ++k) {
        const TResNodo& r = m.ResNodo(h, k);
        m.NodoX[k] = static_cast<float>(m.NodoX0[k] + fmc * r.DX());
        m.NodoY[k] = static_cast<float>(m.NodoY0[k] + fmc * r.DY());
    }
}

} // namespace ktx
