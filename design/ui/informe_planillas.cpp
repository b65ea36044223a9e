/*
 * Lays out the beam and column schedules of the concrete design as ruled pages or as blocks side
 * by side in a worksheet, and writes another worksheet in which the bars are designed again
 * station by station. A Clase value holds what differs between beams and columns, so imprime and
 * hojaPlanilla serve both. Opciones has to be loaded before vigas() or columnas() is called, since
 * the titles are copied from it. Linea carries the current row, both down the pages and from one
 * worksheet block to the code that places the footer.
 */
#include "design/ui/informe_planillas.h"

#include "output/informe_proyecto.h"
#include "output/opciones_impresion.h"
#include "output/wk1_writer.h"
#include "platform/core/dataset.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "structure/util/formatting.h"
#include "structure/util/project_context.h"

#include <charconv>
#include <functional>
#include <vector>

namespace shared {

// What sets the beam schedule and the column schedule apart.
struct InformePlanillas::Clase {
    // Chooses the cell function in Filas: CeldasViga when true, CeldasColumna when false.
    bool vigas;
    TablaTrabajo& tabla;
    const std::array<std::string, 4>& plantilla;
    const std::array<std::string, 4>& plantillaWk1;
    std::string titulo;
    // A record starts a new page past the page's last lines minus this.
    int32_t umbral;
    ReglasTabla reglas;
    // The group titles of the worksheet's first header row, by cell.
    std::vector<std::pair<int, const char*>> grupos;

