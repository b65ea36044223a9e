/*
 * Builds the parts of a project report that do not depend on the kind of structure, as printed
 * pages and as worksheet cells. PreparaSecciones turns the options into switches and working
 * values, and both ImprimeSecciones and EscribeHoja then walk the same four section switches,
 * calling the hooks that a derived report supplies. The printing side shares Linea, the current
 * line, which its methods read and move, while the sheet side hands a row r from one section to
 * the next. ExportaWk1 runs EscribeHoja twice, first into a row counter and then into the real
 * writer, so the hooks must produce the same cells both times. Numbers bound for the sheet are
 * rounded by ValorHoja on their way out.
 */
#include "output/informe_proyecto.h"

#include "output/wk1_writer.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "structure/util/nombres_color.h"
#include "structure/util/project_context.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace shared {

namespace {

// Counts the rows a sheet needs, writing nothing.
class ContadorFilas : public HojaWk1 {
public:
    void Izquierda(int32_t, int32_t fila, const std::string&) override { Cuenta(fila); }
    void Centro(int32_t, int32_t fila, const std::string&) override { Cuenta(fila); }
    void Derecha(int32_t, int32_t fila, const std::string&) override { Cuenta(fila); }
    void Entero(int32_t, int32_t fila, int32_t) override { Cuenta(fila); }
    void Numero(int32_t, int32_t fila, double) override { Cuenta(fila); }
    int32_t filas = 0;

private:
    // Rows count from 0, so a cell in row 8191 means 8192 rows. The maximum is kept because cells
    // need not arrive in row order.
    void Cuenta(int32_t fila) { filas = std::max(filas, fila + 1); }
};

// Passes each cell on to the Wk1 functions. Those calls name no sheet, which is why ExportaWk1
// constructs its Wk1Hoja before using this class.
class EscritorWk1 : public HojaWk1 {
public:
    void Izquierda(int32_t c, int32_t f, const std::string& t) override { Wk1RotuloIzquierda(C(c), C(f), t); }
    void Centro(int32_t c, int32_t f, const std::string& t) override { Wk1RotuloCentro(C(c), C(f), t); }
    void Derecha(int32_t c, int32_t f, const std::string& t) override { Wk1RotuloDerecha(C(c), C(f), t); }
    void Entero(int32_t c, int32_t f, int32_t v) override { Wk1Entero(C(c), C(f), v); }
    void Numero(int32_t c, int32_t f, double v) override { Wk1Numero(C(c), C(f), v); }

private:
    // The cast would wrap a negative value or one above 65535. ExportaWk1 has already limited the
    // rows to FilasWk1 by the time this class is used.
    static uint16_t C(int32_t v) { return static_cast<uint16_t>(v); }
};

void EscribeRotulo(HojaWk1& hoja, int32_t columna, int32_t fila, const Rotulo& r)
{
    switch (r.alineacion) {
    case Alineacion::Izquierda: hoja.Izquierda(columna, fila, r.texto); break;
    case Alineacion::Centro: hoja.Centro(columna, fila, r.texto); break;
    case Alineacion::Derecha: hoja.Derecha(columna, fila, r.texto); break;
    }
}

// Tests one bit of a restriction code. With the bits 4, 2 and 1 taken in that order, code 5 marks
// the first and third columns and leaves the second unmarked.
std::string Marca(int32_t codigo, int32_t bit, const char* si, const char* no) { return codigo & bit ? si : no; }

} // namespace

// Moves the field's decimals by the power of ten nearest to the unit factor, then rounds to that
// many. A field of 4 decimals with factor 100 keeps 2, and with factor 0.001 it keeps 7.
double ValorHoja(const NumeroHoja& numero)
{
    const double v = numero.valor;
    // Only the size of the factor matters here; a negative one shifts the decimals like its
    // positive counterpart.
    const double factor = std::fabs(numero.factor);
    if (!std::isfinite(v))
        return v;
    // A factor of 0 or one that is not finite gives no usable logarithm, so it leaves the decimals
    // as they are. The logarithm is rounded to the nearest integer: a factor of 9.81 takes away
    // one decimal, a factor of 3 none.
    const int decimales = numero.decimales
        - (factor > 0 && std::isfinite(factor) ? static_cast<int>(std::lround(std::log10(factor))) : 0);
    // Adding 0 turns a rounded -0 into 0.
    if (decimales < 0) {
        // Negative decimals round to the left of the point: 2 decimals with factor 10000 give -2,
        // a step of 100, and 1234 becomes 1200.
        const double paso = std::pow(10.0, -decimales);
        return std::round(v / paso) * paso + 0.0;
    }
    // The decimal text the field would hold, read back: the double nearest to that decimal.
    char texto[512];
    // A double has at most 309 digits before the point, so the buffer leaves room for about 200
    // decimals. If the text still does not fit, the value goes out unrounded. to_chars writes no
    // terminating zero, so the reading back must stop at escrito.ptr.
    const auto escrito = std::to_chars(texto, texto + sizeof texto, v, std::chars_format::fixed, decimales);
    double redondeado = v;
    if (escrito.ec != std::errc() || std::from_chars(texto, escrito.ptr, redondeado).ec != std::errc())
        return v;
    return redondeado + 0.0;
}

