#pragma once

#include "grid/core/gvx_base.h"
#include "grid/data/gvx_esquemas.h"
#include "structure/data/esquemas_estructura.h"
#include "structure/data/tabla.h"
#include "structure/data/transferencias.h"

// The plane grid's records on the plane frame's tables: the deflection and two rotations of a
// node take the fields of the frame's translations and rotation, the torsion the field of the
// axial force; bars keep no buckling factor. SBN keeps four records per bar and slot (bending
// moment, shear, torsion moment, deflection; the rotation is not stored).
template <>
struct shared::EstructuraDatos<gvx::TKantra>
    : shared::EsquemasEstructura<gvx::TKantra, gvx::TablaGvx, shared::kCamposPlanos> {
    // A record flagged for several groups fills each of them.
    static constexpr GrupoSbn gruposSbn[] = {{"mome", gvx::GrupoMomento}, {"cort", gvx::GrupoCorte},
        {"norm", gvx::GrupoTorsor}, {"elas", gvx::GrupoFlecha}};
    static constexpr bool unGrupoPorRegistro = false;

    static constexpr int maxMateriales = gvx::MaxMateriales;
    // The shear modulus has a field of its own; PAR4 stays empty.
    static constexpr auto Material = [](auto&& v, auto& m, int k) {
        auto& mat = m.Materiales.Mat[k];
        v.Num("vale", mat.E).Num("valg", mat.G).Num("valt", mat.cT).Letra("tipo", mat.Tipo);
        v.Num("par1", mat.Br).Num("par2", mat.Bs).Num("par3", mat.CRP).Vacio("par4");
    };
    static constexpr int maxSecciones = gvx::MaxSecciones;
    // The torsion constant takes the field of the plane frame's area.
    static constexpr auto Seccion = [](auto&& v, auto& m, int k) {
        auto& s = m.Secciones.Sec[k];
        Dimensiones(v.Num("valf", s.Jt).Num("valj", s.J), s);
    };
    static constexpr auto Hipotesis = [](auto&& v, auto& m, int h) { Sismo(v, m, h); };
};

// What goes from the plane-grid model into each work table and back.
namespace gvx {

using shared::VisitaFila;
using shared::FilasNodos, shared::FilasBarras, shared::FilasApoyos, shared::FilasMateriales, shared::FilasSecciones,
    shared::FilasAsignaciones, shared::FilasHipotesis, shared::FilasDen, shared::FilasSbn, shared::FilasApor,
    shared::FilasDimH;
using LectorModelo = shared::LectorModelo<TKantra>;

// The project record: the state and the number of hypotheses.
shared::Fila FilaEstado(const TKantra& m, int estadoProyecto);
// Reads the project record into the model; returns the project state (below 10 reads as 0).
int LeeFilaEstado(TKantra& m, const shared::Fila& fila);

} // namespace gvx
