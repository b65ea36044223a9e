#include "truss/core/zmx_banda.h"

#include "truss/core/zmx_calc.h"

#include <algorithm>
#include <bit>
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

// A list of values for every node 1..n, all in one array: the values of node k are
// lista[inicio[k] .. inicio[k + 1]).
struct ListasPorNodo {
    std::vector<int> inicio;
    std::vector<int> lista;

    int Grado(int k) const { return inicio[z(k) + 1] - inicio[z(k)]; }
};

// The lists `recorre(agrega)` fills by calling agrega(k, valor) for every value of every node k, in
// the order it calls them; it is called twice, to count and then to fill.
template <class Recorre> ListasPorNodo ArmaListas(int n, Recorre recorre)
{
    ListasPorNodo l;
    l.inicio.assign(z(n) + 2, 0);
    recorre([&l](int k, int) { ++l.inicio[z(k) + 1]; });
    for (int k = 1; k <= n; ++k)
        l.inicio[z(k) + 1] += l.inicio[z(k)];
    l.lista.resize(z(l.inicio[z(n) + 1]));
    std::vector<int> libre(l.inicio.begin(), l.inicio.end() - 1);
    recorre([&l, &libre](int k, int valor) { l.lista[z(libre[z(k)]++)] = valor; });
    return l;
}

// The neighbours of every node, each list ordered by degree and then by node index: the order in
// which the level-by-level walk takes them.
using Vecinos = ListasPorNodo;

