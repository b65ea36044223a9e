#pragma once

#include "frame/core/ktx_base.h"
#include "frame/core/ktx_tablas_calculo.h"
#include "structure/data/clave_perfil.h"
#include "structure/data/esquemas_estructura.h"
#include "structure/data/esquemas_portico.h"
#include "structure/data/tabla.h"
#include "structure/data/tablas_cargas.h"
#include "structure/data/transferencias.h"

#include <string>
#include <vector>

// The plane frame's records: nodes with a hinge flag, bars with their releases and buckling
// factor, two translations and a rotation per node; SBN keeps five records per bar and slot
// (moments, shears, axial forces, elastic line, then rotations).
template <>
struct shared::EstructuraDatos<ktx::TKantra>
    : shared::EsquemasEstructura<ktx::TKantra, ktx::TablaKtx, shared::kCamposPlanos> {
    // The rotations come last, after the four groups the bar view shows; a record takes one group.
    static constexpr GrupoSbn gruposSbn[] = {{"mome", ktx::GrupoMomento}, {"cort", ktx::GrupoCorte},
        {"norm", ktx::GrupoNormal}, {"elas", ktx::GrupoElastica}, {"giro", ktx::GrupoGiro, true}};
    static constexpr bool unGrupoPorRegistro = true;

    static constexpr int maxMateriales = ktx::MaxMateriales;
    // The material keeps its steel yield again in PAR4, and the flag of its end zones.
    static constexpr auto Material = [](auto&& v, auto& m, int k) {
        auto& mat = m.Materiales.Mat[k];
        v.Num("vale", mat.E).Num("valt", mat.cT).Letra("tipo", mat.Tipo).Num("par1", mat.Br).Num("par2", mat.Bs);
        v.Num("par3", mat.CRP).Num("par4", mat.SFl).Ent("filo", mat.Filo);
    };
    static constexpr int maxSecciones = ktx::MaxSecciones;
    // A steel section names its profile.
    static constexpr auto Seccion = [](auto&& v, auto& m, int k) {
        auto& s = m.Secciones.Sec[k];
        v.Num("valf", s.F).Num("valj", s.J);
        Dimensiones(v, s);
        v.Ent("valg", s.Grupo).Ent("valc", s.Codigo).Log("inv", s.Inv);
    };
    static constexpr auto Hipotesis = [](auto&& v, auto& m, int h) { Sismo(v, m, h); };
};

// What goes from the plane-frame model into each work table and back.
namespace ktx {

using shared::VisitaFila;
// The records of each table, as functions of this model.
inline constexpr auto FilasNodos = shared::FilasNodos<TKantra>, FilasBarras = shared::FilasBarras<TKantra>,
                      FilasApoyos = shared::FilasApoyos<TKantra>, FilasMateriales = shared::FilasMateriales<TKantra>,
                      FilasSecciones = shared::FilasSecciones<TKantra>,
                      FilasAsignaciones = shared::FilasAsignaciones<TKantra>,
                      FilasHipotesis = shared::FilasHipotesis<TKantra>, FilasDen = shared::FilasDen<TKantra>,
                      FilasSbn = shared::FilasSbn<TKantra>, FilasApor = shared::FilasApor<TKantra>,
                      FilasDimH = shared::FilasDimH<TKantra>;
using LectorModelo = shared::LectorModelo<TKantra>;

// The project state record.
shared::Fila FilaEstado(const TKantra& m, int estadoProyecto);
// Reads the state record into the model; returns the project state (below 10 reads as 0).
int LeeFilaEstado(TKantra& m, const shared::Fila& fila);

using shared::CargasDeHipotesis;
inline CargasDeHipotesis CalculaCargasHipotesis(const TKantra& m, int h, const std::vector<CargaNodo>& cargasNodo)
{
    return shared::CalculaCargasHipotesis(m, h, cargasNodo);
}

// The start of a DIMA record per bar of a steel material ('A'), its profile still to be looked up.
bool EsBarraDeAcero(const TKantra& m, int b);
bool EsSeccionDeAcero(const TKantra& m, int b);
shared::Fila FilaDimA(const TKantra& m, int b);

shared::Fila FilaCargaNodo(const CargaNodo& c);
using shared::CargaNodoDeFila;
shared::Fila FilaDefinicion(const DefinicionCarga& d);
using shared::DefinicionDeFila;

using shared::ClavePerfil;
using shared::EtiquetaHipotesis;

} // namespace ktx
