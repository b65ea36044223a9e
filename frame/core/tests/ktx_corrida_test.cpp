#include "frame/core/tests/ktx_prueba.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using namespace prueba;
using ktx::EstadoCalculado;
using ktx::EstadoModificado;
using ktx::EstadoVerificado;
using ktx::GrupoMomento;

// A simply supported beam of 6 m under 2 t/m, numbered 10 and 20.
void VigaSimple(Estructura& e)
{
    e.Nodo(10, 0, 0);
    e.Nodo(20, 6, 0);
    e.Barra(1, 10, 20);
    e.Apoyo(10, 1, 1, 0);
    e.Apoyo(20, 0, 1, 0);
    e.Carga(1, ktx::CargaUniforme, 0, 100, 2, 2, Abajo);
    e.CargaEnBarras(1, 1, 1, 1);
}

// A cantilever column of ten bars, 5 m, 0.30 x 0.30 m, with a tip load of `horizontal` and
// `axial` down in load state `estado`; the structure's section is to be 0.30 x 0.30 m.
void Columna(Estructura& e, double horizontal, double axial, int estado = 1)
{
    for (int n = 1; n <= 11; ++n)
        e.Nodo(n, 0, 0.5 * (n - 1));
    for (int n = 1; n <= 10; ++n)
        e.Barra(n, n, n + 1);
    e.Apoyo(1, 1, 1, 1);
    e.CargaEnNodo(estado, 11, horizontal, -axial, 0);
}

double CargaCriticaColumna()
{
    const double ej = 2.1e6 * 0.3 * 0.3 * 0.3 * 0.3 / 12;
    return std::numbers::pi * std::numbers::pi * ej / (4 * 5.0 * 5.0);
}

// A failed run shows its message once, leaves the project "Modificado", stores nothing and
// leaves cursor, progress box and busy flag as they were before.
void FallaCon(Estructura& e, const std::string& mensaje)
{
    e.Calcula();
    ASSERT_EQ(e.entorno.mensajes.size(), 1u);
    EXPECT_EQ(e.entorno.mensajes[0], mensaje);
    EXPECT_EQ(e.entorno.estado, EstadoModificado);
    ASSERT_FALSE(e.entorno.estadosMostrados.empty());
    EXPECT_EQ(e.entorno.estadosMostrados.back(), EstadoModificado);
    EXPECT_EQ(e.tablas.guardados, 0);
    EXPECT_EQ(e.entorno.textoAlFrente, 0);
    EXPECT_FALSE(e.entorno.cursorEspera);
    EXPECT_FALSE(e.progreso.visible);
    EXPECT_FALSE(e.ocupado.Activo());
}

struct CasoFallo {
    const char* nombre;
    std::function<void(Estructura&)> arma;
    std::string mensaje;
};

class FinDelCalculo : public ::testing::TestWithParam<CasoFallo> {};

TEST_P(FinDelCalculo, MensajeEstadoModificadoYNadaGuardado)
{
    Estructura e(2.1e6, 0.3, 0.3);
    GetParam().arma(e);
    FallaCon(e, GetParam().mensaje);
}

INSTANTIATE_TEST_SUITE_P(Mensajes, FinDelCalculo,
    ::testing::Values(
        CasoFallo{"band",
            [](Estructura& e) {
                for (int n = 1; n <= 31; ++n)
                    e.Nodo(n, n, 0);
                e.Barra(1, 1, 31);
                e.Apoyo(1, 1, 1, 1);
            },
            "Ancho de Banda Superado, no puede calcularse"},
        CasoFallo{"memory",
            [](Estructura& e) {
                VigaSimple(e);
                e.calculo.Limites.MemoriaMaxima = 64;
            },
            "Errores de Memoria, no puede calcularse"},
        CasoFallo{"mechanism",
            [](Estructura& e) {
                VigaSimple(e);
                e.m.ApoyoCod[1] = 2; // no support holds the beam along X
            },
            "Mecanismo en Nodo 20 Revise la estructura"},
        CasoFallo{"unstable",
            [](Estructura& e) {
                Columna(e, 1, 1.5 * CargaCriticaColumna());
                e.m.MaxIteraciones = 25;
                e.m.Convergencia.tolerance = 0.001;
            },
            "Estructura Inestable. Supera su carga cr\xEDtica"},
        CasoFallo{"zero_length_bar",
            [](Estructura& e) {
                VigaSimple(e);
                e.m.AgregaBarra(2, 20, 20, 0, 0, 1);
            },
            "Mecanismo en Nodo 20 Revise la estructura"},
        // A modulus of zero is named by its bar, not taken for a mechanism at one of its nodes.
        CasoFallo{"material_without_stiffness",
            [](Estructura& e) {
                VigaSimple(e);
                e.m.Materiales.Mat[1].E = 0;
            },
            "La Barra 1 no tiene rigidez, revise el m\xF3" "dulo E de su material y su secci\xF3n"},
        CasoFallo{"bar_without_section",
            [](Estructura& e) {
                VigaSimple(e);
                e.m.AsignaSeccion(1, 1, 0);
            },
            "Mecanismo en Nodo 10 Revise la estructura"},
        CasoFallo{"load_not_a_number",
            [](Estructura& e) {
                VigaSimple(e);
                e.CargaEnNodo(1, 20, std::numeric_limits<double>::quiet_NaN(), 0, 0);
            },
            "Resultados no num\xE9ricos, revise cargas, secciones y materiales"},
        CasoFallo{"load_infinite",
            [](Estructura& e) {
                VigaSimple(e);
                e.Carga(2, ktx::CargaPuntual, 50, 0, std::numeric_limits<double>::infinity(), 0, Abajo);
                e.CargaEnBarras(1, 1, 1, 2);
            },
            "Resultados no num\xE9ricos, revise cargas, secciones y materiales"}),
    [](const auto& info) { return std::string(info.param.nombre); });

