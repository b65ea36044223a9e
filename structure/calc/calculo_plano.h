#pragma once

#include "structure/calc/banda.h"
#include "structure/calc/calculo_base.h"
#include "structure/calc/carga_estaciones.h"
#include "structure/calc/corrida.h"
#include "structure/calc/direccion_barra.h"
#include "structure/calc/tablas_calculo.h"
#include "structure/model/agrupados.h"
#include "structure/model/result_store.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

// Steps of the calculation that the plane programs (frame and grid) take alike on their models.
namespace shared {

// Band limits of a plane program: its band width and the pivot thresholds both plane programs take.
inline LimitesBanda LimitesPlanos(int semiBandaMaxima)
{
    LimitesBanda l;
    l.SemiBandaMaxima = semiBandaMaxima;
    l.PivoteMinimo = 1e-5;
    l.PivoteRelativo = 1e-9;
    return l;
}

// Takes the band for the model's nodes with the half band its bars need; the calculation's error
// code (band exceeded or memory) when it cannot, 0 otherwise.
template <class Modelo>
int PreparaBanda(const Modelo& m, SolverBanda& solver, long long& semiBanda)
{
    std::vector<std::array<int, 2>> barras;
    barras.reserve(m.NumBarras);
    for (int b = 1; b <= m.NumBarras; ++b)
        barras.push_back({m.BarraI[b], m.BarraJ[b]});
    semiBanda = SolverBanda::SemiBandaDe(barras);
    switch (solver.Prepara(m.NumNodos, semiBanda)) {
    case EstadoBanda::Correcto:
        return CalculoCorrecto;
    case EstadoBanda::BandaSuperada:
        return BandaSuperada;
    default:
        return ErrorMemoria;
    }
}


// Hinged nodes (NodoArt 1): every bar end at the node but the first one met (bars in index order,
// end i before end j) gets its release bit, 2 for an end i and 1 for an end j. The bits stay in
// the model. One pass over the bars: a node's ends are met in that order.
template <class Modelo>
void ArticulaNodos(Modelo& m)
{
    std::vector<char> primeroVisto(static_cast<std::size_t>(m.NumNodos) + 1, 0);
    auto articula = [&](int b, int nodo, std::uint8_t bit) {
        if (nodo < 1 || nodo > m.NumNodos || m.NodoArt[nodo] != 1)
            return;
        char& visto = primeroVisto[static_cast<std::size_t>(nodo)];
        if (visto)
            m.BarraRel[b] |= bit;
        visto = 1;
    };
    for (int b = 1; b <= m.NumBarras; ++b) {
        articula(b, m.BarraI[b], std::uint8_t{2});
        articula(b, m.BarraJ[b], std::uint8_t{1});
    }
}

// One bar-load row of a bar with its definition.
struct FilaDeBarra {
    const DefinicionCarga* definicion = nullptr;
    double factor = 0;
};

// The loads of one bar resolved for its element, into `cargas`: one buffer serves every bar of a
// hypothesis, so that no bar takes heap of its own.
template <class Barra>
const std::vector<CargaResuelta>& CargasResueltas(
    std::span<const FilaDeBarra> filas, const Barra& barra, std::vector<CargaResuelta>& cargas)
{
    cargas.clear();
    for (const FilaDeBarra& fila : filas)
        cargas.push_back(ResuelveCarga(*fila.definicion, fila.factor, barra));
    return cargas;
}

// Six values of a plane element's bar, three at end i and then three at end j, each a double under
// the element's own name, in the order of the model's end-force block.
template <class T>
concept ValoresDeExtremos = std::is_aggregate_v<T> && sizeof(T) == 6 * sizeof(double)
    && requires(double v) { T{v, v, v, v, v, v}; };

// The six values in their order, as the model's end-force block holds them.
template <ValoresDeExtremos Valores>
std::array<double, 6> EnOrdenDeBloque(const Valores& valores)
{
    const auto& [a, b, c, d, e, f] = valores;
    return {a, b, c, d, e, f};
}

// Stores the groups of station values, in their order, into a bar's block.
template <std::size_t S, EstacionesDeBarra Estaciones>
void GuardaEstaciones(StationBlock<5, S>& bloque, const Estaciones& est)
{
    const auto& [g1, g2, g3, g4, g5] = est;
    // A copy of a known size, group after group: a copy of a range checks at run time how the two
    // overlap and how long they are, which took as long as the copy for blocks this small.
    double* destino = bloque.values.data();
    for (const std::array<double, S>* grupo : {&g1, &g2, &g3, &g4, &g5}) {
        std::memcpy(destino, grupo->data(), sizeof(*grupo));
        destino += S;
    }
}

// The bar-load rows of every bar of a hypothesis, bar after bar, each bar's in table order.
using FilasPorBarra = Agrupados<FilaDeBarra>;

// One plane hypothesis: the band taken, hinged nodes released, the bars checked by
// `barrasValidas()`, the band solved, the end forces, the station values when they are asked for
// and the reactions. The band is freed whichever way it ends. False when a step failed; the
// calculation's error tells why.
template <class Calculo, class BarrasValidas>
bool ResuelveHipotesisPlana(Calculo& calculo, BarrasValidas barrasValidas, bool conSolicitaciones)
{
    LiberaAlSalir libera{calculo};
    calculo.Progreso().MuestraPaso(PasoDeHipotesis("Inicia Hip\xF3tesis ", calculo.Hipotesis));
    calculo.ArmaBanda();
    if (calculo.Error != 0)
        return false;
    calculo.ArticulaNodos();
    if (!barrasValidas())
        return false;
    calculo.TomaBarrasCargadas();
    if (!ResuelveBanda(calculo))
        return false;
    calculo.EsfuerzosExtremos();
    if (conSolicitaciones) {
        calculo.Progreso().MuestraPaso(PasoDeHipotesis("Solicitaciones Hip\xF3tesis ", calculo.Hipotesis));
        calculo.Solicitaciones();
    }
    calculo.Modelo->CalculaReacciones(calculo.Hipotesis);
    return true;
}

// A bar load's share of the band's loads (degrees 1..3 at end i, then at end j) and of the bar's
// fixed-end sums.
struct CargaDeBarra {
    std::array<double, 6> nodos{};
    std::array<double, 6> fijos{};
};

// A plane program's bar element `E` as the steps of calculation `Calculo` take it: its static
// members give, for bar b of calculation c,
//   Cargada(c, b): what the bar's loads need of it, a `BarraCargada`, once its checks passed;
//   Rigidez(c, b): the stiffness of the bar in the band's axes;
//   Carga(c, definicion, fila): what one of its loads adds (a CargaDeBarra);
//   Extremos(c, b): its end forces once the band is solved;
//   Solicitaciones(c, b, filas, cargas, recientes): its station values, from its end forces and its
//     loads, resolved into the buffer `cargas` that every bar reuses, the steps of its loads kept in
//     `recientes` for the next bar.
template <class E, class Calculo, class BarraCargada>
concept ElementoPlano = requires(const Calculo& c, int b, const DefinicionCarga& definicion,
    const CargaBarraHipotesis& fila, std::span<const FilaDeBarra> filas, std::vector<CargaResuelta>& cargas,
    PasosRecientes& recientes) {
    { E::Cargada(c, b) } -> std::same_as<BarraCargada>;
    { E::Rigidez(c, b) } -> std::same_as<MatrizBarra>;
    { E::Carga(c, definicion, fila) } -> std::same_as<CargaDeBarra>;
    { E::Extremos(c, b) } -> ValoresDeExtremos;
    { E::Solicitaciones(c, b, filas, cargas, recientes) } -> EstacionesDeBarra;
};

// The calculation of a plane model `M` (a ModeloPlano): the band over the model's own node order,
// the fixed-end sums of the bars and the load tables of the hypothesis. The third degree of freedom
// of the band turns the other way than the model's. The steps are taken here over the kind's
// element `E`, an ElementoPlano.
template <class M, class E, class BarraCargada>
class CalculoPlano : public CalculoBase<M> {
    friend E;

public:
    CalculoPlano(LimitesBanda limites, TablasCalculo* tablas, platform::ProgressBox* progreso)
        : CalculoBase<M>(limites, progreso)
        , tablas_(tablas)
    {
        // Checked here rather than on the class: a program names its calculation before its
        // element is complete.
        static_assert(ElementoPlano<E, CalculoPlano, BarraCargada>);
    }

