/*
 * Builds the structural report of the frame model twice over: as printed pages through Impresora
 * and as a WK1 worksheet through a HojaWk1. PreparaSecciones copies the print options into section
 * flags, factors and colours, which ImprimeSecciones and EscribeHoja then follow in the same
 * order: geometry, loads, displacements with reactions, internal forces. Printed sections share
 * Linea as the current text row, while the worksheet sections pass a row counter by reference. Row
 * collectors and the deflection and reaction sums serve both outputs, so a change there alters
 * both. Results are read per slot: 1 to NumHipotesis, then two envelope slots.
 */
#include "output/ktx_informe.h"

#include "frame/util/formatting.h"
#include "frame/util/project_context.h"
#include "frame/util/nombres_color.h"
#include "output/wk1_writer.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"

#include <cmath>

namespace ktx {

using frame::FormatoEntero;
using frame::FormatoReal;

namespace {

// Ten columns of seven characters, with the last digit of a number in the sixth. Values formatted
// with "7.1" or "7.2" line up beneath it because TextosHipotesis joins them without separators, so
// the width here and the width in those formats must change together.
const char* const kCabeceraHipotesis =
    "     1      2      3      4      5      6      7      8      9     10 ";

// Entry 0 is the heading and entries 1 to 4 are the rows. The literal is split after \xED because
// a hex escape takes in as many hex digits as follow, and the "da" of the word would otherwise be
// read as part of the character.
const char* const kLeyendaCargas[] = {
    "Cod.  Descripci\xF3n  L1 L2  qN1 qN2  qT1 qT2",
    "1/2   Distribu\xED" "da   X  X   X   X    X   X ",
    "  3   Fuerza        X      X        X     ",
    "  4   Momento       X                     ",
    "  5   Temperatura          X   X          ",
};

// A rotation factor of no size would make the rotational springs infinite: it counts as 1.
double FactorGiro(double g) { return std::fabs(g) < 1e-8 ? 1.0 : g; }

std::string TituloHipotesis(int h) { return "Hip\xF3tesis " + std::to_string(h); }

// An iteration limit of zero or less means a first-order calculation; a positive limit means
// second order.
std::string TextoCalculo(int32_t maxIteraciones)
{
    return maxIteraciones <= 0 ? "CALCULO EN PRIMER ORDEN" : "CALCULO EN SEGUNDO ORDEN";
}

// The unit factor of a load's values by its type.
double FactorTipo(int tipo, const frame::UnidadesGrupo& u)
{
    // Distributed loads (1 and 2) are force per length, 3 is a force and 4 a moment. With F = 10
    // and L = 100, a distributed value of 2 becomes 0.2, a force 20 and a moment 2000. Other
    // types, among them the temperature of type 5, keep their value.
    switch (tipo) {
    case 1:
    case 2: return u.F / u.L;
    case 3: return u.F;
    case 4: return u.F * u.L;
    default: return 1.0;
    }
}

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
    // Rows are numbered from zero, so a cell written in row 9 means ten rows. Taking the maximum
    // makes the count independent of the order in which cells are written, which matters because
    // bar and node numbers are written below the first row of their block.
    void Cuenta(int32_t fila) { filas = std::max(filas, fila + 1); }
};

// Passes each cell on to the WK1 routines. These take no file argument, so the writer works only
// while a HojaAbierta is alive. Row and column are narrowed to 16 bits, where row 65536 would wrap
// to 0; ExportaWk1 therefore checks the row count before it uses this class.
class EscritorWk1 : public HojaWk1 {
public:
    void Izquierda(int32_t c, int32_t f, const std::string& t) override { frame::Wk1RotuloIzquierda(C(c), C(f), t); }
    void Centro(int32_t c, int32_t f, const std::string& t) override { frame::Wk1RotuloCentro(C(c), C(f), t); }
    void Derecha(int32_t c, int32_t f, const std::string& t) override { frame::Wk1RotuloDerecha(C(c), C(f), t); }
    void Entero(int32_t c, int32_t f, int32_t v) override { frame::Wk1Entero(C(c), C(f), v); }
    void Numero(int32_t c, int32_t f, double v) override { frame::Wk1Numero(C(c), C(f), v); }

private:
    static uint16_t C(int32_t v) { return static_cast<uint16_t>(v); }
};

// Ties the open worksheet to a scope: the constructor opens it and the destructor closes it, also
// when a section throws halfway. Copying is forbidden because a second object would close the same
// sheet again.
class HojaAbierta {
public:
    explicit HojaAbierta(const std::string& nombre) { frame::Wk1Abre(nombre); }
    ~HojaAbierta() { frame::Wk1Cierra(); }
    HojaAbierta(const HojaAbierta&) = delete;
    HojaAbierta& operator=(const HojaAbierta&) = delete;
};

} // namespace

// Finds the longest bar in model units. A model without bars, or with bars of no length, raises
// NadaQueImprimir. The flag is only raised here, so a caller must clear it before a new report, as
// ExportaWk1 does.
void InformeKtx::BarraMasLarga()
{
    BarraMayor = 0;
    for (int b = 1; b <= modelo_.NumBarras; ++b)
        BarraMayor = std::max(BarraMayor, modelo_.LongBarra(b));
    if (BarraMayor < 1e-8)
        NadaQueImprimir = 1;
}

// Turns the options into the members that the sections and drawings read. The result sections need
// a project state above 9 besides their check mark, and the load section needs at least one
// hypothesis; without these conditions the tables would read results or factors that do not exist
// yet.
void InformeKtx::PreparaSecciones()
{
    const bool calculado = frame::EstadoProyecto > 9;
    SeccionGeometria = Opciones.IM1;
    SeccionCargas = Opciones.IM2 && NumHipotesis > 0;
    SeccionDesplazamientos = Opciones.IM3 && calculado;
    SeccionSolicitaciones = Opciones.IM4 && calculado;
    const frame::OpcionesImpresion& o = Opciones;
    ColorApoyos = frame::ColorDeTexto(o.CL1);
    ConEstructura = o.D1.Dibuja;
    FactorDistribuidas = o.FCD;
    FactorConcentradas = o.FCN;
    ConCargas = o.D2.Dibuja;
    CargasEnBarras = 1;
    CargasEnNodos = 1;
    ColorCargaDistribuida = frame::ColorDeTexto(o.CLB);
    ColorCargaConcentrada = frame::ColorDeTexto(o.CLO);
    FactorDeformada = o.FDE;
    ConDeformada = o.D3.Dibuja;
    DiagramaMomento = o.DMO;
    DiagramaNormal = o.DNO;
    DiagramaCorte = o.DCO;
    HayDiagramas = o.DMO || o.DNO || o.DCO;
    FactorMomento = o.FSM;
    FactorNormal = o.FSN;
    FactorCorte = o.FSC;
    // The three diagrams share one colour option.
    ColorMomento = ColorNormal = ColorCorte = frame::ColorDeTexto(o.CLS);
    SoloEnvolventes = o.DEV;
    BarraMasLarga();
}

// Starts a drawing block: two rows of space, a page break if the drawing does not fit, then the
// title. With Linea at 30, a drawing of 30 lines, a page of 66 and a margin of 8, the test is 30 +
// 32 > 58, so the page is changed. Zero lines means a drawing that fills a page, so it also asks
// for a new one. No break is made while PieImpreso is set.
void InformeKtx::BloqueDibujo(const frame::DibujoInforme& d, int32_t margen, const std::string& titulo)
{
    Linea += 2;
    if (!PieImpreso && (d.Lineas == 0 || d.Lineas + Linea > Impresora.NroLineas() - margen))
        SaltoPagina();
    Titulo(1, Linea, titulo, false);
    Linea += 2;
}

// Gives the last text row of the drawing area. With Linea at 40, 30 lines asked for, 66 on the
// page and a margin of 4, row 70 is cut to 62. A drawing without a height of its own runs to that
// same limit.
int32_t InformeKtx::UltimaLinea(const frame::DibujoInforme& d, int32_t margen) const
{
    // A drawing taller than the page ends above the footer.
    const int32_t ultima = Impresora.NroLineas() - margen;
    return d.Lineas >= 1 ? std::min(Linea + d.Lineas, ultima) : ultima;
}

