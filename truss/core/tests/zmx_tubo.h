#pragma once

#include "truss/core/zmx_base.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A long tube-shaped vault for the renumbering's tests and benchmark: `lados` nodes on each half
// circle arch, `anillos` arches along X, arch bars, chords joining the arches and one diagonal in
// every panel. 6 x 250 fills the model's 1500 nodes with 3989 bars. Every other arch is a little
// wider: with straight chords every node would lie on a line between flat panels and the vault
// would be all but a mechanism. The same structure can be given its node numbers in several
// orders, so that a solve under one numbering can be compared node by node with another.
namespace tubo {

enum class Orden {
    PorAnillos,          // arch after arch: the band is as narrow as the vault allows
    PorAnillosInvertido, // the same read backwards
    PorCordones,         // chord after chord: the band spans a whole chord
    PorCordonesInvertido,
    Mezclado,            // a fixed shuffle
};

struct Tubo {
    int lados = 6;
    int anillos = 250;
    double radio = 3.0; // m
    double paso = 1.5;  // m between arches

    int Nodos() const { return lados * anillos; }
    int Barras() const { return (lados - 1) * anillos + (2 * lados - 1) * (anillos - 1); }
    // Position of node (arch k, side i) in the list that Numeros returns.
    int Lugar(int k, int i) const { return k * lados + i; }
};

// The user number of every node, node (k, i) at Lugar(k, i).
inline std::vector<int> Numeros(const Tubo& t, Orden orden)
{
    const int n = t.Nodos();
    std::vector<int> numero(static_cast<std::size_t>(n));
    for (int k = 0; k < t.anillos; ++k)
        for (int i = 0; i < t.lados; ++i) {
            const int porAnillos = t.Lugar(k, i) + 1;
            const int porCordones = i * t.anillos + k + 1;
            int v = porAnillos;
            if (orden == Orden::PorAnillosInvertido)
                v = n + 1 - porAnillos;
            else if (orden == Orden::PorCordones)
                v = porCordones;
            else if (orden == Orden::PorCordonesInvertido)
                v = n + 1 - porCordones;
            numero[static_cast<std::size_t>(t.Lugar(k, i))] = v;
        }
    if (orden == Orden::Mezclado) {
        // The engine's output sequence is fixed by the standard; the shuffle is written out so that
        // no library's distribution decides it.
        std::mt19937 azar(20240611u);
        for (int a = n - 1; a > 0; --a)
            std::swap(numero[static_cast<std::size_t>(a)], numero[static_cast<std::size_t>(azar() % (a + 1))]);
    }
    return numero;
}

// The two nodes (as Lugar) of every bar, in bar number order: the arch bars of every arch, then
// for every bay its chords and its diagonals.
inline std::vector<std::pair<int, int>> Barras(const Tubo& t)
{
    std::vector<std::pair<int, int>> barras;
    barras.reserve(static_cast<std::size_t>(t.Barras()));
    for (int k = 0; k < t.anillos; ++k)
        for (int i = 0; i + 1 < t.lados; ++i)
            barras.push_back({t.Lugar(k, i), t.Lugar(k, i + 1)});
    for (int k = 0; k + 1 < t.anillos; ++k) {
        for (int i = 0; i < t.lados; ++i)
            barras.push_back({t.Lugar(k, i), t.Lugar(k + 1, i)});
        for (int i = 0; i + 1 < t.lados; ++i)
            barras.push_back({t.Lugar(k, i), t.Lugar(k + 1, i + 1)});
    }
    return barras;
}

// Adds the vault's nodes under `numero` (from Numeros) and its bars, numbered 1.. in the order of
// Barras, to a model that has just been cleared.
inline void Arma(zmx::TKantra& m, const Tubo& t, const std::vector<int>& numero)
{
    auto revisa = [&m](const char* que) {
        if (m.Error.code != 0)
            throw std::runtime_error(std::string(que) + ": " + m.TextoError());
    };
    for (int k = 0; k < t.anillos; ++k)
        for (int i = 0; i < t.lados; ++i) {
            const double angulo = std::numbers::pi * i / (t.lados - 1);
            const double radio = k % 2 == 0 ? t.radio : 1.1 * t.radio;
            m.AgregaNodo(numero[static_cast<std::size_t>(t.Lugar(k, i))], t.paso * k, radio * std::cos(angulo),
                radio * std::sin(angulo));
            revisa("node");
        }
    int b = 0;
    for (const auto& [a, c] : Barras(t)) {
        m.AgregaBarra(++b, numero[static_cast<std::size_t>(a)], numero[static_cast<std::size_t>(c)], 1.0, 0);
        revisa("bar");
    }
}

// The node (as Lugar) that AgregaCubo joins to many others: side 0 of the middle arch.
inline int Cubo(const Tubo& t)
{
    return t.Lugar(t.anillos / 2, 0);
}

// Joins the hub (Cubo) by one more bar each to `radios` nodes spread evenly over those it has no bar
// to yet, numbered on from the vault's last bar. A node with d neighbours needs d / 2 positions on
// at least one side of its own, so with more than 138 the vault can no longer fit the band.
inline void AgregaCubo(zmx::TKantra& m, const Tubo& t, const std::vector<int>& numero, int radios)
{
    const int cubo = Cubo(t);
    std::vector<bool> vecino(static_cast<std::size_t>(t.Nodos()), false);
    vecino[static_cast<std::size_t>(cubo)] = true;
    for (const auto& [a, c] : Barras(t))
        if (a == cubo || c == cubo)
            vecino[static_cast<std::size_t>(a == cubo ? c : a)] = true;
    std::vector<int> libres;
    for (int q = 0; q < t.Nodos(); ++q)
        if (!vecino[static_cast<std::size_t>(q)])
            libres.push_back(q);
    if (static_cast<int>(libres.size()) < radios)
        throw std::runtime_error("the vault has too few nodes for the hub");
    int b = m.NumBarras;
    for (int r = 0; r < radios; ++r) {
        const int q = libres[static_cast<std::size_t>(r) * libres.size() / static_cast<std::size_t>(radios)];
        m.AgregaBarra(++b, numero[static_cast<std::size_t>(cubo)], numero[static_cast<std::size_t>(q)], 1.0, 0);
        if (m.Error.code != 0)
            throw std::runtime_error("hub bar: " + m.TextoError());
    }
}

} // namespace tubo
