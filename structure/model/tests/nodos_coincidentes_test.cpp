// A node near an earlier one is refused alike whether the model looks at every node or at the
// nodes its index offers: same error, same node named, same model.

#include "frame/core/ktx_base.h"
#include "frame/core/tests/ktx_tablas_memoria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using ktx::TKantra;

// One step: add (or move) node `nro` to (x, y), remove it, or change the tolerance.
struct Paso {
    enum Tipo { Agrega, Saca, Tolerancia } tipo;
    double nro = 0, x = 0, y = 0;
};

Paso N(double nro, double x, double y) { return { Paso::Agrega, nro, x, y }; }
Paso Sin(double nro) { return { Paso::Saca, nro }; }
Paso Tol(double t) { return { Paso::Tolerancia, t }; }

// The node a new node at (x, y) coincides with, worked out here over every node as the rule says:
// the last one, other than the node being placed, closer than the tolerance on both axes as stored.
int Oraculo(const TKantra& m, double nro, double X, double Y)
{
    const float x = static_cast<float>(X), y = static_cast<float>(Y);
    int hallado = 0;
    for (int i = 1; i <= m.NumNodos; ++i)
        if (m.NodoNro[i] != static_cast<std::uint16_t>(nro) && std::fabs(double(m.NodoX[i]) - x) < m.ToleranciaNodos
            && std::fabs(double(m.NodoY[i]) - y) < m.ToleranciaNodos)
            hallado = i;
    return hallado;
}

struct Modelos {
    prueba::TablasMemoria tablasIndexado, tablasPlano;
    TKantra indexado { &tablasIndexado }, plano { &tablasPlano };

    Modelos()
    {
        indexado.Limpia();
        plano.Limpia();
        indexado.IndexaNodos(true);
    }

    void Aplica(const Paso& p, const std::string& donde)
    {
        int esperado = 0;
        switch (p.tipo) {
        case Paso::Agrega:
            esperado = Oraculo(plano, p.nro, p.x, p.y);
            indexado.AgregaNodo(p.nro, p.x, p.y, 0);
            plano.AgregaNodo(p.nro, p.x, p.y, 0);
            break;
        case Paso::Saca:
            indexado.SacaNodo(p.nro);
            plano.SacaNodo(p.nro);
            break;
        case Paso::Tolerancia:
            indexado.ToleranciaNodos = plano.ToleranciaNodos = p.nro;
            return;
        }
        ASSERT_EQ(indexado.Error.flag, plano.Error.flag) << donde;
        ASSERT_EQ(indexado.Error.code, plano.Error.code) << donde;
        if (plano.Error.code == shared::ErrNodoCoincidente) {
            ASSERT_EQ(plano.Error.argument, esperado) << donde;
            ASSERT_EQ(indexado.Error.argument, plano.Error.argument) << donde;
        } else if (p.tipo == Paso::Agrega && plano.Error.flag == 0) {
            ASSERT_EQ(esperado, 0) << donde;
        }
        ASSERT_EQ(indexado.NumNodos, plano.NumNodos) << donde;
        for (int i = 1; i <= plano.NumNodos; ++i) {
            ASSERT_EQ(indexado.NodoNro[i], plano.NodoNro[i]) << donde;
            ASSERT_EQ(std::memcmp(&indexado.NodoX[i], &plano.NodoX[i], sizeof(float)), 0) << donde;
            ASSERT_EQ(std::memcmp(&indexado.NodoY[i], &plano.NodoY[i], sizeof(float)), 0) << donde;
        }
    }
};

struct Caso {
    const char* nombre;
    std::vector<Paso> pasos;
    int ultimoError;     // code of the last step
    int ultimoArgumento; // the node it names, when it is a coincidence
};

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

