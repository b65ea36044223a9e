/*
 * Solves one load hypothesis of the grid. CalculaHipotesis lets the shared solution run through
 * band, stiffness, loads and end forces, and then derives station values and reactions itself.
 * ArmaCargas gathers the fixed-end forces of each bar in esfuerzosFijos_, and EsfuerzosExtremos
 * needs them again after the displacements are known. The end forces it stores in the model feed
 * both Solicitaciones and the reactions.
 */
#include "grid/core/gv_calc.h"

#include "frame/calc/calculo_plano.h"
#include "frame/calc/corrida.h"

#include <cmath>
#include <map>
#include <string>

namespace gvx {

frame::LimitesBanda LimitesGvx()
{
    frame::LimitesBanda l;
    l.SemiBandaMaxima = 150;
    l.PivoteMinimo = 1e-5;
    l.PivoteRelativo = 1e-9;
    return l;
}

TCalculo::TCalculo(frame::TablasCalculo* tablas, platform::ProgressBox* progreso)
    : CalculoPlano(LimitesGvx(), tablas, progreso)
{
    IniciaModelo();
}

TCalculo::~TCalculo() = default;

void TCalculo::IniciaModelo()
{
    iniciaModeloPlano();
    TKantra& m = *Modelo;
    for (int h = 1; h <= MaxHipotesis; ++h)
        m.Sismo.M_C[h] = m.Sismo.Q_C[h] = m.Sismo.M_V[h] = m.Sismo.Q_V[h] = 1.0f;
    // Loads read for an earlier hypothesis must not be applied to the new model.
    definiciones_.clear();
    barrasCargadas_.clear();
}

void TCalculo::CalculaHipotesis()
{
    // Frees the working storage on every way out, also the early return when the solution fails;
    // Solicitaciones still reads the displacements, so nothing may be freed before it.
    frame::LiberaAlSalir libera{*this};
    if (!frame::ResuelveHastaExtremos(*this, [this] { return BarrasValidas(); }))
        return;
    Progreso().MuestraPaso(frame::PasoDeHipotesis("Solicitaciones Hip\xF3tesis ", Hipotesis));
    Solicitaciones();
    Modelo->CalculaReacciones(Hipotesis);
}

void TCalculo::ArmaBanda()
{
    // Bar and node indices reported with an earlier error are cleared before this hypothesis can
    // set its own.
    NodoMecanismo = 0;
    BarraSinCanto = 0;
    BarraSinRigidez = 0;
    CalculoPlano::ArmaBanda();
}

bool TCalculo::BarrasValidas()
{
    // The node indices are tested first because the bar's direction is computed from their
    // coordinates.
    return barrasValidas([&](int b) { return nodosEnModelo(b) && DireccionActual(b).L > 0; },
        [&](int b) {
            const double EJ = static_cast<double>(Material(b).E) * Seccion(b).J;
            const double GJ = static_cast<double>(Material(b).G) * Seccion(b).Jt;
            // Bending stiffness must be positive, torsion stiffness may be zero; a NaN fails the
            // comparisons and an infinite product fails isfinite.
            return EJ > 0 && std::isfinite(EJ) && GJ >= 0 && std::isfinite(GJ) && std::isfinite(Material(b).CRP);
        });
}

void TCalculo::ArmaRigidez()
{
    const TKantra& m = *Modelo;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const TMaterial& mat = Material(b);
        const TSeccion& sec = Seccion(b);
        solver_.SumaBarra(m.BarraI[b], m.BarraJ[b],
            RigidezBarra(DireccionActual(b), double(mat.E) * sec.J, double(mat.G) * sec.Jt,
                FactoresLiberacion(m.BarraRel[b], mat.CRP)));
    }
}

BarraCargada TCalculo::Cargada(int b) const
{
    const TKantra& m = *Modelo;
    const TMaterial& mat = Material(b);
    const TSeccion& sec = Seccion(b);
    BarraCargada c;
    c.d = DireccionActual(b);
    c.angulo = m.AnguloBarra(b);
    c.E = mat.E;
    c.J = sec.J;
    c.cT = mat.cT;
    c.crp = mat.CRP;
    c.canto = CantoSeccion(sec);
    c.Liberacion = m.BarraRel[b];
    return c;
}

