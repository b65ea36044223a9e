#pragma once

#include "frame/calc/banda.h"
#include "frame/calc/corrida.h"

#include <array>
#include <cstdint>
#include <vector>

// Steps of the calculation that the plane programs (frame and grid) take alike on their models.
namespace frame {

// Takes the band for the model's nodes with the half band its bars need; the calculation's error
// code (band exceeded or memory) when it cannot, 0 otherwise.
template <class Modelo>
int PreparaBanda(const Modelo& m, SolverBanda& solver, long long& semiBanda)
{
    std::vector<std::array<int, 2>> barras;
    barras.reserve(m.NumBarras);
    for (int b = 1; b <= m.NumBarras; ++b)
        barras.push_back({m.BarraI[b], m.BarraJ[b]});
    semiBanda = SolverBanda::SemiBandaDe(barras);
    switch (solver.Prepara(m.NumNodos, semiBanda)) {
    case EstadoBanda::Correcto:
        return CalculoCorrecto;
    case EstadoBanda::BandaSuperada:
        return BandaSuperada;
    default:
        return ErrorMemoria;
    }
}


// Hinged nodes (NodoArt 1): every bar end at the node but the first one met (bars in index order,
// end i before end j) gets its release bit, 2 for an end i and 1 for an end j. The bits stay in
// the model.
template <class Modelo>
void ArticulaNodos(Modelo& m)
{
    for (int n = 1; n <= m.NumNodos; ++n) {
        if (m.NodoArt[n] != 1)
            continue;
        bool primero = true;
        for (int b = 1; b <= m.NumBarras; ++b) {
            if (m.BarraI[b] == n) {
                if (!primero)
                    m.BarraRel[b] |= std::uint8_t{2};
                primero = false;
            }
            if (m.BarraJ[b] == n) {
                if (!primero)
                    m.BarraRel[b] |= std::uint8_t{1};
                primero = false;
            }
        }
    }
}

} // namespace frame