Vecinos ArmaVecinos(int n, const std::vector<std::pair<int, int>>& barras)
{
    for (const auto& [a, b] : barras)
        if (a < 1 || a > n || b < 1 || b > n)
            throw std::out_of_range("bar end outside the nodes");
    Vecinos v = ArmaListas(n, [&barras](auto agrega) {
        for (const auto& [a, b] : barras)
            if (a != b) {
                agrega(a, b);
                agrega(b, a);
            }
    });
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
        inicioNivel_.clear();
        orden_.push_back(raiz);
        marca_[z(raiz)] = sello_;
        std::size_t inicio = 0;
        int niveles = 0;
        while (inicio < orden_.size()) {
            const std::size_t fin = orden_.size();
            ultimoNivel_ = inicio;
            inicioNivel_.push_back(inicio);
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
    // Nodes of the last walk within r steps of its root (r below its number of levels).
    std::size_t HastaNivel(std::size_t r) const
    {
        return r + 1 < inicioNivel_.size() ? inicioNivel_[r + 1] : orden_.size();
    }

private:
    const Vecinos& vecinos_;
    std::vector<int> marca_;
    int sello_ = 0;
    std::vector<int> orden_;
    std::size_t ultimoNivel_ = 0;
    std::vector<std::size_t> inicioNivel_; // where each level of the last walk starts in orden_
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

namespace {

int DivideHaciaArriba(std::size_t a, std::size_t b)
{
    return static_cast<int>((a + b - 1) / b);
}

// Neighbour lists are ordered by node index among nodes of one degree, so a repeated bar's other
// end comes next to itself.
int MayorNumeroDeVecinos(const Vecinos& vecinos, int n)
{
    int mayor = 0;
    for (int k = 1; k <= n; ++k) {
        int distintos = 0;
        for (int e = vecinos.inicio[z(k)]; e < vecinos.inicio[z(k) + 1]; ++e)
            if (e == vecinos.inicio[z(k)] || vecinos.lista[z(e)] != vecinos.lista[z(e) - 1])
                ++distintos;
        mayor = std::max(mayor, distintos);
    }
    return mayor;
}

} // namespace

int SpanMinimo(int n, const std::vector<std::pair<int, int>>& barras, int objetivo)
{
    const Vecinos vecinos = ArmaVecinos(n, barras);
    int cota = DivideHaciaArriba(z(MayorNumeroDeVecinos(vecinos, n)), 2);
    if (cota > objetivo)
        return cota;
    Recorrido recorrido(vecinos, n);
    // Per connected part, by its lowest node index: the most levels of a walk from one of its nodes.
    std::vector<int> nivelesDeParte(z(n) + 1, 0);
    std::vector<int> parte(z(n) + 1, 0);
    std::vector<std::size_t> nodosDeParte(z(n) + 1, 0);
    for (int k = 1; k <= n; ++k) {
        const int niveles = recorrido.Desde(k);
        for (int r = 1; r < niveles; ++r)
            cota = std::max(cota, DivideHaciaArriba(recorrido.HastaNivel(z(r)) - 1, 2 * z(r)));
        if (parte[z(k)] == 0) {
            for (int w : recorrido.Orden())
                parte[z(w)] = k;
            nodosDeParte[z(k)] = recorrido.Orden().size();
        }
        int& mas = nivelesDeParte[z(parte[z(k)])];
        mas = std::max(mas, niveles);
        if (cota > objetivo)
            return cota;
    }
    for (int k = 1; k <= n; ++k)
        if (nivelesDeParte[z(k)] > 1)
            cota = std::max(cota, DivideHaciaArriba(nodosDeParte[z(k)] - 1, z(nivelesDeParte[z(k)] - 1)));
    return cota;
}

int SpanDe(const std::vector<std::int32_t>& posicion, const std::vector<std::pair<int, int>>& barras)
{
    int span = 0;
    for (const auto& [a, b] : barras)
        span = std::max(span, std::abs(posicion[z(a)] - posicion[z(b)]));
    return span;
}

namespace {

// The high and low positions of the ends of the widest bar (c.BarraAncha, 0 for none) under a
// numbering: `posicion(nodo)`, and `extremo(barra, j)` the bar's end node (its j end or its i end).
template <class Posicion, class Extremo>
void PosicionesDeLaBarraAncha(TCalculo& c, Posicion posicion, Extremo extremo)
{
    if (c.BarraAncha == 0) {
        c.PosicionAlta = c.PosicionBaja = 0;
        return;
    }
    const int pi = posicion(extremo(c.BarraAncha, false));
    const int pj = posicion(extremo(c.BarraAncha, true));
    c.PosicionAlta = std::max(pi, pj);
    c.PosicionBaja = std::min(pi, pj);
}

} // namespace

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
    PosicionesDeLaBarraAncha(*this, [&m](int nodo) { return static_cast<int>(m.Numeracion[nodo]); },
        [&m](int barra, bool j) { return static_cast<int>(j ? m.BarraJ[barra] : m.BarraI[barra]); });
}

int LimiteSinMejora(int n)
{
    const int mitad = n / 2;
    const int redondeada = n % 2 == 0 || mitad % 2 == 0 ? mitad : mitad + 1;
    return std::max(10, redondeada);
}

namespace {

// The bars of a model as pairs of node indices, in bar order.
std::vector<std::pair<int, int>> BarrasDe(const TKantra& m)
{
    std::vector<std::pair<int, int>> barras;
    barras.reserve(z(m.NumBarras));
    for (int b = 1; b <= m.NumBarras; ++b)
        barras.push_back({m.BarraI[b], m.BarraJ[b]});
    return barras;
}

// The search moves one bar end by one place at a time: from a numbering far wider than the band it
// can run for most of a minute and still give up on a structure whose band fits. When the current
// numbering, of span c.Ancho, does not fit, it starts from the level-by-level one if that is
// narrower.
void EmpiezaPorNiveles(TCalculo& c, const std::vector<std::pair<int, int>>& barras)
{
    TKantra& m = *c.Modelo;
    const std::vector<std::int32_t> posicion = NumeracionPorNiveles(m.NumNodos, barras);
    if (SpanDe(posicion, barras) >= c.Ancho)
        return;
    for (int k = 1; k <= m.NumNodos; ++k)
        m.Numeracion[k] = posicion[z(k)];
}

// The span of the current numbering in the progress box.
void MuestraAncho(TCalculo& c)
{
    char texto[32];
    std::snprintf(texto, sizeof texto, "Minimiza %5d", static_cast<int>(c.Ancho));
    c.Progreso().MuestraPaso(texto);
}

// A numbering that fits ends the search after its first move, which lowers the widest bar's high
// end by one place and is undone when the best numbering is taken back; the progress box shows the
// span that move left.
void DaUnaMovida(TCalculo& c)
{
    TKantra& m = *c.Modelo;
    auto intercambia = [&m](int a, int b) {
        for (int k = 1; k <= m.NumNodos; ++k) {
            if (m.Numeracion[k] == a)
                m.Numeracion[k] = b;
            else if (m.Numeracion[k] == b)
                m.Numeracion[k] = a;
        }
    };
    const int alta = c.PosicionAlta;
    const bool mueve = c.BarraAncha != 0;
    if (mueve) {
        intercambia(alta, alta - 1);
        c.AnchoBanda();
    }
    MuestraAncho(c);
    if (mueve)
        intercambia(alta, alta - 1);
    c.AnchoBanda();
}

// The span of every bar under a numbering that the search changes two nodes at a time, and the bars
// grouped by span, one bit per bar in bar order: an exchange measures again only the bars of the two
// nodes, the widest span moves by one place at most on a move, and the first or last bar of a span
// is found from its group's words without reading every bar.
class SpansDeBarras {
public:
    explicit SpansDeBarras(const TKantra& m)
        : numBarras_(m.NumBarras)
        , palabras_(z(m.NumBarras) / 64 + 1)
        , resumenes_((palabras_ + 63) / 64)
        , extremos_(z(m.NumBarras) + 1)
        , barrasDe_(ArmaListas(m.NumNodos, [&m](auto agrega) {
            for (int b = 1; b <= m.NumBarras; ++b) {
                agrega(m.BarraI[b], b);
                if (m.BarraJ[b] != m.BarraI[b])
                    agrega(m.BarraJ[b], b);
            }
        }))
        , span_(z(m.NumBarras) + 1, 0)
        , posicion_(z(m.NumNodos) + 1, 0)
        , nodoEn_(z(m.NumNodos) + 1, 0)
    {
        const int n = m.NumNodos;
        for (int b = 1; b <= numBarras_; ++b)
            extremos_[z(b)] = {m.BarraI[b], m.BarraJ[b]};
        for (int k = 1; k <= n; ++k)
            posicion_[z(k)] = m.Numeracion[k];
        for (int k = 1; k <= n; ++k)
            nodoEn_[z(posicion_[z(k)])] = k;
        for (int b = 1; b <= numBarras_; ++b) {
            span_[z(b)] = SpanMedido(b);
            Pon(b);
        }
        BajaAncho();
    }

    int Posicion(int nodo) const { return posicion_[z(nodo)]; }
    int NodoEn(int posicion) const { return nodoEn_[z(posicion)]; }
    int Ancho() const { return ancho_; }
    int Extremo(int barra, bool j) const { return j ? extremos_[z(barra)].second : extremos_[z(barra)].first; }

    // Nodes a and b exchange their positions.
    void Intercambia(int a, int b)
    {
        std::swap(posicion_[z(a)], posicion_[z(b)]);
        nodoEn_[z(posicion_[z(a)])] = a;
        nodoEn_[z(posicion_[z(b)])] = b;
        MideBarrasDe(a);
        MideBarrasDe(b);
        BajaAncho();
    }

    // Every node takes its position from `posicion` (element k for node k).
    void Toma(const std::vector<std::int32_t>& posicion)
    {
        for (std::size_t k = 1; k < posicion_.size(); ++k) {
            posicion_[k] = posicion[k];
            nodoEn_[z(posicion[k])] = static_cast<int>(k);
        }
        for (int b = 1; b <= numBarras_; ++b)
            Mide(b);
        BajaAncho();
    }

    // The first bar of the widest span, or with `ultima` the last; with `ultima` a widest span of 0
    // counts as well. 0 when no bar counts.
    int BarraAncha(bool ultima) const
    {
        if (numBarras_ == 0 || (!ultima && ancho_ == 0))
            return 0;
        const std::uint64_t* resumen = resumen_.data() + z(ancho_) * resumenes_;
        const std::uint64_t* bits = bits_.data() + z(ancho_) * palabras_;
        if (!ultima) {
            std::size_t r = 0;
            while (resumen[r] == 0)
                ++r;
            const std::size_t w = r * 64 + z(std::countr_zero(resumen[r]));
            return static_cast<int>(w * 64 + z(std::countr_zero(bits[w])));
        }
        std::size_t r = resumenes_ - 1;
        while (resumen[r] == 0)
            --r;
        const std::size_t w = r * 64 + 63 - z(std::countl_zero(resumen[r]));
        return static_cast<int>(w * 64 + 63 - z(std::countl_zero(bits[w])));
    }

private:
    int SpanMedido(int b) const
    {
        return std::abs(posicion_[z(extremos_[z(b)].first)] - posicion_[z(extremos_[z(b)].second)]);
    }

    void MideBarrasDe(int nodo)
    {
        for (int e = barrasDe_.inicio[z(nodo)]; e < barrasDe_.inicio[z(nodo) + 1]; ++e)
            Mide(barrasDe_.lista[z(e)]);
    }

    void Mide(int b)
    {
        const int span = SpanMedido(b);
        if (span == span_[z(b)])
            return;
        Saca(b);
        span_[z(b)] = span;
        Pon(b);
    }

    void Pon(int b)
    {
        const std::size_t s = z(span_[z(b)]);
        if (s >= cuenta_.size()) {
            cuenta_.resize(s + 1, 0);
            bits_.resize((s + 1) * palabras_, 0);
            resumen_.resize((s + 1) * resumenes_, 0);
        }
        const std::size_t w = z(b) / 64;
        bits_[s * palabras_ + w] |= std::uint64_t{1} << (z(b) % 64);
        resumen_[s * resumenes_ + w / 64] |= std::uint64_t{1} << (w % 64);
        ++cuenta_[s];
        ancho_ = std::max(ancho_, span_[z(b)]);
    }

    void Saca(int b)
    {
        const std::size_t s = z(span_[z(b)]);
        const std::size_t w = z(b) / 64;
        std::uint64_t& palabra = bits_[s * palabras_ + w];
        palabra &= ~(std::uint64_t{1} << (z(b) % 64));
        if (palabra == 0)
            resumen_[s * resumenes_ + w / 64] &= ~(std::uint64_t{1} << (w % 64));
        --cuenta_[s];
    }

    // The widest span after bars left it.
    void BajaAncho()
    {
        while (ancho_ > 0 && cuenta_[z(ancho_)] == 0)
            --ancho_;
    }

    int numBarras_;
    std::size_t palabras_;  // words of bits per span
    std::size_t resumenes_; // words of a span's summary: bit w set while its word w has a bar
    std::vector<std::pair<int, int>> extremos_;
    ListasPorNodo barrasDe_;    // the bars of every node
    std::vector<int> span_;     // by bar
    std::vector<int> posicion_; // by node
    std::vector<int> nodoEn_;   // by position
    std::vector<int> cuenta_;   // bars of each span
    std::vector<std::uint64_t> bits_;
    std::vector<std::uint64_t> resumen_;
    int ancho_ = 0;
};

// The search from the current numbering (see MinimizaBanda); leaves the best numbering found.
void BuscaNumeracion(TCalculo& c)
{
    TKantra& m = *c.Modelo;
    const int n = m.NumNodos;
    const long long limiteMovidas = 800LL * n;
    const long long limitePasadas = 4LL * n;
    const int limiteSinMejora = LimiteSinMejora(n);
    constexpr int limiteTrabado = 4;

    SpansDeBarras spans(m);
    int mejorAncho = 9999;
    std::vector<std::int32_t> mejorOrden(static_cast<std::size_t>(n) + 1, 0);
    long long pasada = 0;
    int trabado = 0;
    bool bajaAlto = true;
    bool cambio = false;

    // The widest bar as AnchoBanda finds it, under the current tie rule.
    auto anchoBanda = [&] {
        c.Ancho = spans.Ancho();
        c.BarraAncha = spans.BarraAncha(c.Desempate);
        PosicionesDeLaBarraAncha(c, [&spans](int nodo) { return spans.Posicion(nodo); },
            [&spans](int barra, bool j) { return spans.Extremo(barra, j); });
    };
    auto guardaMejor = [&] {
        for (int k = 1; k <= n; ++k)
            mejorOrden[static_cast<std::size_t>(k)] = spans.Posicion(k);
    };
    // Moves the widest bar's high (or low) end one place towards its other end.
    auto mueve = [&](bool alto) {
        if (c.BarraAncha == 0)
            return;
        const int anchoAntes = c.Ancho;
        const int posicion = alto ? c.PosicionAlta : c.PosicionBaja;
        spans.Intercambia(spans.NodoEn(posicion), spans.NodoEn(alto ? posicion - 1 : posicion + 1));
        anchoBanda();
        const bool quieto = (alto ? c.PosicionAlta : c.PosicionBaja) == posicion;
        if (c.Ancho > anchoAntes || quieto)
            cambio = true;
        trabado = quieto ? trabado + 1 : 0;
    };
    auto perturba = [&] {
        const int r = static_cast<int>(c.Random(static_cast<std::uint32_t>(n - 1))) + 1;
        const int resto = r % 5;
        // The high and low positions serve as node indices here.
        if (resto <= 2 && c.PosicionAlta >= 1)
            spans.Intercambia(c.PosicionAlta, r);
        if (resto >= 2 && c.PosicionBaja >= 1)
            spans.Intercambia(c.PosicionBaja, r);
    };

    for (;;) {
        anchoBanda();
        ++pasada;
        long long movidas = 0;
        int sinMejora = 0;
        trabado = 0;
        do {
            ++movidas;
            if (c.Ancho < mejorAncho) {
                mejorAncho = c.Ancho;
                sinMejora = 0;
                guardaMejor();
            } else {
                ++sinMejora;
            }
            if (cambio) {
                bajaAlto = !bajaAlto;
                cambio = false;
                if (trabado >= limiteTrabado) {
                    c.Desempate = !c.Desempate;
                    trabado = 0;
                }
            }
            mueve(bajaAlto);
        } while (!(mejorAncho <= AnchoObjetivo || movidas >= limiteMovidas || sinMejora >= limiteSinMejora));
        MuestraAncho(c);
        if (pasada >= limitePasadas || mejorAncho <= AnchoObjetivo)
            break;
        if (pasada % 2 == 0) {
            spans.Toma(mejorOrden);
            anchoBanda();
        }
        perturba();
    }
    for (int k = 1; k <= n; ++k)
        m.Numeracion[k] = mejorOrden[static_cast<std::size_t>(k)];
    c.AnchoBanda();
}

} // namespace

void TCalculo::MinimizaBanda()
{
    TKantra& m = *Modelo;
    AnchoBanda();
    bool busca = false;
    if (Ancho > AnchoObjetivo) {
        const std::vector<std::pair<int, int>> barras = BarrasDe(m);
        EmpiezaPorNiveles(*this, barras);
        AnchoBanda();
        // Where no numbering fits there is nothing to search for: the band is refused with the
        // narrower of the two numberings.
        busca = Ancho > AnchoObjetivo && SpanMinimo(m.NumNodos, barras, AnchoObjetivo) <= AnchoObjetivo;
        if (Ancho > AnchoObjetivo && !busca)
            MuestraAncho(*this);
    }
    if (busca)
        BuscaNumeracion(*this);
    else if (Ancho <= AnchoObjetivo)
        DaUnaMovida(*this);
    for (int k = 1; k <= m.NumNodos; ++k)
        m.NumeracionInversa[m.Numeracion[k]] = k;
}

} // namespace zmx
