/*
 * Converts the model's arrays, which count from 1, into table rows and back. The Filas functions
 * walk the model and pass each row to a visitor. LectorModelo numbers nodes, bars, supports,
 * materials, sections and hypotheses by order of arrival, so those rows must come back in the
 * order they were written; result rows carry their own indexes instead. Results are kept by slot,
 * hypotheses 1 to n and then n + 1 and n + 2. The loads of one hypothesis and the steel
 * dimensioning row are also worked out here.
 */
#include "truss/data/zm_transferencias.h"

#include "truss/data/zm_esquemas.h"

#include <algorithm>
#include <cmath>

namespace zmx {

using frame::Fila;

namespace {

const frame::EsquemaTabla& esquema(TablaZmx t) { return EsquemaZmx(t); }

// The value is limited before it is narrowed, so a number out of range cannot wrap round: with a
// maximum of 65535, 70000 gives 65535 and -1 gives 0.
std::uint16_t acotado(int v, int maximo) { return static_cast<std::uint16_t>(std::clamp(v, 0, maximo)); }

// The BAR field of the axial force of hypothesis k (1..10).
std::string campoHipotesis(int k) { return k == 10 ? "hipa" : "hip" + std::to_string(k); }

// Factor of load state e in hypothesis h; 0 for a state outside 1..9.
double factor(const TKantra& m, int h, int e)
{
    if (e < 1 || e > MaxEstados || h < 1 || h > MaxHipotesis)
        return 0.0;
    return m.FactorHip[h][e];
}

char tipoMaterial(const TKantra& m, int b)
{
    const int k = m.BarraMat[b];
    // A material number outside the list gives a null character, so EsBarraDeAcero answers false
    // for that bar.
    return k >= 1 && k <= m.Materiales.Num ? m.Materiales.Tipo[k] : '\0';
}

} // namespace

void FilasNodos(const TKantra& m, const VisitaFila& visita)
{
    for (int i = 1; i <= m.NumNodos; ++i) {
        Fila f(esquema(TablaZmx::NOD));
        f.Pon("nodo", i).Pon("desc", m.NodoNro[i]).Pon("corx", double(m.NodoX[i])).Pon("cory", double(m.NodoY[i]));
        f.Pon("corz", double(m.NodoZ[i]));
        visita(f);
    }
}

void FilasBarras(const TKantra& m, const VisitaFila& visita)
{
    for (int b = 1; b <= m.NumBarras; ++b) {
        Fila f(esquema(TablaZmx::BAR));
        f.Pon("barr", b).Pon("desc", m.BarraNro[b]).Pon("nodi", m.BarraI[b]).Pon("nodj", m.BarraJ[b]);
        f.Pon("mate", m.BarraMat[b]).Pon("secc", m.BarraSec[b]);
        // nodi and nodj are indexes in the model, desi and desj the numbers of those same nodes.
        // Barra reads back only the indexes.
        f.Pon("desi", m.NodoNro[m.BarraI[b]]).Pon("desj", m.NodoNro[m.BarraJ[b]]);
        f.Pon("dimr", double(m.BarraDimr[b])).Pon("diml", m.BarraDiml[b] != 0);
        // The axial forces come with the results.
        f.PonVacio("hipc").PonVacio("hipt");
        for (int h = 1; h <= MaxHipotesis; ++h)
            f.PonVacio(campoHipotesis(h));
        visita(f);
    }
}

void FilasApoyos(const TKantra& m, const VisitaFila& visita)
{
    for (int r = 1; r <= m.NumApoyos; ++r) {
        Fila f(esquema(TablaZmx::APO));
        // Bit 4 stands for x, 2 for y and 1 for z, so code 5 restrains x and z. Apoyo packs the
        // bits again with the same weights.
        const int cod = m.ApoyoCod[r];
        f.Pon("apoy", r).Pon("desc", m.NodoNro[m.ApoyoNodo[r]]);
        f.Pon("resx", (cod & 4) != 0).Pon("resy", (cod & 2) != 0).Pon("resz", (cod & 1) != 0);
        // Settlements and springs are read at the index of the restraint, so their arrays must run
        // parallel to the restraints.
        f.Pon("cedx", double(m.Cedimientos.CX[r])).Pon("cedy", double(m.Cedimientos.CY[r]));
        f.Pon("cedz", double(m.Cedimientos.CZ[r]));
        f.Pon("elax", double(m.Resortes.KX[r])).Pon("elay", double(m.Resortes.KY[r]));
        f.Pon("elaz", double(m.Resortes.KZ[r]));
        visita(f);
    }
}

void FilasMateriales(const TKantra& m, const VisitaFila& visita)
{
    for (int k = 1; k <= m.Materiales.Num; ++k) {
        Fila f(esquema(TablaZmx::MAT));
        f.Pon("mate", k).Pon("vale", double(m.Materiales.E[k])).Pon("valg", double(m.Materiales.Pe[k]));
        f.Pon("sfl", double(m.Materiales.SFl[k])).Pon("tipo", std::string(1, m.Materiales.Tipo[k]));
        f.PonVacio("valt");
        visita(f);
    }
}

void FilasSecciones(const TKantra& m, const VisitaFila& visita)
{
    for (int k = 1; k <= m.Secciones.Num; ++k) {
        Fila f(esquema(TablaZmx::SEC));
        f.Pon("secc", k).Pon("valf", double(m.Secciones.F[k])).Pon("valg", m.Secciones.Grupo[k]);
        f.Pon("valc", m.Secciones.Codigo[k]);
        visita(f);
    }
}

void FilasHipotesis(const TKantra& m, const VisitaFila& visita)
{
    // The row does not hold the number of its hypothesis; only the order of the rows tells it, and
    // Hipotesis counts them again when reading.
    for (int h = 1; h <= m.NumHipotesis; ++h) {
        Fila f(esquema(TablaZmx::HFA));
        for (int e = 1; e <= MaxEstados; ++e)
            f.Pon("fac" + std::to_string(e), double(m.FactorHip[h][e]));
        f.Pon("facd", double(m.FactorHipAcero[h]));
        visita(f);
    }
}

void FilasDen(const TKantra& m, const VisitaFila& visita)
{
    // All the slots of a node follow one another: with 4 hypotheses each node gives 6 rows. The
    // result slots must be reserved before this runs.
    const int slots = m.NumHipotesis + 2;
    for (int i = 1; i <= m.NumNodos; ++i)
        for (int s = 1; s <= slots; ++s) {
            const TResNodo& r = m.ResNodo(s, i);
            Fila f(esquema(TablaZmx::DEN));
            f.Pon("hipo", s).Pon("nodo", i).Pon("defx", r.DX()).Pon("defy", r.DY()).Pon("defz", r.DZ());
            visita(f);
        }
}

void FilasApor(const TKantra& m, const VisitaFila& visita)
{
    // Laid out as in FilasDen: 3 supports and 2 hypotheses give 12 rows, the four of support 1
    // first.
    const int slots = m.NumHipotesis + 2;
    for (int r = 1; r <= m.NumApoyos; ++r)
        for (int s = 1; s <= slots; ++s) {
            Fila f(esquema(TablaZmx::APOR));
            f.Pon("hipo", s).Pon("apoy", r).Pon("reax", m.Reacciones.RX(s, r)).Pon("reay", m.Reacciones.RY(s, r));
            f.Pon("reaz", m.Reacciones.RZ(s, r));
            visita(f);
        }
}

// Works on a copy, which comes back unchanged if the model lacks the bar or has fewer than n + 2
// slots reserved. With n = 3, hip1 to hip3 take slots 1 to 3, hipc slot 4 and hipt slot 5, while
// hip4 to hipa are emptied whatever they held.
Fila ConEsfuerzos(const TKantra& m, const Fila& barra)
{
    Fila f = barra;
    const int b = barra.Ent("barr");
    const int n = m.NumHipotesis;
    if (b < 1 || b > m.NumBarras || m.ResReservados.slots < n + 2)
        return f;
    f.Pon("hipc", m.ResBarra(n + 1, b).N()).Pon("hipt", m.ResBarra(n + 2, b).N());
    for (int h = 1; h <= MaxHipotesis; ++h) {
        if (h <= n)
            f.Pon(campoHipotesis(h), m.ResBarra(h, b).N());
        else
            f.PonVacio(campoHipotesis(h));
    }
    return f;
}

// LeeFilaEstado reads back the fields filled here, so a change to the meaning of one has to be
// made in both.
Fila FilaEstado(const TKantra& m, int estadoProyecto)
{
    Fila f(esquema(TablaZmx::PRO));
    f.Pon("par1", estadoProyecto).Pon("par2", m.NumHipotesis).Pon("par3", m.MaxIteraciones);
    f.Pon("par4", m.NumNodosOriginal).Pon("par5", m.NumBarrasOriginal).Pon("par6", m.NumRestriccionesOriginal);
    f.PonVacio("par7").PonVacio("par8").PonVacio("par9");
    const frame::TParAcero& a = m.ParAcero;
    f.Pon("utip", a.UTIP).Pon("carb", a.CARB).Pon("taub", a.TAUB).Pon("dmi", a.DMI).Pon("dma", a.DMA);
    f.Pon("holg", a.HOLG).Pon("secc", a.SECC).Pon("norm", a.NORM).Pon("vext", a.VEXT);
    return f;
}

int LeeFilaEstado(TKantra& m, const Fila& f)
{
    // The stored counts later serve as loop limits and slot numbers, so each is held within the
    // size the model allows.
    m.NumHipotesis = acotado(f.Ent("par2"), MaxHipotesis);
    m.MaxIteraciones = f.Ent("par3");
    m.NumNodosOriginal = acotado(f.Ent("par4"), MaxNodos);
    m.NumBarrasOriginal = acotado(f.Ent("par5"), MaxBarras);
    m.NumRestriccionesOriginal = acotado(f.Ent("par6"), MaxApoyos);
    frame::TParAcero& a = m.ParAcero;
    a.UTIP = f.Ent("utip");
    a.CARB = f.Ent("carb");
    a.TAUB = f.Num("taub");
    a.DMI = f.Num("dmi");
    a.DMA = f.Num("dma");
    a.HOLG = f.Num("holg");
    a.SECC = f.Ent("secc");
    a.NORM = f.Ent("norm");
    a.VEXT = f.Ent("vext");
    const int estado = f.Ent("par1");
    // A project stored at state 5 comes back as 0, one stored at 10 keeps its state. The value is
    // only returned; the global state is left to the caller.
    return estado < 10 ? 0 : estado;
}

// The index is the order of arrival and the stored nodo field is not read. Rows beyond MaxNodos
// are dropped.
void LectorModelo::Nodo(const Fila& f)
{
    if (m_.NumNodos >= MaxNodos)
        return;
    const int i = ++m_.NumNodos;
    m_.NodoNro[i] = acotado(f.Ent("desc"), 65535);
    m_.NodoX[i] = static_cast<float>(f.Num("corx"));
    m_.NodoY[i] = static_cast<float>(f.Num("cory"));
    m_.NodoZ[i] = static_cast<float>(f.Num("corz"));
    m_.NodoX0[i] = m_.NodoX[i];
    m_.NodoY0[i] = m_.NodoY[i];
    m_.NodoZ0[i] = m_.NodoZ[i];
}

void LectorModelo::Barra(const Fila& f)
{
    if (m_.NumBarras >= MaxBarras)
        return;
    const int b = ++m_.NumBarras;
    m_.BarraNro[b] = acotado(f.Ent("desc"), 65535);
    m_.BarraI[b] = acotado(f.Ent("nodi"), MaxNodos);
    m_.BarraJ[b] = acotado(f.Ent("nodj"), MaxNodos);
    m_.BarraMat[b] = acotado(f.Ent("mate"), MaxMateriales);
    m_.BarraSec[b] = acotado(f.Ent("secc"), MaxSecciones);
    m_.BarraDimr[b] = static_cast<float>(f.Num("dimr"));
    m_.BarraDiml[b] = f.Log("diml") ? 1 : 0;
}

// The three counts go back to 0 together because Apoyo uses one index for the three lists.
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
    // Settlements and springs share the entry index of the restraint: their lists are rebuilt with
    // it, so that a project read back calculates as the one that was stored.
    const int r = ++m_.NumApoyos;
    // The row holds the number of the node, not its index, so the nodes must already be in the
    // model: number 12 held by the third node gives 3.
    const auto nodo = static_cast<std::uint16_t>(m_.BuscaNodo(acotado(f.Ent("desc"), 65535)));
    m_.ApoyoNodo[r] = nodo;
    // Each flag counts as 0 or 1: resx and resz set give 4 + 1 = 5, the code FilasApoyos took
    // apart.
    m_.ApoyoCod[r] = static_cast<std::uint8_t>(4 * f.Log("resx") + 2 * f.Log("resy") + f.Log("resz"));
    m_.Cedimientos.Nodo[r] = nodo;
    m_.Cedimientos.CX[r] = static_cast<float>(f.Num("cedx"));
    m_.Cedimientos.CY[r] = static_cast<float>(f.Num("cedy"));
    m_.Cedimientos.CZ[r] = static_cast<float>(f.Num("cedz"));
    m_.Resortes.Nodo[r] = nodo;
    m_.Resortes.KX[r] = static_cast<float>(f.Num("elax"));
    m_.Resortes.KY[r] = static_cast<float>(f.Num("elay"));
    m_.Resortes.KZ[r] = static_cast<float>(f.Num("elaz"));
    m_.Cedimientos.Num = m_.NumApoyos;
    m_.Resortes.Num = m_.NumApoyos;
}