// Writes on the row below Linea without moving it, because the first row belongs to the scale text
// and the caller advances past the whole drawing afterwards.
void InformeKtx::LineasFactoresCargas()
{
    Impresora.Texto(1, Linea + 1,
                    "Cargas Distribu\xED" "das: " + FormatoReal("6.2", FactorDistribuidas) + "(t/m por m)");
    Impresora.Texto(55, Linea + 1, "Cargas Concentradas: " + FormatoReal("6.2", FactorConcentradas) + "(t por m)");
}

void InformeKtx::TextoEscala()
{
    Impresora.Texto(1, Linea, "Escala 1:" + FormatoReal("4.0", Escala));
}

// The flags must have been set by PreparaSecciones. Each section prints its own heading and
// footer, so any of them can be left out without affecting the others.
void InformeKtx::ImprimeSecciones()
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

void InformeKtx::TituloSeccion(const std::string& titulo)
{
    Linea += 1;
    Titulo(1, Linea, titulo, true);
}

// Uses rows U to U + 5 and leaves Linea alone, so that a sketch can be placed beside it; the
// caller advances Linea past both.
void InformeKtx::BloqueUnidades(int32_t U, const frame::UnidadesGrupo& u)
{
    Impresora.Negrita();
    Impresora.Texto(22, U, "Unidades");
    Impresora.Normal();
    Impresora.Texto(22, U + 2, "Fuerza   : " + u.SF);
    Impresora.Texto(22, U + 3, "Longitud : " + u.SL);
    Impresora.Texto(22, U + 4, "Giro     : " + u.SG);
    Impresora.Caja(21, U + 1, 37, U + 5);
}

// Sketches the global axes in a window from -10 to 110, which leaves a border around the 100-unit
// axes for the labels. The arrowhead at the top of the arc points towards +X, so a positive
// rotation is clockwise, the same sense SumaReacciones uses for moments. The font is restored at
// the end because FuenteMundo sized it for this sketch and not for text rows.
void InformeKtx::EjesGlobales(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2)
{
    auto& p = Impresora;
    p.AreaEnCeldas(columna1, linea1, columna2, linea2);
    p.Ventana(-10, -10, 110, 110);
    p.Orientacion(0);
    p.FuenteMundo(20);
    p.Linea(0, 0, 100, 0);
    p.Linea(0, 0, 0, 100);
    p.TextoXY("+Y", 0, 100);
    p.TextoXY("+X", 100, 0);
    p.Arco(35, 25, 65, 75, 50, 75, 65, 50);
    p.TextoXY("+", 55, 75);
    p.Triangulo(50, 70, 50, 80, 55, 75);
    p.RestauraFuente();
}

void InformeKtx::TextoOrden()
{
    Linea += 2;
    Impresora.Texto(1, Linea, TextoCalculo(modelo_.MaxIteraciones));
    Linea += 2;
}

// Joins the values of the hypotheses that exist, one fixed-width field each. With three hypotheses
// and "7.1" the text is 21 characters long, and the remaining columns of the heading stay blank.
std::string InformeKtx::TextosHipotesis(const std::string& spec, const std::function<double(int)>& valor) const
{
    std::string texto;
    for (int h = 1; h <= NumHipotesis; ++h)
        texto += FormatoReal(spec, valor(h));
    return texto;
}

// The envelope lies in the two slots after the last hypothesis, minimum first: with three
// hypotheses it reads slots 4 and 5. It must follow NumHipotesis and not the ten columns of the
// heading.
std::string InformeKtx::Envolvente(const std::string& spec, const std::function<double(int)>& valor) const
{
    return FormatoReal(spec, valor(NumHipotesis + 1)) + FormatoReal(spec, valor(NumHipotesis + 2));
}

// Prints units, axes, nodes, bars and supports, then the drawing if one is wanted. Model values
// are converted to the units of group U1 just as they are printed; the model itself is not
// changed. HojaGeometria repeats the same conversions for the worksheet, so both must be kept in
// step.
void InformeKtx::ImprimeGeometria()
{
    const TKantra& m = modelo_;
    const frame::UnidadesGrupo& u = Opciones.U1;
    auto& p = Impresora;
    Encabezado();
    TituloSeccion("GEOMETRIA");
    Linea += 3;
    const int32_t U = Linea;
    BloqueUnidades(U, u);
    EjesGlobales(45, U - 1, 70, U + 5);
    Linea = U + 6;

    // The column list has one entry more than the headings: the last is the right edge of the
    // table. The text positions in the loop repeat these columns and must move with them.
    frame::TablaInforme nodos{std::to_string(m.NumNodos) + " Nodos", {2, 8, 25, 42, 53},
                              {" Nodo", "       -X-", "       -Y-", " Articulado"}, {}, false, 0};
    IniciaTabla(nodos);
    for (int n = 1; n <= m.NumNodos; ++n) {
        AntesDeFila(nodos, 3);
        // Loops run over the model's own 1-based index, while the report shows the number held in
        // NodoNro or BarraNro.
        p.Texto(2, Linea, FormatoEntero("5", m.NodoNro[n]));
        p.Texto(8, Linea, FormatoReal("15.2", m.NodoX[n] * u.L));
        p.Texto(25, Linea, FormatoReal("15.2", m.NodoY[n] * u.L));
        p.Texto(42, Linea, m.NodoArt[n] == 1 ? "     SI" : "     --");
        ++Linea;
    }
    CierraTabla(nodos);
    Linea += 2;
    SaltoSiPasa(10);

    frame::TablaInforme barras{std::to_string(m.NumBarras) + " Barras", {2, 9, 12, 15, 26, 39, 52, 65},
                               {" Barra", " Ai", " Aj", "    L", "     E", "     F", "     J"}, {}, false, 0};
    IniciaTabla(barras);
    for (int b = 1; b <= m.NumBarras; ++b) {
        AntesDeFila(barras, 3);
        // The release code is a sum: 2 for a hinge at end i and 1 for one at end j. Code 3 prints
        // SI in both columns and code 0 in neither.
        const int rel = m.BarraRel[b];
        const int sec = m.BarraSec[b];
        const int mat = m.BarraMat[b];
        // An index below 1 means that the bar has no material or section. Its properties are then
        // printed as zero and the tables are not indexed.
        const double E = mat >= 1 ? m.Materiales.Mat[mat].E : 0.0;
        const double F = sec >= 1 ? m.Secciones.Sec[sec].F : 0.0;
        const double J = sec >= 1 ? m.Secciones.Sec[sec].J : 0.0;
        p.Texto(2, Linea, FormatoEntero("6", m.BarraNro[b]));
        p.Texto(9, Linea, rel == 2 || rel == 3 ? " SI" : " --");
        p.Texto(12, Linea, rel == 1 || rel == 3 ? " SI" : " --");
        p.Texto(15, Linea, FormatoReal("10.2", m.LongBarra(b) * u.L));
        // E is force per area, so it takes the force factor and is divided twice by the length
        // factor. F is an area and J a length to the fourth power. With F = 10 and L = 100, an E
        // of 2000000 prints as 2000 and an area of 0.09 as 900.
        p.Texto(26, Linea, FormatoReal("12.2", E * u.F / u.L / u.L));
        p.Texto(39, Linea, FormatoReal("12.6", F * u.L * u.L));
        p.Texto(52, Linea, FormatoReal("12.8", J * u.L * u.L * u.L * u.L));
        ++Linea;
    }
    CierraTabla(barras);
    Linea += 2;
    SaltoSiPasa(8);

    frame::TablaInforme apoyos{std::to_string(m.NumApoyos) + " Restricciones",
                               {2, 7, 11, 15, 19, 28, 37, 46, 56, 66, 76},
                               {" Nodo", " R-X", " R-Y", " R-G", "   Cor-X", "   Cor-Y", "   Cor-G", "   KApo-X",
                                "   KAPo-Y", "   KApo-G"},
                               {},
                               false,
                               0};
    IniciaTabla(apoyos);
    // The same factor multiplies the imposed rotation and divides the rotational spring below, so
    // it must not be zero.
    const double g = FactorGiro(u.G);
    for (int r = 1; r <= m.NumApoyos; ++r) {
        AntesDeFila(apoyos, 3);
        // The support code holds one bit per direction: 4 for X, 2 for Y and 1 for the rotation.
        // Code 6 holds both displacements and leaves the rotation free; code 7 holds the three.
        const int cod = m.ApoyoCod[r];
        p.Texto(2, Linea, FormatoEntero("5", m.NodoNro[m.ApoyoNodo[r]]));
        p.Texto(7, Linea, cod & 4 ? "  X" : "  -");
        p.Texto(11, Linea, cod & 2 ? "  X" : "  -");
        p.Texto(15, Linea, cod & 1 ? "  X" : "  -");
        p.Texto(19, Linea, FormatoReal("8.3", m.Cedimientos.CX[r] * u.L));
        p.Texto(28, Linea, FormatoReal("8.3", m.Cedimientos.CY[r] * u.L));
        p.Texto(37, Linea, FormatoReal("8.3", m.Cedimientos.CG[r] * g));
        // Linear springs are force per length. The rotational one is moment per rotation, hence F
        // times L divided by the rotation factor.
        p.Texto(46, Linea, FormatoReal("9.2", m.Resortes.KX[r] * u.F / u.L));
        p.Texto(56, Linea, FormatoReal("9.2", m.Resortes.KY[r] * u.F / u.L));
        p.Texto(66, Linea, FormatoReal("9.2", m.Resortes.KG[r] * u.F * u.L / g));
        ++Linea;
    }
    CierraTabla(apoyos);
    // Drawings are left out of a text output, which gets the tables alone.
    if (ConEstructura && !SalidaTexto) {
        const frame::DibujoInforme& d = Opciones.D1;
        BloqueDibujo(d, 8, "Estructura");
        NumerosNodos = 1;
        NumerosBarras = 1;
        // The area is set up before anything is drawn in it, and the number flags before
        // DibujaEstructura. The zero passed to both stands for the undeformed shape.
        AreaDibujo(1, Linea + 1, Impresora.NroColumnas(), UltimaLinea(d, 4), 0, d.Escala);
        DibujaEstructura(0);
        Impresora.RestauraFuente();
        TextoEscala();
    }
    PiePagina();
}

