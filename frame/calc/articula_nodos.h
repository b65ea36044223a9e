#pragma once

#include <cstdint>

namespace frame {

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