void LectorModelo::Material(const Fila& f)
{
    if (m_.Materiales.Num >= MaxMateriales)
        return;
    const int k = ++m_.Materiales.Num;
    m_.Materiales.E[k] = static_cast<float>(f.Num("vale"));
    m_.Materiales.Pe[k] = static_cast<float>(f.Num("valg"));
    m_.Materiales.SFl[k] = static_cast<float>(f.Num("sfl"));
    const std::string tipo = f.Txt("tipo");
    // An empty type is kept as a blank, which EsBarraDeAcero does not take for steel.
    m_.Materiales.Tipo[k] = tipo.empty() ? ' ' : tipo[0];
}

void LectorModelo::Seccion(const Fila& f)
{
    if (m_.Secciones.Num >= MaxSecciones)
        return;
    // BarraSec refers to a section by this index, so a row out of order would give bars the
    // section of another.
    const int k = ++m_.Secciones.Num;
    m_.Secciones.F[k] = static_cast<float>(f.Num("valf"));
    m_.Secciones.Grupo[k] = f.Ent("valg");
    m_.Secciones.Codigo[k] = f.Ent("valc");
}

// Frees the earlier results before reserving anew. When it returns false, LeeModelo opens the
// project as uncalculated.
bool LectorModelo::IniciaResultados()
{
    m_.LiberaResultados();
    return m_.ReservaResultados();
}