// Lists the bar loads acting in hypothesis h, already multiplied by the factor of their load state
// and converted to the units of group U2. A load is skipped when its state has no weight in the
// hypothesis or its definition is not found, so the list can be shorter than the model's load
// table, or empty.
std::vector<InformeKtx::CargaBarraFila> InformeKtx::CargasBarraHipotesis(int h)
{
    const TKantra& m = modelo_;
    const frame::UnidadesGrupo& u = Opciones.U2;
    std::vector<CargaBarraFila> filas;
    for (int i = 1; i <= m.CargasBarra.Num; ++i) {
        const TCargaBarra& c = m.CargasBarra.Item[i];
        const double f = m.FactorHip[h][c.Estado];
        if (std::fabs(f) <= 1e-8)
            continue;
        const std::optional<frame::Fila> def = cargas_.Busca(std::to_string(c.Carga));
        if (!def)
            continue;
        const int b = c.Barra;
        const double L = m.LongBarra(b);
        const double t = m.AnguloBarra(b);
        // Angles are in radians. A definition marked in "long" gives its angle relative to the
        // bar, so the bar's angle is added to make it global; otherwise the angle is global
        // already. The subtraction of t further down then works for both cases.
        const double a = def->Num("long") > 0.9 ? def->Num("angu") + t : def->Num("angu");
        CargaBarraFila fila;
        fila.barra = m.BarraNro[b];
        fila.tipo = def->Ent("tipo");
        const double k = FactorTipo(fila.tipo, u);
        const double q1 = def->Num("vqu1") * f * k;
        const double q2 = def->Num("vqu2") * f * k;
        // Positions are stored as percentages of the bar length: 25 on a bar of length 6 gives 1.5
        // before the unit factor.
        fila.L1 = def->Num("lon1") * L / 100 * u.L;
        fila.L2 = def->Num("lon2") * L / 100 * u.L;
        if (fila.tipo == 5) {
            // A temperature has no direction: its values are printed as given.
            fila.qN1 = q1;
            fila.qN2 = q2;
        } else {
            // N is across the bar and T along it. An upward global load has angle 0; on a bar
            // inclined 30 degrees a value of 10 gives qN = 10 cos(-30) = 8.66 and qT = 10 sin(30)
            // = 5. For a load given relative to the bar, t cancels out and the slope has no
            // effect.
            fila.qN1 = q1 * std::cos(a - t);
            fila.qN2 = q2 * std::cos(a - t);
            fila.qT1 = q1 * std::sin(t - a);
            fila.qT2 = q2 * std::sin(t - a);
        }
        filas.push_back(fila);
    }
    return filas;
}

// Lists the node loads of hypothesis h by walking the load table. The return statements leave only
// the current record, and the walk goes on with the next.
std::vector<InformeKtx::CargaNodoFila> InformeKtx::CargasNodoHipotesis(int h)
{
    const TKantra& m = modelo_;
    const frame::UnidadesGrupo& u = Opciones.U2;
    std::vector<CargaNodoFila> filas;
    cargasNodo_.Recorre([&](const frame::Fila& r) {
        const int estado = r.Ent("esta");
        const int nodo = r.Ent("nodo");
        // State and node come from table records, so both are checked before they index the
        // factors and the node numbers.
        if (estado < 1 || estado > MaxEstados || nodo < 1 || nodo > m.NumNodos)
            return;
        const double f = m.FactorHip[h][estado];
        if (std::fabs(f) <= 1e-8)
            return;
        filas.push_back({m.NodoNro[nodo], r.Num("carx") * f * u.F, r.Num("cary") * f * u.F,
                         r.Num("carg") * f * u.F * u.L});
    });
    return filas;
}