// Largest end-index difference 29 gives half band 90 and is solved; 30 and 300 are refused.
TEST(Corrida, LimiteDeLaBanda)
{
    struct Caso {
        int diferencia;
        int estado;
    };
    for (const Caso c : {Caso{29, EstadoCalculado}, Caso{30, EstadoModificado}, Caso{300, EstadoModificado}}) {
        Estructura e;
        for (int n = 1; n <= c.diferencia + 1; ++n) {
            e.Nodo(n, n, 0);
            if (n <= ktx::MaxApoyos)
                e.Apoyo(n, 1, 1, 1);
        }
        e.Barra(1, 1, c.diferencia + 1);
        e.Calcula();
        EXPECT_EQ(e.entorno.estado, c.estado) << c.diferencia;
        EXPECT_EQ(e.calculo.SemiBanda(), 3 * (c.diferencia + 1));
    }
}

TEST(Corrida, SinVerificarSeVerificaPrimero)
{
    Estructura e;
    VigaSimple(e);
    e.entorno.estado = 0;
    e.Calcula();
    EXPECT_EQ(e.entorno.verificaciones, 1);
    EXPECT_EQ(e.entorno.estado, EstadoCalculado);
    EXPECT_EQ(e.entorno.estadosMostrados.back(), EstadoCalculado);
    EXPECT_EQ(e.entorno.textoAlFrente, 1);
    EXPECT_TRUE(e.entorno.mensajes.empty());
}

TEST(Corrida, ConErroresEnElTextoNoCalcula)
{
    Estructura e;
    VigaSimple(e);
    e.entorno.estado = 1;
    e.entorno.alVerificar = [&] { e.entorno.estado = 2; };
    e.Calcula();
    ASSERT_EQ(e.entorno.mensajes.size(), 1u);
    EXPECT_EQ(e.entorno.mensajes[0], "Revise primero los Errores, antes de calcular");
    EXPECT_EQ(e.entorno.estado, 2);
    EXPECT_TRUE(e.progreso.pasos.empty());
    EXPECT_FALSE(e.ocupado.Activo());
}

TEST(Corrida, UnProyectoCalculadoQuedaComoEsta)
{
    Estructura e;
    VigaSimple(e);
    e.entorno.estado = EstadoCalculado;
    e.Calcula();
    EXPECT_EQ(e.entorno.verificaciones, 0);
    EXPECT_TRUE(e.entorno.mensajes.empty());
    EXPECT_TRUE(e.progreso.pasos.empty());
    EXPECT_EQ(e.entorno.estado, EstadoCalculado);
}

TEST(Corrida, PasosDelProgreso)
{
    Estructura e;
    VigaSimple(e);
    e.Hipotesis(2, {1.5});
    e.Calcula();
    const std::vector<std::string> esperados = {"Preparando", "Arma Hip\xF3tesis 1", "Inicia Hip\xF3tesis 1",
        "Solicitaciones Hip\xF3tesis 1", "Arma Hip\xF3tesis 2", "Inicia Hip\xF3tesis 2",
        "Solicitaciones Hip\xF3tesis 2", "Armando envolvente", "Guardando Resultados"};
    EXPECT_EQ(e.progreso.pasos, esperados);
    EXPECT_EQ(e.entorno.estado, EstadoCalculado);
}

