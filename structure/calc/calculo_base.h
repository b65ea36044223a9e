#pragma once

#include "platform/core/ui_services.h"
#include "structure/calc/banda.h"
#include "structure/calc/corrida.h"

#include <cstdint>
#include <memory>
#include <string>

// What the calculations of the three programs do alike on their models, whatever the element:
// the model with its creation defaults, the outcome of a solution, the restraints, springs,
// settlements and node loads entering the band, and the band's triangulation.
namespace shared {

// A step shown by the progress box: its text and the hypothesis number.
inline std::string PasoDeHipotesis(const char* texto, int h)
{
    return texto + std::to_string(h);
}

// Frees a calculation's band whichever way a solution ends.
template <class Calculo>
struct LiberaAlSalir {
    Calculo& calculo;
    ~LiberaAlSalir() { calculo.LiberaMatriz(); }
};
template <class Calculo>
LiberaAlSalir(Calculo&) -> LiberaAlSalir<Calculo>;

// Assembles and solves the band of a calculation whose band is taken and whose bars are valid:
// stiffness, restraints and loads, triangulation, back substitution and the displacements stored.
// False when a step set the calculation's error.
template <class Calculo>
bool ResuelveBanda(Calculo& calculo)
{
    calculo.ArmaRigidez();
    calculo.AplicaRestricciones();
    calculo.ArmaCargas();
    if (calculo.Error != 0)
        return false;
    calculo.Triangula();
    if (calculo.Error != 0)
        return false;
    calculo.Retrosustituye();
    calculo.GuardaDesplazamientos();
    return calculo.Error == 0;
}

// Solves one load hypothesis of a model `M` (a ModeloBase) by the direct stiffness method on a band
// of three equations per node. The program's calculation derives from it and adds its element.
template <class M>
class CalculoBase {
public:
    // Creates the model; steps are reported to `progreso` (the installed progress box when null).
    CalculoBase(LimitesBanda limites, platform::ProgressBox* progreso)
        : Modelo(std::make_unique<M>())
        , Limites(limites)
        , progreso_(progreso)
        , solver_(Limites)
    {
    }
    CalculoBase(const CalculoBase&) = delete;
    CalculoBase& operator=(const CalculoBase&) = delete;

    void UsaProgreso(platform::ProgressBox* progreso) { progreso_ = progreso; }
    platform::ProgressBox& Progreso() const { return progreso_ ? *progreso_ : platform::progressBox(); }

    const std::unique_ptr<M> Modelo;

    std::uint8_t Error = 0;      // ErrorCalculo
    int NodoMecanismo = 0;       // node index where a mechanism was found
    int BarraSinRigidez = 0;     // bar index whose material and section give no stiffness
    std::int32_t Hipotesis = 0;  // result slot being solved
    LimitesBanda Limites;        // band width, pivot thresholds and heap of one solution

    double DiagonalMaxima() const { return solver_.DiagonalMaxima(); }

    // Keeps the band's triangulation from one solution to the next while true (see SolverBanda).
    void ConservaTriangulacion(bool conserva) { solver_.ConservaTriangulacion(conserva); }

    // The model's creation defaults.
    void IniciaModelo() { iniciaModeloBase(); }

    // Restraints fix their degrees; springs add to the diagonal.
    void AplicaRestricciones()
    {
        const M& m = *Modelo;
        solver_.FijaDiagonalMaxima();
        for (int r = 1; r <= m.NumApoyos; ++r) {
            const int k = m.ApoyoNodo[r];
            const int cod = m.ApoyoCod[r];
            if (cod & 4)
                solver_.Restringe(k, 1);
            if (cod & 2)
                solver_.Restringe(k, 2);
            if (cod & 1)
                solver_.Restringe(k, 3);
        }
        for (int r = 1; r <= m.Resortes.Num; ++r) {
            const int k = m.Resortes.Nodo[r];
            for (std::size_t g = 0; g < 3; ++g)
                solver_.SumaDiagonal(k, static_cast<int>(g) + 1, (m.Resortes.*Estructura::Resorte[g])[r]);
        }
    }

    void Triangula()
    {
        if (solver_.Triangula() == EstadoBanda::Mecanismo) {
            Error = Mecanismo;
            NodoMecanismo = solver_.NodoMecanismo();
        }
    }

