#include "truss/core/zmx_base.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace zmx {

namespace {

using Vector = std::array<double, 3>;

Vector resta(const Vector& a, const Vector& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

double norma(const Vector& v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

Vector producto(const Vector& a, const Vector& b)
{
    return {a[1] * b[2] - b[1] * a[2], b[0] * a[2] - a[0] * b[2], a[0] * b[1] - b[0] * a[1]};
}

double escalar(const Vector& a, const Vector& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A bar lies in a plane when its rise off the plane is within what rounding leaves: this fraction
// of its length (the numbers of the text), plus the rounding of the stored single-precision
// coordinates as the plane and the bar carry it.
constexpr double kPlanoRelativo = 1e-6;
constexpr double kRedondeoCoordenada = std::numeric_limits<float>::epsilon() / 2;

// The plane through a node and two of its bars: the normal (not normalised) and the sum of the two
// bars' lengths, which with the normal's length says how much rounding tilts the plane.
struct PlanoNodo {
    Vector normal{};
    double largos = 0;
    // The sine of the angle between the two bars.
    double seno = 0;
};

// The plane of two bars `e1` and `e2` of lengths `l1` and `l2`.
PlanoNodo planoDe(const Vector& e1, double l1, const Vector& e2, double l2)
{
    PlanoNodo p;
    p.normal = producto(e1, e2);
    p.largos = l1 + l2;
    p.seno = norma(p.normal) / (l1 * l2);
    return p;
}

// A bar of a node: its vector from the node and its length.
struct BarraDelNodo {
    Vector e;
    double largo;
};

// Room for the bars of one node: on the stack for as many as most nodes meet, from the heap only
// for a node of more, since the planar-node pass asks it for every node.
class BarrasDelNodo {
public:
    explicit BarrasDelNodo(std::size_t capacidad)
    {
        if (capacidad > enPila_.size())
            enMonton_.resize(capacidad);
        datos_ = capacidad > enPila_.size() ? enMonton_.data() : enPila_.data();
    }
    BarrasDelNodo(const BarrasDelNodo&) = delete;
    BarrasDelNodo& operator=(const BarrasDelNodo&) = delete;

    void Agrega(const Vector& e) { datos_[cuenta_++] = {e, norma(e)}; }
    std::size_t size() const { return cuenta_; }
    const BarraDelNodo& operator[](std::size_t i) const { return datos_[i]; }

private:
    std::array<BarraDelNodo, 16> enPila_;
    std::vector<BarraDelNodo> enMonton_;
    BarraDelNodo* datos_ = nullptr;
    std::size_t cuenta_ = 0;
};

} // namespace

void TKantra::GeneraNodos(double Ni, double Nf, double Cant, double Nro_1, double Delta_Nro)
{
    limpiaError();
    if (buscaNodoReal(Ni) == 0 || buscaNodoReal(Nf) == 0) {
        fallo(ErrNodosGeneracion);
        return;
    }
    const long long cantidad = shared::Truncado(Cant);
    for (long long k = 1; k <= cantidad && !Error.flag; ++k) {
        // An insertion may have moved both ends.
        const int i = buscaNodoReal(Ni);
        const int f = buscaNodoReal(Nf);
        const double t = static_cast<double>(k) / (Cant + 1);
        const double x = NodoX[i] + t * (double(NodoX[f]) - NodoX[i]);
        const double y = NodoY[i] + t * (double(NodoY[f]) - NodoY[i]);
        const double z = NodoZ[i] + t * (double(NodoZ[f]) - NodoZ[i]);
        AgregaNodo(std::trunc(Nro_1 + static_cast<double>(k - 1) * Delta_Nro), x, y, z);
    }
}

void TKantra::GeneraBarras(double Ni, double Nf, double Delta_Ni, double Delta_Nf, double Cant, double Nro_1,
    double Delta_Nro)
{
    limpiaError();
    if (buscaNodoReal(Ni) == 0 || buscaNodoReal(Nf) == 0) {
        fallo(ErrNodosGeneracion);
        return;
    }
    const long long cantidad = shared::Truncado(Cant);
    for (long long k = 1; k <= cantidad && !Error.flag; ++k) {
        const double paso = static_cast<double>(k - 1);
        AgregaBarra(std::trunc(Nro_1 + paso * Delta_Nro), std::trunc(Ni + paso * Delta_Ni),
            std::trunc(Nf + paso * Delta_Nf), 1.0, 0.0);
    }
}

void TKantra::PesoPropio(const std::string& Direccion, int Estado)
{
    limpiaError();
    if (Estado < 1 || Estado > MaxEstados) {
        fallo(ErrEstadoCarga);
        return;
    }
    std::vector<Vector> peso(static_cast<std::size_t>(NumNodos) + 1, Vector{});
    const bool negativo = !Direccion.empty() && Direccion[0] == '-';
    const char eje = Direccion.size() > 1 ? Direccion[1] : ' ';
    const int componente = eje == 'X' ? 0 : eje == 'Y' ? 1 : eje == 'Z' ? 2 : -1;
    if (componente < 0)
        return;
    for (int b = 1; b <= NumBarras; ++b) {
        const int sec = BarraSec[b], mat = BarraMat[b];
        if (sec < 1 || sec > Secciones.Num || mat < 1 || mat > Materiales.Num)
            continue;
        double W = LongBarra(b) * Secciones.F[sec] * Materiales.Pe[mat];
        if (negativo)
            W = -W;
        peso[BarraI[b]][static_cast<std::size_t>(componente)] += W / 2;
        peso[BarraJ[b]][static_cast<std::size_t>(componente)] += W / 2;
    }
    for (int n = 1; n <= NumNodos; ++n) {
        const Vector& w = peso[static_cast<std::size_t>(n)];
        if (std::fabs(w[0]) > 1e-8 || std::fabs(w[1]) > 1e-8 || std::fabs(w[2]) > 1e-8)
            tablas().AgregaCargaNodo(n, NodoNro[n], w[0], w[1], w[2], Estado);
    }
}

TKantra::BarrasEnNodos::BarrasEnNodos(const TKantra& m) : inicio_(static_cast<std::size_t>(m.NumNodos) + 1, 0)
{
    for (int b = 1; b <= m.NumBarras; ++b)
        for (const int n : {m.BarraI[b], m.BarraJ[b]})
            if (n >= 1 && n <= m.NumNodos)
                ++inicio_[static_cast<std::size_t>(n)];
    for (std::size_t n = 1; n < inicio_.size(); ++n)
        inicio_[n] += inicio_[n - 1];
    barras_.resize(inicio_.back());
    std::vector<std::size_t> libre(inicio_.begin(), inicio_.end() - 1);
    for (int b = 1; b <= m.NumBarras; ++b)
        for (const int n : {m.BarraI[b], m.BarraJ[b]})
            if (n >= 1 && n <= m.NumNodos)
                barras_[libre[static_cast<std::size_t>(n - 1)]++] = b;
}

// A scan without branches, which the compiler vectorises: the planar-node pass asks it for every node.
bool TKantra::nodoApoyado(int n) const
{
    if (NumApoyos < 1 || n < 0 || n > 0xFFFF)
        return false;
    const std::uint16_t* nodos = &ApoyoNodo[1];
    const auto nodo = static_cast<std::uint16_t>(n);
    unsigned apoyado = 0;
    for (int r = 0; r < NumApoyos; ++r)
        apoyado |= nodos[r] == nodo;
    return apoyado != 0;
}

// Most nodes meet three bar ends or more: their restraints need not be looked for.
bool TKantra::NodoMalSustentado(int n, const BarrasEnNodos& barras) const
{
    return barras.De(n).size() < 3 && !nodoApoyado(n);
}

bool TKantra::hayLugarEstabilizador()
{
    if (NumNodos >= MaxNodos)
        fallo(ErrMaxNodos);
    else if (NumBarras >= MaxBarras)
        fallo(ErrMaxBarras);
    else if (NumApoyos >= MaxApoyos)
        fallo(ErrMaxApoyos);
    else if (NodoNro[NumNodos] == 65535 || BarraNro[NumBarras] == 65535)
        fallo(ErrNumeroFueraDeRango);
    return !Error.flag;
}

bool TKantra::NodoPlano(int n, const BarrasEnNodos& barrasEnNodos)
{
    limpiaError();
    // Neither a restrained node nor one of fewer than three bar ends takes a stabiliser.
    if (barrasEnNodos.De(n).size() < 3 || nodoApoyado(n))
        return false;
    auto punto = [this](int i) { return Vector{NodoX[i], NodoY[i], NodoZ[i]}; };
    const Vector p = punto(n);
    BarrasDelNodo barras(barrasEnNodos.De(n).size());
    double coordenada = std::max({std::fabs(p[0]), std::fabs(p[1]), std::fabs(p[2])});
    int anterior = 0;
    for (const int b : barrasEnNodos.De(n)) {
        if (b == anterior)
            continue;
        anterior = b;
        const Vector v = punto(BarraI[b] == n ? BarraJ[b] : BarraI[b]);
        coordenada = std::max({coordenada, std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
        barras.Agrega(resta(v, p));
    }
    // Every pair of bars is looked at: each bar's length is worked out once.
    const auto plano = [&](std::size_t i, std::size_t j) {
        return planoDe(barras[i].e, barras[i].largo, barras[j].e, barras[j].largo);
    };
    // The first two bars in turn that span a plane (the sine of their angle above the planar
    // tolerance) say which side of it the stabiliser goes to.
    std::optional<PlanoNodo> primero;
    for (std::size_t i = 0; i + 1 < barras.size() && !primero; ++i)
        if (const PlanoNodo par = plano(i, i + 1); par.seno > ToleranciaPlanos)
            primero = par;
    if (!primero)
        return false;
    // The plane is laid through the two bars nearest to square, which rounding tilts least; the
    // tolerance depends on the shape and grows with the structure, never with the unit.
    PlanoNodo mejor = *primero;
    for (std::size_t i = 0; i < barras.size(); ++i)
        for (std::size_t j = i + 1; j < barras.size(); ++j)
            if (const PlanoNodo otro = plano(i, j); otro.seno > mejor.seno)
                mejor = otro;
    const double largoNormal = norma(mejor.normal);
    Vector normal = mejor.normal;
    const double sentido = escalar(normal, primero->normal) < 0 ? -1.0 : 1.0;
    for (double& c : normal)
        c *= sentido / largoNormal;
    const double redondeo = 4 * kRedondeoCoordenada * coordenada;
    for (std::size_t i = 0; i < barras.size(); ++i) {
        const double largo = barras[i].largo;
        const double admitido
            = kPlanoRelativo * largo + redondeo * (1 + 2 * largo * mejor.largos / largoNormal);
        if (!(std::fabs(escalar(normal, barras[i].e)) <= admitido))
            return false;
    }
    if (!hayLugarEstabilizador())
        return false;
    const int nodo = NumNodos + 1;
    NodoX[nodo] = static_cast<float>(p[0] + normal[0]);
    NodoY[nodo] = static_cast<float>(p[1] + normal[1]);
    NodoZ[nodo] = static_cast<float>(p[2] + normal[2]);
    NodoNro[nodo] = static_cast<std::uint16_t>(NodoNro[NumNodos] + 1);
    NumNodos = static_cast<std::uint16_t>(nodo);
    NodosIndexados().Agrega(NodoNro[nodo], { NodoX[nodo], NodoY[nodo], NodoZ[nodo] });
    const int barra = NumBarras + 1;
    BarraI[barra] = static_cast<std::uint16_t>(n);
    BarraJ[barra] = static_cast<std::uint16_t>(nodo);
    BarraSec[barra] = 1;
    BarraMat[barra] = 1;
    BarraDimr[barra] = 0;
    BarraDiml[barra] = 0;
    BarraNro[barra] = static_cast<std::uint16_t>(BarraNro[NumBarras] + 1);
    NumBarras = static_cast<std::uint16_t>(barra);
    indexaBarra(barra);
    const int r = NumApoyos + 1;
    ApoyoNodo[r] = static_cast<std::uint16_t>(nodo);
    ApoyoCod[r] = 7;
    Cedimientos.Nodo[r] = static_cast<std::uint16_t>(nodo);
    Cedimientos.CX[r] = Cedimientos.CY[r] = Cedimientos.CZ[r] = 0;
    Resortes.Nodo[r] = static_cast<std::uint16_t>(nodo);
    Resortes.KX[r] = Resortes.KY[r] = Resortes.KZ[r] = 0;
    NumApoyos = static_cast<std::uint16_t>(r);
    Cedimientos.Num = NumApoyos;
    Resortes.Num = NumApoyos;
    return true;
}

} // namespace zmx