double DecimalDeSimple(float valor)
{
    if (!std::isfinite(valor))
        return valor;
    char texto[64];
    // The argument must stay a float: as a double, 0.1f would print as 0.10000000149011612 instead
    // of 0.1, because the shortest text is chosen for the type that is passed.
    const auto escrito = std::to_chars(texto, texto + sizeof texto, valor);
    double decimal = valor;
    if (escrito.ec != std::errc() || std::from_chars(texto, escrito.ptr, decimal).ec != std::errc())
        return valor;
    return decimal;
}

int DecimalesCampo(const EsquemaTabla& esquema, std::string_view campo)
{
    const Campo* c = esquema.campo(campo);
    if (!c)
        throw std::logic_error("no field " + std::string(campo) + " in " + esquema.componente);
    return c->decimales;
}

// Table cells from EscribeCelda and result groups from EscribeGrupo both come through here, so
// they are rounded by the same rule.
void EscribeNumero(HojaWk1& hoja, int32_t columna, int32_t fila, const NumeroHoja& numero)
{
    hoja.Numero(columna, fila, ValorHoja(numero));
}

// The last branch takes whatever is left to be a Rotulo. A further alternative added to Celda
// needs its own branch, or std::get throws.
void EscribeCelda(HojaWk1& hoja, int32_t columna, int32_t fila, const Celda& celda)
{
    if (const auto* e = std::get_if<int32_t>(&celda))
        hoja.Entero(columna, fila, *e);
    else if (const auto* n = std::get_if<NumeroHoja>(&celda))
        EscribeNumero(hoja, columna, fila, *n);
    else
        EscribeRotulo(hoja, columna, fila, std::get<Rotulo>(celda));
}

std::string TituloHipotesis(int h) { return "Hip\xF3tesis " + std::to_string(h); }

// A limit of 0 or less means first order; a limit of 1 already counts as second order.
std::string TextoCalculo(int32_t maxIteraciones)
{
    return maxIteraciones <= 0 ? "CALCULO EN PRIMER ORDEN" : "CALCULO EN SEGUNDO ORDEN";
}

// DibujosPorHipotesis leaves the node and bar numbers switched off and Hipotesis at the last one
// drawn, so these values have to be set again before the next report.
void InformeProyecto::ValoresIniciales()
{
    TamanoArticulacion = 5;
    TamanoApoyo = 15;
    NumerosNodos = 1;
    NumerosBarras = 1;
    TamanoLetra = 15;
    Hipotesis = 1;
}

void InformeProyecto::PreparaSecciones()
{
    // The result sections open from state 10 upwards.
    const bool calculado = EstadoProyecto > 9;
    const OpcionesImpresion& o = Opciones;
    SeccionGeometria = o.IM1;
    SeccionCargas = o.IM2 && NumHipotesis > 0;
    SeccionDesplazamientos = o.IM3 && calculado;
    SeccionSolicitaciones = o.IM4 && calculado;
    ColorApoyos = ColorDeTexto(o.CL1);
    ConEstructura = o.D1.Dibuja;
    FactorDistribuidas = o.FCD;
    FactorConcentradas = o.FCN;
    ConCargas = o.D2.Dibuja;
    // Loads on bars and on nodes are switched on here whatever the options say; only ConCargas
    // follows the record.
    CargasEnBarras = 1;
    CargasEnNodos = 1;
    ColorCargaDistribuida = ColorDeTexto(o.CLB);
    ColorCargaConcentrada = ColorDeTexto(o.CLO);
    FactorDeformada = o.FDE;
    ConDeformada = o.D3.Dibuja;
    DiagramaMomento = o.DMO;
    DiagramaNormal = o.DNO;
    DiagramaCorte = o.DCO;
    HayDiagramas = o.DMO || o.DNO || o.DCO;
    FactorMomento = o.FSM;
    FactorNormal = o.FSN;
    FactorCorte = o.FSC;
    // The three diagrams share a single colour option.
    ColorMomento = ColorNormal = ColorCorte = ColorDeTexto(o.CLS);
    SoloEnvolventes = o.DEV;
    // Finds BarraMayor, and marks the report as having nothing to print when the model has no bar
    // of any length.
    BarraMasLarga();
}

