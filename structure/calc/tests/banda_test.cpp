#include "structure/calc/banda.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace {

using shared::EstadoBanda;
using shared::LimitesBanda;
using shared::MatrizBarra;
using shared::SolverBanda;

LimitesBanda Limites(int semiBanda, double pivote = 1e-5)
{
    LimitesBanda l;
    l.SemiBandaMaxima = semiBanda;
    l.PivoteMinimo = pivote;
    l.PivoteRelativo = 1e-9;
    return l;
}

// A random symmetric positive semi-definite element: B^T B with B 3 x 6, so that assembled
// structures need restraints, as real ones do.
MatrizBarra ElementoAleatorio(std::mt19937& rng)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    double B[3][6];
    for (auto& fila : B)
        for (double& v : fila)
            v = u(rng);
    MatrizBarra k{};
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b)
            for (int r = 0; r < 3; ++r)
                k[a][b] += 10 * B[r][a] * B[r][b];
    return k;
}

// Dense Gauss elimination with partial pivoting: the oracle of the banded solver.
std::vector<double> ResuelveDenso(std::vector<std::vector<double>> A, std::vector<double> b)
{
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t p = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(A[r][c]) > std::fabs(A[p][c]))
                p = r;
        std::swap(A[c], A[p]);
        std::swap(b[c], b[p]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const double f = A[r][c] / A[c][c];
            for (std::size_t k = c; k < n; ++k)
                A[r][k] -= f * A[c][k];
            b[r] -= f * b[c];
        }
    }
    std::vector<double> x(n);
    for (std::size_t r = n; r-- > 0;) {
        double s = b[r];
        for (std::size_t k = r + 1; k < n; ++k)
            s -= A[r][k] * x[k];
        x[r] = s / A[r][r];
    }
    return x;
}

struct CasoAleatorio {
    const char* nombre;
    int nodos;
    int alcance;   // largest index difference of a bar
    bool renumera; // solve under a shuffled numbering
    int semiBandaMaxima;
};

class SolverAleatorio : public ::testing::TestWithParam<CasoAleatorio> {};

// Random bars, springs on every diagonal and random loads, solved banded and dense.
TEST_P(SolverAleatorio, CoincideConLaSolucionDensa)
{
    const CasoAleatorio caso = GetParam();
    std::mt19937 rng(1234);
    const int n = caso.nodos, neq = 3 * n;
    std::vector<std::array<int, 2>> barras;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= std::min(n, i + caso.alcance); ++j)
            if (j == i + 1 || rng() % 3 == 0)
                barras.push_back({i, j});
    std::vector<int> numeracion;
    std::vector<int> posicion(static_cast<std::size_t>(n));
    std::iota(posicion.begin(), posicion.end(), 1);
    if (caso.renumera) {
        // Positions that keep the band: reverse the order, so every node moves.
        std::reverse(posicion.begin(), posicion.end());
        numeracion = posicion;
    }
    std::vector<MatrizBarra> elementos;
    for (std::size_t e = 0; e < barras.size(); ++e)
        elementos.push_back(ElementoAleatorio(rng));
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> resortes(static_cast<std::size_t>(neq)), cargas(static_cast<std::size_t>(neq));
    for (int r = 0; r < neq; ++r) {
        resortes[static_cast<std::size_t>(r)] = 0.5 + std::fabs(u(rng));
        cargas[static_cast<std::size_t>(r)] = u(rng);
    }

    SolverBanda solver(Limites(caso.semiBandaMaxima));
    const long long semi = SolverBanda::SemiBandaDe(barras, numeracion);
    ASSERT_EQ(solver.Prepara(n, semi, numeracion), EstadoBanda::Correcto);
    for (std::size_t e = 0; e < barras.size(); ++e)
        solver.SumaBarra(barras[e][0], barras[e][1], elementos[e]);
    solver.FijaDiagonalMaxima();
    for (int k = 1; k <= n; ++k)
        for (int g = 1; g <= 3; ++g) {
            const auto r = static_cast<std::size_t>(3 * (k - 1) + g - 1);
            solver.SumaDiagonal(k, g, resortes[r]);
            solver.SumaCarga(k, g, cargas[r]);
        }
    ASSERT_EQ(solver.Triangula(), EstadoBanda::Correcto);
    solver.Retrosustituye();

    // The dense system in node order, whatever numbering the band used.
    std::vector<std::vector<double>> A(static_cast<std::size_t>(neq), std::vector<double>(static_cast<std::size_t>(neq)));
    for (std::size_t e = 0; e < barras.size(); ++e)
        for (int a = 0; a < 6; ++a)
            for (int b = 0; b < 6; ++b) {
                const int ra = 3 * (barras[e][a / 3] - 1) + a % 3, rb = 3 * (barras[e][b / 3] - 1) + b % 3;
                A[static_cast<std::size_t>(ra)][static_cast<std::size_t>(rb)] += elementos[e][a][b];
            }
    for (int r = 0; r < neq; ++r)
        A[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)] += resortes[static_cast<std::size_t>(r)];
    const std::vector<double> x = ResuelveDenso(A, cargas);
    for (int k = 1; k <= n; ++k)
        for (int g = 1; g <= 3; ++g)
            EXPECT_NEAR(solver.Desplazamiento(k, g), x[static_cast<std::size_t>(3 * (k - 1) + g - 1)], 1e-9)
                << "node " << k << " dof " << g;
}

