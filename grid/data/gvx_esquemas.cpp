#include "grid/data/gvx_esquemas.h"

#include "structure/data/esquemas_portico.h"

#include <string>

namespace gvx {

using shared::Campo;
using shared::CampoC;
using shared::CampoN;
using shared::ClaseTabla;
using shared::CreaIndice;
using shared::EsquemaTabla;
using shared::Formatea;
using shared::Ordena;
using shared::Rotula;
using ktx::TablaKtx;

namespace {

// The tables whose records mean the same in both programs take the plane frame's definition: the
// load definitions and node loads, the hypothesis load tables, the design tables and, so that both
// programs may share one program folder, the print settings with every field the reports read.
EsquemaTabla deKtx(TablaKtx t) { return ktx::EsquemaKtx(t); }

// Every table of the grid's own is archived with the project.
EsquemaTabla tabla(const char* componente, const char* sufijo, CreaIndice creaIndice, std::vector<Campo> campos)
{
    return shared::NuevaTabla(componente, sufijo, true, ClaseTabla::Dbf, creaIndice, std::move(campos));
}

EsquemaTabla pro()
{
    return shared::ConBorrados(tabla("TzPro", "PRO", CreaIndice::Nunca,
        {CampoN("par1", 5), CampoN("par2", 5), CampoN("par3", 5), CampoC("par4", 50), CampoC("par5", 50),
            CampoC("par6", 50)}));
}

EsquemaTabla hfa()
{
    return shared::ConBorrados(deKtx(TablaKtx::HFA));
}

EsquemaTabla nod()
{
    EsquemaTabla e = deKtx(TablaKtx::NOD);
    shared::BuscaCampo(e, "rele").visible = false;
    return e;
}

// The frame's bars without the buckling factor its steel design reads.
EsquemaTabla bar()
{
    EsquemaTabla e = shared::SinCampos(deKtx(TablaKtx::BAR), {"dimr", "diml"});
    shared::Oculta(e, {"barr", "nodi", "nodj", "reli", "relj"});
    // The frame's captions of its bar and node indices are for its own grid, where they show.
    for (const char* indice : {"barr", "nodi", "nodj"})
        shared::BuscaCampo(e, indice).etiqueta.clear();
    Ordena(e, {"desc", "desi", "desj", "secc", "mate", "reli", "relj", "nodi", "nodj", "barr"});
    return e;
}

EsquemaTabla apo()
{
    EsquemaTabla e = deKtx(TablaKtx::APO);
    shared::RotulaApoyos(e, shared::kCamposPlanos, {"Z", "YZ", "XZ"}, {false, true, true});
    shared::BuscaCampo(e, "apoy").visible = false;
    Ordena(e, {"desc", "resx", "resy", "resg", "cedx", "cedy", "cedg", "elax", "elay", "elag", "apoy"});
    return e;
}

EsquemaTabla car()
{
    EsquemaTabla e = deKtx(TablaKtx::CAR);
    shared::BuscaCampo(e, "long").visible = false;
    Ordena(e, {"long", "carg", "tipo", "lon1", "lon2", "vqu1", "vqu2", "angu"});
    return e;
}

EsquemaTabla mat()
{
    EsquemaTabla e = tabla("TzMat", "MAT", CreaIndice::VerificaCabecera,
                           {CampoN("mate", 4), CampoN("vale", 12, 2), CampoN("valt", 12, 8), CampoN("valg", 12, 2),
                            CampoC("tipo", 1), CampoN("par1", 10, 4), CampoN("par2", 10, 4), CampoN("par3", 10, 4),
                            CampoN("par4", 10, 4)});
    e.indice = "matmate";
    e.claveIndice = "mate";
    Rotula(e, "mate", "Nro");
    Rotula(e, "vale", "E [t/m2]", "0.");
    Rotula(e, "valt", "T", "0.00000");
    Rotula(e, "valg", "G [t/m2]", "0.");
    Rotula(e, "tipo", "Tipo");
    Rotula(e, "par1", "Br [t/m2]", "0.0");
    Rotula(e, "par2", "Bs [t/m2]", "0.0");
    Formatea(e, {"par3", "par4"}, "0.0");
    shared::BuscaCampo(e, "par3").visible = false;
    shared::BuscaCampo(e, "par4").visible = false;
    Ordena(e, {"mate", "vale", "valg", "valt", "tipo", "par1", "par2", "par3", "par4"});
    return e;
}

EsquemaTabla sec()
{
    std::vector<Campo> campos{CampoN("secc", 4), CampoN("valf", 14, 8), CampoN("valj", 14, 8), CampoC("tipo", 1)};
    shared::AgregaSerie(campos, "par", 1, 6, CampoN("", 10, 4));
    EsquemaTabla e = tabla("TzSec", "SEC", CreaIndice::VerificaCabecera, std::move(campos));
    e.indice = "secsecc";
    e.claveIndice = "secc";
    Rotula(e, "secc", "Nro");
    Rotula(e, "valf", "Jt [m4]", "0.0000000");
    Rotula(e, "valj", "J [m4]", "0.0000000");
    Rotula(e, "tipo", "Tipo");
    shared::RotulaDimensiones(e);
    return e;
}

EsquemaTabla bace()
{
    EsquemaTabla e = deKtx(TablaKtx::BACE);
    shared::BuscaCampo(e, "barr").visible = false;
    Ordena(e, {"desc", "carg", "esta", "barr"});
    return e;
}

// The node loads show the node's number and the three values; its place and the load state are
// no columns.
EsquemaTabla cane()
{
    EsquemaTabla e = deKtx(TablaKtx::CANE);
    shared::Oculta(e, {"nodo", "esta"});
    return e;
}

// The result rows show their label and values; the slot, the place of the bar and the kind of
// value are the filters' and no columns.
EsquemaTabla sbn()
{
    // The record of the axial force in the plane frame holds the torsion moment here.
    EsquemaTabla e = deKtx(TablaKtx::SBN);
    shared::Oculta(e, {"hipo", "barr", "mome", "norm", "cort", "elas", "giro", "flec"});
    return e;
}

EsquemaTabla den()
{
    EsquemaTabla e = deKtx(TablaKtx::DEN);
    Rotula(e, "defx", "C-Z [m]", "0.000");
    Rotula(e, "defy", "C-YZ [rad]", "0.000");
    Rotula(e, "defg", "C-XZ [rad]", "0.000");
    shared::Oculta(e, {"hipo", "nodo"});
    return e;
}

EsquemaTabla apor()
{
    EsquemaTabla e = deKtx(TablaKtx::APOR);
    Rotula(e, "reax", "R-Z [t]", "0.00");
    Rotula(e, "reay", "M-YZ [tm]", "0.00");
    Rotula(e, "reag", "M-XZ [tm]", "0.00");
    shared::Oculta(e, {"hipo", "apoy"});
    return e;
}

EsquemaTabla dimh()
{
    EsquemaTabla e = deKtx(TablaKtx::DIMH);
    Rotula(e, "long", "L [m]", "0.00");
    Formatea(e, {"mi", "mj", "mt", "ni", "nj", "nt", "qi", "qj", "qt"}, "0.00");
    Formatea(e,
             {"n1i", "n2i", "n1j", "n2j", "n1t", "n2t", "d1i", "d2i", "d1j", "d2j", "d1t", "d2t", "nqi", "nqj", "nqt",
              "dqi", "dqj", "dqt"},
             "0.");
    Formatea(e, {"cqi", "cqj", "cqt"}, "0.0");
    Ordena(e, {"desc", "nomb", "long", "vico", "tipo", "veri", "par1", "par2", "par3", "par4", "par5", "par6"});
    return e;
}

} // namespace

std::vector<EsquemaTabla> ConstruyeEsquemas(TablaGvx)
{
    std::vector<EsquemaTabla> t;
    t.push_back(pro());
    t.push_back(hfa());
    t.push_back(nod());
    t.push_back(bar());
    t.push_back(apo());
    t.push_back(car());
    t.push_back(deKtx(TablaKtx::CAN));
    t.push_back(deKtx(TablaKtx::BAC));
    t.push_back(mat());
    t.push_back(sec());
    t.push_back(cane());
    t.push_back(bace());
    t.push_back(sbn());
    t.push_back(den());
    t.push_back(apor());
    t.push_back(dimh());
    t.push_back(deKtx(TablaKtx::DIMV));
    t.push_back(deKtx(TablaKtx::DIMC));
    t.push_back(deKtx(TablaKtx::IMP));
    return t;
}

} // namespace gvx
