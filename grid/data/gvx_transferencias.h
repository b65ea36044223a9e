#pragma once

#include "frame/data/tabla.h"
#include "frame/data/transferencias.h"
#include "grid/core/gv_base.h"
#include "grid/data/gvx_esquemas.h"

#include <array>

// The plane grid's records on the plane frame's tables: the deflection and two rotations of a
// node take the fields of the frame's translations and rotation, the torsion the field of the
// axial force; bars keep no buckling factor. SBN keeps four records per bar and slot (bending
// moment, shear, torsion moment, deflection; the rotation is not stored).
template <>
struct frame::EstructuraDatos<gvx::TKantra> {
    using Tabla = gvx::TablaGvx;
    static const EsquemaTabla& Esquema(Tabla t) { return gvx::EsquemaGvx(t); }
    static constexpr const CamposNodo& campos = kCamposPlanos;
    static constexpr int maxMateriales = gvx::MaxMateriales;
    static constexpr int maxSecciones = gvx::MaxSecciones;
    // A record flagged for several groups fills each of them.
    static constexpr GrupoSbn gruposSbn[] = {{"mome", gvx::GrupoMomento}, {"cort", gvx::GrupoCorte},
        {"norm", gvx::GrupoTorsor}, {"elas", gvx::GrupoFlecha}};
    static constexpr bool unGrupoPorRegistro = false;

    template <class M>
    static auto Cedimientos(M& m, int r)
    {
        return std::array{&m.Cedimientos.CZ[r], &m.Cedimientos.CYZ[r], &m.Cedimientos.CXZ[r]};
    }
    template <class M>
    static auto Resortes(M& m, int r)
    {
        return std::array{&m.Resortes.KZ[r], &m.Resortes.KYZ[r], &m.Resortes.KXZ[r]};
    }
    static void FilaMaterial(const gvx::TKantra& m, int k, Fila& f);
    static void LeeMaterial(const Fila& f, gvx::TKantra& m, int k);
    static void FilaSeccion(const gvx::TKantra& m, int k, Fila& f);
    static void LeeSeccion(const Fila& f, gvx::TKantra& m, int k);
    static void FilaHipotesis(const gvx::TKantra& m, int h, Fila& f) { PonSismo(f, m, h); }
    static void LeeHipotesis(const Fila& f, gvx::TKantra& m, int h) { LeeSismo(f, m, h); }
};

// What goes from the plane-grid model into each work table and back.
namespace gvx {

using frame::VisitaFila;
using frame::FilasNodos, frame::FilasBarras, frame::FilasApoyos, frame::FilasMateriales, frame::FilasSecciones,
    frame::FilasAsignaciones, frame::FilasHipotesis, frame::FilasDen, frame::FilasSbn, frame::FilasApor,
    frame::FilasDimH;
using LectorModelo = frame::LectorModelo<TKantra>;

// The project record: the state and the number of hypotheses.
frame::Fila FilaEstado(const TKantra& m, int estadoProyecto);
// Reads the project record into the model; returns the project state (below 10 reads as 0).
int LeeFilaEstado(TKantra& m, const frame::Fila& fila);

} // namespace gvx