INSTANTIATE_TEST_SUITE_P(Bandas, SolverAleatorio,
    ::testing::Values(CasoAleatorio{"frame", 40, 5, false, 90}, CasoAleatorio{"grid", 60, 20, false, 150},
                      CasoAleatorio{"truss_renumbered", 50, 10, true, 210},
                      CasoAleatorio{"single_node_span", 12, 1, true, 90}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST(SolverBanda, SemiBandaEsTresVecesLaMayorDiferenciaMasUno)
{
    EXPECT_EQ(SolverBanda::SemiBandaDe({}), 3);
    EXPECT_EQ(SolverBanda::SemiBandaDe({{1, 30}, {2, 3}}), 90);
    EXPECT_EQ(SolverBanda::SemiBandaDe({{1, 31}}), 93);
    EXPECT_EQ(SolverBanda::SemiBandaDe({{1, 301}}), 903);
    // Under a numbering the positions count, not the indices: 1 -> 3, 3 -> 1.
    EXPECT_EQ(SolverBanda::SemiBandaDe({{1, 3}, {2, 3}}, {3, 2, 1}), 9);
    EXPECT_EQ(SolverBanda::SemiBandaDe({{1, 2}, {2, 3}}, {3, 2, 1}), 6);
}

TEST(SolverBanda, LaBandaEnSuLimiteSeAceptaYUnaMasSeRechazaSinMemoria)
{
    for (int limite : {90, 150, 210}) {
        SolverBanda solver(Limites(limite));
        EXPECT_EQ(solver.Prepara(100, limite), EstadoBanda::Correcto) << limite;
        EXPECT_EQ(solver.Prepara(100, limite + 3), EstadoBanda::BandaSuperada) << limite;
        EXPECT_EQ(solver.NumIncognitas(), 0);
    }
}

TEST(SolverBanda, SinMemoriaSuficienteFallaComoMemoria)
{
    LimitesBanda l = Limites(90);
    l.MemoriaMaxima = 3 * 10 * 9 * sizeof(double) + 2 * 31 * sizeof(double);
    SolverBanda solver(l);
    EXPECT_EQ(solver.Prepara(10, 9), EstadoBanda::Correcto);
    EXPECT_EQ(solver.Prepara(10, 12), EstadoBanda::Memoria);
    EXPECT_EQ(solver.NumIncognitas(), 0);
}

// A spring of stiffness k between a restrained node and a free node, along each direction: one
// free equation has no stiffness in rotation unless given.
TEST(SolverBanda, UnGradoSinRigidezEsMecanismoDeSuNodo)
{
    MatrizBarra k{};
    for (int g = 0; g < 2; ++g) {
        k[g][g] = k[g + 3][g + 3] = 100;
        k[g][g + 3] = k[g + 3][g] = -100;
    }
    for (bool renumera : {false, true}) {
        SolverBanda solver(Limites(90));
        // Node 2 has no rotational stiffness; under the numbering {2, 1} it is solved first.
        std::vector<int> numeracion = renumera ? std::vector<int>{2, 1} : std::vector<int>{};
        ASSERT_EQ(solver.Prepara(2, 6, numeracion), EstadoBanda::Correcto);
        solver.SumaBarra(1, 2, k);
        solver.FijaDiagonalMaxima();
        for (int g = 1; g <= 3; ++g)
            solver.Restringe(1, g);
        EXPECT_EQ(solver.Triangula(), EstadoBanda::Mecanismo);
        EXPECT_EQ(solver.NodoMecanismo(), 2) << renumera;
    }
}

TEST(SolverBanda, UnDesplazamientoImpuestoSeCumpleYLosResortesSuman)
{
    MatrizBarra k{};
    for (int g = 0; g < 3; ++g) {
        k[g][g] = k[g + 3][g + 3] = 100;
        k[g][g + 3] = k[g + 3][g] = -100;
    }
    SolverBanda solver(Limites(90));
    ASSERT_EQ(solver.Prepara(2, 6), EstadoBanda::Correcto);
    solver.SumaBarra(1, 2, k);
    solver.FijaDiagonalMaxima();
    EXPECT_EQ(solver.DiagonalMaxima(), 100);
    for (int g = 1; g <= 3; ++g) {
        solver.Restringe(1, g);
        solver.ImponeDesplazamiento(1, g, 0.01 * g);
        solver.SumaDiagonal(2, g, 300); // springs to the ground at node 2
    }
    ASSERT_EQ(solver.Triangula(), EstadoBanda::Correcto);
    solver.Retrosustituye();
    for (int g = 1; g <= 3; ++g) {
        EXPECT_NEAR(solver.Desplazamiento(1, g), 0.01 * g, 1e-15);
        // Two springs in series from the imposed displacement: 100 / (100 + 300) of it.
        EXPECT_NEAR(solver.Desplazamiento(2, g), 0.01 * g * 0.25, 1e-12);
    }
}

TEST(SolverBanda, UnaBarraFueraDeLaBandaPreparadaEsUnFalloDelLlamador)
{
    SolverBanda solver(Limites(90));
    ASSERT_EQ(solver.Prepara(3, 6), EstadoBanda::Correcto);
    EXPECT_THROW(solver.SumaBarra(1, 3, MatrizBarra{}), std::logic_error);
    EXPECT_THROW(solver.SumaBarra(2, 2, MatrizBarra{}), std::invalid_argument);
    EXPECT_THROW(solver.SumaCarga(4, 1, 1.0), std::out_of_range);
    EXPECT_THROW(solver.Prepara(2, 6, {1, 1}), std::invalid_argument);
}

// The elimination of matrix and loads together, row by row, as one loop: a second implementation
// of the banded solution on the full upper triangle, whose operations and their order the solver
// must keep, so that its results agree to the last bit.
std::vector<double> EliminacionConjunta(std::vector<std::vector<double>> U, std::vector<double> b, int ancho)
{
    const int n = static_cast<int>(b.size());
    auto z = [](int i) { return static_cast<std::size_t>(i); };
    for (int r = 0; r < n; ++r) {
        const int ultima = std::min(r + ancho - 1, n - 1);
        for (int j = r + 1; j <= ultima; ++j) {
            if (U[z(r)][z(j)] == 0.0)
                continue;
            const double f = -U[z(r)][z(j)] / U[z(r)][z(r)];
            for (int k = j; k <= ultima; ++k)
                U[z(j)][z(k)] += f * U[z(r)][z(k)];
            b[z(j)] += f * b[z(r)];
        }
    }
    std::vector<double> x(z(n));
    for (int r = n - 1; r >= 0; --r) {
        double suma = b[z(r)];
        for (int j = r + 1; j <= std::min(r + ancho - 1, n - 1); ++j)
            suma -= x[z(j)] * U[z(r)][z(j)];
        x[z(r)] = suma / U[z(r)][z(r)];
    }
    return x;
}

constexpr int kNodosSecuencia = 30;
constexpr int kAlcanceSecuencia = 4;

// One system of a sequence solved on the same bars: a change of one stiffness coefficient, the
// seed of its loads, a pivot limit, a stiff spring at a restrained degree (it changes the largest
// diagonal the relative pivot is measured against, not the restrained band), a soft spring at a
// free degree (a diagonal that changes while the largest does not), the bars entered last to first
// (the same matrix but for the order of its sums), the node whose first degree is held and
// settles, and one more element entered after all the bars (between the last bar's ends, with
// nothing on its diagonal).
struct SistemaDeSecuencia {
    const char* nombre;
    double cambio = 0;
    unsigned semillaCargas = 1;
    double pivoteMinimo = 1e-5;
    double resorteRestringido = 0;
    double resorteLibre = 0;
    bool alReves = false;
    int asentado = kNodosSecuencia;
    bool barraDeMas = false;
};

struct Resultado {
    EstadoBanda estado;
    int nodo;
    std::vector<double> u;
};

// A thousandth of an element's couplings and nothing on its diagonal: the diagonal it is added to
// stays the same, so only the elements entered tell the system apart.
MatrizBarra ElementoSinDiagonal(MatrizBarra k)
{
    for (std::size_t a = 0; a < 6; ++a)
        for (std::size_t c = 0; c < 6; ++c)
            k[a][c] = a == c ? 0.0 : 1e-3 * k[a][c];
    return k;
}

Resultado ResuelveSistema(SolverBanda& solver, const std::vector<std::array<int, 2>>& barras,
    const std::vector<MatrizBarra>& elementos, const SistemaDeSecuencia& s, std::vector<std::vector<double>>* U = nullptr,
    std::vector<double>* b = nullptr)
{
    const int n = kNodosSecuencia, neq = 3 * n;
    LimitesBanda l = Limites(90, s.pivoteMinimo);
    l.MemoriaMaxima = solver.Limites().MemoriaMaxima;
    solver.FijaLimites(l);
    const long long semi = SolverBanda::SemiBandaDe(barras);
    EXPECT_EQ(solver.Prepara(n, semi), EstadoBanda::Correcto);
    if (U) {
        U->assign(static_cast<std::size_t>(neq), std::vector<double>(static_cast<std::size_t>(neq)));
        b->assign(static_cast<std::size_t>(neq), 0.0);
    }
    auto suma = [&](const std::array<int, 2>& extremos, const MatrizBarra& k) {
        solver.SumaBarra(extremos[0], extremos[1], k);
        if (U)
            for (int a = 0; a < 6; ++a)
                for (int c = 0; c < 6; ++c) {
                    const int ra = 3 * (extremos[a / 3] - 1) + a % 3, rc = 3 * (extremos[c / 3] - 1) + c % 3;
                    if (ra <= rc && (ra < rc || a == c))
                        (*U)[static_cast<std::size_t>(ra)][static_cast<std::size_t>(rc)] += k[a][c];
                }
    };
    for (std::size_t orden = 0; orden < barras.size(); ++orden) {
        const std::size_t e = s.alReves ? barras.size() - 1 - orden : orden;
        MatrizBarra k = elementos[e];
        if (e == barras.size() / 2)
            k[1][4] = k[4][1] = k[1][4] + s.cambio;
        suma(barras[e], k);
    }
    if (s.barraDeMas)
        suma(barras.back(), ElementoSinDiagonal(elementos.front()));
    // Node 1 is held in its three degrees, the settled node settles along its first.
    solver.SumaDiagonal(1, 1, s.resorteRestringido);
    solver.SumaDiagonal(2, 2, s.resorteLibre);
    if (U)
        (*U)[4][4] += s.resorteLibre;
    solver.FijaDiagonalMaxima();
    std::mt19937 rng(s.semillaCargas);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int g = 1; g <= 3; ++g)
        solver.Restringe(1, g);
    solver.Restringe(s.asentado, 1);
    for (int k = 2; k <= n; ++k)
        for (int g = 1; g <= 3; ++g)
            solver.SumaCarga(k, g, u(rng));
    solver.ImponeDesplazamiento(s.asentado, 1, 1e-3 * s.semillaCargas);
    if (U) {
        // The oracle's loads are the solver's: read back through a solution of the identity.
        for (int g = 1; g <= 3; ++g)
            (*U)[static_cast<std::size_t>(g - 1)][static_cast<std::size_t>(g - 1)] = SolverBanda::Restriccion;
        const auto asentada = static_cast<std::size_t>(3 * s.asentado - 3);
        (*U)[asentada][asentada] = SolverBanda::Restriccion;
        std::mt19937 rngOraculo(s.semillaCargas);
        for (int k = 2; k <= n; ++k)
            for (int g = 1; g <= 3; ++g)
                (*b)[static_cast<std::size_t>(3 * (k - 1) + g - 1)] += u(rngOraculo);
        (*b)[asentada] = 1e-3 * s.semillaCargas * SolverBanda::Restriccion;
    }
    Resultado r{solver.Triangula(), solver.NodoMecanismo(), {}};
    if (r.estado == EstadoBanda::Correcto) {
        solver.Retrosustituye();
        for (int k = 1; k <= n; ++k)
            for (int g = 1; g <= 3; ++g)
                r.u.push_back(solver.Desplazamiento(k, g));
    }
    solver.Libera();
    return r;
}

// Springs to the ground on every free degree keep each system sound.
void BarrasDeSecuencia(std::vector<std::array<int, 2>>& barras, std::vector<MatrizBarra>& elementos)
{
    std::mt19937 rng(99);
    for (int i = 1; i <= kNodosSecuencia; ++i)
        for (int j = i + 1; j <= std::min(kNodosSecuencia, i + kAlcanceSecuencia); ++j)
            if (j == i + 1 || rng() % 2 == 0) {
                barras.push_back({i, j});
                MatrizBarra k = ElementoAleatorio(rng);
                for (int g = 0; g < 6; ++g)
                    k[static_cast<std::size_t>(g)][static_cast<std::size_t>(g)] += 1.0;
                elementos.push_back(k);
            }
}

// The whole-row elimination of the test and the solver, with and without a kept triangulation,
// give the same bits; a system that differs from the kept one in one coefficient by a part in 1e9,
// in a pivot limit, in the largest diagonal, in the order its bars are entered, in a restrained
// degree or in one element more or less is built and eliminated again, and fails where it must.
TEST(SolverBanda, LaTriangulacionConservadaDaLosMismosBitsQueUnaEliminacionCompleta)
{
    std::vector<std::array<int, 2>> barras;
    std::vector<MatrizBarra> elementos;
    BarrasDeSecuencia(barras, elementos);
    const double poco = 1e-9 * elementos[barras.size() / 2][1][4];
    const std::vector<SistemaDeSecuencia> secuencia = {
        {"first", 0, 1},
        {"same_matrix_other_loads", 0, 2},
        {"same_matrix_third_loads", 0, 3},
        {"slightly_off", poco, 4},
        {"slightly_off_again", poco, 5},
        {"back_to_first", 0, 6},
        {"pivot_limit_above_a_pivot", 0, 7, 1e6},
        {"back_to_first_after_failure", 0, 8},
        {"stiff_restrained_degree", 0, 9, 1e-5, 1e13},
        {"first_once_more", 0, 10},
        {"soft_spring_at_a_free_degree", 0, 11, 1e-5, 0, 1e-3},
        {"first_after_soft_spring", 0, 12},
        {"bars_backwards", 0, 13, 1e-5, 0, 0, true},
        {"bars_backwards_again", 0, 14, 1e-5, 0, 0, true},
        {"first_after_backwards", 0, 15},
        {"other_settled_node", 0, 16, 1e-5, 0, 0, false, kNodosSecuencia - 1},
        {"first_after_other_settled_node", 0, 17},
        {"one_element_more", 0, 18, 1e-5, 0, 0, false, kNodosSecuencia, true},
        {"one_element_more_again", 0, 19, 1e-5, 0, 0, false, kNodosSecuencia, true},
        {"first_after_one_element_more", 0, 20},
    };
    SolverBanda conservando(Limites(90));
    conservando.ConservaTriangulacion(true);
    for (const SistemaDeSecuencia& s : secuencia) {
        SolverBanda solo(Limites(90));
        std::vector<std::vector<double>> U;
        std::vector<double> b;
        const Resultado esperado = ResuelveSistema(solo, barras, elementos, s, &U, &b);
        const Resultado r = ResuelveSistema(conservando, barras, elementos, s);
        const bool falla = s.pivoteMinimo > 1 || s.resorteRestringido > 0;
        ASSERT_EQ(esperado.estado, falla ? EstadoBanda::Mecanismo : EstadoBanda::Correcto) << s.nombre;
        ASSERT_EQ(r.estado, esperado.estado) << s.nombre;
        EXPECT_EQ(r.nodo, esperado.nodo) << s.nombre;
        if (falla)
            continue;
        const std::vector<double> x = EliminacionConjunta(U, b, static_cast<int>(SolverBanda::SemiBandaDe(barras)));
        ASSERT_EQ(r.u.size(), x.size());
        for (std::size_t q = 0; q < x.size(); ++q) {
            ASSERT_EQ(std::memcmp(&esperado.u[q], &x[q], sizeof(double)), 0) << s.nombre << " equation " << q;
            ASSERT_EQ(std::memcmp(&r.u[q], &x[q], sizeof(double)), 0) << s.nombre << " equation " << q;
        }
    }
}

// Entering the kept elements again gives the bits of entering them bar by bar. The kept
// triangulation keeps its number while systems of its elements take it and gets another with the
// first system of other elements; nothing is entered again without one kept, on top of elements
// already entered, or into a system of another band.
TEST(SolverBanda, LasBarrasConservadasRepetidasDanLosMismosBitsQueSumadasUnaAUna)
{
    std::vector<std::array<int, 2>> barras;
    std::vector<MatrizBarra> elementos;
    BarrasDeSecuencia(barras, elementos);
    const long long semi = SolverBanda::SemiBandaDe(barras);
    // The displacements' bits of a system whose first element is changed by `cambio`, its elements
    // entered bar by bar or, with `repite`, entered again from the kept triangulation.
    auto resuelve = [&](SolverBanda& solver, bool repite, double cambio) {
        EXPECT_EQ(solver.Prepara(kNodosSecuencia, semi), EstadoBanda::Correcto);
        if (repite) {
            EXPECT_TRUE(solver.RepiteConservadas());
            EXPECT_FALSE(solver.RepiteConservadas());
        } else {
            for (std::size_t e = 0; e < barras.size(); ++e) {
                MatrizBarra k = elementos[e];
                if (e == 0)
                    k[1][4] = k[4][1] = k[1][4] + cambio;
                solver.SumaBarra(barras[e][0], barras[e][1], k);
            }
        }
        solver.FijaDiagonalMaxima();
        for (int g = 1; g <= 3; ++g)
            solver.Restringe(1, g);
        for (int k = 2; k <= kNodosSecuencia; ++k)
            for (int g = 1; g <= 3; ++g)
                solver.SumaCarga(k, g, 0.1 * k - 0.2 * g);
        EXPECT_EQ(solver.Triangula(), EstadoBanda::Correcto);
        solver.Retrosustituye();
        std::vector<std::uint64_t> bits;
        for (int k = 1; k <= kNodosSecuencia; ++k)
            for (int g = 1; g <= 3; ++g)
                bits.push_back(std::bit_cast<std::uint64_t>(solver.Desplazamiento(k, g)));
        solver.Libera();
        return bits;
    };
    SolverBanda solo(Limites(90));
    SolverBanda conservando(Limites(90));
    conservando.ConservaTriangulacion(true);
    EXPECT_EQ(conservando.NumeroConservada(), 0u);
    ASSERT_EQ(conservando.Prepara(kNodosSecuencia, semi), EstadoBanda::Correcto);
    EXPECT_FALSE(conservando.RepiteConservadas());
    conservando.Libera();

    EXPECT_EQ(resuelve(conservando, false, 0), resuelve(solo, false, 0));
    const std::uint64_t primera = conservando.NumeroConservada();
    EXPECT_NE(primera, 0u);
    EXPECT_EQ(resuelve(conservando, true, 0), resuelve(solo, false, 0));
    EXPECT_EQ(conservando.NumeroConservada(), primera);
    EXPECT_EQ(resuelve(conservando, false, 0), resuelve(solo, false, 0));
    EXPECT_EQ(conservando.NumeroConservada(), primera);

    const double cambio = 1e-3 * elementos[0][1][4];
    EXPECT_EQ(resuelve(conservando, false, cambio), resuelve(solo, false, cambio));
    const std::uint64_t otra = conservando.NumeroConservada();
    EXPECT_NE(otra, primera);
    EXPECT_NE(otra, 0u);
    EXPECT_EQ(resuelve(conservando, true, 0), resuelve(solo, false, cambio));
    EXPECT_EQ(conservando.NumeroConservada(), otra);

    ASSERT_EQ(conservando.Prepara(kNodosSecuencia, semi), EstadoBanda::Correcto);
    conservando.SumaBarra(barras[0][0], barras[0][1], elementos[0]);
    EXPECT_FALSE(conservando.RepiteConservadas());
    ASSERT_EQ(conservando.Prepara(kNodosSecuencia, semi + SolverBanda::GradosPorNodo), EstadoBanda::Correcto);
    EXPECT_FALSE(conservando.RepiteConservadas());
    conservando.Libera();
    conservando.ConservaTriangulacion(false);
    EXPECT_EQ(conservando.NumeroConservada(), 0u);
}

// A heap that holds the band but not its two kept copies solves each system alone, and right.
TEST(SolverBanda, SinMemoriaParaLasCopiasResuelveSinConservar)
{
    std::vector<std::array<int, 2>> barras;
    std::vector<MatrizBarra> elementos;
    BarrasDeSecuencia(barras, elementos);
    const std::size_t neq = 3 * kNodosSecuencia, semi = static_cast<std::size_t>(SolverBanda::SemiBandaDe(barras));
    SolverBanda justo(Limites(90));
    LimitesBanda l = Limites(90);
    l.MemoriaMaxima = (neq * semi + 2 * (neq + 1)) * sizeof(double);
    SolverBanda conservando(l);
    conservando.ConservaTriangulacion(true);
    for (unsigned semilla : {1u, 2u}) {
        const SistemaDeSecuencia s{"tight", 0, semilla};
        const Resultado esperado = ResuelveSistema(justo, barras, elementos, s);
        const Resultado r = ResuelveSistema(conservando, barras, elementos, s);
        ASSERT_EQ(r.estado, EstadoBanda::Correcto);
        EXPECT_EQ(r.u, esperado.u);
    }
}

// A bar is the same element whichever end is named first: its matrix with the ends' rows and
// columns swapped, entered from the other end, gives the very same displacements, under the
// identity and under a numbering that puts the ends the other way round in the band.
TEST(SolverBanda, UnaBarraDadaDesdeSuOtroExtremoDaLosMismosBits)
{
    std::mt19937 rng(99);
    const int n = 16;
    std::vector<std::array<int, 2>> barras;
    for (int i = 1; i < n; ++i)
        for (int j = i + 1; j <= std::min(n, i + 3); ++j)
            barras.push_back(rng() % 2 ? std::array<int, 2>{i, j} : std::array<int, 2>{j, i});
    std::vector<MatrizBarra> elementos;
    for (std::size_t e = 0; e < barras.size(); ++e)
        elementos.push_back(ElementoAleatorio(rng));
    auto girada = [](const MatrizBarra& k) {
        MatrizBarra g{};
        for (std::size_t a = 0; a < 6; ++a)
            for (std::size_t b = 0; b < 6; ++b)
                g[(a + 3) % 6][(b + 3) % 6] = k[a][b];
        return g;
    };
    std::vector<int> inversa(static_cast<std::size_t>(n));
    std::iota(inversa.rbegin(), inversa.rend(), 1);
    for (const std::vector<int>& numeracion : {std::vector<int>{}, inversa}) {
        auto resuelve = [&](bool alReves) {
            SolverBanda solver(Limites(90));
            EXPECT_EQ(solver.Prepara(n, SolverBanda::SemiBandaDe(barras, numeracion), numeracion), EstadoBanda::Correcto);
            for (std::size_t e = 0; e < barras.size(); ++e) {
                if (alReves)
                    solver.SumaBarra(barras[e][1], barras[e][0], girada(elementos[e]));
                else
                    solver.SumaBarra(barras[e][0], barras[e][1], elementos[e]);
            }
            solver.FijaDiagonalMaxima();
            for (int k = 1; k <= n; ++k)
                for (int g = 1; g <= 3; ++g) {
                    solver.SumaDiagonal(k, g, 1.0 + 0.1 * g);
                    solver.SumaCarga(k, g, 0.01 * k - 0.3 * g);
                }
            EXPECT_EQ(solver.Triangula(), EstadoBanda::Correcto);
            solver.Retrosustituye();
            std::vector<std::uint64_t> bits;
            for (int k = 1; k <= n; ++k)
                for (int g = 1; g <= 3; ++g)
                    bits.push_back(std::bit_cast<std::uint64_t>(solver.Desplazamiento(k, g)));
            return bits;
        };
        EXPECT_EQ(resuelve(false), resuelve(true)) << (numeracion.empty() ? "identity" : "reversed");
    }
}

} // namespace

// Every entry comes from the upper triangle, whichever side of the diagonal it stands on; what
// stands below the diagonal or in row and column 0 is not read.
TEST(MatrizSimetrica, CadaCoeficienteVieneDelTrianguloSuperior)
{
    double k[7][7];
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c)
            k[r][c] = (r >= 1 && c >= r) ? 10.0 * r + c : -999.0;
    const MatrizBarra m = shared::MatrizSimetrica(k);
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 6; ++c)
            EXPECT_EQ(m[r - 1][c - 1], 10.0 * std::min(r, c) + std::max(r, c)) << r << "," << c;
}