    void Retrosustituye() { solver_.Retrosustituye(); }

protected:
    using Estructura = typename M::Estructura;

    // The model's creation defaults: every list numbered 1, 2, .. in its order, one section, one
    // material and one hypothesis of state 1.
    void iniciaModeloBase()
    {
        M& m = *Modelo;
        for (int k = 1; k <= M::MaxNodos; ++k)
            m.NodoNro[k] = static_cast<std::uint16_t>(k);
        for (int b = 1; b <= M::MaxBarras; ++b) {
            m.BarraNro[b] = static_cast<std::uint16_t>(b);
            m.BarraSec[b] = 1;
            m.BarraMat[b] = 1;
        }
        for (int r = 1; r <= M::MaxApoyos; ++r) {
            m.ApoyoNodo[r] = static_cast<std::uint16_t>(r);
            m.ApoyoCod[r] = 0;
            m.Cedimientos.Nodo[r] = static_cast<std::uint16_t>(r);
            m.Resortes.Nodo[r] = static_cast<std::uint16_t>(r);
            for (std::size_t g = 0; g < 3; ++g) {
                (m.Cedimientos.*Estructura::Cedimiento[g])[r] = 0;
                (m.Resortes.*Estructura::Resorte[g])[r] = 0;
            }
        }
        m.Cedimientos.Num = 0;
        m.Resortes.Num = 0;
        m.EstadoActual = 1;
        m.Secciones.Num = 1;
        m.Materiales.Num = 1;
        m.NumHipotesis = 1;
        m.FactorHip[1][1] = 1.0f;
    }

    // Every bar must join two distinct nodes, have a section and a material of the model and what
    // `tieneLongitud(b)` asks of its length, else it is a mechanism at its end i; and what
    // `tieneRigidez(b)` asks of its stiffness, else it is named: at its nodes the solution would
    // only see a mechanism. False at the first bar that fails.
    template <class TieneLongitud, class TieneRigidez>
    bool barrasValidas(TieneLongitud tieneLongitud, TieneRigidez tieneRigidez)
    {
        const M& m = *Modelo;
        BarraSinRigidez = 0;
        for (int b = 1; b <= m.NumBarras; ++b) {
            const int sec = m.BarraSec[b], mat = m.BarraMat[b];
            const bool valida = m.BarraI[b] != m.BarraJ[b] && sec >= 1 && sec <= m.Secciones.Num && mat >= 1
                && mat <= m.Materiales.Num && tieneLongitud(b);
            if (!valida) {
                Error = Mecanismo;
                NodoMecanismo = m.BarraI[b];
                return false;
            }
            if (!tieneRigidez(b)) {
                Error = shared::BarraSinRigidez;
                BarraSinRigidez = b;
                return false;
            }
        }
        return true;
    }

    // Settlements prescribe the displacements of their degrees; `terceroOpuesto` when the third
    // degree of the band turns the other way than the model's.
    void imponeCedimientos(bool terceroOpuesto)
    {
        const M& m = *Modelo;
        for (int r = 1; r <= m.Cedimientos.Num; ++r) {
            const int k = m.Cedimientos.Nodo[r];
            const auto tercero = (m.Cedimientos.*Estructura::Cedimiento[2])[r];
            solver_.ImponeDesplazamiento(k, 1, (m.Cedimientos.*Estructura::Cedimiento[0])[r]);
            solver_.ImponeDesplazamiento(k, 2, (m.Cedimientos.*Estructura::Cedimiento[1])[r]);
            solver_.ImponeDesplazamiento(k, 3, terceroOpuesto ? -tercero : tercero);
        }
    }

    // Adds the node loads of the hypothesis (records with NODO, CARX, CARY and the third component
    // `tercera`); loads on nodes outside the model are passed over.
    template <class Cargas, class Carga>
    void sumaCargasNodo(const Cargas& cargas, double Carga::*tercera, bool terceroOpuesto)
    {
        for (const Carga& c : cargas) {
            if (c.NODO < 1 || c.NODO > Modelo->NumNodos)
                continue;
            solver_.SumaCargasNodo(c.NODO, {c.CARX, c.CARY, terceroOpuesto ? -(c.*tercera) : c.*tercera});
        }
    }

    platform::ProgressBox* progreso_ = nullptr;
    SolverBanda solver_;
};

} // namespace shared
