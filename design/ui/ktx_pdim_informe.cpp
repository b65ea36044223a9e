/*
 * Keeps record 3 of the print settings present and with usable units, turns the rows of the DIMA
 * table into cells in the report's units, and lays them out on pages or in a WK1 sheet. One text
 * mask gives the column positions for both. On paper, ImprimeAcero repairs and reads the record,
 * and imprimeBarras drives headings, rows, page breaks and closing lines. These steps share Linea,
 * L0_, t_ and the table's current row, so cabeceraTabla must run before filaBarra and cierraTabla.
 */
#include "design/ui/ktx_pdim_informe.h"

#include "frame/data/ktx_dm1.h"
#include "frame/data/ktx_transferencias.h"
#include "frame/model/kantra.h"
#include "frame/util/formatting.h"
#include "frame/util/project_context.h"
#include "output/opciones_impresion.h"
#include "output/wk1_writer.h"
#include "platform/core/dataset.h"
#include "platform/core/field.h"
#include "platform/core/printer.h"

#include <cmath>
#include <stdexcept>

namespace ktx {

namespace {

// Must stay the text of NroInformeAcero, which goes into "nro"; otherwise the search after the
// append fails and CreaOpcionesAcero throws.
const char* const kClaveAcero = "3";

// Holds the controls off while a loop walks the table; the destructor turns them on again even
// when the loop throws.
class SinControles {
public:
    explicit SinControles(platform::TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~SinControles() { ds_.EnableControls(); }
    SinControles(const SinControles&) = delete;
    SinControles& operator=(const SinControles&) = delete;

private:
    platform::TDataSet& ds_;
};

// The Wk1 calls take no file handle, so every write has to fall within this object's life. The
// destructor closes the sheet on an exception too.
class PlanillaAbierta {
public:
    explicit PlanillaAbierta(const std::string& archivo) { frame::Wk1Abre(archivo); }
    ~PlanillaAbierta() { frame::Wk1Cierra(); }
    PlanillaAbierta(const PlanillaAbierta&) = delete;
    PlanillaAbierta& operator=(const PlanillaAbierta&) = delete;
};

// Stress is force over length squared: "t" and "m" give "[t/m2]".
std::string unidadTension(const frame::OpcionesImpresion& o) { return "[" + o.U1.SF + "/" + o.U1.SL + "2]"; }

} // namespace

frame::Fila OpcionesAceroOriginales(const frame::EsquemaTabla& esquema)
{
    frame::Fila f = frame::OpcionesOriginales(esquema);
    f.Pon("nro", NroInformeAcero).Pon("mai", 15).Pon("pi1", "KTX Kantra Windows");
    f.Pon("cl1", "DIMENSIONAMIENTO ACERO").Pon("clb", "").Pon("u3l", 1.0).Pon("u3sl", "m");
    return f;
}

void CreaOpcionesAcero(frame::TablaTrabajo& imp)
{
    if (imp.Busca(kClaveAcero))
        return;
    imp.Agrega(OpcionesAceroOriginales(imp.Esquema()));
    // The second search also leaves the table on the new record, which ReparaUnidadesAcero relies
    // on when it replaces the current one.
    if (!imp.Busca(kClaveAcero))
        throw std::runtime_error("impre.dbf: record 3 not found after appending it");
}

frame::Fila RegistroOpcionesAcero(frame::TablaTrabajo& imp)
{
    CreaOpcionesAcero(imp);
    // Busca cannot come back empty here: CreaOpcionesAcero has either found the record or thrown.
    return *imp.Busca(kClaveAcero);
}

bool ReparaUnidadesAcero(frame::TablaTrabajo& imp)
{
    frame::Fila f = RegistroOpcionesAcero(imp);
    bool reparado = false;
    for (const char* u : {"u1", "u2", "u3"}) {
        const std::string g = u;
        // One bad factor resets the whole pair with its symbols, so that number and text still
        // agree: u1l = 0 beside u1f = 9.81 "kN" ends as 1 "t" and 1 "m". Negative factors are
        // caught as well.
        if (f.Num(g + "l") < 1e-8 || f.Num(g + "f") < 1e-8) {
            f.Pon(g + "f", 1.0).Pon(g + "sf", "t").Pon(g + "l", 1.0).Pon(g + "sl", "m");
            reparado = true;
        }
    }
    if (reparado)
        imp.ReemplazaActual(f);
    return reparado;
}

// Cell k lies between marks k and k + 1 and is p[k+1] - p[k] - 1 characters wide. The mask
// "!00.0!000!" gives p = {0, 1, 6, 10}: cell 1 is "00.0", cell 2 is "000", and the last mark only
// closes the table.
PlantillaTabla MascaraColumnas(const std::array<std::string, 4>& filas)
{
    PlantillaTabla t;
    t.filas = filas;
    // The filler makes the marks count from 1; Cuenta() subtracts it again.
    t.p.push_back(0);
    const std::string& mascara = filas[3];
    for (std::size_t i = 0; i < mascara.size(); ++i)
        if (mascara[i] == '!')
            t.p.push_back(static_cast<int32_t>(i + 1));
    t.formatos.assign(t.p.size(), "");
    for (int k = 1; k < t.Cuenta(); ++k)
        t.formatos[static_cast<std::size_t>(k)] = frame::MascaraAFormato(
            mascara.substr(static_cast<std::size_t>(t.p[k]), static_cast<std::size_t>(t.p[k + 1] - t.p[k] - 1)));
    return t;
}

// The last row is the mask that sets the columns; the header rows are cut and widened at its
// positions, so all four must stay aligned. The accented letter is written as one byte, because
// positions are counted in bytes.
const std::array<std::string, 4>& PlanillaAcero()
{
    static const std::array<std::string, 4> filas = {
        "!                 !                                      PERFIL                                   !   "
        "ESFUERZO   !            TENSIONES               !",
        "!                 !                                                                               !   "
        "           !                                    !",
        "! Barra           !                !F[cm2]!J[cm4]!Ws[cm3]!Wi[cm3]!L[cm]!r.max!L2[cm]!r.min!L/r! w !    N  "
        "!   M  !C\xE1lc(-)! Adm(-)!C\xE1lc(+)! Adm(+)!C.S.!",
        "!                 !                !000.00!000000!0000000!0000000!00000!00.00!000000!00.00!000!000!0000.00"
        "!000.00!-000000!-000000!0000000!0000000!00.0!",
    };
    return filas;
}

PlantillaTabla PlantillaAnchada(int32_t columnas)
{
    PlantillaTabla t = MascaraColumnas(PlanillaAcero());
    const int32_t n = columnas - t.p[static_cast<std::size_t>(t.Cuenta())];
    // A page no wider than the template gets it unchanged; it is not narrowed.
    if (n <= 0)
        return t;
    std::array<std::string, 4> filas = t.filas;
    // Inserting at index p[2] puts the blanks just after the second mark, inside the profile cell,
    // in all four rows alike. If the last mark is at 150 and the page has 170 columns, 20 blanks
    // go in and marks 3 onwards move 20 to the right. The positions are then taken anew from the
    // widened mask.
    for (std::string& f : filas)
        f.insert(static_cast<std::size_t>(t.p[2]), static_cast<std::size_t>(n), ' ');
    return MascaraColumnas(filas);
}

// dm and modelo are kept as references and must outlive the report.
InformeAcero::InformeAcero(frame::TImpresora& impresora, TDM1& dm, TKantra& modelo)
    : frame::TInforme(impresora), dm_(dm), m_(modelo)
{
}

// The cursor is shared: the loops move it, while Celdas, filaBarra and tensionFluencia read
// whatever row it stands on.
platform::TDataSet& InformeAcero::dima() { return dm_.Tabla(TablaKtx::DIMA).DataSet(); }

void InformeAcero::PreparaImpresora()
{
    platform::TFont fuente;
    fuente.Name = "Courier New";
    fuente.Size = 7;
    Impresora.FijaFuente(fuente);
    platform::Printer().SetOrientation(platform::TPrinterOrientation::poLandscape);
    // Comes last, because the measures depend on the font and the orientation set above.
    Impresora.CalculaMedidas();
}

// The one part of this report is its table of bars, by either choice.
void InformeAcero::PreparaSecciones()
{
    SeccionGeometria = (TodasLasBarras || Determinantes) ? 1 : 0;
    SeccionCargas = SeccionDesplazamientos = SeccionSolicitaciones = 0;
}

void InformeAcero::ImprimeSecciones() { imprimeBarras(); }

void InformeAcero::ImprimeAcero(uint8_t destino, uint8_t texto, const std::string& archivoTexto)
{
    frame::TablaTrabajo& imp = dm_.Tabla(TablaKtx::IMP);
    ReparaUnidadesAcero(imp);
    // The record is read after the repair, so the conversions that divide by U1.L do not meet a 0.
    Imprime(destino, texto, frame::LeeOpcionesImpresion(RegistroOpcionesAcero(imp)), archivoTexto);
    PreparaImpresora();
}

// Converts "sfl" of the current row, or gives 0 for an empty table. With U1.F = 1000 and U1.L =
// 100, 24000 becomes 24000 * 1000 / 100 / 100 = 2400.
double InformeAcero::tensionFluencia()
{
    platform::TDataSet& d = dima();
    if (d.IsEmpty())
        return 0;
    return d.FieldByName("sfl").AsFloat() * Opciones.U1.F / Opciones.U1.L / Opciones.U1.L;
}

CeldasBarra InformeAcero::Celdas()
{
    platform::TDataSet& d = dima();
    auto num = [&](const char* c) { return d.FieldByName(c).AsFloat(); };
    CeldasBarra c;
    c.Barra = frame::FormatoEntero("4", static_cast<int32_t>(d.FieldByName("desc").AsInteger()));
    c.Descripcion = d.FieldByName("desb").AsString();
    c.PerfilTexto = d.FieldByName("cperf").AsString();
    std::optional<frame::Fila> p = dm_.Tabla(TablaKtx::ACE)
                                       .Busca(ClavePerfil(static_cast<int>(d.FieldByName("sg").AsInteger()),
                                                          static_cast<int>(d.FieldByName("sc").AsInteger())));
    const double F = p ? p->Num("f") : 0;
    // A missing profile and one without area end alike: the texts are filled, Perfil stays false
    // and v stays 0. This also keeps the divisions by F below from dividing by 0.
    if (!(F > 1e-8))
        return c;
    c.Perfil = true;
    double ys = p->Num("ys"), yi = p->Num("yi");
    // An inverted profile swaps its fibre distances, and so its moduli: jmax 1000 with ys 10 and
    // yi 20 gives Ws 100 and Wi 50, inverted 50 and 100.
    if (d.FieldByName("inv").AsBoolean())
        std::swap(ys, yi);
    const double jmax = p->Num("jmax"), jmin = p->Num("jmin");
    // Both distances must be positive, or both moduli are shown as 0.
    const bool conFibras = ys > 0 && yi > 0;
    const frame::OpcionesImpresion& o = Opciones;
    const double fS = o.U1.F / o.U1.L / o.U1.L, fN = o.U2.F, fM = o.U3.F * o.U3.L;
    auto& v = c.v;
    // The index in v is the cell number of the mask: v[3] is the F column and v[19] is C.S. A
    // change to the mask's columns must be matched here, in cierraTabla and in GrabaPlanilla.
    v[3] = F;
    v[4] = jmax;
    v[5] = conFibras ? jmax / ys : 0;
    v[6] = conFibras ? jmax / yi : 0;
    // Lengths go out in the cm of the heading whatever units are chosen: 3.5 becomes 350.
    v[7] = num("l") * 100;
    // Radius of gyration, the root of J / F: 800 / 50 gives 4. The test keeps a negative quotient
    // away from the root.
    v[8] = jmax / F > 0 ? std::sqrt(jmax / F) : 0;
    v[9] = num("l2") * 100;
    v[10] = jmin / F > 0 ? std::sqrt(jmin / F) : 0;
    v[11] = num("lr");
    v[12] = num("klr");
    v[13] = num("nc") * fN;
    v[14] = num("mc") * fM;
    v[15] = num("smc") * fS;
    v[16] = num("sac") * fS;
    v[17] = num("smt") * fS;
    v[18] = num("sat") * fS;
    v[19] = num("csmin");
    return c;
}

void InformeAcero::bloqueTitulo()
{
    const int32_t t = Linea;
    frame::TImpresora& i = Impresora;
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
    i.Texto(41, t + 6, "Tension de Fluencia " + frame::FormatoReal("0.00", tensionFluencia()) + " " +
                           unidadTension(Opciones));
    i.Normal();
    i.Caja(1, t + 5, 25, t + 10);
    i.Caja(40, t + 5, 75, t + 7);
    Linea = t + 11;
}

void InformeAcero::cabeceraTabla()
{
    bloqueTitulo();
    L0_ = Linea + 2;
    t_ = PlantillaAnchada(Impresora.NroColumnas());
    Impresora.Negrita();
    for (int k = 0; k < 3; ++k) {
        std::string fila = t_.filas[static_cast<std::size_t>(k)];
        // The marks only show the columns; cierraTabla draws the real lines once the table's
        // height is known.
        for (char& ch : fila)
            if (ch == '!')
                ch = ' ';
        Impresora.Texto(t_.p[1], L0_ + k, fila);
    }
    Impresora.Normal();
    Linea = L0_ + 4;
}

void InformeAcero::filaBarra()
{
    const int32_t r = Linea;
    const CeldasBarra c = Celdas();
    const auto& p = t_.p;
    // A safety factor below 1 puts the whole row in bold.
    const bool negrita = dima().FieldByName("csmin").AsFloat() < 1;
    if (negrita)
        Impresora.Negrita();
    // The cell holds p[2] - 2 characters; the description gets five fewer, which leaves room for
    // the number and a blank.
    Impresora.Texto(p[1] + 1, r, c.Barra + " " + c.Descripcion.substr(0, static_cast<std::size_t>(p[2] - 7)));
    if (!c.Perfil) {
        Impresora.Texto(p[2] + 1, r, "ERROR");
    } else {
        Impresora.Texto(p[2] + 1, r, c.PerfilTexto.substr(0, static_cast<std::size_t>(p[3] - p[2] - 1)));
        for (int k = 3; k <= 19; ++k)
            Impresora.Texto(p[k] + 1, r, frame::FormatoReal(t_.formatos[static_cast<std::size_t>(k)], c.v[k]));
    }
    Impresora.Normal();
    Linea = r + 1;
}

void InformeAcero::cierraTabla()
{
    const int32_t e = Linea;
    const auto& p = t_.p;
    const int n = t_.Cuenta();
    frame::TImpresora& i = Impresora;
    for (int32_t l : {L0_ - 1, L0_ + 3, e})
        i.LineaHorizontalGruesa(p[1], p[n], l);
    // Heavy lines bound the groups for bar, profile, forces and stresses. The light ones start a
    // line lower so as not to cross the group titles. Together the two lists name each of the 20
    // marks once.
    for (int k : {1, 2, 13, 15, 20})
        i.LineaVerticalGruesa(p[k], L0_ - 1, e);
    for (int k : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 17, 18, 19})
        i.LineaVertical(p[k], L0_ + 1, e);
    i.LineaHorizontal(p[3], p[13], L0_ + 1);
    i.LineaHorizontal(p[13], p[15], L0_ + 1);
    i.LineaHorizontal(p[15], p[20], L0_ + 1);
    Linea = e - 1;
}

void InformeAcero::antesDeFila()
{
    if (Impresora.NroLineas() - 8 < Linea) {
        cierraTabla();
        PiePagina();
        Encabezado();
        cabeceraTabla();
    }
}

void InformeAcero::imprimeBarras()
{
    platform::TDataSet& d = dima();
    if (TodasLasBarras) {
        // The title block takes the yield stress from the current row, so the table must stand on
        // a bar before the heading is printed.
        d.First();
        Encabezado();
        cabeceraTabla();
        {
            SinControles sin(d);
            for (d.First(); !d.Eof(); d.Next()) {
                antesDeFila();
                filaBarra();
            }
        }
        if (!PieImpreso) {
            cierraTabla();
            PiePagina();
        }
    }
    if (Determinantes) {
        d.First();
        Encabezado();
        cabeceraTabla();
        {
            SinControles sin(d);
            for (int s = 1; s <= m_.Secciones.Num; ++s) {
                if (m_.Secciones.Sec[s].Tipo != 'A')
                    continue;
                // One pass finds the section's lowest factor, a second puts the cursor on its bar
                // for filaBarra. The break leaves one row per section on a tie: 1.8, 1.2, 1.2
                // prints the second bar. A section without bars prints nothing.
                double menor = 10000;
                for (d.First(); !d.Eof(); d.Next())
                    if (d.FieldByName("bs").AsInteger() == s)
                        menor = std::min(menor, d.FieldByName("csmin").AsFloat());
                for (d.First(); !d.Eof(); d.Next())
                    if (d.FieldByName("bs").AsInteger() == s &&
                        std::abs(d.FieldByName("csmin").AsFloat() - menor) < 1e-8) {
                        antesDeFila();
                        filaBarra();
                        break;
                    }
            }
        }
        if (!PieImpreso) {
            cierraTabla();
            PiePagina();
        }
    }
}

// The units are repaired as for printing: a length factor of 0 would put no number in the sheet.
void InformeAcero::GrabaPlanilla(const std::string& archivo)
{
    frame::TablaTrabajo& imp = dm_.Tabla(TablaKtx::IMP);
    ReparaUnidadesAcero(imp);
    // Set here because Celdas and tensionFluencia convert with Opciones, and no call to Imprime
    // fills it on this path.
    Opciones = frame::LeeOpcionesImpresion(RegistroOpcionesAcero(imp));
    const frame::OpcionesImpresion& o = Opciones;
    Estado("Planilla de C\xE1lculo ..");
    platform::TDataSet& d = dima();
    d.First();
    // The plain template serves here, as a sheet has no page width to fill.
    const PlantillaTabla t = MascaraColumnas(PlanillaAcero());
    {
        PlanillaAbierta planilla(archivo);
        frame::Wk1RotuloIzquierda(0, 1, frame::TextoEncabezado(o.CA1, frame::NombreProyecto));
        frame::Wk1RotuloIzquierda(2, 4, "UNIDADES");
        frame::Wk1RotuloIzquierda(2, 5, "Normal  [" + o.U2.SF + "]");
        frame::Wk1RotuloIzquierda(2, 6, "Momento [" + o.U3.SF + o.U3.SL + "]");
        frame::Wk1RotuloIzquierda(2, 7, "Tension " + unidadTension(o));
        frame::Wk1RotuloIzquierda(2, 9, "Tension de Fluencia " + unidadTension(o));
        frame::Wk1Numero(3, 9, tensionFluencia());
        for (int k = 1; k < t.Cuenta(); ++k) {
            const auto col = static_cast<uint16_t>(k);
            const auto desde = static_cast<std::size_t>(t.p[k]);
            const auto largo = static_cast<std::size_t>(t.p[k + 1] - t.p[k] - 1);
            // Two characters wider than the cell: a cell of 6 gets a column of 8.
            frame::Wk1AnchoColumna(col, static_cast<uint8_t>(t.p[k + 1] - t.p[k] + 1));
            frame::Wk1RotuloIzquierda(col, 12, t.filas[1].substr(desde, largo));
            frame::Wk1RotuloIzquierda(col, 13, t.filas[2].substr(desde, largo));
        }
        frame::Wk1RotuloIzquierda(6, 11, " PERFIL ");
        frame::Wk1RotuloIzquierda(13, 11, " ESFUERZO ");
        frame::Wk1RotuloIzquierda(16, 11, " CAPACIDAD ");
        uint16_t r = 14;
        {
            SinControles sin(d);
            // r advances in the loop header, so the continue of an "ERROR" row still moves to the
            // next line. Three bars take rows 14 to 16, and the footer lands on 20.
            for (d.First(); !d.Eof(); d.Next(), ++r) {
                const CeldasBarra c = Celdas();
                frame::Wk1RotuloIzquierda(1, r, c.Barra + " " + c.Descripcion);
                if (!c.Perfil) {
                    frame::Wk1RotuloIzquierda(2, r, "ERROR");
                    continue;
                }
                frame::Wk1RotuloIzquierda(2, r, c.PerfilTexto);
                for (int k = 3; k <= 19; ++k) {
                    // L, L/r and w are stored as whole numbers; the others keep their full
                    // precision, without the mask's rounding.
                    if (k == 7 || k == 11 || k == 12)
                        frame::Wk1Entero(static_cast<uint16_t>(k), r, static_cast<int32_t>(std::nearbyint(c.v[k])));
                    else
                        frame::Wk1Numero(static_cast<uint16_t>(k), r, c.v[k]);
                }
            }
        }
        frame::Wk1RotuloIzquierda(0, static_cast<uint16_t>(r + 3), o.PI1);
    }
    Estado("");
}

} // namespace ktx