// The reverse of ConEsfuerzos. The number of hypotheses must be the one the record was stored
// with, since it decides where hipc and hipt go: slots 4 and 5 when it is 3. Testing n + 2, the
// highest slot used, is enough for the lower ones.
void LectorModelo::Esfuerzos(const Fila& barra)
{
    const int b = barra.Ent("barr");
    const int n = m_.NumHipotesis;
    if (b < 1 || b > m_.NumBarras || !slotValido(n + 2))
        return;
    m_.ResBarra(n + 1, b).N() = barra.Num("hipc");
    m_.ResBarra(n + 2, b).N() = barra.Num("hipt");
    for (int h = 1; h <= std::min(n, MaxHipotesis); ++h)
        m_.ResBarra(h, b).N() = barra.Num(campoHipotesis(h));
}

// Each row is placed by its own slot and node, so the order of the rows does not matter and a
// repeated pair overwrites the earlier one.
void LectorModelo::Den(const Fila& f)
{
    const int s = f.Ent("hipo");
    const int i = f.Ent("nodo");
    if (!slotValido(s) || i < 1 || i > m_.NumNodos)
        return;
    TResNodo& r = m_.ResNodo(s, i);
    r.DX() = f.Num("defx");
    r.DY() = f.Num("defy");
    r.DZ() = f.Num("defz");
}

