/*
 * Supplies the shared steel table report with the truss's column layouts, header and bar cells,
 * for both the printed listing and the worksheet. The cell and title methods read whichever DIMA
 * record is current, and Celdas looks up that bar's profile in ACE. Opciones.IM1 selects between
 * 22 columns with the bolted connection and 16 without it, so the template, the rules, the cells
 * and the group titles have to change together.
 */
#include "truss/ui/zmx_pdim_informe.h"

#include "output/opciones_impresion.h"
#include "output/wk1_writer.h"
#include "platform/core/dataset.h"
#include "platform/core/field.h"
#include "structure/data/clave_perfil.h"
#include "structure/util/formatting.h"
#include "truss/data/zmx_dm1.h"
#include "truss/steel/zmx_dacer.h"

#include <cmath>
#include <optional>

namespace zmx {

namespace {

// Scales a stored stress to the kg/cm2 of the labels: 24000 becomes 2400. An empty table gives 0,
// so the header can be produced without any bar.
double tension(platform::TDataSet& d, const char* campo)
{
    return d.IsEmpty() ? 0 : d.FieldByName(campo).AsFloat() / 10;
}

} // namespace

// Starts from the shared defaults and overrides only the fields that differ for this report;
// Registro passes the result as the defaults for its settings record.
shared::Fila OpcionesAceroOriginales(const shared::EsquemaTabla& esquema)
{
    shared::Fila f = shared::OpcionesOriginales(esquema);
    f.Pon("nro", NroInformeAcero).Pon("mai", 15).Pon("pi1", "ZMX Zimra Windows");
    f.Pon("cl1", "DIMENSIONAMIENTO").Pon("clb", "");
    return f;
}

// The first three rows are headings and the fourth holds the number masks. The "!" marks of the
// last two rows delimit columns 1 to 22, the numbering that Reglas and the indices of Celdas
// follow, so a new column must be added in all three places.
const std::array<std::string, 4>& PlanillaConUniones()
{
    static const std::array<std::string, 4> filas = {
        "!                     !                          PERFIL                                   !      BULONES     "
        "!  ESFUERZO [t]  !         CAPACIDAD [t]              !",
        "!                     !                                                                   !                  "
        "!                !                                    !",
        "! Barra               !               !F[cm2]!L[cm]!r.max!r.med!L2[cm]!r.min!L/r!KL/r!C.n.!d[mm]!nr!sc!F neta"
        "!  N(-)  !  N(+) !  (-)   !  (+)  ! Apl. ! Corte! C.S.!",
        "!                     !               !000.00!00000!00.00!00.00!000000!00.00!000!0000!0000!000.0!00! 0!000.00"
        "!-000.000!000.000!-000.000!000.000!000.00!000.00!000.0!",
    };
    return filas;
}

// Same structure with 16 columns: the profile text is wider, and the bolt, bearing and shear
// columns are gone, which moves the forces from 16 and 17 to 12 and 13.
const std::array<std::string, 4>& PlanillaSinUniones()
{
    static const std::array<std::string, 4> filas = {
        "!                     !                                PERFIL                                   "
        "! ESFUERZO [t]  !  CAPACIDAD [t]       !",
        "!                     !                                                                         "
        "!               !                      !",
        "! Barra               !                     !F[cm2]!L[cm]!r.max!r.med!L2[cm]!r.min!L/r!KL/r!C.n.! N(-)  "
        "!  N(+) !  (-)   !  (+)  ! C.S.!",
        "!                     !                     !000.00!00000!00.00!00.00!000000!00.00!000!0000!0000!000.000"
        "!000.000!-000.000!000.000!000.0!",
    };
    return filas;
}

InformeAcero::InformeAcero(shared::TImpresora& impresora, TDM1& dm, TKantra& modelo)
    : shared::InformeTablaAcero(impresora, dm.Tabla(TablaZmx::DIMA), dm.Tabla(TablaZmx::IMP)), dm_(dm), m_(modelo)
{
}

shared::Fila InformeAcero::Registro() { return shared::RegistroInforme(Imp(), OpcionesAceroOriginales(Imp().Esquema())); }

const std::array<std::string, 4>& InformeAcero::Plantilla() const
{
    return Opciones.IM1 ? PlanillaConUniones() : PlanillaSinUniones();
}

// The allowed stresses of the bar that is current when the header is printed, in kg/cm2.
void InformeAcero::BloqueTitulo()
{
    shared::TImpresora& i = Impresora;
    int32_t l = Linea + 2;
    i.Negrita();
    i.LetraDoble();
    i.TextoCentrado(l, Opciones.CL1);
    i.Normal();
    l += 3;
    i.Negrita();
    i.Texto(2, l, "Tensiones Admisibles");
    i.Normal();
    platform::TDataSet& d = Dima();
    i.Texto(2, l + 2, "Fluencia      [Kg/cm2]: " + shared::FormatoReal("0.00", tension(d, "sfl")));
    i.Texto(2, l + 3, "Aplastamiento [Kg/cm2]: " + shared::FormatoReal("0.00", tension(d, "sapl")));
    i.Caja(1, l + 1, 33, l + 4);
    i.Normal();
    Linea = l + 5;
}

// The numbers are column positions in the chosen template. Each pair in the last list spans a
// heading group, so {12, 16} covers the bolts with the connection, while {12, 14} covers the
// forces without it.
shared::ReglasTabla InformeAcero::Reglas() const
{
    if (Opciones.IM1)
        return {{2, 12, 16, 18},
                {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 17, 19, 20, 21, 22},
                {{3, 12}, {12, 16}, {16, 18}, {18, 22}}};
    return {{2, 12, 14}, {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 16}, {{3, 12}, {12, 14}, {14, 16}}};
}

// Lists every section number of the model, counting from 1; a model with no sections gives an
// empty list.
std::vector<int> InformeAcero::SeccionesDeterminantes()
{
    std::vector<int> secciones;
    for (int s = 1; s <= m_.Secciones.Num; ++s)
        secciones.push_back(s);
    return secciones;
}

shared::CeldasBarra InformeAcero::Celdas()
{
    platform::TDataSet& d = Dima();
    auto num = [&d](const char* c) { return d.FieldByName(c).AsFloat(); };
    shared::CeldasBarra c;
    c.Barra = shared::FormatoEntero("4", static_cast<int32_t>(d.FieldByName("desc").AsInteger()));
    c.Descripcion = d.FieldByName("desb").AsString();
    c.PerfilTexto = d.FieldByName("cperf").AsString();
    const std::optional<shared::Fila> p = dm_.Tabla(TablaZmx::ACE)
                                             .Busca(shared::ClavePerfil(static_cast<int>(d.FieldByName("sg").AsInteger()),
                                                                     static_cast<int>(d.FieldByName("sc").AsInteger())));
    // A profile missing from ACE counts as zero area. The early return then leaves the numeric
    // cells unfilled and Perfil not set, and it also protects the later uses of p and the
    // divisions by area.
    const double area = p ? p->Num("f") : 0;
    if (!(area > 1e-8))
        return c;
    c.Perfil = true;
    // Radius of gyration as the square root of inertia over area: 400 over 25 gives 4. A zero or
    // negative ratio gives 0 instead of reaching the square root.
    auto radio = [&](const char* j) { return p->Num(j) / area > 0 ? std::sqrt(p->Num(j) / area) : 0.0; };
    using shared::Entero;
    using shared::Numero;
    // The three empty cells keep vector index equal to column number, so the area falls at index
    // 3. Lengths are multiplied by 100 for the cm headings, 2.5 becoming 250, and the medium
    // radius is a dash when lm is false.
    c.v = {{}, {}, {}, Numero(area), Entero(num("l") * 100), Numero(radio("jmax")),
           d.FieldByName("lm").AsBoolean() ? Numero(radio("jmed")) : shared::TextoCelda(" -"),
           Numero(num("l2") * 100), Numero(radio("jmin")), Entero(num("lr")),
           Entero(num("klr")), Entero(num("clr"))};
    // The bolt cells must be added before the forces to occupy 12 to 15; the diameter is
    // multiplied by 10 for its mm heading, 1.6 becoming 16.
    if (Opciones.IM1) {
        for (const shared::CeldaAcero& celda : {Numero(num("udbu") * 10), Entero(num("unbu")), Entero(num("secc")),
                                               Numero(num("fn"))})
            c.v.push_back(celda);
    }
    for (const char* campo : {"nn", "np", "cc", "ct"})
        c.v.push_back(Numero(num(campo)));
    if (Opciones.IM1) {
        c.v.push_back(Numero(num("uca")));
        c.v.push_back(Numero(num("ucc")));
    }
    // Added last in both layouts, at index 22 or 16, because CeldasPlanilla replaces the final
    // cell.
    c.v.push_back(Numero(num("csmin")));
    return c;
}

// The check's own verdict, as the steel window shows it. A bar the check never reached (its
// profile missing, so no bearing stress either) has no connection to fail: it prints as ERROR.
bool InformeAcero::UnionFalla()
{
    platform::TDataSet& d = Dima();
    return d.FieldByName("sapl").AsFloat() > 0 && !d.FieldByName("veu").AsBoolean();
}

shared::CeldasBarra InformeAcero::CeldasPlanilla()
{
    shared::CeldasBarra c = Celdas();
    // A failed connection turns the safety factor into 0 in the worksheet, whether or not the bolt
    // columns are shown. Perfil is tested first because a bar without a profile has no safety
    // factor cell to replace.
    if (c.Perfil && UnionFalla())
        c.v.back() = shared::Numero(0);
    return c;
}

// Writes the same two stresses as the printed header, with labels in column 2 and values in column
// 3.
void InformeAcero::TituloPlanilla()
{
    platform::TDataSet& d = Dima();
    shared::Wk1RotuloIzquierda(2, 4, "Fluencia      [Kg/cm2]: ");
    shared::Wk1Numero(3, 4, tension(d, "sfl"));
    shared::Wk1RotuloIzquierda(2, 5, "Aplastamiento [Kg/cm2]: ");
    shared::Wk1Numero(3, 5, tension(d, "sapl"));
}

// Without the connection the group titles stand at columns 4, 13 and 16; with it each stands at
// the first column of its group, and the bolts have theirs.
void InformeAcero::GruposPlanilla(uint16_t fila)
{
    if (Opciones.IM1) {
        shared::Wk1RotuloIzquierda(4, fila, " PERFIL ");
        shared::Wk1RotuloIzquierda(12, fila, " BULONES ");
        shared::Wk1RotuloIzquierda(16, fila, " ESFUERZO [t] ");
        shared::Wk1RotuloIzquierda(18, fila, " CAPACIDAD [t] ");
        return;
    }
    shared::Wk1RotuloIzquierda(4, fila, " PERFIL ");
    shared::Wk1RotuloIzquierda(13, fila, " ESFUERZO [t] ");
    shared::Wk1RotuloIzquierda(16, fila, " CAPACIDAD [t] ");
}

} // namespace zmx
