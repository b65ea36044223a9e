#include "bench/paired.h"
#include "testdata/support/entorno_prueba.h"
#include "truss/core/tests/zmx_tubo.h"
#include "truss/core/zmx_banda.h"
#include "truss/core/zmx_corrida.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The node loads of a single load state, in memory.
class Tablas : public zmx::ModelTables, public zmx::TablasCalculo {
public:
    struct Carga {
        int nodo;
        double fz;
    };
    std::vector<Carga> cargas;
    std::vector<zmx::CargaNodoHipotesis> hipotesis;

    void VaciaTabla(zmx::TablaModelo t) override
    {
        if (t == zmx::TablaModelo::CANE)
            cargas.clear();
    }
    void AgregaCargaNodo(int nodo, int, double, double, double FZ, int) override { cargas.push_back({nodo, FZ}); }
    double AreaPerfil(int, int) override { return 0; }
    void InsertaNodoEnCargas(int) override {}
    void SacaCargasNodo(int) override {}
    std::vector<zmx::CargaNodoHipotesis> CargasHipotesis() override { return hipotesis; }
    void ArmaHipotesis(int) override
    {
        hipotesis.clear();
        for (const Carga& c : cargas)
            hipotesis.push_back({c.nodo, 0, 0, c.fz});
    }
    void GuardaResultados() override {}
};

// Clears the model and gives it one steel material, one section and hypothesis 1 of load state 1.
void EmpiezaModelo(zmx::TKantra& m)
{
    m.Limpia();
    m.AgregaMaterial(1, 2.1e7, 7.85, 24000, 'A');
    m.AgregaSeccion(1, 0.001, 0, 0);
    std::array<double, zmx::MaxEstados> f{};
    f[0] = 1;
    m.AgregaHipotesis(1, f);
}

// A double-layer grid of a x a top nodes over (a-1) x (a-1) bottom nodes, numbered layer by layer
// (a band far wider than the solver takes), supported at the top corners and loaded at every top
// node.
void ArmaMalla(zmx::TKantra& m, int a)
{
    EmpiezaModelo(m);
    auto arriba = [a](int i, int j) { return i * a + j + 1; };
    auto abajo = [a](int i, int j) { return a * a + i * (a - 1) + j + 1; };
    for (int i = 0; i < a; ++i)
        for (int j = 0; j < a; ++j)
            m.AgregaNodo(arriba(i, j), 2.0 * i, 2.0 * j, 1.5);
    for (int i = 0; i + 1 < a; ++i)
        for (int j = 0; j + 1 < a; ++j)
            m.AgregaNodo(abajo(i, j), 2.0 * i + 1, 2.0 * j + 1, 0);
    int b = 0;
    for (int i = 0; i < a; ++i)
        for (int j = 0; j < a; ++j) {
            if (i + 1 < a)
                m.AgregaBarra(++b, arriba(i, j), arriba(i + 1, j), 1, 0);
            if (j + 1 < a)
                m.AgregaBarra(++b, arriba(i, j), arriba(i, j + 1), 1, 0);
        }
    for (int i = 0; i + 1 < a; ++i)
        for (int j = 0; j + 1 < a; ++j) {
            if (i + 2 < a)
                m.AgregaBarra(++b, abajo(i, j), abajo(i + 1, j), 1, 0);
            if (j + 2 < a)
                m.AgregaBarra(++b, abajo(i, j), abajo(i, j + 1), 1, 0);
            for (int di = 0; di <= 1; ++di)
                for (int dj = 0; dj <= 1; ++dj)
                    m.AgregaBarra(++b, abajo(i, j), arriba(i + di, j + dj), 1, 0);
        }
    if (m.NumBarras != b)
        throw std::runtime_error("the grid does not fit the model");
    m.AsignaSeccion(1, b, 1);
    m.AsignaMaterial(1, b, 1);
    for (int esquina : {arriba(0, 0), arriba(0, a - 1), arriba(a - 1, 0), arriba(a - 1, a - 1)})
        m.AgregaRestriccion(esquina, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    m.CargasNodos(1, 1, a * a, 0, 0, -1);
    m.NumNodosOriginal = m.NumNodos;
    m.NumBarrasOriginal = m.NumBarras;
    m.NumRestriccionesOriginal = m.NumApoyos;
}

void BM_MallaDobleCapa(benchmark::State& state)
{
    Tablas tablas;
    zmx::TCalculo calculo;
    zmx::TKantra& m = *calculo.Modelo;
    m.UsaTablas(&tablas);
    calculo.Reloj = [] { return 4711u; };
    ArmaMalla(m, static_cast<int>(state.range(0)));
    const auto programa = zmx::ProgramaDeCalculo(calculo, tablas);
    testsupport::EntornoPrueba entorno;
    shared::Ocupado ocupado;
    for (auto _ : state) {
        entorno.estado = shared::EstadoVerificado;
        shared::EjecutaCalculo(*programa, entorno, platform::progressBox(), ocupado);
        if (calculo.Error != 0)
            throw std::runtime_error(shared::TextoErrorCalculo(calculo.Error, calculo.NodoMecanismo));
    }
    state.counters["nodos"] = m.NumNodos;
    state.counters["span"] = calculo.Ancho;
}
BENCHMARK(BM_MallaDobleCapa)->Arg(8)->Arg(16)->Arg(22)->Unit(benchmark::kMillisecond);

// The renumbering alone, on the 1500-node vault under each numbering of its nodes.
void BM_RenumeraTubo(benchmark::State& state, tubo::Orden orden)
{
    const tubo::Tubo t;
    Tablas tablas;
    zmx::TCalculo calculo;
    zmx::TKantra& m = *calculo.Modelo;
    m.UsaTablas(&tablas);
    m.Limpia();
    tubo::Arma(m, t, tubo::Numeros(t, orden));
    calculo.Reloj = [] { return 4711u; };
    for (auto _ : state) {
        calculo.IniciaNumeracion();
        calculo.MinimizaBanda();
    }
    state.counters["nodos"] = m.NumNodos;
    state.counters["span"] = calculo.Ancho;
}
BENCHMARK_CAPTURE(BM_RenumeraTubo, por_anillos, tubo::Orden::PorAnillos)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenumeraTubo, por_anillos_invertido, tubo::Orden::PorAnillosInvertido)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenumeraTubo, por_cordones, tubo::Orden::PorCordones)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenumeraTubo, por_cordones_invertido, tubo::Orden::PorCordonesInvertido)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenumeraTubo, mezclado, tubo::Orden::Mezclado)->Unit(benchmark::kMillisecond);