void LectorModelo::Apor(const Fila& f)
{
    const int s = f.Ent("hipo");
    const int r = f.Ent("apoy");
    // The supports must have been read by now, because a reaction beyond NumApoyos is dropped.
    if (!slotValido(s) || r < 1 || r > m_.NumApoyos)
        return;
    m_.Reacciones.RX(s, r) = f.Num("reax");
    m_.Reacciones.RY(s, r) = f.Num("reay");
    m_.Reacciones.RZ(s, r) = f.Num("reaz");
}

// Rows are counted in hipotesis_, apart from m_.NumHipotesis, which this method leaves as it was.
// Rows beyond MaxHipotesis are dropped.
void LectorModelo::Hipotesis(const Fila& f)
{
    if (hipotesis_ >= MaxHipotesis)
        return;
    const int h = ++hipotesis_;
    for (int e = 1; e <= MaxEstados; ++e)
        m_.FactorHip[h][e] = static_cast<float>(f.Num("fac" + std::to_string(e)));
    m_.FactorHipAcero[h] = static_cast<float>(f.Num("facd"));
}

Fila FilaCargaNodo(const CargaNodo& c)
{
    Fila f(esquema(TablaZmx::CANE));
    f.Pon("nodo", c.NODO).Pon("desc", c.DESC).Pon("carx", c.CARX).Pon("cary", c.CARY).Pon("carz", c.CARZ);
    f.Pon("esta", c.ESTA);
    return f;
}

