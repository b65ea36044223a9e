#pragma once

// The generated projects the whole-program benchmarks run on, each text made from two sizes, and
// the fixed start of the truss renumbering that makes their runs write the same bytes every time.

#include "platform/core/large_pages.h"
#include "testdata/support/proyectos_generados.h"

#include <string>

namespace bench {

// The programs take their heap in large pages before anything else; a benchmark's process starts
// the same way, so that the memory it measures with is the memory the user's program has.
inline const bool kMontonComoElPrograma = (platform::HeapInLargePages(), true);

inline std::string Portico(int vanos, int pisos) { return generados::TextoPortico(vanos, pisos); }
inline std::string Emparrillado(int n, int) { return generados::TextoEmparrillado(n); }
inline std::string Boveda(int lados, int anillos) { return generados::TextoBoveda(lados, anillos); }

// The truss renumbering starts from a random point taken from the clock: fixed, every run writes
// the same results.
template <class C> void FijaSemilla(C& calculo)
{
    if constexpr (requires { calculo.Reloj; })
        calculo.Reloj = [] { return 12345u; };
}

} // namespace bench