// Prints the legend and sketch, then for each hypothesis a table of bar loads and one of node
// loads, and last the load drawings, one per hypothesis. A hypothesis without loads still gets its
// two tables, with no rows.
void InformeKtx::ImprimeCargas()
{
    platform::HourglassCursor reloj;
    auto& p = Impresora;
    FactoresCargas();
    Encabezado();
    TituloSeccion("CARGAS");
    Linea += 3;
    const int32_t U = Linea;
    BloqueUnidades(U, Opciones.U2);
    p.AreaEnCeldas(45, U - 1, 70, U + 6);
    p.Ventana(-10, -10, 110, 110);
    p.Orientacion(0);
    p.FuenteMundo(20);
    p.AnchoLapiz(2);
    // The heavy line is the bar, from i on the left to j on the right. T runs along it and N
    // across it, which is the meaning of the qT and qN columns below.
    p.Linea(10, 10, 90, 10);
    p.AnchoLapiz(1);
    p.Linea(0, 10, 100, 10);
    p.TextoXY("+T", 100, 10);
    p.Linea(10, 10, 10, 100);
    p.TextoXY("+N", 10, 100);
    p.Elipse(8, 5, 12, 15);
    p.TextoXY("i", 5, 5);
    p.Elipse(88, 5, 92, 15);
    p.TextoXY("j", 95, 5);
    p.Arco(35, 25, 65, 75, 50, 75, 65, 50);
    p.TextoXY("+", 55, 75);
    p.Triangulo(50, 70, 50, 80, 55, 75);
    p.Linea(10, 0, 50, 0);
    p.Triangulo(50, -5, 50, 5, 55, 0);
    p.TextoXY("L+", 55, 0);
    p.RestauraFuente();
    Linea += 7;
    const int32_t G = Linea;
    p.Texto(22, G, kLeyendaCargas[0]);
    // The heading stands at row G and the rule under it at G + 1, so the four rows start at G + 2
    // and end at G + 5, inside the box that closes at G + 6.
    for (int k = 1; k <= 4; ++k)
        p.Texto(22, G + 1 + k, kLeyendaCargas[k]);
    p.Caja(21, G - 1, 64, G + 6);
    p.LineaHorizontal(21, 64, G + 1);
    Linea += 7;

    // Lives until the method returns, so it covers each walk of the node load table made by
    // CargasNodoHipotesis in the loop.
    frame::ControlesInactivos inactivos(cargasNodo_);
    for (int h = 1; h <= NumHipotesis; ++h) {
        SaltoSiPasa(10);
        Linea += 2;
        Titulo(1, Linea, TituloHipotesis(h), false);
        Linea += 2;
        frame::TablaInforme barras{"Cargas en Barras",
                                   {2, 8, 14, 25, 36, 47, 58, 69, 80},
                                   {" Barra", " Cod.", "       L1", "       L2", "       qN1", "       qN2",
                                    "       qT1", "       qT2"},
                                   {},
                                   false,
                                   0};
        IniciaTabla(barras);
        for (const CargaBarraFila& c : CargasBarraHipotesis(h)) {
            AntesDeFila(barras, 3);
            p.Texto(2, Linea, FormatoEntero("6", c.barra));
            p.Texto(8, Linea, FormatoEntero("5", c.tipo));
            p.Texto(14, Linea, FormatoReal("10.3", c.L1));
            p.Texto(25, Linea, FormatoReal("10.3", c.L2));
            p.Texto(36, Linea, FormatoReal("10.3", c.qN1));
            p.Texto(47, Linea, FormatoReal("10.3", c.qN2));
            p.Texto(58, Linea, FormatoReal("10.3", c.qT1));
            p.Texto(69, Linea, FormatoReal("10.3", c.qT2));
            ++Linea;
        }
        CierraTabla(barras);
        Linea += 2;
        SaltoSiPasa(10);
        frame::TablaInforme nodos{"Cargas en Nodos", {2, 7, 18, 29, 40},
                                  {" Nodo", "       F-X", "       F-Y", "   Momento"}, {}, false, 0};
        IniciaTabla(nodos);
        for (const CargaNodoFila& c : CargasNodoHipotesis(h)) {
            AntesDeFila(nodos, 3);
            p.Texto(2, Linea, FormatoEntero("5", c.nodo));
            p.Texto(7, Linea, FormatoReal("10.2", c.FX));
            p.Texto(18, Linea, FormatoReal("10.2", c.FY));
            p.Texto(29, Linea, FormatoReal("10.2", c.M));
            ++Linea;
        }
        CierraTabla(nodos);
    }
    if (ConCargas && !SalidaTexto) {
        const frame::DibujoInforme& d = Opciones.D2;
        for (int h = 1; h <= NumHipotesis; ++h) {
            // The drawing methods take no hypothesis as an argument; it is chosen through this
            // member, which must be set before they are called.
            Hipotesis = h;
            BloqueDibujo(d, 7, "Cargas " + TituloHipotesis(h));
            NumerosNodos = 0;
            NumerosBarras = 0;
            AreaDibujo(1, Linea + 5, p.NroColumnas(), UltimaLinea(d, 3), 0, d.Escala);
            // The loads go first so that the structure is drawn over them.
            DibujaCargas(0);
            DibujaEstructura(0);
            p.RestauraFuente();
            TextoEscala();
            LineasFactoresCargas();
            // Moves past the drawing: from row 20 a drawing of 30 lines leads to row 50. One
            // without a height took the rest of the page, so Linea goes to the last row and
            // nothing more is written over it.
            Linea = d.Lineas < 1 ? p.NroLineas() : Linea + d.Lineas;
        }
    }
    PiePagina();
}

// Projects the displacements of both end nodes on the bar's normal, (-sin a, cos a). For a
// horizontal bar this is DY; for a vertical one, at 90 degrees, it is -DX.
std::pair<double, double> InformeKtx::ExtremosFlecha(int barra, int slot) const
{
    const TKantra& m = modelo_;
    const double a = m.AnguloBarra(barra);
    auto transversal = [&](int nodo) {
        const TResNodo& d = m.ResNodo(slot, nodo);
        return -std::sin(a) * d.DX() + std::cos(a) * d.DY();
    };
    return {transversal(m.BarraI[barra]), transversal(m.BarraJ[barra])};
}

// Measures the deflection from the straight line between the displaced ends, so that movement of
// the whole bar does not count. With ends at 0 and 10 the line is at 5 in the middle (k = 6); an
// elastic value of 8 there gives -3. The largest of the eleven points by size is returned with its
// sign, so callers take the absolute value before printing.
double InformeKtx::FlechaMaxima(int barra, int slot) const
{
    const auto [ei, ej] = ExtremosFlecha(barra, slot);
    const TResBarra& r = modelo_.ResBarra(slot, barra);
    double flecha = 0;
    for (int k = 1; k <= 11; ++k) {
        const double d = ei + (ej - ei) * (k - 1) / 10.0 - r.at(GrupoElastica, k);
        if (std::fabs(d) > std::fabs(flecha))
            flecha = d;
    }
    return flecha;
}

// Adds up the reactions of one slot, with moments taken about the node of the first support.
// Without supports it returns before reading that node.
InformeKtx::Sumas InformeKtx::SumaReacciones(int slot) const
{
    const TKantra& m = modelo_;
    Sumas s;
    if (m.NumApoyos < 1)
        return s;
    const int n1 = m.ApoyoNodo[1];
    for (int r = 1; r <= m.NumApoyos; ++r) {
        const int n = m.ApoyoNodo[r];
        const double rx = m.Reacciones.RX(slot, r);
        const double ry = m.Reacciones.RY(slot, r);
        s.X += rx;
        s.Y += ry;
        // Clockwise moments are positive. A horizontal reaction of 10 placed 3 above the first
        // support adds 30; a vertical one of 10 placed 4 to its right adds -40. The cast makes the
        // coordinate differences be computed in double.
        s.M += m.Reacciones.RM(slot, r) + (double(m.NodoY[n]) - m.NodoY[n1]) * rx
               - (double(m.NodoX[n]) - m.NodoX[n1]) * ry;
    }
    return s;
}

