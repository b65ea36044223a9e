/*
 * Writes the truss project as a printed report, as a spreadsheet and as DXF files. Each printed
 * section prints its heading, units and tables, then its drawings unless the output is plain text.
 * The tables convert model values with the unit factors of their option group, and the running
 * position, Linea on paper or `r` on the sheet, passes from one block to the next. A drawing first
 * has its area fitted by AreaDibujo, which also sets the projection, and is then traced through
 * Linea3D. Load and diagram factors, bar order and colour classes are prepared beforehand and
 * shared by the drawings that follow.
 */
#include "truss/ui/zmx_informe.h"

#include "output/opciones_impresion.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "structure/util/formatting.h"
#include "structure/util/project_context.h"
#include "truss/core/zmx_simbolos.h"
#include "truss/data/zmx_dxf.h"
#include "truss/data/zmx_esquemas.h"

#include <cmath>

namespace zmx {

using shared::Celda;
using shared::DecimalDeSimple;
using shared::FormatoEntero;
using shared::FormatoReal;
using shared::NumeroHoja;
using shared::Punto3D;

namespace {

// The order must match the values given by Restriccion: three restraints, three settlements, three
// springs. The sheet's headings below keep the same order without the padding.
const std::array<std::string, 9> kRestricciones = {" R-X",     " R-Y",     " R-Z",      "   Cor-X", "   Cor-Y",
                                                   "   Cor-Z", "   KApo-X", "   KAPo-Y", "   KApo-Z"};
const std::array<std::string, 9> kRestriccionesHoja = {"R-X",   "R-Y",    "R-Z",    "Cor-X", "Cor-Y",
                                                       "Cor-Z", "KApo-X", "KAPo-Y", "KApo-Z"};
const std::array<std::string, 3> kEjes = {"  X ", "  Y ", "  Z "};
const std::array<std::string, 3> kEjesHoja = {"X", "Y", "Z"};

// Rounding of the automatic factors: halves to even.
double RedondeoPar(double x) { return std::nearbyint(x); }

// The material's modulus and the section's area of a bar, 0 when unassigned.
double ModuloBarra(const TKantra& m, int b)
{
    const int mat = m.BarraMat[b];
    return mat >= 1 ? shared::DecimalDeSimple(m.Materiales.E[mat]) : 0.0;
}

double AreaBarra(const TKantra& m, int b)
{
    const int sec = m.BarraSec[b];
    return sec >= 1 ? shared::DecimalDeSimple(m.Secciones.F[sec]) : 0.0;
}

// The truss has no bar loads; a bar's axial forces are kept in the table of the bars, one field
// per slot.
shared::DecimalesHoja DecimalesZmx()
{
    using shared::DecimalesCampo;
    // Designated initialisers must follow the order in which the structure declares its fields, so
    // a new one has to go in its proper place.
    return {.coordenadas = DecimalesCampo(TablaZmx::NOD, "corx"),
            .cedimientos = DecimalesCampo(TablaZmx::APO, "cedx"),
            .resortes = DecimalesCampo(TablaZmx::APO, "elax"),
            .cargasBarra = 0,
            .cargasNodo = DecimalesCampo(TablaZmx::CANE, "carx"),
            .desplazamientos = DecimalesCampo(TablaZmx::DEN, "defx"),
            .reacciones = DecimalesCampo(TablaZmx::APOR, "reax"),
            .solicitaciones = DecimalesCampo(TablaZmx::BAR, "hip1")};
}

} // namespace

InformeZmx::InformeZmx(shared::TImpresora& impresora, const TKantra& modelo, shared::TablaTrabajo& cargasNodo)
    : InformeProyecto(impresora, DecimalesZmx()), modelo_(modelo), cargasNodo_(cargasNodo)
{
    // The projection is set here so that it is valid before the first drawing asks for it.
    FijaVista3D();
}

void InformeZmx::ValoresIniciales()
{
    // The base class goes first, otherwise its defaults could replace the support size set below.
    InformeProyecto::ValoresIniciales();
    TamanoApoyo = 30;
}

// The tables.

std::vector<shared::Columna> InformeZmx::ColumnasNodos() const
{
    // The column functions run later, once per row: they refer to the model but hold their own
    // copy of the unit factor.
    const TKantra& m = modelo_;
    const double L = Opciones.U1.L;
    return {{2, " Nodo", [&m](int n) { return FormatoEntero("5", m.NodoNro[n]); }},
            {8, "       -X-", [&m, L](int n) { return FormatoReal("15.2", m.NodoX[n] * L); }},
            {25, "       -Y-", [&m, L](int n) { return FormatoReal("15.2", m.NodoY[n] * L); }},
            {42, "       -Z-", [&m, L](int n) { return FormatoReal("15.2", m.NodoZ[n] * L); }}};
}

std::vector<shared::Columna> InformeZmx::ColumnasBarras() const
{
    // BarraI and BarraJ hold internal node positions, so NodoNro turns them into the numbers the
    // user gave. With F = 1000 and L = 100, a modulus of 21000000 prints as 21000000 * 1000 / 100
    // / 100 = 2100000, and an area of 0.001 as 10.
    const TKantra& m = modelo_;
    const shared::UnidadesGrupo u = Opciones.U1;
    return {{2, " Barra", [&m](int b) { return FormatoEntero("6", m.BarraNro[b]); }},
            {9, " Ni", [&m](int b) { return FormatoEntero("6", m.NodoNro[m.BarraI[b]]); }},
            {16, " Nj", [&m](int b) { return FormatoEntero("6", m.NodoNro[m.BarraJ[b]]); }},
            {23, "    L", [&m, u](int b) { return FormatoReal("10.2", m.LongBarra(b) * u.L); }},
            {34, "     E", [&m, u](int b) { return FormatoReal("12.2", ModuloBarra(m, b) * u.F / u.L / u.L); }},
            {47, "     F", [&m, u](int b) { return FormatoReal("12.6", AreaBarra(m, b) * u.L * u.L); }}};
}

// Gives one support's row, already in the chosen units, to both the printed table and the sheet.
// Settlements scale as a length and springs as force over length: with F = 1000 and L = 100, a
// stiffness of 50 becomes 500. The last two groups hand over the factors themselves.
shared::FilaRestriccion InformeZmx::Restriccion(int r) const
{
    const TKantra& m = modelo_;
    const shared::UnidadesGrupo& u = Opciones.U1;
    const double k = u.F / u.L;
    const auto c = [&](const auto& valores) { return shared::DecimalDeSimple(valores[r]); };
    return {m.NodoNro[m.ApoyoNodo[r]],
            m.ApoyoCod[r],
            {c(m.Cedimientos.CX) * u.L, c(m.Cedimientos.CY) * u.L, c(m.Cedimientos.CZ) * u.L},
            {c(m.Resortes.KX) * k, c(m.Resortes.KY) * k, c(m.Resortes.KZ) * k},
            {u.L, u.L, u.L},
            {k, k, k}};
}

std::vector<shared::CargaNodoInforme> InformeZmx::CargasNodo(int h) const
{
    const double F = Opciones.U2.F;
    return CargasNodoHipotesis(modelo_, cargasNodo_, h, {"carx", "cary", "carz"}, {F, F, F});
}

// Adds one reaction component over all supports, those added for planar nodes included. `linea`
// counts from 0 while the components count from 1, hence the + 1. The sum is in model units.
double InformeZmx::SumaReaccion(int linea, int h) const
{
    double suma = 0;
    for (int r = 1; r <= modelo_.NumApoyos; ++r)
        suma += modelo_.Reacciones.at(linea + 1, h, r);
    return suma;
}

void InformeZmx::Ejes(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2)
{
    auto& p = Impresora;
    // Sets up a small drawing window from -10 to 110 both ways, which leaves room for the labels
    // at the ends of the axes.
    Icono(columna1, linea1, columna2, linea2, -10, -10, 110, 110, 20);
    p.Linea(0, 0, 100, 0);
    p.Linea(0, 0, 0, 100);
    p.Linea(0, 0, 50, 100);
    p.TextoXY("+X", 100, 0);
    p.TextoXY("+Z", 0, 100);
    p.TextoXY("+Y", 50, 100);
    p.RestauraFuente();
}

// The sections.

void InformeZmx::ImprimeGeometria()
{
    const TKantra& m = modelo_;
    const shared::UnidadesGrupo& u = Opciones.U1;
    const int32_t U = SeccionConUnidades("GEOMETRIA", {"Fuerza   : " + u.SF, "Longitud : " + u.SL});
    // The icon is placed from U, the line that the heading returned, and the advance of Linea
    // below takes the first table past it.
    Ejes(45, U - 1, 70, U + 5);
    Linea += 6;
    TablaDeFilas(std::to_string(m.NumNodos) + " Nodos", ColumnasNodos(), 59, m.NumNodos, 3);
    Linea += 2;
    SaltoSiPasa(10);
    TablaDeFilas(std::to_string(m.NumBarras) + " Barras", ColumnasBarras(), 60, m.NumBarras, 3);
    Linea += 2;
    SaltoSiPasa(8);
    TablaDeFilas(std::to_string(m.NumApoyos) + " Restricciones",
                 shared::ColumnasRestricciones(kRestricciones, [this](int r) { return Restriccion(r); }), 76,
                 m.NumApoyos, 3);
    // Plain text output cannot hold drawings, so they are skipped there whatever the option says.
    if (ConEstructura && !SalidaTexto) {
        const shared::DibujoInforme& d = Opciones.D1;
        BloqueDibujo(d, 8, "Estructura");
        AreaDibujo(1, Linea + 1, Impresora.NroColumnas(), UltimaLinea(d, 4), 0, d.Escala);
        // Factor 0 draws the undeformed shape, which reads no results.
        DibujaEstructura(0);
        Impresora.RestauraFuente();
        TextoEscala();
    }
    PiePagina();
}

void InformeZmx::ImprimeCargas()
{
    platform::HourglassCursor reloj;
    // Must come before the drawings: DibujaCargas divides by FactorConcentradas, and a factor left
    // at 0 means automatic.
    FactoresCargas();
    const int32_t U = SeccionConUnidades("CARGAS", {"Fuerza   : " + Opciones.U2.SF});
    Ejes(45, U - 1, 70, U + 6);
    Linea += 7;
    {
        // The block ends the guard right after the tables; DibujaCargas sets up its own for the
        // drawings.
        shared::ControlesInactivos inactivos(cargasNodo_);
        for (int h = 1; h <= NumHipotesis; ++h) {
            const std::vector<shared::CargaNodoInforme> cargas = CargasNodo(h);
            SaltoSiPasa(10);
            // The heading stays on the page of its table, which begins four lines below it, and
            // of that table's first row.
            MantieneConFila(4, 10);
            MantieneConFila(4 + shared::kLineasHastaPrimeraFila, 3);
            Linea += 2;
            Titulo(1, Linea, shared::TituloHipotesis(h), false);
            Linea += 2;
            SaltoSiPasa(10);
            TablaDeFilas("Cargas en Nodos",
                         shared::ColumnasCargasNodo({"       F-X", "       F-Y", "       F-Z"}, cargas), 40,
                         static_cast<int>(cargas.size()), 3);
        }
    }
    if (ConCargas && !SalidaTexto)
        DibujosPorHipotesis(
            Opciones.D2, 7, "Cargas", 5, 3, 0,
            [this] {
                // Loads go first so that the bars are traced over their arrows.
                DibujaCargas(0);
                DibujaEstructura(0);
            },
            [this] { LineaFactorConcentradas(Linea + 1); });
    PiePagina();
}

void InformeZmx::ImprimeDesplazamientos()
{
    platform::HourglassCursor reloj;
    const TKantra& m = modelo_;
    const shared::OpcionesImpresion& o = Opciones;
    FactoresCargas();
    Encabezado();
    TituloSeccion("DESPLAZAMIENTOS Y REACCIONES");
    TextoOrden(m.MaxIteraciones);
    const int32_t U = Linea;
    BloqueUnidadesResultados(U, {"Longitud : " + o.U3.SL}, {"Fuerza   : " + o.U3.SF}, U + 5);
    Ejes(49, U - 1, 74, U + 5);
    Linea += 7;
    TablaDesplazamientos(m, kEjes, {o.U3.L, o.U3.L, o.U3.L});
    Linea += 2;
    SaltoSiPasa(8);
    // The callback gives the totals row, and its component index counts from 0.
    TablaReacciones(m, kEjes, {o.U3.F, o.U3.F, o.U3.F}, [this](int c, int h) { return SumaReaccion(c, h); });
    if (ConDeformada && !SalidaTexto)
        DibujosPorHipotesis(
            o.D3, 6, "Desplazamientos", 4, 4, FactorDeformada,
            [this] {
                // The loads take the same factor as the structure, so the arrows follow the
                // displaced nodes.
                DibujaCargas(FactorDeformada);
                DibujaEstructura(FactorDeformada);
            },
            [this] {
                LineaFactorDeformada();
                LineaFactorConcentradas(Linea + 1);
            });
    PiePagina();
}

void InformeZmx::ImprimeSolicitaciones()
{
    platform::HourglassCursor reloj;
    const TKantra& m = modelo_;
    const double F = Opciones.U4.F;
    FactoresDiagramas();
    // The classes must be built before the diagrams, since both the bar colours and the legend
    // read them.
    ClasesAxil();
    Encabezado();
    TituloSeccion("SOLICITACIONES");
    TextoOrden(m.MaxIteraciones);
    const int32_t U = Linea;
    BloqueUnidades(U, {"Fuerza   : " + Opciones.U4.SF});
    IconoBarra(U);
    SignosNormal();
    ExtremosBarra();
    Impresora.RestauraFuente();
    Linea += 7;
    // Gives, for a bar, a function from result slot to converted axial force. The inner function
    // copies `b`, because it is used after the outer call has returned.
    auto normal = [&m, F](int b) { return [&m, F, b](int s) { return m.ResBarra(s, b).N() * F; }; };
    const std::vector<shared::Columna> columnas{
        {2, " Barra", [&m](int b) { return FormatoEntero("6", m.BarraNro[b]); }},
        {8, " Nodo", {}},
        {13, shared::kCabeceraHipotesis, [this, normal](int b) { return TextosHipotesis("7.1", normal(b)); }},
        {84, "   Min", [this, normal](int b) { return Envolvente("7.1", normal(b)); }},
        {91, "   Max", {}}};
    TablaDeFilas("Normal", columnas, 98, m.NumBarras, 6, {84});
    SaltoSiPasa(8);
    if (HayDiagramas && !SalidaTexto) {
        // The projection and the drawing order are set once here and serve all the diagrams below.
        FijaVista3D();
        OrdenaBarras();
        if (!SoloEnvolventes)
            for (int h = 1; h <= NumHipotesis; ++h) {
                Hipotesis = h;
                Linea += 2;
                if (DiagramaNormal)
                    BloqueNormal("Normal " + shared::TituloHipotesis(h));
            }
        // With a single hypothesis the envelope would repeat it, so it is left out. Otherwise the
        // drawing takes its colours from slot NumHipotesis + 1, the first of the two envelope
        // slots.
        if (NumHipotesis > 1) {
            Hipotesis = NumHipotesis + 1;
            Linea += 2;
            if (DiagramaNormal)
                BloqueNormal("Normal Envolvente");
        }
    }
    PiePagina();
}

void InformeZmx::BloqueNormal(const std::string& titulo)
{
    auto& p = Impresora;
    const shared::DibujoInforme& d = Opciones.D4;
    if (!PieImpreso && (d.Lineas == 0 || Linea + d.Lineas > p.NroLineas() - 5))
        SaltoPagina();
    Titulo(1, Linea, titulo, false);
    Linea += 2;
    // The drawing starts at Linea + 6, just below the box of the legend, which runs down to Linea
    // + 5.
    AreaDibujo(1, Linea + 6, p.NroColumnas(), UltimaLinea(d, 4), 0, d.Escala);
    DibujaDiagramas(0);
    p.RestauraFuente();
    TextoEscala();
    p.Texto(1, Linea + 1, "Factor  :" + FormatoReal("6.2", FactorNormal) + " t por m");
    p.Caja(38, Linea - 1, 60, Linea + 5);
    LeyendaColores();
    TrasDibujo(d);
}

// The classes of the axial force by their colours, in tonnes: each line sets only the font's
// colour (the brush stays), and the normal style restores black.
void InformeZmx::LeyendaColores()
{
    auto& p = Impresora;
    p.Negrita();
    int k = 0;
    for (const zmx::ClasesAxil::ClaseLeyenda& clase : clases_.Leyenda()) {
        p.Colores(0, clase.color);
        p.Texto(40, Linea + k++, clase.texto);
    }
    p.Normal();
}

// The sheet.

void InformeZmx::HojaGeometria(shared::HojaWk1& hoja, int32_t& r)
{
    // `r` is the sheet's running row, taken by reference: the section starts from where the
    // previous one left it and leaves it advanced for the next.
    const TKantra& m = modelo_;
    const shared::UnidadesGrupo u = Opciones.U1;
    r += 1;
    hoja.Izquierda(0, r, "GEOMETRIA");
    r += 3;
    UnidadesHoja(hoja, r, {"Fuerza   : " + u.SF, "Longitud : " + u.SL});
    r += 6;
    const int dL = decimalesHoja_.coordenadas;
    const int dE = shared::DecimalesCampo(TablaZmx::MAT, "vale");
    const int dF = shared::DecimalesCampo(TablaZmx::SEC, "valf");
    // The cells below receive the converted value together with its factor and decimals, so each
    // factor here must agree with the conversion in its column.
    const double L = u.L, fE = u.F / u.L / u.L, fF = u.L * u.L;
    HojaTabla(hoja, r, 2, "Nodos", 1,
              {{"Nodo", [&m](int n) { return Celda{int32_t(m.NodoNro[n])}; }},
               {"-X-", [&m, L, dL](int n) { return Celda{NumeroHoja{DecimalDeSimple(m.NodoX[n]) * L, dL, L}}; }},
               {"-Y-", [&m, L, dL](int n) { return Celda{NumeroHoja{DecimalDeSimple(m.NodoY[n]) * L, dL, L}}; }},
               {"-Z-", [&m, L, dL](int n) { return Celda{NumeroHoja{DecimalDeSimple(m.NodoZ[n]) * L, dL, L}}; },
                shared::Alineacion::Centro}},
              m.NumNodos);
    HojaTabla(hoja, r, 2, "Barras", 1,
              {{"Barra", [&m](int b) { return Celda{int32_t(m.BarraNro[b])}; }},
               {"i", [&m](int b) { return Celda{int32_t(m.NodoNro[m.BarraI[b]])}; }, shared::Alineacion::Centro},
               {"j", [&m](int b) { return Celda{int32_t(m.NodoNro[m.BarraJ[b]])}; }, shared::Alineacion::Centro},
               {"L", [&m, L, dL](int b) { return Celda{NumeroHoja{m.LongBarra(b) * L, dL, L}}; }},
               {"E", [&m, u, fE, dE](int b) { return Celda{NumeroHoja{ModuloBarra(m, b) * u.F / u.L / u.L, dE, fE}}; }},
               {"F", [&m, u, fF, dF](int b) { return Celda{NumeroHoja{AreaBarra(m, b) * u.L * u.L, dF, fF}}; }}},
              m.NumBarras);
    HojaTabla(hoja, r, 2, "Restricciones", 1,
              shared::ColumnasHojaRestricciones(kRestriccionesHoja, [this](int a) { return Restriccion(a); },
                                               decimalesHoja_),
              m.NumApoyos);
}

void InformeZmx::HojaCargas(shared::HojaWk1& hoja, int32_t& r)
{
    r += 3;
    hoja.Izquierda(0, r, "CARGAS");
    r += 1;
    UnidadesHoja(hoja, r, {"Fuerza   : " + Opciones.U2.SF});
    r += 7;
    // Held for the whole loop, since CargasNodo goes back to the table for each hypothesis.
    shared::ControlesInactivos inactivos(cargasNodo_);
    for (int h = 1; h <= NumHipotesis; ++h) {
        r += 2;
        hoja.Izquierda(1, r, shared::TituloHipotesis(h));
        r += 1;
        const std::vector<shared::CargaNodoInforme> cargas = CargasNodo(h);
        HojaTabla(hoja, r, 0, "Cargas en Nodos", 1,
                  shared::ColumnasHojaCargasNodo({"F-X", "F-Y", "F-Z"}, cargas, decimalesHoja_.cargasNodo),
                  static_cast<int>(cargas.size()));
    }
}

void InformeZmx::HojaDesplazamientos(shared::HojaWk1& hoja, int32_t& r)
{
    const shared::OpcionesImpresion& o = Opciones;
    r += 3;
    hoja.Izquierda(0, r, "DESPLAZAMIENTOS Y REACCIONES");
    hoja.Izquierda(0, r + 1, shared::TextoCalculo(modelo_.MaxIteraciones));
    r += 3;
    hoja.Izquierda(1, r, "Unidades Desplazamientos");
    hoja.Izquierda(1, r + 1, "Longitud : " + o.U3.SL);
    hoja.Izquierda(1, r + 4, "Unidades Reacciones");
    hoja.Izquierda(1, r + 5, "Fuerza   : " + o.U3.SF);
    // The unit texts reach down to r + 5, so the advance of 8 leaves two empty rows before the
    // table.
    r += 8;
    HojaNodos(hoja, r, modelo_, kEjesHoja, {o.U3.L, o.U3.L, o.U3.L});
    HojaReacciones(hoja, r, modelo_, kEjesHoja, {o.U3.F, o.U3.F, o.U3.F},
                   [this](int c, int h) { return SumaReaccion(c, h); });
}

void InformeZmx::HojaSolicitaciones(shared::HojaWk1& hoja, int32_t& r)
{
    const TKantra& m = modelo_;
    const int n = NumHipotesis;
    const double F = Opciones.U4.F;
    r += 1;
    hoja.Izquierda(0, r, "SOLICITACIONES");
    hoja.Izquierda(0, r + 1, shared::TextoCalculo(m.MaxIteraciones));
    r += 3;
    UnidadesHoja(hoja, r, {"Fuerza   : " + Opciones.U4.SF});
    r += 7;
    // The title goes in row r + 2 and the headings in r + 3, so the first bar lands in r + 4.
    hoja.Derecha(1, r + 2, "Normal");
    CabeceraResultados(hoja, r + 3, "Barra", "Nodo");
    r += 4;
    for (int b = 1; b <= m.NumBarras; ++b) {
        hoja.Entero(1, r, m.BarraNro[b]);
        // Hypotheses fill columns from 3 on, and the two envelope slots stay in columns 13 and 14.
        // With n = 3, slots 1 to 3 go to columns 3 to 5, while slots 4 and 5 go to 12 + 1 and 12 +
        // 2. Ten hypotheses fit before the columns meet.
        for (int s = 1; s <= n + 2; ++s)
            shared::EscribeNumero(hoja, s <= n ? 2 + s : 12 + s - n, r,
                                 {m.ResBarra(s, b).N() * F, decimalesHoja_.solicitaciones, F});
        r += 1;
    }
}

// The DXF files.

bool InformeZmx::PreparaDxf(const shared::OpcionesImpresion& opciones)
{
    // The options are loaded before the test because the section flags, and later ExportaDxf,
    // depend on them. With neither section marked, the user is told and false is returned.
    LeeOpciones(opciones);
    if (SeccionGeometria || SeccionDesplazamientos)
        return true;
    // The literal is split after the escape because the following "a" is also a hexadecimal digit
    // and would be read as part of it.
    platform::messageBoxService().show("Debe Marcar Geometr\xED" "a o Desplazamientos, para \r"
                                       "generar DXF Original y Deformado",
                                       "", platform::MbOk);
    return false;
}

std::string InformeZmx::ArchivoDxfHipotesis(const std::string& elegido, int h)
{
    // The chosen extension is replaced: "nave.dxf" with h = 2 gives "nave_2.DXF".
    return shared::NombreSinExtension(elegido) + "_" + std::to_string(h) + ".DXF";
}

// The undeformed shape goes to the chosen name itself, and the deformed shape of each hypothesis
// to a numbered file beside it. Hipotesis is left at the last one written.
void InformeZmx::ExportaDxf(const std::string& elegido)
{
    platform::HourglassCursor reloj;
    if (SeccionGeometria)
        EscribeDxf(modelo_, elegido, 0, 1);
    if (SeccionDesplazamientos)
        for (int h = 1; h <= NumHipotesis; ++h) {
            Hipotesis = h;
            EscribeDxf(modelo_, ArchivoDxfHipotesis(elegido, h), FactorDeformada, h);
        }
}

// The printed drawings.

void InformeZmx::FijaVista3D() { vista_.FijaVista3D(shared::PuntoVistaInicial); }

// With k = 0 the results are not touched, so the geometry can be drawn for a project that has
// none. Otherwise the displacements are those of the current Hipotesis, which must be set
// beforehand.
Punto3D InformeZmx::Posicion(int nodo, int32_t k) const
{
    const TKantra& m = modelo_;
    Punto3D p{m.NodoX[nodo], m.NodoY[nodo], m.NodoZ[nodo]};
    if (k != 0) {
        const TResNodo& d = m.ResNodo(Hipotesis, nodo);
        p.X += k * d.DX();
        p.Y += k * d.DY();
        p.Z += k * d.DZ();
    }
    return p;
}

void InformeZmx::AreaDibujo(int32_t c1, int32_t l1, int32_t c2, int32_t l2, int32_t k, int32_t fija)
{
    const TKantra& m = modelo_;
    FijaVista3D();
    ExtremosDibujo e = ExtremosProyectados(m, &vista_);
    BarraMasLarga();
    // The limits start from the undeformed shape and grow with each displaced node, so both shapes
    // fit: a projected limit of 10 and a node displaced to 10.8 give 10.8.
    if (k != 0)
        for (int n = 1; n <= m.NumNodos; ++n) {
            const Punto3D p = Posicion(n, k);
            const double x = vista_.X(p.X, p.Y, p.Z), y = vista_.Y(p.X, p.Y, p.Z);
            e.XMin = std::min(e.XMin, x);
            e.XMax = std::max(e.XMax, x);
            e.YMin = std::min(e.YMin, y);
            e.YMax = std::max(e.YMax, y);
        }
    AjustaArea(c1, l1, c2, l2, e.XMin, e.YMin, e.XMax, e.YMax, fija);
}

// Keeps a factor that is already set and works one out when it is 0. The largest component is to
// measure a quarter of BarraMayor: 12 over a bar of 6 gives 12 / 1.5 = 8 units of load per metre.
// A result that rounds to 0 becomes 1, because DibujaCargas divides by it.
void InformeZmx::FactoresCargas()
{
    if (std::fabs(FactorConcentradas) >= 1e-8)
        return;
    double mayor = 0;
    cargasNodo_.Recorre([&](const shared::Fila& c) {
        mayor = std::max({mayor, std::fabs(c.Num("carx")), std::fabs(c.Num("cary")), std::fabs(c.Num("carz"))});
    });
    const double f = RedondeoPar(mayor / (0.25 * BarraMayor));
    FactorConcentradas = f == 0 ? 1.0 : f;
}

// As in FactoresCargas, a factor already set stands. The automatic one comes from the two envelope
// slots, which cover all hypotheses.
void InformeZmx::FactoresDiagramas()
{
    if (std::fabs(FactorNormal) >= 1e-8)
        return;
    const TKantra& m = modelo_;
    double mayor = 0;
    for (int s = NumHipotesis + 1; s <= NumHipotesis + 2; ++s)
        for (int b = 1; b <= m.NumBarras; ++b)
            mayor = std::max(mayor, std::fabs(m.ResBarra(s, b).N()));
    double F = (mayor < 1e-8 ? 1.0 : mayor) / (0.25 * BarraMayor);
    // From 10 up the factor is rounded to tens, below that to units: 47 gives 50, 4.4 gives 4, and
    // 0.3 rounds to 0 and becomes 1 below.
    F = F >= 10 ? RedondeoPar(F / 10) * 10 : RedondeoPar(F);
    FactorNormal = F == 0 ? 1.0 : F;
}

void InformeZmx::OrdenaBarras()
{
    platform::HourglassCursor reloj;
    // Sorts just the original bars, the ones DibujaDiagramas draws, from the same point of view
    // that FijaVista3D sets. The two must agree, or nearer bars could be painted under farther
    // ones.
    orden_ = zmx::OrdenaBarras(modelo_, modelo_.NumBarrasOriginal, shared::PuntoVistaInicial);
}

// The classes span all bars, those added for planar nodes included, although the diagrams draw the
// original ones.
void InformeZmx::ClasesAxil() { clases_ = zmx::ClasesAxil::DeVentana(modelo_, modelo_.NumBarras); }

void InformeZmx::Linea3D(const Punto3D& a, const Punto3D& b)
{
    Impresora.Linea(vista_.X(a.X, a.Y, a.Z), vista_.Y(a.X, a.Y, a.Z), vista_.X(b.X, b.Y, b.Z),
                    vista_.Y(b.X, b.Y, b.Z));
}

void InformeZmx::Segmentos(const std::vector<Segmento3D>& segmentos)
{
    for (const Segmento3D& s : segmentos)
        Linea3D(s.a, s.b);
}

void InformeZmx::DibujaApoyos(int32_t k)
{
    const TKantra& m = modelo_;
    // The symbol's size is in thousandths of the drawing's width, so it keeps its proportion at
    // any scale: TamanoApoyo = 30 over a width of 20 gives 0.6.
    const double s = (XMax - XMin) * TamanoApoyo / 1000;
    Impresora.ColorLapiz(ColorApoyos);
    for (int r = 1; r <= m.NumRestriccionesOriginal; ++r) {
        const Punto3D p = Posicion(m.ApoyoNodo[r], k);
        Segmentos(LineasApoyo(m.ApoyoCod[r], p, s));
        Segmentos(LineasResortes(p, {m.Resortes.KX[r], m.Resortes.KY[r], m.Resortes.KZ[r]}, s));
    }
    Impresora.ColorLapiz(shared::ColorLinea);
}

void InformeZmx::DibujaEstructura(int32_t k)
{
    if (NadaQueImprimir)
        return;
    platform::HourglassCursor reloj;
    const TKantra& m = modelo_;
    FijaVista3D();
    DibujaApoyos(k);
    Impresora.AnchoLapiz(shared::AnchoLineaBarra);
    // The bars stop at the original count, so those added for planar nodes are not printed.
    for (int b = 1; b <= m.NumBarrasOriginal; ++b)
        Linea3D(Posicion(m.BarraI[b], k), Posicion(m.BarraJ[b], k));
    Impresora.AnchoLapiz(1);
}

void InformeZmx::DibujaCargas(int32_t k)
{
    if (NadaQueImprimir)
        return;
    platform::HourglassCursor reloj;
    const TKantra& m = modelo_;
    auto& p = Impresora;
    FijaVista3D();
    shared::ControlesInactivos inactivos(cargasNodo_);
    cargasNodo_.Recorre([&](const shared::Fila& c) {
        const int estado = c.Ent("esta");
        const int nodo = c.Ent("nodo");
        // Records with a state or node out of range are skipped before they serve as indices.
        // Envelopes are skipped too, since they have no factors of their own in FactorHip.
        if (estado < 1 || estado > MaxEstados || nodo < 1 || nodo > m.NumNodos || Hipotesis > NumHipotesis)
            return;
        const double f = m.FactorHip[Hipotesis][estado];
        if (std::fabs(f) <= 1e-8)
            return;
        // Turns a load into a length: a component of 12 with f = 1.5 and FactorConcentradas = 6
        // gives an arrow of 3. A negative factor turns the arrow round.
        const double escala = f / FactorConcentradas;
        p.ColorLapiz(ColorCargaConcentrada);
        p.ColorPincel(ColorCargaConcentrada);
        for (const Flecha3D& flecha :
             FlechasCarga(Posicion(nodo, k), {c.Num("carx") * escala, c.Num("cary") * escala, c.Num("carz") * escala},
                          shared::LargoFlecha, shared::AnchoFlecha)) {
            Linea3D(flecha.linea.a, flecha.linea.b);
            const auto& t = flecha.punta;
            p.Triangulo(vista_.X(t[0].X, t[0].Y, t[0].Z), vista_.Y(t[0].X, t[0].Y, t[0].Z),
                        vista_.X(t[1].X, t[1].Y, t[1].Z), vista_.Y(t[1].X, t[1].Y, t[1].Z),
                        vista_.X(t[2].X, t[2].Y, t[2].Z), vista_.Y(t[2].X, t[2].Y, t[2].Z));
        }
        // Both colours are put back after each record, so the structure drawn next does not take
        // the load's colour.
        p.ColorLapiz(shared::ColorLinea);
        p.ColorPincel(shared::ColorFondo);
    });
}

// The bars in the painter's order, each in the colour of its axial force's class, twice as thick
// as the structure's, whose width comes back however the drawing ends.
void InformeZmx::DibujaDiagramas(int32_t k)
{
    if (NadaQueImprimir)
        return;
    platform::HourglassCursor reloj;
    const TKantra& m = modelo_;
    // Changes a shared global, so its destructor must put the old value back; the early return
    // above happens before the change.
    struct Ancho {
        int32_t previo = shared::AnchoLineaBarra;
        Ancho() { shared::AnchoLineaBarra = 2; }
        ~Ancho() { shared::AnchoLineaBarra = previo; }
    } ancho;
    DibujaApoyos(k);
    Impresora.AnchoLapiz(shared::AnchoLineaBarra);
    for (int i = 1; i <= m.NumBarrasOriginal; ++i) {
        const std::size_t k1 = static_cast<std::size_t>(i - 1);
        int b = k1 < orden_.size() ? orden_[k1] : i;
        // If the order is too short or holds an invalid number, the bar is taken by its index, so
        // an outdated order affects what covers what but reads nothing out of range.
        if (b < 1 || b > m.NumBarras)
            b = i;
        Impresora.ColorLapiz(clases_.Color(m.ResBarra(Hipotesis, b).N()));
        Linea3D(Posicion(m.BarraI[b], k), Posicion(m.BarraJ[b], k));
    }
    Impresora.ColorLapiz(shared::ColorLinea);
    Impresora.AnchoLapiz(1);
}

} // namespace zmx
