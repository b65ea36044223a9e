#include "truss/core/zmx_banda.h"

#include "truss/core/zmx_calc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace zmx {

namespace {

std::size_t z(int k)
{
    return static_cast<std::size_t>(k);
}

// The neighbours of every node, each list ordered by degree and then by node index: the order in
// which the level-by-level walk takes them.
struct Vecinos {
    std::vector<int> inicio; // the neighbours of node k are lista[inicio[k] .. inicio[k + 1])
    std::vector<int> lista;

    int Grado(int k) const { return inicio[z(k) + 1] - inicio[z(k)]; }
};

Vecinos ArmaVecinos(int n, const std::vector<std::pair<int, int>>& barras)
{
    Vecinos v;
    v.inicio.assign(z(n) + 2, 0);
    for (const auto& [a, b] : barras) {
        if (a < 1 || a > n || b < 1 || b > n)
            throw std::out_of_range("bar end outside the nodes");
        if (a != b) {
            ++v.inicio[z(a) + 1];
            ++v.inicio[z(b) + 1];
        }
    }
    for (int k = 1; k <= n; ++k)
        v.inicio[z(k) + 1] += v.inicio[z(k)];
    v.lista.resize(z(v.inicio[z(n) + 1]));
    std::vector<int> libre(v.inicio.begin(), v.inicio.end() - 1);
    for (const auto& [a, b] : barras)
        if (a != b) {
            v.lista[z(libre[z(a)]++)] = b;
            v.lista[z(libre[z(b)]++)] = a;
        }
    for (int k = 1; k <= n; ++k)
        std::sort(v.lista.begin() + v.inicio[z(k)], v.lista.begin() + v.inicio[z(k) + 1], [&v](int a, int b) {
            const int ga = v.Grado(a), gb = v.Grado(b);
            return ga != gb ? ga < gb : a < b;
        });
    return v;
}

// Walks the connected part of a node level by level, each node's neighbours in the order of their
// list. Marks instead of clearing keep every walk proportional to the part it covers.
class Recorrido {
public:
    Recorrido(const Vecinos& vecinos, int n)
        : vecinos_(vecinos)
        , marca_(z(n) + 1, 0)
    {
    }

    // Walks from `raiz` and returns the number of levels.
    int Desde(int raiz)
    {
        ++sello_;
        orden_.clear();
        orden_.push_back(raiz);
        marca_[z(raiz)] = sello_;
        std::size_t inicio = 0;
        int niveles = 0;
        while (inicio < orden_.size()) {
            const std::size_t fin = orden_.size();
            ultimoNivel_ = inicio;
            ++niveles;
            for (std::size_t q = inicio; q < fin; ++q) {
                const int k = orden_[q];
                for (int e = vecinos_.inicio[z(k)]; e < vecinos_.inicio[z(k) + 1]; ++e) {
                    const int w = vecinos_.lista[z(e)];
                    if (marca_[z(w)] != sello_) {
                        marca_[z(w)] = sello_;
                        orden_.push_back(w);
                    }
                }
            }
            inicio = fin;
        }
        return niveles;
    }

    // The nodes in the order of the last walk.
    const std::vector<int>& Orden() const { return orden_; }

    // The node of least degree (then of lowest index) among those visited from position `desde` on.
    int MenorGrado(std::size_t desde) const
    {
        int mejor = orden_[desde];
        for (std::size_t q = desde + 1; q < orden_.size(); ++q) {
            const int k = orden_[q];
            const int gk = vecinos_.Grado(k), gm = vecinos_.Grado(mejor);
            if (gk < gm || (gk == gm && k < mejor))
                mejor = k;
        }
        return mejor;
    }
    std::size_t UltimoNivel() const { return ultimoNivel_; }

private:
    const Vecinos& vecinos_;
    std::vector<int> marca_;
    int sello_ = 0;
    std::vector<int> orden_;
    std::size_t ultimoNivel_ = 0;
};

// A node at the far end of its part: from a node of least degree, move to the least-degree node of
// the deepest level for as long as that makes the walk deeper.
int NodoPeriferico(Recorrido& recorrido, int cualquiera)
{
    recorrido.Desde(cualquiera);
    int raiz = recorrido.MenorGrado(0);
    int niveles = recorrido.Desde(raiz);
    for (;;) {
        const int candidato = recorrido.MenorGrado(recorrido.UltimoNivel());
        const int suyos = recorrido.Desde(candidato);
        if (suyos <= niveles)
            return raiz;
        raiz = candidato;
        niveles = suyos;
    }
}

} // namespace

