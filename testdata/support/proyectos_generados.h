#pragma once

// Project texts of regular structures of any size, written as a user would type them (kg and cm),
// for the three programs: the workloads that tests pin the written files of and that benchmarks
// time from the check to the stored results.

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <numbers>
#include <string>

namespace generados {

namespace detalle {

inline std::string Linea(std::initializer_list<double> numeros)
{
    std::string linea;
    for (double v : numeros) {
        char texto[32];
        std::snprintf(texto, sizeof texto, "%.6g", v);
        if (!linea.empty())
            linea += "  ";
        linea += texto;
    }
    return linea + "\r\n";
}

// Ten hypotheses of three load states: dead, dead and live, factored, and the wind both ways.
inline std::string Hipotesis()
{
    static const double factores[10][3] = {{1, 0, 0}, {1, 1, 0}, {1.2, 1.6, 0}, {1, 0, 1}, {1, 0, -1},
        {1, 1, 1}, {1, 1, -1}, {0.9, 0, 1.5}, {0.9, 0, -1.5}, {1.4, 0, 0}};
    std::string t = "Hipotesis\r\n";
    for (int h = 0; h < 10; ++h)
        t += Linea({static_cast<double>(h + 1), factores[h][0], factores[h][1], factores[h][2]});
    return t;
}

} // namespace detalle

// A plane frame of `vanos` bays of 5 m and `pisos` storeys of 3 m fixed at the ground, numbered
// storey by storey (columns, then beams); dead and live load on the beams, wind at the left column.
inline std::string TextoPortico(int vanos, int pisos)
{
    using detalle::Linea;
    const int porFila = vanos + 1;
    std::string t = "* KTX-PORTICO\r\n* Portico de " + std::to_string(vanos) + " vanos y " + std::to_string(pisos)
        + " pisos\r\n\r\nUnidades\r\nF  1000\r\nL  100\r\n\r\nNodos\r\n";
    for (int p = 0; p <= pisos; ++p)
        for (int c = 0; c < porFila; ++c)
            t += Linea({static_cast<double>(p * porFila + c + 1), 500.0 * c, 300.0 * p});
    t += "\r\nBarras\r\n";
    int barra = 0;
    std::string muerta, viva, viento;
    for (int p = 1; p <= pisos; ++p) {
        for (int c = 0; c < porFila; ++c)
            t += Linea({static_cast<double>(++barra), static_cast<double>((p - 1) * porFila + c + 1),
                static_cast<double>(p * porFila + c + 1)});
        const int primeraViga = barra + 1;
        for (int c = 0; c < vanos; ++c)
            t += Linea({static_cast<double>(++barra), static_cast<double>(p * porFila + c + 1),
                static_cast<double>(p * porFila + c + 2)});
        muerta += Linea({static_cast<double>(primeraViga), static_cast<double>(barra), 1});
        viva += Linea({static_cast<double>(primeraViga), static_cast<double>(barra), 2});
        const double nodo = p * porFila + 1;
        viento += Linea({nodo, nodo, 50.0 * p, 0, 0});
    }
    t += "\r\nRestricciones\r\n";
    for (int c = 1; c <= porFila; ++c)
        t += Linea({static_cast<double>(c), 1, 1, 1});
    t += "\r\nMateriales\r\n1    210000    0.00001    H    140    4200\r\n";
    t += "\r\nSecciones\r\n1    R    30   50\r\n";
    t += "\r\nAsigna.S\r\n" + Linea({1, static_cast<double>(barra), 1});
    t += "\r\nAsigna.M\r\n" + Linea({1, static_cast<double>(barra), 1});
    t += "\r\nCargas\r\n1    1    25   -Y\r\n2    1    10   -Y\r\n";
    t += "\r\nEstado\r\n1\r\nCargas.B\r\n" + muerta;
    t += "Estado\r\n2\r\nCargas.B\r\n" + viva;
    t += "Estado\r\n3\r\nCargas.N\r\n" + viento;
    t += "\r\n" + detalle::Hipotesis();
    t += "\r\nC\xE1lculo\r\n1\r\n";
    return t;
}

// A plane grid of `n` x `n` nodes 2 m apart, its border simply supported and its corners fixed,
// numbered row by row (the bars along X, then along Y); dead and live load on every bar, and a
// load at every inner node as the third load state.
inline std::string TextoEmparrillado(int n)
{
    using detalle::Linea;
    auto nodo = [n](int i, int j) { return static_cast<double>(i * n + j + 1); };
    std::string t = "* GVX-EMPARRILADO\r\n* Emparrillado de " + std::to_string(n) + " x " + std::to_string(n)
        + " nodos\r\n\r\nUnidades\r\nF  1000\r\nL  100\r\n\r\nNodos\r\n";
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            t += Linea({nodo(i, j), 200.0 * j, 200.0 * i});
    t += "\r\nBarras\r\n";
    int barra = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j + 1 < n; ++j)
            t += Linea({static_cast<double>(++barra), nodo(i, j), nodo(i, j + 1)});
    const int enX = barra;
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j < n; ++j)
            t += Linea({static_cast<double>(++barra), nodo(i, j), nodo(i + 1, j)});
    t += "\r\nRestricciones\r\n";
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const bool borde = i == 0 || j == 0 || i == n - 1 || j == n - 1;
            const bool esquina = (i == 0 || i == n - 1) && (j == 0 || j == n - 1);
            if (borde)
                t += Linea({nodo(i, j), nodo(i, j), 1, esquina ? 1.0 : 0.0, esquina ? 1.0 : 0.0});
        }
    t += "\r\nMateriales\r\n1    210000    90000    0.00001    H    140   4200\r\n";
    t += "\r\nSecciones\r\n1    R    20   40\r\n2    T    60   15   20   50\r\n";
    t += "\r\nAsigna.S\r\n" + Linea({1, static_cast<double>(enX), 1})
        + Linea({static_cast<double>(enX + 1), static_cast<double>(barra), 2});
    t += "\r\nAsigna.M\r\n" + Linea({1, static_cast<double>(barra), 1});
    t += "\r\nCargas\r\n1    1    20        -Z\r\n2    1    8         -Z\r\n";
    t += "\r\nEstado\r\n1\r\nCargas.B\r\n" + Linea({1, static_cast<double>(barra), 1});
    t += "Estado\r\n2\r\nCargas.B\r\n" + Linea({1, static_cast<double>(barra), 2});
    t += "Estado\r\n3\r\nCargas.N\r\n";
    for (int i = 1; i + 1 < n; ++i)
        t += Linea({nodo(i, 1), nodo(i, n - 2), -300, 0, 0});
    t += "\r\n" + detalle::Hipotesis();
    return t;
}

