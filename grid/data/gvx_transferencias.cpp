#include "grid/data/gvx_transferencias.h"

using frame::Fila;

void frame::EstructuraDatos<gvx::TKantra>::FilaMaterial(const gvx::TKantra& m, int k, Fila& f)
{
    const gvx::TMaterial& mat = m.Materiales.Mat[k];
    f.Pon("vale", double(mat.E)).Pon("valg", double(mat.G)).Pon("valt", double(mat.cT));
    f.Pon("tipo", std::string(1, mat.Tipo));
    f.Pon("par1", double(mat.Br)).Pon("par2", double(mat.Bs)).Pon("par3", double(mat.CRP)).PonVacio("par4");
}

void frame::EstructuraDatos<gvx::TKantra>::LeeMaterial(const Fila& f, gvx::TKantra& m, int k)
{
    gvx::TMaterial& mat = m.Materiales.Mat[k];
    mat.E = static_cast<float>(f.Num("vale"));
    mat.G = static_cast<float>(f.Num("valg"));
    mat.cT = static_cast<float>(f.Num("valt"));
    mat.Tipo = LetraTipo(f);
    mat.Br = static_cast<float>(f.Num("par1"));
    mat.Bs = static_cast<float>(f.Num("par2"));
    mat.CRP = static_cast<float>(f.Num("par3"));
}

// The torsion constant takes the field of the plane frame's area.
void frame::EstructuraDatos<gvx::TKantra>::FilaSeccion(const gvx::TKantra& m, int k, Fila& f)
{
    const gvx::TSeccion& s = m.Secciones.Sec[k];
    f.Pon("valf", double(s.Jt)).Pon("valj", double(s.J));
    PonDimensiones(f, s);
}

void frame::EstructuraDatos<gvx::TKantra>::LeeSeccion(const Fila& f, gvx::TKantra& m, int k)
{
    gvx::TSeccion& s = m.Secciones.Sec[k];
    s.Jt = static_cast<float>(f.Num("valf"));
    s.J = static_cast<float>(f.Num("valj"));
    LeeDimensiones(f, s);
}

namespace gvx {

Fila FilaEstado(const TKantra& m, int estadoProyecto)
{
    Fila f(EsquemaGvx(TablaGvx::PRO));
    f.Pon("par1", estadoProyecto).Pon("par2", m.NumHipotesis).PonVacio("par3");
    return f;
}

int LeeFilaEstado(TKantra& m, const Fila& f)
{
    m.NumHipotesis = frame::Acotado(f.Ent("par2"), MaxHipotesis);
    return frame::EstadoLeido(f);
}

} // namespace gvx
