#pragma once

#include "frame/data/tabla.h"
#include "truss/core/zm_base.h"

#include <functional>
#include <string>
#include <vector>

// What goes from the truss model into each work table and back, record by record. The data module
// moves these records through its tables; the rules themselves need no table.
namespace zmx {

using VisitaFila = std::function<void(const frame::Fila&)>;

// The model into the tables the views show, one record per entry in index order. The axial forces
// of BAR are left empty here; the results fill them.
void FilasNodos(const TKantra& m, const VisitaFila& visita);
void FilasBarras(const TKantra& m, const VisitaFila& visita);
void FilasApoyos(const TKantra& m, const VisitaFila& visita);
void FilasMateriales(const TKantra& m, const VisitaFila& visita);
void FilasSecciones(const TKantra& m, const VisitaFila& visita);
void FilasHipotesis(const TKantra& m, const VisitaFila& visita);

// Results of every slot 1..n+2: DEN per node then slot, APOR per restraint then slot.
void FilasDen(const TKantra& m, const VisitaFila& visita);
void FilasApor(const TKantra& m, const VisitaFila& visita);
// A BAR record with the axial forces of its bar (found by BARR) written over it: the envelope into
// HIPC and HIPT, hypothesis k into HIPk (HIPA for the tenth); fields of hypotheses beyond n are
// left as they were. A record of a bar the model lacks comes back unchanged.
frame::Fila ConEsfuerzos(const TKantra& m, const frame::Fila& barra);

// The project state record.
frame::Fila FilaEstado(const TKantra& m, int estadoProyecto);
// Reads the state record into the model; returns the project state (below 10 reads as 0).
int LeeFilaEstado(TKantra& m, const frame::Fila& fila);

// Reading a calculated project back. Each reader takes the records of its table in table order and
// ignores what lies beyond the model's capacities or names an entry the model does not hold.
class LectorModelo {
public:
    explicit LectorModelo(TKantra& m) : m_(m) {}

    void IniciaNodos() { m_.NumNodos = 0; }
    void Nodo(const frame::Fila& f);
    void IniciaBarras() { m_.NumBarras = 0; }
    void Barra(const frame::Fila& f);
    void IniciaApoyos();
    void Apoyo(const frame::Fila& f);
    void IniciaMateriales() { m_.Materiales.Num = 0; }
    void Material(const frame::Fila& f);
    void IniciaSecciones() { m_.Secciones.Num = 0; }
    void Seccion(const frame::Fila& f);
    // Allocates the result blocks for the counts read; false when they could not be.
    bool IniciaResultados();
    void Esfuerzos(const frame::Fila& barra);
    void Den(const frame::Fila& f);
    void Apor(const frame::Fila& f);
    void IniciaHipotesis() { hipotesis_ = 0; }
    void Hipotesis(const frame::Fila& f);

private:
    bool slotValido(int s) const { return s >= 1 && s <= m_.ResReservados.slots; }

    TKantra& m_;
    int hipotesis_ = 0;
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
