#include "structure/calc/segundo_orden.h"
#include "structure/calc/tests/dos_barras.h"
#include "structure/lang/lineas.h"
#include "testdata/support/entorno_prueba.h"
#include "truss/core/tests/zmx_chequeo.h"
#include "truss/core/zmx_corrida.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

// Second order through the whole run: the text checked by the checker, then calculated and stored
// by the run as the main window does it.
namespace {

class SegundoOrdenZmx : public prueba::ChequeoZmx {
protected:
    testsupport::EntornoPrueba entorno;
    shared::Ocupado ocupadoCalculo;

    // The project state after checking and calculating the text.
    int Calcula(const std::vector<std::string>& texto)
    {
        const int estado = Corrige(texto);
        EXPECT_EQ(estado, shared::EstadoVerificado) << ::testing::PrintToString(LineasError());
        entorno.estado = estado;
        entorno.alVerificar = [] { FAIL() << "a checked project is not checked again"; };
        shared::EjecutaCalculo(*zmx::ProgramaDeCalculo(calculo, tablas), entorno, progreso, ocupadoCalculo);
        return entorno.estado;
    }
    int Soluciones(int h) const
    {
        const std::string paso = "Hip\xF3tesis " + std::to_string(h);
        return static_cast<int>(std::count(progreso.pasos.begin(), progreso.pasos.end(), paso));
    }
    const zmx::TResNodo& Desp(int nodo, int h = 1) const { return modelo.ResNodo(h, modelo.BuscaNodo(nodo)); }
    // A run that stores nothing: one message and the project back to "Modificado".
    void NoSeGuarda(int estado) const
    {
        EXPECT_EQ(estado, shared::EstadoModificado);
        EXPECT_EQ(entorno.mensajes.size(), 1u);
        EXPECT_EQ(tablas.guardados, 0);
        EXPECT_EQ(entorno.textoAlFrente, 0);
    }
};

// The sagging two-bar truss: supports 5 m either side of an apex 0.1 m below them, EA 21000 t, 20 t
// down at the apex, second order at 1 %.
std::vector<std::string> Colgante()
{
    return {
        "* ZMX-Reticulados Espaciales",
        "* dos barras colgantes: apoyos (+-5,0,0), vertice (0,0,-0.1), EA 21000 t, P 20 t",
        "Nodos",
        "   1  -5.0  0.0  0.0",
        "   2  0.0  0.0  -0.1",
        "   3  5.0  0.0  0.0",
        "Barras",
        "   1  1  2",
        "   2  2  3",
        "Restricciones",
        "   1  1  1  1",
        "   3  1  1  1",
        "   2  0  1  0",
        "Materiales",
        "   1  21000000.0  7.85",
        "Secciones",
        "   1  0.001",
        "Asigna.S",
        "   1  2  1",
        "Asigna.M",
        "   1  2  1",
        "Estado",
        "   1",
        "Cargas.N",
        "   2  0.0  0.0  -20.0",
        "Hipotesis",
        "   1  1.0",
        "Calculo",
        "   2  1.0",
    };
}

// The same bars with the apex 0.5 m above the supports (a shallow arch) under `carga` t down at the
// apex; with `asiento`, an unconnected bar 4-5 far away whose node 5 settles 0.5 m in Z.
std::vector<std::string> Arco(const char* carga, const char* calculo, bool asiento,
    const std::vector<std::string>& hipotesis = {"   1  1.0"})
{
    std::vector<std::string> t = {"* ZMX-Reticulados Espaciales", "Nodos", "   1  -5.0  0.0  0.0",
        "   2  0.0  0.0  0.5", "   3  5.0  0.0  0.0"};
    if (asiento)
        t.insert(t.end(), {"   4  20.0  0.0  0.0", "   5  21.0  0.0  0.0"});
    t.insert(t.end(), {"Barras", "   1  1  2", "   2  2  3"});
    if (asiento)
        t.push_back("   3  4  5");
    t.insert(t.end(), {"Restricciones", "   1  1  1  1", "   3  1  1  1", "   2  0  1  0"});
    if (asiento)
        t.insert(t.end(), {"   4  1  1  1", "   5  1  1  1  0.0  0.0  0.5"});
    const std::string barras = asiento ? "   1  3  1" : "   1  2  1";
    t.insert(t.end(), {"Materiales", "   1  21000000.0  7.85", "Secciones", "   1  0.001", "Asigna.S", barras,
                          "Asigna.M", barras, "Estado", "   1", "Cargas.N", std::string("   2  0.0  0.0  ") + carga,
                          "Hipotesis"});
    t.insert(t.end(), hipotesis.begin(), hipotesis.end());
    t.insert(t.end(), {"Calculo", calculo});
    return t;
}

// The two changes a message of no convergence ends with, in metres.
std::vector<double> CambiosDelMensaje(const std::string& mensaje)
{
    const std::string clave = "\xFAltimos cambios ";
    const std::size_t p = mensaje.find(clave);
    double a = -1, b = -1;
    if (p == std::string::npos || std::sscanf(mensaje.c_str() + p + clave.size(), "%lf y %lf m", &a, &b) != 2)
        return {};
    return {a, b};
}

// Deep, shallow, deep, shallow, deep: the solutions of the sagging truss jump between two states,
// neither of them where the bars hold the load, and the run says so instead of storing one.
TEST_F(SegundoOrdenZmx, LasDosBarrasColgantesNoSeGuardan)
{
    const int estado = Calcula(Colgante());
    NoSeGuarda(estado);
    // The solutions worked out by hand: the fifth is back within 1 % of the third.
    const std::vector<double> w = dosbarras::Soluciones(21000, 5, -0.1, -20, 5);
    ASSERT_LT(std::fabs(w[4] - w[2]), 0.01 * std::fabs(w[4]));
    EXPECT_EQ(entorno.mensajes.at(0),
        shared::TextoFaltaDeConvergencia({1, 5, std::fabs(w[3] - w[2]), std::fabs(w[4] - w[3]), true}));
    EXPECT_EQ(entorno.mensajes.at(0),
        "Segundo Orden: la Hip\xF3tesis 1 no converge, sus desplazamientos alternan entre dos estados "
        "(5 iteraciones, \xFAltimos cambios 5.27 y 5.24 m)");
    EXPECT_EQ(Soluciones(1), 5);
    EXPECT_EQ(modelo.NodoZ[modelo.BuscaNodo(2)], -0.1f);
    // Where the stretched bars hold 20 t: 0.40 m down, far from both states.
    const double equilibrio = dosbarras::Equilibrio(21000, 5, -0.1, -20);
    EXPECT_NEAR(equilibrio, -0.40, 0.005);
    EXPECT_GT(std::fabs(w[3] - equilibrio), 0.3);
    EXPECT_GT(std::fabs(w[4] - equilibrio), 4.0);
}

// A settlement of 0.5 m elsewhere is the largest displacement of every solution; the loaded apex
// is still solved until it settles, as it is without the settled bar.
TEST_F(SegundoOrdenZmx, UnAsientoNoDetieneLaIteracionDelApiceCargado)
{
    ASSERT_EQ(Calcula(Arco("-6.0021", "   2  1.0", false)), shared::EstadoCalculado);
    const double sinAsiento = Desp(2).DZ();
    const int solucionesSinAsiento = Soluciones(1);
    progreso.pasos.clear();
    ASSERT_EQ(Calcula(Arco("-6.0021", "   2  1.0", true)), shared::EstadoCalculado)
        << ::testing::PrintToString(entorno.mensajes);
    EXPECT_TRUE(entorno.mensajes.empty());
    EXPECT_EQ(Soluciones(1), solucionesSinAsiento);
    EXPECT_GT(Soluciones(1), 2);
    EXPECT_NEAR(Desp(2).DZ(), sinAsiento, 1e-9);
    EXPECT_DOUBLE_EQ(Desp(5).DZ(), 0.5);
    // The solutions worked out by hand settle on 0.1356 m down at 0.738 of the change before; the
    // change of 1 % of the first solution leaves the result within 3 % of that.
    const std::vector<double> w = dosbarras::Soluciones(21000, 5, 0.5, -6.0021, 200);
    EXPECT_NEAR(w.back(), -0.1356, 0.0001);
    EXPECT_NEAR(Desp(2).DZ(), w.back(), 0.03 * std::fabs(w.back()));
    EXPECT_NEAR(Desp(2).DZ(), w[static_cast<std::size_t>(Soluciones(1) - 1)], 1e-5);
}

// Near the arch's limit each change is 0.97 of the one before: 25 solutions do not reach 0.1 %.
// Hypothesis 1 (half the load) settles; hypothesis 2 is named, and nothing is stored.
TEST_F(SegundoOrdenZmx, SinConvergirEnVeinticincoSoluciones)
{
    const int estado = Calcula(Arco("-6.2", "   2  0.1", false, {"   1  0.5", "   2  1.0"}));
    NoSeGuarda(estado);
    const std::string& mensaje = entorno.mensajes.at(0);
    EXPECT_EQ(mensaje.rfind("Segundo Orden: la Hip\xF3tesis 2 no converge despu\xE9s de 25 iteraciones (", 0), 0u)
        << mensaje;
    EXPECT_EQ(Soluciones(2), 25);
    EXPECT_LT(Soluciones(1), 25);
    const std::vector<double> w = dosbarras::Soluciones(21000, 5, 0.5, -6.2, 25);
    const std::vector<double> cambios = CambiosDelMensaje(mensaje);
    ASSERT_EQ(cambios.size(), 2u) << mensaje;
    EXPECT_NEAR(cambios[0], std::fabs(w[23] - w[22]), 0.02 * std::fabs(w[23] - w[22]));
    EXPECT_NEAR(cambios[1], std::fabs(w[24] - w[23]), 0.02 * std::fabs(w[24] - w[23]));
    EXPECT_EQ(modelo.NodoZ[modelo.BuscaNodo(2)], 0.5f);
}

// A hypothesis without load has nothing to displace: one solution, and zero results.
TEST_F(SegundoOrdenZmx, UnaHipotesisSinCargaSeResuelveUnaVez)
{
    ASSERT_EQ(Calcula(Arco("-3.0", "   2  0.1", false, {"   1  1.0", "   2  0.0"})), shared::EstadoCalculado);
    EXPECT_EQ(Soluciones(2), 1);
    EXPECT_GT(Soluciones(1), 2);
    for (int k = 1; k <= modelo.NumNodos; ++k)
        for (double d : modelo.ResNodo(2, k).values)
            EXPECT_EQ(d, 0.0);
    EXPECT_EQ(tablas.guardados, 1);
}

// Beyond the 6.18 t the arch holds, 2 EA (2 h / 3)^2 (h / 3) / L^3 by hand with the apex a third of
// its height h down (L the bars' length there), where the load on the geometry each solution
// leaves is largest: the changes worked out by hand, 96.7, 51, 46 then 61 mm, grow at the fourth
// solution, and the run refuses it there; below it, under 6 t, it settles.
TEST_F(SegundoOrdenZmx, ElArcoMasAllaDeSuLimiteSeRechaza)
{
    const double h = 0.5, L = std::hypot(5.0, 2 * h / 3);
    const double limite = 2 * 21000 * (2 * h / 3) * (2 * h / 3) * (h / 3) / (L * L * L);
    EXPECT_NEAR(limite, 6.18, 0.005);
    double mayor = 0;
    for (int i = 1; i < 5000; ++i) {
        const double w = -h * i / 5000;
        mayor = std::max(mayor, std::fabs(w * -1.0 / dosbarras::Siguiente(21000, 5, h, -1.0, w)));
    }
    EXPECT_NEAR(mayor, limite, 0.001 * limite);

    const std::vector<double> w = dosbarras::Soluciones(21000, 5, h, -8, 4);
    EXPECT_GT(std::fabs(w[3] - w[2]), std::fabs(w[2] - w[1]));
    EXPECT_LT(std::fabs(w[2] - w[1]), std::fabs(w[1] - w[0]));
    const int estado = Calcula(Arco("-8.0", "   2  1.0", false));
    NoSeGuarda(estado);
    EXPECT_EQ(entorno.mensajes.at(0), "Estructura Inestable. Supera su carga cr\xEDtica");
    EXPECT_EQ(Soluciones(1), 4);
    EXPECT_EQ(modelo.NodoZ[modelo.BuscaNodo(2)], 0.5f);

    entorno.mensajes.clear();
    progreso.pasos.clear();
    ASSERT_EQ(Calcula(Arco("-6.0", "   2  1.0", false)), shared::EstadoCalculado);
    EXPECT_NEAR(Desp(2).DZ(), dosbarras::Soluciones(21000, 5, h, -6.0, 200).back(), 0.01 * 0.5);
}

// A double-layer grid of ten hypotheses, each of which settles within a few solutions while the
// change of its largest translation grows somewhere by less than the tolerance: F11 calculates it,
// whichever numbering the band's random search finds, and what it stores is within the tolerance
// of where the solutions, carried on, settle.
TEST_F(SegundoOrdenZmx, UnaMallaQueAsientaSeCalcula)
{
    const std::vector<std::string> texto
        = shared::LeeTextoProyecto(std::string(KTX_SOURCE_DIR) + "/testdata/zmx/MALLA_DOBLE.ZMX").Lineas();
    for (std::uint32_t semilla : {12345u, 1u, 77u, 2024u}) {
        SCOPED_TRACE(semilla);
        calculo.Reloj = [semilla] { return semilla; };
        entorno.mensajes.clear();
        ASSERT_EQ(Calcula(texto), shared::EstadoCalculado) << ::testing::PrintToString(entorno.mensajes);
        EXPECT_TRUE(entorno.mensajes.empty());
    }
    const double tolerancia = modelo.Convergencia.tolerance;
    std::vector<std::vector<double>> guardados;
    for (int h = 1; h <= modelo.NumHipotesis; ++h) {
        std::vector<double> nodos;
        for (int k = 1; k <= modelo.NumNodos; ++k)
            nodos.insert(nodos.end(), modelo.ResNodo(h, k).values.begin(), modelo.ResNodo(h, k).values.end());
        guardados.push_back(nodos);
    }

    // The solutions carried on with the program's own solution and geometry step, unjudged.
    ASSERT_EQ(Corrige(texto), shared::EstadoVerificado);
    const auto programa = zmx::ProgramaDeCalculo(calculo, tablas);
    ASSERT_EQ(programa->ReservaResultados(), shared::CalculoCorrecto);
    programa->GuardaGeometria();
    programa->IniciaHipotesis();
    for (int h = 1; h <= modelo.NumHipotesis; ++h) {
        SCOPED_TRACE(h);
        programa->ArmaHipotesis(h);
        modelo.Iteracion = 0;
        std::vector<double> anterior, ultima;
        for (; modelo.Iteracion < 30; ++modelo.Iteracion) {
            calculo.CalculaHipotesis();
            ASSERT_EQ(calculo.Error, shared::CalculoCorrecto);
            modelo.ActualizaGeometria(h);
            anterior = ultima;
            ultima = shared::Traslaciones<3>(modelo, h);
        }
        programa->RestauraGeometria();
        double cambio = 0, mayor = 0;
        for (std::size_t i = 0; i < ultima.size(); ++i) {
            cambio = std::max(cambio, std::fabs(ultima[i] - anterior[i]));
            mayor = std::max(mayor, std::fabs(ultima[i]));
        }
        EXPECT_LT(cambio, 1e-9);
        const std::vector<double>& guardado = guardados[static_cast<std::size_t>(h - 1)];
        for (std::size_t i = 0; i < ultima.size(); ++i)
            EXPECT_NEAR(guardado[i], ultima[i], tolerancia * mayor) << "translation " << i;
    }
    programa->TerminaHipotesis();
}

// A value of a calculation that settled before this judgement was made, as the tables keep it.
struct Fijado {
    int h;
    char que; // 'D' displacement of a node on axis `eje`, 'N' bar force, 'R' RZ of restriction 1
    int numero;
    int eje;
    double valor;
};

struct CasoFijado {
    const char* nombre;
    std::vector<std::string> texto;
    int soluciones; // of all hypotheses
    std::vector<Fijado> valores;
};

void PrintTo(const CasoFijado& c, std::ostream* os) { *os << c.nombre; }

std::vector<std::string> TorreEnSegundoOrden()
{
    const std::string ejemplo = std::string(KTX_SOURCE_DIR) + "/examples/TORRE.ZMX";
    std::vector<std::string> l = shared::LeeTextoProyecto(ejemplo).Lineas();
    l.back() = "   2";
    return l;
}

// Three legs from a circle of 2 m to an apex 3 m up.
std::vector<std::string> Tripode()
{
    return {"* ZMX-Reticulados Espaciales", "Nodos", "1 2.0 0.0 0.0", "2 -1.0 1.7320508 0.0", "3 -1.0 -1.7320508 0.0",
        "4 0.0 0.0 3.0", "Barras", "1 1 4", "2 2 4", "3 3 4", "Restricciones", "1 1 1 1", "2 1 1 1", "3 1 1 1",
        "Materiales", "1 21000000.0 7.85", "Secciones", "1 0.0005", "Asigna.S", "1 3 1", "Asigna.M", "1 3 1",
        "Estado", "1", "Cargas.N", "4 2.0 1.0 -30.0", "Hipotesis", "1 1.0", "Calculo", "2 0.1"};
}

// A triangular lattice mast of five 2 m panels on a circle of 0.6 m, its diagonals all turning the
// same way: axial load on the head, wind in X and Y.
std::vector<std::string> Mastil()
{
    std::vector<std::string> l = {"* ZMX-Reticulados Espaciales", "Nodos"};
    const double r = 0.6;
    for (int n = 0; n <= 5; ++n)
        for (int k = 0; k < 3; ++k) {
            char b[96];
            const double a = 2 * 3.14159265358979 * k / 3;
            std::snprintf(b, sizeof b, "%d %.6f %.6f %.1f", 3 * n + k + 1, r * std::cos(a), r * std::sin(a), 2.0 * n);
            l.push_back(b);
        }
    l.push_back("Barras");
    int barra = 0;
    for (int n = 1; n <= 5; ++n)
        for (int k = 0; k < 3; ++k) {
            const int abajo = 3 * (n - 1) + k + 1, arriba = 3 * n + k + 1, siguiente = 3 * n + (k + 1) % 3 + 1;
            for (auto [i, j] : {std::pair{abajo, arriba}, std::pair{arriba, siguiente}, std::pair{abajo, siguiente}})
                l.push_back(std::to_string(++barra) + " " + std::to_string(i) + " " + std::to_string(j));
        }
    l.push_back("Restricciones");
    for (int k = 1; k <= 3; ++k)
        l.push_back(std::to_string(k) + " 1 1 1");
    for (const char* s : {"Materiales", "1 21000000.0 7.85", "Secciones", "1 0.0008", "Asigna.S", "1 45 1", "Asigna.M",
             "1 45 1", "Estado", "1", "Cargas.N", "16 18 0.0 0.0 -15.0", "Estado", "2", "Cargas.N", "16 1.5 0.0 0.0",
             "17 0.0 1.0 0.0", "Hipotesis", "1 1.0", "2 1.0 1.0", "3 0.8 -1.5", "Calculo", "2 1.0"})
        l.push_back(s);
    return l;
}

class ResultadosQueYaConvergian : public SegundoOrdenZmx, public ::testing::WithParamInterface<CasoFijado> { };

// Calculations that settled under the judgement on the largest displacement keep their solutions
// and their values to the tables' decimals (6 for displacements and reactions, 5 for bar forces).
TEST_P(ResultadosQueYaConvergian, ConservanSusValores)
{
    const CasoFijado& c = GetParam();
    ASSERT_EQ(Calcula(c.texto), shared::EstadoCalculado) << ::testing::PrintToString(entorno.mensajes);
    int soluciones = 0;
    for (int h = 1; h <= modelo.NumHipotesis; ++h)
        soluciones += Soluciones(h);
    EXPECT_EQ(soluciones, c.soluciones);
    for (const Fijado& f : c.valores) {
        double valor = 0, tolerancia = 5e-7;
        if (f.que == 'D') {
            valor = Desp(f.numero, f.h).values[static_cast<std::size_t>(f.eje)];
        } else if (f.que == 'N') {
            valor = modelo.ResBarra(f.h, modelo.BuscaBarra(static_cast<std::uint16_t>(f.numero))).N();
            tolerancia = 5e-6;
        } else {
            valor = modelo.Reacciones.RZ(f.h, f.numero);
        }
        EXPECT_NEAR(valor, f.valor, tolerancia) << f.h << " " << f.que << f.numero << " " << f.eje;
    }
}

INSTANTIATE_TEST_SUITE_P(Zmx, ResultadosQueYaConvergian,
    ::testing::Values(
        CasoFijado{"tower_example", TorreEnSegundoOrden(), 6,
            {{1, 'D', 7, 0, -0.000476653}, {1, 'D', 7, 1, 0.000474896}, {1, 'D', 7, 2, -0.000352393},
                {1, 'N', 1, 0, -2.15810818}, {1, 'N', 5, 0, -0.37404520}, {1, 'N', 9, 0, -0.01760973},
                {1, 'N', 13, 0, -0.02019382}, {1, 'R', 1, 2, 2.144269690}, {2, 'D', 7, 0, 0.000633092},
                {2, 'D', 7, 1, 0.000494869}, {2, 'D', 7, 2, -0.000146762}, {2, 'N', 1, 0, -2.19631266},
                {2, 'N', 5, 0, -1.84821441}, {2, 'N', 9, 0, 2.26850152}, {2, 'N', 13, 0, -0.05769393},
                {2, 'R', 1, 2, 0.215058273}, {3, 'D', 7, 0, 0.001235644}, {3, 'D', 7, 1, 0.000457253},
                {3, 'D', 7, 2, -0.000008967}, {3, 'N', 1, 0, -1.99942215}, {3, 'N', 5, 0, -2.54770497},
                {3, 'N', 9, 0, 3.41301104}, {3, 'N', 13, 0, -0.07450253}, {3, 'R', 1, 2, -0.963717312}}},
        CasoFijado{"tripod", Tripode(), 2,
            {{1, 'D', 4, 0, 0.001488457}, {1, 'D', 4, 1, 0.000744935}, {1, 'D', 4, 2, -0.004959892},
                {1, 'N', 1, 0, -14.44016203}, {1, 'N', 2, 0, -11.86278380}, {1, 'N', 3, 0, -9.76991266},
                {1, 'R', 1, 2, 12.011573346}}},
        CasoFijado{"mast", Mastil(), 11,
            {{1, 'D', 16, 0, -0.002193563}, {1, 'D', 16, 1, 0.036230610}, {1, 'D', 16, 2, -0.009179446},
                {1, 'D', 17, 0, -0.030279836}, {1, 'N', 1, 0, -15.21349274}, {1, 'N', 3, 0, 0.24070490},
                {1, 'N', 43, 0, -15.21416689}, {1, 'R', 1, 2, 14.999999503}, {2, 'D', 16, 0, 0.071576250},
                {2, 'D', 16, 1, 0.081723108}, {2, 'D', 16, 2, -0.016715761}, {2, 'D', 17, 0, 0.047046833},
                {2, 'N', 1, 0, -33.77935596}, {2, 'N', 3, 0, -1.69223916}, {2, 'N', 43, 0, -12.82407819},
                {2, 'R', 1, 2, 35.279257932}, {3, 'D', 16, 0, -0.107262692}, {3, 'D', 16, 1, -0.035556091},
                {3, 'D', 16, 2, 0.000210304}, {3, 'D', 17, 0, -0.135494405}, {3, 'N', 1, 0, 14.27477124},
                {3, 'N', 3, 0, 3.27581817}, {3, 'N', 43, 0, -15.60696790}, {3, 'R', 1, 2, -17.178545788}}}),
    [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