// F11 pressed again while a run lets the window system work: nothing happens, and the running
// calculation keeps its busy flag.
TEST(Corrida, NoSeEmpiezaDosVeces)
{
    Estructura e;
    VigaSimple(e);
    int reentradas = 0;
    e.progreso.enPaso = [&](const std::string& paso) {
        if (paso == "Inicia Hip\xF3tesis 1") {
            ++reentradas;
            e.Calcula();
            EXPECT_TRUE(e.ocupado.Activo());
        }
    };
    e.Calcula();
    EXPECT_EQ(reentradas, 1);
    EXPECT_EQ(std::count(e.progreso.pasos.begin(), e.progreso.pasos.end(), "Preparando"), 1);
    EXPECT_EQ(e.tablas.guardados, 1);
    EXPECT_EQ(e.entorno.estado, EstadoCalculado);
    EXPECT_FALSE(e.ocupado.Activo());
}

// The check holds the same flag: a run asked for while the text is checked does nothing, and
// neither does one asked for from inside the run's own check.
TEST(Corrida, NoSeCalculaMientrasSeVerificaElTexto)
{
    Estructura e;
    VigaSimple(e);
    e.entorno.estado = 0;
    ASSERT_TRUE(e.ocupado.Toma());
    e.Calcula();
    EXPECT_EQ(e.entorno.verificaciones, 0);
    EXPECT_EQ(e.entorno.estado, 0);
    e.ocupado.Suelta();

    e.entorno.alVerificar = [&] {
        e.Calcula();
        e.entorno.estado = EstadoVerificado;
    };
    e.Calcula();
    EXPECT_EQ(e.entorno.verificaciones, 1);
    EXPECT_EQ(e.tablas.guardados, 1);
    EXPECT_EQ(e.entorno.estado, EstadoCalculado);
}

// An exception inside the run reaches the caller, and the project is left uncalculated with
// nothing stored; cursor, progress box, busy flag and geometry are restored.
TEST(Corrida, UnaExcepcionDejaElProyectoModificado)
{
    for (const char* paso : {"Arma Hip\xF3tesis 2", "Solicitaciones Hip\xF3tesis 1", "Armando envolvente"}) {
        Estructura e(2.1e6, 0.3, 0.3);
        Columna(e, 1, 10);
        e.Hipotesis(2, {2.0});
        e.m.MaxIteraciones = 25;
        e.m.Convergencia.tolerance = 0.001;
        e.progreso.enPaso = [&](const std::string& p) {
            if (p == paso)
                throw std::runtime_error("fallo");
        };
        EXPECT_THROW(e.Calcula(), std::runtime_error) << paso;
        EXPECT_EQ(e.entorno.estado, EstadoModificado) << paso;
        EXPECT_EQ(e.tablas.guardados, 0);
        EXPECT_FALSE(e.ocupado.Activo());
        EXPECT_FALSE(e.progreso.visible);
        EXPECT_FALSE(e.entorno.cursorEspera);
        EXPECT_EQ(e.m.NodoX[11], 0.0f);
        EXPECT_EQ(e.m.NodoY[11], 5.0f);
    }
    Estructura e;
    VigaSimple(e);
    e.tablas.alGuardar = [] { throw std::runtime_error("disco lleno"); };
    EXPECT_THROW(e.Calcula(), std::runtime_error);
    EXPECT_EQ(e.entorno.estado, EstadoModificado);
    EXPECT_FALSE(e.ocupado.Activo());
}

// The first failing hypothesis ends the run with the text's geometry back in place; a later
// first-order run of the same program calculates normally.
TEST(Corrida, FalloEnLaSegundaDeTresHipotesis)
{
    Estructura e(2.1e6, 0.3, 0.3);
    Columna(e, 1, 10);
    e.CargaEnNodo(2, 11, 0, -1.5 * CargaCriticaColumna(), 0);
    e.Hipotesis(2, {1, 1});
    e.Hipotesis(3, {1});
    e.m.MaxIteraciones = 25;
    e.m.Convergencia.tolerance = 0.001;
    e.Calcula();
    ASSERT_EQ(e.entorno.mensajes.size(), 1u);
    EXPECT_EQ(e.entorno.mensajes[0], "Estructura Inestable. Supera su carga cr\xEDtica");
    EXPECT_EQ(e.entorno.estado, EstadoModificado);
    EXPECT_EQ(std::count(e.progreso.pasos.begin(), e.progreso.pasos.end(), "Arma Hip\xF3tesis 3"), 0);
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(e.m.NodoX[n], 0.0f);
        EXPECT_EQ(e.m.NodoY[n], static_cast<float>(0.5 * (n - 1)));
    }
    e.m.MaxIteraciones = 0;
    e.entorno.estado = EstadoVerificado;
    e.Calcula();
    EXPECT_EQ(e.entorno.estado, EstadoCalculado);
    EXPECT_EQ(e.tablas.guardados, 1);
}