// Prints node displacements, support reactions with their sum and, as options, the elastic line,
// the largest deflection and the deformed drawings. Displacements use the length and rotation of
// group U3; reactions use the force of U3, with the length of U5 for their moments.
void InformeKtx::ImprimeDesplazamientos()
{
    platform::HourglassCursor reloj;
    const TKantra& m = modelo_;
    const frame::OpcionesImpresion& o = Opciones;
    auto& p = Impresora;
    FactoresCargas();
    Encabezado();
    TituloSeccion("DESPLAZAMIENTOS Y REACCIONES");
    TextoOrden();
    const int32_t U = Linea;
    p.Negrita();
    p.Texto(22, U, "Unidades Desplazamientos");
    p.Normal();
    p.Texto(22, U + 1, "Longitud : " + o.U3.SL);
    p.Texto(22, U + 2, "Giro     : " + o.U3.SG);
    p.Negrita();
    p.Texto(22, U + 3, "Unidades Reacciones");
    p.Normal();
    p.Texto(22, U + 4, "Fuerza   : " + o.U3.SF);
    p.Texto(22, U + 5, "Longitud : " + o.U5.SL);
    p.Caja(21, U - 1, 46, U + 6);
    EjesGlobales(49, U - 1, 74, U + 5);
    Linea += 7;

    frame::TablaInforme nodos{std::to_string(m.NumNodos) + " Nodos", {2, 7, 11, 82, 89, 96},
                              {" Nodo", " Cor", kCabeceraHipotesis, "   Min", "   Max"}, {82}, true, 0};
    IniciaTabla(nodos);
    const char* const coordenadas[] = {"  X ", "  Y ", "  G "};
    for (int n = 1; n <= m.NumNodos; ++n) {
        // A node takes three rows, X, Y and G, with its number on the middle one; the step of 4
        // leaves a blank row between nodes.
        AntesDeFila(nodos, 6);
        for (int c = 0; c < 3; ++c) {
            if (c == 1)
                p.Texto(2, Linea + 1, FormatoEntero("5", m.NodoNro[n]));
            const double factor = c == 2 ? o.U3.G : o.U3.L;
            auto valor = [&](int s) { return m.ResNodo(s, n).values[static_cast<std::size_t>(c)] * factor; };
            p.Texto(7, Linea + c, coordenadas[c]);
            p.Texto(11, Linea + c, TextosHipotesis("7.2", valor));
            p.Texto(82, Linea + c, Envolvente("7.2", valor));
        }
        Linea += 4;
    }
    CierraTabla(nodos);
    Linea += 2;
    SaltoSiPasa(8);

    frame::TablaInforme apoyos{std::to_string(m.NumApoyos) + " Nodos Restringidos", {2, 7, 11, 82, 90, 98},
                               {" Nodo", " Cor", kCabeceraHipotesis, "     Min", "     Max"}, {82}, true, 0};
    IniciaTabla(apoyos);
    const char* const reacciones[] = {"  X ", "  Y ", "  M "};
    const double factores[] = {o.U3.F, o.U3.F, o.U3.F * o.U5.L};
    for (int r = 1; r <= m.NumApoyos; ++r) {
        AntesDeFila(apoyos, 3);
        for (int c = 0; c < 3; ++c) {
            if (c == 1)
                p.Texto(2, Linea + 1, FormatoEntero("5", m.NodoNro[m.ApoyoNodo[r]]));
            // Reaction components are numbered from 1 here, unlike the displacement values above,
            // which are indexed from 0; hence c + 1.
            auto valor = [&](int s) { return m.Reacciones.at(c + 1, s, r) * factores[c]; };
            p.Texto(7, Linea + c, reacciones[c]);
            p.Texto(11, Linea + c, TextosHipotesis("7.1", valor));
            p.Texto(82, Linea + c, Envolvente("8.2", valor));
        }
        Linea += 4;
    }
    // The sum has no Min and Max. The extremes of different supports can come from different
    // hypotheses, so adding them would not give the total of any one loading.
    AntesDeFila(apoyos, 3);
    for (int c = 0; c < 3; ++c) {
        if (c == 1)
            p.Texto(2, Linea + 1, " Suma");
        auto valor = [&](int s) {
            const Sumas suma = SumaReacciones(s);
            return (c == 0 ? suma.X : c == 1 ? suma.Y : suma.M) * factores[c];
        };
        p.Texto(7, Linea + c, reacciones[c]);
        p.Texto(11, Linea + c, TextosHipotesis("7.1", valor));
    }
    Linea += 4;
    CierraTabla(apoyos);

    if (o.E11) {
        SaltoSiPasa(14);
        Linea += 2;
        frame::TablaInforme elastica{"El\xE1stica", {2, 8, 13, 84, 91, 98},
                                     {" Barra", "  L-x", kCabeceraHipotesis, "   Min", "   Max"}, {84}, true, 0};
        IniciaTabla(elastica);
        for (int b = 1; b <= m.NumBarras; ++b) {
            AntesDeFila(elastica, 14);
            // Eleven points divide the bar into tenths: on a bar of length 6 they fall at 0, 0.6,
            // 1.2 and so on up to 6. The bar number goes on the row of the seventh point, and the
            // step of 12 adds a blank row.
            for (int k = 1; k <= 11; ++k) {
                if (k == 7)
                    p.Texto(2, Linea + 6, FormatoEntero("6", m.BarraNro[b]));
                auto valor = [&](int s) { return m.ResBarra(s, b).at(GrupoElastica, k) * o.U3.L; };
                p.Texto(8, Linea + k - 1, FormatoReal("5.1", m.LongBarra(b) / 10 * (k - 1)));
                p.Texto(13, Linea + k - 1, TextosHipotesis("7.1", valor));
                p.Texto(84, Linea + k - 1, Envolvente("7.1", valor));
            }
            Linea += 12;
        }
        CierraTabla(elastica);
    }

    if (o.FMA) {
        SaltoSiPasa(8);
        Linea += 2;
        frame::TablaInforme flecha{"Flecha M\xE1xima", {2, 13, 91, 98}, {" Barra", kCabeceraHipotesis, "   Max"},
                                   {91}, false, 0};
        IniciaTabla(flecha);
        for (int b = 1; b <= m.NumBarras; ++b) {
            AntesDeFila(flecha, 8);
            // Keeps the largest deflection by size over the hypotheses. The envelope slots are not
            // used, because a deflection measured from the chord has to come from the ends and the
            // elastic line of one same loading.
            double mayor = 0;
            std::string textos;
            for (int h = 1; h <= NumHipotesis; ++h) {
                const double d = FlechaMaxima(b, h);
                textos += FormatoReal("7.1", std::fabs(d) * o.U3.L);
                if (std::fabs(d) > std::fabs(mayor))
                    mayor = d;
            }
            p.Texto(2, Linea, FormatoEntero("6", m.BarraNro[b]));
            p.Texto(13, Linea, textos);
            p.Texto(91, Linea, FormatoReal("7.1", std::fabs(mayor) * o.U3.L));
            ++Linea;
        }
        CierraTabla(flecha);
    }
    if (ConDeformada && !SalidaTexto) {
        const frame::DibujoInforme& d = o.D3;
        for (int h = 1; h <= NumHipotesis; ++h) {
            Hipotesis = h;
            BloqueDibujo(d, 6, "Desplazamientos " + TituloHipotesis(h));
            NumerosNodos = 0;
            NumerosBarras = 0;
            // The same deformation factor goes to the area, the loads and the structure, so the
            // loads are drawn on the displaced frame.
            AreaDibujo(1, Linea + 4, p.NroColumnas(), UltimaLinea(d, 4), FactorDeformada, d.Escala);
            DibujaCargas(FactorDeformada);
            DibujaEstructura(FactorDeformada);
            p.RestauraFuente();
            TextoEscala();
            p.Texto(55, Linea, "Factor Deformada   : " + FormatoReal("4.0", FactorDeformada));
            LineasFactoresCargas();
            Linea = d.Lineas < 1 ? p.NroLineas() : Linea + d.Lineas;
        }
    }
    PiePagina();
}

// Prints one internal force for the bars in one of two layouts. With once set a bar takes eleven
// rows, one per tenth of its length; otherwise three, for end i, the span value t and end j.
// umbral is passed on to AntesDeFila and is chosen by the caller to suit the taller or shorter
// block.
void InformeKtx::TablaSolicitaciones(const std::string& titulo, int grupo, double factor, bool once,
                                     int32_t umbral)
{
    const TKantra& m = modelo_;
    auto& p = Impresora;
    frame::TablaInforme tabla{titulo, {2, 8, 13, 84, 91, 98},
                              {" Barra", " Nodo", kCabeceraHipotesis, "   Min", "   Max"}, {84}, true, 0};
    IniciaTabla(tabla);
    for (int b = 1; b <= m.NumBarras; ++b) {
        AntesDeFila(tabla, umbral);
        if (once) {
            for (int k = 1; k <= 11; ++k) {
                if (k == 7)
                    p.Texto(2, Linea + 6, FormatoEntero("6", m.BarraNro[b]));
                auto valor = [&](int s) { return m.ResBarra(s, b).at(grupo, k) * factor; };
                p.Texto(8, Linea + k - 1, FormatoReal("5.1", m.LongBarra(b) / 10 * (k - 1)));
                p.Texto(13, Linea + k - 1, TextosHipotesis("7.1", valor));
                p.Texto(84, Linea + k - 1, Envolvente("7.1", valor));
            }
            Linea += 12;
            continue;
        }
        // The model gives the three values together, so they are fetched for each cell and one is
        // picked: 0 for i, 1 for t and 2 for j. A group that is neither moment nor shear is
        // treated as normal force.
        auto tres = [&](int s, int cual) {
            double vi = 0, vt = 0, vj = 0;
            if (grupo == GrupoMomento)
                m.ValoresMomento(s, b, vi, vt, vj);
            else if (grupo == GrupoCorte)
                m.ValoresCorte(s, b, vi, vt, vj);
            else
                m.ValoresNormal(s, b, vi, vt, vj);
            return (cual == 0 ? vi : cual == 1 ? vt : vj) * factor;
        };
        for (int c = 0; c < 3; ++c) {
            if (c == 1)
                p.Texto(2, Linea + 1, FormatoEntero("6", m.BarraNro[b]));
            p.Texto(8, Linea + c,
                    c == 0   ? FormatoEntero("5", m.NodoNro[m.BarraI[b]])
                    : c == 1 ? std::string("  -t-")
                             : FormatoEntero("5", m.NodoNro[m.BarraJ[b]]));
            auto valor = [&](int s) { return tres(s, c); };
            p.Texto(13, Linea + c, TextosHipotesis("7.1", valor));
            p.Texto(84, Linea + c, Envolvente("7.1", valor));
        }
        Linea += 4;
    }
    CierraTabla(tabla);
}

