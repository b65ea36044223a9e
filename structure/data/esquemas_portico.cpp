/*
 * Builds the table descriptions of one program: the fields, kind, index and archive flag of each
 * table, then the captions, number pictures and column order its grids use. The camposXxx
 * functions give the longer field lists, ConstruyeEsquemas turns them into schemas in a fixed
 * order, and rotulaTablas then finds each schema by its TablaKtx value and decorates it in place.
 * A table's position in the vector therefore has to equal its enumeration value, both here and in
 * EsquemasDe::De. Fields are looked up by name at run time, so a name changed in a list must also
 * be changed in its captions, orders and index keys.
 */
#include "structure/data/esquemas_portico.h"

#include <string>

namespace ktx {

using shared::Campo;
using shared::ClaseTabla;
using shared::CreaIndice;
using shared::EsquemaTabla;

namespace {

using shared::AgregaSerie;
using shared::Comun;
using shared::ConIndice;
using shared::Formatea;
using shared::kNumeroUsuario;
using shared::kResultado;
using shared::NuevaTabla;
using shared::Ordena;
using shared::Rotula;

using namespace shared::cortos;

// Appends at the end, so the fields of a list stand in the order of the calls that add them, mixed
// freely with AgregaSerie and push_back.
void agrega(std::vector<Campo>& campos, std::initializer_list<Campo> mas) { campos.insert(campos.end(), mas); }

// The only optional field here is eact: a project table without it still opens and reads it as 0.
// A new field added without Opcional would make the tables of existing projects unusable.
std::vector<Campo> camposPro()
{
    std::vector<Campo> c{N("par1", 5), N("par2", 5), N("par3", 5), C("par4", 50), C("par5", 50), C("par6", 50),
                         N("utip", 1), N("carb", 1), N("taub", 12, 5), N("dmi", 9, 3), N("dma", 9, 3),
                         N("holg", 9, 3), N("secc", 1), N("norm", 1), N("vext", 2)};
    // The model passed to AgregaSerie gives only type, width and decimals; the names come from the
    // prefix and the counter. Without the two-digit flag they run hd1, hd2 up to hd10.
    AgregaSerie(c, "hd", 1, 10, N("", 9, 3));
    // The load state the views show, so that a reopened project shows the same one.
    c.push_back(shared::Opcional(N("eact", 1)));
    return c;
}

// The nine factors fac1..fac9 come first, one digit each, followed by the single fields.
std::vector<Campo> camposHfa()
{
    std::vector<Campo> c;
    AgregaSerie(c, "fac", 1, 9, N("", 12, 5));
    agrega(c, {N("sism", 1), N("facm", 8, 3), N("facq", 8, 3), N("favm", 8, 3), N("favq", 8, 3), N("facz", 8, 3)});
    return c;
}

std::vector<Campo> camposSec()
{
    // The width counts the decimal point and a sign as well as the digits. So valj, 14 wide with
    // 11 decimals, has only two digits left before the point (14 - 11 - 1), and its largest value
    // is 99.99999999999.
    std::vector<Campo> c{N("secc", 4), N("valf", 14, 8), N("valj", 14, 11), C("tipo", 1)};
    AgregaSerie(c, "par", 1, 6, N("", 10, 4));
    agrega(c, {N("valg", 2), N("valc", 2), L("inv")});
    return c;
}

// One record holds the values at eleven points of a bar, with six logical fields that tell which
// quantity they are.
std::vector<Campo> camposSbn()
{
    std::vector<Campo> c{N("hipo", 2), N("barr", 4)};
    // The final true asks for two digits, giving pt01..pt11. rotulaTablas builds the same padded
    // names by hand, so both places must agree.
    AgregaSerie(c, "pt", 1, 11, N("", kResultado, 6), true);
    agrega(c, {L("mome"), L("norm"), L("cort"), L("elas"), L("giro"), L("flec")});
    return c;
}

// DIMH, DIMV and DIMC all take this list, so a field added, resized or renamed here changes the
// three tables together.
std::vector<Campo> camposDim()
{
    std::vector<Campo> c{N("barr", 4), N("desc", kNumeroUsuario), N("long", 10, 4), C("tipo", 1), C("vico", 1)};
    AgregaSerie(c, "par", 1, 6, N("", 10, 4));
    c.push_back(N("veri", 1));
    // Fields of equal size are added by group, and the order of the names in each loop is their
    // order in the table.
    for (const char* n : {"mi", "mj", "mt", "ni", "nj", "nt", "qi", "qj", "qt"})
        c.push_back(N(n, 12, 4));
    for (const char* n : {"n1i", "n2i", "n1j", "n2j", "n1t", "n2t", "d1i", "d2i", "d1j", "d2j", "d1t", "d2t", "nqi",
                          "nqj", "nqt", "dqi", "dqj", "dqt"})
        c.push_back(N(n, 2));
    for (const char* n : {"cqi", "cqj", "cqt"})
        c.push_back(N(n, 7, 1));
    for (const char* n : {"fi", "ft", "fj", "fqi", "fqt", "fqj"})
        c.push_back(N(n, 7, 2));
    for (const char* n : {"t0i", "t0t", "t0j", "tci", "tct", "tcj"})
        c.push_back(N(n, 7, 1));
    agrega(c, {C("nomb", 20), L("modi")});
    return c;
}

// A negative number spends one character of its width on the sign: in a field of 10 with 4
// decimals, such as nc, -9999.9999 just fits while the positive side reaches 99999.9999.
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
    AgregaSerie(c, "im", 1, 5, L(""));
    // Each turn adds three fields, for k = 1 di1, d1l and d1e. The fifth has no such pair of
    // numbers, so di5 is pushed alone after the loop.
    for (int k = 1; k <= 4; ++k) {
        std::string d = std::to_string(k);
        agrega(c, {L("di" + d), N("d" + d + "l", 3), N("d" + d + "e", 4)});
    }
    c.push_back(L("di5"));
    // Six fields for each k, three numbers and three short texts: for k = 2 they are u2l, u2f,
    // u2g, u2sl, u2sf and u2sg.
    for (int k = 1; k <= 5; ++k) {
        std::string u = "u" + std::to_string(k);
        agrega(c, {N(u + "l", 12, 4), N(u + "f", 12, 4), N(u + "g", 12, 4), C(u + "sl", 4), C(u + "sf", 4),
                   C(u + "sg", 4)});
    }
    AgregaSerie(c, "op", 1, 5, N("", 5));
    agrega(c, {C("cl1", 30), C("clb", 30), C("clo", 30), C("cls", 30), N("fcd", 9, 4), N("fcn", 9, 4), N("fde", 4),
               L("dmo"), L("dco"), L("dno"), L("dev"), N("fsm", 9, 4), N("fsn", 9, 4), N("fsc", 9, 4), L("s11"),
               L("e11"), L("fma")});
    return c;
}

// The index key of this table names grupo and nomb inside a string in ConstruyeEsquemas, which the
// compiler can't check; renaming either field means editing that key too.
std::vector<Campo> camposAce()
{
    return {N("grupo", 7),   N("nomb", 6),    C("desc", 40),   N("f", 7, 3),    N("jmax", 10, 2), N("jmin", 8, 2),
            N("jmed", 8, 3), N("wmax", 8, 3), N("wmin", 7, 3), N("wmed", 7, 3), N("t", 5, 3),     N("stip", 5),
            N("b", 6, 3),    N("gr", 5, 3),   N("sdmi", 5, 3), N("sdma", 6, 3), N("ys", 8, 3),    N("yi", 8, 3)};
}

// The text for true stands before the one for false. The two constants differ only in capitals,
// and which one a column uses decides how its values read in the grid.
constexpr const char* kSiNo = "Si;No";
constexpr const char* kSINO = "SI;NO";

// Needs the complete vector, because tables are reached by enumeration value with an unchecked
// index. No table is added to it here, which keeps the references taken below valid. A field name
// that its schema lacks throws std::logic_error, and so fails the first use of the schemas.
void rotulaTablas(std::vector<EsquemaTabla>& t)
{
    auto& nod = t[static_cast<std::size_t>(TablaKtx::NOD)];
    shared::BuscaCampo(nod, "nodo").visible = false;
    Rotula(nod, "desc", "Nro");
    Rotula(nod, "corx", "X [m]", "0.00");
    Rotula(nod, "cory", "Y [m]", "0.00");
    Rotula(nod, "rele", "Articulado", "", kSiNo);
    // The field nodo is hidden but still gets a tag, the last one (5), after the visible columns.
    Ordena(nod, {"desc", "corx", "cory", "rele", "nodo"});

    // Two kinds of number stand side by side: barr, nodi and nodj are indices, four digits wide,
    // while desc, desi and desj are user numbers, five digits wide. A bar numbered 12345 fits desc
    // but would not fit barr.
    auto& bar = t[static_cast<std::size_t>(TablaKtx::BAR)];
    Rotula(bar, "barr", "\xCDndice");
    Rotula(bar, "desc", "Nro");
    Rotula(bar, "nodi", "\xCDndice i");
    Rotula(bar, "nodj", "\xCDndice j");
    Rotula(bar, "reli", "Art. i", "", kSiNo);
    Rotula(bar, "relj", "Art. j", "", kSiNo);
    Rotula(bar, "secc", "Secci\xF3n");
    Rotula(bar, "mate", "Material");
    Rotula(bar, "desi", "Nodo i");
    Rotula(bar, "desj", "Nodo j");
    Rotula(bar, "dimr", "factor L (pandeo)", "0.000");
    Rotula(bar, "diml", "Usa im", "", kSiNo);

    auto& apo = t[static_cast<std::size_t>(TablaKtx::APO)];
    Rotula(apo, "apoy", "\xCDndice");
    Rotula(apo, "desc", "Nodo");
    // The third value of a plane support is named with "g" in the table (resg, cedg, elag) and is
    // the only one marked as a rotation.
    shared::RotulaApoyos(apo, shared::kCamposPlanos, {"X", "Y", "G"}, {false, false, true});

    auto& car = t[static_cast<std::size_t>(TablaKtx::CAR)];
    Rotula(car, "carg", "Carga");
    Rotula(car, "tipo", "Tipo");
    Rotula(car, "lon1", "L1");
    Rotula(car, "lon2", "L2");
    Rotula(car, "vqu1", "q1");
    Rotula(car, "vqu2", "q2");
    Rotula(car, "angu", "Ang.");
    Rotula(car, "long", "Local");
    // One picture for all the numbers of a load. It is given after the captions, whose own picture
    // argument is left at its empty default.
    Formatea(car, {"long", "lon1", "lon2", "vqu1", "vqu2", "angu"}, "0.00");

    auto& mat = t[static_cast<std::size_t>(TablaKtx::MAT)];
    Rotula(mat, "mate", "Nro");
    Rotula(mat, "vale", "E [t/m2]", "0.");
    Rotula(mat, "valt", "T", "0.00000");
    Rotula(mat, "tipo", "Tipo");
    Rotula(mat, "par1", "Br/Sfl [t/m2]");
    Rotula(mat, "par2", "Bs [t/m2]");
    Rotula(mat, "par3", "CRP");
    Rotula(mat, "par4", "Sfl [t/m2]");
    // The end zones' flag is the design's, kept for a reopened project: no column.
    shared::Oculta(mat, {"filo"});
    Formatea(mat, {"par1", "par2", "par3", "par4"}, "0.0");

    auto& sec = t[static_cast<std::size_t>(TablaKtx::SEC)];
    Rotula(sec, "secc", "Nro");
    Rotula(sec, "valf", "F [m2]", "0.0000");
    Rotula(sec, "valj", "J [m4]", "0.00000000");
    Rotula(sec, "tipo", "Tipo");
    shared::RotulaDimensiones(sec);
    Rotula(sec, "valg", "Tipo");
    // The literal is split because a hexadecimal escape takes in every hex digit that follows it:
    // joined, "\xF3d" would be read as one number, too large for a char. Before letters such as
    // "n" or "t" no split is needed.
    Rotula(sec, "valc", "C\xF3" "digo");
    Rotula(sec, "inv", "Inv.?", "", kSINO);

    auto& cane = t[static_cast<std::size_t>(TablaKtx::CANE)];
    Rotula(cane, "desc", "Nodo");
    Rotula(cane, "carx", "X [t]", "0.00");
    Rotula(cane, "cary", "Y [t]", "0.00");
    Rotula(cane, "carg", "M [tm]", "0.00");
    Rotula(cane, "nodo", "\xCDndice");
    Rotula(cane, "esta", "Estado");

    auto& bace = t[static_cast<std::size_t>(TablaKtx::BACE)];
    Rotula(bace, "barr", "Barra");
    Rotula(bace, "carg", "Carga");
    Rotula(bace, "desc", "Barra");
    Rotula(bace, "esta", "Estado");

    auto& sbn = t[static_cast<std::size_t>(TablaKtx::SBN)];
    // Has to come before Ordena below, which names "hips": that label is not among the stored
    // fields of camposSbn, and naming a field the schema lacks is an error.
    shared::AgregaEtiquetaHipotesis(sbn);
    shared::RotulaNumeroHipotesis(sbn);
    Rotula(sbn, "barr", "Barra (\xEDndice)");
    const char* const cantidades[][2] = {{"mome", "Momento"}, {"norm", "Normal"}, {"cort", "Corte"},
                                         {"elas", "El\xE1stica"}, {"giro", "Giro"}, {"flec", "Flecha"}};
    for (const auto& [campo, titulo] : cantidades)
        Rotula(sbn, campo, titulo, "", kSiNo);
    // The points are tenths of the bar's length: k = 1 gives pt01 the caption "0", k = 2 gives
    // pt02 "10%" and k = 11 gives pt11 "100%".
    for (int k = 1; k <= 11; ++k) {
        const std::string n = std::string("pt") + (k < 10 ? "0" : "") + std::to_string(k);
        Campo& c = shared::BuscaCampo(sbn, n.c_str());
        c.etiqueta = k == 1 ? "0" : std::to_string((k - 1) * 10) + "%";
        c.formato = "0.00";
    }
    // The label gets tag 1 and the eleven points tags 2 to 12, so the values come right after it;
    // the slot number, the bar index and the six logical fields follow as 13 to 20.
    Ordena(sbn, {"hips", "pt01", "pt02", "pt03", "pt04", "pt05", "pt06", "pt07", "pt08", "pt09", "pt10", "pt11", "hipo",
               "barr", "mome", "norm", "cort", "elas", "giro", "flec"});

    // The same pattern as for SBN: the calculated label is added first, then placed first by
    // Ordena, with the plain indices at the end.
    auto& den = t[static_cast<std::size_t>(TablaKtx::DEN)];
    shared::AgregaEtiquetaHipotesis(den);
    shared::RotulaNumeroHipotesis(den);
    Rotula(den, "nodo", "Nodo (\xEDndice)");
    Rotula(den, "defx", "C-X [m]", "0.000");
    Rotula(den, "defy", "C-Y [m]", "0.000");
    Rotula(den, "defg", "C-G [rad]", "0.000");
    Ordena(den, {"hips", "defx", "defy", "defg", "nodo", "hipo"});

    auto& apor = t[static_cast<std::size_t>(TablaKtx::APOR)];
    shared::AgregaEtiquetaHipotesis(apor);
    shared::RotulaNumeroHipotesis(apor);
    Rotula(apor, "apoy", "Restricci\xF3n (\xEDndice)");
    Rotula(apor, "reax", "R-X [t]", "0.00");
    Rotula(apor, "reay", "R-Y [t]", "0.00");
    Rotula(apor, "reag", "R-M [tm]", "0.00");
    Ordena(apor, {"hips", "reax", "reay", "reag", "hipo", "apoy"});

    // The three tables share their field list and so their captions. All captions, those of the
    // dimensions included, must be set before MuestraSoloRotulados, which keeps only captioned
    // fields as columns.
    for (TablaKtx d : {TablaKtx::DIMH, TablaKtx::DIMV, TablaKtx::DIMC}) {
        auto& dim = t[static_cast<std::size_t>(d)];
        Rotula(dim, "desc", "Nro");
        Rotula(dim, "long", "L [m]");
        Rotula(dim, "tipo", "T");
        Rotula(dim, "vico", "V/C");
        shared::RotulaDimensiones(dim);
        Rotula(dim, "veri", "Verifica");
        Rotula(dim, "nomb", "Descripci\xF3n");
        // The list's columns are the fields with a caption; the design values are the window's. The
        // bar's place in the model is no column of the list either: its number is.
        shared::MuestraSoloRotulados(dim);
        Ordena(dim, {"desc", "nomb", "long", "vico", "tipo", "veri", "par1", "par2", "par3", "par4", "par5", "par6"});
    }

    // Each field of camposDima has a caption here, and uncaptioned fields are not hidden as they
    // are for the tables above; a field added to that list needs its own caption or an explicit
    // Oculta.
    auto& dima = t[static_cast<std::size_t>(TablaKtx::DIMA)];
    Rotula(dima, "barr", "Barra");
    Rotula(dima, "desc", "Nro");
    Rotula(dima, "cperf", "Perfil");
    Rotula(dima, "sg", "Tipo");
    Rotula(dima, "sc", "C\xF3" "digo");
    Rotula(dima, "bs", "Grupo");
    Rotula(dima, "vec", "V C?", "", kSINO);
    Rotula(dima, "vef", "V F?", "", kSINO);
    Rotula(dima, "csmin", "Coef.");
    Rotula(dima, "desb", "Descripci\xF3n");
    Rotula(dima, "dimb", "Con perfil", "", kSiNo);
    Rotula(dima, "l", "L1 [m]");
    Rotula(dima, "l2", "L2 [m]");
    Rotula(dima, "sfl", "Sigma Fluencia [t/m2]");
    Rotula(dima, "norm", "Norma");
    Rotula(dima, "cono", "Factor");
    Rotula(dima, "nc", "N caso [t]");
    Rotula(dima, "mc", "M caso [tm]");
    Rotula(dima, "hc", "Hip. caso");
    Rotula(dima, "nt", "N [t]");
    Rotula(dima, "mt", "M [tm]");
    Rotula(dima, "ht", "Hip\xF3tesis");
    Rotula(dima, "lr", "L/r");
    Rotula(dima, "klr", "w");
    Rotula(dima, "smc", "Tensi\xF3n (-) [t/m2]");
    Rotula(dima, "smt", "Tensi\xF3n (+) [t/m2]");
    Rotula(dima, "sac", "Admisible (-) [t/m2]");
    Rotula(dima, "sat", "Admisible (+) [t/m2]");
    Rotula(dima, "inv", "Invertida", "", kSINO);

    // Three captions for eighteen fields: the other fifteen stop being columns at the last call
    // but stay in the schema.
    auto& ace = t[static_cast<std::size_t>(TablaKtx::ACE)];
    Rotula(ace, "grupo", "Tipo");
    Rotula(ace, "nomb", "C\xF3" "digo");
    Rotula(ace, "desc", "Descripci\xF3n");
    shared::MuestraSoloRotulados(ace);
}

} // namespace