const Caso casos[] = {
    // 0.001 as a float is a hair above 0.001: one tolerance apart is apart.
    { "UnaToleranciaEsDistinto", { N(1, 0, 0), N(2, 0.001, 0) }, 0, 0 },
    { "ApenasDentro", { N(1, 0, 0), N(2, 0.0009999, -0.0009999) }, 2, 1 },
    // Either side of a cell edge of the index (cells are twice the tolerance wide).
    { "BordeDeCelda", { N(1, 0.0019995, 0.0019995), N(2, 0.0020005, 0.0020005) }, 2, 1 },
    { "BordeDeCeldaNegativo", { N(1, -0.0020005, 0), N(2, -0.0019995, 0.0005) }, 2, 1 },
    { "DosCeldasMasAllaEsDistinto", { N(1, 0.0039, 0), N(2, 0.0019, 0) }, 0, 0 },
    { "CeroNegativo", { N(1, 0, 0), N(2, -0.0, -0.0) }, 2, 1 },
    { "CeroNegativoPrimero", { N(1, -0.0, 0), N(2, 0.0004, -0.0004) }, 2, 1 },
    // Nodes that came to coincide when the tolerance grew: the last of them is named.
    { "VariosCoincidentesNombraElUltimo",
        { N(1, 0, 0), N(2, 0.01, 0), N(3, 0, 0.01), N(4, 0.5, 0.5), N(5, 0.01, 0.01), Tol(0.05), N(6, 0.005, 0.005) },
        2, 5 },
    { "ElQueSeMueveNoSeCuenta", { N(1, 0, 0), N(2, 0.01, 0), Tol(0.05), N(2, 0.011, 0) }, 2, 1 },
    { "MovidoJuntoAOtro", { N(1, 0, 0), N(2, 4, 0), N(3, 8, 0), N(3, 4.0005, 0) }, 2, 2 },
    { "MovidoSaleDeSuCelda", { N(1, 0, 0), N(2, 4, 0), N(2, 9, 9), N(3, 4, 0) }, 0, 0 },
    { "MovidoEntraEnOtraCelda", { N(1, 0, 0), N(2, 4, 0), N(2, 9, 9), N(3, 9.0001, 8.9999) }, 2, 2 },
    { "SacadoDejaSuLugar", { N(1, 0, 0), N(2, 4, 0), N(3, 8, 0), Sin(2), N(4, 4, 0) }, 0, 0 },
    { "SacadoCorreLosDemas", { N(1, 0, 0), N(2, 4, 0), N(3, 8, 0), Sin(1), N(4, 8, 0.0001) }, 2, 2 },
    { "ToleranciaCeroNadaCoincide", { Tol(0), N(1, 1, 1), N(2, 1, 1) }, 0, 0 },
    { "ToleranciaNegativa", { Tol(-1), N(1, 1, 1), N(2, 1, 1) }, 0, 0 },
    { "ToleranciaNoNumero", { Tol(NaN), N(1, 1, 1), N(2, 1, 1) }, 0, 0 },
    { "ToleranciaInfinita", { N(1, -3e38, 0), N(2, 5, 5), Tol(Inf), N(3, 3e38, 3e38) }, 2, 2 },
    { "ToleranciaEnorme", { N(1, 0, 0), N(2, 1e6, 0), Tol(1e300), N(3, -1e6, 0) }, 2, 2 },
    { "ToleranciaMinima", { Tol(1e-300), N(1, 1, 1), N(2, 1, 1) }, 2, 1 },
    { "CoordenadaEnorme", { N(1, 3e38, -3e38), N(2, 3e38, -3e38) }, 2, 1 },
    { "FueraDeLaRejilla", { Tol(1e-20), N(1, 1e-4, 0), N(2, 5, 5), N(3, 1e-4, 1e-30) }, 2, 1 },
    { "NoNumeroNuncaCoincide", { N(1, NaN, 0), N(2, NaN, 0), N(3, 0, NaN) }, 0, 0 },
    { "InfinitoNuncaCoincide", { N(1, Inf, 0), N(2, Inf, 0), Tol(Inf), N(3, Inf, Inf) }, 0, 0 },
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class NodosCoincidentes : public testing::TestWithParam<Caso> {};

TEST_P(NodosCoincidentes, ElIndiceNombraElMismoNodoQueLaPasadaPorTodos)
{
    Modelos m;
    const Caso& c = GetParam();
    for (std::size_t i = 0; i < c.pasos.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(m.Aplica(c.pasos[i], "step " + std::to_string(i + 1)));
    EXPECT_EQ(m.plano.Error.code, c.ultimoError);
    if (c.ultimoError == shared::ErrNodoCoincidente) {
        EXPECT_EQ(m.plano.Error.argument, c.ultimoArgumento);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, NodosCoincidentes, testing::ValuesIn(casos),
    [](const testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// Many steps on a small lattice whose points lie on and around cell edges, with moves, removals
// and tolerance changes between them.
TEST(NodosCoincidentesAlAzar, ElIndiceSigueALaPasadaPorTodos)
{
    std::mt19937 azar(20261213);
    Modelos m;
    int siguiente = 1;
    for (int paso = 0; paso < 4000; ++paso) {
        const auto coordenada = [&] { return 0.0005 * static_cast<int>(azar() % 41) - 0.01; };
        const unsigned que = azar() % 100;
        Paso p;
        if (que < 60)
            p = N(siguiente, coordenada(), coordenada());
        else if (que < 85 && m.plano.NumNodos > 0)
            p = N(m.plano.NodoNro[1 + static_cast<int>(azar() % m.plano.NumNodos)], coordenada(), coordenada());
        else if (que < 97 && m.plano.NumNodos > 0)
            p = Sin(m.plano.NodoNro[1 + static_cast<int>(azar() % m.plano.NumNodos)]);
        else
            p = Tol(0.0005 * (1 + azar() % 4));
        ASSERT_NO_FATAL_FAILURE(m.Aplica(p, "step " + std::to_string(paso)));
        if (p.tipo == Paso::Agrega && m.plano.Error.flag == 0 && p.nro == siguiente)
            ++siguiente;
    }
    EXPECT_GT(m.plano.NumNodos, 20);
}

// Outside a check the model looks at every node, so nodes moved behind its back are still seen.
TEST(NodosCoincidentesSinIndice, SeVenLosNodosMovidosPorOtros)
{
    prueba::TablasMemoria tablas;
    TKantra m(&tablas);
    m.Limpia();
    m.IndexaNodos(true);
    m.AgregaNodo(1, 0, 0, 0);
    m.AgregaNodo(2, 5, 5, 0);
    m.IndexaNodos(false);
    m.NodoX[2] = 9;
    m.AgregaNodo(3, 9, 5, 0);
    EXPECT_EQ(m.Error.code, shared::ErrNodoCoincidente);
    EXPECT_EQ(m.Error.argument, 2);
}

} // namespace
