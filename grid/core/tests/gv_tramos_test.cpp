/*
 * Checks that dividing the bars among jobs changes neither the stored results nor the progress
 * steps. Emparrillado builds the same loaded grid afresh for a given job count, CalculaTodas
 * solves it, and the bits of its results are set against those of a one-job run. Floating-point
 * addition depends on its order, so a sum gathered differently by the jobs could show up here even
 * when the values look equal in print.
 */
#include "grid/core/gv_corrida.h"

#include "frame/calc/tests/bits_resultados.h"
#include "grid/core/tests/tablas_memoria.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;

// Keeps the step texts in the order they arrive, so that two runs can be compared as lists; the
// other calls are ignored.
struct ProgresoRegistrado : platform::ProgressBox {
    std::vector<std::string> pasos;
    void Muestra(const std::string&) override {}
    void MuestraPaso(const std::string& texto) override { pasos.push_back(texto); }
    void Cierra() override {}
};

// A grid of 9 x 7 cells of 2 m by 1.5 m, fixed at its corners and held in w along one edge; bars
// under uniform, partial trapezoidal and point loads, a point moment and a temperature, some with
// released ends, in three load states that three hypotheses combine, and node loads.
struct Emparrillado {
    // The order of these members matters: `calculo` takes the addresses of the two above it, and
    // `m` refers to the model inside `calculo`.
    gvxtest::TablasMemoria tablas;
    ProgresoRegistrado progreso;
    gvx::TCalculo calculo{&tablas, &progreso};
    gvx::TKantra& m = *calculo.Modelo;

    explicit Emparrillado(int tramos)
    {
        calculo.Tramos = tramos;
        tablas.modelo = &m;
        m.UsaTablas(&tablas);
        m.Limpia();
        m.AgregaMaterial('H', 1, 2e6, 8e5, 1e-5, 2000, 42000, 1);
        m.AgregaSeccion('R', 1, 0.002, 0.001, 0.3, 0.5, 0, 0, 0.47, 0.03);
        constexpr int columnas = 10, filas = 8;
        // Numbers the nodes from 1, row by row: nodo(5, 5) is 56 and nodo(5, 7) is 58, the range
        // that carries the node loads.
        auto nodo = [](int f, int c) { return f * columnas + c + 1; };
        // The 0.05 * c raises Y a little with the column, which makes the bars between columns
        // slightly oblique while those between rows stay parallel to Y.
        for (int f = 0; f < filas; ++f)
            for (int c = 0; c < columnas; ++c)
                m.AgregaNodo(nodo(f, c), 2.0 * c, 1.5 * f + 0.05 * c, 0);
        // Ends at 8 * 9 + 7 * 10 = 142, with the two directions interleaved node by node. The load
        // ranges below and the largest job count in the test depend on this number.
        int barras = 0;
        for (int f = 0; f < filas; ++f)
            for (int c = 0; c < columnas; ++c) {
                if (c + 1 < columnas)
                    Barra(++barras, nodo(f, c), nodo(f, c + 1), (f + c) % 7 == 3);
                if (f + 1 < filas)
                    Barra(++barras, nodo(f, c), nodo(f + 1, c), false);
            }
        for (const int esquina : {nodo(0, 0), nodo(0, columnas - 1), nodo(filas - 1, 0), nodo(filas - 1, columnas - 1)})
            m.AgregaRestriccion(esquina, 1, 1, 1, 0, 0, 0, 0, 0, 0);
        // Leaves out the corners, which are already fixed. Node 5 alone gets a nonzero value after
        // its three flags.
        for (int c = 1; c + 1 < columnas; ++c)
            m.AgregaRestriccion(nodo(0, c), 1, 0, 0, c == 4 ? 0.002 : 0, 0, 0, 0, 0, 0);
        m.DefineCarga(1, frame::CargaUniforme, 0, 100, 2, 2, 2 * Pi, true);
        m.DefineCarga(2, frame::CargaTrapecial, 10, 75, 1, 4, 2 * Pi, true);
        m.DefineCarga(3, frame::CargaPuntual, 40, 40, 5, 5, 2 * Pi, true);
        m.DefineCarga(4, frame::MomentoPuntual, 30, 30, 1.2, 1.2, Pi / 3, false);
        m.DefineCarga(5, frame::CargaTemperatura, 0, 100, 15, -10, 0, true);
        m.AsignaCargas(1, 1, barras, 1);
        // The ranges overlap on purpose of coverage: bars 20 to 60 carry loads 2 and 3 in state 2,
        // and bars 30 to 40 carry loads 4 and 5 in state 3.
        m.AsignaCargas(2, 5, barras / 2, 2);
        m.AsignaCargas(2, 20, 60, 3);
        m.AsignaCargas(3, 30, barras, 4);
        m.AsignaCargas(3, 1, 40, 5);
        m.CargasNodos(1, nodo(5, 5), nodo(5, 7), 3, 0.2, -0.1);
        m.AgregaHipotesis(1, {1});
        m.AgregaHipotesis(2, {1.2, 1.6});
        m.AgregaHipotesis(3, {0.9, -0.5, 1.5});
        // EXPECT is needed because a constructor cannot use the ASSERT macros, which return from
        // the function.
        EXPECT_EQ(m.Error.code, 0) << m.TextoError();
    }
    void Barra(int nro, int i, int j, bool liberada)
    {
        m.AgregaBarra(nro, i, j, liberada, 0);
        m.AsignaSeccion(nro, nro, 1);
        m.AsignaMaterial(nro, nro, 1);
    }
};

// However many jobs share the bars, the run stores the same bits and shows the same steps.
TEST(TramosEmparrillado, CualquierCorteDaLosBitsDeUnSoloTramo)
{
    Emparrillado uno(1);
    gvx::CalculaTodas(uno.calculo, uno.tablas, uno.progreso);
    ASSERT_EQ(uno.calculo.Error, 0);
    const std::vector<std::uint64_t> esperados = prueba::BitsDeResultados(uno.m);
    // 142 bars split evenly in 2 but not in 5 or 8, and 142 jobs leave one bar for each.
    for (const int tramos : {2, 5, 8, 142}) {
        Emparrillado e(tramos);
        gvx::CalculaTodas(e.calculo, e.tablas, e.progreso);
        ASSERT_EQ(e.calculo.Error, 0) << tramos;
        EXPECT_EQ(prueba::PrimeraDiferencia(prueba::BitsDeResultados(e.m), esperados), "") << tramos << " jobs";
        EXPECT_EQ(e.progreso.pasos, uno.progreso.pasos) << tramos << " jobs";
    }
}

} // namespace
