#pragma once

#include "platform/core/parallel_jobs.h"

#include <algorithm>
#include <cstddef>

// The steps of a calculation that are independent from bar to bar, spread over the cores: jobs take
// the bars in small runs, in order, until none is left. Every bar's values come from the same
// operations in the same order whichever job takes it, so they are the same bit for bit.
namespace frame {

// Fewest bars worth a job of their own: a thread woken for fewer costs more than it saves.
inline constexpr int BarrasPorTramoMinimas = 64;

// Bars a job takes at a time: few enough that a job whose thread the system sets aside holds up
// little, many enough that taking them is nothing beside their work.
inline constexpr int BarrasPorPedazo = 16;

// How many jobs share the bars 1..barras: `pedidos` when it is above 0, else as many as the cores
// while each keeps BarrasPorTramoMinimas bars; never more than the bars, at least 1.
int TramosDeBarras(int barras, int pedidos);

// A run of bars, from desde to hasta, both included.
struct Tramo {
    int desde = 1, hasta = 0;
};

// Hands the bars 1..barras to `tramos` jobs run at once, on the calling thread and kept threads, as
// trabajo(t, tramo) with t the job 0..tramos-1 and tramo the next BarrasPorPedazo bars nobody has
// taken; returns when all have ended. One job takes every bar, in one call, when `tramos` is 1. A
// job's exception is raised again on the calling thread then (the first job's that failed), so
// that none is lost on another thread.
template <class Trabajo>
void EnTramos(int barras, int tramos, Trabajo trabajo)
{
    platform::RunInRuns(static_cast<std::size_t>(std::max(barras, 0)), BarrasPorPedazo,
        static_cast<std::size_t>(std::max(tramos, 1)), [&](std::size_t t, std::size_t primera, std::size_t fin) {
            trabajo(static_cast<int>(t), Tramo{static_cast<int>(primera) + 1, static_cast<int>(fin)});
        });
}

} // namespace frame
