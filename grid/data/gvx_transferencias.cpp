/*
 * Packs the project state and hypothesis count into a record of the PRO table and reads both back.
 */
#include "grid/data/gvx_transferencias.h"

using shared::Fila;

namespace gvx {

Fila FilaEstado(const TKantra& m, int estadoProyecto)
{
    Fila f(EsquemaGvx(TablaGvx::PRO));
    f.Pon("par1", estadoProyecto).Pon("par2", m.NumHipotesis).PonVacio("par3");
    return f;
}

int LeeFilaEstado(TKantra& m, const Fila& f)
{
    m.NumHipotesis = shared::HipotesisLeidas(f, MaxHipotesis);
    return shared::EstadoLeido(f);
}

} // namespace gvx
