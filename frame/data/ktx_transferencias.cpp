/*
 * Turns parts of the plane-frame model into table records and reads the project state record back
 * into the model. FilaEstado and LeeFilaEstado mirror each other field by field, so a change in
 * one needs the same change in the other. The remaining functions pick out steel bars and start
 * their DIMA records, or bind the shared record builders to the ktx layouts.
 */
#include "frame/data/ktx_transferencias.h"


using shared::Fila;

namespace ktx {

namespace {

const shared::EsquemaTabla& esquema(TablaKtx t) { return EsquemaKtx(t); }

char tipoMaterial(const TKantra& m, int b)
{
    const int k = m.BarraMat[b];
    // Material numbers start at 1; a number outside 1 to Num gives a null character, which equals
    // no material type.
    return k >= 1 && k <= m.Materiales.Num ? m.Materiales.Mat[k].Tipo : '\0';
}

const TSeccion* seccion(const TKantra& m, int b)
{
    const int k = m.BarraSec[b];
    return k >= 1 && k <= m.Secciones.Num ? &m.Secciones.Sec[k] : nullptr;
}

} // namespace

Fila FilaEstado(const TKantra& m, int estadoProyecto)
{
    Fila f(esquema(TablaKtx::PRO));
    f.Pon("par1", estadoProyecto).Pon("par2", m.NumHipotesis).Pon("par3", m.MaxIteraciones);
    // The same ParAcero routine writes here and reads in LeeFilaEstado, which keeps the fields of
    // both directions alike.
    shared::ParAcero(shared::EscribeCampos(f), m.ParAcero);
    for (int h = 1; h <= MaxHipotesis; ++h)
        f.Pon("hd" + std::to_string(h), double(m.FactorHipAcero[h]));
    f.Pon("eact", m.EstadoActual);
    return f;
}

int LeeFilaEstado(TKantra& m, const Fila& f)
{
    m.NumHipotesis = shared::HipotesisLeidas(f, MaxHipotesis);
    m.MaxIteraciones = f.Ent("par3");
    shared::ParAcero(shared::LeeCampos(f), m.ParAcero);
    for (int h = 1; h <= MaxHipotesis; ++h)
        m.FactorHipAcero[h] = static_cast<float>(f.Num("hd" + std::to_string(h)));
    m.EstadoActual = shared::Acotado(f.Ent("eact"), MaxEstados);
    return shared::EstadoLeido(f);
}

bool EsBarraDeAcero(const TKantra& m, int b) { return tipoMaterial(m, b) == 'A'; }

bool EsSeccionDeAcero(const TKantra& m, int b)
{
    const TSeccion* s = seccion(m, b);
    return s && s->Tipo == 'A';
}

Fila FilaDimA(const TKantra& m, int b)
{
    Fila f = shared::FilaDimABarra(m, b);
    // The material number is used as an index without a check, so call this for bars that pass
    // EsBarraDeAcero. The section may be missing: sg, sc and inv are then not set here.
    f.Pon("sfl", double(m.Materiales.Mat[m.BarraMat[b]].SFl)).Pon("bs", m.BarraSec[b]);
    if (const TSeccion* s = seccion(m, b))
        f.Pon("sg", s->Grupo).Pon("sc", s->Codigo).Pon("inv", s->Inv != 0);
    f.Pon("dimb", true).Pon("norm", m.ParAcero.NORM);
    return f;
}

Fila FilaCargaNodo(const CargaNodo& c) { return shared::FilaCargaNodo(esquema(TablaKtx::CANE), c); }

Fila FilaDefinicion(const DefinicionCarga& d) { return shared::FilaDefinicion(esquema(TablaKtx::CAR), d); }

} // namespace ktx
