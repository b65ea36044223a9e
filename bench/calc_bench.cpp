#include "frame/core/ktx_corrida.h"
#include "frame/core/tests/ktx_tablas_memoria.h"
#include "testdata/support/entorno_prueba.h"

#include <benchmark/benchmark.h>

#include <array>
#include <numbers>
#include <stdexcept>
#include <string>

namespace {

// A plane frame of `vanos` bays of 5 m and `pisos` storeys of 3 m, fixed at the ground, numbered
// storey by storey; dead and live load on the beams, wind at the storeys, ten hypotheses.
void ArmaPortico(ktx::TKantra& m, int vanos, int pisos)
{
    m.Limpia();
    m.DefineCarga(1, ktx::CargaUniforme, false, 0, 100, 2.5, 2.5, std::numbers::pi);
    m.DefineCarga(2, ktx::CargaUniforme, false, 0, 100, 1.0, 1.0, std::numbers::pi);
    m.AgregaMaterial('H', 1, 2.1e6, 1e-5, 1500, 42000, 1.0, 0);
    m.AgregaSeccion('R', 0, 1, 0.3 * 0.5, 0.3 * 0.5 * 0.5 * 0.5 / 12, 0.3, 0.5, 0, 0, 0, 0);
    const int porFila = vanos + 1;
    for (int p = 0; p <= pisos; ++p)
        for (int c = 0; c < porFila; ++c)
            m.AgregaNodo(p * porFila + c + 1, 5.0 * c, 3.0 * p, 0);
    int barra = 0;
    for (int p = 1; p <= pisos; ++p) {
        for (int c = 0; c < porFila; ++c)
            m.AgregaBarra(++barra, (p - 1) * porFila + c + 1, p * porFila + c + 1, 0, 0, 1);
        const int primeraViga = barra + 1;
        for (int c = 0; c < vanos; ++c)
            m.AgregaBarra(++barra, p * porFila + c + 1, p * porFila + c + 2, 0, 0, 1);
        m.AsignaCargas(1, primeraViga, barra, 1);
        m.AsignaCargas(2, primeraViga, barra, 2);
        m.CargasNodos(3, p * porFila + 1, p * porFila + 1, 0.5 * p, 0, 0);
    }
    m.AsignaSeccion(1, barra, 1);
    m.AsignaMaterial(1, barra, 1);
    for (int c = 0; c < porFila; ++c)
        m.AgregaRestriccion(c + 1, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    const double combinaciones[10][3] = {{1, 0, 0}, {1, 1, 0}, {1.2, 1.6, 0}, {1, 0, 1}, {1, 0, -1},
        {1, 1, 1}, {1, 1, -1}, {0.9, 0, 1.5}, {0.9, 0, -1.5}, {1.4, 0, 0}};
    for (int h = 1; h <= 10; ++h) {
        std::array<double, ktx::MaxEstados> fe{};
        for (int k = 0; k < 3; ++k)
            fe[static_cast<std::size_t>(k)] = combinaciones[h - 1][k];
        m.AgregaHipotesis(h, fe);
    }
    if (m.Error.flag)
        throw std::runtime_error(m.TextoError());
}

void CalculoPortico(benchmark::State& state)
{
    const int vanos = static_cast<int>(state.range(0)), pisos = static_cast<int>(state.range(1));
    prueba::TablasMemoria tablas;
    ktx::TCalculo calculo(&tablas);
    ktx::TKantra& m = *calculo.Modelo;
    tablas.modelo = &m;
    m.UsaTablas(&tablas);
    ArmaPortico(m, vanos, pisos);
    testsupport::EntornoPrueba entorno;
    entorno.alMensaje = [](const std::string& texto) { throw std::runtime_error(texto); };
    platform::ProgressBox& progreso = platform::progressBox();
    shared::Ocupado ocupado;
    const auto programa = ktx::ProgramaDeCalculo(calculo);
    for (auto _ : state) {
        entorno.estado = ktx::EstadoVerificado;
        shared::EjecutaCalculo(*programa, entorno, progreso, ocupado);
        if (entorno.estado != ktx::EstadoCalculado)
            state.SkipWithError("the frame was not calculated");
    }
    state.counters["nodos"] = m.NumNodos;
    state.counters["barras"] = m.NumBarras;
    state.counters["semibanda"] = static_cast<double>(calculo.SemiBanda());
    using benchmark::Counter;
    const auto porIteracion = Counter::kIsIterationInvariantRate | Counter::kInvert;
    state.counters["s_por_hipotesis"] = Counter(m.NumHipotesis, porIteracion);
    // Constant along a series of equal band when the solution grows linearly with the nodes.
    state.counters["s_por_nodo_e_hipotesis"] = Counter(static_cast<double>(m.NumHipotesis) * m.NumNodos, porIteracion);
}

// 5 x 10 and 15 x 30 (496 nodes, 930 bars) as a small and a large office frame; 15 bays of 10, 20
// and 30 storeys keep the band and triple the nodes.
BENCHMARK(CalculoPortico)
    ->Args({5, 10})
    ->Args({15, 10})
    ->Args({15, 20})
    ->Args({15, 30})
    ->Unit(benchmark::kMillisecond);

} // namespace
