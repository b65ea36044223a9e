#pragma once

#include "structure/model/agrupados.h"
#include "structure/model/indexed_array.h"
#include "structure/model/model_errors.h"
#include "structure/model/model_numbers.h"
#include "structure/model/model_records.h"
#include "structure/model/model_tables.h"
#include "structure/model/modelo_base.h"
#include "structure/model/number_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// What the models of the plane programs (frame and grid) do alike: nodes in the plane XY kept in
// ascending order of their user numbers, bars between them, bar-load assignments, node loads and
// the geometry queries. Each operation takes the model, whose lists carry the same names in both.
namespace shared {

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

// Load numbers of a table of load definitions.
inline constexpr int MaxNumeroCarga = 9999;
// Bar-load assignments a plane model holds.
inline constexpr int MaxCargasBarraPlano = 2000;

// The capacities and station groups both plane programs have; each program adds its restriction
// capacity and the names of its own groups.
namespace plano {
using namespace capacidades;
inline constexpr int MaxNodos = 1000;
inline constexpr int MaxBarras = 1000;
inline constexpr int MaxSecciones = 100;
inline constexpr int MaxCargasBarra = MaxCargasBarraPlano;
// Load numbers are stored in a four-digit table field.
inline constexpr int MaxNumeroCarga = shared::MaxNumeroCarga;

// Groups of a bar's station block: bending moment, shear and rotation.
inline constexpr int GrupoMomento = 1;
inline constexpr int GrupoCorte = 2;
inline constexpr int GrupoGiro = 4;
} // namespace plano

// The section fields both plane elements have: the bending inertia J and the shape the section is
// drawn and sized by (type letter, widths, depths).
struct SeccionPlana {
    float J = 0, b = 0, d = 0, b0 = 0, d0 = 0, h = 0, hp = 0;
    char Tipo = 0;
};

// The material fields both plane elements have.
struct MaterialPlano {
    float E = 0, cT = 0;
    float Br = 0; // concrete strength (in the frame also the steel yield)
    float Bs = 0; // steel strength
    char Tipo = 0;
    float CRP = 0;
};

// The defined sections (materials) 1..Num of a plane model, each of the element's own type.
template <class Seccion>
struct SeccionesPlanas {
    using Elemento = Seccion;
    std::uint16_t Num = 0;
    Array1<Seccion, plano::MaxSecciones> Sec;
};

template <class Material>
struct MaterialesPlanos {
    using Elemento = Material;
    std::uint16_t Num = 0;
    Array1<Material, plano::MaxMateriales> Mat;
};

// Seismic data of the hypotheses, carried to the tables and the dimensioning.
template <std::size_t N>
struct TSismo {
    Array1<std::uint8_t, N> Flag;
    float Z = 0;
    Array1<float, N> M_C, Q_C, M_V, Q_V;
};

// What both plane programs' models hold alike, under the names each program uses.
namespace plano {
// Internal forces and deformations of one bar at 11 stations, station s at (s - 1) x 10 % of the
// length from end i; the groups are the program's (moment, shear, rotation and two of its own).
using TResBarra = StationBlock<5, 11>;
using TSismo = shared::TSismo<MaxHipotesis>;
using TCargaBarra = shared::TCargaBarra;
using TCargasBarra = shared::TCargasBarra<MaxCargasBarra>;
using enum ErroresModelo;
using enum ErroresPlanos;
} // namespace plano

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
    const auto punto = [&m](int i) { return IndiceNodos::Punto { double(m.NodoX[i]), double(m.NodoY[i]), 0.0 }; };
    if (!m.Error.flag) {
        const int i = m.UltimoNodoCoincidente({ double(x), double(y), 0.0 }, k, punto, [&](int i) {
            return std::fabs(double(m.NodoX[i]) - double(x)) < m.ToleranciaNodos
                && std::fabs(double(m.NodoY[i]) - double(y)) < m.ToleranciaNodos;
        });
        if (i != 0)
            m.Error.Falla(ErrNodoCoincidente, i);
    }
    if (m.Error.flag)
        return;
    if (nuevo) {
        m.NodosIndexados().Agrega(nro, { double(x), double(y), 0.0 });
        m.NumNodos = static_cast<std::uint16_t>(k);
    } else {
        m.NodosIndexados().Mueve(nro, punto(k), { double(x), double(y), 0.0 });
    }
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
        if (const int b = BarraEntre(m.BarraI, m.BarraJ, count, ni, nj, k, true))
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
    CargasEnNodos(m, Estado, Desde, Hasta,
        [&](int i) { tablas.AgregaCargaNodo(i, m.NodoNro[i], Estado, F1, F2, F3); });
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

// The model of a plane program: the shared lists with hinged nodes, bar releases, bar loads and the
// seismic data, and the operations that do not depend on what the three degrees of freedom are.
template <class Tipo>
class ModeloPlano : public ModeloBase<Tipo> {
    using Base = ModeloBase<Tipo>;

public:
    using Base::Base;

