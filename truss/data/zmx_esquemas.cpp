/*
 * Builds the descriptions of the truss program's 15 tables: first the fields of each, then the
 * labels, number formats, visibility and column order its grid uses. ConstruyeEsquemas pushes the
 * tables one by one, taking the longer field lists from the campos functions and giving the short
 * ones in place. Position is the only link between a table and its TablaZmx value, so the pushes
 * must keep the order of that enumeration. rotulaTablas runs last, because it finds tables by
 * position and fields by name, and both must exist by then.
 */
#include "truss/data/zmx_esquemas.h"

#include "structure/data/esquemas_portico.h"

#include <string>

namespace zmx {

using shared::Campo;
using shared::ClaseTabla;
using shared::CreaIndice;
using shared::EsquemaTabla;

namespace {

using shared::AgregaEtiquetaHipotesis;
using shared::BuscaCampo;
using shared::Comun;
using shared::ConBorrados;
using shared::ConIndice;
using shared::ConProgreso;
using shared::kNumeroUsuario;
using shared::kResultado;
using shared::Oculta;
using shared::Ordena;
using namespace shared::cortos;

// Every table of the truss's own is archived with the project.
EsquemaTabla tabla(const char* componente, const char* sufijo, ClaseTabla clase, CreaIndice creaIndice,
    std::vector<Campo> campos)
{
    return shared::NuevaTabla(componente, sufijo, true, clase, creaIndice, std::move(campos));
}

// FilaEstado and LeeFilaEstado use these names: par1 to par3 take the project state, the number of
// hypotheses and the maximum of iterations, par4 to par6 the counts before the planar nodes'
// additions, and par7 to par9 are written empty. A field renamed here has to be renamed there too.
std::vector<Campo> camposPro()
{
    std::vector<Campo> c{N("par1", 5), N("par2", 5), N("par3", 5)};
    for (const char* n : {"par4", "par5", "par6", "par7", "par8", "par9"})
        c.push_back(N(n, 8));
    for (Campo extra : {C("para", 20), C("parb", 20), N("utip", 1), N("carb", 1), N("taub", 12, 5), N("dmi", 9, 3),
             N("dma", 9, 3), N("holg", 9, 3), N("secc", 1), N("norm", 1), N("vext", 2)})
        c.push_back(extra);
    return c;
}

// Nine numbered factors and then facd, which takes the steel factor of the hypothesis.
std::vector<Campo> camposHfa()
{
    std::vector<Campo> c;
    for (int k = 1; k <= 9; ++k)
        c.push_back(N("fac" + std::to_string(k), 12, 5));
    c.push_back(N("facd", 12, 5));
    return c;
}

// The copy of the model leaves the force fields hipc, hipt and hip1 to hipa empty; the results
// fill them later, finding each by its name.
std::vector<Campo> camposBar()
{
    std::vector<Campo> c{N("barr", 4), N("desc", kNumeroUsuario), N("nodi", 4), N("nodj", 4), N("secc", 3),
        N("mate", 3), N("desi", kNumeroUsuario), N("desj", kNumeroUsuario), N("hipc", kResultado, 5),
        N("hipt", kResultado, 5)};
    // Stops at nine because the tenth hypothesis has the field hipa, added just below.
    // campoHipotesis spells out the same ten names, so the two lists must agree.
    for (int k = 1; k <= 9; ++k)
        c.push_back(N("hip" + std::to_string(k), kResultado, 5));
    for (Campo extra : {N("hipa", kResultado, 5), N("dimr", 8, 3), L("diml")})
        c.push_back(extra);
    return c;
}

std::vector<Campo> camposApo()
{
    std::vector<Campo> c{N("apoy", 4), N("desc", kNumeroUsuario), L("resx"), L("resy"), L("resz")};
    for (const char* n : {"cedx", "cedy", "cedz", "elax", "elay", "elaz"})
        c.push_back(N(n, 12, 5));
    return c;
}

std::vector<Campo> camposAce()
{
    return {N("grupo", 7), N("nomb", 6), C("desc", 40), N("f", 7, 3), N("jmax", 10, 3), N("jmin", 8, 3),
        N("jmed", 8, 3), N("wmax", 8, 3), N("wmin", 7, 3), N("wmed", 7, 3), N("t", 5, 3), N("stip", 5),
        N("b", 6, 3), N("gr", 5, 3), N("sdmi", 5, 3), N("sdma", 6, 3)};
}

// Each record carries its own copy of the project's steel settings, with the bolt diameters under
// udmi and udma where PRO has dmi and dma. FilaDimA fills these, the bar's material and section,
// and its extreme forces.
std::vector<Campo> camposDima()
{
    return {N("barr", 4), N("desc", kNumeroUsuario), N("l", 9, 4), N("l2", 9, 4), L("lm"), N("e", 12, 2),
        N("sfl", 10, 2), N("sg", 2), N("sc", 3), N("utip", 1), N("carb", 1), N("secc", 1), N("taub", 9, 3),
        N("udmi", 9, 5), N("udma", 9, 5), N("holg", 9, 5), N("norm", 1), N("vext", 2), N("conon", 8, 4),
        N("conop", 8, 4), N("nn", 10, 4), N("np", 10, 4), N("m", 10, 4), N("sapl", 10, 4), N("fn", 11, 3),
        N("lr", 8, 2), N("klr", 8, 2), N("clr", 1), N("cc", 11, 4), N("ct", 11, 4), N("udbu", 8, 4), N("unbu", 3),
        N("ucc", 11, 4), N("uca", 11, 4), L("vec"), L("vet"), L("veu"), C("cperf", 40), N("bs", 3), C("desb", 30),
        L("dimb"), N("csmin", 8, 3)};
}

// The labels built from numbers and axis letters are texts of their own.
void rotula(EsquemaTabla& e, const char* nombre, const std::string& etiqueta, const char* formato = "",
    const char* logicos = "")
{
    shared::Rotula(e, nombre, etiqueta.c_str(), formato, logicos);
}

// The place is not checked: DIMA is 14, so the vector must already hold all 15 tables. The
// reference lasts only while no table is added.
EsquemaTabla& de(std::vector<EsquemaTabla>& t, TablaZmx z) { return t[static_cast<std::size_t>(z)]; }

// PRO, HFA, CAN and IMP get no labels here.
void rotulaTablas(std::vector<EsquemaTabla>& t)
{
    auto& nod = de(t, TablaZmx::NOD);
    // The internal index is hidden and the user's own number, desc, is shown instead. BAR does the
    // same with desi and desj in place of nodi and nodj.
    Oculta(nod, {"nodo"});
    rotula(nod, "desc", "Nro");
    rotula(nod, "corx", "X [m]", "0.00");
    rotula(nod, "cory", "Y [m]", "0.00");
    rotula(nod, "corz", "Z [m]", "0.00");

    auto& bar = de(t, TablaZmx::BAR);
    Oculta(bar, {"nodi", "nodj"});
    rotula(bar, "barr", "\xCDndice");
    rotula(bar, "desc", "Nro");
    rotula(bar, "desi", "N i");
    rotula(bar, "desj", "N j");
    rotula(bar, "secc", "Secci\xF3n");
    rotula(bar, "mate", "Material");
    rotula(bar, "dimr", "factor L (pandeo)", "0.000");
    rotula(bar, "diml", "Usa im", "", "Si;No");
    // The two envelope forces, taken from the result slots after those of the hypotheses: with 3
    // hypotheses, slots 4 and 5.
    rotula(bar, "hipc", "H-", "0.00");
    rotula(bar, "hipt", "H+", "0.00");
    for (int k = 1; k <= 9; ++k)
        rotula(bar, ("hip" + std::to_string(k)).c_str(), "H" + std::to_string(k), "0.00");
    rotula(bar, "hipa", "H10", "0.00");

    auto& apo = de(t, TablaZmx::APO);
    Oculta(apo, {"apoy"});
    rotula(apo, "desc", "Nodo");
    shared::RotulaApoyos(apo, shared::kCamposEspaciales, {"X", "Y", "Z"}, {false, false, false});

    auto& mat = de(t, TablaZmx::MAT);
    rotula(mat, "mate", "Nro");
    rotula(mat, "vale", "E [t/m2]", "0.");
    // The unit weight. In SEC a field of the same name holds the profile's group, so valg means
    // nothing without its table.
    rotula(mat, "valg", "Pe [t/m3]");
    rotula(mat, "valt", "T");
    // The model's copy always writes this field empty, so its column is not shown.
    Oculta(mat, {"valt"});
    rotula(mat, "tipo", "Tipo");
    rotula(mat, "sfl", "Sigma Fluencia [t/m2]");

    auto& sec = de(t, TablaZmx::SEC);
    rotula(sec, "secc", "Nro");
    // Areas in m2 are small: 12 cm2 is 0.0012, which two decimals would show as 0.00.
    rotula(sec, "valf", "F [m2]", "0.000000");
    rotula(sec, "valg", "Grupo");
    // The literal is split because a hex escape takes every hex digit that follows, and the d of
    // the next letters is one.
    rotula(sec, "valc", "C\xF3" "digo");

    auto& cane = de(t, TablaZmx::CANE);
    rotula(cane, "desc", "Nodo");
    rotula(cane, "carx", "X [t]");
    rotula(cane, "cary", "Y [t]");
    rotula(cane, "carz", "Z [t]");
    // Hidden from the grid only; CargaNodoDeFila still reads both the node index and the load
    // state.
    Oculta(cane, {"nodo", "esta"});

    auto& den = de(t, TablaZmx::DEN);
    // Must come before Ordena, which names hips, a field that is not in the list ConstruyeEsquemas
    // gives for this table.
    AgregaEtiquetaHipotesis(den);
    shared::RotulaNumeroHipotesis(den);
    rotula(den, "nodo", "Nodo (\xEDndice)");
    rotula(den, "defx", "C-X [m]", "0.000");
    rotula(den, "defy", "C-Y [m]", "0.000");
    rotula(den, "defz", "C-Z [m]", "0.000");
    // As the frame program shows its results: the hypothesis, the values, then the indices.
    Ordena(den, {"hips", "defx", "defy", "defz", "nodo", "hipo"});

    auto& apor = de(t, TablaZmx::APOR);
    AgregaEtiquetaHipotesis(apor);
    shared::RotulaNumeroHipotesis(apor);
    rotula(apor, "apoy", "Restricci\xF3n (\xEDndice)");
    rotula(apor, "reax", "R-X [t]", "0.00");
    rotula(apor, "reay", "R-Y [t]", "0.00");
    rotula(apor, "reaz", "R-Z [t]", "0.00");
    Ordena(apor, {"hips", "reax", "reay", "reaz", "hipo", "apoy"});

    auto& ace = de(t, TablaZmx::ACE);
    rotula(ace, "grupo", "Tipo");
    rotula(ace, "nomb", "C\xF3" "digo");
    rotula(ace, "desc", "Descripci\xF3n");
    // Comes after the three labels above, since they decide which columns stay.
    shared::MuestraSoloRotulados(ace);

    auto& bul = de(t, TablaZmx::BUL);
    rotula(bul, "nomb", "Designaci\xF3n");
    rotula(bul, "diam", "Di\xE1metro [cm]", "0.000");

    // The steel grid shows the bar, its forces, its profile and its capacities; the rest is the
    // steel window's.
    auto& dima = de(t, TablaZmx::DIMA);
    // Everything starts hidden, so a field added to camposDima stays out of the grid until it gets
    // a muestra line below.
    for (Campo& c : dima.campos)
        c.visible = false;
    // Tagged in the order the grid shows them.
    int orden = 0;
    // Labels a field, shows it and numbers it with the shared counter, so the order of the calls
    // is the order of the columns: desc gets 1, desb 2 and ct, the last, 11.
    auto muestra = [&](const char* nombre, const char* etiqueta, const char* formato = "") {
        rotula(dima, nombre, etiqueta, formato);
        BuscaCampo(dima, nombre).visible = true;
        BuscaCampo(dima, nombre).tag = ++orden;
    };
    muestra("desc", "Nro");
    muestra("desb", "Descripcion");
    muestra("l", "L [m]", "0.00");
    muestra("nn", "N(-) [t]", "0.000");
    muestra("np", "N(+) [t]", "0.000");
    muestra("bs", "Grupo");
    muestra("sg", "T");
    muestra("sc", "C");
    muestra("cperf", "Perfil");
    muestra("cc", "Cap.(-) [t]", "0.000");
    muestra("ct", "Cap.(+) [t]", "0.000");
    // From here on the fields get a label or a format through rotula or directly, not through
    // muestra, so they stay hidden in the grid.
    rotula(dima, "m", "M [tm]");
    rotula(dima, "fn", "F neta [cm2]", "0.00");
    rotula(dima, "lr", "L/r", "0.0");
    rotula(dima, "klr", "Kl/r", "0.0");
    rotula(dima, "clr", "curva");
    for (const char* n : {"udbu", "ucc", "uca", "csmin"})
        BuscaCampo(dima, n).formato = "0.00";
}

} // namespace

// The value of the argument is not read; only its type counts, in choosing this overload.
std::vector<EsquemaTabla> ConstruyeEsquemas(TablaZmx)
{
    std::vector<EsquemaTabla> t;
    t.push_back(ConProgreso(ConBorrados(tabla("TzPro", "PRO", dbf, nunca, camposPro()))));
    t.push_back(ConProgreso(ConBorrados(tabla("TzHfa", "HFA", dbf, nunca, camposHfa()))));
    t.push_back(tabla("TzNod", "NOD", dbf, verifica,
        {N("nodo", 4), N("desc", kNumeroUsuario), N("corx", 12, 5), N("cory", 12, 5), N("corz", 12, 5)}));
    t.push_back(tabla("TzBar", "BAR", dbf, nunca, camposBar()));
    t.push_back(tabla("TzApo", "APO", dbf, verifica, camposApo()));
    t.push_back(tabla("TzCan", "CAN", vf, nunca, {N("carx", 12, 4), N("cary", 12, 4), N("carz", 12, 4), N("nodo", 4)}));
    t.push_back(ConIndice(tabla("TzMat", "MAT", dbf, verifica,
                              {N("mate", 4), N("vale", 12, 2), N("valg", 12, 2), N("valt", 12, 8), C("tipo", 1),
                                  N("sfl", 10, 4)}),
        "matmate", "mate"));
    t.push_back(ConIndice(
        tabla("TzSec", "SEC", dbf, verifica, {N("secc", 4), N("valf", 14, 8), N("valg", 2), N("valc", 2)}), "secsecc",
        "secc"));
    // Unlike CAN, which has just the three loads and the node index, this table also keeps the
    // node's user number and the load state.
    t.push_back(tabla("TzCanE", "CANE", dbf, verifica,
        {N("desc", kNumeroUsuario), N("carx", 12, 4), N("cary", 12, 4), N("carz", 12, 4), N("nodo", 4), N("esta", 1)}));
    t.push_back(tabla("TzDen", "DEN", vf, nunca,
        {N("hipo", 2), N("nodo", 4), N("defx", kResultado, 6), N("defy", kResultado, 6), N("defz", kResultado, 6)}));
    t.push_back(ConProgreso(ConBorrados(tabla("TzApoR", "APOR", dbf, noEncontrado,
        {N("hipo", 2), N("apoy", 4), N("reax", kResultado, 6), N("reay", kResultado, 6), N("reaz", kResultado, 6)}))));
    // The print settings are the same table in the three programs.
    t.push_back(ktx::EsquemaKtx(ktx::TablaKtx::IMP));
    // The key joins both numbers as right-aligned text of three characters, so text order is
    // numeric order up to 999: group 2 with code 9 sorts before group 2 with code 10, as the
    // padding blank comes before the 1.
    t.push_back(Comun(ConIndice(tabla("TzAce", "", dbf, CreaIndice::Siempre, camposAce()), "acerogn",
                          "str(grupo,3)+str(nomb,3)"),
        "ACERO.DBF"));
    t.push_back(Comun(tabla("TzBul", "", dbf, noEncontrado, {C("nomb", 12), N("diam", 9, 4)}), "BULONES.DBF"));
    t.push_back(tabla("TzDimA", "DIMA", dbf, noEncontrado, camposDima()));
    rotulaTablas(t);
    return t;
}

} // namespace zmx