// Keeps the order of EscribeHoja, so the paper and the worksheet present the sections alike.
void InformeProyecto::ImprimeSecciones()
{
    if (SeccionGeometria)
        ImprimeGeometria();
    if (SeccionCargas)
        ImprimeCargas();
    if (SeccionDesplazamientos)
        ImprimeDesplazamientos();
    if (SeccionSolicitaciones)
        ImprimeSolicitaciones();
}

void InformeProyecto::TituloSeccion(const std::string& titulo)
{
    Linea += 1;
    Titulo(1, Linea, titulo, true);
}

// The units box does not move Linea, which stays on the "Unidades" line. The caller uses the
// returned line to place things beside the box and must itself move Linea below it.
int32_t InformeProyecto::SeccionConUnidades(const std::string& titulo, const std::vector<std::string>& unidades)
{
    Encabezado();
    TituloSeccion(titulo);
    Linea += 3;
    BloqueUnidades(Linea, unidades);
    return Linea;
}

void InformeProyecto::TextoOrden(int32_t maxIteraciones)
{
    Linea += 2;
    Impresora.Texto(1, Linea, TextoCalculo(maxIteraciones));
    Linea += 2;
}

std::vector<std::string> InformeProyecto::Unidades(const UnidadesGrupo& u)
{
    return {"Fuerza   : " + u.SF, "Longitud : " + u.SL, "Giro     : " + u.SG};
}

// The title stands above the frame and the unit lines inside it. With U at 10 and three lines, the
// title is on 10, the frame runs from 11 to 15 and the texts take 12 to 14. Linea is not touched.
void InformeProyecto::BloqueUnidades(int32_t U, const std::vector<std::string>& lineas)
{
    Impresora.Negrita();
    Impresora.Texto(22, U, "Unidades");
    Impresora.Normal();
    const auto n = static_cast<int32_t>(lineas.size());
    for (int32_t k = 0; k < n; ++k)
        Impresora.Texto(22, U + 2 + k, lineas[static_cast<std::size_t>(k)]);
    Impresora.Caja(21, U + 1, 37, U + 2 + n);
}

void InformeProyecto::BloqueUnidadesResultados(int32_t U, const std::vector<std::string>& desplazamientos,
                                               const std::vector<std::string>& reacciones, int32_t abajo)
{
    auto grupo = [this](int32_t linea, const char* titulo, const std::vector<std::string>& lineas) {
        Impresora.Negrita();
        Impresora.Texto(22, linea, titulo);
        Impresora.Normal();
        for (std::size_t k = 0; k < lineas.size(); ++k)
            Impresora.Texto(22, linea + 1 + static_cast<int32_t>(k), lineas[k]);
    };
    grupo(U, "Unidades Desplazamientos", desplazamientos);
    // The second title is always three lines below the first, which leaves room for two
    // displacement lines; a third would land on this title.
    grupo(U + 3, "Unidades Reacciones", reacciones);
    Impresora.Caja(21, U - 1, 46, abajo);
}

// The height altura is in the units of the window just set, not in lines or millimetres.
void InformeProyecto::Icono(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2, double xmin,
                            double ymin, double xmax, double ymax, double altura)
{
    Impresora.AreaEnCeldas(columna1, linea1, columna2, linea2);
    Impresora.Ventana(xmin, ymin, xmax, ymax);
    Impresora.Orientacion(0);
    Impresora.FuenteMundo(altura);
}

// The coordinates turn about the point (50, 50), so Icono must first have set a window centred
// there, such as 0 to 100 on both axes.
void InformeProyecto::GiroPositivo()
{
    Impresora.Arco(35, 25, 65, 75, 50, 75, 65, 50);
    Impresora.TextoXY("+", 55, 75);
    Impresora.Triangulo(50, 70, 50, 80, 55, 75);
}

