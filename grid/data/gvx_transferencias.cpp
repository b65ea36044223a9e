#include "grid/data/gvx_transferencias.h"

using frame::Fila;

namespace gvx {

Fila FilaEstado(const TKantra& m, int estadoProyecto)
{
    Fila f(EsquemaGvx(TablaGvx::PRO));
    f.Pon("par1", estadoProyecto).Pon("par2", m.NumHipotesis).PonVacio("par3");
    return f;
}

int LeeFilaEstado(TKantra& m, const Fila& f)
{
    m.NumHipotesis = frame::HipotesisLeidas(f, MaxHipotesis);
    return frame::EstadoLeido(f);
}

} // namespace gvx