    Array1<std::uint8_t, Base::MaxNodos> NodoArt;
    Array1<std::uint8_t, Base::MaxBarras> BarraRel; // 2 = hinge at i, 1 = hinge at j, 3 = both
    TSismo<Base::MaxHipotesis> Sismo;
    TCargasBarra<MaxCargasBarraPlano> CargasBarra;

    std::string TextoError() const
    {
        return TextoErrorModelo(this->Error.code, this->Error.argument, Base::MaxApoyos);
    }

    void AgregaNodo(double Nro, double X, double Y, double Art) { AgregaNodoPlano(*this, Nro, X, Y, Art); }
    void SacaBarra(double Nro) { sacaBarra(Nro); }
    void SacaNodo(double Nro)
    {
        const int k = this->nodoQueSale(Nro);
        if (k == 0)
            return;
        this->NodosIndexados().Saca(this->NodoNro[k], { double(this->NodoX[k]), double(this->NodoY[k]), 0.0 });
        SacaNodoPlano(*this, k);
        this->siguenAlNodoSacado(k);
    }
    void AsignaSeccion(double Desde, double Hasta, double Sec)
    {
        AsignaABarras(*this, Desde, Hasta, Sec, this->Secciones.Num, ErrSeccionNoDefinida, this->BarraSec);
    }
    void AsignaMaterial(double Desde, double Hasta, double Mat)
    {
        AsignaABarras(*this, Desde, Hasta, Mat, this->Materiales.Num, ErrMaterialNoDefinido, this->BarraMat);
    }
    void AsignaCargas(int Estado, double Desde, double Hasta, double Carga)
    {
        AsignaCargasPlano(*this, this->tablas(), Estado, Desde, Hasta, Carga);
    }
    void CargasNodos(int Estado, double Desde, double Hasta, double F1, double F2, double F3)
    {
        CargasNodosPlano(*this, this->tablas(), Estado, Desde, Hasta, F1, F2, F3);
    }

    // Geometry and result queries; bar and node arguments are indices.
    double LongBarra(int b) const { return LongBarraPlana(*this, b); }
    double AnguloBarra(int b) const { return AnguloBarraPlana(*this, b); }
    bool EsHorizontal(int b) const { return EsHorizontalPlana(*this, b); }
    void Extremos(double& XMin, double& YMin, double& XMax, double& YMax) const
    {
        ExtremosPlanos(*this, XMin, YMin, XMax, YMax);
    }
    int BarraDelNodo(int n) const { return BarraDelNodoPlana(*this, n); }
    // Values of the station groups 1..4: bending moment, shear, the axial force of a frame or the
    // torsion moment of a grid, and rotation.
    void ValoresMomento(int slot, int b, double& Vi, double& Vmax, double& Vj) const
    {
        valoresDelGrupo(1, slot, b, Vi, Vmax, Vj);
    }
    void ValoresCorte(int slot, int b, double& Vi, double& Vmax, double& Vj) const
    {
        valoresDelGrupo(2, slot, b, Vi, Vmax, Vj);
    }
    void ValoresNormal(int slot, int b, double& Vi, double& Vmax, double& Vj) const
    {
        valoresDelGrupo(3, slot, b, Vi, Vmax, Vj);
    }
    void ValoresGiro(int slot, int b, double& Vi, double& Vmax, double& Vj) const
    {
        valoresDelGrupo(4, slot, b, Vi, Vmax, Vj);
    }

protected:
    // Empties the lists and the work tables; the program empties its own lists first.
    void limpiaPlano()
    {
        this->limpiaListas();
        CargasBarra.Num = 0;
        for (int h = 1; h <= Base::MaxHipotesis; ++h)
            Sismo.M_C[h] = Sismo.Q_C[h] = Sismo.M_V[h] = Sismo.Q_V[h] = 1.0f;
        Sismo.Flag.fill(0);
        Sismo.Z = 0;
        for (int k = 1; k <= MaxCargasBarraPlano; ++k)
            CargasBarra.Item[k].Barra = 0;
        for (TablaModelo t : {TablaModelo::BACE, TablaModelo::CANE, TablaModelo::CAR, TablaModelo::DEN,
                 TablaModelo::SBN, TablaModelo::APOR})
            this->tablas().VaciaTabla(t);
    }

