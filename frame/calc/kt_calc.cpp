/*
 * Calculates one load hypothesis of a plane frame and stores its results in the model. Bar
 * stiffness and loads go into solver_, while the bars' fixed-end sums gather in esfuerzosFijos_;
 * EsfuerzosExtremos combines these with the displacements, and Solicitaciones reads the stored end
 * forces back to get the station values. Stiffness and end forces follow the bar's current
 * direction, loads the undeformed one. ActualizaGeometria moves the nodes between second-order
 * passes.
 */
#include "frame/calc/kt_calc.h"

#include "frame/calc/calculo_plano.h"
#include "frame/calc/corrida.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ktx {

frame::LimitesBanda LimitesKtx()
{
    frame::LimitesBanda l;
    // With three degrees of freedom per node this allows node numbers 29 apart in a bar, 3 * (29 +
    // 1) = 90; a difference of 30 needs 93 and is refused.
    l.SemiBandaMaxima = 90;
    l.PivoteMinimo = 1e-5;
    // Relative to the largest diagonal: if that is 1e8, pivots below 0.1 count as a mechanism
    // although they pass the absolute limit.
    l.PivoteRelativo = 1e-9;
    return l;
}

TCalculo::TCalculo(TablasCalculo* tablas, platform::ProgressBox* progreso)
    : CalculoPlano(LimitesKtx(), tablas, progreso)
{
    IniciaModelo();
}

TCalculo::~TCalculo() = default;

void TCalculo::CalculaHipotesis()
{
    // Declared first so that it is destroyed last, after the station values have read the solver's
    // displacements.
    frame::LiberaAlSalir libera{*this};
    if (!frame::ResuelveHastaExtremos(*this, [this] { return BarrasValidas(); }))
        return;
    if (ConSolicitaciones) {
        Progreso().MuestraPaso(frame::PasoDeHipotesis("Solicitaciones Hip\xF3tesis ", Hipotesis));
        Solicitaciones();
    }
    // Comes before the finite check, which reads the reactions too.
    Modelo->CalculaReacciones(Hipotesis);
    if (!ResultadosFinitos())
        Error = frame::ResultadoNoFinito;
}

// The shared step leaves the first bar end alone, but that end may carry a release of its own, so
// the second pass looks at every node, hinged or not. A lone bar with code 3 loses bit 2 at its
// end i, leaving 1, and then bit 1 at its end j, leaving 0.
void TCalculo::ArticulaNodos()
{
    TKantra& m = *Modelo;
    frame::ArticulaNodos(m);
    // A node where every bar end is released would turn freely: the first bar keeps its end.
    for (int n = 1; n <= m.NumNodos; ++n) {
        int primera = 0;
        bool todosLiberados = true;
        for (int b = 1; b <= m.NumBarras; ++b) {
            bool enI = m.BarraI[b] == n, enJ = m.BarraJ[b] == n;
            if (!enI && !enJ)
                continue;
            if (primera == 0)
                primera = b;
            if ((enI && !(m.BarraRel[b] & 2)) || (enJ && !(m.BarraRel[b] & 1)))
                todosLiberados = false;
        }
        // Nodes without bars have nothing to hold, and one unreleased end is enough to give the
        // node rotational stiffness.
        if (primera == 0 || !todosLiberados)
            continue;
        if (m.BarraI[primera] == n)
            m.BarraRel[primera] &= static_cast<std::uint8_t>(~2);
        else
            m.BarraRel[primera] &= static_cast<std::uint8_t>(~1);
    }
}

bool TCalculo::BarrasValidas()
{
    const TKantra& m = *Modelo;
    // The node check stands first so that the lengths are not computed from indices outside the
    // model.
    return barrasValidas([&](int b) { return nodosEnModelo(b) && DireccionActual(b).L > 0 && m.LongBarraInicial(b) > 0; },
        [&](int b) {
            const double EF = static_cast<double>(Material(b).E) * Seccion(b).F;
            // Written as comparisons that a NaN fails. J may be 0, which leaves a bar with axial
            // stiffness alone.
            return EF > 0 && std::isfinite(EF) && Seccion(b).J >= 0 && std::isfinite(Material(b).CRP);
        });
}

void TCalculo::ArmaRigidez()
{
    const TKantra& m = *Modelo;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const TMaterial& mat = Material(b);
        const TSeccion& sec = Seccion(b);
        const double E = mat.E;
        const FactoresBarra f = FactoresLiberacion(m.BarraRel[b], mat.CRP);
        // EsfuerzosExtremos must use the same direction, products and release factors, or the end
        // forces would not balance the loads just solved for; BarraRel therefore has to be final
        // by now.
        solver_.SumaBarra(m.BarraI[b], m.BarraJ[b], RigidezBarra(DireccionActual(b), E * sec.F, E * sec.J, f));
    }
}

BarraCargada TCalculo::Cargada(int b) const
{
    const TKantra& m = *Modelo;
    const TMaterial& mat = Material(b);
    const TSeccion& sec = Seccion(b);
    const int i = m.BarraI[b], j = m.BarraJ[b];
    // Taken from the text's coordinates, so the loads keep their direction while second-order
    // passes move the nodes.
    const Direccion d0 = DireccionBarra(m.NodoX0[i], m.NodoY0[i], m.NodoX0[j], m.NodoY0[j]);
    BarraCargada c;
    c.L = m.LongBarraInicial(b);
    c.c0 = d0.c;
    c.s0 = d0.s;
    c.angulo0 = m.AnguloBarraInicial(b);
    c.E = mat.E;
    c.cT = mat.cT;
    c.F = sec.F;
    c.J = sec.J;
    c.crp = mat.CRP;
    c.Liberacion = m.BarraRel[b];
    return c;
}