// Must run before SignosNormal, SignosCorteMomento and ExtremosBarra: their coordinates belong to
// the 14 by 4 window set here, with the bar lying at y 2 from x 4.5 to 9.
void InformeProyecto::IconoBarra(int32_t U)
{
    Icono(45, U - 1, 85, U + 6, 0, 0, 14, 4, 0.6);
    Impresora.AnchoLapiz(2);
    Impresora.Linea(4.5, 2, 9, 2);
    // Back to the thin pen, so that the signs drawn next do not come out as thick as the bar.
    Impresora.AnchoLapiz(1);
}

void InformeProyecto::SignosNormal()
{
    auto& p = Impresora;
    p.Linea(0.5, 2, 3.5, 2);
    p.TextoXY("N+", 0, 1.5);
    p.Triangulo(0, 2, 0.5, 2.3, 0.5, 1.7);
    p.Linea(10, 2, 13.5, 2);
    p.TextoXY("N+", 13.5, 1.5);
    p.Triangulo(14, 2, 13.5, 2.3, 13.5, 1.7);
}

void InformeProyecto::ExtremosBarra()
{
    auto& p = Impresora;
    p.Elipse(4.4, 2.1, 4.6, 1.9);
    p.TextoXY("i", 4.5, 1.8);
    p.Elipse(8.9, 2.1, 9.1, 1.9);
    p.TextoXY("j", 9, 1.8);
}

// The two shear arrows point opposite ways, towards y 0 beside end i and towards y 4 beside end j.
// The moment arcs are centred on the bar at x 6 and x 7.5.
void InformeProyecto::SignosCorteMomento()
{
    auto& p = Impresora;
    p.Linea(4, 0.5, 4, 3.5);
    p.TextoXY("Q+", 4.5, 0.5);
    p.Triangulo(4, 0, 3.7, 0.5, 4.3, 0.5);
    p.Linea(9.5, 0.5, 9.5, 3.5);
    p.TextoXY("Q+", 10, 3.5);
    p.Triangulo(9.5, 4, 9.2, 3.5, 9.8, 3.5);
    ExtremosBarra();
    p.Arco(5, 2.5, 7, 1.5, 6, 2.5, 6, 1.5);
    p.TextoXY("M+", 5, 3.2);
    p.Triangulo(6.2, 2.5, 6, 2.7, 6, 2.3);
    p.Arco(6.5, 2.5, 8.5, 1.5, 7.5, 1.5, 7.5, 2.5);
    p.TextoXY("M+", 8, 3.2);
    p.Triangulo(7.2, 2.5, 7.5, 2.7, 7.5, 2.3);
}

// Nothing separates the texts, so the width in spec sets the column pitch. It has to be 7 to stand
// under kCabeceraHipotesis, where ten texts take 70 of the 71 columns between the stops 11 and 82.
std::string InformeProyecto::TextosHipotesis(const std::string& spec, const std::function<double(int)>& valor) const
{
    std::string texto;
    for (int h = 1; h <= NumHipotesis; ++h)
        texto += FormatoReal(spec, valor(h));
    return texto;
}

// The envelope follows the hypotheses in the result slots: with 3 hypotheses, slot 4 is printed
// under Min and slot 5 under Max.
std::string InformeProyecto::Envolvente(const std::string& spec, const std::function<double(int)>& valor) const
{
    return FormatoReal(spec, valor(NumHipotesis + 1)) + FormatoReal(spec, valor(NumHipotesis + 2));
}

void InformeProyecto::TablaDeFilas(const std::string& titulo, const std::vector<Columna>& columnas, int32_t fin,
                                   int filas, int32_t margen, const std::vector<int32_t>& gruesas)
{
    TablaInforme tabla{titulo, {}, {}, gruesas, false, 0};
    for (const Columna& c : columnas) {
        tabla.paradas.push_back(c.parada);
        tabla.cabeceras.push_back(c.cabecera);
    }
    // The right edge of the table is one stop more than there are columns.
    tabla.paradas.push_back(fin);
    IniciaTabla(tabla, margen);
    for (int i = 1; i <= filas; ++i) {
        // Has to come before the row is written, since it may start a new page and change Linea.
        AntesDeFila(tabla, margen);
        for (const Columna& c : columnas)
            if (c.texto)
                Impresora.Texto(c.parada, Linea, c.texto(i));
        ++Linea;
    }
    CierraTabla(tabla);
}

