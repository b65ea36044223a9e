#pragma once

#include "structure/model/indexed_array.h"
#include "structure/model/indice_nodos.h"
#include "structure/model/model_errors.h"
#include "structure/model/model_numbers.h"
#include "structure/model/model_records.h"
#include "structure/model/number_search.h"
#include "structure/model/result_store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

// What every structure model keeps alike, whatever the kind of structure: nodes and bars known by
// their user numbers, restrictions with their settlements and springs, the load hypotheses and the
// result blocks. The kind of structure is the parameter; it names what differs.
namespace shared {

// Load states of a hypothesis.
inline constexpr int MaxEstadosCarga = 9;

// The capacities every structure model has alike.
namespace capacidades {
inline constexpr int MaxMateriales = 10;
inline constexpr int MaxHipotesis = 10;
inline constexpr int MaxEstados = MaxEstadosCarga;
inline constexpr int MaxResultados = MaxHipotesis + 2;
} // namespace capacidades

// The node of every entry of a restriction's side list (settlements, springs): entry r goes with
// restriction r.
template <std::size_t N>
struct ListaPorApoyo {
    std::uint16_t Num = 0;
    Array1<std::uint16_t, N> Nodo;
};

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
template <class M, class T, std::size_t N>
void AsignaABarras(M& m, double Desde, double Hasta, double numero, int definidos, std::int32_t noDefinido,
    Array1<T, N>& destino)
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
        destino[b] = static_cast<T>(n);
}

// Hands `agrega` the index of every node between the nodes numbered Desde and Hasta, for a node
// load in state Estado.
template <class M, class Agrega>
void CargasEnNodos(M& m, int Estado, double Desde, double Hasta, Agrega agrega)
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
        agrega(i);
}

// The parts of a kind of structure that the shared model needs. A kind derives from it and adds
// the member pointers of its three degrees of freedom per node, in the solver's order:
//   static constexpr std::array Cedimiento{&Cedimientos::C1, &Cedimientos::C2, &Cedimientos::C3};
//   static constexpr std::array Resorte{&Resortes::K1, &Resortes::K2, &Resortes::K3};
template <class ResultadosT, class ReaccionesT, class CedimientosT, class ResortesT, class SeccionesT,
    class MaterialesT, class TablasT, class PropiedadT, std::int32_t errMaxApoyos = ErrMaxApoyos>
struct TipoEstructura {
    using Resultados = ResultadosT;
    using Reacciones = ReaccionesT;
    using Cedimientos = CedimientosT;
    using Resortes = ResortesT;
    static constexpr int MaxNodos = Resultados::maxNodes;
    static constexpr int MaxBarras = Resultados::maxBars;
    static constexpr int MaxApoyos = Resultados::maxRestrictions;
    static constexpr int MaxHipotesis = Resultados::maxSlots - 2;
    static constexpr int MaxEstados = MaxEstadosCarga;
    // The lists the element's own data live in, the data module, and the stored type of a bar's
    // section and material numbers.
    using Secciones = SeccionesT;
    using Materiales = MaterialesT;
    using Tablas = TablasT;
    using Propiedad = PropiedadT;
    static constexpr std::int32_t ErrMaxApoyos = errMaxApoyos;
};

// What the shared model, its calculation and its tables take of a kind's names for the three
// degrees of freedom of a node, each kind naming them its own way: a node's result block of three
// values, reactions of three components by slot and restriction, the settlement and spring lists
// of the restrictions, and the members of those lists in the solver's order.
template <class Tipo>
concept NombresDeNodo = std::derived_from<typename Tipo::Resultados::NodeBlock, ValueBlock<3>>
    && Tipo::Reacciones::components == 3
    && std::derived_from<typename Tipo::Cedimientos, ListaPorApoyo<Tipo::MaxApoyos>>
    && std::derived_from<typename Tipo::Resortes, ListaPorApoyo<Tipo::MaxApoyos>>
    && std::same_as<std::remove_cv_t<decltype(Tipo::Cedimiento)>,
        std::array<Array1<float, Tipo::MaxApoyos> Tipo::Cedimientos::*, 3>>
    && std::same_as<std::remove_cv_t<decltype(Tipo::Resorte)>,
        std::array<Array1<float, Tipo::MaxApoyos> Tipo::Resortes::*, 3>>;