// The calculation of a model the band cannot take, which must be refused. The floor in the same run
// numbers the same graph level by level and measures its span, the least any band computation does.
void MideRehusada(benchmark::State& state, zmx::TCalculo& calculo, Tablas& tablas)
{
    zmx::TKantra& m = *calculo.Modelo;
    m.AsignaSeccion(1, m.NumBarras, 1);
    m.AsignaMaterial(1, m.NumBarras, 1);
    m.NumNodosOriginal = m.NumNodos;
    m.NumBarrasOriginal = m.NumBarras;
    calculo.Reloj = [] { return 4711u; };
    std::vector<std::pair<int, int>> barras;
    for (int b = 1; b <= m.NumBarras; ++b)
        barras.push_back({m.BarraI[b], m.BarraJ[b]});
    int spanNiveles = 0;
    const auto programa = zmx::ProgramaDeCalculo(calculo, tablas);
    testsupport::EntornoPrueba entorno;
    shared::Ocupado ocupado;
    bench::RunPaired(
        state,
        [&] {
            entorno.estado = shared::EstadoVerificado;
            shared::EjecutaCalculo(*programa, entorno, platform::progressBox(), ocupado);
            if (calculo.Error != shared::BandaSuperada)
                throw std::runtime_error("a model whose band does not fit was not refused");
        },
        [&] {
            spanNiveles = zmx::SpanDe(zmx::NumeracionPorNiveles(m.NumNodos, barras), barras);
            benchmark::DoNotOptimize(spanNiveles);
        });
    state.counters["nodos"] = m.NumNodos;
    state.counters["span_niveles"] = spanNiveles;
}

// A four-sided vault of `anillos` arches (4 x anillos nodes, up to the model's 1500) whose middle
// node is joined to 150 others: a bar of any numbering spans 75 positions at least.
void BM_RehusaTuboConCubo(benchmark::State& state)
{
    tubo::Tubo t;
    t.lados = 4;
    t.anillos = static_cast<int>(state.range(0));
    const std::vector<int> numero = tubo::Numeros(t, tubo::Orden::PorAnillos);
    Tablas tablas;
    zmx::TCalculo calculo;
    zmx::TKantra& m = *calculo.Modelo;
    m.UsaTablas(&tablas);
    EmpiezaModelo(m);
    tubo::Arma(m, t, numero);
    tubo::AgregaCubo(m, t, numero, 150);
    MideRehusada(state, calculo, tablas);
}
BENCHMARK(BM_RehusaTuboConCubo)->Arg(90)->Arg(180)->Arg(360)->Arg(375)->UseManualTime()->Unit(benchmark::kMillisecond);

// A cubic lattice of a x a x (a + 1) nodes, a bar between neighbours along each axis: its band is
// about a cross-section wide, which no bound on its bars or levels shows, so the search runs all of
// its passes before the calculation is refused.
void BM_RehusaReticulaCubica(benchmark::State& state)
{
    const int a = static_cast<int>(state.range(0));
    Tablas tablas;
    zmx::TCalculo calculo;
    zmx::TKantra& m = *calculo.Modelo;
    m.UsaTablas(&tablas);
    EmpiezaModelo(m);
    auto nodo = [a](int i, int j, int k) { return (k * a + j) * a + i + 1; };
    for (int k = 0; k <= a; ++k)
        for (int j = 0; j < a; ++j)
            for (int i = 0; i < a; ++i)
                m.AgregaNodo(nodo(i, j, k), i, j, k);
    int b = 0;
    for (int k = 0; k <= a; ++k)
        for (int j = 0; j < a; ++j)
            for (int i = 0; i < a; ++i) {
                if (i + 1 < a)
                    m.AgregaBarra(++b, nodo(i, j, k), nodo(i + 1, j, k), 1, 0);
                if (j + 1 < a)
                    m.AgregaBarra(++b, nodo(i, j, k), nodo(i, j + 1, k), 1, 0);
                if (k < a)
                    m.AgregaBarra(++b, nodo(i, j, k), nodo(i, j, k + 1), 1, 0);
            }
    if (m.NumBarras != b)
        throw std::runtime_error("the lattice does not fit the model");
    MideRehusada(state, calculo, tablas);
}
BENCHMARK(BM_RehusaReticulaCubica)->Arg(10)->Arg(11)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