    void UsaTablas(TablasCalculo* tablas) { tablas_ = tablas; }
    TablasCalculo* Tablas() const { return tablas_; }

    long long SemiBanda() const { return semiBanda_; }

    // The model's creation defaults.
    void IniciaModelo() { iniciaModeloPlano(); }

    void ArticulaNodos() { shared::ArticulaNodos(*this->Modelo); }

    // Takes the band and the fixed-end sums for the model's nodes and bars.
    void ArmaBanda()
    {
        const M& m = *this->Modelo;
        this->solver_.FijaLimites(this->Limites);
        this->Error = static_cast<std::uint8_t>(PreparaBanda(m, this->solver_, semiBanda_));
        if (this->Error != 0)
            return;
        try {
            esfuerzosFijos_.assign(static_cast<std::size_t>(m.NumBarras) + 1, std::array<double, 6>{});
            cargadas_.assign(static_cast<std::size_t>(m.NumBarras) + 1, BarraCargada{});
            tomaDirecciones();
        } catch (const std::bad_alloc&) {
            this->Error = ErrorMemoria;
        }
    }

    void LiberaMatriz()
    {
        this->solver_.Libera();
        std::vector<std::array<double, 6>>().swap(esfuerzosFijos_);
        std::vector<Direccion>().swap(direcciones_);
        std::vector<BarraCargada>().swap(cargadas_);
    }

