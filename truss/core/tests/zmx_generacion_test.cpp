#include "truss/core/tests/zmx_prueba.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace {

using prueba::Reticulado;

TEST(GeneracionZmx, NodosEntreDosNodos)
{
    Reticulado r;
    r.Nodo(1, 0, 0, 0);
    r.Nodo(100, 4, 8, -4);
    r.m.GeneraNodos(1, 100, 3, 10, 5);
    ASSERT_EQ(r.m.Error.code, 0);
    ASSERT_EQ(r.m.NumNodos, 5);
    for (int k = 1; k <= 3; ++k) {
        const int i = r.m.BuscaNodo(static_cast<std::uint16_t>(10 + 5 * (k - 1)));
        ASSERT_GT(i, 0);
        EXPECT_FLOAT_EQ(r.m.NodoX[i], k);
        EXPECT_FLOAT_EQ(r.m.NodoY[i], 2 * k);
        EXPECT_FLOAT_EQ(r.m.NodoZ[i], -k);
    }
    r.m.GeneraNodos(1, 7, 3, 10, 5);
    EXPECT_EQ(r.m.Error.code, zmx::ErrNodosGeneracion);
}

TEST(GeneracionZmx, NodoCoincidenteCortaLaGeneracion)
{
    Reticulado r;
    r.Nodo(1, 0, 0, 0);
    r.Nodo(2, 4, 0, 0);
    r.Nodo(30, 3, 0, 0);
    r.m.GeneraNodos(1, 2, 3, 10, 1);
    EXPECT_EQ(r.m.Error.code, zmx::ErrNodoCoincidente);
    EXPECT_EQ(r.m.NumNodos, 5);
    EXPECT_GT(r.m.BuscaNodo(10), 0);
    EXPECT_GT(r.m.BuscaNodo(11), 0);
    EXPECT_EQ(r.m.BuscaNodo(12), 0);
}

TEST(GeneracionZmx, FilasDeBarras)
{
    Reticulado r;
    for (int n = 1; n <= 4; ++n) {
        r.Nodo(n, n, 0, 0);
        r.Nodo(10 + n, n, 1, 0);
    }
    r.m.GeneraBarras(1, 11, 1, 1, 4, 100, 2);
    ASSERT_EQ(r.m.Error.code, 0);
    ASSERT_EQ(r.m.NumBarras, 4);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(r.m.BarraNro[k], 100 + 2 * (k - 1));
        EXPECT_EQ(r.m.NodoNro[r.m.BarraI[k]], k);
        EXPECT_EQ(r.m.NodoNro[r.m.BarraJ[k]], 10 + k);
        EXPECT_FLOAT_EQ(r.m.BarraDimr[k], 1.0f);
    }
    r.m.GeneraBarras(1, 12, 1, 1, 6, 200, 1);
    EXPECT_EQ(r.m.Error.code, zmx::ErrNodoJNoExiste);
    EXPECT_EQ(r.m.NumBarras, 7);
    r.m.GeneraBarras(1, 11, 1, 1, 1, 300, 1);
    EXPECT_EQ(r.m.TextoError(), "(3)Barra igual a Barra 1");
}

TEST(GeneracionZmx, PesoPropioEnLosExtremos)
{
    Reticulado r;
    r.Nodo(1, 0, 0, 0);
    r.Nodo(2, 0, 2, 0);
    r.Nodo(3, 5, 5, 5);
    r.Barra(1, 1, 2);
    r.m.PesoPropio("-Z", 2);
    ASSERT_EQ(r.tablas.CANE.size(), 2u);
    for (const auto& c : r.tablas.CANE) {
        EXPECT_NEAR(c.CARZ, -0.00785, 1e-9);
        EXPECT_EQ(c.CARX, 0);
        EXPECT_EQ(c.ESTA, 2);
    }
    r.tablas.CANE.clear();
    r.m.AsignaSeccion(1, 1, 0);
    r.m.PesoPropio("+X", 1);
    EXPECT_TRUE(r.tablas.CANE.empty());
}

using Vector3 = std::array<double, 3>;

