/*
 * Builds the layouts of the ktx tables once, on first request, and hands them out as constant
 * references. construye puts together one EsquemaTabla per table from field lists written with
 * short helpers, then rotulaTablas goes over the finished vector and adds labels, pictures and
 * tags by field name. Both rotulaTablas and EsquemaKtx use the TablaKtx value as a position in
 * that vector, so the order of the push_back calls has to follow the enumeration. A field name
 * that is not in its table stops the build with a logic_error.
 */
#include "frame/data/ktx_esquemas.h"

#include <stdexcept>
#include <string>

namespace ktx {

using frame::Campo;
using frame::ClaseTabla;
using frame::CreaIndice;
using frame::EsquemaTabla;

namespace {

// In a DBF numeric field the width counts the point and the sign too: N("corx", 12, 5) leaves six
// characters before the point, so 999999.99999 fits but the same value with a minus sign does not.
Campo N(std::string nombre, uint8_t largo, uint8_t decimales = 0) { return frame::CampoDe(std::move(nombre), 'N', largo, decimales); }
Campo C(std::string nombre, uint8_t largo) { return frame::CampoDe(std::move(nombre), 'C', largo, 0); }
Campo L(std::string nombre) { return frame::CampoDe(std::move(nombre), 'L', 1, 0); }

// Fields are appended in the order given, which becomes their order in the record.
void agrega(std::vector<Campo>& campos, std::initializer_list<Campo> mas) { campos.insert(campos.end(), mas); }

// Names numbered from..to after a prefix, all of one type.
void serie(std::vector<Campo>& campos, const std::string& prefijo, int desde, int hasta, const Campo& modelo,
           bool dosCifras = false)
{
    // Both ends are included. The model gives type, width and decimals and its name is replaced,
    // so callers pass an empty one: "hd" from 1 to 10 gives hd1 to hd10, and "pt" from 1 to 11
    // with dosCifras gives pt01 to pt11.
    for (int k = desde; k <= hasta; ++k) {
        Campo c = modelo;
        c.nombre = prefijo + (dosCifras && k < 10 ? "0" : "") + std::to_string(k);
        campos.push_back(c);
    }
}

// A user number reaches 65535: five digits, so a number of 10000 or more is never written as
// asterisks. Result values get the widest numeric field for the same reason.
constexpr uint8_t kNumeroUsuario = 5;
// With the 6 decimals used beside it, 20 - 6 - 1 = 13 characters remain before the point, sign
// included.
constexpr uint8_t kResultado = 20;

// Sets what each table needs; the index, the order field, the common file name and the calculated
// fields keep their defaults until conIndice, comun, rotulaTablas or construye itself fills them
// in.
EsquemaTabla tabla(const char* componente, const char* sufijo, bool archivada, ClaseTabla clase,
                   CreaIndice creaIndice, std::vector<Campo> campos)
{
    EsquemaTabla e;
    e.componente = componente;
    e.sufijo = sufijo;
    e.archivada = archivada;
    e.clase = clase;
    // Deleted records are hidden in real DBF tables and not in the virtual classes; APOR reverses
    // this after the call.
    e.ocultaBorrados = clase == ClaseTabla::Dbf;
    e.creaIndice = creaIndice;
    e.campos = std::move(campos);
    return e;
}

// Takes the layout by value and returns it, so it can be wrapped around a call to tabla. The key
// is an expression over the fields: a plain field name, or a combination as in ACE.
EsquemaTabla conIndice(EsquemaTabla e, const char* indice, const char* clave)
{
    e.indice = indice;
    e.claveIndice = clave;
    return e;
}

std::vector<Campo> camposPro()
{
    // FilaEstado and LeeFilaEstado in ktx_transferencias.cpp reach these fields by name, so
    // renaming one here means changing it there too.
    std::vector<Campo> c{N("par1", 5), N("par2", 5), N("par3", 5), C("par4", 50), C("par5", 50), C("par6", 50),
                         N("utip", 1), N("carb", 1), N("taub", 12, 5), N("dmi", 9, 3), N("dma", 9, 3),
                         N("holg", 9, 3), N("secc", 1), N("norm", 1), N("vext", 2)};
    // The transfer code builds the names hd1, hd2 and so on up to MaxHipotesis, so this range has
    // to reach at least that far.
    serie(c, "hd", 1, 10, N("", 9, 3));
    // The load state the views show, so that a reopened project shows the same one.
    c.push_back(N("eact", 1));
    return c;
}

std::vector<Campo> camposHfa()
{
    std::vector<Campo> c;
    serie(c, "fac", 1, 9, N("", 12, 5));
    agrega(c, {N("sism", 1), N("facm", 8, 3), N("facq", 8, 3), N("favm", 8, 3), N("favq", 8, 3), N("facz", 8, 3)});
    return c;
}

std::vector<Campo> camposSec()
{
    // The stored decimals go beyond what the grid shows: valj keeps 11 and is shown with 8, valf
    // keeps 8 and is shown with 4. The price is room before the point, only 14 - 11 - 1 = 2
    // characters for valj.
    std::vector<Campo> c{N("secc", 4), N("valf", 14, 8), N("valj", 14, 11), C("tipo", 1)};
    serie(c, "par", 1, 6, N("", 10, 4));
    agrega(c, {N("valg", 2), N("valc", 2), L("inv")});
    return c;
}

// One record holds eleven values along a bar, pt01 to pt11. The logical fields tell which group of
// results the record carries; EstructuraDatos ties mome, cort, norm, elas and giro to their
// groups.
std::vector<Campo> camposSbn()
{
    std::vector<Campo> c{N("hipo", 2), N("barr", 4)};
    serie(c, "pt", 1, 11, N("", kResultado, 6), true);
    agrega(c, {L("mome"), L("norm"), L("cort"), L("elas"), L("giro"), L("flec")});
    return c;
}

// Shared by DIMH, DIMV and DIMC, so a change here alters all three tables. The names par1 to par6
// match those of SEC, which lets rotulaParametros label both.
std::vector<Campo> camposDim()
{
    std::vector<Campo> c{N("barr", 4), N("desc", kNumeroUsuario), N("long", 10, 4), C("tipo", 1), C("vico", 1)};
    serie(c, "par", 1, 6, N("", 10, 4));
    c.push_back(N("veri", 1));
    // The loops group fields by width, not by meaning; moving a name to another loop changes its
    // format as well as its place in the record.
    for (const char* n : {"mi", "mj", "mt", "ni", "nj", "nt", "qi", "qj", "qt"})
        c.push_back(N(n, 12, 4));
    // Two characters and no decimals: these fields hold whole numbers up to 99.
    for (const char* n : {"n1i", "n2i", "n1j", "n2j", "n1t", "n2t", "d1i", "d2i", "d1j", "d2j", "d1t", "d2t", "nqi",
                          "nqj", "nqt", "dqi", "dqj", "dqt"})
        c.push_back(N(n, 2));
    // 7 wide with 1 decimal reaches 99999.9; the next group, with 2 decimals, reaches 9999.99.
    for (const char* n : {"cqi", "cqj", "cqt"})
        c.push_back(N(n, 7, 1));
    for (const char* n : {"fi", "ft", "fj", "fqi", "fqt", "fqj"})
        c.push_back(N(n, 7, 2));
    for (const char* n : {"t0i", "t0t", "t0j", "tci", "tct", "tcj"})
        c.push_back(N(n, 7, 1));
    agrega(c, {C("nomb", 20), L("modi")});
    return c;
}

// FilaDimA writes sfl, bs, sg, sc, inv, dimb and norm by name, so these must stay in the list.
std::vector<Campo> camposDima()
{
    return {N("barr", 4),   N("desc", kNumeroUsuario), C("cperf", 30), N("sg", 3),    N("sc", 3),   N("bs", 3),
            L("dimb"),      N("l", 9, 4),    N("l2", 9, 4),   N("sfl", 10, 2), N("norm", 1), N("cono", 8, 4),
            N("nc", 10, 4), N("nt", 10, 4),  N("mc", 10, 4),  N("mt", 10, 4), N("hc", 2),   N("ht", 2),
            N("lr", 8, 2),  N("klr", 8, 2),  L("vec"),        L("vef"),       N("csmin", 8, 3), C("desb", 30),
            N("smc", 12, 3), N("smt", 12, 3), N("sac", 12, 3), N("sat", 12, 3), L("inv")};
}

std::vector<Campo> camposImp()
{
    std::vector<Campo> c{N("nro", 2), C("des", 30), C("ca1", 40), C("pi1", 40), C("ho1", 30),
                         N("mai", 3), N("mad", 3), N("mat", 3), N("mab", 3)};
    serie(c, "im", 1, 5, L(""));
    // Each turn adds three fields: for k = 1 they are di1, d1l and d1e.
    for (int k = 1; k <= 4; ++k) {
        std::string d = std::to_string(k);
        agrega(c, {L("di" + d), N("d" + d + "l", 3), N("d" + d + "e", 4)});
    }
    // The fifth flag has no width-3 and width-4 companions, so it is added outside the loop.
    c.push_back(L("di5"));
    // Each turn adds six fields, three numbers and three texts of 4 characters: for k = 1 they are
    // u1l, u1f, u1g, u1sl, u1sf and u1sg.
    for (int k = 1; k <= 5; ++k) {
        std::string u = "u" + std::to_string(k);
        agrega(c, {N(u + "l", 12, 4), N(u + "f", 12, 4), N(u + "g", 12, 4), C(u + "sl", 4), C(u + "sf", 4),
                   C(u + "sg", 4)});
    }
    serie(c, "op", 1, 5, N("", 5));
    agrega(c, {C("cl1", 30), C("clb", 30), C("clo", 30), C("cls", 30), N("fcd", 9, 4), N("fcn", 9, 4), N("fde", 4),
               L("dmo"), L("dco"), L("dno"), L("dev"), N("fsm", 9, 4), N("fsn", 9, 4), N("fsc", 9, 4), L("s11"),
               L("e11"), L("fma")});
    return c;
}

std::vector<Campo> camposAce()
{
    return {N("grupo", 7),   N("nomb", 6),    C("desc", 40),   N("f", 7, 3),    N("jmax", 10, 2), N("jmin", 8, 2),
            N("jmed", 8, 3), N("wmax", 8, 3), N("wmin", 7, 3), N("wmed", 7, 3), N("t", 5, 3),     N("stip", 5),
            N("b", 6, 3),    N("gr", 5, 3),   N("sdmi", 5, 3), N("sdma", 6, 3), N("ys", 8, 3),    N("yi", 8, 3)};
}

// Looks in the stored fields only, with an exact match of letter case; calculated fields are not
// found here. The reference points into e.campos and is lost if that vector grows.
Campo& campo(EsquemaTabla& e, const char* nombre)
{
    for (Campo& c : e.campos)
        if (c.nombre == nombre)
            return c;
    // Reached by a misspelt name in the label pass, so the mistake shows on the first use of the
    // layouts and not as a missing label in a grid. The text reads like "field corz not in TzNod".
    throw std::logic_error(std::string("field ") + nombre + " not in " + e.componente);
}

// Label, picture and true/false texts of the fields the grids show.
void rotula(EsquemaTabla& e, const char* nombre, const char* etiqueta, const char* formato = "",
            const char* logicos = "")
{
    // Label, picture and logical texts are all overwritten, also by the blank defaults. A picture
    // set with formato therefore has to come after rotula for the same field.
    Campo& c = campo(e, nombre);
    c.etiqueta = etiqueta;
    c.formato = formato;
    c.valoresLogicos = logicos;
}

// Touches the picture alone, so it also serves fields left without a label, such as long in CAR or
// par3 and par4 in MAT.
void formato(EsquemaTabla& e, std::initializer_list<const char*> nombres, const char* picture)
{
    for (const char* n : nombres)
        campo(e, n).formato = picture;
}

// Tags 1, 2, ... in the order given; a calculated field among them is named by its name too.
void tags(EsquemaTabla& e, std::initializer_list<const char*> nombres)
{
    // The counter goes up before the first name is looked up, so tag 0 is not given out here. In
    // NOD, desc gets 1, corx 2, cory 3, rele 4 and nodo 5.
    int tag = 0;
    for (const char* n : nombres) {
        ++tag;
        bool hecho = false;
        // Calculated fields are tried first because campo would throw for a name such as hips,
        // which is not a stored field.
        for (Campo& c : e.calculados)
            if (c.nombre == n) {
                c.tag = tag;
                hecho = true;
            }
        if (!hecho)
            campo(e, n).tag = tag;
    }
}

// The label of the result slot a record belongs to.
void conEtiquetaHipotesis(EsquemaTabla& e)
{
    Campo hips = frame::CampoDe("hips", 'C', 8, 0);
    hips.etiqueta = "Hip.";
    e.calculados.push_back(hips);
}

// The text for true comes first, then the one for false. The two constants differ in letter case
// alone.
constexpr const char* kSiNo = "Si;No";
constexpr const char* kSINO = "SI;NO";

// Needs all of par1 to par6 in the table. MAT has just four of them, with other meanings, and
// labels its own.
void rotulaParametros(EsquemaTabla& e)
{
    rotula(e, "par1", "b [m]", "0.00");
    rotula(e, "par2", "d [m]", "0.00");
    rotula(e, "par3", "b0 [m]", "0.00");
    rotula(e, "par4", "d0 [m]", "0.00");
    rotula(e, "par5", "H [m]", "0.00");
    rotula(e, "par6", "H\" [m]", "0.00");
}

// Expects the complete vector in TablaKtx order. Each table is taken by reference, as labels put
// on a copy would be lost, and the references stay valid because nothing is added to the vector
// here.
void rotulaTablas(std::vector<EsquemaTabla>& t)
{
    auto& nod = t[static_cast<std::size_t>(TablaKtx::NOD)];
    // The grid hides nodo and shows desc as the number; nodo still receives a tag below.
    campo(nod, "nodo").visible = false;
    rotula(nod, "desc", "Nro");
    rotula(nod, "corx", "X [m]", "0.00");
    rotula(nod, "cory", "Y [m]", "0.00");
    rotula(nod, "rele", "Articulado", "", kSiNo);
    tags(nod, {"desc", "corx", "cory", "rele", "nodo"});

    auto& bar = t[static_cast<std::size_t>(TablaKtx::BAR)];
    rotula(bar, "desc", "Nro");
    rotula(bar, "reli", "Art. i", "", kSiNo);
    rotula(bar, "relj", "Art. j", "", kSiNo);
    // The escape is the single byte for an accented o in the Windows Latin code page; the letter n
    // after it is no hexadecimal digit, so the literal needs no split.
    rotula(bar, "secc", "Secci\xF3n");
    rotula(bar, "mate", "Material");
    rotula(bar, "desi", "Nodo i");
    rotula(bar, "desj", "Nodo j");

    auto& apo = t[static_cast<std::size_t>(TablaKtx::APO)];
    rotula(apo, "desc", "Nodo");
    rotula(apo, "resx", "R. X", "", kSiNo);
    rotula(apo, "resy", "R. Y", "", kSiNo);
    rotula(apo, "resg", "R. G", "", kSiNo);
    rotula(apo, "cedx", "Ced. X [m]", "0.000");
    rotula(apo, "cedy", "Ced. Y [m]", "0.000");
    rotula(apo, "cedg", "Ced. G [rad]", "0.000");
    rotula(apo, "elax", "Resorte X [t/m]", "0.00");
    rotula(apo, "elay", "Resorte Y [t/m]", "0.00");
    rotula(apo, "elag", "Resorte G [tm/rad]", "0.00");

    auto& car = t[static_cast<std::size_t>(TablaKtx::CAR)];
    rotula(car, "carg", "Carga");
    rotula(car, "tipo", "Tipo");
    rotula(car, "lon1", "L1");
    rotula(car, "lon2", "L2");
    rotula(car, "vqu1", "q1");
    rotula(car, "vqu2", "q2");
    rotula(car, "angu", "Ang.");
    // Placed after the labels, which blank the picture of each field they touch.
    formato(car, {"long", "lon1", "lon2", "vqu1", "vqu2", "angu"}, "0.00");

    auto& mat = t[static_cast<std::size_t>(TablaKtx::MAT)];
    rotula(mat, "mate", "Nro");
    rotula(mat, "vale", "E [t/m2]", "0.");
    rotula(mat, "valt", "T", "0.00000");
    rotula(mat, "tipo", "Tipo");
    rotula(mat, "par1", "Br/Sfl [t/m2]");
    rotula(mat, "par2", "Bs [t/m2]");
    formato(mat, {"par1", "par2", "par3", "par4"}, "0.0");

    auto& sec = t[static_cast<std::size_t>(TablaKtx::SEC)];
    rotula(sec, "secc", "Nro");
    rotula(sec, "valf", "F [m2]", "0.0000");
    rotula(sec, "valj", "J [m4]", "0.00000000");
    rotula(sec, "tipo", "Tipo");
    rotulaParametros(sec);
    rotula(sec, "valg", "Tipo");
    // The literal is split because a hexadecimal escape takes in every hexadecimal digit that
    // follows it, and the d of "digo" is one. Joined together, the escape would be read as F3D,
    // which does not fit in a char.
    rotula(sec, "valc", "C\xF3" "digo");
    rotula(sec, "inv", "Inv.?", "", kSINO);

    auto& cane = t[static_cast<std::size_t>(TablaKtx::CANE)];
    rotula(cane, "desc", "Nodo");
    rotula(cane, "carx", "X [t]", "0.00");
    rotula(cane, "cary", "Y [t]", "0.00");
    rotula(cane, "carg", "M [tm]", "0.00");

    auto& bace = t[static_cast<std::size_t>(TablaKtx::BACE)];
    rotula(bace, "barr", "Barra");
    rotula(bace, "carg", "Carga");
    rotula(bace, "desc", "Barra");
    rotula(bace, "esta", "Estado");

    auto& sbn = t[static_cast<std::size_t>(TablaKtx::SBN)];
    conEtiquetaHipotesis(sbn);
    for (int k = 1; k <= 11; ++k) {
        // Has to build the same two-digit name that serie made in camposSbn, or campo throws.
        const std::string n = std::string("pt") + (k < 10 ? "0" : "") + std::to_string(k);
        Campo& c = campo(sbn, n.c_str());
        // Labels give the position along the bar: k = 1 shows "0", k = 2 shows "10%" and k = 11
        // shows "100%".
        c.etiqueta = k == 1 ? "0" : std::to_string((k - 1) * 10) + "%";
        c.formato = "0.00";
    }
    // hips takes tag 1 and the points follow, so point k has tag k + 1: pt01 has 2 and pt11 has
    // 12. hipo then gets 13 and flec, the last, 20.
    tags(sbn, {"hips", "pt01", "pt02", "pt03", "pt04", "pt05", "pt06", "pt07", "pt08", "pt09", "pt10", "pt11", "hipo",
               "barr", "mome", "norm", "cort", "elas", "giro", "flec"});

    auto& den = t[static_cast<std::size_t>(TablaKtx::DEN)];
    conEtiquetaHipotesis(den);
    rotula(den, "defx", "C-X [m]", "0.000");
    rotula(den, "defy", "C-Y [m]", "0.000");
    rotula(den, "defg", "C-G [rad]", "0.000");
    tags(den, {"hips", "defx", "defy", "defg", "nodo", "hipo"});

    auto& apor = t[static_cast<std::size_t>(TablaKtx::APOR)];
    conEtiquetaHipotesis(apor);
    rotula(apor, "reax", "R-X [t]", "0.00");
    rotula(apor, "reay", "R-Y [t]", "0.00");
    rotula(apor, "reag", "R-M [tm]", "0.00");
    tags(apor, {"hips", "reax", "reay", "reag", "hipo", "apoy"});

    // The three tables come from camposDim, so one set of names fits them all.
    for (TablaKtx d : {TablaKtx::DIMH, TablaKtx::DIMV, TablaKtx::DIMC}) {
        auto& dim = t[static_cast<std::size_t>(d)];
        rotula(dim, "desc", "Nro");
        rotula(dim, "long", "L [m]");
        rotula(dim, "tipo", "T");
        rotula(dim, "vico", "V/C");
        rotulaParametros(dim);
        rotula(dim, "veri", "Verifica");
        rotula(dim, "nomb", "Descripci\xF3n");
    }

    auto& dima = t[static_cast<std::size_t>(TablaKtx::DIMA)];
    rotula(dima, "barr", "Barra");
    rotula(dima, "desc", "Nro");
    rotula(dima, "cperf", "Perfil");
    // FilaDimA fills sg with the Grupo of the section, sc with its Codigo and bs with the section
    // number of the bar; the column headed "Grupo" is thus bs, not sg.
    rotula(dima, "sg", "Tipo");
    rotula(dima, "sc", "C\xF3" "digo");
    rotula(dima, "bs", "Grupo");
    rotula(dima, "vec", "V C?", "", kSINO);
    rotula(dima, "vef", "V F?", "", kSINO);
    rotula(dima, "csmin", "Coef.");
    rotula(dima, "desb", "Descripci\xF3n");

    auto& ace = t[static_cast<std::size_t>(TablaKtx::ACE)];
    rotula(ace, "grupo", "Tipo");
    rotula(ace, "nomb", "C\xF3" "digo");
    rotula(ace, "desc", "Descripci\xF3n");
}

// A common table has a fixed file name in place of a suffix. ModuloDatos leaves such tables out of
// the project archive.
EsquemaTabla comun(EsquemaTabla e, const char* archivo)
{
    e.sufijo.clear();
    e.archivoComun = archivo;
    return e;
}

std::vector<EsquemaTabla> construye()
{
    const auto dbf = ClaseTabla::Dbf;
    const auto vf = ClaseTabla::Virtual;
    const auto nunca = CreaIndice::Nunca;
    const auto verifica = CreaIndice::VerificaCabecera;
    const auto noEncontrado = CreaIndice::NoEncontrado;
    // A new table goes at the position of its TablaKtx value. Inserting it elsewhere gives every
    // later table the fields and labels of a neighbour, or an exception from campo.
    std::vector<EsquemaTabla> t;
    t.push_back(tabla("TzPro", "PRO", true, dbf, nunca, camposPro()));
    t.push_back(tabla("TzHfa", "HFA", true, dbf, nunca, camposHfa()));
    t.push_back(tabla("TzNod", "NOD", true, dbf, nunca,
                      {N("nodo", 4), N("desc", kNumeroUsuario), N("corx", 12, 5), N("cory", 12, 5), L("rele")}));
    t.push_back(tabla("TzBar", "BAR", true, dbf, nunca,
                      {N("barr", 4), N("desc", kNumeroUsuario), N("nodi", 4), N("nodj", 4), L("reli"), L("relj"),
                       N("secc", 3), N("mate", 3), N("desi", kNumeroUsuario), N("desj", kNumeroUsuario),
                       N("dimr", 8, 3), L("diml")}));
    t.push_back(tabla("TzApo", "APO", true, dbf, verifica,
                      {N("apoy", 4), N("desc", kNumeroUsuario), L("resx"), L("resy"), L("resg"), N("cedx", 12, 5),
                       N("cedy", 12, 5), N("cedg", 12, 5), N("elax", 12, 5), N("elay", 12, 5), N("elag", 12, 5)}));
    t.push_back(conIndice(tabla("TzCar", "CAR", true, dbf, verifica,
                                {N("carg", 4), N("tipo", 1), N("long", 12, 5), N("lon1", 12, 5), N("lon2", 12, 5),
                                 N("vqu1", 12, 5), N("vqu2", 12, 5), N("angu", 12, 8)}),
                          "carcarg", "carg"));
    t.push_back(tabla("TzCan", "CAN", true, vf, nunca,
                      {N("carx", 12, 4), N("cary", 12, 4), N("carg", 12, 4), N("nodo", 4)}));
    EsquemaTabla bac = tabla("TzBac", "BAC", true, ClaseTabla::VirtualOrdenada, nunca,
                             {N("barr", 4), N("carg", 4), N("fact", 12, 6)});
    // Set before push_back, which stores a copy; a later change to the local variable would not
    // reach the list.
    bac.campoOrden = "barr";
    t.push_back(bac);
    // The Filo flag of a material is kept too, so a reopened project has the same end zones.
    t.push_back(conIndice(tabla("TzMat", "MAT", true, dbf, verifica,
                                {N("mate", 4), N("vale", 12, 2), N("valt", 12, 8), C("tipo", 1), N("par1", 10, 4),
                                 N("par2", 10, 4), N("par3", 10, 4), N("par4", 10, 4), N("filo", 3)}),
                          "matmate", "mate"));
    t.push_back(conIndice(tabla("TzSec", "SEC", true, dbf, verifica, camposSec()), "secsecc", "secc"));
    t.push_back(tabla("TzCanE", "CANE", true, dbf, verifica,
                      {N("desc", kNumeroUsuario), N("carx", 12, 4), N("cary", 12, 4), N("carg", 12, 4), N("nodo", 4),
                       N("esta", 1)}));
    t.push_back(conIndice(tabla("TzBaCE", "BACE", true, dbf, verifica,
                                {N("barr", 4), N("carg", 4), N("desc", kNumeroUsuario), N("esta", 1)}),
                          "bacebar", "barr"));
    t.push_back(tabla("TzSbn", "SBN", true, vf, nunca, camposSbn()));
    t.push_back(tabla("TzDen", "DEN", true, vf, nunca,
                      {N("hipo", 2), N("nodo", 4), N("defx", kResultado, 6), N("defy", kResultado, 6),
                       N("defg", kResultado, 6)}));
    EsquemaTabla apor = tabla("TzApoR", "APOR", true, dbf, noEncontrado,
                              {N("hipo", 2), N("apoy", 4), N("reax", kResultado, 6), N("reay", kResultado, 6),
                               N("reag", kResultado, 6)});
    // Undoes what tabla sets for the Dbf class, so deleted records are not hidden in this table.
    apor.ocultaBorrados = false;
    t.push_back(apor);
    t.push_back(tabla("TzDimH", "DIMH", true, dbf, nunca, camposDim()));
    // DIMV and DIMC have the fields of DIMH but are not archived: closing a project does not pack
    // them and unpacking does not ask for them.
    t.push_back(tabla("TzDimV", "DIMV", false, dbf, nunca, camposDim()));
    t.push_back(tabla("TzDimC", "DIMC", false, dbf, nunca, camposDim()));
    t.push_back(tabla("TzDimA", "DIMA", true, dbf, noEncontrado, camposDima()));
    t.push_back(comun(conIndice(tabla("TzImp", "", false, dbf, verifica, camposImp()), "impnro", "nro"),
                      "IMPRE.DBF"));
    // Both numbers are padded on the left to three characters, so that text order equals number
    // order: grupo 7 and nomb 12 give "  7 12", which sorts before grupo 10. This holds for
    // numbers up to 999.
    t.push_back(comun(conIndice(tabla("TzAce", "", false, dbf, CreaIndice::Siempre, camposAce()), "acerogn",
                                "str(grupo,3)+str(nomb,3)"),
                      "ACEROKTX.DBF"));
    // Comes last, since it indexes the vector without a range check and needs every table in
    // place.
    rotulaTablas(t);
    return t;
}

} // namespace

const std::vector<EsquemaTabla>& EsquemasKtx()
{
    // Built on the first call, and by one thread only if several arrive together. If construye
    // throws, nothing is kept and the next call tries again.
    static const std::vector<EsquemaTabla> esquemas = construye();
    return esquemas;
}

// at() throws std::out_of_range for a value with no table behind it.
const EsquemaTabla& EsquemaKtx(TablaKtx tabla) { return EsquemasKtx().at(static_cast<std::size_t>(tabla)); }

} // namespace ktx
