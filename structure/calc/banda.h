#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace shared {

// Stiffness of one two-node element with three degrees of freedom per node, ordered
// (node i: 1, 2, 3; node j: 1, 2, 3), full and symmetric.
using MatrizBarra = std::array<std::array<double, 6>, 6>;

// The full matrix of an element whose stiffness is written as its upper triangle k[r][c], c >= r,
// with rows and columns numbered 1..6 (row and column 0 unused).
MatrizBarra MatrizSimetrica(const double (&k)[7][7]);

// What tells one program's banded system from another's.
struct LimitesBanda {
    int SemiBandaMaxima = 0;   // coefficients per band row
    double PivoteMinimo = 0;   // a pivot below this magnitude is a mechanism
    double PivoteRelativo = 0; // ... and so is one below this fraction of the largest diagonal
    // Heap the band and its vectors may take for one solution; beyond it the solution fails as if
    // the memory were not there.
    std::size_t MemoriaMaxima = std::numeric_limits<std::size_t>::max();
};

// Outcome of preparing or eliminating a banded system; the values are the calculation's error codes.
enum class EstadoBanda : int {
    Correcto = 0,
    BandaSuperada = 1,
    Memoria = 2,
    Mecanismo = 3,
};

// A symmetric system of three equations per node, stored as its upper band, solved by Gauss
// elimination without pivoting. Nodes are addressed by their model index 1..n; an optional
// numbering maps each node to its equation position (identity when none is given). The elements
// and the diagonal are taken as they are entered, and the band is built from them when it is
// triangulated; it lives on the heap only between Prepara and Libera, unless a triangulation is
// being kept.
class SolverBanda {
public:
    static constexpr int GradosPorNodo = 3;
    static constexpr double Restriccion = 1e25; // diagonal of a restrained equation

    explicit SolverBanda(LimitesBanda limites);

    // The limits of the next Prepara and Triangula.
    void FijaLimites(const LimitesBanda& limites) { limites_ = limites; }

    // While kept (true until called with false), the last band triangulated stays on the heap with
    // what it was built from, across Libera and Prepara; a later system whose elements (entered in
    // the same order at the same equations), diagonal, largest diagonal and pivot limits are those
    // bit for bit builds the very same band, so it takes that triangulation without building or
    // eliminating its matrix, and only its loads are eliminated. The load elimination takes the
    // multipliers the matrix's elimination took, in the same order, so the displacements are the
    // very ones a full elimination gives. A system whose band, vectors and the kept record of what
    // built it do not fit in the heap the limits allow is eliminated alone, keeping nothing. False
    // frees what is kept.
    void ConservaTriangulacion(bool conserva);

    // Half band width, in equations, of bars joining the given node pairs under a numbering
    // (empty: identity): three times the largest position difference plus one, 0 pairs giving 3.
    static long long SemiBandaDe(const std::vector<std::array<int, 2>>& barras,
                                 const std::vector<int>& numeracion = {});

    // Takes the band for numNodos nodes and clears the system. numeracion[k - 1] is the position
    // 1..n of node k. Refuses a band above the limit before taking any memory.
    EstadoBanda Prepara(int numNodos, long long semiBanda, std::vector<int> numeracion = {});
    void Libera();

    // Adds the element of a bar between two distinct nodes.
    void SumaBarra(int nodoI, int nodoJ, const MatrizBarra& k);

    // Names the kept triangulation: another number once it is built from other elements, 0 while
    // none is kept. A caller that remembers which elements built the one of a number can enter them
    // again with RepiteConservadas, not bar by bar.
    std::uint64_t NumeroConservada() const { return hayConservada_ ? numeroConservada_ : 0; }
    // Enters, as SumaBarra would one by one, the very elements of the kept triangulation in their
    // order, into a system of its size and band with none entered yet. False, with nothing entered,
    // when there is no such triangulation or system.
    bool RepiteConservadas();

    // Records the largest diagonal magnitude of the assembled stiffness (1.0 when it is 0); call
    // before restraints and springs change the diagonal.
    void FijaDiagonalMaxima();
    void Restringe(int nodo, int grado);
    void SumaDiagonal(int nodo, int grado, double rigidez);
    // Prescribed displacement of a restrained equation: its load becomes value x diagonal.
    void ImponeDesplazamiento(int nodo, int grado, double valor);
    void SumaCarga(int nodo, int grado, double valor);
    // The loads of a node's degrees 1, 2 and 3, each added as SumaCarga adds it.
    void SumaCargasNodo(int nodo, const std::array<double, GradosPorNodo>& valores);

    EstadoBanda Triangula();
    void Retrosustituye();

    double Desplazamiento(int nodo, int grado) const;
    // The displacements of a node's degrees 1, 2 and 3.
    std::array<double, GradosPorNodo> DesplazamientosNodo(int nodo) const;

    int NumIncognitas() const { return numIncognitas_; }
    long long SemiBanda() const { return semiBanda_; }
    double DiagonalMaxima() const { return diagonalMaxima_; }
    int NodoMecanismo() const { return nodoMecanismo_; }
    const LimitesBanda& Limites() const { return limites_; }

private:
    // An element as entered: the first equations of its two ends and its matrix.
    struct BarraArmada {
        int primeraI = 0, primeraJ = 0;
        MatrizBarra k{};
    };

    int Ecuacion(int nodo, int grado) const; // 0-based equation of a node's degree of freedom 1..3
    double& A(int fila, int columna);        // 0-based, columna >= fila, within the band

    void entraBarra(const BarraArmada& barra);
    void sumaDiagonalDe(const BarraArmada& barra);
    void anotaComoConservadas();
    std::size_t barrasEntradas() const;
    // The band of the elements and the diagonal entered.
    void armaBanda();
    void sumaFueraDeDiagonal(const BarraArmada& barra);
    // The matrix's elimination in the band, and the loads' with the multipliers it left there.
    EstadoBanda eliminaMatriz();
    void eliminaCargas();
    bool registroCabe() const;
    bool esLaConservada() const;
    void conservaLaArmada();
    void olvidaConservada();

    LimitesBanda limites_;
    std::vector<int> numeracion_;
    std::vector<int> nodoEnPosicion_;
    std::vector<double> banda_;
    std::vector<BarraArmada> barras_;
    // How many elements entered first are those kept, in their order, and are not in barras_.
    std::size_t comoConservadas_ = 0;
    std::vector<double> diagonal_;
    std::vector<double> cargas_;
    std::vector<double> desplazamientos_;
    int numNodos_ = 0;
    int numIncognitas_ = 0;
    long long semiBanda_ = 0;
    double diagonalMaxima_ = 1.0;
    int nodoMecanismo_ = 0;

    // The kept triangulation, in the band, and what built it.
    bool conserva_ = false;
    bool hayConservada_ = false;
    std::uint64_t numeroConservada_ = 0;
    std::vector<BarraArmada> barrasConservadas_;
    std::vector<double> diagonalConservada_;
    int incognitasConservadas_ = 0;
    long long semiBandaConservada_ = 0;
    double diagonalMaximaConservada_ = 0;
    double pivoteMinimoConservado_ = 0;
    double pivoteRelativoConservado_ = 0;
};

} // namespace shared