std::vector<std::int32_t> NumeracionPorNiveles(int n, const std::vector<std::pair<int, int>>& barras)
{
    const Vecinos vecinos = ArmaVecinos(n, barras);
    Recorrido recorrido(vecinos, n);
    std::vector<std::int32_t> posicion(z(n) + 1, 0);
    std::int32_t siguiente = 1;
    for (int k = 1; k <= n; ++k) {
        if (posicion[z(k)] != 0)
            continue;
        recorrido.Desde(NodoPeriferico(recorrido, k));
        const std::vector<int>& orden = recorrido.Orden();
        const auto tamano = static_cast<std::int32_t>(orden.size());
        for (std::int32_t q = 0; q < tamano; ++q)
            posicion[z(orden[z(q)])] = siguiente + tamano - 1 - q;
        siguiente += tamano;
    }
    return posicion;
}

int SpanDe(const std::vector<std::int32_t>& posicion, const std::vector<std::pair<int, int>>& barras)
{
    int span = 0;
    for (const auto& [a, b] : barras)
        span = std::max(span, std::abs(posicion[z(a)] - posicion[z(b)]));
    return span;
}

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
        if (Desempate ? d >= Ancho : d > Ancho) {
            Ancho = d;
            BarraAncha = b;
        }
    }
    if (BarraAncha == 0) {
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
    const int redondeada = n % 2 == 0 || mitad % 2 == 0 ? mitad : mitad + 1;
    return std::max(10, redondeada);
}

namespace {

// The search moves one bar end by one place at a time: from a numbering far wider than the band it
// can run for most of a minute and still give up on a structure whose band fits. When the current
// numbering does not fit, it starts from the level-by-level one if that is narrower.
void EmpiezaPorNiveles(TCalculo& c)
{
    TKantra& m = *c.Modelo;
    c.AnchoBanda();
    if (c.Ancho <= AnchoObjetivo)
        return;
    std::vector<std::pair<int, int>> barras;
    barras.reserve(z(m.NumBarras));
    for (int b = 1; b <= m.NumBarras; ++b)
        barras.push_back({m.BarraI[b], m.BarraJ[b]});
    const std::vector<std::int32_t> posicion = NumeracionPorNiveles(m.NumNodos, barras);
    if (SpanDe(posicion, barras) >= c.Ancho)
        return;
    for (int k = 1; k <= m.NumNodos; ++k)
        m.Numeracion[k] = posicion[z(k)];
}

} // namespace

void TCalculo::MinimizaBanda()
{
    EmpiezaPorNiveles(*this);
    TKantra& m = *Modelo;
    const int n = m.NumNodos;
    const long long limiteMovidas = 800LL * n;
    const long long limitePasadas = 4LL * n;
    const int limiteSinMejora = LimiteSinMejora(n);
    constexpr int limiteTrabado = 4;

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
        intercambiaPosiciones(posicion, alto ? posicion - 1 : posicion + 1);
        AnchoBanda();
        const bool quieto = (alto ? PosicionAlta : PosicionBaja) == posicion;
        if (Ancho > anchoAntes || quieto)
            cambio = true;
        trabado = quieto ? trabado + 1 : 0;
    };
    auto perturba = [&] {
        const int r = static_cast<int>(Random(static_cast<std::uint32_t>(n - 1))) + 1;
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
        if (pasada % 2 == 0) {
            restauraMejor();
            AnchoBanda();
        }
        perturba();
    }
    restauraMejor();
    AnchoBanda();
    for (int k = 1; k <= n; ++k)
        m.NumeracionInversa[m.Numeracion[k]] = k;
}

} // namespace zmx