    // The rows of a record, cells k = 2.. (its number and name go into the last row).
    std::vector<std::vector<CeldaTabla>> Filas(const Fila& f, const UnidadesSolicitaciones& u) const
    {
        // A column gives a single row and a beam several, but both come back as a list of rows, so
        // the callers take the height of a record from size().
        if (!vigas)
            return {CeldasColumna(f, u)};
        const auto filas = CeldasViga(f, u);
        return {filas.begin(), filas.end()};
    }
};

namespace {

// A strength in a worksheet: its label and number, and the largest with a note when the listed
// bars' materials differ.
void ResistenciaEnHoja(uint16_t columna, uint16_t fila, const char* rotulo, double menor, double mayor)
{
    // Called with column 5, this puts the label in 5 and the smallest value in 6; the largest goes
    // in 7 and the note in 8 only when the two values differ.
    Wk1RotuloIzquierda(columna, fila, rotulo);
    Wk1Numero(static_cast<uint16_t>(columna + 1), fila, menor);
    if (menor == mayor)
        return;
    Wk1Numero(static_cast<uint16_t>(columna + 2), fila, mayor);
    Wk1RotuloIzquierda(static_cast<uint16_t>(columna + 3), fila, kVariaPorBarra);
}

void ResistenciasEnHoja(uint16_t columna, uint16_t fila, const ResistenciasBarras& r)
{
    ResistenciaEnHoja(columna, fila, "Hormig\xF3n : Br [kg/cm2]", r.BetaRMin, r.BetaRMax);
    ResistenciaEnHoja(columna, static_cast<uint16_t>(fila + 1), "Acero    : Bs [kg/cm2]", r.BetaSMin, r.BetaSMax);
}

// A spacing as the worksheet writes it: up to 15 significant digits, no trailing zeros, "." as
// the decimal point.
std::string Separacion(double cm)
{
    // to_chars writes no terminating zero and ignores the locale, so the text is built from the
    // two pointers and keeps its point. 12.5 becomes "12.5cm" and 20 becomes "20cm".
    char buffer[64];
    const auto fin = std::to_chars(buffer, buffer + sizeof buffer, cm, std::chars_format::general, 15).ptr;
    return std::string(buffer, fin) + "cm";
}

// Rows and columns are added up in int32_t and narrowed to the 16-bit cell coordinates only when a
// cell is written.
uint16_t U(int32_t v) { return static_cast<uint16_t>(v); }

// One face of a station into the eleven-section worksheet from row r on.
void CaraEnHoja(uint16_t c, int32_t r, const CaraEstacion& cara)
{
    // A face has five rows reserved: M, N, the steel area and up to two groups of bars. When it
    // does not verify, "N.V." takes the fourth and the fifth stays blank, as it does when there is
    // no second group.
    Wk1Numero(c, U(r), cara.M);
    Wk1Numero(c, U(r + 1), cara.N);
    Wk1Numero(c, U(r + 2), cara.F);
    if (!cara.Verifica) {
        Wk1RotuloDerecha(c, U(r + 3), "N.V.");
        return;
    }
    Wk1RotuloDerecha(c, U(r + 3), TextoBarras(cara.N1, cara.D1));
    if (cara.N2 > 0)
        Wk1RotuloDerecha(c, U(r + 4), TextoBarras(cara.N2, cara.D2));
}

// The status bar cleared however an export ends.
class EstadoAlTerminar {
public:
    // The clearing sits in the destructor so that it also happens when an exception leaves the
    // export. An empty function is accepted and simply not called, and copying is disabled so that
    // one object clears once.
    explicit EstadoAlTerminar(std::function<void(const std::string&)> estado) : estado_(std::move(estado)) {}
    ~EstadoAlTerminar()
    {
        if (estado_)
            estado_("");
    }
    EstadoAlTerminar(const EstadoAlTerminar&) = delete;
    EstadoAlTerminar& operator=(const EstadoAlTerminar&) = delete;

private:
    std::function<void(const std::string&)> estado_;
};

} // namespace

Fila OpcionesPlanillasOriginales(const EsquemaTabla& esquema, const char* pie)
{
    // The general defaults come first, and only the fields named below are then replaced.
    Fila f = OpcionesOriginales(esquema);
    f.Pon("nro", NroPlanillas).Pon("pi1", pie).Pon("mai", 15);
    f.Pon("cl1", "Planilla de Vigas").Pon("clb", "Planilla de Columnas");
    return f;
}

Fila RegistroPlanillas(TablaTrabajo& imp, const char* pie)
{
    return RegistroInforme(imp, OpcionesPlanillasOriginales(imp.Esquema(), pie));
}

// The tables and the design are held by reference and the footer by pointer, so all of them must
// outlive the report. The default footers are string literals and satisfy this.
InformePlanillas::InformePlanillas(TImpresora& impresora, const TablasPlanillas& tablas,
                                   const TDimensionadoHormigon& diseno, const char* pie)
    : TInforme(impresora), t_(tablas), diseno_(diseno), pie_(pie)
{
}

void InformePlanillas::PreparaImpresora() { PreparaImpresoraTabla(Impresora, 8); }

Fila InformePlanillas::Registro() { return RegistroPlanillas(t_.imp, pie_); }

UnidadesSolicitaciones InformePlanillas::unidades() const { return {Opciones.U1.F, Opciones.U1.L}; }

// The listed bars' strengths; a schedule that lists none gives those of every concrete bar.
ResistenciasBarras InformePlanillas::resistencias(TablaTrabajo& tabla)
{
    const ResistenciasBarras r = Resistencias(tabla, diseno_.Modelo());
    return r.Hay ? r : Resistencias(t_.dimh, diseno_.Modelo());
}

void InformePlanillas::PreparaSecciones()
{
    // Both schedules count as one part of the report, so the value is 1 whether one or two are
    // chosen.
    SeccionGeometria = (Vigas || Columnas) ? 1 : 0;
    SeccionCargas = SeccionDesplazamientos = SeccionSolicitaciones = 0;
}

InformePlanillas::Clase InformePlanillas::vigas()
{
    return {true,
            t_.dimv,
            PlanillaVigas(),
            PlanillaVigasWk1(),
            Opciones.CL1,
            8,
            {{3, 5, 8, 14, 18, 22}, {9, 10, 12, 13, 19, 20, 21}, {{8, 14}, {18, 22}}, {11}, {2, 4, 6, 7, 15, 16, 17}},
            {{3, " b "},
             {4, " d "},
             {5, "   Mi   "},
             {6, "   Ni   "},
             {8, "Armadura  Longitudinal"},
             {14, "   Qi   "},
             {15, " TOi "},
             {16, " Tci "},
             {18, "Estribos"}}};
}

// A column needs one row and its rule, hence the smaller umbral: with 60 lines the last one may
// start at 55 and its rule falls on 56.
InformePlanillas::Clase InformePlanillas::columnas()
{
    return {false,
            t_.dimc,
            PlanillaColumnas(),
            PlanillaColumnasWk1(),
            Opciones.CLB,
            5,
            {{3, 7, 10, 16, 18}, {11, 12, 14, 15, 19, 20, 21}, {{10, 16}, {18, 22}}, {13}, {2, 4, 5, 6, 8, 9, 17}},
            {{10, "Armadura Vert. (x Cara)"}, {18, "Estribos"}}};
}

void InformePlanillas::ImprimeSecciones()
{
    if (Vigas)
        imprime(vigas());
    if (Columnas)
        imprime(columnas());
}

void InformePlanillas::ImprimePlanillas(uint8_t destino, uint8_t texto, const std::string& archivoTexto)
{
    // The settings are read from the table on each run, so changes saved since the last one take
    // effect.
    Imprime(destino, texto, LeeOpcionesImpresion(Registro()), archivoTexto);
    PreparaImpresora();
}

// In line order, so that the text export keeps every text on its line.
void InformePlanillas::bloqueTitulo(const Clase& c, const ResistenciasBarras& r)
{
    // The rows below are counted from this fixed t, and Linea moves only at the end, to t + 10.
    const int32_t t = Linea;
    Impresora.Negrita();
    Impresora.LetraDoble();
    Impresora.TextoCentrado(t + 2, c.titulo);
    Impresora.Normal();
    // Normal() has just ended the double letters together with the bold type, so bold is set again
    // for the headings.
    Impresora.Negrita();
    Impresora.Texto(2, t + 5, "Unidades Solicitaciones");
    Impresora.Texto(30, t + 5, TextoHormigon(r));
    Impresora.Texto(30, t + 6, TextoAcero(r));
    Impresora.Normal();
    Impresora.Texto(2, t + 7, "Fuerza   : " + Opciones.U1.SF);
    Impresora.Texto(2, t + 8, "Longitud : " + Opciones.U1.SL);
    Impresora.Caja(1, t + 6, 26, t + 9);
    Linea = t + 10;
}

void InformePlanillas::imprime(const Clase& c)
{
    const PlantillaTabla p = MascaraColumnas(c.plantilla);
    const int n = p.Cuenta();
    const ResistenciasBarras r = resistencias(c.tabla);
    const UnidadesSolicitaciones u = unidades();
    int32_t L0 = 0;
    // Runs once for each page. It captures L0 by reference, because llena and cierra need the
    // header row of the page being filled.
    const auto cabecera = [&] {
        bloqueTitulo(c, r);
        Linea += 2;
        L0 = Linea;
        ImprimeCabecera(Impresora, p, L0);
        Linea += 4;
    };
    // A page too short for a record still takes one, rather than a page of an empty table.
    const auto llena = [&] { return Linea > L0 + 4 && Impresora.NroLineas() - c.umbral < Linea; };
    // The rule under the last row is the table's bottom rule.
    const auto cierra = [&] {
        // After a record Linea is two past its last row: a row on 20 has its rule on 21 and leaves
        // Linea at 22, so one step back lands on that rule. For a table without records this gives
        // L0 + 3.
        Linea -= 1;
        CierraPlantilla(Impresora, p, L0, Linea, c.reglas);
    };
    Encabezado();
    cabecera();
    {
        ControlesInactivos sinVistas(c.tabla);
        platform::TDataSet& ds = c.tabla.DataSet();
        for (ds.First(); !ds.Eof(); ds.Next()) {
            // The check comes before the record is started, so its rows stay together on one page.
            if (llena()) {
                cierra();
                PiePagina();
                Encabezado();
                cabecera();
            }
            const Fila f = c.tabla.Actual();
            const auto filas = c.Filas(f, u);
            const int32_t ultima = Linea + static_cast<int32_t>(filas.size()) - 1;
            for (std::size_t i = 0; i < filas.size(); ++i)
                ImprimeCeldas(Impresora, p, Linea + static_cast<int32_t>(i), filas[i], 2);
            Impresora.Texto(p.p[1] + 1, ultima, BarraImpresa(f, p.p[2] - p.p[1] - 1));
            Impresora.LineaHorizontal(p.p[1], p.p[static_cast<std::size_t>(n)], ultima + 1);
            Linea = ultima + 2;
        }
    }
    if (!PieImpreso) {
        cierra();
        PiePagina();
    }
}

// The worksheet.

void InformePlanillas::hojaPlanilla(const Clase& c, int32_t o)
{
    // o shifts the whole block to the right, and Linea gives its starting row. From Linea = 4 the
    // title is on row 6, the units and strengths run from 8 to 11, the group titles are on 15, the
    // column headings on 16 and 17, and the first record starts on 18.
    const ResistenciasBarras r = resistencias(c.tabla);
    const int32_t t = Linea;
    Wk1RotuloCentro(U(o + 1), U(t + 2), c.titulo);
    Wk1RotuloIzquierda(U(o + 2), U(t + 4), "Unidades Solicitaciones");
    Wk1RotuloIzquierda(U(o + 2), U(t + 6), "Fuerza   : " + Opciones.U1.SF);
    Wk1RotuloIzquierda(U(o + 2), U(t + 7), "Longitud : " + Opciones.U1.SL);
    ResistenciasEnHoja(U(o + 5), U(t + 6), r);
    const int32_t L0 = t + 9 + 2;
    const PlantillaTabla p = MascaraColumnas(c.plantillaWk1);
    for (int k = 1; k < p.Cuenta(); ++k) {
        Wk1AnchoColumna(U(o + k), static_cast<uint8_t>(p.p[k + 1] - p.p[k]));
        Wk1RotuloIzquierda(U(o + k), U(L0 + 1), p.Texto(1, k));
        Wk1RotuloIzquierda(U(o + k), U(L0 + 2), p.Texto(2, k));
    }
    for (const auto& [k, texto] : c.grupos)
        Wk1RotuloIzquierda(U(o + k), U(L0), texto);
    int32_t fila = L0 + 3;
    const UnidadesSolicitaciones u = unidades();
    ControlesInactivos sinVistas(c.tabla);
    platform::TDataSet& ds = c.tabla.DataSet();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const Fila f = c.tabla.Actual();
        const auto filas = c.Filas(f, u);
        for (std::size_t i = 0; i < filas.size(); ++i)
            for (std::size_t k = 2; k < filas[i].size(); ++k)
                EscribeCelda(U(o + static_cast<int32_t>(k)), U(fila + static_cast<int32_t>(i)), filas[i][k]);
        // Column 1 is filled only on the last row of the record, as in the printed table.
        Wk1RotuloIzquierda(U(o + 1), U(fila + static_cast<int32_t>(filas.size()) - 1), BarraPlanilla(f));
        fila += static_cast<int32_t>(filas.size());
    }
    // Leaves the first free row for the caller, which sets the footer from it.
    Linea = fila;
}

