#pragma once

#include "frame/data/tabla.h"
#include "frame/data/transferencias.h"
#include "truss/core/zm_base.h"
#include "truss/data/zm_esquemas.h"

#include <array>
#include <string>
#include <vector>

// The space truss's records: three coordinates and three translations per node, bars with their
// buckling length, and the axial forces of the results kept in BAR itself.
template <>
struct frame::EstructuraDatos<zmx::TKantra> {
    using Tabla = zmx::TablaZmx;
    static const EsquemaTabla& Esquema(Tabla t) { return zmx::EsquemaZmx(t); }
    static constexpr const CamposNodo& campos = kCamposEspaciales;
    static constexpr int maxMateriales = zmx::MaxMateriales;
    static constexpr int maxSecciones = zmx::MaxSecciones;

    template <class M>
    static auto Cedimientos(M& m, int r)
    {
        return std::array{&m.Cedimientos.CX[r], &m.Cedimientos.CY[r], &m.Cedimientos.CZ[r]};
    }
    template <class M>
    static auto Resortes(M& m, int r)
    {
        return std::array{&m.Resortes.KX[r], &m.Resortes.KY[r], &m.Resortes.KZ[r]};
    }
    // The axial forces of BAR are left empty by the copy of the model; the results fill them.
    static void CompletaBarra(Fila& f);
    static void FilaMaterial(const zmx::TKantra& m, int k, Fila& f);
    static void LeeMaterial(const Fila& f, zmx::TKantra& m, int k);
    static void FilaSeccion(const zmx::TKantra& m, int k, Fila& f);
    static void LeeSeccion(const Fila& f, zmx::TKantra& m, int k);
    // The steel factor of the hypothesis.
    static void FilaHipotesis(const zmx::TKantra& m, int h, Fila& f);
    static void LeeHipotesis(const Fila& f, zmx::TKantra& m, int h);
};

// What goes from the truss model into each work table and back.
namespace zmx {

using frame::VisitaFila;
using frame::FilasNodos, frame::FilasBarras, frame::FilasApoyos, frame::FilasMateriales, frame::FilasSecciones,
    frame::FilasHipotesis, frame::FilasDen, frame::FilasApor;

// A BAR record with the axial forces of its bar (found by BARR) written over it: the envelope into
// HIPC and HIPT, hypothesis k into HIPk (HIPA for the tenth); fields of hypotheses beyond n are
// left as they were. A record of a bar the model lacks comes back unchanged.
frame::Fila ConEsfuerzos(const TKantra& m, const frame::Fila& barra);

// The project state record.
frame::Fila FilaEstado(const TKantra& m, int estadoProyecto);
// Reads the state record into the model; returns the project state (below 10 reads as 0).
int LeeFilaEstado(TKantra& m, const frame::Fila& fila);

// Reading a calculated project back, the axial forces from the BAR records.
class LectorModelo : public frame::LectorModelo<TKantra> {
public:
    using frame::LectorModelo<TKantra>::LectorModelo;

    void Esfuerzos(const frame::Fila& barra);
};

// One node load of a load state, as CANE holds it.
struct CargaNodo {
    int NODO = 0; // node index
    int DESC = 0; // node user number
    double CARX = 0, CARY = 0, CARZ = 0;
    int ESTA = 0; // load state 1..9
};
frame::Fila FilaCargaNodo(const CargaNodo& c);
CargaNodo CargaNodoDeFila(const frame::Fila& f);

// The node loads of hypothesis h: every load whose state has a factor other than 0 in h, scaled by
// it, in the order of the loads; a node loaded in several states has several records.
std::vector<CargaNodoHipotesis> CalculaCargasHipotesis(const TKantra& m, int h, const std::vector<CargaNodo>& cargas);

// The steel dimensioning record of bar b (a bar of a steel material among those of the text), its
// profile description still to be looked up.
bool EsBarraDeAcero(const TKantra& m, int b);
frame::Fila FilaDimA(const TKantra& m, int b);

} // namespace zmx