// Prints the sign convention and the three force tables, then the diagrams by hypothesis and for
// the envelope. FactoresDiagramas runs first because the diagram pages use the factors
// FactorMomento, FactorNormal and FactorCorte.
void InformeKtx::ImprimeSolicitaciones()
{
    platform::HourglassCursor reloj;
    auto& p = Impresora;
    const frame::UnidadesGrupo& u = Opciones.U4;
    FactoresDiagramas();
    Encabezado();
    TituloSeccion("SOLICITACIONES");
    TextoOrden();
    const int32_t U = Linea;
    BloqueUnidades(U, u);
    p.AreaEnCeldas(45, U - 1, 85, U + 6);
    p.Ventana(0, 0, 14, 4);
    p.Orientacion(0);
    p.FuenteMundo(0.6);
    p.AnchoLapiz(2);
    // The heavy line is the bar, and the arrows around it show the positive sense of N, Q and M at
    // each end.
    p.Linea(4.5, 2, 9, 2);
    p.AnchoLapiz(1);
    p.Linea(0.5, 2, 3.5, 2);
    p.TextoXY("N+", 0, 1.5);
    p.Triangulo(0, 2, 0.5, 2.3, 0.5, 1.7);
    p.Linea(10, 2, 13.5, 2);
    p.TextoXY("N+", 13.5, 1.5);
    p.Triangulo(14, 2, 13.5, 2.3, 13.5, 1.7);
    p.Linea(4, 0.5, 4, 3.5);
    p.TextoXY("Q+", 4.5, 0.5);
    p.Triangulo(4, 0, 3.7, 0.5, 4.3, 0.5);
    p.Linea(9.5, 0.5, 9.5, 3.5);
    p.TextoXY("Q+", 10, 3.5);
    p.Triangulo(9.5, 4, 9.2, 3.5, 9.8, 3.5);
    p.Elipse(4.4, 2.1, 4.6, 1.9);
    p.TextoXY("i", 4.5, 1.8);
    p.Elipse(8.9, 2.1, 9.1, 1.9);
    p.TextoXY("j", 9, 1.8);
    p.Arco(5, 2.5, 7, 1.5, 6, 2.5, 6, 1.5);
    p.TextoXY("M+", 5, 3.2);
    p.Triangulo(6.2, 2.5, 6, 2.7, 6, 2.3);
    p.Arco(6.5, 2.5, 8.5, 1.5, 7.5, 1.5, 7.5, 2.5);
    p.TextoXY("M+", 8, 3.2);
    p.Triangulo(7.2, 2.5, 7.5, 2.7, 7.5, 2.3);
    p.RestauraFuente();
    Linea += 7;

    const bool once = Opciones.S11;
    // Fourteen rows suit the block of eleven points and six the block of three; the breaks between
    // tables add two more for the spacing.
    const int32_t c = once ? 14 : 6;
    TablaSolicitaciones("Momento", GrupoMomento, u.F * u.L, once, c);
    Linea += 2;
    SaltoSiPasa(c + 2);
    TablaSolicitaciones("Corte", GrupoCorte, u.F, once, c);
    Linea += 2;
    SaltoSiPasa(c + 2);
    TablaSolicitaciones("Normal", GrupoNormal, u.F, once, c);
    SaltoSiPasa(c + 2);
    if (HayDiagramas && !SalidaTexto) {
        // The choices are read from Opciones because PaginaDiagrama overwrites DiagramaMomento,
        // DiagramaNormal and DiagramaCorte. After the first page those members describe only the
        // diagram just drawn.
        const bool momento = Opciones.DMO, normal = Opciones.DNO, corte = Opciones.DCO;
        auto paginas = [&](const std::string& cual) {
            if (momento)
                PaginaDiagrama("Momento " + cual, GrupoMomento, FactorMomento, " tm por m");
            if (normal)
                PaginaDiagrama("Normal " + cual, GrupoNormal, FactorNormal, " t por m");
            if (corte)
                PaginaDiagrama("Corte " + cual, GrupoCorte, FactorCorte, " t por m");
        };
        if (!Opciones.DEV) {
            SoloEnvolventes = 0;
            for (int h = 1; h <= NumHipotesis; ++h) {
                Hipotesis = h;
                Linea += 2;
                paginas(TituloHipotesis(h));
            }
        }
        // With a single hypothesis the envelope would only repeat it, so it needs at least two.
        // Hipotesis then points to the first envelope slot, and SoloEnvolventes tells the drawing
        // to work in envelope mode.
        if (NumHipotesis > 1) {
            SoloEnvolventes = 1;
            Hipotesis = NumHipotesis + 1;
            Linea += 2;
            paginas("Envolvente");
        }
    }
    PiePagina();
}

// Draws one diagram of one group for the hypothesis chosen in Hipotesis. The page test is that of
// BloqueDibujo with a fixed margin of 5, but the two rows of space are left to the caller, so
// several diagrams of one hypothesis follow without extra gaps.
void InformeKtx::PaginaDiagrama(const std::string& titulo, int grupo, double factor, const char* unidad)
{
    auto& p = Impresora;
    const frame::DibujoInforme& d = Opciones.D4;
    if (!PieImpreso && (d.Lineas == 0 || d.Lineas + Linea > p.NroLineas() - 5))
        SaltoPagina();
    Titulo(1, Linea, titulo, false);
    Linea += 2;
    AreaDibujo(1, Linea + 3, p.NroColumnas(), UltimaLinea(d, 4), 0, d.Escala);
    NumerosNodos = 0;
    NumerosBarras = 0;
    // Exactly one of the three flags is on for a known group, so a page never mixes diagrams. They
    // keep these values after the return.
    DiagramaMomento = grupo == GrupoMomento;
    DiagramaNormal = grupo == GrupoNormal;
    DiagramaCorte = grupo == GrupoCorte;
    DibujaDiagramas();
    DibujaEstructura(0);
    p.RestauraFuente();
    TextoEscala();
    p.Texto(1, Linea + 1, "Factor  :" + FormatoReal("6.2", factor) + unidad);
    Linea = d.Lineas < 1 ? p.NroLineas() : Linea + d.Lineas;
}

// The worksheet.

void InformeKtx::ExportaWk1(const frame::OpcionesImpresion& opciones, const std::string& nombre)
{
    // Cleared before the options are read because BarraMasLarga only raises it; a value left by an
    // earlier report would otherwise block this one.
    NadaQueImprimir = 0;
    LeeOpciones(opciones);
    if (!HaySeccion())
        NadaQueImprimir = 1;
    if (NadaQueImprimir) {
        platform::messageBoxService().show(frame::kNadaQueImprimir, "", platform::MbOk);
        Estado("");
        return;
    }
    platform::HourglassCursor reloj;
    // The sheet is produced twice by the same code: first into a counter, then into the file. The
    // count therefore matches what will be written, and a report that is too long is refused
    // before the file is opened. A sheet of exactly FilasWk1 rows is accepted.
    ContadorFilas contador;
    EscribeHoja(contador);
    if (contador.filas > FilasWk1) {
        Estado("");
        platform::messageBoxService().show("La planilla tendr\xED" "a " + std::to_string(contador.filas)
                                               + " filas y una planilla WK1 admite " + std::to_string(FilasWk1)
                                               + ": elija menos secciones o detalles.",
                                           "", platform::MbOk);
        return;
    }
    {
        // The inner block closes the sheet before the status text is cleared.
        HojaAbierta abierta(nombre);
        EscritorWk1 escritor;
        EscribeHoja(escritor);
    }
    Estado("");
}

