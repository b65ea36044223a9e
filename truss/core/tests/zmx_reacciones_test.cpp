// The reactions of a hypothesis: each support sums the loads on its node, then the forces of the
// bars at its node, in their order. The oracle walks the loads and the bars once for every support,
// so that its sums are the same additions in the same order, equal to the last bit.

#include "truss/core/zmx_base.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using zmx::CargaNodoHipotesis;
using zmx::TKantra;

// Five nodes, the fifth on the fourth so that the bar between them has no length; six bars; five
// supports: two on node 1, one on node 3, one on the fifth node and one on a node the model lacks.
// The force of bar b in slot s is 10 b - 3 s.
std::unique_ptr<TKantra> Reticulado()
{
    auto m = std::make_unique<TKantra>();
    const std::array<std::array<float, 3>, 5> nodos{{{0, 0, 0}, {3, 0, 1}, {3, 4, 2}, {-1, 2, 5}, {-1, 2, 5}}};
    m->NumNodos = 5;
    for (int k = 1; k <= 5; ++k) {
        m->NodoX[k] = nodos[k - 1][0];
        m->NodoY[k] = nodos[k - 1][1];
        m->NodoZ[k] = nodos[k - 1][2];
    }
    const std::array<std::array<int, 2>, 6> barras{{{1, 2}, {2, 3}, {1, 3}, {3, 4}, {4, 5}, {1, 4}}};
    m->NumBarras = 6;
    for (int b = 1; b <= 6; ++b) {
        m->BarraI[b] = static_cast<std::uint16_t>(barras[b - 1][0]);
        m->BarraJ[b] = static_cast<std::uint16_t>(barras[b - 1][1]);
    }
    const std::array<int, 5> apoyos{1, 3, 1, 5, 9};
    m->NumApoyos = 5;
    for (int r = 1; r <= 5; ++r)
        m->ApoyoNodo[r] = static_cast<std::uint16_t>(apoyos[r - 1]);
    m->NumHipotesis = 3;
    EXPECT_TRUE(m->ReservaResultados());
    for (int s = 1; s <= 5; ++s)
        for (int b = 1; b <= 6; ++b)
            m->ResBarra(s, b).N() = 10.0 * b - 3.0 * s + 0.1;
    return m;
}

// Support r's reaction summed on its own.
std::array<double, 3> Reaccion(const TKantra& m, int h, const std::vector<CargaNodoHipotesis>& cargas, int r)
{
    std::array<double, 3> s{0.0, 0.0, 0.0};
    const int n = m.ApoyoNodo[r];
    if (n < 1 || n > m.NumNodos)
        return s;
    for (const CargaNodoHipotesis& c : cargas)
        if (c.NODO == n) {
            s[0] -= c.CARX;
            s[1] -= c.CARY;
            s[2] -= c.CARZ;
        }
    for (int b = 1; b <= m.NumBarras; ++b) {
        const int i = m.BarraI[b], j = m.BarraJ[b];
        if (i != n && j != n)
            continue;
        const double L = m.LongBarra(b);
        if (!(L > 0))
            continue;
        const double signo = i == n ? 1.0 : -1.0;
        const double N = m.ResBarra(h, b).N();
        s[0] += signo * N * ((double(m.NodoX[i]) - m.NodoX[j]) / L);
        s[1] += signo * N * ((double(m.NodoY[i]) - m.NodoY[j]) / L);
        s[2] += signo * N * ((double(m.NodoZ[i]) - m.NodoZ[j]) / L);
    }
    return s;
}

struct Caso {
    const char* nombre;
    int hipotesis;
    std::vector<CargaNodoHipotesis> cargas;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class Reacciones : public ::testing::TestWithParam<Caso> {};

TEST_P(Reacciones, EverySupportSumsTheLoadsAndBarsOfItsNodeInTheirOrder)
{
    const Caso& c = GetParam();
    auto m = Reticulado();
    m->CalculaReacciones(c.hipotesis, c.cargas);
    for (int r = 1; r <= m->NumApoyos; ++r) {
        const std::array<double, 3> esperada = Reaccion(*m, c.hipotesis, c.cargas, r);
        EXPECT_EQ(m->Reacciones.RX(c.hipotesis, r), esperada[0]) << "apoyo " << r;
        EXPECT_EQ(m->Reacciones.RY(c.hipotesis, r), esperada[1]) << "apoyo " << r;
        EXPECT_EQ(m->Reacciones.RZ(c.hipotesis, r), esperada[2]) << "apoyo " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Zmx, Reacciones,
    ::testing::Values(Caso{"sin_cargas", 1, {}},
        Caso{"dos_cargas_en_un_nodo", 2, {{1, 1.5, -2.25, 3.125}, {2, 7, 8, 9}, {1, -0.75, 0.5, 11}, {3, 4, 5, 6}}},
        Caso{"cargas_fuera_del_modelo", 3,
            {{5, 1, 2, 3}, {9, 100, 100, 100}, {0, 50, 50, 50}, {3, -1, -2, -3}, {1, 0.3, 0.1, 0.7}}}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nombre); });

// What the reactions take from the model is kept between calls: a change to the nodes, bars or
// supports made after a first call must show in the next one.
struct Cambio {
    const char* nombre;
    void (*aplica)(TKantra&);
};

void PrintTo(const Cambio& c, std::ostream* os) { *os << c.nombre; }

class ReaccionesTrasUnCambio : public ::testing::TestWithParam<Cambio> {};

TEST_P(ReaccionesTrasUnCambio, FollowTheModelAsItIsNow)
{
    auto m = Reticulado();
    const std::vector<CargaNodoHipotesis> cargas{{1, 1.5, -2.25, 3.125}, {3, 4, 5, 6}, {2, 7, 8, 9}};
    m->CalculaReacciones(2, cargas);
    GetParam().aplica(*m);
    m->CalculaReacciones(2, cargas);
    for (int r = 1; r <= m->NumApoyos; ++r) {
        const std::array<double, 3> esperada = Reaccion(*m, 2, cargas, r);
        EXPECT_EQ(m->Reacciones.RX(2, r), esperada[0]) << "apoyo " << r;
        EXPECT_EQ(m->Reacciones.RY(2, r), esperada[1]) << "apoyo " << r;
        EXPECT_EQ(m->Reacciones.RZ(2, r), esperada[2]) << "apoyo " << r;
    }
}

INSTANTIATE_TEST_SUITE_P(Zmx, ReaccionesTrasUnCambio,
    ::testing::Values(Cambio{"nada", [](TKantra&) {}},
        Cambio{"nodo_desplazado", [](TKantra& m) { m.NodoY[2] += 0.5f; }},
        Cambio{"nodo_apoyado_desplazado", [](TKantra& m) { m.NodoZ[3] -= 1.25f; }},
        Cambio{"barra_con_otro_extremo", [](TKantra& m) { m.BarraJ[2] = 4; }},
        Cambio{"barra_de_menos", [](TKantra& m) { m.NumBarras = 5; }},
        Cambio{"apoyo_en_otro_nodo", [](TKantra& m) { m.ApoyoNodo[4] = 2; }},
        Cambio{"apoyo_de_menos", [](TKantra& m) { m.NumApoyos = 4; }},
        Cambio{"nodo_de_menos", [](TKantra& m) { m.NumNodos = 4; }}),
    [](const ::testing::TestParamInfo<Cambio>& info) { return std::string(info.param.nombre); });

} // namespace