    // The number of a new or redefined section, checked: the error is set when it is refused.
    long long numeroDeSeccion(double Nro)
    {
        this->Error.Limpia();
        const long long k = Truncado(Nro);
        this->numeroCorrelativo(k, this->Secciones.Num, plano::MaxSecciones, ErrNumeroSeccion, ErrMaxSecciones);
        return k;
    }

    // Defines section k, whose number was accepted, with the fields of every plane section; the
    // element stores its own in the entry returned.
    typename Tipo::Secciones::Elemento& defineSeccion(long long k, char tipo, double J, double b, double d,
        double b0, double d0, double h, double hp)
    {
        this->Secciones.Num = static_cast<std::uint16_t>(std::max<long long>(this->Secciones.Num, k));
        auto& s = this->Secciones.Sec[k];
        s.J = static_cast<float>(J);
        s.b = static_cast<float>(b);
        s.d = static_cast<float>(d);
        s.b0 = static_cast<float>(b0);
        s.d0 = static_cast<float>(d0);
        s.h = static_cast<float>(h);
        s.hp = static_cast<float>(hp);
        s.Tipo = tipo;
        return s;
    }

    // Defines material Nro (1..defined + 1) with the fields of every plane material; the element
    // stores its own in the entry returned. Null, with the error set, when the number is refused.
    typename Tipo::Materiales::Elemento* defineMaterial(double Nro, char tipo, double E, double cT, double Br,
        double Bs, double CRP)
    {
        this->Error.Limpia();
        const long long k = Truncado(Nro);
        if (!this->numeroCorrelativo(k, this->Materiales.Num, plano::MaxMateriales, ErrNumeroMaterial,
                ErrMaxMateriales))
            return nullptr;
        this->Materiales.Num = static_cast<std::uint16_t>(std::max<long long>(this->Materiales.Num, k));
        auto* m = &this->Materiales.Mat[k];
        m->E = static_cast<float>(E);
        m->cT = static_cast<float>(cT);
        m->Br = static_cast<float>(Br);
        m->Bs = static_cast<float>(Bs);
        m->CRP = static_cast<float>(CRP);
        m->Tipo = tipo;
        return m;
    }

