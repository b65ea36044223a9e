/*
 * Solves symmetric linear systems for node displacements, keeping the upper half of the band row
 * by row in one flat vector. Prepara sizes the storage, bars and loads are then added into it,
 * Triangula reduces matrix and loads together in place, and Retrosustituye fills the
 * displacements. FijaDiagonalMaxima belongs after the last bar and before Restringe, and
 * ImponeDesplazamiento after the diagonal has its final value. Elimination overwrites the
 * coefficients, so another system starts again from Prepara.
 */
#include "frame/calc/banda.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <utility>

namespace frame {

// Reads just the upper triangle of a matrix indexed from 1. The mirrored half is needed because
// SumaBarra takes the lower coupling block when end j comes before end i in the numbering.
MatrizBarra MatrizSimetrica(const double (&k)[7][7])
{
    MatrizBarra m{};
    for (int r = 1; r <= 6; ++r)
        for (int col = r; col <= 6; ++col) {
            m[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(col - 1)] = k[r][col];
            m[static_cast<std::size_t>(col - 1)][static_cast<std::size_t>(r - 1)] = k[r][col];
        }
    return m;
}

SolverBanda::SolverBanda(LimitesBanda limites)
    : limites_(limites)
{
}

// The widest difference of positions decides the band, plus one for the node's own block. With
// three degrees of freedom, a bar from node 2 to node 5 gives 3 * (3 + 1) = 12: its equations run
// from 3 to 14, so columna - fila reaches 11. Without bars the result is one node's block.
long long SolverBanda::SemiBandaDe(const std::vector<std::array<int, 2>>& barras, const std::vector<int>& numeracion)
{
    auto posicion = [&](int nodo) -> long long {
        if (numeracion.empty())
            return nodo;
        if (nodo < 1 || nodo > static_cast<int>(numeracion.size()))
            throw std::out_of_range("bar end outside the numbering");
        return numeracion[static_cast<std::size_t>(nodo - 1)];
    };
    long long mayor = 0;
    for (const auto& barra : barras)
        mayor = std::max(mayor, std::llabs(posicion(barra[1]) - posicion(barra[0])));
    return GradosPorNodo * (mayor + 1);
}

EstadoBanda SolverBanda::Prepara(int numNodos, long long semiBanda, std::vector<int> numeracion)
{
    // numNodos_ drops to 0 here and is set again just before success, so after a failed call
    // Ecuacion rejects every node.
    Libera();
    if (semiBanda > limites_.SemiBandaMaxima)
        return EstadoBanda::BandaSuperada;
    if (numNodos < 0 || semiBanda < 1)
        throw std::invalid_argument("banded system without nodes or band");
    if (!numeracion.empty()) {
        if (static_cast<int>(numeracion.size()) != numNodos)
            throw std::invalid_argument("numbering does not cover every node");
        // Position to node, the inverse of the numbering; 0 marks a position not taken yet, which
        // is how a repeated position is detected.
        std::vector<int> inversa(static_cast<std::size_t>(numNodos), 0);
        for (int k = 1; k <= numNodos; ++k) {
            int p = numeracion[static_cast<std::size_t>(k - 1)];
            if (p < 1 || p > numNodos || inversa[static_cast<std::size_t>(p - 1)] != 0)
                throw std::invalid_argument("numbering is not a permutation of the nodes");
            inversa[static_cast<std::size_t>(p - 1)] = k;
        }
        nodoEnPosicion_ = std::move(inversa);
    }
    const std::size_t n = static_cast<std::size_t>(numNodos) * GradosPorNodo;
    const std::size_t ancho = static_cast<std::size_t>(semiBanda);
    // The matrix plus the two vectors. For 300 equations and a half band of 30 that is 9000 + 602
    // = 9602 doubles, refused before anything is allocated if over the limit.
    const std::size_t doubles = n * ancho + 2 * (n + 1);
    if (doubles > limites_.MemoriaMaxima / sizeof(double))
        return EstadoBanda::Memoria;
    try {
        filas_.assign(n * ancho, 0.0);
        cargas_.assign(n, 0.0);
        desplazamientos_.assign(n, 0.0);
    } catch (const std::bad_alloc&) {
        Libera();
        return EstadoBanda::Memoria;
    }
    numeracion_ = std::move(numeracion);
    numNodos_ = numNodos;
    numIncognitas_ = static_cast<int>(n);
    semiBanda_ = semiBanda;
    diagonalMaxima_ = 1.0;
    nodoMecanismo_ = 0;
    return EstadoBanda::Correcto;
}

void SolverBanda::Libera()
{
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
    // nodoMecanismo_ is left alone, so the node of a failed elimination outlives the release.
    std::vector<double>().swap(filas_);
    std::vector<double>().swap(cargas_);
    std::vector<double>().swap(desplazamientos_);
    numeracion_.clear();
    nodoEnPosicion_.clear();
    numNodos_ = 0;
    numIncognitas_ = 0;
    semiBanda_ = 0;
}

int SolverBanda::Ecuacion(int nodo, int grado) const
{
    if (nodo < 1 || nodo > numNodos_ || grado < 1 || grado > GradosPorNodo)
        throw std::out_of_range("node or degree of freedom outside the banded system");
    int posicion = numeracion_.empty() ? nodo : numeracion_[static_cast<std::size_t>(nodo - 1)];
    // Equations count from 0 while nodes and degrees count from 1: with three degrees per node,
    // position 4 and degree 2 give 3 * 3 + 2 - 1 = 10.
    return GradosPorNodo * (posicion - 1) + grado - 1;
}

double& SolverBanda::A(int fila, int columna)
{
    // Each row starts at its diagonal. Requires fila <= columna < fila + semiBanda_, which is not
    // checked here: with a half band of 12, (3, 14) is element 3 * 12 + 11 = 47, the last of row
    // 3.
    return filas_[static_cast<std::size_t>(fila) * static_cast<std::size_t>(semiBanda_)
                  + static_cast<std::size_t>(columna - fila)];
}

double SolverBanda::A(int fila, int columna) const
{
    return filas_[static_cast<std::size_t>(fila) * static_cast<std::size_t>(semiBanda_)
                  + static_cast<std::size_t>(columna - fila)];
}

void SolverBanda::SumaBarra(int nodoI, int nodoJ, const MatrizBarra& k)
{
    if (nodoI == nodoJ)
        throw std::invalid_argument("a bar needs two distinct nodes");
    std::array<int, 6> ecuacion{};
    for (int a = 0; a < 6; ++a)
        ecuacion[static_cast<std::size_t>(a)] = Ecuacion(a < 3 ? nodoI : nodoJ, a % 3 + 1);
    for (int a = 0; a < 6; ++a) {
        for (int b = 0; b < 6; ++b) {
            int fila = ecuacion[static_cast<std::size_t>(a)];
            int columna = ecuacion[static_cast<std::size_t>(b)];
            bool mismoNodo = (a < 3) == (b < 3);
            // Each coefficient of the upper triangle once: the diagonal blocks by their own upper
            // triangle, the coupling block from whichever side lies above the diagonal.
            if (mismoNodo ? fila > columna : fila >= columna)
                continue;
            // One column further would land in the storage of the next row. Coefficients added
            // before the throw stay in the matrix.
            if (columna - fila >= semiBanda_)
                throw std::logic_error("bar outside the half band it was prepared for");
            A(fila, columna) += k[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
        }
    }
}

void SolverBanda::FijaDiagonalMaxima()
{
    // Measured on the bars' stiffness, because Triangula judges pivots relative to it and a
    // restraint's value would distort that scale. A diagonal that is not a number is passed over
    // by std::max and fails later as a pivot.
    double mayor = 0.0;
    for (int r = 0; r < numIncognitas_; ++r)
        mayor = std::max(mayor, std::fabs(A(r, r)));
    // An all-zero diagonal would make the relative test divide by zero; with 1 it compares the
    // pivot itself.
    diagonalMaxima_ = mayor == 0.0 ? 1.0 : mayor;
}

void SolverBanda::Restringe(int nodo, int grado)
{
    int r = Ecuacion(nodo, grado);
    // Replaces the diagonal instead of adding to it, so a SumaDiagonal made earlier on the same
    // degree is lost.
    A(r, r) = Restriccion;
}

void SolverBanda::SumaDiagonal(int nodo, int grado, double rigidez)
{
    int r = Ecuacion(nodo, grado);
    A(r, r) += rigidez;
}

void SolverBanda::ImponeDesplazamiento(int nodo, int grado, double valor)
{
    int r = Ecuacion(nodo, grado);
    // Dividing this load by the same diagonal gives back valor, as long as the diagonal outweighs
    // the rest of its row; hence Restringe comes first. The assignment also discards loads already
    // added to this equation.
    cargas_[static_cast<std::size_t>(r)] = valor * A(r, r);
}

void SolverBanda::SumaCarga(int nodo, int grado, double valor)
{
    cargas_[static_cast<std::size_t>(Ecuacion(nodo, grado))] += valor;
}

EstadoBanda SolverBanda::Triangula()
{
    const int n = numIncognitas_;
    const int ancho = static_cast<int>(semiBanda_);
    for (int r = 0; r < n; ++r) {
        const double pivote = A(r, r);
        // Written so that a pivot that is not a number fails as well.
        if (!(std::fabs(pivote) >= limites_.PivoteMinimo)
            || !(std::fabs(pivote / diagonalMaxima_) >= limites_.PivoteRelativo)) {
            // Equation back to position, then to the caller's node number: with three degrees per
            // node, equation 10 is position 10 / 3 + 1 = 4. The matrix stays half reduced, so back
            // substitution must not follow.
            int posicion = r / GradosPorNodo + 1;
            nodoMecanismo_ = nodoEnPosicion_.empty() ? posicion : nodoEnPosicion_[static_cast<std::size_t>(posicion - 1)];
            return EstadoBanda::Mecanismo;
        }
        // Beyond this column row r holds nothing, and the update of row j ends at the same column,
        // so elimination never widens the band.
        const int ultima = std::min(r + ancho - 1, n - 1);
        for (int j = r + 1; j <= ultima; ++j) {
            const double arj = A(r, j);
            if (arj == 0.0)
                continue;
            // By symmetry the coefficient below the pivot equals A(r, j), so the lower half need
            // not be stored. With pivot 4, arj 2 and a diagonal of 3 in row j, f is -0.5 and that
            // diagonal becomes 2.
            const double f = -arj / pivote;
            for (int k = j; k <= ultima; ++k)
                A(j, k) += f * A(r, k);
            cargas_[static_cast<std::size_t>(j)] += f * cargas_[static_cast<std::size_t>(r)];
        }
    }
    return EstadoBanda::Correcto;
}

void SolverBanda::Retrosustituye()
{
    const int n = numIncognitas_;
    const int ancho = static_cast<int>(semiBanda_);
    // Goes upwards because each row needs the displacements after it. The division relies on
    // Triangula having accepted every pivot.
    for (int r = n - 1; r >= 0; --r) {
        double suma = cargas_[static_cast<std::size_t>(r)];
        const int ultima = std::min(r + ancho - 1, n - 1);
        for (int j = r + 1; j <= ultima; ++j)
            suma -= desplazamientos_[static_cast<std::size_t>(j)] * A(r, j);
        desplazamientos_[static_cast<std::size_t>(r)] = suma / A(r, r);
    }
}

double SolverBanda::Desplazamiento(int nodo, int grado) const
{
    return desplazamientos_[static_cast<std::size_t>(Ecuacion(nodo, grado))];
}

} // namespace frame
