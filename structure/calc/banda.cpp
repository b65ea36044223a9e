#include "structure/calc/banda.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace shared {

MatrizBarra MatrizSimetrica(const double (&k)[7][7])
{
    // Every entry written once, row after row, in loops of fixed length the compiler lays out
    // whole: the triangle's loops of varying length, over a matrix zeroed first, took three times
    // as long for every bar of every hypothesis.
    MatrizBarra m;
    for (std::size_t r = 0; r < m.size(); ++r)
        for (std::size_t c = 0; c < m.size(); ++c)
            m[r][c] = r <= c ? k[r + 1][c + 1] : k[c + 1][r + 1];
    return m;
}

SolverBanda::SolverBanda(LimitesBanda limites)
    : limites_(limites)
{
}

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
    Libera();
    if (semiBanda > limites_.SemiBandaMaxima)
        return EstadoBanda::BandaSuperada;
    if (numNodos < 0 || semiBanda < 1)
        throw std::invalid_argument("banded system without nodes or band");
    if (!numeracion.empty()) {
        if (static_cast<int>(numeracion.size()) != numNodos)
            throw std::invalid_argument("numbering does not cover every node");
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
    const std::size_t doubles = n * ancho + 2 * (n + 1);
    if (doubles > limites_.MemoriaMaxima / sizeof(double))
        return EstadoBanda::Memoria;
    try {
        // The band is cleared when it is built; a kept triangulation of another size is of no use.
        if (banda_.size() != n * ancho) {
            hayConservada_ = false;
            banda_.resize(n * ancho);
        }
        diagonal_.assign(n, 0.0);
        cargas_.assign(n, 0.0);
        desplazamientos_.assign(n, 0.0);
    } catch (const std::bad_alloc&) {
        olvidaConservada();
        std::vector<double>().swap(banda_);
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
    comoConservadas_ = 0;
    barras_.clear();
    diagonal_.clear();
    cargas_.clear();
    desplazamientos_.clear();
    if (!conserva_) {
        std::vector<double>().swap(banda_);
        std::vector<BarraArmada>().swap(barras_);
        std::vector<double>().swap(diagonal_);
        std::vector<double>().swap(cargas_);
        std::vector<double>().swap(desplazamientos_);
    }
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
    return GradosPorNodo * (posicion - 1) + grado - 1;
}

double& SolverBanda::A(int fila, int columna)
{
    return banda_[static_cast<std::size_t>(fila) * static_cast<std::size_t>(semiBanda_)
                  + static_cast<std::size_t>(columna - fila)];
}

void SolverBanda::SumaBarra(int nodoI, int nodoJ, const MatrizBarra& k)
{
    if (nodoI == nodoJ)
        throw std::invalid_argument("a bar needs two distinct nodes");
    const int primeraI = Ecuacion(nodoI, 1), primeraJ = Ecuacion(nodoJ, 1);
    // The coupling block reaches from the first degree of the lower end to the last of the upper.
    if (std::abs(primeraJ - primeraI) + GradosPorNodo - 1 >= semiBanda_)
        throw std::logic_error("bar outside the half band it was prepared for");
    const BarraArmada barra{primeraI, primeraJ, k};
    entraBarra(barra);
    sumaDiagonalDe(barra);
}

void SolverBanda::sumaDiagonalDe(const BarraArmada& barra)
{
    for (std::size_t g = 0; g < GradosPorNodo; ++g) {
        diagonal_[static_cast<std::size_t>(barra.primeraI) + g] += barra.k[g][g];
        diagonal_[static_cast<std::size_t>(barra.primeraJ) + g] += barra.k[GradosPorNodo + g][GradosPorNodo + g];
    }
}

// The diagonal takes the kept elements' terms in the order SumaBarra gave them, so it has the very
// bits it had when they were entered one by one.
bool SolverBanda::RepiteConservadas()
{
    if (!hayConservada_ || barrasEntradas() != 0 || incognitasConservadas_ != numIncognitas_
        || semiBandaConservada_ != semiBanda_)
        return false;
    for (const BarraArmada& barra : barrasConservadas_)
        sumaDiagonalDe(barra);
    comoConservadas_ = barrasConservadas_.size();
    return true;
}

// While the elements entered are those of the kept triangulation, in its order, they are only
// counted: reading the kept record costs half of writing a second one and comparing the two.
void SolverBanda::entraBarra(const BarraArmada& barra)
{
    if (barras_.empty() && hayConservada_ && comoConservadas_ < barrasConservadas_.size()
        && std::memcmp(&barrasConservadas_[comoConservadas_], &barra, sizeof barra) == 0) {
        ++comoConservadas_;
        return;
    }
    anotaComoConservadas();
    barras_.push_back(barra);
}

// The elements only counted as the kept ones, written in the record of the system entered.
void SolverBanda::anotaComoConservadas()
{
    if (comoConservadas_ == 0)
        return;
    barras_.insert(barras_.begin(), barrasConservadas_.begin(),
                   barrasConservadas_.begin() + static_cast<std::ptrdiff_t>(comoConservadas_));
    comoConservadas_ = 0;
}

std::size_t SolverBanda::barrasEntradas() const { return comoConservadas_ + barras_.size(); }

// Each coefficient of the upper triangle off the diagonal once: the diagonal blocks by their own
// upper triangle, the coupling block from whichever end comes first in the band. No coefficient of
// the band takes two values of one bar, so the order of the sums is the bars' order, as it is on
// the diagonal.
void SolverBanda::sumaFueraDeDiagonal(const BarraArmada& barra)
{
    const MatrizBarra& k = barra.k;
    auto sumaBloque = [&](int filaBase, int columnaBase, std::size_t a0, std::size_t b0, bool diagonal) {
        for (std::size_t a = 0; a < GradosPorNodo; ++a)
            for (std::size_t b = diagonal ? a + 1 : 0; b < GradosPorNodo; ++b)
                A(filaBase + static_cast<int>(a), columnaBase + static_cast<int>(b)) += k[a0 + a][b0 + b];
    };
    const int primeraI = barra.primeraI, primeraJ = barra.primeraJ;
    sumaBloque(primeraI, primeraI, 0, 0, true);
    if (primeraI < primeraJ)
        sumaBloque(primeraI, primeraJ, 0, GradosPorNodo, false);
    else
        sumaBloque(primeraJ, primeraI, GradosPorNodo, 0, false);
    sumaBloque(primeraJ, primeraJ, GradosPorNodo, GradosPorNodo, true);
}

void SolverBanda::armaBanda()
{
    std::fill(banda_.begin(), banda_.end(), 0.0);
    for (const BarraArmada& barra : barras_)
        sumaFueraDeDiagonal(barra);
    for (int r = 0; r < numIncognitas_; ++r)
        A(r, r) = diagonal_[static_cast<std::size_t>(r)];
}

void SolverBanda::FijaDiagonalMaxima()
{
    double mayor = 0.0;
    for (int r = 0; r < numIncognitas_; ++r)
        mayor = std::max(mayor, std::fabs(diagonal_[static_cast<std::size_t>(r)]));
    diagonalMaxima_ = mayor == 0.0 ? 1.0 : mayor;
}

void SolverBanda::Restringe(int nodo, int grado)
{
    diagonal_[static_cast<std::size_t>(Ecuacion(nodo, grado))] = Restriccion;
}

void SolverBanda::SumaDiagonal(int nodo, int grado, double rigidez)
{
    diagonal_[static_cast<std::size_t>(Ecuacion(nodo, grado))] += rigidez;
}

void SolverBanda::ImponeDesplazamiento(int nodo, int grado, double valor)
{
    const auto r = static_cast<std::size_t>(Ecuacion(nodo, grado));
    cargas_[r] = valor * diagonal_[r];
}

void SolverBanda::SumaCarga(int nodo, int grado, double valor)
{
    cargas_[static_cast<std::size_t>(Ecuacion(nodo, grado))] += valor;
}

void SolverBanda::SumaCargasNodo(int nodo, const std::array<double, GradosPorNodo>& valores)
{
    const auto primera = static_cast<std::size_t>(Ecuacion(nodo, 1));
    for (std::size_t g = 0; g < GradosPorNodo; ++g)
        cargas_[primera + g] += valores[g];
}

void SolverBanda::ConservaTriangulacion(bool conserva)
{
    conserva_ = conserva;
    if (conserva)
        return;
    olvidaConservada();
    // What a Libera left on the heap for the next system goes as well.
    if (numIncognitas_ == 0)
        Libera();
}

void SolverBanda::olvidaConservada()
{
    anotaComoConservadas();
    hayConservada_ = false;
    std::vector<BarraArmada>().swap(barrasConservadas_);
    std::vector<double>().swap(diagonalConservada_);
}

// The band and the vectors of the solution, and the record of what built the band, kept besides
// the one being entered.
bool SolverBanda::registroCabe() const
{
    const std::size_t n = static_cast<std::size_t>(numIncognitas_);
    const std::size_t limite = limites_.MemoriaMaxima;
    const std::size_t solucion = (n * static_cast<std::size_t>(semiBanda_) + 2 * (n + 1)) * sizeof(double);
    const std::size_t registro = barrasEntradas() * sizeof(BarraArmada) + n * sizeof(double);
    return solucion <= limite && registro <= (limite - solucion) / 2;
}

namespace {

template <class T>
bool MismosBits(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

bool MismosBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

} // namespace

bool SolverBanda::esLaConservada() const
{
    static_assert(sizeof(BarraArmada) == 2 * sizeof(int) + sizeof(MatrizBarra), "an element compared bit for bit has no padding");
    // Bit for bit: a -0.0 or a NaN the arithmetic would tell apart is not the same matrix.
    return hayConservada_ && incognitasConservadas_ == numIncognitas_ && semiBandaConservada_ == semiBanda_
        && MismosBits(diagonalMaximaConservada_, diagonalMaxima_)
        && MismosBits(pivoteMinimoConservado_, limites_.PivoteMinimo)
        && MismosBits(pivoteRelativoConservado_, limites_.PivoteRelativo) && MismosBits(diagonalConservada_, diagonal_)
        && barras_.empty() && comoConservadas_ == barrasConservadas_.size();
}

// What the band just triangulated was built from becomes the kept record; what is being entered
// is cleared by the next Prepara.
void SolverBanda::conservaLaArmada()
{
    barrasConservadas_.swap(barras_);
    diagonalConservada_.swap(diagonal_);
    incognitasConservadas_ = numIncognitas_;
    semiBandaConservada_ = semiBanda_;
    diagonalMaximaConservada_ = diagonalMaxima_;
    pivoteMinimoConservado_ = limites_.PivoteMinimo;
    pivoteRelativoConservado_ = limites_.PivoteRelativo;
    hayConservada_ = true;
    ++numeroConservada_;
}

EstadoBanda SolverBanda::Triangula()
{
    const bool conserva = conserva_ && registroCabe();
    if (conserva && esLaConservada()) {
        eliminaCargas();
        return EstadoBanda::Correcto;
    }
    anotaComoConservadas();
    if (conserva)
        hayConservada_ = false;
    else
        olvidaConservada();
    armaBanda();
    const EstadoBanda estado = eliminaMatriz();
    if (estado != EstadoBanda::Correcto)
        return estado;
    eliminaCargas();
    if (conserva)
        conservaLaArmada();
    return EstadoBanda::Correcto;
}

EstadoBanda SolverBanda::eliminaMatriz()
{
    const int n = numIncognitas_;
    const std::size_t ancho = static_cast<std::size_t>(semiBanda_);
    for (int r = 0; r < n; ++r) {
        double* const filaR = banda_.data() + static_cast<std::size_t>(r) * ancho;
        const double pivote = filaR[0];
        // Written so that a pivot that is not a number fails as well.
        if (!(std::fabs(pivote) >= limites_.PivoteMinimo)
            || !(std::fabs(pivote / diagonalMaxima_) >= limites_.PivoteRelativo)) {
            int posicion = r / GradosPorNodo + 1;
            nodoMecanismo_ = nodoEnPosicion_.empty() ? posicion : nodoEnPosicion_[static_cast<std::size_t>(posicion - 1)];
            return EstadoBanda::Mecanismo;
        }
        const int ultima = std::min(r + static_cast<int>(ancho) - 1, n - 1);
        for (int j = r + 1; j <= ultima; ++j) {
            const double arj = filaR[j - r];
            if (arj == 0.0)
                continue;
            const double f = -arj / pivote;
            double* const filaJ = banda_.data() + static_cast<std::size_t>(j) * ancho;
            for (int k = j; k <= ultima; ++k)
                filaJ[k - j] += f * filaR[k - r];
        }
    }
    return EstadoBanda::Correcto;
}

// Row r of the eliminated matrix is what it was when it was the pivot row, so each multiplier is
// the one the matrix's elimination took, and the loads take them in its order.
void SolverBanda::eliminaCargas()
{
    const int n = numIncognitas_;
    const std::size_t ancho = static_cast<std::size_t>(semiBanda_);
    for (int r = 0; r < n; ++r) {
        const double* const filaR = banda_.data() + static_cast<std::size_t>(r) * ancho;
        const double pivote = filaR[0];
        const double cargaR = cargas_[static_cast<std::size_t>(r)];
        const int ultima = std::min(r + static_cast<int>(ancho) - 1, n - 1);
        for (int j = r + 1; j <= ultima; ++j) {
            const double arj = filaR[j - r];
            if (arj == 0.0)
                continue;
            const double f = -arj / pivote;
            cargas_[static_cast<std::size_t>(j)] += f * cargaR;
        }
    }
}

void SolverBanda::Retrosustituye()
{
    const int n = numIncognitas_;
    const std::size_t ancho = static_cast<std::size_t>(semiBanda_);
    for (int r = n - 1; r >= 0; --r) {
        const double* const filaR = banda_.data() + static_cast<std::size_t>(r) * ancho;
        double suma = cargas_[static_cast<std::size_t>(r)];
        const int ultima = std::min(r + static_cast<int>(ancho) - 1, n - 1);
        for (int j = r + 1; j <= ultima; ++j)
            suma -= desplazamientos_[static_cast<std::size_t>(j)] * filaR[j - r];
        desplazamientos_[static_cast<std::size_t>(r)] = suma / filaR[0];
    }
}

double SolverBanda::Desplazamiento(int nodo, int grado) const
{
    return desplazamientos_[static_cast<std::size_t>(Ecuacion(nodo, grado))];
}

std::array<double, SolverBanda::GradosPorNodo> SolverBanda::DesplazamientosNodo(int nodo) const
{
    const auto primera = static_cast<std::size_t>(Ecuacion(nodo, 1));
    return {desplazamientos_[primera], desplazamientos_[primera + 1], desplazamientos_[primera + 2]};
}

} // namespace shared
