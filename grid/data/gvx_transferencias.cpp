#include "grid/data/gvx_transferencias.h"

#include "grid/data/gvx_esquemas.h"

#include <algorithm>

namespace gvx {

using frame::Fila;

namespace {

const frame::EsquemaTabla& esquema(TablaGvx t) { return EsquemaGvx(t); }

std::string dosCifras(int k) { return (k < 10 ? "0" : "") + std::to_string(k); }

struct GrupoSbn {
    const char* bandera;
    int grupo;
};
// The order of the records of one bar and slot. The torsion moment takes the field of the plane
// frame's axial force.
constexpr GrupoSbn kGruposSbn[] = {
    {"mome", GrupoMomento}, {"cort", GrupoCorte}, {"norm", GrupoTorsor}, {"elas", GrupoFlecha}};

std::uint16_t acotado(int v, int maximo) { return static_cast<std::uint16_t>(std::clamp(v, 0, maximo)); }

char primeraLetra(const Fila& f)
{
    const std::string tipo = f.Txt("tipo");
    return tipo.empty() ? ' ' : tipo[0];
}

} // namespace

void FilasNodos(const TKantra& m, const VisitaFila& visita)
{
    for (int i = 1; i <= m.NumNodos; ++i) {
        Fila f(esquema(TablaGvx::NOD));
        f.Pon("nodo", i).Pon("desc", m.NodoNro[i]).Pon("corx", double(m.NodoX[i])).Pon("cory", double(m.NodoY[i]));
        f.Pon("rele", m.NodoArt[i] == 1);
        visita(f);
    }
}

void FilasBarras(const TKantra& m, const VisitaFila& visita)
{
    for (int b = 1; b <= m.NumBarras; ++b) {
        Fila f(esquema(TablaGvx::BAR));
        f.Pon("barr", b).Pon("desc", m.BarraNro[b]).Pon("nodi", m.BarraI[b]).Pon("nodj", m.BarraJ[b]);
        f.Pon("reli", m.BarraRel[b] > 1).Pon("relj", m.BarraRel[b] % 2 == 1);
        f.Pon("mate", m.BarraMat[b]).Pon("secc", m.BarraSec[b]);
        f.Pon("desi", m.NodoNro[m.BarraI[b]]).Pon("desj", m.NodoNro[m.BarraJ[b]]);
        visita(f);
    }
}

void FilasApoyos(const TKantra& m, const VisitaFila& visita)
{
    for (int r = 1; r <= m.NumApoyos; ++r) {
        Fila f(esquema(TablaGvx::APO));
        const int cod = m.ApoyoCod[r];
        f.Pon("apoy", r).Pon("desc", m.NodoNro[m.ApoyoNodo[r]]);
        f.Pon("resx", (cod & 4) != 0).Pon("resy", (cod & 2) != 0).Pon("resg", (cod & 1) != 0);
        f.Pon("cedx", double(m.Cedimientos.CZ[r])).Pon("cedy", double(m.Cedimientos.CYZ[r]));
        f.Pon("cedg", double(m.Cedimientos.CXZ[r]));
        f.Pon("elax", double(m.Resortes.KZ[r])).Pon("elay", double(m.Resortes.KYZ[r]));
        f.Pon("elag", double(m.Resortes.KXZ[r]));
        visita(f);
    }
}

void FilasMateriales(const TKantra& m, const VisitaFila& visita)
{
    for (int k = 1; k <= m.Materiales.Num; ++k) {
        const TMaterial& mat = m.Materiales.Mat[k];
        Fila f(esquema(TablaGvx::MAT));
        f.Pon("mate", k).Pon("vale", double(mat.E)).Pon("valg", double(mat.G)).Pon("valt", double(mat.cT));
        f.Pon("tipo", std::string(1, mat.Tipo));
        f.Pon("par1", double(mat.Br)).Pon("par2", double(mat.Bs)).Pon("par3", double(mat.CRP)).PonVacio("par4");
        visita(f);
    }
}

void FilasSecciones(const TKantra& m, const VisitaFila& visita)
{
    for (int k = 1; k <= m.Secciones.Num; ++k) {
        const TSeccion& s = m.Secciones.Sec[k];
        Fila f(esquema(TablaGvx::SEC));
        f.Pon("secc", k).Pon("valf", double(s.Jt)).Pon("valj", double(s.J)).Pon("tipo", std::string(1, s.Tipo));
        f.Pon("par1", double(s.b)).Pon("par2", double(s.d)).Pon("par3", double(s.b0)).Pon("par4", double(s.d0));
        f.Pon("par5", double(s.h)).Pon("par6", double(s.hp));
        visita(f);
    }
}

void FilasAsignaciones(const TKantra& m, const VisitaFila& visita)
{
    for (int k = 1; k <= m.CargasBarra.Num; ++k) {
        const TCargaBarra& a = m.CargasBarra.Item[k];
        Fila f(esquema(TablaGvx::BACE));
        f.Pon("barr", a.Barra).Pon("esta", a.Estado).Pon("carg", a.Carga).Pon("desc", m.BarraNro[a.Barra]);
        visita(f);
    }
}

void FilasHipotesis(const TKantra& m, const VisitaFila& visita)
{
    for (int h = 1; h <= m.NumHipotesis; ++h) {
        Fila f(esquema(TablaGvx::HFA));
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
            Fila f(esquema(TablaGvx::DEN));
            f.Pon("hipo", s).Pon("nodo", i).Pon("defx", r.W()).Pon("defy", r.GiroYZ()).Pon("defg", r.GiroXZ());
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
                Fila f(esquema(TablaGvx::SBN));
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
            Fila f(esquema(TablaGvx::APOR));
            f.Pon("hipo", s).Pon("apoy", r).Pon("reax", m.Reacciones.RZ(s, r)).Pon("reay", m.Reacciones.RYZ(s, r));
            f.Pon("reag", m.Reacciones.RXZ(s, r));
            visita(f);
        }
}

Fila FilaEstado(const TKantra& m, int estadoProyecto)
{
    Fila f(esquema(TablaGvx::PRO));
    f.Pon("par1", estadoProyecto).Pon("par2", m.NumHipotesis).PonVacio("par3");
    return f;
}

int LeeFilaEstado(TKantra& m, const Fila& f)
{
    m.NumHipotesis = acotado(f.Ent("par2"), MaxHipotesis);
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
    m_.Cedimientos.CZ[r] = static_cast<float>(f.Num("cedx"));
    m_.Cedimientos.CYZ[r] = static_cast<float>(f.Num("cedy"));
    m_.Cedimientos.CXZ[r] = static_cast<float>(f.Num("cedg"));
    m_.Resortes.Nodo[r] = nodo;
    m_.Resortes.KZ[r] = static_cast<float>(f.Num("elax"));
    m_.Resortes.KYZ[r] = static_cast<float>(f.Num("elay"));
    m_.Resortes.KXZ[r] = static_cast<float>(f.Num("elag"));
    m_.Cedimientos.Num = m_.NumApoyos;
    m_.Resortes.Num = m_.NumApoyos;
}

void LectorModelo::Material(const Fila& f)
{
    if (m_.Materiales.Num >= MaxMateriales)
        return;
    TMaterial& mat = m_.Materiales.Mat[++m_.Materiales.Num];
    mat.E = static_cast<float>(f.Num("vale"));
    mat.G = static_cast<float>(f.Num("valg"));
    mat.cT = static_cast<float>(f.Num("valt"));
    mat.Tipo = primeraLetra(f);
    mat.Br = static_cast<float>(f.Num("par1"));
    mat.Bs = static_cast<float>(f.Num("par2"));
    mat.CRP = static_cast<float>(f.Num("par3"));
}

void LectorModelo::Seccion(const Fila& f)
{
    if (m_.Secciones.Num >= MaxSecciones)
        return;
    TSeccion& s = m_.Secciones.Sec[++m_.Secciones.Num];
    s.Jt = static_cast<float>(f.Num("valf"));
    s.J = static_cast<float>(f.Num("valj"));
    s.Tipo = primeraLetra(f);
    s.b = static_cast<float>(f.Num("par1"));
    s.d = static_cast<float>(f.Num("par2"));
    s.b0 = static_cast<float>(f.Num("par3"));
    s.d0 = static_cast<float>(f.Num("par4"));
    s.h = static_cast<float>(f.Num("par5"));
    s.hp = static_cast<float>(f.Num("par6"));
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
    r.W() = f.Num("defx");
    r.GiroYZ() = f.Num("defy");
    r.GiroXZ() = f.Num("defg");
}

void LectorModelo::Sbn(const Fila& f)
{
    const int s = f.Ent("hipo");
    const int b = f.Ent("barr");
    if (!slotValido(s) || b < 1 || b > m_.NumBarras)
        return;
    TResBarra& r = m_.ResBarra(s, b);
    for (const GrupoSbn& g : kGruposSbn) {
        if (!f.Log(g.bandera))
            continue;
        for (int st = 1; st <= 11; ++st)
            r.at(g.grupo, st) = f.Num("pt" + dosCifras(st));
    }
}

void LectorModelo::Apor(const Fila& f)
{
    const int s = f.Ent("hipo");
    const int r = f.Ent("apoy");
    if (!slotValido(s) || r < 1 || r > m_.NumApoyos)
        return;
    m_.Reacciones.RZ(s, r) = f.Num("reax");
    m_.Reacciones.RYZ(s, r) = f.Num("reay");
    m_.Reacciones.RXZ(s, r) = f.Num("reag");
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

void FilasDimH(const TKantra& m, const VisitaFila& visita)
{
    for (int b = 1; b <= m.NumBarras; ++b) {
        const int k = m.BarraMat[b];
        if (k < 1 || k > m.Materiales.Num || m.Materiales.Mat[k].Tipo != 'H')
            continue;
        Fila f(esquema(TablaGvx::DIMH));
        f.Pon("barr", b).Pon("desc", m.BarraNro[b]).Pon("long", m.LongBarra(b)).Pon("vico", "?");
        const int sec = m.BarraSec[b];
        if (sec >= 1 && sec <= m.Secciones.Num) {
            const TSeccion& s = m.Secciones.Sec[sec];
            f.Pon("tipo", std::string(1, s.Tipo));
            f.Pon("par1", double(s.b)).Pon("par2", double(s.d)).Pon("par3", double(s.b0));
            f.Pon("par4", double(s.d0)).Pon("par5", double(s.h)).Pon("par6", double(s.hp));
        }
        f.Pon("veri", 0).Pon("modi", false);
        visita(f);
    }
}

} // namespace gvx