// Writes the sheet from top to bottom into whatever HojaWk1 it is given. r is the next free row,
// and each section moves it on, so a section that is left out leaves no gap. It has to give the
// same rows for the same options, because ExportaWk1 relies on two equal passes.
int32_t InformeKtx::EscribeHoja(HojaWk1& hoja)
{
    Estado("Planilla de C\xE1" "lculo ..");
    hoja.Izquierda(0, 1, frame::TextoEncabezado(Opciones.CA1, frame::NombreProyecto));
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

namespace {

// Fills rows r to r + 4 and leaves r to the caller, like its printed counterpart.
void UnidadesHoja(HojaWk1& hoja, int32_t r, const frame::UnidadesGrupo& u)
{
    hoja.Izquierda(1, r, "Unidades");
    hoja.Izquierda(1, r + 2, "Fuerza   : " + u.SF);
    hoja.Izquierda(1, r + 3, "Longitud : " + u.SL);
    hoja.Izquierda(1, r + 4, "Giro     : " + u.SG);
}

} // namespace

// Writes the tables of ImprimeGeometria as numeric cells, without rounding to a print format.
// Section titles go in column 0 and data starts in column 1. The unit conversions, the release and
// support codes and the zero for a missing section or material are those of the printed table.
void InformeKtx::HojaGeometria(HojaWk1& hoja, int32_t& r)
{
    const TKantra& m = modelo_;
    const frame::UnidadesGrupo& u = Opciones.U1;
    r += 1;
    hoja.Izquierda(0, r, "GEOMETRIA");
    r += 3;
    UnidadesHoja(hoja, r, u);
    r += 6;
    r += 2;
    hoja.Izquierda(1, r, "Nodos");
    r += 1;
    hoja.Derecha(1, r, "Nodo");
    hoja.Derecha(2, r, "-X-");
    hoja.Derecha(3, r, "-Y-");
    hoja.Centro(4, r, "Articulado");
    r += 1;
    for (int n = 1; n <= m.NumNodos; ++n) {
        hoja.Entero(1, r, m.NodoNro[n]);
        hoja.Numero(2, r, m.NodoX[n] * u.L);
        hoja.Numero(3, r, m.NodoY[n] * u.L);
        hoja.Centro(4, r, m.NodoArt[n] == 1 ? "SI" : "--");
        r += 1;
    }
    r += 2;
    hoja.Izquierda(1, r, "Barras");
    r += 1;
    hoja.Derecha(1, r, "Barra");
    hoja.Centro(2, r, "Ai");
    hoja.Centro(3, r, "Aj");
    hoja.Derecha(4, r, "L");
    hoja.Derecha(5, r, "E");
    hoja.Derecha(6, r, "F");
    hoja.Derecha(7, r, "J");
    r += 1;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const int rel = m.BarraRel[b];
        const int sec = m.BarraSec[b];
        const int mat = m.BarraMat[b];
        hoja.Entero(1, r, m.BarraNro[b]);
        hoja.Centro(2, r, rel == 2 || rel == 3 ? "SI" : "--");
        hoja.Centro(3, r, rel == 1 || rel == 3 ? "SI" : "--");
        hoja.Numero(4, r, m.LongBarra(b) * u.L);
        hoja.Numero(5, r, (mat >= 1 ? m.Materiales.Mat[mat].E : 0.0) * u.F / u.L / u.L);
        hoja.Numero(6, r, (sec >= 1 ? m.Secciones.Sec[sec].F : 0.0) * u.L * u.L);
        hoja.Numero(7, r, (sec >= 1 ? m.Secciones.Sec[sec].J : 0.0) * u.L * u.L * u.L * u.L);
        r += 1;
    }
    r += 2;
    hoja.Izquierda(1, r, "Restricciones");
    r += 1;
    hoja.Derecha(1, r, "Nodo");
    hoja.Centro(2, r, "R-X");
    hoja.Centro(3, r, "R-Y");
    hoja.Centro(4, r, "R-G");
    hoja.Derecha(5, r, "Cor-X");
    hoja.Derecha(6, r, "Cor-Y");
    hoja.Derecha(7, r, "Cor-G");
    hoja.Derecha(8, r, "KApo-X");
    hoja.Derecha(9, r, "KAPo-Y");
    hoja.Derecha(10, r, "KApo-G");
    r += 1;
    const double g = FactorGiro(u.G);
    for (int a = 1; a <= m.NumApoyos; ++a) {
        const int cod = m.ApoyoCod[a];
        hoja.Entero(1, r, m.NodoNro[m.ApoyoNodo[a]]);
        hoja.Centro(2, r, cod & 4 ? "X" : "-");
        hoja.Centro(3, r, cod & 2 ? "X" : "-");
        hoja.Centro(4, r, cod & 1 ? "X" : "-");
        hoja.Numero(5, r, m.Cedimientos.CX[a] * u.L);
        hoja.Numero(6, r, m.Cedimientos.CY[a] * u.L);
        hoja.Numero(7, r, m.Cedimientos.CG[a] * g);
        hoja.Numero(8, r, m.Resortes.KX[a] * u.F / u.L);
        hoja.Numero(9, r, m.Resortes.KY[a] * u.F / u.L);
        hoja.Numero(10, r, m.Resortes.KG[a] * u.F * u.L / g);
        r += 1;
    }
}

// Takes its rows from the same collectors as the printed tables, so both outputs show the same
// loads with the same factors and units.
void InformeKtx::HojaCargas(HojaWk1& hoja, int32_t& r)
{
    r += 3;
    hoja.Izquierda(0, r, "CARGAS");
    r += 1;
    UnidadesHoja(hoja, r, Opciones.U2);
    r += 7;
    hoja.Izquierda(1, r, kLeyendaCargas[0]);
    for (int k = 1; k <= 4; ++k)
        hoja.Izquierda(1, r + 1 + k, kLeyendaCargas[k]);
    r += 7;
    frame::ControlesInactivos inactivos(cargasNodo_);
    for (int h = 1; h <= NumHipotesis; ++h) {
        r += 2;
        hoja.Izquierda(1, r, TituloHipotesis(h));
        r += 1;
        hoja.Izquierda(1, r, "Cargas en Barras");
        r += 2;
        // Column counter for the headings; it is reset to 1 for the node table. The order of the
        // names must match the column numbers written in the loop.
        int32_t c = 1;
        for (const char* t : {"Barra", "Cod.", "L1", "L2", "qN1", "qN2", "qT1", "qT2"})
            hoja.Derecha(c++, r, t);
        r += 1;
        for (const CargaBarraFila& f : CargasBarraHipotesis(h)) {
            hoja.Entero(1, r, f.barra);
            hoja.Entero(2, r, f.tipo);
            hoja.Numero(3, r, f.L1);
            hoja.Numero(4, r, f.L2);
            hoja.Numero(5, r, f.qN1);
            hoja.Numero(6, r, f.qN2);
            hoja.Numero(7, r, f.qT1);
            hoja.Numero(8, r, f.qT2);
            r += 1;
        }
        r += 2;
        hoja.Izquierda(1, r, "Cargas en Nodos");
        r += 1;
        c = 1;
        for (const char* t : {"Nodo", "F-X", "F-Y", "Momento"})
            hoja.Derecha(c++, r, t);
        r += 1;
        for (const CargaNodoFila& f : CargasNodoHipotesis(h)) {
            hoja.Entero(1, r, f.nodo);
            hoja.Numero(2, r, f.FX);
            hoja.Numero(3, r, f.FY);
            hoja.Numero(4, r, f.M);
            r += 1;
        }
    }
}

// The columns are fixed: hypothesis h goes in column 2 + h and the envelope in 13 and 14, however
// many hypotheses the project has. This leaves room for ten; with a larger MaxHipotesis the
// numbers would run into the Min column.
void InformeKtx::CabeceraResultados(HojaWk1& hoja, int32_t r, const std::string& clave, const std::string& segunda)
{
    hoja.Derecha(1, r, clave);
    hoja.Derecha(2, r, segunda);
    for (int h = 1; h <= MaxHipotesis; ++h)
        hoja.Entero(2 + h, r, h);
    hoja.Derecha(13, r, "Min");
    hoja.Derecha(14, r, "Max");
}

