/*
 * Supplies the grid's part of the shared stiffness solver: ElementoEmparrillado turns model data
 * into a bar's stiffness, loads, end forces and stations, while TCalculo resets the state and
 * checks the input. Rigidez and Extremos must take the same EJ, GJ and release factors, or the end
 * forces would not match the solved displacements. Solicitaciones reads the end forces back from
 * the model's result block, so they must be stored there first.
 */
#include "grid/core/gvx_calc.h"

#include "structure/calc/calculo_plano.h"
#include "structure/calc/corrida.h"

#include <cmath>
#include <map>
#include <span>
#include <string>

namespace gvx {

struct ElementoEmparrillado {
    using Calculo = shared::CalculoPlano<TKantra, ElementoEmparrillado, BarraCargada>;

    static shared::MatrizBarra Rigidez(const Calculo& c, int b)
    {
        const TMaterial& mat = c.Material(b);
        const TSeccion& sec = c.Seccion(b);
        // G and Jt are floats; widening before the product avoids float rounding and overflow.
        return RigidezBarra(c.DireccionActual(b), double(mat.E) * sec.J, double(mat.G) * sec.Jt,
            FactoresLiberacion(c.Modelo->BarraRel[b], mat.CRP));
    }

    static gvx::Extremos Extremos(const Calculo& c, int b)
    {
        const TKantra& m = *c.Modelo;
        const TMaterial& mat = c.Material(b);
        const TSeccion& sec = c.Seccion(b);
        // The fixed-end sums of bar b must already hold its loads, since they are combined here
        // with the displacements of both ends.
        return EsfuerzosBarra(c.DireccionActual(b), double(mat.E) * sec.J, double(mat.G) * sec.Jt,
            FactoresLiberacion(m.BarraRel[b], mat.CRP), c.Grados(m.BarraI[b]), c.Grados(m.BarraJ[b]),
            c.esfuerzosFijos_[static_cast<std::size_t>(b)]);
    }

    static BarraCargada Cargada(const Calculo& c, int b)
    {
        const TMaterial& mat = c.Material(b);
        const TSeccion& sec = c.Seccion(b);
        BarraCargada barra;
        barra.d = c.DireccionActual(b);
        barra.angulo = c.Modelo->AnguloBarra(b);
        barra.E = mat.E;
        barra.J = sec.J;
        barra.cT = mat.cT;
        barra.crp = mat.CRP;
        barra.canto = CantoSeccion(sec);
        barra.Liberacion = c.Modelo->BarraRel[b];
        return barra;
    }

    // Shears along Z; bending and torsion moments turned to the planes YZ and XZ of the band.
    static shared::CargaDeBarra Carga(
        const Calculo& c, const shared::DefinicionCarga& def, const shared::CargaBarraHipotesis& fila)
    {
        const BarraCargada& barra = c.Cargada(fila.BARR);
        const FuerzasFijas f = FuerzasFijasCarga(ResuelveCarga(def, fila.FACT, barra), barra);
        const double co = barra.d.c, s = barra.d.s;
        // The first six values go by degree of freedom (w, theta-x, theta-3), end i before end j;
        // the last six stay in bar axes. With co = 1 and s = 0 the first six are F1, -T1, F3, F2,
        // -T2, -F4: torsion falls wholly in YZ and bending in XZ.
        return {{f.F1, -s * f.F3 - co * f.T1, co * f.F3 - s * f.T1, f.F2, s * f.F4 - co * f.T2,
                    -co * f.F4 - s * f.T2},
            {f.F1, f.T1, -f.F3, f.F2, -f.T2, -f.F4}};
    }

    static Estaciones Solicitaciones(const Calculo& c, int b, std::span<const shared::FilaDeBarra> filas,
        std::vector<shared::CargaResuelta>& cargas, shared::PasosRecientes& recientes)
    {
        const TKantra& m = *c.Modelo;
        const BarraCargada& barra = c.Cargada(b);
        const TResExtremos& e = m.ResExtremos(c.Hipotesis, b);
        const gvx::Extremos extremos{e.Mi(), e.Ti(), e.Vi(), e.Mj(), e.Tj(), e.Vj()};
        return gvx::Solicitaciones(extremos, barra, c.Grados(m.BarraI[b])[0], c.Grados(m.BarraJ[b])[0],
            shared::CargasResueltas(filas, barra, cargas), recientes);
    }
};

shared::LimitesBanda LimitesGvx()
{
    return shared::LimitesPlanos(150);
}

TCalculo::TCalculo(shared::TablasCalculo* tablas, platform::ProgressBox* progreso)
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
    definiciones_.clear();
    barrasCargadas_.clear();
}

void TCalculo::CalculaHipotesis()
{
    shared::ResuelveHipotesisPlana(*this, [this] { return BarrasValidas(); }, true);
}

void TCalculo::ArmaBanda()
{
    // Cleared before the shared step, so that an index it may set survives.
    NodoMecanismo = 0;
    BarraSinCanto = 0;
    BarraSinRigidez = 0;
    CalculoPlano::ArmaBanda();
}

bool TCalculo::BarrasValidas()
{
    // The node test comes first because the length is taken from the bar's nodes.
    return barrasValidas([&](int b) { return nodosEnModelo(b) && DireccionActual(b).L > 0; },
        [&](int b) {
            const double EJ = static_cast<double>(Material(b).E) * Seccion(b).J;
            const double GJ = static_cast<double>(Material(b).G) * Seccion(b).Jt;
            // GJ = 0 passes, so a section with Jt = 0 is accepted, while J = 0 fails. NaN fails
            // the comparisons and infinity fails isfinite.
            return EJ > 0 && std::isfinite(EJ) && GJ >= 0 && std::isfinite(GJ) && std::isfinite(Material(b).CRP);
        });
}

bool TCalculo::TemperaturasValidas()
{
    std::map<int, int> tipos;
    // A load number defined twice keeps its last type.
    for (const shared::DefinicionCarga& def : definiciones_)
        tipos[def.Numero] = def.Tipo;
    for (const shared::CargaBarraHipotesis& fila : barrasCargadas_) {
        // Such a row has no bar whose section could be looked up, so it is passed over without an
        // error.
        if (fila.BARR < 1 || fila.BARR > Modelo->NumBarras)
            continue;
        auto tipo = tipos.find(fila.CARG);
        // The negated test also refuses a NaN depth; a row whose load number is undefined is
        // passed over.
        if (tipo != tipos.end() && tipo->second == shared::CargaTemperatura && !(CantoSeccion(Seccion(fila.BARR)) > 0)) {
            Error = shared::TemperaturaSinCanto;
            BarraSinCanto = fila.BARR;
            return false;
        }
    }
    return true;
}

void TCalculo::ArmaCargas()
{
    // Bar loads are summed only after both earlier steps succeed.
    if (armaCargasDeNodos() && TemperaturasValidas())
        sumaCargasDeBarras();
}

} // namespace gvx