bool TCalculo::TemperaturasValidas()
{
    // A number defined twice keeps the type of its last definition.
    std::map<int, int> tipos;
    for (const frame::DefinicionCarga& def : definiciones_)
        tipos[def.Numero] = def.Tipo;
    for (const frame::CargaBarraHipotesis& fila : barrasCargadas_) {
        if (fila.BARR < 1 || fila.BARR > Modelo->NumBarras)
            continue;
        auto tipo = tipos.find(fila.CARG);
        if (tipo != tipos.end() && tipo->second == frame::CargaTemperatura && !(CantoSeccion(Seccion(fila.BARR)) > 0)) {
            Error = frame::TemperaturaSinCanto;
            BarraSinCanto = fila.BARR;
            return false;
        }
    }
    return true;
}

void TCalculo::ArmaCargas()
{
    if (!armaCargasDeNodos() || !TemperaturasValidas())
        return;
    const TKantra& m = *Modelo;
    recorreCargasDeBarras([&](const frame::DefinicionCarga& def, const frame::CargaBarraHipotesis& fila) {
        const int b = fila.BARR;
        const BarraCargada barra = Cargada(b);
        const FuerzasFijas f = FuerzasFijasCarga(ResuelveCarga(def, fila.FACT, barra), barra);
        const double c = barra.d.c, s = barra.d.s;
        const int i = m.BarraI[b], j = m.BarraJ[b];
        solver_.SumaCarga(i, 1, f.F1);
        // Turns the fixed-end moments from the bar's axes into the node's: for a bar along X, c =
        // 1 and s = 0, node i receives -T1 and F3, node j -T2 and -F4.
        solver_.SumaCarga(i, 2, -s * f.F3 - c * f.T1);
        solver_.SumaCarga(i, 3, c * f.F3 - s * f.T1);
        solver_.SumaCarga(j, 1, f.F2);
        solver_.SumaCarga(j, 2, s * f.F4 - c * f.T2);
        solver_.SumaCarga(j, 3, -c * f.F4 - s * f.T2);
        // Kept in the bar's own axes and added up, since a bar may carry several loads.
        auto& e = esfuerzosFijos_[static_cast<std::size_t>(b)];
        e[0] += f.F1;
        e[1] += f.T1;
        e[2] -= f.F3;
        e[3] += f.F2;
        e[4] -= f.T2;
        e[5] -= f.F4;
    });
}

void TCalculo::EsfuerzosExtremos()
{
    TKantra& m = *Modelo;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const TMaterial& mat = Material(b);
        const TSeccion& sec = Seccion(b);
        // The stiffness products and release factors must be those of ArmaRigidez, or the end
        // forces would not match the solved displacements.
        const Extremos x = EsfuerzosBarra(DireccionActual(b), double(mat.E) * sec.J, double(mat.G) * sec.Jt,
            FactoresLiberacion(m.BarraRel[b], mat.CRP), Grados(m.BarraI[b]), Grados(m.BarraJ[b]),
            esfuerzosFijos_[static_cast<std::size_t>(b)]);
        m.ResExtremos(Hipotesis, b).values = {x.Mi, x.Ti, x.Vi, x.Mj, x.Tj, x.Vj};
    }
}

void TCalculo::Solicitaciones()
{
    TKantra& m = *Modelo;
    recorreBarras([&](int b, const std::vector<frame::FilaDeBarra>& filas) {
        const BarraCargada barra = Cargada(b);
        const TResExtremos& e = m.ResExtremos(Hipotesis, b);
        const Extremos extremos{e.Mi(), e.Ti(), e.Vi(), e.Mj(), e.Tj(), e.Vj()};
        const Estaciones est = gvx::Solicitaciones(extremos, barra, solver_.Desplazamiento(m.BarraI[b], 1),
            solver_.Desplazamiento(m.BarraJ[b], 1), frame::CargasResueltas(filas, barra));
        // The order fixes the station group: torsion has to be third and deflection fifth, as
        // GrupoTorsor and GrupoFlecha say.
        frame::GuardaEstaciones(m.ResBarra(Hipotesis, b), {&est.M, &est.Q, &est.T, &est.Giro, &est.Flecha});
    });
}

} // namespace gvx
