#pragma once

#include "frame/data/tabla.h"
#include "grid/core/gv_base.h"

#include <functional>

// What goes from the plane-grid model into each work table and back, record by record. The data
// module moves these records through its tables; the rules themselves need no table.
namespace gvx {

using VisitaFila = std::function<void(const frame::Fila&)>;

// The model into the tables the views show, one record per entry in index order.
void FilasNodos(const TKantra& m, const VisitaFila& visita);
void FilasBarras(const TKantra& m, const VisitaFila& visita);
void FilasApoyos(const TKantra& m, const VisitaFila& visita);
void FilasMateriales(const TKantra& m, const VisitaFila& visita);
void FilasSecciones(const TKantra& m, const VisitaFila& visita);
void FilasAsignaciones(const TKantra& m, const VisitaFila& visita);
void FilasHipotesis(const TKantra& m, const VisitaFila& visita);

// Results of every slot 1..n+2: DEN per node then slot; SBN per bar then slot, four records
// (bending moment, shear, torsion moment, deflection; the rotation is not stored); APOR per
// restriction then slot.
void FilasDen(const TKantra& m, const VisitaFila& visita);
void FilasSbn(const TKantra& m, const VisitaFila& visita);
void FilasApor(const TKantra& m, const VisitaFila& visita);

// The project record: the state and the number of hypotheses.
frame::Fila FilaEstado(const TKantra& m, int estadoProyecto);
// Reads the project record into the model; returns the project state (below 10 reads as 0).
int LeeFilaEstado(TKantra& m, const frame::Fila& fila);

// Reading a calculated project back. Each reader takes the records of its table in table order,
// the record's position giving the index, and ignores what lies beyond the model's capacities.
class LectorModelo {
public:
    explicit LectorModelo(TKantra& m) : m_(m) {}

    void IniciaNodos() { m_.NumNodos = 0; }
    void Nodo(const frame::Fila& f);
    void IniciaBarras() { m_.NumBarras = 0; }
    void Barra(const frame::Fila& f);
    void IniciaApoyos();
    // The settlements and springs come back with their restriction: the calculation reads them.
    void Apoyo(const frame::Fila& f);
    void IniciaMateriales() { m_.Materiales.Num = 0; }
    void Material(const frame::Fila& f);
    void IniciaSecciones() { m_.Secciones.Num = 0; }
    void Seccion(const frame::Fila& f);
    void IniciaAsignaciones() { m_.CargasBarra.Num = 0; }
    void Asignacion(const frame::Fila& f);
    // Allocates zeroed result blocks for the counts read (so the rotation group, never stored,
    // reads 0); false when they could not be.
    bool IniciaResultados();
    // Records whose slot or index lies outside the model read back are skipped.
    void Den(const frame::Fila& f);
    void Sbn(const frame::Fila& f);
    void Apor(const frame::Fila& f);
    void IniciaHipotesis() { hipotesis_ = 0; }
    void Hipotesis(const frame::Fila& f);

private:
    bool slotValido(int s) const { return s >= 1 && s <= m_.ResReservados.slots; }

    TKantra& m_;
    int hipotesis_ = 0;
};

// One DIMH record per bar of a concrete material ('H'), in index order.
void FilasDimH(const TKantra& m, const VisitaFila& visita);

} // namespace gvx
