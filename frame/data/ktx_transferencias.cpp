#include "frame/data/ktx_transferencias.h"

#include <algorithm>
#include <cstdio>

using frame::Fila;

void frame::EstructuraDatos<ktx::TKantra>::FilaMaterial(const ktx::TKantra& m, int k, Fila& f)
{
    const ktx::TMaterial& mat = m.Materiales.Mat[k];
    f.Pon("vale", double(mat.E)).Pon("valt", double(mat.cT)).Pon("tipo", std::string(1, mat.Tipo));
    f.Pon("par1", double(mat.Br)).Pon("par2", double(mat.Bs)).Pon("par3", double(mat.CRP));
    f.Pon("par4", double(mat.SFl)).Pon("filo", int(mat.Filo));
}

void frame::EstructuraDatos<ktx::TKantra>::LeeMaterial(const Fila& f, ktx::TKantra& m, int k)
{
    ktx::TMaterial& mat = m.Materiales.Mat[k];
    mat.E = static_cast<float>(f.Num("vale"));
    mat.cT = static_cast<float>(f.Num("valt"));
    mat.Tipo = LetraTipo(f);
    mat.Br = static_cast<float>(f.Num("par1"));
    mat.Bs = static_cast<float>(f.Num("par2"));
    mat.CRP = static_cast<float>(f.Num("par3"));
    mat.SFl = static_cast<float>(f.Num("par4"));
    mat.Filo = static_cast<std::uint8_t>(std::clamp(f.Ent("filo"), 0, 255));
}

void frame::EstructuraDatos<ktx::TKantra>::FilaSeccion(const ktx::TKantra& m, int k, Fila& f)
{
    const ktx::TSeccion& s = m.Secciones.Sec[k];
    f.Pon("valf", double(s.F)).Pon("valj", double(s.J));
    PonDimensiones(f, s);
    f.Pon("valg", s.Grupo).Pon("valc", s.Codigo).Pon("inv", s.Inv != 0);
}

void frame::EstructuraDatos<ktx::TKantra>::LeeSeccion(const Fila& f, ktx::TKantra& m, int k)
{
    ktx::TSeccion& s = m.Secciones.Sec[k];
    s.F = static_cast<float>(f.Num("valf"));
    s.J = static_cast<float>(f.Num("valj"));
    LeeDimensiones(f, s);
    s.Grupo = f.Ent("valg");
    s.Codigo = f.Ent("valc");
    s.Inv = f.Log("inv") ? 1 : 0;
}

namespace ktx {

namespace {

const frame::EsquemaTabla& esquema(TablaKtx t) { return EsquemaKtx(t); }

char tipoMaterial(const TKantra& m, int b)
{
    const int k = m.BarraMat[b];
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
    frame::PonParAcero(f, m.ParAcero);
    for (int h = 1; h <= MaxHipotesis; ++h)
        f.Pon("hd" + std::to_string(h), double(m.FactorHipAcero[h]));
    f.Pon("eact", m.EstadoActual);
    return f;
}

int LeeFilaEstado(TKantra& m, const Fila& f)
{
    m.NumHipotesis = frame::Acotado(f.Ent("par2"), MaxHipotesis);
    m.MaxIteraciones = f.Ent("par3");
    frame::LeeParAcero(f, m.ParAcero);
    for (int h = 1; h <= MaxHipotesis; ++h)
        m.FactorHipAcero[h] = static_cast<float>(f.Num("hd" + std::to_string(h)));
    m.EstadoActual = frame::Acotado(f.Ent("eact"), MaxEstados);
    return frame::EstadoLeido(f);
}

bool EsBarraDeAcero(const TKantra& m, int b) { return tipoMaterial(m, b) == 'A'; }

bool EsSeccionDeAcero(const TKantra& m, int b)
{
    const TSeccion* s = seccion(m, b);
    return s && s->Tipo == 'A';
}

Fila FilaDimA(const TKantra& m, int b)
{
    Fila f = frame::FilaDimABarra(m, b);
    f.Pon("sfl", double(m.Materiales.Mat[m.BarraMat[b]].SFl)).Pon("bs", m.BarraSec[b]);
    if (const TSeccion* s = seccion(m, b))
        f.Pon("sg", s->Grupo).Pon("sc", s->Codigo).Pon("inv", s->Inv != 0);
    f.Pon("dimb", true).Pon("norm", m.ParAcero.NORM);
    return f;
}

Fila FilaCargaNodo(const CargaNodo& c) { return frame::FilaCargaNodo(esquema(TablaKtx::CANE), c); }

Fila FilaDefinicion(const DefinicionCarga& d) { return frame::FilaDefinicion(esquema(TablaKtx::CAR), d); }

std::string ClavePerfil(int grupo, int codigo)
{
    char clave[32];
    std::snprintf(clave, sizeof clave, "%3d%3d", grupo, codigo);
    return clave;
}

} // namespace ktx