void InformePlanillas::GrabaPlanilla(const std::string& archivo)
{
    Opciones = LeeOpcionesImpresion(Registro());
    // Returns before the sheet object exists, so an empty choice opens no worksheet.
    if (!Vigas && !Columnas) {
        platform::messageBoxService().show(kNadaQueImprimir, "", platform::MbOk);
        Estado("");
        return;
    }
    platform::HourglassCursor espera;
    // Declared before hoja and therefore destroyed after it: the status text remains until the
    // sheet is finished.
    EstadoAlTerminar limpia(MuestraEstado);
    Wk1Hoja hoja(archivo);
    Estado("Planilla de C\xE1lculo ..");
    Wk1RotuloIzquierda(0, 1, TextoEncabezado(Opciones.CA1, NombreProyecto));
    // The columns stand beside the beams, and the footer follows the block written last: under
    // the columns even when the beams run longer (the footer's column 0 holds no beam cell).
    int32_t o = 0;
    Linea = 4;
    if (Vigas) {
        hojaPlanilla(vigas(), 0);
        Linea += 5;
        // With the beams present, cell k of the column schedule stands in column 25 + k; without
        // them o stays 0 and the columns begin at the left edge.
        o = 25;
    }
    if (Columnas) {
        // Back to the row where the beams began, so that both blocks stand side by side.
        Linea = 4;
        hojaPlanilla(columnas(), o);
    }
    // If only beams are written and their block leaves Linea at 60, it becomes 65 above and 67
    // here, and the footer goes on row 68.
    Linea += 2;
    Wk1RotuloIzquierda(0, U(Linea + 1), Opciones.PI1);
    hoja.Cierra();
}