// A trapezoid over no length (l1 = l2) adds nothing instead of dividing by zero.
TEST(Corrida, TrapecioSinLongitud)
{
    Estructura con, sin;
    VigaSimple(con);
    VigaSimple(sin);
    con.Carga(2, ktx::CargaTrapecial, 40, 40, 3, 5, Abajo);
    con.CargaEnBarras(1, 1, 1, 2);
    con.Calcula();
    sin.Calcula();
    ASSERT_EQ(con.entorno.estado, EstadoCalculado);
    for (int g = 1; g <= 5; ++g)
        for (int s = 1; s <= 11; ++s)
            EXPECT_DOUBLE_EQ(con.Estacion(1, 1, g, s), sin.Estacion(1, 1, g, s));
    EXPECT_DOUBLE_EQ(con.m.Reacciones.RY(1, 1), 6);
}

// Cantilever of 4 m with a tip load of 1 t: down in state 1, up in state 2, to the right in
// state 3. Hypotheses: 1.0 x state 1; 0.5 x state 2; state 3 with 2.0 x state 1.
TEST(Corrida, EnvolventeDeVariasHipotesis)
{
    const double L = 4;
    Estructura e;
    e.Nodo(1, 0, 0);
    e.Nodo(2, L, 0);
    e.Barra(1, 1, 2);
    e.Apoyo(1, 1, 1, 1);
    e.CargaEnNodo(1, 2, 0, -1, 0);
    e.CargaEnNodo(2, 2, 0, 1, 0);
    e.CargaEnNodo(3, 2, 1, 0, 0);
    e.Hipotesis(2, {0, 0.5});
    e.Hipotesis(3, {2, 0, 1});
    e.Calcula();
    ASSERT_EQ(e.entorno.estado, EstadoCalculado);
    const int n = 3, min = n + 1, max = n + 2;
    ASSERT_EQ(e.m.HipEnvolventeMin(), min);
    // Base moments by hypothesis: -L, +0.5 L, -2 L (hogging negative).
    EXPECT_NEAR(e.Estacion(1, 1, GrupoMomento, 1), -L, 1e-9);
    EXPECT_NEAR(e.Estacion(2, 1, GrupoMomento, 1), 0.5 * L, 1e-9);
    EXPECT_NEAR(e.Estacion(3, 1, GrupoMomento, 1), -2 * L, 1e-9);
    EXPECT_NEAR(e.Estacion(min, 1, GrupoMomento, 1), -2 * L, 1e-9);
    EXPECT_NEAR(e.Estacion(max, 1, GrupoMomento, 1), 0.5 * L, 1e-9);
    // Axial force only in hypothesis 3 (tension 1 t): the minimum stays at 0.
    EXPECT_NEAR(e.Estacion(min, 1, ktx::GrupoNormal, 5), 0, 1e-12);
    EXPECT_NEAR(std::fabs(e.Estacion(max, 1, ktx::GrupoNormal, 5)) + std::fabs(e.Estacion(min, 1, ktx::GrupoNormal, 5)), 1, 1e-9);
    const double EJ = 2.1e6 * 0.2 * 0.4 * 0.4 * 0.4 / 12, flecha = L * L * L / (3 * EJ);
    EXPECT_NEAR(e.Nodo(min, 2).DY(), -2 * flecha, 1e-9);
    EXPECT_NEAR(e.Nodo(max, 2).DY(), 0.5 * flecha, 1e-9);
    EXPECT_NEAR(e.Nodo(min, 2).DX(), 0, 1e-12);
    EXPECT_GT(e.Nodo(max, 2).DX(), 0);
    EXPECT_NEAR(e.m.Reacciones.RY(min, 1), -0.5, 1e-9);
    EXPECT_NEAR(e.m.Reacciones.RY(max, 1), 2, 1e-9);
    EXPECT_NEAR(e.m.Reacciones.RX(min, 1), -1, 1e-9);
    EXPECT_NEAR(e.m.Reacciones.RX(max, 1), 0, 1e-12);
}