CargaNodo CargaNodoDeFila(const Fila& f)
{
    // The values are matched by position, so their order must follow the members of CargaNodo.
    return {f.Ent("nodo"), f.Ent("desc"), f.Num("carx"), f.Num("cary"), f.Num("carz"), f.Ent("esta")};
}

// Scales each load by the factor its state has in hypothesis h: -12 with factor 1.5 gives -18.
// Loads on the same node are not added together. A factor of practically 0 leaves the load out,
// and so does a state out of range, for which factor() gives 0.
std::vector<CargaNodoHipotesis> CalculaCargasHipotesis(const TKantra& m, int h, const std::vector<CargaNodo>& cargas)
{
    std::vector<CargaNodoHipotesis> c;
    for (const CargaNodo& n : cargas) {
        const double f = factor(m, h, n.ESTA);
        if (std::fabs(f) > 1e-8)
            c.push_back({n.NODO, f * n.CARX, f * n.CARY, f * n.CARZ});
    }
    return c;
}

bool EsBarraDeAcero(const TKantra& m, int b) { return tipoMaterial(m, b) == 'A'; }

// The bar must have a material from the list, because its number is used as an index without a
// test; ArmaDimA makes sure of this by calling EsBarraDeAcero first.
Fila FilaDimA(const TKantra& m, int b)
{
    Fila f(esquema(TablaZmx::DIMA));
    const double l = m.LongBarra(b);
    const double dimr = m.BarraDimr[b];
    f.Pon("barr", b).Pon("desc", m.BarraNro[b]).Pon("desb", "Barra Nro " + std::to_string(m.BarraNro[b]));
    // l2 is the length divided by dimr: 2.5 with dimr 0.5 gives 5. A dimr of 0 or below falls back
    // to the full length, which also avoids dividing by zero.
    f.Pon("l", l).Pon("l2", dimr <= 1e-8 ? l : l / dimr).Pon("lm", m.BarraDiml[b] != 0);
    const int mat = m.BarraMat[b];
    f.Pon("e", double(m.Materiales.E[mat])).Pon("sfl", double(m.Materiales.SFl[mat]));
    const int s = m.BarraSec[b];
    f.Pon("bs", s);
    if (s >= 1 && s <= m.Secciones.Num)
        f.Pon("sg", m.Secciones.Grupo[s]).Pon("sc", m.Secciones.Codigo[s]);
    const frame::TParAcero& a = m.ParAcero;
    f.Pon("dimb", true).Pon("utip", a.UTIP).Pon("carb", a.CARB).Pon("secc", a.SECC).Pon("taub", a.TAUB);
    f.Pon("udmi", a.DMI).Pon("udma", a.DMA).Pon("holg", a.HOLG).Pon("norm", a.NORM).Pon("vext", a.VEXT);
    // The extreme forces over the hypotheses, each with the steel factor of its hypothesis; a later
    // hypothesis takes over only when strictly beyond.
    double mayor = 0, menor = 0;
    int hMayor = 1, hMenor = 1;
    // Without enough slots reserved the loop is skipped and both extremes stay at 0.
    if (m.ResReservados.slots >= m.NumHipotesis)
        for (int h = 1; h <= m.NumHipotesis; ++h) {
            const double n = m.ResBarra(h, b).N();
            if (n > mayor) {
                mayor = n;
                hMayor = h;
            }
            if (n < menor) {
                menor = n;
                hMenor = h;
            }
        }
    const double conon = m.FactorHipAcero[hMenor];
    const double conop = m.FactorHipAcero[hMayor];
    // The extremes are chosen from the plain forces and the factor is applied afterwards, only
    // when NORM is 1: a menor of -10 with factor 1.5 is then stored as -15, otherwise as -10. Both
    // factors are stored in either case.
    const bool factorizadas = a.NORM == 1;
    f.Pon("conon", conon).Pon("conop", conop);
    f.Pon("nn", factorizadas ? menor * conon : menor).Pon("np", factorizadas ? mayor * conop : mayor);
    return f;
}

} // namespace zmx