void InformePlanillas::Graba11Secciones(const std::string& archivo)
{
    Opciones = LeeOpcionesImpresion(Registro());
    TablaTrabajo& dimh = t_.dimh;
    const int32_t pie = FilaPie11(dimh.NumRegistros());
    // Rows count from 0, so the footer's row must stay below FilasWk1, and the message gives pie +
    // 1 as the number of rows. Ten bars put the footer on row 12 + 16 * 10 + 3 = 175.
    if (pie >= FilasWk1) {
        platform::messageBoxService().show("La planilla tendr\xED" "a " + std::to_string(pie + 1)
                                               + " filas y una planilla WK1 admite " + std::to_string(FilasWk1)
                                               + ": hay demasiadas barras de hormig\xF3n para una planilla.",
                                           "", platform::MbOk);
        return;
    }
    const ModeloHormigon& m = diseno_.Modelo();
    const ResistenciasBarras r = Resistencias(dimh, m);
    platform::HourglassCursor espera;
    EstadoAlTerminar limpia(MuestraEstado);
    ControlesInactivos sinVistas(dimh);
    Estado("Generando Archivo");
    Wk1Hoja hoja(archivo);
    TSecH seccion;
    Estado("11 Secciones ..");
    Wk1RotuloIzquierda(0, 1, TextoEncabezado(Opciones.CA1, NombreProyecto));
    Wk1AnchoColumna(0, 20);
    ResistenciasEnHoja(0, 5, r);
    const PlantillaTabla p = MascaraColumnas(Planilla11Secciones());
    for (int k = 1; k < p.Cuenta(); ++k) {
        Wk1AnchoColumna(U(k), static_cast<uint8_t>(p.p[k + 1] - p.p[k]));
        Wk1RotuloIzquierda(U(k), 10, p.Texto(1, k));
        Wk1RotuloIzquierda(U(k), 11, p.Texto(2, k));
    }
    // The order must match the rows written for each station: five labels for the top face, from R
    // + 1; five for the bottom face, from R + 6; and four for shear, from R + 11.
    const char* const rotulos[] = {"M[tm]", "N[t]", "cm2", "\xF8", "+", "M[tm]", "N[t]",
                                   "cm2",   "\xF8", "+",   "Q[t]", "cm2/m", "\xF8", "c/"};
    int32_t R = Fila11Secciones;
    platform::TDataSet& ds = dimh.DataSet();
    // A bar uses rows R to R + 14 and the step of 16 leaves one blank: the first takes 12 to 26
    // and the second starts on 28.
    for (ds.First(); !ds.Eof(); ds.Next(), R += FilasPorBarra11) {
        const Fila f = dimh.Actual();
        const int barra = f.Ent("barr");
        const double largo = f.Num("long");
        Wk1Entero(1, U(R), f.Ent("desc"));
        Wk1Numero(2, U(R), largo);
        for (int i = 1; i <= 6; ++i)
            EscribeCelda(U(2 + i), U(R), Entero(100 * f.Num("par" + std::to_string(i))));
        // The 11 stations divide the bar into ten equal parts: for a length of 5 the columns 10 to
        // 20 read 0, 0.5 and so on up to 5.
        for (int i = 1; i <= EstacionesBarra; ++i)
            Wk1Numero(U(9 + i), U(R), largo * (i - 1) / 10);
        for (int k = 0; k < 14; ++k)
            Wk1RotuloIzquierda(9, U(R + 1 + k), rotulos[k]);
        for (int j = 1; j <= EstacionesBarra; ++j) {
            // The design is computed here from the bar's record, the model and the station's
            // envelope, not read from stored results.
            const DisenoEstacion d = DisenaEstacion(seccion, f, m, diseno_.Envolvente(barra, j));
            const uint16_t c = U(9 + j);
            CaraEnHoja(c, R + 1, d.Sup);
            CaraEnHoja(c, R + 6, d.Inf);
            Wk1Numero(c, U(R + 11), d.Corte.Q);
            Wk1Numero(c, U(R + 12), d.Corte.Fq);
            if (!d.Corte.Verifica) {
                Wk1RotuloDerecha(c, U(R + 13), "N.V.");
                // Moves on to the next station, leaving the spacing cell blank below "N.V.".
                continue;
            }
            Wk1RotuloDerecha(c, U(R + 13), TextoBarras(d.Corte.Ramas, d.Corte.Diametro));
            Wk1RotuloDerecha(c, U(R + 14), Separacion(d.Corte.Separacion));
        }
    }
    // R now stands where another bar would begin, so R + 3 is the same row that FilaPie11 gave for
    // the check at the start.
    Wk1RotuloIzquierda(0, U(R + 3), Opciones.PI1);
    hoja.Cierra();
}

} // namespace shared
