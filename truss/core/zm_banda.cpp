/*
 * Searches for a node numbering that keeps the two ends of every bar close together, since the
 * widest bar sets the band of the equations. IniciaNumeracion must come first: it sets the seed,
 * the tie rule and the starting order. MinimizaBanda then shifts the ends of the widest bar,
 * measuring with AnchoBanda after each move, and shakes the order at random between passes. The
 * best order seen is what stays in the model.
 */
#include "truss/core/zm_calc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zmx {

// The seed wraps modulo 2^32, and the high half of its 64-bit product with m is a number from 0 to
// m - 1: a seed of 2^31 and m = 10 give 5.
std::uint32_t TCalculo::Random(std::uint32_t m)
{
    Semilla = Semilla * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(Semilla) * m) >> 32);
}

void TCalculo::IniciaNumeracion()
{
    Semilla = Reloj();
    Desempate = false;
    TKantra& m = *Modelo;
    for (int k = 1; k <= m.NumNodos; ++k)
        m.Numeracion[k] = k;
}

void TCalculo::AnchoBanda()
{
    const TKantra& m = *Modelo;
    Ancho = 0;
    BarraAncha = 0;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const int d = std::abs(m.Numeracion[m.BarraJ[b]] - m.Numeracion[m.BarraI[b]]);
        // Among equally wide bars the first is kept, or with Desempate the last: for widths 3, 5,
        // 5 that is bar 2 or bar 3. Changing the rule gives a stuck search another bar to work on.
        if (Desempate ? d >= Ancho : d > Ancho) {
            Ancho = d;
            BarraAncha = b;
        }
    }
    if (BarraAncha == 0) {
        // Position 0 tells the callers that there is no widest bar to move.
        PosicionAlta = PosicionBaja = 0;
        return;
    }
    const int pi = m.Numeracion[m.BarraI[BarraAncha]];
    const int pj = m.Numeracion[m.BarraJ[BarraAncha]];
    PosicionAlta = std::max(pi, pj);
    PosicionBaja = std::min(pi, pj);
}

int LimiteSinMejora(int n)
{
    const int mitad = n / 2;
    // Half of n, with halves rounded to the even number: 25 gives 12 and 27 gives 14. Small models
    // still get 10 moves.
    const int redondeada = n % 2 == 0 || mitad % 2 == 0 ? mitad : mitad + 1;
    return std::max(10, redondeada);
}

void TCalculo::MinimizaBanda()
{
    TKantra& m = *Modelo;
    const int n = m.NumNodos;
    const long long limiteMovidas = 800LL * n;
    const long long limitePasadas = 4LL * n;
    const int limiteSinMejora = LimiteSinMejora(n);
    constexpr int limiteTrabado = 4;

    // Wider than any numbering of the model's nodes can be, so the first round saves an order and
    // restauraMejor has one to put back.
    int mejorAncho = 9999;
    std::vector<std::int32_t> mejorOrden(static_cast<std::size_t>(n) + 1, 0);
    long long pasada = 0;
    int trabado = 0;
    bool bajaAlto = true;
    bool cambio = false;

    auto guardaMejor = [&] {
        for (int k = 1; k <= n; ++k)
            mejorOrden[static_cast<std::size_t>(k)] = m.Numeracion[k];
    };
    auto restauraMejor = [&] {
        for (int k = 1; k <= n; ++k)
            m.Numeracion[k] = mejorOrden[static_cast<std::size_t>(k)];
    };
    // The nodes at positions a and b exchange their positions.
    auto intercambiaPosiciones = [&](int a, int b) {
        for (int k = 1; k <= n; ++k) {
            // The else matters: a node that has just gone from a to b must not be sent back in the
            // same step.
            if (m.Numeracion[k] == a)
                m.Numeracion[k] = b;
            else if (m.Numeracion[k] == b)
                m.Numeracion[k] = a;
        }
    };
    // Moves the widest bar's high (or low) end one place towards its other end.
    auto mueve = [&](bool alto) {
        if (BarraAncha == 0)
            return;
        const int anchoAntes = Ancho;
        const int posicion = alto ? PosicionAlta : PosicionBaja;
        // A bar between positions 9 and 4 has its high node swapped with the one at 8. With
        // distinct ends the step stays within 1..n.
        intercambiaPosiciones(posicion, alto ? posicion - 1 : posicion + 1);
        AnchoBanda();
        // The end has not moved if another bar, now the widest, reaches the same position.
        const bool quieto = (alto ? PosicionAlta : PosicionBaja) == posicion;
        // A worse or fruitless move is not undone; it makes the next round work on the other end.
        if (Ancho > anchoAntes || quieto)
            cambio = true;
        trabado = quieto ? trabado + 1 : 0;
    };
    auto perturba = [&] {
        const int r = static_cast<int>(Random(static_cast<std::uint32_t>(n - 1))) + 1;
        // Remainders 0 and 1 swap the high entry, 3 and 4 the low one, and 2 both: r = 7 swaps
        // both, r = 8 only the low. Swaps keep the numbering a permutation.
        const int resto = r % 5;
        // The high and low positions serve as node indices here.
        if (resto <= 2 && PosicionAlta >= 1)
            std::swap(m.Numeracion[PosicionAlta], m.Numeracion[r]);
        if (resto >= 2 && PosicionBaja >= 1)
            std::swap(m.Numeracion[PosicionBaja], m.Numeracion[r]);
    };

    for (;;) {
        AnchoBanda();
        ++pasada;
        long long movidas = 0;
        int sinMejora = 0;
        trabado = 0;
        do {
            ++movidas;
            if (Ancho < mejorAncho) {
                mejorAncho = Ancho;
                sinMejora = 0;
                guardaMejor();
            } else {
                ++sinMejora;
            }
            if (cambio) {
                bajaAlto = !bajaAlto;
                cambio = false;
                if (trabado >= limiteTrabado) {
                    Desempate = !Desempate;
                    trabado = 0;
                }
            }
            mueve(bajaAlto);
        } while (!(mejorAncho <= AnchoObjetivo || movidas >= limiteMovidas || sinMejora >= limiteSinMejora));
        char texto[32];
        std::snprintf(texto, sizeof texto, "Minimiza %5d", static_cast<int>(Ancho));
        Progreso().MuestraPaso(texto);
        if (pasada >= limitePasadas || mejorAncho <= AnchoObjetivo)
            break;
        // Odd passes go on from where they ended, to explore further; even ones return to the best
        // order. The band is then measured again because perturba uses its positions.
        if (pasada % 2 == 0) {
            restauraMejor();
            AnchoBanda();
        }
        perturba();
    }
    restauraMejor();
    AnchoBanda();
    // The inverse is built once, from the final order; NumeracionValida checks the two against
    // each other.
    for (int k = 1; k <= n; ++k)
        m.NumeracionInversa[m.Numeracion[k]] = k;
}

} // namespace zmx
