#pragma once

#include "frame/model/indexed_array.h"
#include "frame/model/model_errors.h"
#include "frame/model/model_numbers.h"
#include "frame/model/model_records.h"
#include "frame/model/model_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// What the models of the plane programs (frame and grid) do alike: nodes in the plane XY kept in
// ascending order of their user numbers, bars between them, bar-load assignments, node loads and
// the geometry queries. Each operation takes the model, whose lists carry the same names in both.
namespace frame {

// One bar-load assignment. The load number is 16-bit: a byte would drop the loads numbered above 255.
struct TCargaBarra {
    std::uint16_t Barra = 0;
    std::uint8_t Estado = 0;
    std::uint16_t Carga = 0;
};

template <std::size_t N>
struct TCargasBarra {
    static constexpr int capacidad = static_cast<int>(N);
    std::uint16_t Num = 0;
    Array1<TCargaBarra, N> Item;
};

// Load states of a hypothesis and load numbers of a table of load definitions.
inline constexpr int MaxEstadosCarga = 9;
inline constexpr int MaxNumeroCarga = 9999;

// Adds node Nro or replaces the coordinates and flag of the node of that number.
template <class M>
void AgregaNodoPlano(M& m, double Nro, double X, double Y, double Art)
{
    m.Error.Limpia();
    std::uint16_t nro;
    if (!NumeroUsuario(Nro, nro)) {
        m.Error.Falla(ErrNumeroFueraDeRango);
        return;
    }
    int k = m.BuscaNodo(nro);
    const bool nuevo = k == 0;
    if (nuevo) {
        k = m.NumNodos + 1;
        if (k > static_cast<int>(decltype(m.NodoX)::capacity))
            m.Error.Falla(ErrMaxNodos);
        if (k > 1 && nro <= m.NodoNro[k - 1])
            m.Error.Falla(ErrNumeracion);
    }
    // Compared as stored, so a node is refused exactly when it would coincide in the model.
    const float x = static_cast<float>(X);
    const float y = static_cast<float>(Y);
    if (!m.Error.flag) {
        const int count = nuevo ? k - 1 : m.NumNodos;
        for (int i = 1; i <= count; ++i)
            if (i != k && std::fabs(double(m.NodoX[i]) - double(x)) < m.ToleranciaNodos
                && std::fabs(double(m.NodoY[i]) - double(y)) < m.ToleranciaNodos)
                m.Error.Falla(ErrNodoCoincidente, i);
    }
    if (m.Error.flag)
        return;
    if (nuevo)
        m.NumNodos = static_cast<std::uint16_t>(k);
    m.NodoX[k] = x;
    m.NodoY[k] = y;
    m.NodoNro[k] = nro;
    m.NodoArt[k] = Bandera(Art);
}

// Adds bar Nro between the nodes numbered NodoI and NodoJ, or gives the bar of that number new ends
// and releases; section and material stay as they are. With `refusaMismoNodo` a bar from a node to
// itself is refused as a node j not above node i. The bar's index, 0 when refused.
template <class M>
int AgregaBarraPlana(M& m, double Nro, double NodoI, double NodoJ, double ArtI, double ArtJ, bool refusaMismoNodo)
{
    m.Error.Limpia();
    std::uint16_t nro;
    if (!NumeroUsuario(Nro, nro)) {
        m.Error.Falla(ErrNumeroFueraDeRango);
        return 0;
    }
    int k = m.BuscaBarra(nro);
    const bool nueva = k == 0;
    if (nueva) {
        k = m.NumBarras + 1;
        if (k > static_cast<int>(decltype(m.BarraI)::capacity))
            m.Error.Falla(ErrMaxBarras);
        if (k > 1 && nro <= m.BarraNro[k - 1])
            m.Error.Falla(ErrNumeracion);
    }
    auto busca = [&m](std::uint16_t n) { return m.BuscaNodo(n); };
    const int ni = BuscaReal(NodoI, busca);
    const int nj = BuscaReal(NodoJ, busca);
    if (!m.Error.flag) {
        if (nj == 0)
            m.Error.Falla(ErrNodoJNoExiste);
        if (ni == 0)
            m.Error.Falla(ErrNodoINoExiste);
    }
    if (!m.Error.flag && (nj < ni || (refusaMismoNodo && nj == ni)))
        m.Error.Falla(ErrNodoJMenor);
    if (!m.Error.flag) {
        const int count = nueva ? k - 1 : m.NumBarras;
        for (int b = 1; b <= count; ++b)
            if (b != k && m.BarraI[b] == ni && m.BarraJ[b] == nj)
                m.Error.Falla(ErrBarraIgual, b);
    }
    if (m.Error.flag)
        return 0;
    if (nueva)
        m.NumBarras = static_cast<std::uint16_t>(k);
    m.BarraI[k] = static_cast<std::uint16_t>(ni);
    m.BarraJ[k] = static_cast<std::uint16_t>(nj);
    m.BarraNro[k] = nro;
    m.BarraRel[k] = static_cast<std::uint8_t>(2 * Bandera(ArtI) + Bandera(ArtJ));
    return k;
}

// Removes the node of index k that no bar uses: the later nodes move down one index and the bar
// ends follow them. The caller moves its supports and node loads.
template <class M>
void SacaNodoPlano(M& m, int k)
{
    for (int i = k; i < m.NumNodos; ++i) {
        m.NodoX[i] = m.NodoX[i + 1];
        m.NodoY[i] = m.NodoY[i + 1];
        m.NodoNro[i] = m.NodoNro[i + 1];
        m.NodoArt[i] = m.NodoArt[i + 1];
    }
    --m.NumNodos;
    for (int b = 1; b <= m.NumBarras; ++b) {
        if (m.BarraI[b] > k)
            --m.BarraI[b];
        if (m.BarraJ[b] > k)
            --m.BarraJ[b];
    }
}

// The bar-load assignments after bar k was removed: its own go with it, the later bars keep
// theirs under their new index.
template <std::size_t N>
void SacaCargasDeBarra(TCargasBarra<N>& cargas, int k)
{
    int kept = 0;
    for (int a = 1; a <= cargas.Num; ++a) {
        TCargaBarra carga = cargas.Item[a];
        if (carga.Barra == k)
            continue;
        if (carga.Barra > k)
            --carga.Barra;
        cargas.Item[++kept] = carga;
    }
    cargas.Num = static_cast<std::uint16_t>(kept);
}

// Bars Desde..Hasta (user numbers): the index of the first and the count; 0 with the error set
// when either is missing or the range runs backwards.
template <class M>
int RangoDeBarras(M& m, double Desde, double Hasta, int& desde)
{
    auto busca = [&m](std::uint16_t n) { return m.BuscaBarra(n); };
    desde = BuscaReal(Desde, busca);
    const int hasta = BuscaReal(Hasta, busca);
    if (desde == 0 || hasta == 0) {
        m.Error.Falla(ErrBarraNoExiste);
        return 0;
    }
    if (hasta < desde) {
        m.Error.Falla(ErrBarraHasta);
        return 0;
    }
    return hasta - desde + 1;
}

// Gives the bars Desde..Hasta a section or material number 0..definidos (0: none).
template <class M, std::size_t N>
void AsignaABarrasPlano(M& m, double Desde, double Hasta, double numero, int definidos, std::int32_t noDefinido,
    Array1<std::uint8_t, N>& destino)
{
    m.Error.Limpia();
    int desde = 0;
    const int cuantas = RangoDeBarras(m, Desde, Hasta, desde);
    if (m.Error.flag)
        return;
    const long long n = Truncado(numero);
    if (n < 0 || n > definidos) {
        m.Error.Falla(noDefinido);
        return;
    }
    for (int b = desde; b < desde + cuantas; ++b)
        destino[b] = static_cast<std::uint8_t>(n);
}

// Assigns defined load Carga to the bars Desde..Hasta in load state Estado.
template <class M>
void AsignaCargasPlano(M& m, ModelTables& tablas, int Estado, double Desde, double Hasta, double Carga)
{
    m.Error.Limpia();
    if (Estado < 1 || Estado > MaxEstadosCarga) {
        m.Error.Falla(ErrEstadoCarga);
        return;
    }
    int desde = 0;
    const int cuantas = RangoDeBarras(m, Desde, Hasta, desde);
    if (m.Error.flag)
        return;
    const long long carga = Truncado(Carga);
    if (carga < 0 || carga > MaxNumeroCarga)
        m.Error.Falla(ErrNumeroCarga);
    else if (!tablas.ExisteCarga(static_cast<int>(carga)))
        m.Error.Falla(ErrCargaNoDefinida);
    else if (m.CargasBarra.Num + cuantas > m.CargasBarra.capacidad)
        m.Error.Falla(ErrMaxCargasBarra);
    if (m.Error.flag)
        return;
    for (int b = desde; b < desde + cuantas; ++b) {
        TCargaBarra& a = m.CargasBarra.Item[++m.CargasBarra.Num];
        a.Barra = static_cast<std::uint16_t>(b);
        a.Estado = static_cast<std::uint8_t>(Estado);
        a.Carga = static_cast<std::uint16_t>(carga);
    }
}

// Appends a node load in state Estado for every node between the nodes numbered Desde and Hasta.
template <class M>
void CargasNodosPlano(M& m, ModelTables& tablas, int Estado, double Desde, double Hasta, double F1, double F2,
    double F3)
{
    m.Error.Limpia();
    if (Estado < 1 || Estado > MaxEstadosCarga) {
        m.Error.Falla(ErrEstadoCarga);
        return;
    }
    auto busca = [&m](std::uint16_t n) { return m.BuscaNodo(n); };
    const int desde = BuscaReal(Desde, busca);
    const int hasta = BuscaReal(Hasta, busca);
    if (desde == 0 || hasta == 0)
        m.Error.Falla(ErrNodoNoExiste);
    else if (hasta < desde)
        m.Error.Falla(ErrNodoHasta);
    if (m.Error.flag)
        return;
    for (int i = desde; i <= hasta; ++i)
        tablas.AgregaCargaNodo(i, m.NodoNro[i], Estado, F1, F2, F3);
}

template <class M>
double LongBarraPlana(const M& m, int b)
{
    return std::hypot(double(m.NodoX[m.BarraJ[b]]) - m.NodoX[m.BarraI[b]],
        double(m.NodoY[m.BarraJ[b]]) - m.NodoY[m.BarraI[b]]);
}

template <class M>
double AnguloBarraPlana(const M& m, int b)
{
    return AnguloDireccion(double(m.NodoX[m.BarraJ[b]]) - m.NodoX[m.BarraI[b]],
        double(m.NodoY[m.BarraJ[b]]) - m.NodoY[m.BarraI[b]]);
}

// True when the bar runs more along X than along Y.
template <class M>
bool EsHorizontalPlana(const M& m, int b)
{
    return std::fabs(double(m.NodoX[m.BarraI[b]]) - m.NodoX[m.BarraJ[b]])
        > std::fabs(double(m.NodoY[m.BarraI[b]]) - m.NodoY[m.BarraJ[b]]);
}

// Bounding box of the nodes; the outputs are left as they are when there is no node.
template <class M>
void ExtremosPlanos(const M& m, double& XMin, double& YMin, double& XMax, double& YMax)
{
    if (m.NumNodos == 0)
        return;
    XMin = XMax = m.NodoX[1];
    YMin = YMax = m.NodoY[1];
    for (int i = 2; i <= m.NumNodos; ++i) {
        XMin = std::min<double>(XMin, m.NodoX[i]);
        XMax = std::max<double>(XMax, m.NodoX[i]);
        YMin = std::min<double>(YMin, m.NodoY[i]);
        YMax = std::max<double>(YMax, m.NodoY[i]);
    }
}

// Lowest bar index with an end at node n, 0 when none.
template <class M>
int BarraDelNodoPlana(const M& m, int n)
{
    for (int b = 1; b <= m.NumBarras; ++b)
        if (m.BarraI[b] == n || m.BarraJ[b] == n)
            return b;
    return 0;
}

} // namespace frame