void InformeKtx::HojaDesplazamientos(HojaWk1& hoja, int32_t& r)
{
    const TKantra& m = modelo_;
    const frame::OpcionesImpresion& o = Opciones;
    const int n = NumHipotesis;
    // Writes one row of results; c is the row here, not the column. Columns of hypotheses that do
    // not exist stay empty, and the envelope always goes in 13 and 14, under the headings of
    // CabeceraResultados.
    auto fila = [&](int32_t c, const std::function<double(int)>& valor) {
        for (int s = 1; s <= n; ++s)
            hoja.Numero(2 + s, c, valor(s));
        hoja.Numero(13, c, valor(n + 1));
        hoja.Numero(14, c, valor(n + 2));
    };
    r += 3;
    hoja.Izquierda(0, r, "DESPLAZAMIENTOS Y REACCIONES");
    r += 1;
    hoja.Izquierda(0, r, TextoCalculo(m.MaxIteraciones));
    r += 2;
    hoja.Izquierda(1, r, "Unidades Desplazamientos");
    hoja.Izquierda(1, r + 1, "Longitud : " + o.U3.SL);
    hoja.Izquierda(1, r + 2, "Giro     : " + o.U3.SG);
    hoja.Izquierda(1, r + 4, "Unidades Reacciones");
    hoja.Izquierda(1, r + 5, "Fuerza   : " + o.U3.SF);
    hoja.Izquierda(1, r + 6, "Longitud : " + o.U5.SL);
    r += 8;
    hoja.Izquierda(1, r, "Nodos");
    r += 1;
    CabeceraResultados(hoja, r, "Nodo", "Cor");
    r += 1;
    const char* const coordenadas[] = {"X", "Y", "G"};
    for (int nodo = 1; nodo <= m.NumNodos; ++nodo) {
        // The number goes on the middle one of the three rows, as on the printed page.
        hoja.Entero(1, r + 1, m.NodoNro[nodo]);
        for (int c = 0; c < 3; ++c) {
            const double factor = c == 2 ? o.U3.G : o.U3.L;
            hoja.Centro(2, r + c, coordenadas[c]);
            fila(r + c, [&](int s) { return m.ResNodo(s, nodo).values[static_cast<std::size_t>(c)] * factor; });
        }
        r += 4;
    }
    r += 4;
    hoja.Izquierda(1, r, "Nodos Restringidos");
    r += 1;
    CabeceraResultados(hoja, r, "Nodo", "Cor");
    r += 1;
    const char* const reacciones[] = {"X", "Y", "M"};
    const double factores[] = {o.U3.F, o.U3.F, o.U3.F * o.U5.L};
    for (int a = 1; a <= m.NumApoyos; ++a) {
        hoja.Entero(1, r + 1, m.NodoNro[m.ApoyoNodo[a]]);
        for (int c = 0; c < 3; ++c) {
            hoja.Izquierda(2, r + c, reacciones[c]);
            fila(r + c, [&](int s) { return m.Reacciones.at(c + 1, s, a) * factores[c]; });
        }
        r += 4;
    }
    hoja.Izquierda(1, r + 1, "Suma");
    for (int c = 0; c < 3; ++c)
        hoja.Izquierda(2, r + c, reacciones[c]);
    // The sum is computed once per hypothesis and its three components are written together.
    // Columns 13 and 14 stay empty, as in the printed table.
    for (int h = 1; h <= n; ++h) {
        const Sumas s = SumaReacciones(h);
        hoja.Numero(2 + h, r, s.X * factores[0]);
        hoja.Numero(2 + h, r + 1, s.Y * factores[1]);
        hoja.Numero(2 + h, r + 2, s.M * factores[2]);
    }
    r += 4;
    if (o.E11) {
        r += 4;
        hoja.Derecha(1, r, "Elastica");
        r += 1;
        CabeceraResultados(hoja, r, "Barra", "L-x");
        r += 1;
        for (int b = 1; b <= m.NumBarras; ++b) {
            // Row r + 6 is that of the seventh point, since point k is written in row r + k - 1.
            hoja.Entero(1, r + 6, m.BarraNro[b]);
            for (int k = 1; k <= 11; ++k) {
                hoja.Numero(2, r + k - 1, m.LongBarra(b) / 10 * (k - 1));
                fila(r + k - 1, [&](int s) { return m.ResBarra(s, b).at(GrupoElastica, k) * o.U3.L; });
            }
            r += 12;
        }
    }
    if (o.FMA) {
        // This table writes its own heading because it has no second key column and no minimum;
        // column 2 stays empty so that the hypotheses keep their columns.
        r += 4;
        hoja.Derecha(1, r, "Flecha M\xE1xima");
        r += 1;
        hoja.Derecha(1, r, "Barra");
        for (int h = 1; h <= MaxHipotesis; ++h)
            hoja.Entero(2 + h, r, h);
        hoja.Derecha(14, r, "Max");
        r += 1;
        for (int b = 1; b <= m.NumBarras; ++b) {
            hoja.Entero(1, r, m.BarraNro[b]);
            double mayor = 0;
            for (int h = 1; h <= n; ++h) {
                const double d = FlechaMaxima(b, h);
                hoja.Numero(2 + h, r, std::fabs(d) * o.U3.L);
                if (std::fabs(d) > std::fabs(mayor))
                    mayor = d;
            }
            hoja.Numero(14, r, std::fabs(mayor) * o.U3.L);
            r += 1;
        }
    }
}

// Writes moment, shear and normal force with one loop over a small list that pairs each title with
// its group and unit factor. The order and the two layouts, eleven points or i, t and j, are those
// of TablaSolicitaciones.
void InformeKtx::HojaSolicitaciones(HojaWk1& hoja, int32_t& r)
{
    const TKantra& m = modelo_;
    const frame::UnidadesGrupo& u = Opciones.U4;
    const int n = NumHipotesis;
    r += 1;
    hoja.Izquierda(0, r, "SOLICITACIONES");
    r += 1;
    hoja.Izquierda(0, r, TextoCalculo(m.MaxIteraciones));
    r += 2;
    UnidadesHoja(hoja, r, u);
    r += 7;
    struct Tabla {
        const char* titulo;
        int grupo;
        double factor;
    };
    const Tabla tablas[] = {{"Momento", GrupoMomento, u.F * u.L}, {"Corte", GrupoCorte, u.F},
                            {"Normal", GrupoNormal, u.F}};
    for (const Tabla& t : tablas) {
        r += 2;
        if (t.grupo == GrupoMomento)
            hoja.Izquierda(1, r, t.titulo);
        else
            hoja.Derecha(1, r, t.titulo);
        r += 1;
        CabeceraResultados(hoja, r, "Barra", "Nodo");
        r += 1;
        for (int b = 1; b <= m.NumBarras; ++b) {
            // Applies the table's unit factor as it writes, so the functions passed to it must
            // return model values; converting there as well would apply the factor twice.
            auto fila = [&](int32_t c, const std::function<double(int)>& valor) {
                for (int s = 1; s <= n; ++s)
                    hoja.Numero(2 + s, c, valor(s) * t.factor);
                hoja.Numero(13, c, valor(n + 1) * t.factor);
                hoja.Numero(14, c, valor(n + 2) * t.factor);
            };
            if (Opciones.S11) {
                hoja.Entero(1, r + 6, m.BarraNro[b]);
                for (int k = 1; k <= 11; ++k) {
                    hoja.Numero(2, r + k - 1, m.LongBarra(b) / 10 * (k - 1));
                    fila(r + k - 1, [&](int s) { return m.ResBarra(s, b).at(t.grupo, k); });
                }
                r += 12;
                continue;
            }
            auto tres = [&](int s, int cual) {
                double vi = 0, vt = 0, vj = 0;
                if (t.grupo == GrupoMomento)
                    m.ValoresMomento(s, b, vi, vt, vj);
                else if (t.grupo == GrupoCorte)
                    m.ValoresCorte(s, b, vi, vt, vj);
                else
                    m.ValoresNormal(s, b, vi, vt, vj);
                return cual == 0 ? vi : cual == 1 ? vt : vj;
            };
            hoja.Entero(1, r + 1, m.BarraNro[b]);
            // The three rows carry the number of the node at end i, the mark -t- for the span
            // value and the node at end j, matching the order 0, 1, 2 in which tres picks its
            // values.
            hoja.Entero(2, r, m.NodoNro[m.BarraI[b]]);
            hoja.Derecha(2, r + 1, "-t-");
            hoja.Entero(2, r + 2, m.NodoNro[m.BarraJ[b]]);
            for (int c = 0; c < 3; ++c)
                fila(r + c, [&](int s) { return tres(s, c); });
            r += 4;
        }
    }
}

} // namespace ktx
