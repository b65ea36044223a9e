#include "frame/calc/tramos.h"

#include "frame/calc/tests/bits_resultados.h"
#include "frame/calc/tests/kt_prueba.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

using prueba::Abajo;
using prueba::Estructura;

// Whatever the jobs and the bars, every bar is handed once, in runs of at most BarrasPorPedazo bars,
// to a job of those asked for; one job takes them all at once.
TEST(Tramos, CadaBarraSeEntregaUnaVezEnTramosCortos)
{
    struct Caso {
        int barras, tramos;
    };
    for (const Caso c : {Caso{1, 1}, Caso{7, 1}, Caso{7, 7}, Caso{10, 3}, Caso{930, 8}, Caso{64, 5}, Caso{3989, 7}}) {
        std::vector<std::atomic<int>> vistas(static_cast<std::size_t>(c.barras) + 2);
        std::atomic<bool> fuera = false, largo = false;
        std::atomic<int> llamadas = 0;
        frame::EnTramos(c.barras, c.tramos, [&](int t, frame::Tramo tramo) {
            ++llamadas;
            if (t < 0 || t >= c.tramos || tramo.desde < 1 || tramo.hasta > c.barras)
                fuera = true;
            if (c.tramos > 1 && tramo.hasta - tramo.desde + 1 > frame::BarrasPorPedazo)
                largo = true;
            for (int b = std::max(tramo.desde, 0); b <= std::min(tramo.hasta, c.barras + 1); ++b)
                ++vistas[static_cast<std::size_t>(b)];
        });
        EXPECT_FALSE(fuera) << c.barras << " / " << c.tramos;
        EXPECT_FALSE(largo) << c.barras << " / " << c.tramos;
        if (c.tramos == 1)
            EXPECT_EQ(llamadas, 1) << c.barras;
        for (int b = 1; b <= c.barras; ++b)
            ASSERT_EQ(vistas[static_cast<std::size_t>(b)], 1) << c.barras << " / " << c.tramos << " bar " << b;
    }
}

TEST(Tramos, LosPedidosMandanHastaUnoPorBarraYPocasBarrasNoSeReparten)
{
    EXPECT_EQ(frame::TramosDeBarras(100, 3), 3);
    EXPECT_EQ(frame::TramosDeBarras(2, 5), 2);
    EXPECT_EQ(frame::TramosDeBarras(0, 5), 1);
    EXPECT_EQ(frame::TramosDeBarras(0, 0), 1);
    EXPECT_EQ(frame::TramosDeBarras(2 * frame::BarrasPorTramoMinimas - 1, 0), 1);
    EXPECT_GE(frame::TramosDeBarras(1000, 0), 1);
    EXPECT_LE(frame::TramosDeBarras(1000, 0), 1000 / frame::BarrasPorTramoMinimas);
}

// A job that fails on another thread fails the call on this one, once every job has ended; the
// other jobs take every bar the failed one left.
TEST(Tramos, LaExcepcionDeUnTramoLlegaAlQueLlama)
{
    constexpr int barras = 4 * frame::BarrasPorPedazo;
    for (const int fallida : {1, barras}) {
        std::atomic<int> terminadas = 0;
        EXPECT_THROW(frame::EnTramos(barras, 4,
                         [&](int, frame::Tramo tramo) {
                             if (tramo.desde <= fallida && fallida <= tramo.hasta)
                                 throw std::runtime_error("tramo");
                             terminadas += tramo.hasta - tramo.desde + 1;
                         }),
            std::runtime_error);
        EXPECT_EQ(terminadas, barras - frame::BarrasPorPedazo) << fallida;
    }
    EXPECT_THROW(frame::EnTramos(barras, 1, [](int, frame::Tramo) { throw std::runtime_error("tramo"); }),
        std::runtime_error);
}

// Four bays of 5 m and six storeys of 3 m; beams under uniform, partial trapezoidal and point loads
// and a point moment, columns under a wind load in their own axes and a temperature, hinged ends,
// in three load states that three hypotheses combine.
void PorticoCargado(Estructura& e)
{
    constexpr int vanos = 4, pisos = 6, porFila = vanos + 1;
    for (int p = 0; p <= pisos; ++p)
        for (int c = 0; c < porFila; ++c)
            e.Nodo(p * porFila + c + 1, 5.0 * c, 3.0 * p);
    e.Carga(1, ktx::CargaUniforme, 0, 100, 2.5, 2.5, Abajo);
    e.Carga(2, ktx::CargaTrapecial, 15, 80, 1, 3, Abajo);
    e.Carga(3, ktx::CargaPuntual, 37, 0, 4, 0, Abajo);
    e.Carga(4, ktx::MomentoPuntual, 62, 0, 1.5, 0, 0);
    e.Carga(5, ktx::CargaUniforme, 0, 100, 0.4, 0.4, -Abajo / 2, true);
    e.Carga(6, ktx::CargaTemperatura, 0, 100, 20, -5, 0);
    int barra = 0;
    for (int p = 1; p <= pisos; ++p) {
        const int primeraColumna = barra + 1;
        for (int c = 0; c < porFila; ++c)
            e.Barra(++barra, (p - 1) * porFila + c + 1, p * porFila + c + 1);
        e.CargaEnBarras(3, primeraColumna, primeraColumna, 5);
        e.CargaEnBarras(2, primeraColumna + 1, barra, 6);
        const int primeraViga = barra + 1;
        for (int c = 0; c < vanos; ++c)
            e.Barra(++barra, p * porFila + c + 1, p * porFila + c + 2, c == 1, c == 2);
        e.CargaEnBarras(1, primeraViga, barra, 1);
        e.CargaEnBarras(2, primeraViga, primeraViga + 1, 2);
        e.CargaEnBarras(2, primeraViga + 1, barra, 3);
        e.CargaEnBarras(1, barra, barra, 4);
    }
    for (int c = 0; c < porFila; ++c)
        e.Apoyo(c + 1, 1, 1, c % 2);
    e.Hipotesis(1, {1, 0, 0});
    e.Hipotesis(2, {1.2, 1.6, 0});
    e.Hipotesis(3, {0.9, 0.5, -1.5});
}

// However many jobs share the bars, a run of first or second order stores the same bits and shows the
// same steps.
TEST(TramosPortico, CualquierCorteDaLosBitsDeUnSoloTramo)
{
    for (const int iteraciones : {0, 25}) {
        auto calcula = [iteraciones](Estructura& e, int tramos) {
            PorticoCargado(e);
            e.m.MaxIteraciones = iteraciones;
            e.m.Convergencia.tolerance = 0.001;
            e.calculo.Tramos = tramos;
            e.Calcula();
            ASSERT_EQ(e.entorno.estado, ktx::EstadoCalculado)
                << tramos << " jobs: " << ::testing::PrintToString(e.entorno.mensajes);
        };
        Estructura uno;
        calcula(uno, 1);
        const std::vector<std::uint64_t> esperados = prueba::BitsDeResultados(uno.m);
        for (const int tramos : {2, 3, 7, 54}) {
            Estructura e;
            calcula(e, tramos);
            EXPECT_EQ(prueba::PrimeraDiferencia(prueba::BitsDeResultados(e.m), esperados), "")
                << tramos << " jobs, " << iteraciones << " iterations";
            EXPECT_EQ(e.progreso.pasos, uno.progreso.pasos) << tramos << " jobs, " << iteraciones << " iterations";
        }
    }
}

} // namespace
