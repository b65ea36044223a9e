#pragma once

#include "structure/calc/tablas_calculo.h"
#include "structure/data/tabla.h"
#include "structure/model/model_tables.h"
#include "structure/model/modelo_plano.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The load tables of the programs whose bars carry loads, the same in each: the load definitions
// (CAR) and node loads (CANE) the check writes, the two load tables of one hypothesis (CAN, BAC)
// the calculation reads, and the split of the concrete design table into beams and columns.
namespace shared {

// The hypothesis load tables of hypothesis h: the bar-load assignments and the node loads (every
// load state) whose factor in h is not zero; node loads scaled here, bar loads carry their factor.
// Both in the order of assignments and node-load records; the bar-load table sorts them by bar.
struct CargasDeHipotesis {
    std::vector<CargaNodoHipotesis> nodos;
    std::vector<CargaBarraHipotesis> barras;
};

// Factor of load state e in hypothesis h of a model; 0 for a state outside 1..9.
template <class Modelo>
double FactorEstado(const Modelo& m, int h, int e)
{
    if (e < 1 || e > MaxEstadosCarga)
        return 0.0;
    return m.FactorHip[h][e];
}

template <class Modelo>
CargasDeHipotesis CalculaCargasHipotesis(const Modelo& m, int h, const std::vector<CargaNodo>& cargasNodo)
{
    CargasDeHipotesis c;
    for (int k = 1; k <= m.CargasBarra.Num; ++k) {
        const TCargaBarra& a = m.CargasBarra.Item[k];
        const double f = FactorEstado(m, h, a.Estado);
        if (std::fabs(f) > 1e-8)
            c.barras.push_back({a.Barra, a.Carga, f});
    }
    for (const CargaNodo& n : cargasNodo) {
        const double f = FactorEstado(m, h, n.ESTA);
        if (std::fabs(f) > 1e-8)
            c.nodos.push_back({n.NODO, f * n.CARX, f * n.CARY, f * n.CARG});
    }
    return c;
}

// Records of CAR and CANE, on the schema of the program's table.
Fila FilaDefinicion(const EsquemaTabla& car, const DefinicionCarga& d);
DefinicionCarga DefinicionDeFila(const Fila& f);
Fila FilaCargaNodo(const EsquemaTabla& cane, const CargaNodo& c);
CargaNodo CargaNodoDeFila(const Fila& f);

// A load number defined twice keeps the later definition.
void GrabaCarga(TablaTrabajo& car, const DefinicionCarga& d);
bool ExisteCarga(TablaTrabajo& car, int Nro);
std::vector<DefinicionCarga> DefinicionesCarga(TablaTrabajo& car);

void AgregaCargaNodo(TablaTrabajo& cane, const CargaNodo& c);
void RecorreCargasNodo(TablaTrabajo& cane, const std::function<void(const CargaNodo&)>& visita);
// Drops the loads of node index `nodo` and moves the node index of the loads above it down by one.
void SacaCargasNodo(TablaTrabajo& cane, int nodo);

// Empties CAN and BAC and writes the loads of one hypothesis into them.
void LlenaHipotesis(TablaTrabajo& can, TablaTrabajo& bac, const CargasDeHipotesis& cargas);

// Whether every value of `cargas` lies below the bound within which its field of `esquema` surely
// holds it (CotaDe): a row takes each without the exact decision, and writing them refuses none.
// Each of `campos` names a field and the member of a load that goes into it.
template <class Carga, class... Valor>
bool CabenConHolgura(
    const EsquemaTabla& esquema, const std::vector<Carga>& cargas, std::pair<const char*, Valor Carga::*>... campos)
{
    const Fila fila(esquema);
    const std::array<CotaCampo, sizeof...(Valor)> cotas{CotaDe(esquema.campos[fila.Lugar(campos.first)])...};
    return std::all_of(cargas.begin(), cargas.end(), [&](const Carga& c) {
        std::size_t i = 0;
        return (cotas[i++].Cabe(static_cast<double>(c.*campos.second)) && ...);
    });
}
// The loads of one hypothesis in CAN, of schema `can`, and BAC, of schema `bac`.
bool CabenConHolgura(const EsquemaTabla& can, const EsquemaTabla& bac, const CargasDeHipotesis& cargas);
std::vector<CargaNodoHipotesis> CargasNodoHipotesis(TablaTrabajo& can);
// The node loads as CAN, of schema `can`, gives them back once written: each number as its field
// holds it.
std::vector<CargaNodoHipotesis> ComoLasGuarda(const EsquemaTabla& can, std::vector<CargaNodoHipotesis> cargas);
std::vector<CargaBarraHipotesis> CargasBarraHipotesis(TablaTrabajo& bac);
// The bar loads as BAC, of schema `bac`, gives them back once written: in the order of its key, the
// bar as stored, the loads of one bar where the sorted table places them among each other, each
// number as its field holds it.
std::vector<CargaBarraHipotesis> ComoLasGuarda(const EsquemaTabla& bac, const std::vector<CargaBarraHipotesis>& cargas);

// Empties `destino` and copies into it every record of the design table whose VICO is `clase`
// ("V" beams, "C" columns); both tables share one schema. Returns the number copied.
int SeparaDimensionado(TablaTrabajo& dimh, TablaTrabajo& destino, const std::string& clase);

// The first record of a table, none when it is empty.
std::optional<Fila> PrimeraFila(TablaTrabajo& tabla);

// Label of a result row of slot h among n hypotheses.
std::string EtiquetaHipotesis(int h, int n);

// The display-only field "hips" of a result table: the label of the row's hypothesis among the
// model's (none while there is no model) once the project is calculated, worked out only while
// `vista` says a view shows the table. `vista` must outlive the table.
void DefineEtiquetaHipotesis(TablaTrabajo& tabla, std::function<std::optional<int>()> numHipotesis,
    const std::function<bool()>& vista);

} // namespace shared
