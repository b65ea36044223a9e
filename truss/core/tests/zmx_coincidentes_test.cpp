// A node in space near an earlier one is refused alike whether the model looks at every node or at
// the nodes its index offers: same error, same node number named, same model. Nodes come in any
// order of their numbers and are inserted in place, which moves the later ones up.

#include "truss/core/tests/zmx_prueba.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The number of the node a node `nro` at (x, y, z) coincides with, worked out here over every node:
// the last by index, other than node `nro` itself, closer than the tolerance on every axis as stored.
int Oraculo(const zmx::TKantra& m, int nro, double X, double Y, double Z)
{
    const float x = static_cast<float>(X), y = static_cast<float>(Y), z = static_cast<float>(Z);
    int hallado = 0;
    for (int i = 1; i <= m.NumNodos; ++i)
        if (m.NodoNro[i] != nro && std::fabs(double(m.NodoX[i]) - x) < m.ToleranciaNodos
            && std::fabs(double(m.NodoY[i]) - y) < m.ToleranciaNodos
            && std::fabs(double(m.NodoZ[i]) - z) < m.ToleranciaNodos)
            hallado = m.NodoNro[i];
    return hallado;
}

struct Modelos {
    prueba::Reticulado indexado, plano;
    Modelos() { indexado.m.IndexaNodos(true); }

    void Agrega(int nro, double x, double y, double z, const std::string& donde)
    {
        const int esperado = Oraculo(plano.m, nro, x, y, z);
        indexado.m.AgregaNodo(nro, x, y, z);
        plano.m.AgregaNodo(nro, x, y, z);
        Compara(donde);
        if (plano.m.Error.code == shared::ErrNodoCoincidente) {
            ASSERT_EQ(plano.m.Error.argument, esperado) << donde;
        } else if (plano.m.Error.flag == 0) {
            ASSERT_EQ(esperado, 0) << donde;
        }
    }
    void Saca(int nro, const std::string& donde)
    {
        indexado.m.SacaNodo(nro);
        plano.m.SacaNodo(nro);
        Compara(donde);
    }
    void Compara(const std::string& donde) const
    {
        const zmx::TKantra& a = indexado.m;
        const zmx::TKantra& b = plano.m;
        ASSERT_EQ(a.Error.flag, b.Error.flag) << donde;
        ASSERT_EQ(a.Error.code, b.Error.code) << donde;
        ASSERT_EQ(a.Error.argument, b.Error.argument) << donde;
        ASSERT_EQ(a.NumNodos, b.NumNodos) << donde;
        for (int i = 1; i <= b.NumNodos; ++i) {
            ASSERT_EQ(a.NodoNro[i], b.NodoNro[i]) << donde;
            ASSERT_EQ(std::memcmp(&a.NodoX[i], &b.NodoX[i], sizeof(float)), 0) << donde;
            ASSERT_EQ(std::memcmp(&a.NodoY[i], &b.NodoY[i], sizeof(float)), 0) << donde;
            ASSERT_EQ(std::memcmp(&a.NodoZ[i], &b.NodoZ[i], sizeof(float)), 0) << donde;
        }
    }
};

TEST(NodosCoincidentesEnElEspacio, SoloZLosSeparaOLosJunta)
{
    Modelos m;
    m.Agrega(5, 1, 1, 0.0019995, "primero");
    m.Agrega(3, 1, 1, 0.0039, "a dos celdas en Z");
    EXPECT_EQ(m.plano.m.Error.code, 0);
    m.Agrega(4, 1, 1, 0.0020005, "al otro lado del borde de celda en Z");
    EXPECT_EQ(m.plano.m.Error.code, shared::ErrNodoCoincidente);
    // Node 3 now sits at index 1 and node 5 at index 2: the last by index is named.
    m.Agrega(9, 1, 1, 0.00295, "cerca de los dos");
    EXPECT_EQ(m.plano.m.Error.argument, 5);
    m.Agrega(1, 1, 1, -0.0, "cero negativo");
    m.Agrega(2, 1.0005, 0.9995, 0.0005, "cerca del cero negativo");
    EXPECT_EQ(m.plano.m.Error.argument, 1);
}

