#pragma once

#include "platform/core/parallel_jobs.h"

#include <cstddef>
#include <exception>
#include <vector>

// The steps of a calculation that are independent from bar to bar, spread over the cores in
// contiguous slices of the bars. Every bar's values come from the same operations in the same
// order whatever the slices, so they are the same bit for bit.
namespace frame {

// Fewest bars worth a slice of their own: a thread woken for fewer costs more than it saves.
inline constexpr int BarrasPorTramoMinimas = 64;

// How many slices the bars 1..barras are cut into: `pedidos` when it is above 0, else as many as
// the cores while each slice keeps BarrasPorTramoMinimas bars; never more than the bars, at least 1.
int TramosDeBarras(int barras, int pedidos);

// Bar b of slice t of `tramos` over bars 1..barras runs from desde to hasta, both included.
struct Tramo {
    int desde = 1, hasta = 0;
};
Tramo TramoDe(int barras, int tramos, int t);

// Runs trabajo(t, tramo) for the slices t = 0..tramos-1 of bars 1..barras at once, on the calling
// thread and kept threads; returns when all have ended. A slice's exception is raised again on the calling
// thread then (the first slice's that failed), so that none is lost on another thread.
template <class Trabajo>
void EnTramos(int barras, int tramos, Trabajo trabajo)
{
    if (tramos <= 1) {
        trabajo(0, TramoDe(barras, 1, 0));
        return;
    }
    std::vector<std::exception_ptr> fallos(static_cast<std::size_t>(tramos));
    platform::RunAtOnce(fallos.size(), [&](std::size_t t) {
        try {
            trabajo(static_cast<int>(t), TramoDe(barras, tramos, static_cast<int>(t)));
        } catch (...) {
            fallos[t] = std::current_exception();
        }
    });
    for (const std::exception_ptr& fallo : fallos)
        if (fallo)
            std::rethrow_exception(fallo);
}

} // namespace frame