// The fourth stop, where the envelope begins, gets the thick rule, so paradas needs at least four
// entries.
TablaInforme InformeProyecto::TablaResultados(const std::string& titulo, const std::vector<int32_t>& paradas,
                                              const std::vector<std::string>& cabeceras)
{
    return {titulo, paradas, cabeceras, {paradas[3]}, true, 0};
}

// Lines count from 0 and slots from 1 in grupo.valor. The caller runs AntesDeFila first, because
// nothing in here checks for the end of the page.
void InformeProyecto::ImprimeGrupo(const TablaInforme& tabla, const GrupoResultados& grupo, const char* specHipotesis,
                                   const char* specEnvolvente)
{
    const auto& c = tabla.paradas;
    for (int k = 0; k < 3; ++k) {
        if (k == 1)
            Impresora.Texto(c[0], Linea + 1, grupo.clave);
        auto valor = [&](int s) { return grupo.valor(k, s); };
        Impresora.Texto(c[1], Linea + k, grupo.rotulos[static_cast<std::size_t>(k)]);
        Impresora.Texto(c[2], Linea + k, TextosHipotesis(specHipotesis, valor));
        if (specEnvolvente)
            Impresora.Texto(c[3], Linea + k, Envolvente(specEnvolvente, valor));
    }
    // Three lines of values and one more that separates this group from the next.
    Linea += 4;
}

// Works in millimetres of paper and metres of model with one scale for both axes, so the structure
// is not distorted. The results stay in Escala and in XMin to YMax for the drawing code that
// follows.
void InformeProyecto::AjustaArea(int32_t c1, int32_t l1, int32_t c2, int32_t l2, double xmin, double ymin,
                                 double xmax, double ymax, int32_t fija)
{
    auto& imp = Impresora;
    const double izquierda = imp.ColumnaAMm(c1);
    const double derecha = imp.ColumnaAMm(c2);
    const double arriba = imp.LineaAMm(l1);
    const double abajo = imp.LineaAMm(l2);
    // A block of no width or height cannot be drawn into at any scale: it counts as 1 mm.
    const double ancho = std::max(derecha - izquierda, 1.0);
    const double alto = std::max(abajo - arriba, 1.0);
    // The tighter direction decides, so that the extents fit both ways.
    const double metrosPorMm = std::max((xmax - xmin) / ancho, (ymax - ymin) / alto);
    // For 10 m across 180 mm the ratio is 55.6, which gives 2 + 1 steps of 25, a scale of 1:75. An
    // exact multiple also moves up, 50 becoming 75, which leaves a margin, and extents of no size
    // give 25 rather than 0.
    double n = (std::trunc(1000 * metrosPorMm / 25) + 1) * 25;
    // A fixed scale of 0 means automatic. A smaller one than needed is ignored, as the drawing
    // would not fit: against 75, a fixed 50 changes nothing and a fixed 100 is taken.
    if (std::fabs(double(fija)) > 1e-8 && fija > n)
        n = fija;
    Escala = n;
    // The metres the block covers at 1:n: 180 mm at 1:75 are 13.5 m.
    const double anchoMundo = ancho * n / 1000;
    const double altoMundo = alto * n / 1000;
    // The spare width is shared between both sides. Extents from 0 to 10 in 13.5 m give a window
    // from -1.75 to 11.75.
    XMin = xmin - (anchoMundo - (xmax - xmin)) / 2;
    XMax = XMin + anchoMundo;
    YMin = ymin - (altoMundo - (ymax - ymin)) / 2;
    YMax = YMin + altoMundo;
    // Uses ancho and alto rather than the original corners, so that the 1 mm minimum reaches the
    // paper too and area and window keep the same proportions.
    imp.AreaEnMm(izquierda, arriba, izquierda + ancho, arriba + alto);
    imp.Ventana(XMin, YMin, XMax, YMax);
    imp.Orientacion(0);
    // The letter size is in per mille of the window's height: 15 in a window 20 m high makes
    // letters of 0.3 m.
    imp.FuenteMundo((YMax - YMin) * TamanoLetra / 1000);
}

void InformeProyecto::BloqueDibujo(const DibujoInforme& d, int32_t margen, const std::string& titulo)
{
    Linea += 2;
    if (!PieImpreso && (d.Lineas == 0 || d.Lineas + Linea > Impresora.NroLineas() - margen))
        SaltoPagina();
    Titulo(1, Linea, titulo, false);
    Linea += 2;
}