// The model's lists and the operations on them that do not depend on the element. Every operation
// clears the error, checks its arguments and reports failure only through `Error`; a failing
// operation stores nothing.
template <NombresDeNodo Tipo>
class ModeloBase : public ResultStore<typename Tipo::Resultados> {
public:
    using Estructura = Tipo;
    using Tablas = typename Tipo::Tablas;
    static constexpr int MaxNodos = Tipo::MaxNodos;
    static constexpr int MaxBarras = Tipo::MaxBarras;
    static constexpr int MaxApoyos = Tipo::MaxApoyos;
    static constexpr int MaxHipotesis = Tipo::MaxHipotesis;
    static constexpr int MaxEstados = Tipo::MaxEstados;

    // `espacial`: the nodes have a third coordinate that tells them apart.
    explicit ModeloBase(Tablas* tablas, bool espacial = false) : indiceNodos_(espacial), tablas_(tablas) {}

    // The data module the operations that reach tables go through.
    void UsaTablas(Tablas* tablas) { tablas_ = tablas; }
    // The data module's tables, none when the model stands alone.
    Tablas* TablasDelModelo() const { return tablas_; }

    // Nodes
    std::uint16_t NumNodos = 0;
    Array1<float, MaxNodos> NodoX, NodoY;
    Array1<std::uint16_t, MaxNodos> NodoNro;

    // Bars
    std::uint16_t NumBarras = 0;
    Array1<std::uint16_t, MaxBarras> BarraI, BarraJ;
    Array1<std::uint16_t, MaxBarras> BarraNro;
    Array1<typename Tipo::Propiedad, MaxBarras> BarraSec, BarraMat;

    // Restrictions; settlements and springs share the entry index.
    std::uint16_t NumApoyos = 0;
    Array1<std::uint16_t, MaxApoyos> ApoyoNodo;
    Array1<std::uint8_t, MaxApoyos> ApoyoCod; // 4, 2, 1: restrained in the first, second, third degree
    typename Tipo::Reacciones Reacciones;
    typename Tipo::Cedimientos Cedimientos;
    typename Tipo::Resortes Resortes;

    typename Tipo::Secciones Secciones;
    typename Tipo::Materiales Materiales;

    // Loads and hypotheses
    std::uint16_t EstadoActual = 0;
    std::uint16_t NumHipotesis = 0;
    Array1<Array1<float, MaxEstados>, MaxHipotesis> FactorHip;

    TError Error;

    // Distance under which two nodes coincide (the project context's value, m).
    double ToleranciaNodos = 0.001;

    // Index of the node (bar) with that user number, 0 when there is none.
    int BuscaNodo(std::uint16_t Nro) const { return BuscaNumero(NodoNro, NumNodos, Nro); }
    int BuscaBarra(std::uint16_t Nro) const { return BuscaNumero(BarraNro, NumBarras, Nro); }

    void AgregaHipotesis(double Nro, const std::array<double, MaxEstados>& FE) { agregaHipotesis(Nro, FE); }

    // While a check reads a text into the model, the nodes near a new one are found through an
    // index, which the model's own operations keep; outside a check every node is looked at, so
    // that nodes others moved (a calculation, a load from the tables) are never missed.
    void IndexaNodos(bool activo)
    {
        if (activo)
            indiceNodos_.Activa();
        else
            indiceNodos_.Desactiva();
    }
    // What the operations that add, move or remove nodes tell the index.
    IndiceNodos& NodosIndexados() { return indiceNodos_; }