    // What the loads need of every bar, into the room the band took for it, once the bars' checks
    // passed: each load of a bar and its station values took it again.
    void TomaBarrasCargadas()
    {
        for (int b = 1; b <= this->Modelo->NumBarras; ++b)
            cargadas_[static_cast<std::size_t>(b)] = E::Cargada(*this, b);
    }

    // Steps of a hypothesis, in calling order, besides the band's, which are shared with the other
    // programs.
    void ArmaRigidez()
    {
        const M& m = *this->Modelo;
        for (int b = 1; b <= m.NumBarras; ++b)
            this->solver_.SumaBarra(m.BarraI[b], m.BarraJ[b], E::Rigidez(*this, b));
    }

    void ArmaCargas()
    {
        if (armaCargasDeNodos())
            sumaCargasDeBarras();
    }

    void EsfuerzosExtremos()
    {
        M& m = *this->Modelo;
        for (int b = 1; b <= m.NumBarras; ++b)
            m.ResExtremos(this->Hipotesis, b).values = EnOrdenDeBloque(E::Extremos(*this, b));
    }

    void Solicitaciones()
    {
        M& m = *this->Modelo;
        recorreBarras([&](int b, std::span<const FilaDeBarra> filas) {
            GuardaEstaciones(
                m.ResBarra(this->Hipotesis, b), E::Solicitaciones(*this, b, filas, cargasDeBarra_, pasosRecientes_));
        });
    }

    // The node displacements into the result blocks, the third degree turned back to the model's.
    void GuardaDesplazamientos()
    {
        M& m = *this->Modelo;
        for (int k = 1; k <= m.NumNodos; ++k) {
            const std::array<double, 3> u = Grados(k);
            m.ResNodo(this->Hipotesis, k).values = {u[0], u[1], -u[2]};
        }
    }

protected:
    void iniciaModeloPlano()
    {
        this->iniciaModeloBase();
        M& m = *this->Modelo;
        for (int k = 1; k <= M::MaxNodos; ++k)
            m.NodoArt[k] = 0;
        for (int b = 1; b <= M::MaxBarras; ++b)
            m.BarraRel[b] = 0;
    }

    // Settlements and node loads into the band, and the bar loads and load definitions of the
    // hypothesis read; false when there are no load tables.
    bool armaCargasDeNodos()
    {
        this->imponeCedimientos(true);
        barrasCargadas_.clear();
        definiciones_.clear();
        if (!tablas_)
            return false;
        this->sumaCargasNodo(tablas_->CargasNodoHipotesis(), &CargaNodoHipotesis::CARG, true);
        barrasCargadas_ = tablas_->CargasBarraHipotesis();
        definiciones_ = tablas_->DefinicionesCarga();
        return true;
    }

    // What every bar-load row of a bar of the model adds to the band and to its bar's fixed-end
    // sums, definition by definition in table order.
    void sumaCargasDeBarras()
    {
        const M& m = *this->Modelo;
        for (const DefinicionCarga& def : definiciones_)
            for (const CargaBarraHipotesis& fila : barrasCargadas_) {
                if (fila.CARG != def.Numero || fila.BARR < 1 || fila.BARR > m.NumBarras)
                    continue;
                const CargaDeBarra carga = E::Carga(*this, def, fila);
                const int b = fila.BARR;
                this->solver_.SumaCargasNodo(m.BarraI[b], {carga.nodos[0], carga.nodos[1], carga.nodos[2]});
                this->solver_.SumaCargasNodo(m.BarraJ[b], {carga.nodos[3], carga.nodos[4], carga.nodos[5]});
                std::array<double, 6>& fijos = esfuerzosFijos_[static_cast<std::size_t>(b)];
                for (std::size_t k = 0; k < fijos.size(); ++k)
                    fijos[k] += carga.fijos[k];
            }
    }