int32_t InformeProyecto::UltimaLinea(const DibujoInforme& d, int32_t margen) const
{
    // A drawing taller than the page ends above the footer.
    const int32_t ultima = Impresora.NroLineas() - margen;
    return d.Lineas >= 1 ? std::min(Linea + d.Lineas, ultima) : ultima;
}

// Without a height the drawing has used the page to its end, so Linea goes to the last line and
// leaves no room below it.
void InformeProyecto::TrasDibujo(const DibujoInforme& d)
{
    Linea = d.Lineas < 1 ? Impresora.NroLineas() : Linea + d.Lineas;
}

void InformeProyecto::DibujosPorHipotesis(const DibujoInforme& d, int32_t margen, const std::string& titulo, int32_t a,
                                          int32_t z, int32_t f, const std::function<void()>& dibuja,
                                          const std::function<void()>& leyenda)
{
    for (int h = 1; h <= NumHipotesis; ++h) {
        // Set before AreaDibujo and dibuja, which take the slot to draw from this field.
        Hipotesis = h;
        BloqueDibujo(d, margen, titulo + " " + TituloHipotesis(h));
        // Node and bar numbers are left out of these drawings, and the switches stay off after the
        // loop.
        NumerosNodos = 0;
        NumerosBarras = 0;
        AreaDibujo(1, Linea + a, Impresora.NroColumnas(), UltimaLinea(d, z), f, d.Escala);
        dibuja();
        // The area set up a font in world units; the scale and legend are placed by column and
        // line and need the normal one. They are written at Linea, which stays just below the
        // title until TrasDibujo moves it.
        Impresora.RestauraFuente();
        TextoEscala();
        leyenda();
        TrasDibujo(d);
    }
}

void InformeProyecto::TextoEscala()
{
    Impresora.Texto(1, Linea, "Escala 1:" + FormatoReal("4.0", Escala));
}

void InformeProyecto::LineaFactorConcentradas(int32_t linea)
{
    Impresora.Texto(55, linea, "Cargas Concentradas: " + FormatoReal("6.2", FactorConcentradas) + "(t por m)");
}

void InformeProyecto::LineasFactoresCargas()
{
    // The literal is split after \xED because a hexadecimal escape swallows every hexadecimal
    // digit that follows, and both d and a are such digits.
    Impresora.Texto(1, Linea + 1,
                    "Cargas Distribu\xED" "das: " + FormatoReal("6.2", FactorDistribuidas) + "(t/m por m)");
    LineaFactorConcentradas(Linea + 1);
}

void InformeProyecto::LineaFactorDeformada()
{
    Impresora.Texto(55, Linea, "Factor Deformada   : " + FormatoReal("4.0", FactorDeformada));
}

// The worksheet.

void InformeProyecto::ExportaWk1(const OpcionesImpresion& opciones, const std::string& nombre)
{
    if (!HayQueImprimir(opciones))
        return;
    platform::HourglassCursor reloj;
    ContadorFilas contador;
    // The dry run goes through the same code as the real one, so the count cannot drift from what
    // is written later.
    EscribeHoja(contador);
    // Exactly FilasWk1 rows still fit. The footer is part of the count, since EscribeHoja writes
    // it too.
    if (contador.filas > FilasWk1) {
        Estado("");
        platform::messageBoxService().show("La planilla tendr\xED" "a " + std::to_string(contador.filas)
                                               + " filas y una planilla WK1 admite " + std::to_string(FilasWk1)
                                               + ": elija menos secciones o detalles.",
                                           "", platform::MbOk);
        return;
    }
    {
        Wk1Hoja hoja(nombre);
        EscritorWk1 escritor;
        EscribeHoja(escritor);
        hoja.Cierra();
    }
    Estado("");
}

// Rows count from 0: the heading is on row 1 and the first section gets row 4. Each hook receives
// r by reference and must leave it past its own cells, or the next section overwrites them. With
// no section at all the footer falls on row 6 and the result is 7.
int32_t InformeProyecto::EscribeHoja(HojaWk1& hoja)
{
    Estado("Planilla de C\xE1" "lculo ..");
    hoja.Izquierda(0, 1, TextoEncabezado(Opciones.CA1, NombreProyecto));
    int32_t r = 4;
    if (SeccionGeometria)
        HojaGeometria(hoja, r);
    if (SeccionCargas)
        HojaCargas(hoja, r);
    if (SeccionDesplazamientos)
        HojaDesplazamientos(hoja, r);
    if (SeccionSolicitaciones)
        HojaSolicitaciones(hoja, r);
    r += 2;
    hoja.Izquierda(0, r, Opciones.PI1);
    Linea = r;
    return r + 1;
}

