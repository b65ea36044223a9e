#pragma once

#include "frame/calc/kt_tablas_calculo.h"
#include "frame/data/ktx_esquemas.h"
#include "frame/data/tabla.h"
#include "frame/data/tablas_cargas.h"
#include "frame/data/transferencias.h"
#include "frame/model/kantra.h"

#include <array>
#include <string>
#include <vector>

// The plane frame's records: nodes with a hinge flag, bars with their releases and buckling
// factor, two translations and a rotation per node; SBN keeps five records per bar and slot
// (moments, shears, axial forces, elastic line, then rotations).
template <>
struct frame::EstructuraDatos<ktx::TKantra> {
    using Tabla = ktx::TablaKtx;
    static const EsquemaTabla& Esquema(Tabla t) { return ktx::EsquemaKtx(t); }
    static constexpr const CamposNodo& campos = kCamposPlanos;
    static constexpr int maxMateriales = ktx::MaxMateriales;
    static constexpr int maxSecciones = ktx::MaxSecciones;
    // The rotations come last, after the four groups the bar view shows; a record takes one group.
    static constexpr GrupoSbn gruposSbn[] = {{"mome", ktx::GrupoMomento}, {"cort", ktx::GrupoCorte},
        {"norm", ktx::GrupoNormal}, {"elas", ktx::GrupoElastica}, {"giro", ktx::GrupoGiro}};
    static constexpr bool unGrupoPorRegistro = true;

    template <class M>
    static auto Cedimientos(M& m, int r)
    {
        return std::array{&m.Cedimientos.CX[r], &m.Cedimientos.CY[r], &m.Cedimientos.CG[r]};
    }
    template <class M>
    static auto Resortes(M& m, int r)
    {
        return std::array{&m.Resortes.KX[r], &m.Resortes.KY[r], &m.Resortes.KG[r]};
    }
    static void FilaMaterial(const ktx::TKantra& m, int k, Fila& f);
    static void LeeMaterial(const Fila& f, ktx::TKantra& m, int k);
    static void FilaSeccion(const ktx::TKantra& m, int k, Fila& f);
    static void LeeSeccion(const Fila& f, ktx::TKantra& m, int k);
    static void FilaHipotesis(const ktx::TKantra& m, int h, Fila& f) { PonSismo(f, m, h); }
    static void LeeHipotesis(const Fila& f, ktx::TKantra& m, int h) { LeeSismo(f, m, h); }
};

// What goes from the plane-frame model into each work table and back.
namespace ktx {

using frame::VisitaFila;
// The records of each table, as functions of this model.
inline constexpr auto FilasNodos = frame::FilasNodos<TKantra>, FilasBarras = frame::FilasBarras<TKantra>,
                      FilasApoyos = frame::FilasApoyos<TKantra>, FilasMateriales = frame::FilasMateriales<TKantra>,
                      FilasSecciones = frame::FilasSecciones<TKantra>,
                      FilasAsignaciones = frame::FilasAsignaciones<TKantra>,
                      FilasHipotesis = frame::FilasHipotesis<TKantra>, FilasDen = frame::FilasDen<TKantra>,
                      FilasSbn = frame::FilasSbn<TKantra>, FilasApor = frame::FilasApor<TKantra>,
                      FilasDimH = frame::FilasDimH<TKantra>;
using LectorModelo = frame::LectorModelo<TKantra>;

// The project state record.
frame::Fila FilaEstado(const TKantra& m, int estadoProyecto);
// Reads the state record into the model; returns the project state (below 10 reads as 0).
int LeeFilaEstado(TKantra& m, const frame::Fila& fila);

using frame::CargasDeHipotesis;
inline CargasDeHipotesis CalculaCargasHipotesis(const TKantra& m, int h, const std::vector<CargaNodo>& cargasNodo)
{
    return frame::CalculaCargasHipotesis(m, h, cargasNodo);
}

// The start of a DIMA record per bar of a steel material ('A'), its profile still to be looked up.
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