// A long vault of `lados` nodes on each half-circle arch and `anillos` arches 1.5 m apart (every
// other arch a little wider), with arch bars, chords and one diagonal in every panel, numbered arch
// by arch and standing on the feet of every other arch and of the last one; its own weight, a load at every node and a wind
// across it. 6 x 250 fills the program's 1500 nodes with 3989 bars.
inline std::string TextoBoveda(int lados, int anillos)
{
    using detalle::Linea;
    auto nodo = [lados](int k, int i) { return static_cast<double>(k * lados + i + 1); };
    std::string t = "* ZMX-Reticulados Espaciales\r\n* Boveda de " + std::to_string(anillos)
        + " arcos\r\n\r\nUnidades\r\nF 1000\r\nL 100\r\n\r\nNodos\r\n";
    for (int k = 0; k < anillos; ++k)
        for (int i = 0; i < lados; ++i) {
            const double angulo = std::numbers::pi * i / (lados - 1);
            const double radio = k % 2 == 0 ? 300.0 : 330.0;
            t += Linea({nodo(k, i), 150.0 * k, std::round(radio * std::cos(angulo) * 100) / 100,
                std::round(radio * std::sin(angulo) * 100) / 100});
        }
    t += "\r\nBarras\r\n";
    int barra = 0;
    for (int k = 0; k < anillos; ++k)
        for (int i = 0; i + 1 < lados; ++i)
            t += Linea({static_cast<double>(++barra), nodo(k, i), nodo(k, i + 1)});
    for (int k = 0; k + 1 < anillos; ++k) {
        for (int i = 0; i < lados; ++i)
            t += Linea({static_cast<double>(++barra), nodo(k, i), nodo(k + 1, i)});
        for (int i = 0; i + 1 < lados; ++i)
            t += Linea({static_cast<double>(++barra), nodo(k, i), nodo(k + 1, i + 1)});
    }
    t += "\r\nRestricciones\r\n";
    for (int k = 0; k < anillos; ++k)
        if (k % 2 == 0 || k == anillos - 1)
            for (int i : {0, lados - 1})
            t += Linea({nodo(k, i), 1, 1, 1});
    t += "\r\nMateriales\r\n   1       2100000    7.85t/m^3   A   2400\r\n";
    t += "\r\nSecciones\r\n   1     4      0       12.5\r\n";
    t += "\r\nAsigna.M\r\n" + Linea({1, static_cast<double>(barra), 1});
    t += "Asigna.S\r\n" + Linea({1, static_cast<double>(barra), 1});
    const double ultimo = nodo(anillos - 1, lados - 1);
    t += "\r\nEstado\r\n1\r\nPeso.P\r\n-Z\r\n";
    t += "\r\nEstado\r\n2\r\nCargas.N\r\n" + Linea({1, ultimo, 0, 0, -100});
    t += "\r\nEstado\r\n3\r\nCargas.N\r\n" + Linea({1, ultimo, 0, 40, 0});
    t += "\r\n" + detalle::Hipotesis();
    t += "\r\nC\xE1lculo\r\n1\r\n";
    return t;
}

} // namespace generados