// Leaves one row empty under the title, as the printed box does. r is passed by value, so the
// caller has to move past these rows.
void InformeProyecto::UnidadesHoja(HojaWk1& hoja, int32_t r, const std::vector<std::string>& lineas)
{
    hoja.Izquierda(1, r, "Unidades");
    for (std::size_t k = 0; k < lineas.size(); ++k)
        hoja.Izquierda(1, r + 2 + static_cast<int32_t>(k), lineas[k]);
}

void InformeProyecto::CabeceraResultados(HojaWk1& hoja, int32_t r, const std::string& clave,
                                         const std::string& segunda)
{
    hoja.Derecha(1, r, clave);
    hoja.Derecha(2, r, segunda);
    // Slot h is headed in column 2 + h, the column EscribeGrupo writes it in. The ten headings
    // take columns 3 to 12, which fixes the envelope at 13 and 14.
    for (int h = 1; h <= 10; ++h)
        hoja.Entero(2 + h, r, h);
    hoja.Derecha(13, r, "Min");
    hoja.Derecha(14, r, "Max");
}

// Leaves r on the first row after the table. From r 10 with antes 2, entre 2 and 5 rows, the title
// is on 12, the headings on 14, the rows on 15 to 19, and r ends at 20. Each column needs its
// celda function, because calling an empty one throws.
void InformeProyecto::HojaTabla(HojaWk1& hoja, int32_t& r, int32_t antes, const std::string& titulo, int32_t entre,
                                const std::vector<ColumnaHoja>& columnas, int filas)
{
    r += antes;
    hoja.Izquierda(1, r, titulo);
    r += entre;
    for (std::size_t k = 0; k < columnas.size(); ++k)
        EscribeRotulo(hoja, 1 + static_cast<int32_t>(k), r, {columnas[k].alineacion, columnas[k].cabecera});
    r += 1;
    for (int i = 1; i <= filas; ++i) {
        for (std::size_t k = 0; k < columnas.size(); ++k)
            EscribeCelda(hoja, 1 + static_cast<int32_t>(k), r, columnas[k].celda(i));
        r += 1;
    }
}

// Writes three rows from r without moving the caller's row; the callers step 4 to leave a gap
// between groups.
void InformeProyecto::EscribeGrupo(HojaWk1& hoja, int32_t r, const GrupoHoja& grupo, bool conEnvolvente) const
{
    const int n = NumHipotesis;
    EscribeCelda(hoja, 1, r + 1, grupo.clave);
    for (int c = 0; c < 3; ++c) {
        EscribeRotulo(hoja, 2, r + c, {grupo.alineacion, grupo.rotulos[static_cast<std::size_t>(c)]});
        // The value is already in the report's unit. The line's factor does not multiply it again;
        // it only tells ValorHoja how many decimals to keep.
        const auto numero = [&](int s) {
            return NumeroHoja{grupo.valor(c, s), grupo.decimales, grupo.factores[static_cast<std::size_t>(c)]};
        };
        for (int s = 1; s <= n; ++s)
            EscribeNumero(hoja, 2 + s, r + c, numero(s));
        // The envelope has fixed columns whatever the number of hypotheses: with 3 of them,
        // columns 6 to 12 stay empty.
        if (conEnvolvente) {
            EscribeNumero(hoja, 13, r + c, numero(n + 1));
            EscribeNumero(hoja, 14, r + c, numero(n + 2));
        }
    }
}