    // The last node (by index), other than index `salvo`, that `coincide(i)` takes for one at `p`
    // (a node within ToleranciaNodos on every axis); 0 when there is none. `coordenadas(i)` gives
    // the point of node i as the index keeps it.
    template <class Coordenadas, class Coincide>
    int UltimoNodoCoincidente(const IndiceNodos::Punto& p, int salvo, Coordenadas coordenadas, Coincide coincide)
    {
        int hallado = 0;
        bool perdido = false;
        const bool indexado = indiceNodos_.Cercanos(
            p, ToleranciaNodos,
            [&] {
                for (int i = 1; i <= NumNodos; ++i)
                    indiceNodos_.Agrega(NodoNro[i], coordenadas(i));
            },
            [&](std::uint16_t nro) {
                const int i = BuscaNodo(nro);
                if (i == 0)
                    perdido = true;
                else if (i != salvo && i > hallado && coincide(i))
                    hallado = i;
            });
        if (indexado && !perdido)
            return hallado;
        hallado = 0;
        for (int i = 1; i <= NumNodos; ++i)
            if (i != salvo && coincide(i))
                hallado = i;
        return hallado;
    }

    // Results (slots 1..n hypotheses, n+1 minimum, n+2 maximum).
    int HipEnvolventeMin() const { return NumHipotesis + 1; }
    int HipEnvolventeMax() const { return NumHipotesis + 2; }
    // False when the blocks could not be allocated: then none are, and no calculation may start.
    bool ReservaResultados() { return this->reserveBlocks(NumHipotesis + 2, NumBarras, NumNodos); }
    void LiberaResultados() { this->releaseBlocks(); }
    void Envolvente() { this->formEnvelope(NumHipotesis, NumBarras, NumNodos, NumApoyos, Reacciones); }

protected:
    Tablas& tablas() const
    {
        if (!tablas_)
            throw std::logic_error("the model has no data module to reach its tables");
        return *tablas_;
    }

    // Empties the lists every kind has; the kind empties its own and its tables.
    void limpiaListas()
    {
        NumNodos = 0;
        indiceNodos_.Vacia();
        NumBarras = 0;
        NumApoyos = 0;
        Cedimientos.Num = 0;
        Resortes.Num = 0;
        Secciones.Num = 0;
        Materiales.Num = 0;
        NumHipotesis = 0;
        EstadoActual = 0;
        BarraSec.fill(0);
        BarraMat.fill(0);
        for (int h = 1; h <= MaxHipotesis; ++h)
            FactorHip[h].fill(0.0f);
    }

    int nodoDelNumero(double Nro) const
    {
        return BuscaReal(Nro, [this](std::uint16_t n) { return BuscaNodo(n); });
    }
    int barraDelNumero(double Nro) const
    {
        return BuscaReal(Nro, [this](std::uint16_t n) { return BuscaBarra(n); });
    }

    // The index of the node numbered Nro when it may leave the model; 0 when there is no such node
    // or a bar still uses it (then with the error naming the bar).
    int nodoQueSale(double Nro)
    {
        Error.Limpia();
        const int k = nodoDelNumero(Nro);
        if (k == 0)
            return 0;
        for (int b = 1; b <= NumBarras; ++b)
            if (BarraI[b] == k || BarraJ[b] == k) {
                Error.Falla(ErrNodoConBarra, BarraNro[b]);
                return 0;
            }
        return k;
    }

    // Node k has left the node lists: restrictions, settlements, springs and node loads follow their
    // nodes, and those of the removed node go with it.
    void siguenAlNodoSacado(int k)
    {
        for (int r = NumApoyos; r >= 1; --r)
            if (ApoyoNodo[r] == k)
                sacaApoyo(r);
        for (int r = 1; r <= NumApoyos; ++r)
            if (ApoyoNodo[r] > k) {
                --ApoyoNodo[r];
                Cedimientos.Nodo[r] = ApoyoNodo[r];
                Resortes.Nodo[r] = ApoyoNodo[r];
            }
        if (tablas_)
            tablas_->SacaCargasNodo(k);
    }

