/*
 * Turns the table of steel bars into a ruled, paginated listing and into a worksheet, while the
 * derived report supplies the template, the cell values, the title block and the closing rules. A
 * printed run enters through ImprimeAcero, and ImprimeSecciones then walks the bars for each
 * choice that is set. cabeceraTabla must run before any row, because it sets the template t_ and
 * the header row L0_ that filaBarra and cierraTabla read. Linea is the row the next bar goes to.
 * The rows are taken from the record on which the table stands, so the loops print while they
 * scan.
 */
#include "design/ui/informe_acero.h"

#include "design/steel/eleccion_perfiles.h"
#include "output/opciones_impresion.h"
#include "output/wk1_writer.h"
#include "platform/core/dataset.h"
#include "platform/core/field.h"
#include "platform/core/printer.h"
#include "structure/util/formatting.h"
#include "structure/util/project_context.h"

#include <stdexcept>

namespace shared {

namespace {

// A count of zero or less gives an empty string; cast to size_t, a negative one would become huge
// and return the whole text.
std::string parte(const std::string& s, int32_t largo)
{
    return largo <= 0 ? std::string() : s.substr(0, static_cast<std::size_t>(largo));
}

} // namespace

// The marks p count columns from 1 and string offsets count from 0, so inserting at offset p[2]
// puts the blanks just after the second rule. With the last rule at 120 and 132 columns, n is 12
// and each of the four rows grows by 12. The marks are then computed again, since those to the
// right have moved. A template that already fills the width is returned as it is.
PlantillaTabla PlantillaAnchada(const std::array<std::string, 4>& filas, int32_t columnas)
{
    PlantillaTabla t = MascaraColumnas(filas);
    const int32_t n = columnas - t.p[static_cast<std::size_t>(t.Cuenta())];
    if (n <= 0)
        return t;
    std::array<std::string, 4> anchas = t.filas;
    for (std::string& f : anchas)
        f.insert(static_cast<std::size_t>(t.p[2]), static_cast<std::size_t>(n), ' ');
    return MascaraColumnas(anchas);
}

InformeTablaAcero::InformeTablaAcero(TImpresora& impresora, TablaTrabajo& dima, TablaTrabajo& imp)
    : TInforme(impresora), dima_(dima), imp_(imp)
{
}

platform::TDataSet& InformeTablaAcero::Dima() { return dima_.DataSet(); }

void InformeTablaAcero::PreparaImpresora() { PreparaImpresoraTabla(Impresora, 7); }

// The one part of this report is its table of bars, by either choice.
void InformeTablaAcero::PreparaSecciones()
{
    SeccionGeometria = (TodasLasBarras || Determinantes) ? 1 : 0;
    SeccionCargas = SeccionDesplazamientos = SeccionSolicitaciones = 0;
}

void InformeTablaAcero::ImprimeSecciones()
{
    if (TodasLasBarras)
        imprimeTodas();
    if (Determinantes)
        imprimeDeterminantes();
}

void InformeTablaAcero::ImprimeAcero(uint8_t destino, uint8_t texto, const std::string& archivoTexto)
{
    // The settings record is repaired before Registro() is read, so that the run uses the repaired
    // options.
    PreparaRegistro();
    Imprime(destino, texto, LeeOpcionesImpresion(Registro()), archivoTexto);
    PreparaImpresora();
}

void InformeTablaAcero::cabeceraTabla()
{
    BloqueTitulo();
    L0_ = Linea + 2;
    t_ = PlantillaAnchada(Plantilla(), Impresora.NroColumnas());
    ImprimeCabecera(Impresora, t_, L0_);
    // The header takes four rows, so the first bar goes four below L0_.
    Linea = L0_ + 4;
}

void InformeTablaAcero::filaBarra()
{
    const int32_t r = Linea;
    const CeldasBarra c = Celdas();
    const auto& p = t_.p;
    // Bold is switched on here for a failing bar and must be ended by Normal() below, or the
    // following rows would inherit it.
    if (Dima().FieldByName("csmin").AsFloat() < 1 || UnionFalla())
        Impresora.Negrita();
    // The number, then as much of the description as the column leaves it (the templates hold
    // the largest number a bar takes, twice).
    const std::string barra = c.Barra + " ";
    // With rules at 1 and 30 and the number "12 ", the description gets 30 - 1 - 1 - 3 = 25
    // characters.
    Impresora.Texto(p[1] + 1, r, barra + parte(c.Descripcion, p[2] - p[1] - 1 - static_cast<int32_t>(barra.size())));
    if (!c.Perfil) {
        Impresora.Texto(p[2] + 1, r, "ERROR");
    } else {
        Impresora.Texto(p[2] + 1, r, parte(c.PerfilTexto, p[3] - p[2] - 1));
        ImprimeCeldas(Impresora, t_, r, c.v, 3);
    }
    Impresora.Normal();
    Linea = r + 1;
}

void InformeTablaAcero::cierraTabla()
{
    // Linea is one past the last bar here, which is the row of the bottom rule.
    CierraPlantilla(Impresora, t_, L0_, Linea, Reglas());
    Linea -= 1;
}

void InformeTablaAcero::antesDeFila()
{
    if (Impresora.NroLineas() - 8 < Linea) {
        cierraTabla();
        PiePagina();
        Encabezado();
        cabeceraTabla();
    }
}

void InformeTablaAcero::imprimeTodas()
{
    platform::TDataSet& d = Dima();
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

// A section without bars prints nothing; of the bars with the smallest coefficient the first in
// table order is the section's row. A bar whose connection fails keeps its member's coefficient,
// which need not be the smallest: it follows the governing row, so that no failing bar is hidden
// behind its section.
void InformeTablaAcero::imprimeDeterminantes()
{
    platform::TDataSet& d = Dima();
    d.First();
    Encabezado();
    cabeceraTabla();
    {
        SinControles sin(d);
        auto coeficiente = [&d] { return d.FieldByName("csmin").AsFloat(); };
        for (int s : SeccionesDeterminantes()) {
            double menor = 10000;
            for (d.First(); !d.Eof(); d.Next())
                if (d.FieldByName("bs").AsInteger() == s)
                    menor = std::min(menor, coeficiente());
            // The governing bar's place in table order.
            int gobernante = 0;
            // gobernante ends as the zero-based place of the printed bar: 2 for the third record.
            // If nothing matches it equals the number of records, which no lugar reaches, so the
            // second scan skips nobody. The tolerance makes the match independent of exact
            // equality of doubles.
            for (d.First(); !d.Eof(); d.Next(), ++gobernante)
                if (d.FieldByName("bs").AsInteger() == s && std::abs(coeficiente() - menor) < 1e-8) {
                    antesDeFila();
                    filaBarra();
                    break;
                }
            int lugar = 0;
            for (d.First(); !d.Eof(); d.Next(), ++lugar)
                if (d.FieldByName("bs").AsInteger() == s && lugar != gobernante && UnionFalla()) {
                    antesDeFila();
                    filaBarra();
                }
        }
    }
    if (!PieImpreso) {
        cierraTabla();
        PiePagina();
    }
}

void InformeTablaAcero::GrabaPlanilla(const std::string& archivo)
{
    PreparaRegistro();
    Opciones = LeeOpcionesImpresion(Registro());
    Estado("Planilla de C\xE1lculo ..");
    platform::TDataSet& d = Dima();
    d.First();
    // The worksheet uses the template at its own width, because there is no page to fill.
    const PlantillaTabla t = MascaraColumnas(Plantilla());
    {
        Wk1Hoja planilla(archivo);
        Wk1RotuloIzquierda(0, 1, TextoEncabezado(Opciones.CA1, NombreProyecto));
        TituloPlanilla();
        const uint16_t titulos = FilaTitulosPlanilla();
        for (int k = 1; k < t.Cuenta(); ++k) {
            const auto col = static_cast<uint16_t>(k);
            const auto desde = static_cast<std::size_t>(t.p[k]);
            const auto largo = static_cast<std::size_t>(t.p[k + 1] - t.p[k] - 1);
            // Rules at 30 and 40 enclose 9 characters of heading and give a column width of 11.
            Wk1AnchoColumna(col, static_cast<uint8_t>(t.p[k + 1] - t.p[k] + 1));
            Wk1RotuloIzquierda(col, static_cast<uint16_t>(titulos - 1), t.filas[1].substr(desde, largo));
            Wk1RotuloIzquierda(col, titulos, t.filas[2].substr(desde, largo));
        }
        GruposPlanilla(static_cast<uint16_t>(titulos - 2));
        uint16_t r = static_cast<uint16_t>(titulos + 1);
        {
            SinControles sin(d);
            for (d.First(); !d.Eof(); d.Next(), ++r) {
                const CeldasBarra c = CeldasPlanilla();
                Wk1RotuloIzquierda(1, r, c.Barra + " " + c.Descripcion);
                if (!c.Perfil) {
                    Wk1RotuloIzquierda(2, r, "ERROR");
                    // The loop still advances r, so a bar with "ERROR" keeps a row of its own.
                    continue;
                }
                Wk1RotuloIzquierda(2, r, c.PerfilTexto);
                for (int k = 3; k < t.Cuenta() && k < static_cast<int>(c.v.size()); ++k)
                    EscribeCelda(static_cast<uint16_t>(k), r, c.v[static_cast<std::size_t>(k)]);
            }
        }
        // r already points past the last bar. With titles on row 8 and 10 bars, the bars take rows
        // 9 to 18, r is 19 and the footer goes on row 22.
        Wk1RotuloIzquierda(0, static_cast<uint16_t>(r + 3), Opciones.PI1);
        planilla.Cierra();
    }
    Estado("");
}

} // namespace shared
