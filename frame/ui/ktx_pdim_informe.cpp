/*
 * Supplies the steel check report with what is particular to the plane frame: its settings record,
 * its table template, the cells of one bar, and the title blocks for paper and worksheet. The
 * settings functions work on the print table, and RegistroOpcionesAcero leaves that table on the
 * steel record, which ReparaUnidadesAcero may then overwrite. InformeAcero fills in the steps of
 * its base class: it reads the row on which the DIMA table stands, looks up the profile in ACE and
 * scales the results by the factors in Opciones. Stored results are in t and m, so factors of 1
 * leave them unchanged.
 */
#include "frame/ui/ktx_pdim_informe.h"

#include "frame/core/ktx_base.h"
#include "frame/data/ktx_dm1.h"
#include "frame/data/ktx_transferencias.h"
#include "output/wk1_writer.h"
#include "platform/core/dataset.h"
#include "platform/core/field.h"
#include "structure/util/formatting.h"
#include "structure/util/project_context.h"

#include <cmath>

namespace ktx {

namespace {

// Labels "t" and "m" give "[t/m2]"; the 2 is the square of the length.
std::string unidadTension(const shared::OpcionesImpresion& o) { return "[" + o.U1.SF + "/" + o.U1.SL + "2]"; }

} // namespace

shared::Fila OpcionesAceroOriginales(const shared::EsquemaTabla& esquema)
{
    // The shared defaults come first so that the values set below replace them.
    shared::Fila f = shared::OpcionesOriginales(esquema);
    f.Pon("nro", NroInformeAcero).Pon("mai", 15).Pon("pi1", "KTX Kantra Windows");
    f.Pon("cl1", "DIMENSIONAMIENTO ACERO").Pon("clb", "").Pon("u3l", 1.0).Pon("u3sl", "m");
    return f;
}

void CreaOpcionesAcero(shared::TablaTrabajo& imp) { RegistroOpcionesAcero(imp); }

shared::Fila RegistroOpcionesAcero(shared::TablaTrabajo& imp)
{
    return shared::RegistroInforme(imp, OpcionesAceroOriginales(imp.Esquema()));
}

bool ReparaUnidadesAcero(shared::TablaTrabajo& imp)
{
    shared::Fila f = RegistroOpcionesAcero(imp);
    bool reparado = false;
    for (const char* u : {"u1", "u2", "u3"}) {
        const std::string g = u;
        // Force and length of a group are reset together with their labels, so that labels and
        // factors agree: u1f = 1000 with u1l = 0 becomes 1 and 1, labelled t and m. A length of 0
        // would otherwise be a divisor in the stress factor.
        if (f.Num(g + "l") < 1e-8 || f.Num(g + "f") < 1e-8) {
            f.Pon(g + "f", 1.0).Pon(g + "sf", "t").Pon(g + "l", 1.0).Pon(g + "sl", "m");
            reparado = true;
        }
    }
    // ReemplazaActual writes to the row on which RegistroOpcionesAcero left the table, so nothing
    // may move the table in between.
    if (reparado)
        imp.ReemplazaActual(f);
    return reparado;
}

const std::array<std::string, 4>& PlanillaAcero()
{
    // The fourth line holds the number masks under the headings. \xE1 is the Latin-1 accented a;
    // the escape ends there because the following l is no hex digit.
    static const std::array<std::string, 4> filas = {
        "!                     !                                      PERFIL                                   !   "
        "ESFUERZO   !            TENSIONES               !",
        "!                     !                                                                               !   "
        "           !                                    !",
        "! Barra               !                !F[cm2]!J[cm4]!Ws[cm3]!Wi[cm3]!L[cm]!r.max!L2[cm]!r.min!L/r! w !    N  "
        "!   M  !C\xE1lc(-)! Adm(-)!C\xE1lc(+)! Adm(+)!C.S.!",
        "!                     !                !000.00!000000!0000000!0000000!00000!00.00!000000!00.00!000!000!0000.00"
        "!000.00!-000000!-000000!0000000!0000000!00.0!",
    };
    return filas;
}

PlantillaTabla PlantillaAnchada(int32_t columnas) { return shared::PlantillaAnchada(PlanillaAcero(), columnas); }

// The data module and the model are held by reference, so both must outlive the report.
InformeAcero::InformeAcero(shared::TImpresora& impresora, TDM1& dm, TKantra& modelo)
    : shared::InformeTablaAcero(impresora, dm.Tabla(TablaKtx::DIMA), dm.Tabla(TablaKtx::IMP)), dm_(dm), m_(modelo)
{
}

shared::Fila InformeAcero::Registro() { return RegistroOpcionesAcero(Imp()); }

double InformeAcero::tensionFluencia()
{
    platform::TDataSet& d = Dima();
    if (d.IsEmpty())
        return 0;
    // Stress is force over length squared, hence two divisions: 24000 t/m2 with F = 1000 (kg) and
    // L = 100 (cm) gives 24000 * 1000 / 100 / 100 = 2400 kg/cm2.
    return d.FieldByName("sfl").AsFloat() * Opciones.U1.F / Opciones.U1.L / Opciones.U1.L;
}

shared::CeldasBarra InformeAcero::Celdas()
{
    platform::TDataSet& d = Dima();
    auto num = [&](const char* c) { return d.FieldByName(c).AsFloat(); };
    shared::CeldasBarra c;
    c.Barra = shared::FormatoEntero("4", static_cast<int32_t>(d.FieldByName("desc").AsInteger()));
    c.Descripcion = d.FieldByName("desb").AsString();
    c.PerfilTexto = d.FieldByName("cperf").AsString();
    std::optional<shared::Fila> p = dm_.Tabla(TablaKtx::ACE)
                                       .Busca(ClavePerfil(static_cast<int>(d.FieldByName("sg").AsInteger()),
                                                          static_cast<int>(d.FieldByName("sc").AsInteger())));
    const double F = p ? p->Num("f") : 0;
    // A profile not found, a zero area and a NaN all end here, with the bar and its texts filled
    // in but no numbers; the area is a divisor below.
    if (!(F > 1e-8))
        return c;
    c.Perfil = true;
    double ys = p->Num("ys"), yi = p->Num("yi");
    // The inv flag exchanges the two distances and so Ws and Wi: jmax = 8000 with ys = 10 and yi =
    // 20 gives 800 and 400, or 400 and 800 when it is set.
    if (d.FieldByName("inv").AsBoolean())
        std::swap(ys, yi);
    const double jmax = p->Num("jmax"), jmin = p->Num("jmin");
    const bool conFibras = ys > 0 && yi > 0;
    const shared::OpcionesImpresion& o = Opciones;
    // Moments have a force unit of their own, U3.F, which may differ from the U2.F of the normal
    // forces.
    const double fS = o.U1.F / o.U1.L / o.U1.L, fN = o.U2.F, fM = o.U3.F * o.U3.L;
    using shared::Entero;
    using shared::Numero;
    // The three empty cells keep the positions in step with the column numbers in Reglas: F is 3,
    // N is 13 and the last cell 19. Lengths go from m to cm. Radii are sqrt(J/F), so 8000 over 80
    // gives 10; a quotient that is not positive gives 0 instead of a NaN.
    c.v = {{}, {}, {},
           Numero(F),
           Numero(jmax),
           Numero(conFibras ? jmax / ys : 0),
           Numero(conFibras ? jmax / yi : 0),
           Entero(num("l") * 100),
           Numero(jmax / F > 0 ? std::sqrt(jmax / F) : 0),
           Numero(num("l2") * 100),
           Numero(jmin / F > 0 ? std::sqrt(jmin / F) : 0),
           Entero(num("lr")),
           Entero(num("klr")),
           Numero(num("nc") * fN),
           Numero(num("mc") * fM),
           Numero(num("smc") * fS),
           Numero(num("sac") * fS),
           Numero(num("smt") * fS),
           Numero(num("sat") * fS),
           Numero(num("csmin"))};
    return c;
}

void InformeAcero::BloqueTitulo()
{
    // Rows count from where the block starts; Linea ends at t + 11, just below the units box that
    // closes at t + 10.
    const int32_t t = Linea;
    shared::TImpresora& i = Impresora;
    i.Negrita();
    i.LetraDoble();
    i.TextoCentrado(t + 2, Opciones.CL1);
    i.Normal();
    i.Negrita();
    i.Texto(2, t + 6, "UNIDADES");
    i.Normal();
    i.Texto(2, t + 7, "Normal  [" + Opciones.U2.SF + "]");
    i.Texto(2, t + 8, "Momento [" + Opciones.U3.SF + Opciones.U3.SL + "]");
    i.Texto(2, t + 9, "Tension " + unidadTension(Opciones));
    i.Negrita();
    i.Texto(41, t + 6, "Tension de Fluencia " + shared::FormatoReal("0.00", tensionFluencia()) + " " +
                           unidadTension(Opciones));
    i.Normal();
    i.Caja(1, t + 5, 25, t + 10);
    i.Caja(40, t + 5, 75, t + 7);
    Linea = t + 11;
}

shared::ReglasTabla InformeAcero::Reglas() const
{
    // The first two lists together name each column from 2 to 19 once, 13 and 15 being where the
    // force and stress groups start. The pairs are those groups with an exclusive end: 3 to 12, 13
    // to 14 and 15 to 19.
    return {{2, 13, 15}, {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 17, 18, 19}, {{3, 13}, {13, 15}, {15, 20}}};
}

std::vector<int> InformeAcero::SeccionesDeterminantes()
{
    std::vector<int> secciones;
    // Sections are numbered from 1, and the numbers returned are indices into Sec.
    for (int s = 1; s <= m_.Secciones.Num; ++s)
        if (m_.Secciones.Sec[s].Tipo == 'A')
            secciones.push_back(s);
    return secciones;
}

void InformeAcero::TituloPlanilla()
{
    const shared::OpcionesImpresion& o = Opciones;
    shared::Wk1RotuloIzquierda(2, 4, "UNIDADES");
    shared::Wk1RotuloIzquierda(2, 5, "Normal  [" + o.U2.SF + "]");
    shared::Wk1RotuloIzquierda(2, 6, "Momento [" + o.U3.SF + o.U3.SL + "]");
    shared::Wk1RotuloIzquierda(2, 7, "Tension " + unidadTension(o));
    shared::Wk1RotuloIzquierda(2, 9, "Tension de Fluencia " + unidadTension(o));
    shared::Wk1Numero(3, 9, tensionFluencia());
}

void InformeAcero::GruposPlanilla(uint16_t fila)
{
    shared::Wk1RotuloIzquierda(6, fila, " PERFIL ");
    shared::Wk1RotuloIzquierda(13, fila, " ESFUERZO ");
    shared::Wk1RotuloIzquierda(16, fila, " CAPACIDAD ");
}

} // namespace ktx