void TCalculo::ArmaCargas()
{
    if (!armaCargasDeNodos())
        return;
    const TKantra& m = *Modelo;
    recorreCargasDeBarras([&](const DefinicionCarga& def, const CargaBarraHipotesis& fila) {
        const int b = fila.BARR;
        const BarraCargada barra = Cargada(b);
        const FuerzasFijas f = FuerzasFijasCarga(ResuelveCarga(def, fila.FACT, barra), barra);
        const int I = m.BarraI[b], J = m.BarraJ[b];
        // Turns the local pair into global X and Y. For a vertical bar, c0 = 0 and s0 = 1, the
        // transverse force enters X as -Vi and the axial one enters Y as Ai.
        solver_.SumaCarga(I, 1, barra.c0 * f.Ai - barra.s0 * f.Vi);
        solver_.SumaCarga(I, 2, barra.s0 * f.Ai + barra.c0 * f.Vi);
        // The rotation's sign is opposite to the model's, which turns the moment at end i; end j
        // enters with plus because its fixed-end value is already opposite in the bar's sums.
        solver_.SumaCarga(I, 3, -f.Mi);
        solver_.SumaCarga(J, 1, barra.c0 * f.Aj - barra.s0 * f.Vj);
        solver_.SumaCarga(J, 2, barra.s0 * f.Aj + barra.c0 * f.Vj);
        solver_.SumaCarga(J, 3, f.Mj);
        // Sums over all loads of the bar, with end j negated to match the end-force convention: Mi
        // = 5 and Mj = 5 are kept as 5 and -5, and reach the solver as -5 and 5.
        auto& buf = esfuerzosFijos_[static_cast<std::size_t>(b)];
        buf[0] += f.Ai;
        buf[1] += f.Vi;
        buf[2] += f.Mi;
        buf[3] -= f.Aj;
        buf[4] -= f.Vj;
        buf[5] -= f.Mj;
    });
}

void TCalculo::EsfuerzosExtremos()
{
    TKantra& m = *Modelo;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const TMaterial& mat = Material(b);
        const TSeccion& sec = Seccion(b);
        const double E = mat.E;
        const Extremos x = EsfuerzosBarra(DireccionActual(b), E * sec.F, E * sec.J,
            FactoresLiberacion(m.BarraRel[b], mat.CRP), Grados(m.BarraI[b]), Grados(m.BarraJ[b]),
            esfuerzosFijos_[static_cast<std::size_t>(b)]);
        // This order is that of the model's block, and Solicitaciones reads it back by name.
        m.ResExtremos(Hipotesis, b).values = {x.Mi, x.Ni, x.Qi, x.Mj, x.Nj, x.Qj};
    }
}

void TCalculo::Solicitaciones()
{
    TKantra& m = *Modelo;
    recorreBarras([&](int b, const std::vector<frame::FilaDeBarra>& filas) {
        const BarraCargada barra = Cargada(b);
        const int i = m.BarraI[b], j = m.BarraJ[b];
        // Projects the global displacement on the undeformed normal: a vertical bar whose end
        // moves 2 in X gets -2.
        const double vi = -barra.s0 * solver_.Desplazamiento(i, 1) + barra.c0 * solver_.Desplazamiento(i, 2);
        const double vj = -barra.s0 * solver_.Desplazamiento(j, 1) + barra.c0 * solver_.Desplazamiento(j, 2);
        const TResExtremos& e = m.ResExtremos(Hipotesis, b);
        const Extremos extremos{e.Mi(), e.Ni(), e.Qi(), e.Mj(), e.Nj(), e.Qj()};
        // The namespace is needed because the member function of the same name hides the free one.
        const Estaciones est = ktx::Solicitaciones(extremos, barra, vi, vj, frame::CargasResueltas(filas, barra));
        frame::GuardaEstaciones(m.ResBarra(Hipotesis, b), {&est.M, &est.Q, &est.N, &est.Giro, &est.Flecha});
    });
}

bool TCalculo::ResultadosFinitos() const
{
    const TKantra& m = *Modelo;
    auto finitos = [](const auto& valores) {
        for (double v : valores)
            if (!std::isfinite(v))
                return false;
        return true;
    };
    for (int k = 1; k <= m.NumNodos; ++k)
        if (!finitos(m.ResNodo(Hipotesis, k).values))
            return false;
    for (int b = 1; b <= m.NumBarras; ++b) {
        if (!finitos(m.ResExtremos(Hipotesis, b).values))
            return false;
        // Station values are looked at only if this pass wrote them; otherwise their content says
        // nothing about the solution.
        if (ConSolicitaciones && !finitos(m.ResBarra(Hipotesis, b).values))
            return false;
    }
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
        // Always starts from the text's coordinates, so displacements of successive passes do not
        // pile up. With X0 = 4, DX = 0.02 and FMC = 0.5 the node goes to 4.01.
        m.NodoX[k] = static_cast<float>(m.NodoX0[k] + fmc * r.DX());
        m.NodoY[k] = static_cast<float>(m.NodoY0[k] + fmc * r.DY());
    }
}

} // namespace ktx