    // The bar-load rows of every bar in table order, each with the first definition of its number,
    // into `filasPorBarra_`; rows of undefined loads are passed over.
    void ordenaFilasPorBarra()
    {
        std::map<int, const DefinicionCarga*> porNumero;
        for (const DefinicionCarga& def : definiciones_)
            porNumero.emplace(def.Numero, &def);
        const int barras = this->Modelo->NumBarras;
        std::vector<const DefinicionCarga*> definicionDeFila(barrasCargadas_.size(), nullptr);
        filasPorBarra_.Vacia(barras);
        for (std::size_t k = 0; k < barrasCargadas_.size(); ++k) {
            const CargaBarraHipotesis& fila = barrasCargadas_[k];
            if (fila.BARR < 1 || fila.BARR > barras)
                continue;
            auto def = porNumero.find(fila.CARG);
            if (def == porNumero.end())
                continue;
            definicionDeFila[k] = def->second;
            filasPorBarra_.Cuenta(fila.BARR);
        }
        filasPorBarra_.Reparte();
        for (std::size_t k = 0; k < barrasCargadas_.size(); ++k)
            if (definicionDeFila[k])
                filasPorBarra_.Coloca(barrasCargadas_[k].BARR, {definicionDeFila[k], barrasCargadas_[k].FACT});
    }

    // Hands `visita` every bar with its bar-load rows, showing every twentieth.
    template <class Visita>
    void recorreBarras(Visita visita)
    {
        const int barras = this->Modelo->NumBarras;
        ordenaFilasPorBarra();
        for (int b = 1; b <= barras; ++b) {
            if (b % 20 == 0)
                this->Progreso().MuestraPaso("Barra :" + std::to_string(b) + " / " + std::to_string(barras));
            visita(b, filasPorBarra_.De(b));
        }
    }

    // The section and material of bar b; only for a bar whose numbers the bar checks found defined.
    const auto& Seccion(int b) const { return this->Modelo->Secciones.Sec[this->Modelo->BarraSec[b]]; }
    const auto& Material(int b) const { return this->Modelo->Materiales.Mat[this->Modelo->BarraMat[b]]; }

    // Length and direction of bar b on the nodes' current coordinates, as the band of the
    // hypothesis took them; only for a bar whose nodes are in the model.
    const Direccion& DireccionActual(int b) const { return direcciones_[static_cast<std::size_t>(b)]; }

    // What the loads need of bar b, as TomaBarrasCargadas took it for the hypothesis.
    const BarraCargada& Cargada(int b) const { return cargadas_[static_cast<std::size_t>(b)]; }

    // The coordinates stay put during a hypothesis, and the checks, the stiffness, the loads, the
    // end forces and the station values all ask a bar's direction: it is taken once, when the band
    // is. A bar with a node outside the model keeps none, as the checks refuse it.
    void tomaDirecciones()
    {
        const M& m = *this->Modelo;
        direcciones_.assign(static_cast<std::size_t>(m.NumBarras) + 1, Direccion{});
        for (int b = 1; b <= m.NumBarras; ++b)
            if (nodosEnModelo(b))
                direcciones_[static_cast<std::size_t>(b)] = DireccionBarra(
                    m.NodoX[m.BarraI[b]], m.NodoY[m.BarraI[b]], m.NodoX[m.BarraJ[b]], m.NodoY[m.BarraJ[b]]);
    }

    // The band's displacements of a node in its three degrees.
    std::array<double, 3> Grados(int nodo) const
    {
        return this->solver_.DesplazamientosNodo(nodo);
    }

    // Both ends of bar b are nodes of the model.
    bool nodosEnModelo(int b) const
    {
        const M& m = *this->Modelo;
        const int i = m.BarraI[b], j = m.BarraJ[b];
        return i >= 1 && i <= m.NumNodos && j >= 1 && j <= m.NumNodos;
    }

    TablasCalculo* tablas_ = nullptr;
    long long semiBanda_ = 0;
    std::vector<std::array<double, 6>> esfuerzosFijos_;
    std::vector<Direccion> direcciones_;
    std::vector<BarraCargada> cargadas_;
    std::vector<CargaBarraHipotesis> barrasCargadas_;
    std::vector<DefinicionCarga> definiciones_;
    FilasPorBarra filasPorBarra_;
    std::vector<CargaResuelta> cargasDeBarra_;
    PasosRecientes pasosRecientes_;
};

} // namespace shared