    // The reactions of hypothesis h: at each restriction, the sum over the bar ends at its node of
    // what `extremo(angulo, fuerzas, enI)` gives for that end (end i before end j, bars in index
    // order), less the node loads.
    template <class Extremo>
    void sumaReacciones(int h, Extremo extremo)
    {
        // One pass over the bars sums every restrained node at once: each node's sum still takes
        // its bar ends in bar order, end i before end j, and restrictions at one node share it.
        std::size_t nodos = static_cast<std::size_t>(this->NumNodos) + 1;
        for (int r = 1; r <= this->NumApoyos; ++r)
            nodos = std::max(nodos, static_cast<std::size_t>(this->ApoyoNodo[r]) + 1);
        std::vector<char> restringido(nodos, 0);
        for (int r = 1; r <= this->NumApoyos; ++r)
            restringido[this->ApoyoNodo[r]] = 1;
        auto enApoyo = [&](std::size_t nodo) { return nodo < nodos && restringido[nodo]; };
        std::vector<std::array<double, 3>> suma(nodos, std::array<double, 3>{});
        auto agrega = [&suma](std::size_t nodo, const std::array<double, 3>& aporte) {
            for (std::size_t g = 0; g < 3; ++g)
                suma[nodo][g] += aporte[g];
        };
        for (int b = 1; b <= this->NumBarras; ++b) {
            const std::size_t i = this->BarraI[b], j = this->BarraJ[b];
            const bool enI = enApoyo(i), enJ = enApoyo(j);
            if (!enI && !enJ)
                continue;
            const double a = AnguloBarra(b);
            const auto& e = this->ResExtremos(h, b);
            if (enI)
                agrega(i, extremo(a, e, true));
            if (enJ)
                agrega(j, extremo(a, e, false));
        }
        for (int r = 1; r <= this->NumApoyos; ++r)
            for (int g = 1; g <= 3; ++g)
                this->Reacciones.at(g, h, r) = suma[this->ApoyoNodo[r]][static_cast<std::size_t>(g - 1)];
        restaCargasDeNodos(h);
    }

    // Removes the bar numbered Nro with its bar loads; the index it had, 0 when there is none.
    int sacaBarra(double Nro)
    {
        this->Error.Limpia();
        const int k = this->barraDelNumero(Nro);
        if (k == 0)
            return 0;
        for (int b = k; b < this->NumBarras; ++b) {
            this->BarraI[b] = this->BarraI[b + 1];
            this->BarraJ[b] = this->BarraJ[b + 1];
            this->BarraNro[b] = this->BarraNro[b + 1];
            this->BarraSec[b] = this->BarraSec[b + 1];
            this->BarraMat[b] = this->BarraMat[b + 1];
            BarraRel[b] = BarraRel[b + 1];
        }
        --this->NumBarras;
        SacaCargasDeBarra(CargasBarra, k);
        return k;
    }

    // Takes the node loads of the load states of hypothesis h off the reactions of their nodes.
    void restaCargasDeNodos(int h)
    {
        if (this->NumApoyos == 0)
            return;
        // The restrictions of each node in restriction order, grouped once, so that a load meets
        // only those of its node rather than all of them.
        int ultimoNodo = 0;
        for (int r = 1; r <= this->NumApoyos; ++r)
            ultimoNodo = std::max(ultimoNodo, static_cast<int>(this->ApoyoNodo[r]));
        Agrupados<int> apoyosPorNodo;
        apoyosPorNodo.Vacia(ultimoNodo);
        for (int r = 1; r <= this->NumApoyos; ++r)
            apoyosPorNodo.Cuenta(this->ApoyoNodo[r]);
        apoyosPorNodo.Reparte();
        for (int r = 1; r <= this->NumApoyos; ++r)
            apoyosPorNodo.Coloca(this->ApoyoNodo[r], r);
        this->tablas().RecorreCargasNodo([&](const CargaNodo& carga) {
            // A load state outside 1..9 has no factor in any hypothesis; a node beyond every
            // restricted one has no reaction.
            if (carga.ESTA < 1 || carga.ESTA > Base::MaxEstados || carga.NODO < 0 || carga.NODO > ultimoNodo)
                return;
            const double f = this->FactorHip[h][carga.ESTA];
            for (const int r : apoyosPorNodo.De(carga.NODO)) {
                this->Reacciones.at(1, h, r) -= carga.CARX * f;
                this->Reacciones.at(2, h, r) -= carga.CARY * f;
                this->Reacciones.at(3, h, r) -= carga.CARG * f;
            }
        });
    }

private:
    void valoresDelGrupo(int group, int slot, int b, double& Vi, double& Vmax, double& Vj) const
    {
        const MiddleValues v = ValoresIntermedios(this->ResBarra(slot, b).group(group), slot > this->NumHipotesis);
        Vi = v.Vi;
        Vmax = v.Vmax;
        Vj = v.Vj;
    }
};

} // namespace shared