Vector3 Mas(const Vector3& a, const Vector3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vector3 Menos(const Vector3& a, const Vector3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vector3 Por(const Vector3& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
double Punto(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Largo(const Vector3& a) { return std::sqrt(Punto(a, a)); }
Vector3 Cruz(const Vector3& a, const Vector3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A node whose bars all lie in one plane, seen at several sizes of the same structure.
struct Estrella {
    Reticulado r;
    // Free node 1 at the origin with bars to three fixed nodes; `fuera` lifts the third one off
    // the XY plane by that fraction of its distance.
    Estrella(double escala, double fuera, int barras = 3)
    {
        r.Nodo(1, 0, 0, 0);
        const double p[4][3] = {{1, 0, 0}, {0, 1, 0}, {-1, -1, fuera}, {0.3, 0.2, 1}};
        for (int k = 0; k < barras; ++k) {
            r.Nodo(2 + k, escala * p[k][0], escala * p[k][1], escala * p[k][2]);
            r.Apoyo(2 + k, 1, 1, 1);
            r.Barra(1 + k, 1, 2 + k);
        }
        r.Originales();
    }
};

TEST(NodosPlanosZmx, NodoPlanoRecibeUnEstabilizadorDeUnMetro)
{
    for (double escala : {0.01, 1.0, 1000.0}) {
        Estrella e(escala, 0);
        zmx::TKantra& m = e.r.m;
        ASSERT_TRUE(m.NodoPlano(1)) << escala;
        ASSERT_EQ(m.NumNodos, 5);
        EXPECT_EQ(m.NodoNro[5], 5);
        EXPECT_NEAR(std::fabs(m.NodoZ[5]), 1.0, 1e-6);
        EXPECT_NEAR(m.NodoX[5], 0, 1e-6);
        ASSERT_EQ(m.NumBarras, 4);
        EXPECT_EQ(m.BarraNro[4], 4);
        EXPECT_EQ(m.BarraI[4], 1);
        EXPECT_EQ(m.BarraJ[4], 5);
        EXPECT_EQ(m.BarraSec[4], 1);
        EXPECT_EQ(m.BarraMat[4], 1);
        EXPECT_NEAR(m.LongBarra(4), 1.0, 1e-6);
        EXPECT_TRUE(m.EsEstabilizador(4));
        EXPECT_FALSE(m.EsEstabilizador(3));
        ASSERT_EQ(m.NumApoyos, 4);
        EXPECT_EQ(m.ApoyoNodo[4], 5);
        EXPECT_EQ(m.ApoyoCod[4], 7);
        EXPECT_EQ(m.Cedimientos.Num, 4);
        EXPECT_EQ(m.Resortes.KZ[4], 0);
    }
}

// Planar means planar within rounding: on bars of 5 m, a node lifted 1 mm or 5 cm off the plane of
// the other two is not, and would have a stabiliser carry real load. The same shape gives the same
// answer at any size of the structure, whatever its unit.
TEST(NodosPlanosZmx, SoloEsPlanoLoQueQuedaEnElPlanoSalvoRedondeo)
{
    struct Caso {
        double alzada; // metres off the plane, on the structure of 5 m bars
        bool plano;
    };
    const Caso casos[] = {{0, true}, {1e-6, true}, {1e-3, false}, {5e-2, false}};
    for (double escala : {0.001, 1.0, 1000.0}) {
        for (const Caso& c : casos)
            EXPECT_EQ(Estrella(5 * escala, c.alzada / 5).r.m.NodoPlano(1), c.plano) << escala << " " << c.alzada;
        EXPECT_FALSE(Estrella(5 * escala, 0, 4).r.m.NodoPlano(1)) << escala;
    }
}

// A tower's inclined face far from the origin: the coordinates kept in single precision leave the
// node off the plane of its bars by more than a millionth of their length, and still it is planar;
// its stabiliser stands square to the face.
TEST(NodosPlanosZmx, UnaCaraInclinadaLejosDelOrigenSigueSiendoPlana)
{
    const Vector3 origen{312.7, -845.3, 601.9};
    const Vector3 u{0.8, 0.6, 0}, w{-0.36, 0.48, 0.8};
    const double ab[3][2] = {{1.7, 0.2}, {-0.3, 1.3}, {-1.1, -0.9}};
    Reticulado r;
    r.Nodo(1, origen[0], origen[1], origen[2]);
    for (int k = 0; k < 3; ++k) {
        const Vector3 q = Mas(origen, Mas(Por(u, ab[k][0]), Por(w, ab[k][1])));
        r.Nodo(2 + k, q[0], q[1], q[2]);
        r.Apoyo(2 + k, 1, 1, 1);
        r.Barra(1 + k, 1, 2 + k);
    }
    r.Originales();
    zmx::TKantra& m = r.m;
    auto guardado = [&](int i) { return Vector3{m.NodoX[i], m.NodoY[i], m.NodoZ[i]}; };
    const Vector3 p = guardado(1);
    const Vector3 normal = Cruz(Menos(guardado(2), p), Menos(guardado(3), p));
    const Vector3 e = Menos(guardado(4), p);
    ASSERT_GT(std::fabs(Punto(normal, e)) / Largo(normal), 1e-6 * Largo(e));

    ASSERT_TRUE(m.NodoPlano(1));
    const Vector3 barra = Menos(guardado(5), p);
    EXPECT_NEAR(Largo(barra), 1.0, 1e-4);
    EXPECT_NEAR(Punto(barra, u), 0, 1e-4);
    EXPECT_NEAR(Punto(barra, w), 0, 1e-4);
}

// A node meeting more bars than most is planar only when every one of its bars lies in the plane,
// whichever bar leaves it, and its stabiliser then stands square to that plane.
TEST(NodosPlanosZmx, UnNodoDeMuchasBarrasEsPlanoSoloConTodasEnElPlano)
{
    constexpr int kNinguna = -1;
    for (int barras : {3, 15, 16, 17, 40}) {
        for (int alzada : {kNinguna, 0, barras / 2, barras - 1}) {
            Reticulado r;
            r.Nodo(1, 0, 0, 0);
            for (int k = 0; k < barras; ++k) {
                const double angulo = 2 * std::numbers::pi * k / barras;
                r.Nodo(2 + k, 3 * std::cos(angulo), 3 * std::sin(angulo), k == alzada ? 0.3 : 0);
                r.Apoyo(2 + k, 1, 1, 1);
                r.Barra(1 + k, 1, 2 + k);
            }
            r.Originales();
            zmx::TKantra& m = r.m;
            const std::string caso = std::to_string(barras) + " barras, alzada " + std::to_string(alzada);
            ASSERT_EQ(m.NodoPlano(1), alzada == kNinguna) << caso;
            if (alzada != kNinguna)
                continue;
            ASSERT_EQ(m.NumNodos, barras + 2) << caso;
            EXPECT_NEAR(std::fabs(m.NodoZ[m.NumNodos]), 1.0, 1e-6) << caso;
            EXPECT_NEAR(m.NodoX[m.NumNodos], 0, 1e-6) << caso;
            EXPECT_NEAR(m.NodoY[m.NumNodos], 0, 1e-6) << caso;
        }
    }
}

TEST(NodosPlanosZmx, NodosQueNoSeEstabilizan)
{
    Reticulado r;
    // Collinear neighbours: no plane can be laid.
    r.Nodo(1, 0, 0, 0);
    r.Nodo(2, -1, 0, 0);
    r.Nodo(3, 1, 0, 0);
    r.Nodo(4, 2, 0, 0);
    for (int k = 2; k <= 4; ++k)
        r.Barra(k - 1, 1, k);
    EXPECT_FALSE(r.m.NodoPlano(1));
    // Two bars only, and a restrained node.
    EXPECT_TRUE(r.m.NodoMalSustentado(2));
    EXPECT_FALSE(r.m.NodoPlano(2));
    Estrella e(1, 0);
    e.r.Apoyo(1, 1, 0, 0);
    EXPECT_FALSE(e.r.m.NodoMalSustentado(1));
    EXPECT_FALSE(e.r.m.NodoPlano(1));
    EXPECT_EQ(e.r.m.NumNodos, 4);
}

// A restraint on the node is found wherever it stands among many: first, last, or past the blocks
// a scan may take at once.
TEST(NodosPlanosZmx, UnNodoApoyadoNoSeEstabilizaEntreMuchosApoyos)
{
    for (int otros : {0, 1, 15, 16, 17, 31, 33, 70}) {
        for (bool apoyado : {false, true}) {
            for (int barras : {2, 3}) {
                Estrella e(1, 0, barras);
                if (apoyado && otros % 2 == 0)
                    e.r.Apoyo(1, 1, 0, 0);
                for (int j = 0; j < otros; ++j) {
                    e.r.Nodo(100 + j, 10 + j, 50, 0);
                    e.r.Apoyo(100 + j, 1, 1, 1);
                }
                if (apoyado && otros % 2 == 1)
                    e.r.Apoyo(1, 1, 0, 0);
                const std::string caso = std::to_string(otros) + (apoyado ? " apoyado " : " libre ")
                    + std::to_string(barras);
                EXPECT_EQ(e.r.m.NodoMalSustentado(1), !apoyado && barras < 3) << caso;
                EXPECT_EQ(e.r.m.NodoPlano(1), !apoyado && barras == 3) << caso;
            }
        }
    }
}

TEST(NodosPlanosZmx, SinLugarParaElEstabilizadorSeInforma)
{
    Estrella e(1, 0);
    zmx::TKantra& m = e.r.m;
    for (int n = 10; m.NumNodos < zmx::MaxNodos; ++n)
        m.AgregaNodo(n, n, 50, 0);
    EXPECT_FALSE(m.NodoPlano(1));
    EXPECT_EQ(m.Error.code, zmx::ErrMaxNodos);
    EXPECT_EQ(m.NumBarras, 3);
    EXPECT_EQ(m.NumApoyos, 3);
}

} // namespace
