#include "frame/data/ktx_transferencias.h"

#include "frame/data/ktx_esquemas.h"

#include <algorithm>
#include <cstdio>

namespace ktx {

using frame::Fila;

namespace {

const frame::EsquemaTabla& esquema(TablaKtx t) { return EsquemaKtx(t); }

std::string dosCifras(int k) { return (k < 10 ? "0" : "") + std::to_string(k); }

struct GrupoSbn {
    const char* bandera;
    int grupo;
};
// The order of the records of one bar and slot; the rotations come last, after the four groups
// the bar view shows.
constexpr GrupoSbn kGruposSbn[] = {
    {"mome", GrupoMomento}, {"cort", GrupoCorte}, {"norm", GrupoNormal}, {"elas", GrupoElastica}, {"giro", GrupoGiro}};

std::uint16_t acotado(int v, int maximo) { return static_cast<std::uint16_t>(std::clamp(v, 0, maximo)); }

} // namespace

void FilasNodos(const TKantra& m, const VisitaFila& visita)
{
    for (int i = 1; i <= m.NumNodos; ++i) {
        Fila f(esquema(TablaKtx::NOD));
        f.Pon("nodo", i).Pon("desc", m.NodoNro[i]).Pon("corx", double(m.NodoX[i])).Pon("cory", double(m.NodoY[i]));
        f.Pon("rele", m.NodoArt[i] == 1);
        visita(f);
    }
}

void FilasBarras(const TKantra& m, const VisitaFila& visita)
{
    for (int b = 1; b <= m.NumBarras; ++b) {
        Fila f(esquema(TablaKtx::BAR));
        f.Pon("barr", b).Pon("desc", m.BarraNro[b]).Pon("nodi", m.BarraI[b]).Pon("nodj", m.BarraJ[b]);
        f.Pon("reli", m.BarraRel[b] > 1).Pon("relj", m.BarraRel[b] % 2 == 1);
        f.Pon("mate", m.BarraMat[b]).Pon("secc", m.BarraSec[b]);
        f.Pon("desi", m.NodoNro[m.BarraI[b]]).Pon("desj", m.NodoNro[m.BarraJ[b]]);
        f.Pon("dimr", double(m.BarraDimr[b])).Pon("diml", false);
        visita(f);
    }
}

void FilasApoyos(const TKantra& m, const VisitaFila& visita)
{
    for (int r = 1; r <= m.NumApoyos; ++r) {
        Fila f(esquema(TablaKtx::APO));
        const int cod = m.ApoyoCod[r];
        f.Pon("apoy", r).Pon("desc", m.NodoNro[m.ApoyoNodo[r]]);
        f.Pon("resx", (cod & 4) != 0).Pon("resy", (cod & 2) != 0).Pon("resg", (cod & 1) != 0);
        f.Pon("cedx", double(m.Cedimientos.CX[r])).Pon("cedy", double(m.Cedimientos.CY[r]));
        f.Pon("cedg", double(m.Cedimientos.CG[r]));
        f.Pon("elax", double(m.Resortes.KX[r])).Pon("elay", double(m.Resortes.KY[r]));
        f.Pon("elag", double(m.Resortes.KG[r]));
        visita(f);
    }
}

void FilasMateriales(const TKantra& m, const VisitaFila& visita)
{
    for (int k = 1; k <= m.Materiales.Num; ++k) {
        const TMaterial& mat = m.Materiales.Mat[k];
        Fila f(esquema(TablaKtx::MAT));
        f.Pon("mate", k).Pon("vale", double(mat.E)).Pon("valt", double(mat.cT)).Pon("tipo", std::string(1, mat.Tipo));
        f.Pon("par1", double(mat.Br)).Pon("par2", double(mat.Bs)).Pon("par3", double(mat.CRP));
        f.Pon("par4", double(mat.SFl)).Pon("filo", int(mat.Filo));
        visita(f);
    }
}

void FilasSecciones(const TKantra& m, const VisitaFila& visita)
{
    for (int k = 1; k <= m.Secciones.Num; ++k) {
        const TSeccion& s = m.Secciones.Sec[k];
        Fila f(esquema(TablaKtx::SEC));
        f.Pon("secc", k).Pon("valf", double(s.F)).Pon("valj", double(s.J)).Pon("tipo", std::string(1, s.Tipo));
        f.Pon("par1", double(s.b)).Pon("par2", double(s.d)).Pon("par3", double(s.b0)).Pon("par4", double(s.d0));
        f.Pon("par5", double(s.h)).Pon("par6", double(s.hp));
        f.Pon("valg", s.Grupo).Pon("valc", s.Codigo).Pon("inv", s.Inv != 0);
        visita(f);
    }
}

void FilasAsignaciones(const TKantra& m, const VisitaFila& visita)
{
    for (int k = 1; k <= m.CargasBarra.Num; ++k) {
        const TCargaBarra& a = m.CargasBarra.Item[k];
        Fila f(esquema(TablaKtx::BACE));
        f.Pon("barr", a.Barra).Pon("esta", a.Estado).Pon("carg", a.Carga).Pon("desc", m.BarraNro[a.Barra]);
        visita(f);
    }
}

void FilasHipotesis(const TKantra& m, const VisitaFila& visita)
{
    for (int h = 1; h <= m.NumHipotesis; ++h) {
        Fila f(esquema(TablaKtx::HFA));
        for (int e = 1; e <= MaxEstados; ++e)
            f.Pon("fac" + std::to_string(e), double(m.FactorHip[h][e]));
        f.Pon("sism", m.Sismo.Flag[h]).Pon("facm", double(m.Sismo.M_C[h])).Pon("facq", double(m.Sismo.Q_C[h]));
        f.Pon("favm", double(m.Sismo.M_V[h])).Pon("favq", double(m.Sismo.Q_V[h])).Pon("facz", double(m.Sismo.Z));
        visita(f);
    }
}

void FilasDen(const TKantra& m, const VisitaFila& visita)
{
    const int slots = m.NumHipotesis + 2;
    for (int i = 1; i <= m.NumNodos; ++i)
        for (int s = 1; s <= slots; ++s) {
            const TResNodo& r = m.ResNodo(s, i);
            Fila f(esquema(TablaKtx::DEN));
            f.Pon("hipo", s).Pon("nodo", i).Pon("defx", r.DX()).Pon("defy", r.DY()).Pon("defg", r.Giro());
            visita(f);
        }
}

void FilasSbn(const TKantra& m, const VisitaFila& visita)
{
    const int slots = m.NumHipotesis + 2;
    for (int b = 1; b <= m.NumBarras; ++b)
        for (int s = 1; s <= slots; ++s) {
            const TResBarra& r = m.ResBarra(s, b);
            for (const GrupoSbn& g : kGruposSbn) {
                Fila f(esquema(TablaKtx::SBN));
                f.Pon("hipo", s).Pon("barr", b);
                for (int st = 1; st <= 11; ++st)
                    f.Pon("pt" + dosCifras(st), r.at(g.grupo, st));
                f.Pon(g.bandera, true);
                visita(f);
            }
        }
}

void FilasApor(const TKantra& m, const VisitaFila& visita)
{
    const int slots = m.NumHipotesis + 2;
    for (int r = 1; r <= m.NumApoyos; ++r)
        for (int s = 1; s <= slots; ++s) {
            Fila f(esquema(TablaKtx::APOR));
            f.Pon("hipo", s).Pon("apoy", r).Pon("reax", m.Reacciones.RX(s, r)).Pon("reay", m.Reacciones.RY(s, r));
            f.Pon("reag", m.Reacciones.RM(s, r));
            visita(f);
        }
}

Fila FilaEstado(const TKantra& m, int estadoProyecto)
{
    Fila f(esquema(TablaKtx::PRO));
    f.Pon("par1", estadoProyecto).Pon("par2", m.NumHipotesis).Pon("par3", m.MaxIteraciones);
    const TParAcero& a = m.ParAcero;
    f.Pon("utip", a.UTIP).Pon("carb", a.CARB).Pon("taub", a.TAUB).Pon("dmi", a.DMI).Pon("dma", a.DMA);
    f.Pon("holg", a.HOLG).Pon("secc", a.SECC).Pon("norm", a.NORM).Pon("vext", a.VEXT);
    for (int h = 1; h <= MaxHipotesis; ++h)
        f.Pon("hd" + std::to_string(h), double(m.FactorHipAcero[h]));
    f.Pon("eact", m.EstadoActual);
    return f;
}

int LeeFilaEstado(TKantra& m, const Fila& f)
{
    m.NumHipotesis = acotado(f.Ent("par2"), MaxHipotesis);
    m.MaxIteraciones = f.Ent("par3");
    TParAcero& a = m.ParAcero;
    a.UTIP = f.Ent("utip");
    a.CARB = f.Ent("carb");
    a.TAUB = f.Num("taub");
    a.DMI = f.Num("dmi");
    a.DMA = f.Num("dma");
    a.HOLG = f.Num("holg");
    a.SECC = f.Ent("secc");
    a.NORM = f.Ent("norm");
    a.VEXT = f.Ent("vext");
    for (int h = 1; h <= MaxHipotesis; ++h)
        m.FactorHipAcero[h] = static_cast<float>(f.Num("hd" + std::to_string(h)));
    m.EstadoActual = acotado(f.Ent("eact"), MaxEstados);
    const int estado = f.Ent("par1");
    return estado < 10 ? 0 : estado;
}

void LectorModelo::Nodo(const Fila& f)
{
    if (m_.NumNodos >= MaxNodos)
        return;
    const int i = ++m_.NumNodos;
    m_.NodoNro[i] = acotado(f.Ent("desc"), 65535);
    m_.NodoX[i] = static_cast<float>(f.Num("corx"));
    m_.NodoY[i] = static_cast<float>(f.Num("cory"));
    m_.NodoX0[i] = m_.NodoX[i];
    m_.NodoY0[i] = m_.NodoY[i];
    m_.NodoArt[i] = f.Log("rele") ? 1 : 0;
}

void LectorModelo::Barra(const Fila& f)
{
    if (m_.NumBarras >= MaxBarras)
        return;
    const int b = ++m_.NumBarras;
    m_.BarraNro[b] = acotado(f.Ent("desc"), 65535);
    m_.BarraI[b] = acotado(f.Ent("nodi"), MaxNodos);
    m_.BarraJ[b] = acotado(f.Ent("nodj"), MaxNodos);
    m_.BarraRel[b] = static_cast<std::uint8_t>((f.Log("reli") ? 2 : 0) + (f.Log("relj") ? 1 : 0));
    m_.BarraMat[b] = static_cast<std::uint8_t>(acotado(f.Ent("mate"), MaxMateriales));
    m_.BarraSec[b] = static_cast<std::uint8_t>(acotado(f.Ent("secc"), MaxSecciones));
    m_.BarraDimr[b] = static_cast<float>(f.Num("dimr"));
}

void LectorModelo::IniciaApoyos()
{
    m_.NumApoyos = 0;
    m_.Cedimientos.Num = 0;
    m_.Resortes.Num = 0;
}

void LectorModelo::Apoyo(const Fila& f)
{
    if (m_.NumApoyos >= MaxApoyos)
        return;
    const int r = ++m_.NumApoyos;
    const auto nodo = static_cast<std::uint16_t>(m_.BuscaNodo(acotado(f.Ent("desc"), 65535)));
    m_.ApoyoNodo[r] = nodo;
    m_.ApoyoCod[r] = static_cast<std::uint8_t>(4 * f.Log("resx") + 2 * f.Log("resy") + f.Log("resg"));
    m_.Cedimientos.Nodo[r] = nodo;
    m_.Cedimientos.CX[r] = static_cast<float>(f.Num("cedx"));
    m_.Cedimientos.CY[r] = static_cast<float>(f.Num("cedy"));
    m_.Cedimientos.CG[r] = static_cast<float>(f.Num("cedg"));
    m_.Resortes.Nodo[r] = nodo;
    m_.Resortes.KX[r] = static_cast<float>(f.Num("elax"));
    m_.Resortes.KY[r] = static_cast<float>(f.Num("elay"));
    m_.Resortes.KG[r] = static_cast<float>(f.Num("elag"));
    m_.Cedimientos.Num = m_.NumApoyos;
    m_.Resortes.Num = m_.NumApoyos;
}

void LectorModelo::Material(const Fila& f)
{
    if (m_.Materiales.Num >= MaxMateriales)
        return;
    TMaterial& mat = m_.Materiales.Mat[++m_.Materiales.Num];
    mat.E = static_cast<float>(f.Num("vale"));
    mat.cT = static_cast<float>(f.Num("valt"));
    const std::string tipo = f.Txt("tipo");
    mat.Tipo = tipo.empty() ? ' ' : tipo[0];
    mat.Br = static_cast<float>(f.Num("par1"));
    mat.Bs = static_cast<float>(f.Num("par2"));
    mat.CRP = static_cast<float>(f.Num("par3"));
    mat.SFl = static_cast<float>(f.Num("par4"));
    mat.Filo = static_cast<std::uint8_t>(std::clamp(f.Ent("filo"), 0, 255));
}

void LectorModelo::Seccion(const Fila& f)
{
    if (m_.Secciones.Num >= MaxSecciones)
        return;
    TSeccion& s = m_.Secciones.Sec[++m_.Secciones.Num];
    s.F = static_cast<float>(f.Num("valf"));
    s.J = static_cast<float>(f.Num("valj"));
    const std::string tipo = f.Txt("tipo");
    s.Tipo = tipo.empty() ? ' ' : tipo[0];
    s.b = static_cast<float>(f.Num("par1"));
    s.d = static_cast<float>(f.Num("par2"));
    s.b0 = static_cast<float>(f.Num("par3"));
    s.d0 = static_cast<float>(f.Num("par4"));
    s.h = static_cast<float>(f.Num("par5"));
    s.hp = static_cast<float>(f.Num("par6"));
    s.Grupo = f.Ent("valg");
    s.Codigo = f.Ent("valc");
    s.Inv = f.Log("inv") ? 1 : 0;
}

void LectorModelo::Asignacion(const Fila& f)
{
    if (m_.CargasBarra.Num >= MaxCargasBarra)
        return;
    TCargaBarra& a = m_.CargasBarra.Item[++m_.CargasBarra.Num];
    a.Barra = acotado(f.Ent("barr"), MaxBarras);
    a.Estado = static_cast<std::uint8_t>(acotado(f.Ent("esta"), MaxEstados));
    a.Carga = acotado(f.Ent("carg"), MaxNumeroCarga);
}

bool LectorModelo::IniciaResultados()
{
    m_.LiberaResultados();
    return m_.ReservaResultados();
}

void LectorModelo::Den(const Fila& f)
{
    const int s = f.Ent("hipo");
    const int i = f.Ent("nodo");
    if (!slotValido(s) || i < 1 || i > m_.NumNodos)
        return;
    TResNodo& r = m_.ResNodo(s, i);
    r.DX() = f.Num("defx");
    r.DY() = f.Num("defy");
    r.Giro() = f.Num("defg");
}

void LectorModelo::Sbn(const Fila& f)
{
    const int s = f.Ent("hipo");
    const int b = f.Ent("barr");
    if (!slotValido(s) || b < 1 || b > m_.NumBarras)
        return;
    for (const GrupoSbn& g : kGruposSbn) {
        if (!f.Log(g.bandera))
            continue;
        TResBarra& r = m_.ResBarra(s, b);
        for (int st = 1; st <= 11; ++st)
            r.at(g.grupo, st) = f.Num("pt" + dosCifras(st));
        return;
    }
}

void LectorModelo::Apor(const Fila& f)
{
    const int s = f.Ent("hipo");
    const int r = f.Ent("apoy");
    if (!slotValido(s) || r < 1 || r > m_.NumApoyos)
        return;
    m_.Reacciones.RX(s, r) = f.Num("reax");
    m_.Reacciones.RY(s, r) = f.Num("reay");
    m_.Reacciones.RM(s, r) = f.Num("reag");
}

void LectorModelo::Hipotesis(const Fila& f)
{
    if (hipotesis_ >= MaxHipotesis)
        return;
    const int h = ++hipotesis_;
    for (int e = 1; e <= MaxEstados; ++e)
        m_.FactorHip[h][e] = static_cast<float>(f.Num("fac" + std::to_string(e)));
    m_.Sismo.Flag[h] = f.Ent("sism") != 0 ? 1 : 0;
    m_.Sismo.M_C[h] = static_cast<float>(f.Num("facm"));
    m_.Sismo.Q_C[h] = static_cast<float>(f.Num("facq"));
    m_.Sismo.M_V[h] = static_cast<float>(f.Num("favm"));
    m_.Sismo.Q_V[h] = static_cast<float>(f.Num("favq"));
    m_.Sismo.Z = static_cast<float>(f.Num("facz"));
}

namespace {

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

void FilasDimH(const TKantra& m, const VisitaFila& visita)
{
    for (int b = 1; b <= m.NumBarras; ++b) {
        if (tipoMaterial(m, b) != 'H')
            continue;
        Fila f(esquema(TablaKtx::DIMH));
        f.Pon("barr", b).Pon("desc", m.BarraNro[b]).Pon("long", m.LongBarra(b)).Pon("vico", "?");
        if (const TSeccion* s = seccion(m, b)) {
            f.Pon("tipo", std::string(1, s->Tipo));
            f.Pon("par1", double(s->b)).Pon("par2", double(s->d)).Pon("par3", double(s->b0));
            f.Pon("par4", double(s->d0)).Pon("par5", double(s->h)).Pon("par6", double(s->hp));
        }
        f.Pon("veri", 0).Pon("modi", false);
        visita(f);
    }
}

bool EsBarraDeAcero(const TKantra& m, int b) { return tipoMaterial(m, b) == 'A'; }

bool EsSeccionDeAcero(const TKantra& m, int b)
{
    const TSeccion* s = seccion(m, b);
    return s && s->Tipo == 'A';
}

Fila FilaDimA(const TKantra& m, int b)
{
    Fila f(esquema(TablaKtx::DIMA));
    const double l = m.LongBarra(b);
    const double dimr = m.BarraDimr[b];
    f.Pon("barr", b).Pon("desc", m.BarraNro[b]).Pon("desb", "Barra Nro " + std::to_string(m.BarraNro[b]));
    f.Pon("l", l).Pon("l2", dimr > 1e-8 ? l / dimr : l);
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