// A frame of `vanos` bays of 4 m and `pisos` storeys of 3 m fixed at the ground, under `q` on the
// beams (and a point load on the first) in state 1, wind `w` at the left column in state 2, three
// hypotheses; the frame of `articulado` has hinged beam ends on its first storey.
void Portico(Estructura& e, int vanos, int pisos, double q, double w, bool articulado = false)
{
    const int porFila = vanos + 1;
    e.Carga(1, ktx::CargaUniforme, 0, 100, q, q, Abajo);
    e.Carga(2, ktx::CargaPuntual, 30, 30, 2 * q, 2 * q, Abajo);
    for (int p = 0; p <= pisos; ++p)
        for (int c = 0; c < porFila; ++c)
            e.Nodo(p * porFila + c + 1, 4.0 * c, 3.0 * p);
    int barra = 0;
    for (int p = 1; p <= pisos; ++p) {
        for (int c = 0; c < porFila; ++c)
            e.Barra(++barra, (p - 1) * porFila + c + 1, p * porFila + c + 1);
        for (int c = 0; c < vanos; ++c) {
            const bool hinge = articulado && p == 1;
            e.Barra(++barra, p * porFila + c + 1, p * porFila + c + 2, hinge, hinge);
            e.CargaEnBarras(1, barra, barra, 1);
        }
        e.CargaEnNodo(2, p * porFila + 1, w * p, 0, 0);
    }
    e.CargaEnBarras(1, porFila + 1, porFila + 1, 2);
    for (int c = 1; c <= porFila; ++c)
        e.Apoyo(c, 1, 1, 1);
    e.Hipotesis(2, {1, 1});
    e.Hipotesis(3, {0.9, -1.5});
}

// Every value of every result block, hypotheses and envelope, and every reaction, to the bit.
std::vector<std::uint64_t> Resultados(const Estructura& e)
{
    std::vector<std::uint64_t> r;
    auto agrega = [&](double v) { r.push_back(std::bit_cast<std::uint64_t>(v)); };
    for (int h = 1; h <= e.m.HipEnvolventeMax(); ++h) {
        for (int k = 1; k <= e.m.NumNodos; ++k)
            std::ranges::for_each(e.Nodo(h, k).values, agrega);
        for (int b = 1; b <= e.m.NumBarras; ++b) {
            std::ranges::for_each(e.m.ResBarra(h, b).values, agrega);
            if (h <= e.m.NumHipotesis)
                std::ranges::for_each(e.Extremos(h, b).values, agrega);
        }
        for (int a = 1; a <= e.m.NumApoyos; ++a)
            for (double v : {e.m.Reacciones.RX(h, a), e.m.Reacciones.RY(h, a), e.m.Reacciones.RM(h, a)})
                agrega(v);
    }
    return r;
}

// A calculation that solved one model and then another gives for the second what a calculation
// that never solved anything gives: nothing of the first stays in blocks, buffers or bands it takes
// again, whether the second model is larger, smaller or of the very same sizes.
TEST(Corrida, UnModeloTrasOtroDaLoDeUnCalculoNuevo)
{
    struct Modelo {
        int vanos, pisos;
        double q, w;
        bool articulado;
    };
    const Modelo grande{3, 4, 2.5, 1.2, true}, otroIgual{3, 4, -1.5, 0.4, false}, chico{1, 2, 0.8, 0, false};
    const std::pair<Modelo, Modelo> pares[] = {{grande, chico}, {chico, grande}, {grande, otroIgual}};
    for (const auto& [primero, segundo] : pares) {
        Estructura usada;
        Portico(usada, primero.vanos, primero.pisos, primero.q, primero.w, primero.articulado);
        usada.Calcula();
        ASSERT_EQ(usada.entorno.estado, EstadoCalculado);
        usada.Reinicia();
        Portico(usada, segundo.vanos, segundo.pisos, segundo.q, segundo.w, segundo.articulado);
        usada.entorno.estado = EstadoVerificado;
        usada.Calcula();
        ASSERT_EQ(usada.entorno.estado, EstadoCalculado);
        Estructura nueva;
        Portico(nueva, segundo.vanos, segundo.pisos, segundo.q, segundo.w, segundo.articulado);
        nueva.Calcula();
        ASSERT_EQ(nueva.entorno.estado, EstadoCalculado);
        EXPECT_EQ(Resultados(usada), Resultados(nueva)) << primero.vanos << "x" << primero.pisos << " then "
                                                        << segundo.vanos << "x" << segundo.pisos;
    }
}

} // namespace
