#include "structure/calc/corrida.h"
#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"
#include "testdata/support/entorno_prueba.h"
#include "truss/core/tests/zmx_prueba.h"
#include "truss/core/zmx_corrector.h"
#include "truss/core/zmx_corrida.h"
#include "truss/data/zmx_esquemas.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

// A plane truss loaded in its plane, in first and second order: its free nodes are planar, so the
// checker ties each to the ground with a bar along the plane's normal. Those bars must hold nothing
// and let nothing leave the plane, as rollers across the plane would: the same truss held by
// rollers is the yardstick (on an oblique plane, which no roller of the axes holds, the truss in
// the plane XZ held by rollers in Y, its values read in the plane's own directions).
namespace {

using Vector = std::array<double, 3>;

double escalar(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vector unitario(Vector v)
{
    const double n = std::sqrt(escalar(v, v));
    for (double& c : v)
        c /= n;
    return v;
}

Vector vectorial(const Vector& a, const Vector& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Where the truss stands: the origin, the span's direction u and the height's w (both unit, square
// to each other); the normal is u x w.
struct Plano {
    const char* nombre;
    Vector origen, u, w;
    Vector normal() const { return vectorial(u, w); }
    Vector punto(double a, double b) const
    {
        return {origen[0] + a * u[0] + b * w[0], origen[1] + a * u[1] + b * w[1], origen[2] + a * u[2] + b * w[2]};
    }
    Vector fuerza(double a, double b) const { return {a * u[0] + b * w[0], a * u[1] + b * w[1], a * u[2] + b * w[2]}; }
};

const Plano kXZ{"XZ", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
const Plano kYZ{"YZ", {0, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const Plano kOblicuo{"oblicuo", {1.0, 2.0, 0.5}, unitario({3, 2, 1}), unitario({-1, -1, 5})};

std::string numero(double v)
{
    char b[40];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

std::string linea(std::initializer_list<std::string> campos)
{
    std::string l = " ";
    for (const std::string& c : campos)
        l += "  " + c;
    return l;
}

// A Warren truss of four panels 2 m wide and 1.5 m high: bottom chord nodes 1 to 5, top chord nodes 6
// to 9, pinned at both ends; 2 t down at every top node and 0.5 t along the span at node 6. With
// `rodillos` every free node is held across the plane, which must be an axis.
std::vector<std::string> Warren(const Plano& p, int orden, bool rodillos, double fueraDelPlano = 0)
{
    std::vector<std::string> t = {"* ZMX-Reticulados Espaciales", "Nodos"};
    for (int k = 0; k < 5; ++k) {
        const Vector x = p.punto(2.0 * k, 0);
        t.push_back(linea({std::to_string(k + 1), numero(x[0]), numero(x[1]), numero(x[2])}));
    }
    for (int k = 0; k < 4; ++k) {
        const Vector x = p.punto(2.0 * k + 1, 1.5);
        t.push_back(linea({std::to_string(k + 6), numero(x[0]), numero(x[1]), numero(x[2])}));
    }
    t.push_back("Barras");
    int barra = 0;
    auto une = [&](int i, int j) { t.push_back(linea({std::to_string(++barra), std::to_string(i), std::to_string(j)})); };
    for (int k = 1; k <= 4; ++k)
        une(k, k + 1);
    for (int k = 6; k <= 8; ++k)
        une(k, k + 1);
    for (int k = 0; k < 4; ++k) {
        une(k + 1, k + 6);
        une(k + 6, k + 2);
    }
    t.insert(t.end(), {"Restricciones", "   1  1  1  1", "   5  1  1  1"});
    if (rodillos) {
        const Vector n = p.normal();
        const std::string codigo = linea({std::to_string(std::lround(std::fabs(n[0]))),
            std::to_string(std::lround(std::fabs(n[1]))), std::to_string(std::lround(std::fabs(n[2])))});
        for (int k : {2, 3, 4, 6, 7, 8, 9})
            t.push_back("   " + std::to_string(k) + codigo);
    }
    t.insert(t.end(), {"Materiales", "   1  2.1e7  7.85  A  24000", "Secciones", "   1  0.0001", "Asigna.S",
                          "   1  15  1", "Asigna.M", "   1  15  1", "Estado", "   1", "Cargas.N"});
    for (int k = 6; k <= 9; ++k) {
        Vector f = p.fuerza(k == 6 ? 1.0 : 0, -5);
        if (k == 7)
            for (int e = 0; e < 3; ++e)
                f[static_cast<std::size_t>(e)] += fueraDelPlano * p.normal()[static_cast<std::size_t>(e)];
        t.push_back(linea({std::to_string(k), numero(f[0]), numero(f[1]), numero(f[2])}));
    }
    t.insert(t.end(), {"Hipotesis", "   1  1", "Calculo", orden == 1 ? "   1" : "   2  1.0"});
    return t;
}

// A text checked and calculated as the main window does it.
struct Proyecto {
    prueba::ProgresoRegistrado progreso;
    prueba::TablasMemoria tablas;
    zmx::TCalculo calculo{&progreso};
    zmx::TKantra& m = *calculo.Modelo;
    zmx::Corrector corrector{m, [] { }, zmx::CapacidadZmx()};
    shared::Ocupado ocupado, ocupadoCalculo;
    testsupport::EntornoPrueba entorno;

    explicit Proyecto(const std::vector<std::string>& texto)
    {
        tablas.modelo = &m;
        m.UsaTablas(&tablas);
        shared::InformeMemoria informe;
        entorno.estado = corrector.Corregir(ocupado, shared::TextoLineas(texto), informe).value_or(-1);
        if (entorno.estado != shared::EstadoVerificado)
            return;
        entorno.alVerificar = [] { ADD_FAILURE() << "a checked project is not checked again"; };
        shared::EjecutaCalculo(*zmx::ProgramaDeCalculo(calculo, tablas), entorno, progreso, ocupadoCalculo);
    }
    Vector Desplazamiento(int nodo) const
    {
        const zmx::TResNodo& r = m.ResNodo(1, m.BuscaNodo(static_cast<std::uint16_t>(nodo)));
        return {r.DX(), r.DY(), r.DZ()};
    }
    double N(int barra) const { return m.ResBarra(1, m.BuscaBarra(static_cast<std::uint16_t>(barra))).N(); }
    Vector Reaccion(int nodo) const
    {
        const int k = m.BuscaNodo(static_cast<std::uint16_t>(nodo));
        for (int r = 1; r <= m.NumApoyos; ++r)
            if (m.ApoyoNodo[r] == k)
                return {m.Reacciones.RX(1, r), m.Reacciones.RY(1, r), m.Reacciones.RZ(1, r)};
        ADD_FAILURE() << "node " << nodo << " is not restrained";
        return {};
    }
};

struct Caso {
    const Plano* plano;
    int orden;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.plano->nombre << " orden " << c.orden; }

class ReticuladoPlano : public ::testing::TestWithParam<Caso> { };

TEST_P(ReticuladoPlano, SusNodosPlanosNoTomanNadaYNadaSaleDelPlano)
{
    const Caso c = GetParam();
    const Plano& p = *c.plano;
    const Plano& q = c.plano == &kOblicuo ? kXZ : p;
    const Proyecto rodillos(Warren(q, c.orden, true));
    ASSERT_EQ(rodillos.entorno.estado, shared::EstadoCalculado) << ::testing::PrintToString(rodillos.entorno.mensajes);
    ASSERT_TRUE(rodillos.entorno.mensajes.empty()) << rodillos.entorno.mensajes.front();
    EXPECT_EQ(rodillos.m.NumBarras, 15) << "a node held across its plane takes no added bar";

    const Proyecto plano(Warren(p, c.orden, false));
    ASSERT_EQ(plano.entorno.estado, shared::EstadoCalculado) << ::testing::PrintToString(plano.entorno.mensajes);
    EXPECT_TRUE(plano.entorno.mensajes.empty()) << plano.entorno.mensajes.front();
    ASSERT_EQ(plano.m.NumBarras, 15 + 7) << "every free node is planar";
    ASSERT_EQ(plano.m.NumBarrasOriginal, 15);

    const Vector n = p.normal();
    for (int b = 1; b <= 15; ++b)
        EXPECT_NEAR(plano.N(b), rodillos.N(b), 1e-5) << "bar " << b;
    for (int b = 16; b <= plano.m.NumBarras; ++b)
        EXPECT_LT(std::fabs(plano.m.ResBarra(1, b).N()), 1e-5) << "stabiliser " << b;
    for (int k = 1; k <= 9; ++k) {
        const Vector d = plano.Desplazamiento(k);
        const Vector r = rodillos.Desplazamiento(k);
        EXPECT_NEAR(escalar(d, p.u), escalar(r, q.u), 1e-5) << "node " << k;
        EXPECT_NEAR(escalar(d, p.w), escalar(r, q.w), 1e-5) << "node " << k;
        // The displacement tables keep six decimals.
        EXPECT_LT(std::fabs(escalar(d, n)), 5e-7) << "node " << k;
        EXPECT_EQ(escalar(r, q.normal()), 0.0) << "node " << k;
    }
    for (int k : {1, 5}) {
        const Vector d = plano.Reaccion(k);
        const Vector r = rodillos.Reaccion(k);
        EXPECT_NEAR(escalar(d, p.u), escalar(r, q.u), 1e-5) << "support " << k;
        EXPECT_NEAR(escalar(d, p.w), escalar(r, q.w), 1e-5) << "support " << k;
        EXPECT_LT(std::fabs(escalar(d, n)), 1e-5) << "support " << k;
    }
}

// A load across the plane still has only the added bar to hold it, in second order as in first:
// the run says so.
TEST(ReticuladoPlanoZmx, UnaCargaFueraDelPlanoSeAdvierteEnSegundoOrden)
{
    const Proyecto plano(Warren(kOblicuo, 2, false, 0.5));
    ASSERT_EQ(plano.entorno.estado, shared::EstadoCalculado);
    EXPECT_EQ(zmx::NodosPlanosCargados(plano.m), std::vector<int>{7});
    ASSERT_EQ(plano.entorno.mensajes.size(), 1u);
    EXPECT_EQ(plano.entorno.mensajes[0], "Nodos Planos 7: la carga fuera de su plano la toma la barra agregada; "
                                         "la estructura es un mecanismo en esos nodos");
}

INSTANTIATE_TEST_SUITE_P(Planos, ReticuladoPlano,
    ::testing::Values(Caso{&kXZ, 1}, Caso{&kXZ, 2}, Caso{&kYZ, 1}, Caso{&kYZ, 2}, Caso{&kOblicuo, 1},
        Caso{&kOblicuo, 2}),
    [](const ::testing::TestParamInfo<Caso>& i) {
        return std::string(i.param.plano->nombre) + (i.param.orden == 1 ? "PrimerOrden" : "SegundoOrden");
    });

} // namespace
