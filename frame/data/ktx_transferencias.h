#pragma once

#include "frame/calc/kt_tablas_calculo.h"
#include "frame/data/tabla.h"
#include "frame/data/tablas_cargas.h"
#include "frame/model/kantra.h"

#include <functional>
#include <string>
#include <vector>

// What goes from the plane-frame model into each work table and back, record by record. The data
// module moves these records through its tables; the rules themselves need no table.
namespace ktx {

using VisitaFila = std::function<void(const frame::Fila&)>;

// The model into the tables the views show, one record per entry in index order.
void FilasNodos(const TKantra& m, const VisitaFila& visita);
void FilasBarras(const TKantra& m, const VisitaFila& visita);
void FilasApoyos(const TKantra& m, const VisitaFila& visita);
void FilasMateriales(const TKantra& m, const VisitaFila& visita);
void FilasSecciones(const TKantra& m, const VisitaFila& visita);
void FilasAsignaciones(const TKantra& m, const VisitaFila& visita);
void FilasHipotesis(const TKantra& m, const VisitaFila& visita);

// Results of every slot 1..n+2: DEN per node then slot; SBN per bar then slot, five records (moments,
// shears, axial forces, elastic line, then rotations); APOR per restriction then slot.
void FilasDen(const TKantra& m, const VisitaFila& visita);
void FilasSbn(const TKantra& m, const VisitaFila& visita);
void FilasApor(const TKantra& m, const VisitaFila& visita);

// The project state record.
frame::Fila FilaEstado(const TKantra& m, int estadoProyecto);
// Reads the state record into the model; returns the project state (below 10 reads as 0).
int LeeFilaEstado(TKantra& m, const frame::Fila& fila);

// Reading a calculated project back. Each reader takes the records of its table in table order and
// ignores what lies beyond the model's capacities.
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
    void IniciaAsignaciones() { m_.CargasBarra.Num = 0; }
    void Asignacion(const frame::Fila& f);
    // Allocates the result blocks for the counts read; false when they could not be.
    bool IniciaResultados();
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

using frame::CargasDeHipotesis;
inline CargasDeHipotesis CalculaCargasHipotesis(const TKantra& m, int h, const std::vector<CargaNodo>& cargasNodo)
{
    return frame::CalculaCargasHipotesis(m, h, cargasNodo);
}

// The design tables: one DIMH record per bar of a concrete material ('H'), in index order; the
// start of a DIMA record per bar of a steel material ('A'), its profile still to be looked up.
void FilasDimH(const TKantra& m, const VisitaFila& visita);
bool EsBarraDeAcero(const TKantra& m, int b);
bool EsSeccionDeAcero(const TKantra& m, int b);
frame::Fila FilaDimA(const TKantra& m, int b);

frame::Fila FilaCargaNodo(const CargaNodo& c);
using frame::CargaNodoDeFila;
frame::Fila FilaDefinicion(const DefinicionCarga& d);
using frame::DefinicionDeFila;

// Key of the profile table: group and code right-aligned in three characters each, so that no
// code the steel table can hold (up to 999) is keyed as asterisks.
std::string ClavePerfil(int grupo, int codigo);
using frame::EtiquetaHipotesis;

} // namespace ktx
