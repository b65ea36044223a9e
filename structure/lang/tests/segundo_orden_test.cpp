#include "structure/calc/tests/dos_barras.h"
#include "structure/lang/tests/proyecto_prueba.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

// Second order of the plane frame through the whole run: the text checked by the checker, then
// calculated and stored by the run as the main window does it.
namespace {

using langtest::ProyectoCalculado;

int Soluciones(const ProyectoCalculado& p, int h)
{
    const auto& pasos = p.progreso.pasos;
    return static_cast<int>(std::count(pasos.begin(), pasos.end(), "Inicia Hip\xF3tesis " + std::to_string(h)));
}

// A run that stores nothing: one message and the project back to "Modificado".
void NoSeGuarda(const ProyectoCalculado& p, int estado)
{
    EXPECT_EQ(estado, ktx::EstadoModificado);
    EXPECT_EQ(p.entorno.mensajes.size(), 1u);
    EXPECT_EQ(p.tablas.guardados, 0);
    EXPECT_EQ(p.entorno.textoAlFrente, 0);
}

// Two slender bars, rigidly joined at an apex at height `apice` (m) between pinned supports 5 m
// either side, under `carga` t at the apex: EA 21000 t and hardly any bending stiffness, so that
// they carry the load as the two bars of a truss do. With `asiento`, an unconnected fixed bar 4-5
// far away whose node 5 settles 0.5 m in Y.
std::vector<std::string> DosBarras(const char* apice, const char* carga, const char* calculo, bool asiento,
    const std::vector<std::string>& hipotesis = {"1  1.0"})
{
    std::vector<std::string> t = {"* KTX", "Nodos", "1  -5.0  0.0", std::string("2  0.0  ") + apice, "3  5.0  0.0"};
    if (asiento)
        t.insert(t.end(), {"4  20.0  0.0", "5  21.0  0.0"});
    t.insert(t.end(), {"Barras", "1  1  2", "2  2  3"});
    if (asiento)
        t.push_back("3  4  5");
    t.insert(t.end(), {"Restricciones", "1  1  1  0", "3  1  1  0"});
    if (asiento)
        t.insert(t.end(), {"4  1  1  1", "5  1  1  1  0.0  0.5  0.0"});
    const std::string barras = asiento ? "1  3  1" : "1  2  1";
    t.insert(t.end(), {"Materiales", "1  21000000.0  0.00001", "Secciones", "1  0.001  0.00000001", "Asigna.S",
                          barras, "Asigna.M", barras, "Estado", "1", "Cargas.N",
                          std::string("2  0.0  ") + carga + "  0.0", "Hipotesis"});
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

// The sagging pair (apex 0.1 m below the supports, 20 t down) jumps between a deep and a shallow
// state; the run says so instead of storing one of them.
TEST(SegundoOrdenKtx, LasDosBarrasColgantesNoSeGuardan)
{
    ProyectoCalculado p;
    NoSeGuarda(p, p.Calcula(DosBarras("-0.1", "-20.0", "2  1.0  1.0", false)));
    const std::string& mensaje = p.entorno.mensajes.at(0);
    EXPECT_EQ(mensaje.rfind("Segundo Orden: la Hip\xF3tesis 1 no converge, sus desplazamientos alternan entre dos "
                            "estados (5 iteraciones, \xFAltimos cambios ",
                  0),
        0u)
        << mensaje;
    // The jumps of the truss worked out by hand, which the slight bending stiffness hardly changes.
    const std::vector<double> w = dosbarras::Soluciones(21000, 5, -0.1, -20, 5);
    const std::vector<double> cambios = CambiosDelMensaje(mensaje);
    ASSERT_EQ(cambios.size(), 2u) << mensaje;
    EXPECT_NEAR(cambios[0], std::fabs(w[3] - w[2]), 0.01 * std::fabs(w[3] - w[2]));
    EXPECT_NEAR(cambios[1], std::fabs(w[4] - w[3]), 0.01 * std::fabs(w[4] - w[3]));
    // No solution with station values follows the last jump.
    EXPECT_EQ(Soluciones(p, 1), 5);
    EXPECT_EQ(p.m.NodoY[2], -0.1f);
}

// A settlement of 0.5 m elsewhere is the largest displacement of every solution; the loaded apex
// is still solved until it settles, as it is without the settled bar.
TEST(SegundoOrdenKtx, UnAsientoNoDetieneLaIteracionDelApiceCargado)
{
    ProyectoCalculado sin, con;
    ASSERT_EQ(sin.Calcula(DosBarras("0.5", "-6.0021", "2  1.0  1.0", false)), ktx::EstadoCalculado);
    ASSERT_EQ(con.Calcula(DosBarras("0.5", "-6.0021", "2  1.0  1.0", true)), ktx::EstadoCalculado)
        << ::testing::PrintToString(con.entorno.mensajes);
    EXPECT_TRUE(con.entorno.mensajes.empty());
    EXPECT_EQ(Soluciones(con, 1), Soluciones(sin, 1));
    // More than two solutions before the one with the station values.
    EXPECT_GT(Soluciones(con, 1), 3);
    EXPECT_NEAR(con.m.ResNodo(1, 2).DY(), sin.m.ResNodo(1, 2).DY(), 1e-9);
    EXPECT_DOUBLE_EQ(con.m.ResNodo(1, 5).DY(), 0.5);
    // The truss worked out by hand settles 0.1356 m down; 1 % of the first change leaves the
    // result within 3 % of that.
    const double limite = dosbarras::Soluciones(21000, 5, 0.5, -6.0021, 200).back();
    EXPECT_NEAR(con.m.ResNodo(1, 2).DY(), limite, 0.03 * std::fabs(limite));
}

// Near the arch's limit each change is 0.97 of the one before: 25 solutions do not reach 0.1 %.
// Hypothesis 1 (half the load) settles; hypothesis 2 is named, and nothing is stored.
TEST(SegundoOrdenKtx, SinConvergirEnVeinticincoSoluciones)
{
    ProyectoCalculado p;
    NoSeGuarda(p, p.Calcula(DosBarras("0.5", "-6.2", "2  0.1  1.0", false, {"1  0.5", "2  1.0"})));
    const std::string& mensaje = p.entorno.mensajes.at(0);
    EXPECT_EQ(mensaje.rfind("Segundo Orden: la Hip\xF3tesis 2 no converge despu\xE9s de 25 iteraciones (", 0), 0u)
        << mensaje;
    EXPECT_EQ(Soluciones(p, 2), 25);
    EXPECT_LT(Soluciones(p, 1), 25);
    const std::vector<double> cambios = CambiosDelMensaje(mensaje);
    ASSERT_EQ(cambios.size(), 2u) << mensaje;
    // Still settling, too slowly: the last change is a little smaller than the one before and
    // far above 0.1 % of the first solution's 0.1 m.
    EXPECT_LT(cambios[1], cambios[0]);
    EXPECT_GT(cambios[1], 0.9 * cambios[0]);
    EXPECT_GT(cambios[1], 0.001 * 0.1);
}

// A hypothesis without load has nothing to displace: one solution, and the one with the station
// values.
TEST(SegundoOrdenKtx, UnaHipotesisSinCargaSeResuelveUnaVez)
{
    ProyectoCalculado p;
    ASSERT_EQ(p.Calcula(DosBarras("0.5", "-3.0", "2  0.1  1.0", false, {"1  1.0", "2  0.0"})), ktx::EstadoCalculado);
    EXPECT_EQ(Soluciones(p, 2), 2);
    EXPECT_GT(Soluciones(p, 1), 3);
    for (int k = 1; k <= p.m.NumNodos; ++k)
        for (double d : p.m.ResNodo(2, k).values)
            EXPECT_EQ(d, 0.0);
    EXPECT_EQ(p.tablas.guardados, 1);
}

// Hypothesis h of a text carried on for n solutions with the program's own solution and geometry
// step, with no judgement to stop it: the translations and rotations of every node after each.
std::vector<std::vector<double>> SolucionesSinJuicio(const std::vector<std::string>& texto, int h, int n)
{
    ProyectoCalculado p;
    EXPECT_EQ(p.Corrige(texto), ktx::EstadoVerificado);
    const auto programa = ktx::ProgramaDeCalculo(p.calculo);
    EXPECT_EQ(programa->ReservaResultados(), shared::CalculoCorrecto);
    programa->GuardaGeometria();
    programa->IniciaHipotesis();
    programa->ArmaHipotesis(h);
    p.calculo.ConSolicitaciones = false;
    std::vector<std::vector<double>> soluciones;
    for (int k = 0; k < n && p.calculo.Error == shared::CalculoCorrecto; ++k) {
        p.calculo.CalculaHipotesis();
        ktx::ActualizaGeometria(p.m, h);
        std::vector<double> nodos;
        for (int nodo = 1; nodo <= p.m.NumNodos; ++nodo)
            nodos.insert(nodos.end(), p.m.ResNodo(h, nodo).values.begin(), p.m.ResNodo(h, nodo).values.end());
        soluciones.push_back(nodos);
    }
    EXPECT_EQ(p.calculo.Error, shared::CalculoCorrecto);
    programa->RestauraGeometria();
    programa->TerminaHipotesis();
    return soluciones;
}

double MayorCambio(const std::vector<double>& a, const std::vector<double>& b)
{
    double cambio = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        cambio = std::max(cambio, std::fabs(a[i] - b[i]));
    return cambio;
}

// A lattice girder held across only by a spring of 500 t/m: statics fixes the spring's translation,
// the largest of all, which each solution gives again to within rounding, while the rest settles
// at the third solution. F11 calculates it, and what it stores is where the solutions, carried
// on, settle.
TEST(SegundoOrdenKtx, UnaCelosiaSobreUnResorteSeCalcula)
{
    const std::vector<std::string> texto
        = shared::LeeTextoProyecto(std::string(KTX_SOURCE_DIR) + "/testdata/ktx/CELOSIA_RESORTE.KTX").Lineas();
    ProyectoCalculado p;
    ASSERT_EQ(p.Calcula(texto), ktx::EstadoCalculado) << ::testing::PrintToString(p.entorno.mensajes);
    EXPECT_TRUE(p.entorno.mensajes.empty());
    EXPECT_EQ(p.tablas.guardados, 1);
    // Three solutions judged, and the one with the station values.
    EXPECT_EQ(Soluciones(p, 1), 4);

    const std::vector<std::vector<double>> mas = SolucionesSinJuicio(texto, 1, 30);
    ASSERT_EQ(mas.size(), 30u);
    EXPECT_LT(MayorCambio(mas[29], mas[28]), 1e-9);
    const int resorte = p.m.BuscaNodo(10);
    double mayor = 0;
    int nodoMayor = 0;
    for (int k = 1; k <= p.m.NumNodos; ++k)
        for (int eje = 0; eje < 2; ++eje)
            if (std::fabs(p.m.ResNodo(1, k).values[static_cast<std::size_t>(eje)]) > mayor) {
                mayor = std::fabs(p.m.ResNodo(1, k).values[static_cast<std::size_t>(eje)]);
                nodoMayor = k * 2 + eje;
            }
    EXPECT_EQ(nodoMayor, resorte * 2);
    for (int k = 1; k <= p.m.NumNodos; ++k)
        for (std::size_t v = 0; v < 3; ++v)
            EXPECT_NEAR(p.m.ResNodo(1, k).values[v], mas.back()[static_cast<std::size_t>(k - 1) * 3 + v], 1e-6)
                << "node " << p.m.NodoNro[k] << " value " << v;
}

// A value of a calculation that settled before this judgement was made, as the tables keep it
// (6 decimals).
struct Fijado {
    int h;
    char que; // 'D' node displacement, 'E' bar end force (Mi Ni Qi Mj Nj Qj), 'R' reaction of restriction 1
    int numero;
    int eje;
    double valor;
};

struct CasoFijado {
    const char* nombre;
    std::vector<std::string> texto;
    int soluciones; // of all hypotheses, with those for the station values
    std::vector<Fijado> valores;
};

void PrintTo(const CasoFijado& c, std::ostream* os) { *os << c.nombre; }

std::vector<std::string> PorticoEnSegundoOrden()
{
    const std::string ejemplo = std::string(KTX_SOURCE_DIR) + "/examples/PORTICO.KTX";
    std::vector<std::string> l = shared::LeeTextoProyecto(ejemplo).Lineas();
    l.back() = "2  0.1  1.5";
    return l;
}

// A cantilever column of 5 m, 30 x 30 cm, under 80 t and 1 t across at its head: 0.57 of its
// critical load, so that each solution changes 0.57 of the one before.
std::vector<std::string> Columna()
{
    return {"* KTX", "Nodos", "1 0 0", "2 0 1", "3 0 2", "4 0 3", "5 0 4", "6 0 5", "Barras", "1 1 2", "2 2 3",
        "3 3 4", "4 4 5", "5 5 6", "Restricciones", "1 1 1 1", "Materiales", "1 2100000 0.00001", "Secciones",
        "1 R 0.3 0.3", "Asigna.S", "1 5 1", "Asigna.M", "1 5 1", "Estado", "1", "Cargas.N", "6 1.0 -80 0",
        "Hipotesis", "1 1", "Calculo", "2 1.0 1.0"};
}

// Two legs from pinned feet 4 m apart to a rigid apex 4 m up.
std::vector<std::string> Caballete()
{
    return {"* KTX", "Nodos", "1 -2 0", "2 0 4", "3 2 0", "Barras", "1 1 2", "2 2 3", "Restricciones", "1 1 1 0",
        "3 1 1 0", "Materiales", "1 2100000 0.00001", "Secciones", "1 R 0.2 0.2", "Asigna.S", "1 2 1", "Asigna.M",
        "1 2 1", "Estado", "1", "Cargas.N", "2 2.0 -50 0", "Hipotesis", "1 1", "Calculo", "2 0.1 1.0"};
}

class ResultadosQueYaConvergian : public ::testing::TestWithParam<CasoFijado> { };

// Calculations that settled under the judgement on the largest displacement keep their solutions
// and their values to the tables' decimals.
TEST_P(ResultadosQueYaConvergian, ConservanSusValores)
{
    const CasoFijado& c = GetParam();
    ProyectoCalculado p;
    ASSERT_EQ(p.Calcula(c.texto), ktx::EstadoCalculado) << ::testing::PrintToString(p.entorno.mensajes);
    int soluciones = 0;
    for (int h = 1; h <= p.m.NumHipotesis; ++h)
        soluciones += Soluciones(p, h);
    EXPECT_EQ(soluciones, c.soluciones);
    for (const Fijado& f : c.valores) {
        const auto eje = static_cast<std::size_t>(f.eje);
        double valor = 0;
        if (f.que == 'D')
            valor = p.m.ResNodo(f.h, p.m.BuscaNodo(static_cast<std::uint16_t>(f.numero))).values[eje];
        else if (f.que == 'E')
            valor = p.m.ResExtremos(f.h, p.m.BuscaBarra(static_cast<std::uint16_t>(f.numero))).values[eje];
        else
            valor = f.eje == 0 ? p.m.Reacciones.RX(f.h, f.numero)
                : f.eje == 1   ? p.m.Reacciones.RY(f.h, f.numero)
                               : p.m.Reacciones.RM(f.h, f.numero);
        EXPECT_NEAR(valor, f.valor, 5e-7) << f.h << " " << f.que << f.numero << " " << f.eje;
    }
}

INSTANTIATE_TEST_SUITE_P(Ktx, ResultadosQueYaConvergian,
    ::testing::Values(
        CasoFijado{"frame_example", PorticoEnSegundoOrden(), 11,
            {{1, 'D', 2, 0, 0.000012617}, {1, 'D', 2, 1, -0.000190463}, {1, 'D', 2, 2, 0.002498314},
                {1, 'E', 2, 0, -2.356602791}, {1, 'E', 2, 1, -0.883258484}, {1, 'E', 2, 2, -6.000000070},
                {1, 'E', 2, 3, -2.356602371}, {1, 'R', 1, 0, 0.883258484}, {1, 'R', 1, 1, 6.000000070},
                {1, 'R', 1, 2, 1.176065310}, {2, 'D', 2, 0, 0.006496195}, {2, 'D', 2, 1, -0.000189267},
                {2, 'D', 2, 2, 0.002734614}, {2, 'D', 3, 0, 0.006443876}, {2, 'E', 2, 0, -0.948493781},
                {2, 'E', 2, 1, -1.831168850}, {2, 'E', 2, 2, -5.464167529}, {2, 'E', 2, 3, -4.163446653},
                {2, 'R', 1, 0, -1.168832675}, {2, 'R', 1, 1, 5.466588408}, {2, 'R', 1, 2, -1.677032567},
                {3, 'D', 2, 0, -0.006471109}, {3, 'D', 2, 1, -0.000223025}, {3, 'D', 2, 2, 0.002261924},
                {3, 'D', 3, 0, -0.006469190}, {3, 'E', 2, 0, -3.764778119}, {3, 'E', 2, 1, 0.067182950},
                {3, 'E', 2, 2, -6.535824956}, {3, 'E', 2, 3, -0.549826777}, {3, 'R', 1, 0, 2.932809570},
                {3, 'R', 1, 1, 6.538251242}, {3, 'R', 1, 2, 4.029266298}}},
        CasoFijado{"column", Columna(), 11,
            {{1, 'D', 6, 0, 0.066953005}, {1, 'D', 6, 1, -0.003196765}, {1, 'D', 6, 2, 0.020613204},
                {1, 'E', 1, 0, -10.345373750}, {1, 'E', 1, 1, -79.996021383}, {1, 'E', 1, 2, -1.279282172},
                {1, 'E', 1, 3, -9.066640571}, {1, 'R', 1, 0, -1.000000000}, {1, 'R', 1, 1, 80.000000000},
                {1, 'R', 1, 2, -10.345373750}}},
        CasoFijado{"trestle", Caballete(), 3,
            {{1, 'D', 2, 0, 0.000266110}, {1, 'D', 2, 1, -0.001663263}, {1, 'D', 2, 2, 0.000053244},
                {1, 'E', 1, 1, -25.711317467}, {1, 'E', 1, 2, -0.006994703}, {1, 'E', 1, 3, 0.031271690},
                {1, 'R', 1, 0, 11.497245236}, {1, 'R', 1, 1, 22.997505230}}}),
    [](const auto& info) { return std::string(info.param.nombre); });

} // namespace