// Many steps on a small lattice whose points lie on and around cell edges: nodes added in any order
// of their numbers, moved and removed, and the tolerance changed between them.
TEST(NodosCoincidentesEnElEspacio, ElIndiceSigueALaPasadaPorTodosAlAzar)
{
    std::mt19937 azar(1213);
    Modelos m;
    for (int paso = 0; paso < 3000; ++paso) {
        const auto c = [&] { return 0.0005 * static_cast<int>(azar() % 13) - 0.003; };
        const std::string donde = "step " + std::to_string(paso);
        const unsigned que = azar() % 100;
        const int nro = 1 + static_cast<int>(azar() % 400);
        if (que < 85)
            ASSERT_NO_FATAL_FAILURE(m.Agrega(nro, c(), c(), c(), donde));
        else if (que < 98)
            ASSERT_NO_FATAL_FAILURE(m.Saca(nro, donde));
        else
            m.indexado.m.ToleranciaNodos = m.plano.m.ToleranciaNodos = 0.0005 * (1 + azar() % 3);
    }
    EXPECT_GT(m.plano.m.NumNodos, 30);
}

// Nodes placed one tolerance, half a tolerance and an eighth of one away from others on each axis,
// a float step or two either side, at scales where the index looks at one neighbour cell or both
// along an axis, and where the cells are too many for that: the index still names the node the
// pass over every node names.
TEST(NodosCoincidentesEnElEspacio, ElIndiceSigueALaPasadaPorTodosEnElBordeDeLaTolerancia)
{
    struct Escala {
        double tolerancia, coordenada;
    };
    for (const Escala e : {Escala{0.001, 1.0}, Escala{0.0005, 0.01}, Escala{1e-6, 3.0}, Escala{1e-9, 1e-3},
             Escala{1e-12, 2.0}, Escala{0.25, -40.0}}) {
        std::mt19937 azar(1214);
        Modelos m;
        m.indexado.m.ToleranciaNodos = m.plano.m.ToleranciaNodos = e.tolerancia;
        const double T = e.tolerancia;
        const std::vector<double> desvios{0, T, -T, T / 2, -T / 2, T / 8, -T / 8, T * (1 - 0x1p-12),
            -T * (1 - 0x1p-12), T * (1 + 0x1p-12), -T * (1 + 0x1p-12), 2 * T, -2 * T};
        std::uniform_real_distribution<double> suelto(-e.coordenada, e.coordenada);
        const auto coordenada = [&](float ancla) {
            float c = static_cast<float>(ancla + desvios[azar() % desvios.size()]);
            for (int pasos = static_cast<int>(azar() % 5) - 2; pasos != 0; pasos += pasos > 0 ? -1 : 1)
                c = std::nextafter(c, pasos > 0 ? 1e30f : -1e30f);
            return double(c);
        };
        for (int paso = 0; paso < 1500; ++paso) {
            const std::string donde = "scale " + std::to_string(T) + " step " + std::to_string(paso);
            const zmx::TKantra& p = m.plano.m;
            const int ancla = p.NumNodos > 0 && azar() % 4 != 0 ? 1 + static_cast<int>(azar() % p.NumNodos) : 0;
            const auto ejeDelAncla = [&](const auto& eje) {
                return ancla != 0 ? eje[ancla] : static_cast<float>(suelto(azar));
            };
            const double x = coordenada(ejeDelAncla(p.NodoX));
            const double y = coordenada(ejeDelAncla(p.NodoY));
            const double z = coordenada(ejeDelAncla(p.NodoZ));
            ASSERT_NO_FATAL_FAILURE(m.Agrega(1 + static_cast<int>(azar() % 600), x, y, z, donde));
        }
        EXPECT_GT(m.plano.m.NumNodos, 30);
    }
}

} // namespace