// The nine headings are taken in threes: marks, settlements, springs. The row function is copied
// into each column, so the columns may outlive the argument, but not whatever that function itself
// refers to.
std::vector<Columna> ColumnasRestricciones(const std::array<std::string, 9>& cabeceras,
                                           const std::function<FilaRestriccion(int)>& fila)
{
    std::vector<Columna> columnas{{2, " Nodo", [fila](int r) { return FormatoEntero("5", fila(r).nodo); }}};
    const int32_t marcas[] = {7, 11, 15};
    const int32_t bits[] = {4, 2, 1};
    for (std::size_t k = 0; k < 3; ++k)
        columnas.push_back({marcas[k], cabeceras[k],
                            [fila, bit = bits[k]](int r) { return Marca(fila(r).codigo, bit, "  X", "  -"); }});
    // Each stop leaves one place more than its text is wide: 9 for the settlements of width 8 and
    // 10 for the springs of width 9.
    const int32_t cedimientos[] = {19, 28, 37};
    const int32_t resortes[] = {46, 56, 66};
    for (std::size_t k = 0; k < 3; ++k)
        columnas.push_back({cedimientos[k], cabeceras[3 + k],
                            [fila, k](int r) { return FormatoReal("8.3", fila(r).cedimientos[k]); }});
    for (std::size_t k = 0; k < 3; ++k)
        columnas.push_back({resortes[k], cabeceras[6 + k],
                            [fila, k](int r) { return FormatoReal("9.2", fila(r).resortes[k]); }});
    return columnas;
}

// Takes the same headings and row function as the printed table. The unit factor travels with each
// number so that its decimals can be worked out when it is written.
std::vector<ColumnaHoja> ColumnasHojaRestricciones(const std::array<std::string, 9>& cabeceras,
                                                   const std::function<FilaRestriccion(int)>& fila,
                                                   const DecimalesHoja& decimales)
{
    std::vector<ColumnaHoja> columnas{{"Nodo", [fila](int r) { return Celda{fila(r).nodo}; }}};
    const int32_t bits[] = {4, 2, 1};
    for (std::size_t k = 0; k < 3; ++k)
        columnas.push_back({cabeceras[k],
                            [fila, bit = bits[k]](int r) {
                                return Celda{Rotulo{Alineacion::Centro, Marca(fila(r).codigo, bit, "X", "-")}};
                            },
                            Alineacion::Centro});
    for (std::size_t k = 0; k < 3; ++k)
        columnas.push_back({cabeceras[3 + k], [fila, k, d = decimales.cedimientos](int r) {
                                // The row function builds the whole row on each call, so the row
                                // is kept to read both the value and its factor from one call.
                                const FilaRestriccion f = fila(r);
                                return Celda{NumeroHoja{f.cedimientos[k], d, f.factoresCedimientos[k]}};
                            }});
    for (std::size_t k = 0; k < 3; ++k)
        columnas.push_back({cabeceras[6 + k], [fila, k, d = decimales.resortes](int r) {
                                const FilaRestriccion f = fila(r);
                                return Celda{NumeroHoja{f.resortes[k], d, f.factoresResortes[k]}};
                            }});
    return columnas;
}

// The columns refer to filas without copying it, so the vector must stay alive and in place until
// the table has been printed; a temporary would leave them dangling. Rows are asked for from 1,
// hence the i - 1.
std::vector<Columna> ColumnasCargasNodo(const std::array<std::string, 3>& cabeceras,
                                        const std::vector<CargaNodoInforme>& filas)
{
    std::vector<Columna> columnas{
        {2, " Nodo", [&filas](int i) { return FormatoEntero("5", filas[static_cast<std::size_t>(i - 1)].nodo); }}};
    const int32_t paradas[] = {7, 18, 29};
    for (std::size_t k = 0; k < 3; ++k)
        columnas.push_back({paradas[k], cabeceras[k], [&filas, k](int i) {
                                return FormatoReal("10.2", filas[static_cast<std::size_t>(i - 1)].valores[k]);
                            }});
    return columnas;
}

// Holds filas by reference under the same condition as ColumnasCargasNodo, while k and decimales
// are copied because they end with this call.
std::vector<ColumnaHoja> ColumnasHojaCargasNodo(const std::array<std::string, 3>& cabeceras,
                                                const std::vector<CargaNodoInforme>& filas, int decimales)
{
    std::vector<ColumnaHoja> columnas{
        {"Nodo", [&filas](int i) { return Celda{filas[static_cast<std::size_t>(i - 1)].nodo}; }}};
    for (std::size_t k = 0; k < 3; ++k)
        columnas.push_back({cabeceras[k], [&filas, k, decimales](int i) {
                                const CargaNodoInforme& f = filas[static_cast<std::size_t>(i - 1)];
                                return Celda{NumeroHoja{f.valores[k], decimales, f.factores[k]}};
                            }});
    return columnas;
}

} // namespace shared
