/*
 * Times the whole calculation of a square slab grid model, built once before the timing starts.
 * ArmaEmparrillado fills the model through its public calls, throwing as soon as a checked step
 * leaves the error flag set. The benchmark then runs one calculation program over that same model
 * in each iteration, so the state must be put back before every run. Node and bar counts are
 * reported beside the time.
 */
#include "grid/core/gvx_corrida.h"
#include "grid/core/tests/tablas_memoria.h"
#include "testdata/support/entorno_prueba.h"

#include <benchmark/benchmark.h>

#include <array>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

// A slab grid of n x n nodes 1 m apart, numbered row by row, fixed along its edges; self weight and
// live load on every bar, a point load at each node, ten hypotheses.
void ArmaEmparrillado(gvx::TKantra& m, int n)
{
    // The model reports failure through a flag, not by throwing, so this turns the flag into an
    // exception that carries the model's own text.
    auto comprueba = [&m] {
        if (m.Error.flag)
            throw std::runtime_error(m.TextoError());
    };
    m.Limpia();
    m.DefineCarga(1, shared::CargaUniforme, 0, 100, 1.2, 1.2, 2 * std::numbers::pi, true);
    m.DefineCarga(2, shared::CargaUniforme, 0, 100, 0.5, 0.5, 2 * std::numbers::pi, true);
    m.AgregaMaterial('H', 1, 2.1e6, 9e5, 1e-5, 1500, 42000, 1);
    m.AgregaSeccion('R', 1, 2e-3, 3e-3, 0.3, 0.5, 0, 0, 0.47, 0.03);
    for (int f = 0; f < n; ++f)
        for (int c = 0; c < n; ++c)
            m.AgregaNodo(f * n + c + 1, c, f, 0);
    int barra = 0;
    for (int f = 0; f < n; ++f)
        for (int c = 0; c < n; ++c) {
            // Nodes count from 1 along each row: with n = 10, f = 2, c = 3 gives node 24, joined
            // to 25 in its row and to 34 in the next.
            const int nodo = f * n + c + 1;
            if (c + 1 < n) {
                m.AgregaBarra(++barra, nodo, nodo + 1, 0, 0);
                comprueba();
            }
            if (f + 1 < n) {
                m.AgregaBarra(++barra, nodo, nodo + n, 0, 0);
                comprueba();
            }
        }
    // After the loops barra is the number of the last bar, 2n(n - 1): 180 for n = 10. The ranges 1
    // to barra below therefore cover the whole grid.
    m.AsignaSeccion(1, barra, 1);
    comprueba();
    m.AsignaMaterial(1, barra, 1);
    comprueba();
    m.AsignaCargas(1, 1, barra, 1);
    comprueba();
    m.AsignaCargas(2, 1, barra, 2);
    comprueba();
    m.CargasNodos(3, 1, n * n, -0.3, 0, 0);
    comprueba();
    for (int f = 0; f < n; ++f)
        for (int c = 0; c < n; ++c)
            if (f == 0 || c == 0 || f == n - 1 || c == n - 1)
                m.AgregaRestriccion(f * n + c + 1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    const double combinaciones[10][3] = {{1, 0, 0}, {1, 1, 0}, {1.2, 1.6, 0}, {1, 0, 1}, {1, 0, -1},
        {1, 1, 1}, {1, 1, -1}, {0.9, 0, 1.5}, {0.9, 0, -1.5}, {1.4, 0, 0}};
    for (int h = 1; h <= 10; ++h) {
        // Value-initialised, so the entries past the three that a row supplies stay zero.
        std::array<double, gvx::MaxEstados> fe{};
        for (int k = 0; k < 3; ++k)
            fe[static_cast<std::size_t>(k)] = combinaciones[h - 1][k];
        m.AgregaHipotesis(h, fe);
        comprueba();
    }
}

void CalculoEmparrillado(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    gvxtest::TablasMemoria tablas;
    gvx::TCalculo calculo(&tablas);
    gvx::TKantra& m = *calculo.Modelo;
    tablas.modelo = &m;
    m.UsaTablas(&tablas);
    ArmaEmparrillado(m, n);
    testsupport::EntornoPrueba entorno;
    entorno.alMensaje = [](const std::string& texto) { throw std::runtime_error(texto); };
    platform::ProgressBox& progreso = platform::progressBox();
    shared::Ocupado ocupado;
    const auto programa = gvx::ProgramaDeCalculo(calculo, tablas);
    for (auto _ : state) {
        // A successful run leaves the state at calculated. Without this reset the check below
        // could pass on the previous iteration's result.
        entorno.estado = shared::EstadoVerificado;
        shared::EjecutaCalculo(*programa, entorno, progreso, ocupado);
        if (entorno.estado != shared::EstadoCalculado)
            state.SkipWithError("the grid was not calculated");
    }
    state.counters["nodos"] = m.NumNodos;
    state.counters["barras"] = m.NumBarras;
}

// 22 x 22 nodes: 924 bars of the 1000 the model holds, 22 indices apart (a half band of 69).
BENCHMARK(CalculoEmparrillado)->Arg(10)->Arg(22)->Unit(benchmark::kMillisecond);

} // namespace