// The parameter only selects this program's overload, and its value is not read. The order of the
// push_back calls is the contract: NOD goes in third, so it lies at index 2, which TablaKtx::NOD
// must equal. A table inserted in the middle needs its enumerator at the same place, or every
// later value would lead to the wrong schema.
std::vector<EsquemaTabla> ConstruyeEsquemas(TablaKtx)
{
    std::vector<EsquemaTabla> t;
    t.push_back(NuevaTabla("TzPro", "PRO", true, dbf, nunca, camposPro()));
    t.push_back(NuevaTabla("TzHfa", "HFA", true, dbf, nunca, camposHfa()));
    t.push_back(NuevaTabla("TzNod", "NOD", true, dbf, nunca,
                      {N("nodo", 4), N("desc", kNumeroUsuario), N("corx", 12, 5), N("cory", 12, 5), L("rele")}));
    t.push_back(NuevaTabla("TzBar", "BAR", true, dbf, nunca,
                      {N("barr", 4), N("desc", kNumeroUsuario), N("nodi", 4), N("nodj", 4), L("reli"), L("relj"),
                       N("secc", 3), N("mate", 3), N("desi", kNumeroUsuario), N("desj", kNumeroUsuario),
                       N("dimr", 8, 3), L("diml")}));
    t.push_back(NuevaTabla("TzApo", "APO", true, dbf, verifica,
                      {N("apoy", 4), N("desc", kNumeroUsuario), L("resx"), L("resy"), L("resg"), N("cedx", 12, 5),
                       N("cedy", 12, 5), N("cedg", 12, 5), N("elax", 12, 5), N("elay", 12, 5), N("elag", 12, 5)}));
    // ConIndice takes the index name and then its key expression, here just the field carg.
    // Several loads may carry the same number, so the key groups records and doesn't identify one.
    t.push_back(ConIndice(NuevaTabla("TzCar", "CAR", true, dbf, verifica,
                                {N("carg", 4), N("tipo", 1), N("long", 12, 5), N("lon1", 12, 5), N("lon2", 12, 5),
                                 N("vqu1", 12, 5), N("vqu2", 12, 5), N("angu", 12, 8)}),
                          "carcarg", "carg"));
    t.push_back(NuevaTabla("TzCan", "CAN", true, vf, nunca,
                      {N("carx", 12, 4), N("cary", 12, 4), N("carg", 12, 4), N("nodo", 4)}));
    EsquemaTabla bac = NuevaTabla("TzBac", "BAC", true, ClaseTabla::VirtualOrdenada, nunca,
                             {N("barr", 4), N("carg", 4), N("fact", 12, 6)});
    // The records are ordered by the stored text of barr, four characters aligned right: "   9"
    // sorts before "  10", as the numbers do. It must be set before the push_back, which copies
    // the schema.
    bac.campoOrden = "barr";
    t.push_back(bac);
    // The Filo flag of a material is kept too, so a reopened project has the same end zones.
    t.push_back(ConIndice(NuevaTabla("TzMat", "MAT", true, dbf, verifica,
                                {N("mate", 4), N("vale", 12, 2), N("valt", 12, 8), C("tipo", 1), N("par1", 10, 4),
                                 N("par2", 10, 4), N("par3", 10, 4), N("par4", 10, 4),
                                 shared::Opcional(N("filo", 3))}),
                          "matmate", "mate"));
    t.push_back(ConIndice(NuevaTabla("TzSec", "SEC", true, dbf, verifica, camposSec()), "secsecc", "secc"));
    t.push_back(NuevaTabla("TzCanE", "CANE", true, dbf, verifica,
                      {N("desc", kNumeroUsuario), N("carx", 12, 4), N("cary", 12, 4), N("carg", 12, 4), N("nodo", 4),
                       N("esta", 1)}));
    t.push_back(ConIndice(NuevaTabla("TzBaCE", "BACE", true, dbf, verifica,
                                {N("barr", 4), N("carg", 4), N("desc", kNumeroUsuario), N("esta", 1)}),
                          "bacebar", "barr"));
    t.push_back(NuevaTabla("TzSbn", "SBN", true, vf, nunca, camposSbn()));
    t.push_back(NuevaTabla("TzDen", "DEN", true, vf, nunca,
                      {N("hipo", 2), N("nodo", 4), N("defx", kResultado, 6), N("defy", kResultado, 6),
                       N("defg", kResultado, 6)}));
    EsquemaTabla apor = NuevaTabla("TzApoR", "APOR", true, dbf, noEncontrado,
                              {N("hipo", 2), N("apoy", 4), N("reax", kResultado, 6), N("reay", kResultado, 6),
                               N("reag", kResultado, 6)});
    // NuevaTabla makes a Dbf table hide its deleted records; this one shows them. The change is
    // made on the local schema before it is copied into the vector.
    apor.ocultaBorrados = false;
    t.push_back(apor);
    // DIMH goes into the project archive, while DIMV and DIMC, with the same fields, pass false
    // and stay out of it.
    t.push_back(NuevaTabla("TzDimH", "DIMH", true, dbf, nunca, camposDim()));
    t.push_back(NuevaTabla("TzDimV", "DIMV", false, dbf, nunca, camposDim()));
    t.push_back(NuevaTabla("TzDimC", "DIMC", false, dbf, nunca, camposDim()));
    t.push_back(NuevaTabla("TzDimA", "DIMA", true, dbf, noEncontrado, camposDima()));
    // Comun turns the schema into a shared table of the program folder, so neither the file nor
    // its index carries the project's name.
    t.push_back(Comun(ConIndice(NuevaTabla("TzImp", "", false, dbf, verifica, camposImp()), "impnro", "nro"),
                      "IMPRE.DBF"));
    // This index is rebuilt at every open. Its key joins two numbers as right-aligned text of
    // three characters each, so that grupo 2 with nomb 14 gives "  2 14": records sort by grupo
    // first and by nomb within it, both in numeric order.
    t.push_back(Comun(ConIndice(NuevaTabla("TzAce", "", false, dbf, CreaIndice::Siempre, camposAce()), "acerogn",
                                "str(grupo,3)+str(nomb,3)"),
                      "ACEROKTX.DBF"));
    // Comes last because it reaches tables up to ACE, the final one pushed.
    rotulaTablas(t);
    return t;
}

} // namespace ktx