    // Restricts the node numbered Nodo in the degrees where R is set, with settlements C and
    // springs K; a spring takes the place of the restraint in its degree.
    void agregaApoyo(double Nodo, std::array<double, 3> R, const std::array<double, 3>& C, std::array<double, 3> K)
    {
        Error.Limpia();
        for (double& k : K)
            k = std::fabs(k);
        const int n = nodoDelNumero(Nodo);
        if (n == 0) {
            Error.Falla(ErrNodoNoExiste);
            return;
        }
        if (!(R[0] + R[1] + R[2] >= 1)) {
            Error.Falla(ErrRestriccionesCero);
            return;
        }
        int r = 0;
        for (int e = 1; e <= NumApoyos; ++e)
            if (ApoyoNodo[e] == n)
                r = e;
        if (r == 0) {
            if (NumApoyos >= MaxApoyos) {
                Error.Falla(Tipo::ErrMaxApoyos);
                return;
            }
            r = NumApoyos + 1;
        }
        for (std::size_t g = 0; g < 3; ++g)
            if (std::fabs(C[g]) > 1e-8 && R[g] < 1) {
                Error.Falla(ErrCedimientoLibre);
                return;
            }
        for (std::size_t g = 0; g < 3; ++g)
            if (K[g] > 1e-8)
                R[g] = 0;
        NumApoyos = static_cast<std::uint16_t>(std::max<int>(NumApoyos, r));
        ApoyoNodo[r] = static_cast<std::uint16_t>(n);
        ApoyoCod[r] = static_cast<std::uint8_t>(4 * Bandera(R[0]) + 2 * Bandera(R[1]) + Bandera(R[2]));
        Cedimientos.Nodo[r] = static_cast<std::uint16_t>(n);
        Resortes.Nodo[r] = static_cast<std::uint16_t>(n);
        for (std::size_t g = 0; g < 3; ++g) {
            (Cedimientos.*Tipo::Cedimiento[g])[r] = static_cast<float>(C[g]);
            (Resortes.*Tipo::Resorte[g])[r] = static_cast<float>(K[g]);
        }
        Cedimientos.Num = NumApoyos;
        Resortes.Num = NumApoyos;
    }

    // Takes out restriction r with its settlement and spring; the later ones move down one entry.
    void sacaApoyo(int r)
    {
        for (int s = r; s < NumApoyos; ++s) {
            ApoyoNodo[s] = ApoyoNodo[s + 1];
            ApoyoCod[s] = ApoyoCod[s + 1];
            Cedimientos.Nodo[s] = Cedimientos.Nodo[s + 1];
            Resortes.Nodo[s] = Resortes.Nodo[s + 1];
            for (std::size_t g = 0; g < 3; ++g) {
                (Cedimientos.*Tipo::Cedimiento[g])[s] = (Cedimientos.*Tipo::Cedimiento[g])[s + 1];
                (Resortes.*Tipo::Resorte[g])[s] = (Resortes.*Tipo::Resorte[g])[s + 1];
            }
        }
        --NumApoyos;
        Cedimientos.Num = std::min(Cedimientos.Num, NumApoyos);
        Resortes.Num = std::min(Resortes.Num, NumApoyos);
    }

    // Checks the number k of a new or redefined section or material: 1..definidos + 1 and within
    // the capacity. False, with the error set, otherwise.
    bool numeroCorrelativo(long long k, int definidos, int maximo, std::int32_t errNumero, std::int32_t errMaximo)
    {
        if (k < 1 || k > definidos + 1)
            Error.Falla(errNumero);
        else if (k > maximo)
            Error.Falla(errMaximo);
        return !Error.flag;
    }

    // Defines hypothesis Nro (1..defined + 1) with its load-state factors; its index, 0 when refused.
    int agregaHipotesis(double Nro, const std::array<double, MaxEstados>& FE)
    {
        Error.Limpia();
        const long long k = Truncado(Nro);
        if (k < 1 || k > NumHipotesis + 1 || k > MaxHipotesis) {
            Error.Falla(ErrNumeroHipotesis);
            return 0;
        }
        NumHipotesis = static_cast<std::uint16_t>(std::max<long long>(NumHipotesis, k));
        for (int e = 1; e <= MaxEstados; ++e)
            FactorHip[k][e] = static_cast<float>(FE[static_cast<std::size_t>(e - 1)]);
        return static_cast<int>(k);
    }

    IndiceNodos indiceNodos_;
    Tablas* tablas_ = nullptr;
};

} // namespace shared
