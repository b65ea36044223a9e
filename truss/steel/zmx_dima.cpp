/*
 * Runs the steel check on bars kept as records of the DIMA table. carga joins the current record
 * with a profile and converts both to the units of Seccion, which then does the calculation.
 * VerificaBarra writes the outcome back to the record, while PruebaPerfil only answers whether a
 * candidate profile would do. Both use the same Seccion, so its contents are those of the last
 * profile loaded, and CargaBulones must have filled its diameters before bolts can be chosen.
 */
#include "truss/steel/zmx_dima.h"

#include "platform/core/field.h"
#include "structure/data/clave_perfil.h"
#include "truss/data/zmx_dm1.h"

#include <optional>

namespace zmx {

// Both references are kept, so the tables and the model must outlive this object.
DimensionaAcero::DimensionaAcero(TDM1& dm, TKantra& modelo)
    : shared::EleccionPerfiles(dm.Tabla(TablaZmx::ACE), dm.Tabla(TablaZmx::DIMA)), dm_(dm), m_(modelo)
{
}

void DimensionaAcero::CargaBulones()
{
    // Emptied first so that loading again does not repeat the diameters.
    Seccion.Diametros.clear();
    dm_.Tabla(TablaZmx::BUL).Recorre([this](const shared::Fila& f) { Seccion.Diametros.push_back(f.Num("diam")); });
}

bool DimensionaAcero::carga(int tipo, int codigo, bool eligeBulones)
{
    std::optional<shared::Fila> p = Perfiles().Busca(shared::ClavePerfil(tipo, codigo));
    // Leaves before Seccion is touched, so a missing profile or one without area keeps the
    // previous data there.
    if (!p || p->Num("f") < 1e-8)
        return false;
    platform::TDataSet& d = Dima();
    auto num = [&d](const char* campo) { return d.FieldByName(campo).AsFloat(); };
    TSecA& s = Seccion;
    s.E = num("e");
    s.SFL = num("sfl");
    s.STIP = p->Ent("stip");
    // The table is in cm and the check in m: 19.155 cm2 becomes 0.0019155 m2, and second moments
    // divide by 1e8.
    s.F = p->Num("f") / 1e4;
    s.JMAX = p->Num("jmax") / 1e8;
    s.JMIN = p->Num("jmin") / 1e8;
    s.JMED = p->Num("jmed") / 1e8;
    s.T = p->Num("t");
    s.B = p->Num("b");
    s.GR = p->Num("gr");
    s.SDMI = p->Num("sdmi");
    s.SDMA = p->Num("sdma");
    s.UTIP = Entero("utip");
    if (eligeBulones) {
        // Zero bolts is what tells the check to choose them.
        s.UNBU = 0;
    } else {
        s.UDBU = num("udbu");
        s.UNBU = Entero("unbu");
        s.UCC = num("ucc");
        s.UCA = num("uca");
    }
    s.CARB = Entero("carb");
    s.TAUB = num("taub");
    // The project's bolt limits and clearance are stored in metres, but are compared with
    // diameters in cm.
    s.UDMI = num("udmi") * 100;
    s.UDMA = num("udma") * 100;
    s.HOLG = num("holg") * 100;
    s.SECC = Entero("secc");
    s.NORM = Entero("norm");
    s.VEXT = Entero("vext");
    s.L = num("l");
    s.L2 = num("l2");
    s.LM = d.FieldByName("lm").AsBoolean();
    s.CONON = num("conon");
    s.CONOP = num("conop");
    s.NN = num("nn");
    s.NP = num("np");
    return true;
}

bool DimensionaAcero::VerificaBarra()
{
    shared::BanderaActiva verificando(Verificando);
    if (!carga(Entero("sg"), Entero("sc"), Dima().FieldByName("dimb").AsBoolean()))
        return false;
    Seccion.VerificaReticulado();
    if (Seccion.CodigoError == 0)
        escribeResultados();
    else
        anulaVeredicto();
    return true;
}

void DimensionaAcero::escribeResultados()
{
    const TSecA& s = Seccion;
    platform::TDataSet& d = Dima();
    d.Edit();
    d.FieldByName("sapl").SetAsFloat(s.SAPL);
    d.FieldByName("fn").SetAsFloat(s.FN);
    d.FieldByName("lr").SetAsFloat(s.LR);
    d.FieldByName("klr").SetAsFloat(s.KLR);
    d.FieldByName("clr").SetAsInteger(s.CLR);
    d.FieldByName("cc").SetAsFloat(s.CC);
    d.FieldByName("ct").SetAsFloat(s.CT);
    d.FieldByName("udbu").SetAsFloat(s.UDBU);
    d.FieldByName("unbu").SetAsInteger(s.UNBU);
    d.FieldByName("ucc").SetAsFloat(s.UCC);
    d.FieldByName("uca").SetAsFloat(s.UCA);
    d.FieldByName("vec").SetAsBoolean(s.VEC);
    d.FieldByName("vet").SetAsBoolean(s.VET);
    d.FieldByName("veu").SetAsBoolean(s.VEU);
    d.FieldByName("csmin").SetAsFloat(s.CSMIN);
    d.Post();
}

void DimensionaAcero::anulaVeredicto()
{
    platform::TDataSet& d = Dima();
    d.Edit();
    for (const char* campo : {"vec", "vet", "veu"})
        d.FieldByName(campo).SetAsBoolean(false);
    d.FieldByName("csmin").SetAsFloat(0);
    d.Post();
}

bool DimensionaAcero::PruebaPerfil(int tipo, int codigo)
{
    shared::BanderaActiva verificando(Verificando);
    if (!carga(tipo, codigo, true))
        return false;
    Seccion.VerificaReticulado();
    // CSMIN covers only the member, so the connection is asked separately. A coefficient of
    // exactly 1 is refused here, although the check itself accepts a force equal to the capacity.
    return Seccion.CodigoError == 0 && Seccion.CSMIN > 1 && Seccion.VEU;
}

void DimensionaAcero::AceptaPerfil(int tipo, int codigo)
{
    EleccionPerfiles::AceptaPerfil(tipo, codigo);
    // The trial left its results only in Seccion, so the bar is checked again to store them in the
    // record.
    VerificaBarra();
}

std::vector<std::pair<int, int>> DimensionaAcero::SeccionesAElegir()
{
    std::vector<std::pair<int, int>> secciones;
    // Sections are numbered from 1 to Num inclusive; each pair holds the section number and its
    // profile type.
    for (int k = 1; k <= m_.Secciones.Num; ++k)
        if (m_.Secciones.Codigo[k] == 0)
            secciones.emplace_back(k, m_.Secciones.Grupo[k]);
    return secciones;
}

} // namespace zmx
