/*
 * Prints the plane programs' results as report sections and writes the same sections to a
 * spreadsheet, from one model held in modelo_. The Imprime methods move down the page through the
 * shared line counter Linea, while the Hoja methods pass a running row r by reference from section
 * to section. Drawings depend on member state: AreaDibujo fits the window first, the factor
 * methods supply the nonzero divisors for loads and diagrams, and flags such as NumerosNodos,
 * DiagramaMomento and Hipotesis select what the drawing methods show. Model items are numbered
 * from 1, and a deformation scale f of 0 means the undeformed shape.
 */
#pragma once

// The definitions of the plane programs' report (informe_plano.h), included once by each
// program's report, which instantiates them for its model.

#include "output/informe_plano.h"
#include "platform/core/ui_services.h"
#include "structure/util/project_context.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace shared {

namespace plano {

inline constexpr double kPi = std::numbers::pi;

// Rounding of the automatic factors: halves to even.
inline double RedondeoPar(double x) { return std::nearbyint(x); }

// A printed heading as the sheet writes it: without the blanks that place it in its column.
inline std::string Recorta(const std::string& texto)
{
    // An empty or all-blank text gives npos here and must leave early, because substr would throw
    // on that start. Otherwise only the outer blanks go: "       -X-" has its first mark at 7 and
    // its last at 9, so three characters are kept.
    const auto desde = texto.find_first_not_of(' ');
    if (desde == std::string::npos)
        return {};
    return texto.substr(desde, texto.find_last_not_of(' ') - desde + 1);
}

// Keeps the count and order of the headings, so heading k still matches value k in the sheet's
// columns.
template <std::size_t N>
std::array<std::string, N> Recortados(const std::array<std::string, N>& textos)
{
    std::array<std::string, N> r;
    for (std::size_t k = 0; k < N; ++k)
        r[k] = Recorta(textos[k]);
    return r;
}

} // namespace plano

// The sections.

template <class M>
void InformePlano<M>::ImprimeGeometria()
{
    const M& m = modelo_;
    const int32_t U = SeccionConUnidades("GEOMETRIA", Unidades(Opciones.U1));
    EjesPlanos(45, U - 1, 70, U + 5, textos_.grilla);
    Linea = U + 6;
    const ColumnasTabla nodos = ColumnasNodos();
    TablaDeFilas(std::to_string(m.NumNodos) + " Nodos", nodos.columnas, nodos.fin, m.NumNodos, 3);
    Linea += 2;
    SaltoSiPasa(10);
    const ColumnasTabla barras = ColumnasBarras();
    TablaDeFilas(std::to_string(m.NumBarras) + " Barras", barras.columnas, barras.fin, m.NumBarras, 3);
    Linea += 2;
    SaltoSiPasa(8);
    TablaDeFilas(std::to_string(m.NumApoyos) + " Restricciones",
                 ColumnasRestricciones(textos_.restricciones, [this](int r) { return Restriccion(r); }), 76,
                 m.NumApoyos, 3);
    // Text output has no drawing, so the structure is left out there whatever ConEstructura says.
    if (ConEstructura && !SalidaTexto) {
        const DibujoInforme& d = Opciones.D1;
        BloqueDibujo(d, 8, "Estructura");
        // DibujaEstructura reads these two flags, and PaginaDiagrama leaves them at 0, so they
        // have to be set before the call instead of relying on what an earlier section left.
        NumerosNodos = 1;
        NumerosBarras = 1;
        AreaDibujo(1, Linea + 1, Impresora.NroColumnas(), UltimaLinea(d, 4), 0, d.Escala);
        DibujaEstructura(0);
        Impresora.RestauraFuente();
        TextoEscala();
    }
    PiePagina();
}

// The column functions hold a reference to the model but a copy of the length factor. They are
// valid only while the report's model lives, and they keep the units in force when the columns
// were made. The 42 travels with the columns as the table's right edge.
template <class M>
ColumnasTabla InformePlano<M>::ColumnasNodos() const
{
    const M& m = modelo_;
    const double L = Opciones.U1.L;
    return {{{2, " Nodo", [&m](int n) { return FormatoEntero("5", m.NodoNro[n]); }},
             {8, "       -X-", [&m, L](int n) { return FormatoReal("15.2", m.NodoX[n] * L); }},
             {25, "       -Y-", [&m, L](int n) { return FormatoReal("15.2", m.NodoY[n] * L); }}},
            42};
}

// Each coordinate cell carries the value already in output units, together with its decimals and
// the factor applied to it, so the cell writer has all three.
template <class M>
std::vector<ColumnaHoja> InformePlano<M>::ColumnasHojaNodos() const
{
    const M& m = modelo_;
    const double L = Opciones.U1.L;
    const int d = decimalesHoja_.coordenadas;
    return {{"Nodo", [&m](int n) { return Celda{int32_t(m.NodoNro[n])}; }},
            {"-X-", [&m, L, d](int n) { return Celda{NumeroHoja{DecimalDeSimple(m.NodoX[n]) * L, d, L}}; }},
            {"-Y-", [&m, L, d](int n) { return Celda{NumeroHoja{DecimalDeSimple(m.NodoY[n]) * L, d, L}}; }}};
}

// Passes to visita the bar loads that take part in hypothesis h, which are those whose load state
// has a factor other than zero. The definition is handed over unscaled with f beside it, so the
// visitor must apply the factor itself. The Fila lives only for the duration of the call, so a
// visitor that needs it later must copy it.
template <class M>
void InformePlano<M>::CargasBarraAplicadas(int h,
                                           const std::function<void(int barra, const Fila& carga, double f)>& visita)
{
    const M& m = modelo_;
    for (int i = 1; i <= m.CargasBarra.Num; ++i) {
        const auto& c = m.CargasBarra.Item[i];
        const double f = m.FactorHip[h][c.Estado];
        if (std::fabs(f) <= 1e-8)
            continue;
        // A load number with no definition yields an empty optional, and that assignment is passed
        // over without stopping the rest.
        const std::optional<Fila> def = cargas_.Busca(std::to_string(c.Carga));
        if (def)
            visita(c.Barra, *def, f);
    }
}

// Reads the same three fields that DibujaCargas draws. Both callers hold a ControlesInactivos on
// cargasNodo_ while they use it, because the table is walked once per hypothesis.
template <class M>
std::vector<CargaNodoInforme> InformePlano<M>::CargasNodo(int h) const
{
    return CargasNodoHipotesis(modelo_, cargasNodo_, h, {"carx", "cary", "carg"}, FactoresCargaNodo());
}

// The columns refer to filas without copying it, so the vector must outlive them; ImprimeCargas
// keeps it in a local until the table is printed. Tables count rows from 1 and the vector from 0,
// hence the i - 1.
template <class M>
std::vector<Columna> InformePlano<M>::ColumnasCargasBarra(const std::vector<CargaBarraInforme>& filas) const
{
    auto fila = [&filas](int i) -> const CargaBarraInforme& { return filas[static_cast<std::size_t>(i - 1)]; };
    std::vector<Columna> columnas{{2, " Barra", [fila](int i) { return FormatoEntero("6", fila(i).barra); }},
                                  {8, " Cod.", [fila](int i) { return FormatoEntero("5", fila(i).tipo); }}};
    // Value columns are 11 wide from column 14, so k = 0, 1, 2 start at 14, 25 and 36. Heading k
    // shows valores[k], so there must be no more headings than values.
    for (std::size_t k = 0; k < textos_.cargasBarra.size(); ++k)
        columnas.push_back({14 + 11 * static_cast<int32_t>(k), textos_.cargasBarra[k],
                            [fila, k](int i) { return FormatoReal("10.3", fila(i).valores[k]); }});
    return columnas;
}

// Sheet counterpart of ColumnasCargasBarra, with the same duty to keep filas alive. The printed
// headings serve here too, once the blanks that position them are removed.
template <class M>
std::vector<ColumnaHoja> InformePlano<M>::ColumnasHojaCargasBarra(const std::vector<CargaBarraInforme>& filas) const
{
    auto fila = [&filas](int i) -> const CargaBarraInforme& { return filas[static_cast<std::size_t>(i - 1)]; };
    std::vector<ColumnaHoja> columnas{{"Barra", [fila](int i) { return Celda{fila(i).barra}; }},
                                      {"Cod.", [fila](int i) { return Celda{fila(i).tipo}; }}};
    // The decimals are copied into the function when the column is built, while the value and its
    // own factor are looked up for each row.
    for (std::size_t k = 0; k < textos_.cargasBarra.size(); ++k)
        columnas.push_back({plano::Recorta(textos_.cargasBarra[k]), [fila, k, d = decimalesHoja_.cargasBarra](int i) {
                                return Celda{NumeroHoja{fila(i).valores[k], d, fila(i).factores[k]}};
                            }});
    return columnas;
}

// For each hypothesis, prints one table of bar loads and one of node loads, then the drawings if
// they are wanted. FactoresCargas comes first because the drawings divide by its factors and print
// them underneath.
template <class M>
void InformePlano<M>::ImprimeCargas()
{
    platform::HourglassCursor reloj;
    FactoresCargas();
    const int32_t U = SeccionConUnidades("CARGAS", Unidades(Opciones.U2));
    IconoCargas(U, !textos_.grilla);
    Linea += 7;
    LeyendaCargas(textos_.leyendaCargas);
    // Right edge of the table, which has to follow the column positions in ColumnasCargasBarra:
    // five headings give 14 + 55 = 69.
    const int32_t finBarras = 14 + 11 * static_cast<int32_t>(textos_.cargasBarra.size());
    // Stays in force until the function returns, so it covers the reading of node loads for every
    // hypothesis as well as the drawings.
    ControlesInactivos inactivos(cargasNodo_);
    for (int h = 1; h <= NumHipotesis; ++h) {
        const std::vector<CargaBarraInforme> barras = CargasBarra(h);
        const std::vector<CargaNodoInforme> nodos = CargasNodo(h);
        SaltoSiPasa(10);
        // The heading stays on the page of the first load under it: the first bar load, or with
        // none the first node load, whose table begins (where the page is checked for 10 lines)
        // two lines below the empty table of bar loads.
        const int32_t hastaBarras = 4 + kLineasHastaPrimeraFila;
        // The 4 in hastaBarras is the two steps of 2 lines taken around the title below. If those
        // steps change, the 4 must change with them, or the heading may be parted from its first
        // load.
        if (barras.empty() && !nodos.empty()) {
            MantieneConFila(hastaBarras + 2, 10);
            MantieneConFila(hastaBarras + 2 + kLineasHastaPrimeraFila, 3);
        } else {
            MantieneConFila(hastaBarras, 3);
        }
        Linea += 2;
        Titulo(1, Linea, TituloHipotesis(h), false);
        Linea += 2;
        TablaDeFilas("Cargas en Barras", ColumnasCargasBarra(barras), finBarras, static_cast<int>(barras.size()), 3);
        Linea += 2;
        SaltoSiPasa(10);
        TablaDeFilas("Cargas en Nodos", ColumnasCargasNodo(textos_.cargasNodo, nodos), 40,
                     static_cast<int>(nodos.size()), 3);
    }
    if (ConCargas && !SalidaTexto)
        DibujosPorHipotesis(
            Opciones.D2, 7, "Cargas", 5, 3, 0,
            [this] {
                // Loads are painted first so that the bars, supports and numbers lie on top of the
                // filled load shapes.
                DibujaCargas(0);
                DibujaEstructura(0);
            },
            [this] { LineasFactoresCargas(); });
    PiePagina();
}

// Prints the displacements, the reactions with their sums and the further details, then the
// deformed shape if it is wanted. The load factors are settled at the start because
// LineasFactoresCargas prints them under each drawing.
template <class M>
void InformePlano<M>::ImprimeDesplazamientos()
{
    platform::HourglassCursor reloj;
    const OpcionesImpresion& o = Opciones;
    FactoresCargas();
    Encabezado();
    TituloSeccion("DESPLAZAMIENTOS Y REACCIONES");
    LineaOrden();
    // Linea is kept in U because the units block and the axes icon are both placed from the same
    // starting line.
    const int32_t U = Linea;
    BloqueUnidadesResultados(U, {"Longitud : " + o.U3.SL, "Giro     : " + o.U3.SG},
                             {"Fuerza   : " + o.U3.SF, "Longitud : " + o.U5.SL}, U + 6);
    EjesPlanos(49, U - 1, 74, U + 5, textos_.grilla);
    Linea += 7;
    TablaDesplazamientos(modelo_, textos_.desplazamientos, FactoresDesplazamiento());
    Linea += 2;
    SaltoSiPasa(8);
    TablaReacciones(modelo_, textos_.reacciones, FactoresReaccion(),
                    [this](int c, int h) { return SumaReaccion(c, h); });
    DetallesDesplazamientos();
    if (ConDeformada && !SalidaTexto)
        DibujosPorHipotesis(o.D3, 6, "Desplazamientos", 4, 4, FactorDeformada, [this] { DibujaDeformada(); },
                            [this] {
                                LineaFactorDeformada();
                                LineasFactoresCargas();
                            });
    PiePagina();
}

// Prints the tables of internal forces and then the diagram pages. FactoresDiagramas must run
// before the pages, since the diagram values are divided by its factors.
template <class M>
void InformePlano<M>::ImprimeSolicitaciones()
{
    platform::HourglassCursor reloj;
    FactoresDiagramas();
    Encabezado();
    TituloSeccion("SOLICITACIONES");
    LineaOrden();
    const int32_t U = Linea;
    BloqueUnidades(U, Unidades(Opciones.U4));
    IconoSolicitaciones(U, !textos_.grilla);
    Linea += 7;
    TablasSolicitaciones(textos_.solicitaciones, FactoresSolicitaciones(), Once());
    if (HayDiagramas && !SalidaTexto) {
        const auto& t = textos_.diagramas;
        const auto& u = textos_.unidadesDiagramas;
        // These lists run moment, normal, shear, whereas the tables' titles and factors run
        // moment, shear, normal. The index has to be matched to the group in each place. The scale
        // factors go in as pointers and are read when a page is printed.
        PaginasDiagramas({{Opciones.DMO, t[0], GrupoPlanoMomento, &FactorMomento, u[0]},
                          {Opciones.DNO, t[1], GrupoPlanoNormal, &FactorNormal, u[1]},
                          {Opciones.DCO, t[2], GrupoPlanoCorte, &FactorCorte, u[2]}});
    }
    PiePagina();
}

// The sheet.

template <class M>
void InformePlano<M>::HojaGeometria(HojaWk1& hoja, int32_t& r)
{
    const M& m = modelo_;
    r += 1;
    hoja.Izquierda(0, r, "GEOMETRIA");
    r += 3;
    UnidadesHoja(hoja, r, Unidades(Opciones.U1));
    r += 6;
    HojaTabla(hoja, r, 2, "Nodos", 1, ColumnasHojaNodos(), m.NumNodos);
    HojaTabla(hoja, r, 2, "Barras", 1, ColumnasHojaBarras(), m.NumBarras);
    HojaTabla(hoja, r, 2, "Restricciones", 1,
              ColumnasHojaRestricciones(textos_.restriccionesHoja, [this](int a) { return Restriccion(a); },
                                        decimalesHoja_),
              m.NumApoyos);
}

template <class M>
void InformePlano<M>::HojaCargas(HojaWk1& hoja, int32_t& r)
{
    r += 3;
    hoja.Izquierda(0, r, "CARGAS");
    r += 1;
    UnidadesHoja(hoja, r, Unidades(Opciones.U2));
    r += 7;
    // The first entry is the legend's heading and is read without a check, so the legend must not
    // be empty. With four entries the heading is at r, row r + 1 stays blank, the rest fill r + 2
    // to r + 4, and r then moves on by 6.
    const auto& leyenda = textos_.leyendaCargasHoja;
    hoja.Izquierda(1, r, leyenda[0]);
    for (std::size_t k = 1; k < leyenda.size(); ++k)
        hoja.Izquierda(1, r + 1 + static_cast<int32_t>(k), leyenda[k]);
    r += 2 + static_cast<int32_t>(leyenda.size());
    ControlesInactivos inactivos(cargasNodo_);
    for (int h = 1; h <= NumHipotesis; ++h) {
        r += 2;
        hoja.Izquierda(1, r, TituloHipotesis(h));
        r += 1;
        const std::vector<CargaBarraInforme> barras = CargasBarra(h);
        HojaTabla(hoja, r, 0, "Cargas en Barras", 2, ColumnasHojaCargasBarra(barras), static_cast<int>(barras.size()));
        const std::vector<CargaNodoInforme> nodos = CargasNodo(h);
        HojaTabla(hoja, r, 2, "Cargas en Nodos", 1,
                  ColumnasHojaCargasNodo(plano::Recortados(textos_.cargasNodo), nodos, decimalesHoja_.cargasNodo),
                  static_cast<int>(nodos.size()));
    }
}

// Writes two unit blocks at fixed offsets from r, with row r + 3 left blank between them. The last
// line is at r + 6, so advancing by 8 leaves one blank row before the displacement table.
template <class M>
void InformePlano<M>::HojaDesplazamientos(HojaWk1& hoja, int32_t& r)
{
    const OpcionesImpresion& o = Opciones;
    r += 3;
    hoja.Izquierda(0, r, "DESPLAZAMIENTOS Y REACCIONES");
    HojaOrden(hoja, r + 1);
    r += 3;
    hoja.Izquierda(1, r, "Unidades Desplazamientos");
    hoja.Izquierda(1, r + 1, "Longitud : " + o.U3.SL);
    hoja.Izquierda(1, r + 2, "Giro     : " + o.U3.SG);
    hoja.Izquierda(1, r + 4, "Unidades Reacciones");
    hoja.Izquierda(1, r + 5, "Fuerza   : " + o.U3.SF);
    hoja.Izquierda(1, r + 6, "Longitud : " + o.U5.SL);
    r += 8;
    HojaNodos(hoja, r, modelo_, plano::Recortados(textos_.desplazamientos), FactoresDesplazamiento());
    HojaReacciones(hoja, r, modelo_, plano::Recortados(textos_.reacciones), FactoresReaccion(),
                   [this](int c, int h) { return SumaReaccion(c, h); });
    HojaDetallesDesplazamientos(hoja, r);
}

// Takes its titles, unit factors and the Once() choice from the same sources as
// ImprimeSolicitaciones, which keeps the sheet and the printed tables in step.
template <class M>
void InformePlano<M>::HojaSolicitaciones(HojaWk1& hoja, int32_t& r)
{
    r += 1;
    hoja.Izquierda(0, r, "SOLICITACIONES");
    HojaOrden(hoja, r + 1);
    r += 3;
    UnidadesHoja(hoja, r, Unidades(Opciones.U4));
    r += 7;
    HojaTablasSolicitaciones(hoja, r, textos_.solicitaciones, FactoresSolicitaciones(), Once());
}

// Fits the model into the page region given by columns c1 to c2 and lines l1 to l2. The box starts
// from the undeformed extremes and, for a nonzero f, is widened with the displaced nodes, so it
// holds both shapes.
template <class M>
void InformePlano<M>::AreaDibujo(int32_t c1, int32_t l1, int32_t c2, int32_t l2, int32_t f, int32_t fija)
{
    const M& m = modelo_;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    m.Extremos(xmin, ymin, xmax, ymax);
    BarraMasLarga();
    if (f != 0) {
        for (int n = 1; n <= m.NumNodos; ++n) {
            const Punto p = Nodo(n, f);
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
            ymin = std::min(ymin, p.y);
            ymax = std::max(ymax, p.y);
        }
    }
    // The margin is proportional to the longest bar, so BarraMasLarga has to run first. With a
    // margenDibujo of 0.2 and a longest bar of 5, one unit is added on each side. It gives room to
    // supports, loads and text beyond the nodes.
    const double margen = textos_.margenDibujo * BarraMayor;
    AjustaArea(c1, l1, c2, l2, xmin - margen, ymin - margen, xmax + margen, ymax + margen, fija);
}

// Chooses automatic scales for distributed and concentrated loads, only where the present factor
// is practically zero; a factor already set is kept. The maxima use the loads as defined, before
// any hypothesis factor, so a load with factor 1.4 is drawn 1.4 times as long as its plain value.
template <class M>
void InformePlano<M>::FactoresCargas()
{
    if (std::fabs(FactorDistribuidas) >= 1e-8 && std::fabs(FactorConcentradas) >= 1e-8)
        return;
    double distribuida = 0, concentrada = 0;
    // Magnitudes: loads that all act downwards (negative values) are drawn at their size too.
    cargas_.Recorre([&](const Fila& c) {
        const double mayor = std::max(std::fabs(c.Num("vqu1")), std::fabs(c.Num("vqu2")));
        const int tipo = c.Ent("tipo");
        if (tipo < 3)
            distribuida = std::max(distribuida, mayor);
        else if (tipo == 3 || tipo == 4)
            concentrada = std::max(concentrada, mayor);
    });
    {
        ControlesInactivos inactivos(cargasNodo_);
        // Node forces and moments share one scale with the concentrated bar loads, so the largest
        // of them all governs it.
        cargasNodo_.Recorre([&](const Fila& c) {
            concentrada = std::max({concentrada, std::fabs(c.Num("carx")), std::fabs(c.Num("cary")),
                                    std::fabs(c.Num("carg"))});
        });
    }
    // Aims to draw the largest load at a quarter of the longest bar. A maximum of 20 with a
    // longest bar of 4 gives 20 / 1 = 20, so that load is drawn 1 long. The result becomes 1 when
    // it rounds to zero or no bar length is known, because the drawing methods divide by it.
    auto factor = [this](double maximo) {
        const double f = BarraMayor > 1e-8 ? plano::RedondeoPar(maximo / (0.25 * BarraMayor)) : 0.0;
        return f == 0 ? 1.0 : f;
    };
    if (std::fabs(FactorDistribuidas) < 1e-8)
        FactorDistribuidas = factor(distribuida);
    if (std::fabs(FactorConcentradas) < 1e-8)
        FactorConcentradas = factor(concentrada);
}

// Fills in the diagram scales that are still zero and keeps the others. Only the two envelope
// slots after the hypotheses are searched, since they bound the values of the single hypotheses.
template <class M>
void InformePlano<M>::FactoresDiagramas()
{
    if (FactorMomento != 0 && FactorNormal != 0 && FactorCorte != 0)
        return;
    const M& m = modelo_;
    double Mx = 0, N = 0, Q = 0;
    for (int s = NumHipotesis + 1; s <= NumHipotesis + 2; ++s)
        for (int b = 1; b <= m.NumBarras; ++b)
            for (int k = 1; k <= 11; ++k) {
                const auto& r = m.ResBarra(s, b);
                Mx = std::max(Mx, std::fabs(r.at(GrupoPlanoMomento, k)));
                N = std::max(N, std::fabs(r.at(GrupoPlanoNormal, k)));
                Q = std::max(Q, std::fabs(r.at(GrupoPlanoCorte, k)));
            }
    // Aims at a quarter of the longest bar and rounds to an easy figure: tens from 10 upwards,
    // whole numbers below. With a longest bar of 4, a maximum of 47 becomes 50, and 25 becomes 20
    // because 2.5 rounds to the even 2. A small maximum such as 0.3 rounds to 0 and is raised to 1
    // so that it can be a divisor.
    auto factor = [this](double maximo) {
        double F = (maximo < 1e-8 ? 1.0 : maximo) / (0.25 * BarraMayor);
        F = F >= 10 ? plano::RedondeoPar(F / 10) * 10 : plano::RedondeoPar(F);
        return F == 0 ? 1.0 : F;
    };
    if (FactorMomento == 0)
        FactorMomento = factor(Mx);
    if (FactorNormal == 0)
        FactorNormal = factor(N);
    if (FactorCorte == 0)
        FactorCorte = factor(Q);
}

// Gives the point at a percentage of the bar's length measured from end I. On the undeformed shape
// it goes straight along the bar; otherwise it interpolates between the eleven points of the
// deformed curve.
template <class M>
typename InformePlano<M>::Punto InformePlano<M>::PuntoBarra(int barra, double porcentaje, double f) const
{
    const M& m = modelo_;
    // A position outside the bar is taken at the nearer end.
    const double p = std::clamp(porcentaje, 0.0, 100.0);
    if (f == 0) {
        const double a = m.AnguloBarra(barra);
        const double d = m.LongBarra(barra) * p / 100;
        const int i = m.BarraI[barra];
        return {m.NodoX[i] + std::cos(a) * d, m.NodoY[i] + std::sin(a) * d};
    }
    double angulo = 0;
    const auto q = Deformada(f, barra, angulo);
    // Picks the tenth of the bar that holds p. Subtracting 0.001 puts an exact multiple of ten at
    // the end of its segment: p = 100 gives s = 9 and t = 1, which is the last point. For p = 35,
    // s = 3 and t = 0.5, halfway between points 3 and 4. At p = 0 the slightly negative quotient
    // truncates to zero.
    const auto s = static_cast<std::size_t>(std::fabs(std::trunc((p - 0.001) / 10)));
    const double t = p / 10 - double(s);
    const Punto& a = q[std::min<std::size_t>(s, 10)];
    const Punto& b = q[std::min<std::size_t>(s + 1, 10)];
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Returns the load's direction in radians. A relative angle is added to that of the bar; on the
// deformed shape Deformada is called just for the angle it returns through its last argument, and
// its points are dropped.
template <class M>
double InformePlano<M>::AnguloCarga(int barra, bool relativa, double angu, double f) const
{
    if (!relativa)
        return angu;
    if (f == 0)
        return angu + modelo_.AnguloBarra(barra);
    double angulo = 0;
    Deformada(f, barra, angulo);
    return angu + angulo;
}

template <class M>
void InformePlano<M>::NumeroCentrado(int numero, double x, double y)
{
    Impresora.TextoXYCentrado(std::to_string(numero), x, y);
}

template <class M>
void InformePlano<M>::NumeroDerecha(int numero, double x, double y)
{
    Impresora.TextoXYDerecha(std::to_string(numero), x, y);
}

// Marks a hinge at a bar end. The centre is moved one radius along angulo, so the circle touches
// the node and lies over the bar. It is filled with the background colour to hide the line
// beneath, so the bar must be drawn before it.
template <class M>
void InformePlano<M>::CirculoArticulacion(double x, double y, double angulo)
{
    // The radius is in thousandths of the visible width, which keeps the symbol the same size on
    // paper at any scale: a size of 10 in a window 20 wide gives 0.2.
    const double r = (XMax - XMin) * TamanoArticulacion / 1000;
    const double cx = x + r * std::cos(angulo), cy = y + r * std::sin(angulo);
    Impresora.ColorPincel(ColorFondo);
    Impresora.Elipse(cx - r, cy - r, cx + r, cy + r);
}

// Unlike the bar hinge, this circle is centred on the node and covers the ends of the bars that
// meet there.
template <class M>
void InformePlano<M>::CirculoNodo(double x, double y)
{
    const double r = (XMax - XMin) * TamanoArticulacion / 1000;
    Impresora.ColorPincel(ColorFondo);
    Impresora.Elipse(x - r, y - r, x + r, y + r);
}

// Draws a filled head with its tip at (x, y). Its length and half width are percentages of largo,
// so it grows with the arrow. At angle 0 the base lies at y + l1 and the head points towards lower
// y; pi / 2 points towards higher x, and pi towards higher y.
template <class M>
void InformePlano<M>::PuntaFlecha(double x, double y, double largo, double angulo)
{
    const double l1 = largo * LargoFlecha / 100;
    const double l2 = largo * AnchoFlecha / 100;
    const double bx = x - l1 * std::sin(angulo), by = y + l1 * std::cos(angulo);
    Impresora.Triangulo(x, y, bx - l2 * std::cos(angulo), by - l2 * std::sin(angulo), bx + l2 * std::cos(angulo),
                        by + l2 * std::sin(angulo));
}

// The radius carries the sign of the moment. A negative one mirrors the box and the end points of
// the arc about the centre, and the head moves to the arc's other end.
template <class M>
void InformePlano<M>::ArcoMomento(double x, double y, double radio)
{
    Impresora.Arco(x - radio, y - radio, x + radio, y + radio, x - radio, y, x, y + radio);
    if (radio <= 1e-8)
        PuntaFlecha(x, y + radio, radio, -plano::kPi / 2);
    else
        PuntaFlecha(x - radio, y, radio, plano::kPi);
}

// Decides on which side of a node its support is drawn, from one bar that meets it. Any bar that
// is not horizontal counts as vertical. lado is 0 when the bar's other end is higher or further
// right, and 1 otherwise, so the symbol falls on the side away from the bar. A node without bars
// leaves both at 0.
template <class M>
void InformePlano<M>::Orientacion(int nodo, int& vertical, int& lado) const
{
    const M& m = modelo_;
    vertical = 0;
    lado = 0;
    const int b = m.BarraDelNodo(nodo);
    if (b == 0)
        return;
    const int otro = m.BarraI[b] == nodo ? m.BarraJ[b] : m.BarraI[b];
    vertical = m.EsHorizontal(b) ? 0 : 1;
    if (vertical)
        lado = m.NodoY[otro] > m.NodoY[nodo] ? 0 : 1;
    else
        lado = m.NodoX[otro] > m.NodoX[nodo] ? 0 : 1;
}

// Draws the symbol for a support code, sized in thousandths of the visible width. Codes 3 and 5
// are codes 2 and 4 with the square added, and an unknown code draws nothing.
template <class M>
void InformePlano<M>::DibujaApoyo(int vertical, int lado, double x, double y, int codigo)
{
    auto& p = Impresora;
    const double e = (XMax - XMin) * TamanoApoyo / 1000;
    p.ColorLapiz(ColorApoyos);
    auto trianguloAbajo = [&](bool suelo) {
        // The triangle hangs below the node, except where a vertical bar comes down to it from
        // above is not the case: with vertical and lado both 1 it goes above.
        const double s = vertical == 1 && lado == 1 ? 1 : -1;
        p.Linea(x, y, x - e, y + s * e);
        p.Linea(x - e, y + s * e, x + e, y + s * e);
        p.Linea(x + e, y + s * e, x, y);
        // This base line is the only difference between codes 2 and 6.
        if (suelo)
            p.Linea(x - 1.2 * e, y + s * 1.2 * e, x + 1.2 * e, y + s * 1.2 * e);
    };
    auto trianguloIzquierda = [&] {
        // The side triangle lies to the left, and moves to the right only at the right end of a
        // horizontal bar, where the left side is taken by the bar.
        const double s = vertical == 0 && lado == 1 ? 1 : -1;
        p.Linea(x, y, x + s * e, y + e);
        p.Linea(x + s * e, y + e, x + s * e, y - e);
        p.Linea(x + s * e, y - e, x, y);
        p.Linea(x + s * 1.2 * e, y + 1.2 * e, x + s * 1.2 * e, y - 1.2 * e);
    };
    auto cuadrado = [&] {
        const double h = e / 2;
        p.Linea(x - h, y - h, x + h, y - h);
        p.Linea(x + h, y - h, x + h, y + h);
        p.Linea(x + h, y + h, x - h, y + h);
        p.Linea(x - h, y + h, x - h, y - h);
    };
    switch (codigo) {
    case 1: cuadrado(); break;
    case 2: trianguloAbajo(true); break;
    case 3:
        trianguloAbajo(true);
        cuadrado();
        break;
    case 4: trianguloIzquierda(); break;
    case 5:
        trianguloIzquierda();
        cuadrado();
        break;
    case 6: trianguloAbajo(false); break;
    case 7:
        if (vertical == 1) {
            const double s = lado == 1 ? 1 : -1;
            p.Linea(x - e, y, x + e, y);
            for (double d : {-e, -e / 2, 0.0, e / 2, e})
                p.Linea(x + d, y, x + d - e / 2, y + s * e / 2);
        } else {
            const double s = lado == 1 ? 1 : -1;
            p.Linea(x, y - e, x, y + e);
            for (double d : {-e, -e / 2, 0.0, e / 2, e})
                p.Linea(x, y + d, x + s * e / 2, y + d + e / 2);
        }
        break;
    default: break;
    }
    // The pen goes back to the normal colour because DibujaEstructura draws the bars without
    // setting one.
    p.ColorLapiz(ColorLinea);
}

// Draws a symbol for each stiffness that is not practically zero: a zigzag along x for k[0], one
// along y for k[1], and two concentric circles for k[2]. Each zigzag is four strokes of h, so 2e
// long, and lado sets its direction for both axes.
template <class M>
void InformePlano<M>::DibujaResortes(int lado, double x, double y, const std::array<double, 3>& k)
{
    auto& p = Impresora;
    const double e = (XMax - XMin) * TamanoApoyo / 1000;
    const double h = e / 2;
    const double s = lado == 1 ? 1 : -1;
    p.ColorLapiz(ColorApoyos);
    if (std::fabs(k[0]) > 1e-8) {
        const double px[] = {x, x + s * h, x + 2 * s * h, x + 3 * s * h, x + 4 * s * h};
        const double py[] = {y, y - h, y + h, y - h, y};
        for (int i = 0; i < 4; ++i)
            p.Linea(px[i], py[i], px[i + 1], py[i + 1]);
    }
    if (std::fabs(k[1]) > 1e-8) {
        const double px[] = {x, x - h, x + h, x - h, x};
        const double py[] = {y, y + s * h, y + 2 * s * h, y + 3 * s * h, y + 4 * s * h};
        for (int i = 0; i < 4; ++i)
            p.Linea(px[i], py[i], px[i + 1], py[i + 1]);
    }
    if (std::fabs(k[2]) > 1e-8) {
        for (double r : {h + 0.2 * e, h + 0.1 * e})
            p.Elipse(x - r, y - r, x + r, y + r);
    }
    p.ColorLapiz(ColorLinea);
}

// Draws supports, then bars with their hinges and numbers, then nodes. The order matters because
// the circles are filled with the background colour and have to cover lines already drawn.
template <class M>
void InformePlano<M>::DibujaEstructura(int32_t f)
{
    const M& m = modelo_;
    auto& p = Impresora;
    for (int i = 1; i <= m.NumApoyos; ++i) {
        const int nodo = m.ApoyoNodo[i];
        int vertical = 0, lado = 0;
        Orientacion(nodo, vertical, lado);
        const Punto en = Nodo(nodo, f);
        DibujaApoyo(vertical, lado, en.x, en.y, m.ApoyoCod[i]);
        DibujaResortes(lado, en.x, en.y, Resortes(i));
    }
    for (int b = 1; b <= m.NumBarras; ++b) {
        double angulo = m.AnguloBarra(b);
        if (f == 0) {
            // The thick pen is for the undeformed bar alone. Returning to 1 keeps hinges, supports
            // and later lines thin.
            p.AnchoLapiz(AnchoLineaBarra);
            const Punto i = Nodo(m.BarraI[b], 0), j = Nodo(m.BarraJ[b], 0);
            p.Linea(i.x, i.y, j.x, j.y);
            p.AnchoLapiz(1);
        } else {
            // Deformada also replaces angulo, so the hinge circles below follow the deformed bar's
            // direction.
            const auto q = Deformada(f, b, angulo);
            for (std::size_t k = 1; k < q.size(); ++k)
                p.Linea(q[k - 1].x, q[k - 1].y, q[k].x, q[k].y);
        }
        const Punto i = Nodo(m.BarraI[b], f), j = Nodo(m.BarraJ[b], f);
        const int rel = m.BarraRel[b];
        if ((rel == 1 || rel == 3) && m.NodoArt[m.BarraJ[b]] != 1)
            CirculoArticulacion(j.x, j.y, angulo + plano::kPi);
        if ((rel == 2 || rel == 3) && m.NodoArt[m.BarraI[b]] != 1)
            CirculoArticulacion(i.x, i.y, angulo);
        if (NumerosBarras) {
            const double x = (i.x + j.x) / 2, y = (i.y + j.y) / 2;
            if (m.EsHorizontal(b))
                NumeroCentrado(m.BarraNro[b], x, y);
            else
                NumeroDerecha(m.BarraNro[b], x, y);
        }
    }
    for (int n = 1; n <= m.NumNodos; ++n) {
        const Punto en = Nodo(n, f);
        if (m.NodoArt[n] == 1)
            CirculoNodo(en.x, en.y);
        if (NumerosNodos)
            NumeroDerecha(m.NodoNro[n], en.x, en.y);
    }
}

// Draws the load as a filled quadrilateral: two corners on the bar at lon1 and lon2, and two moved
// away by the scaled intensities. With q1 = 10, factor 1.4 and a scale of 7, the first side is 2
// long. Different intensities give a trapezium, and a zero one a triangle.
template <class M>
void InformePlano<M>::CargaDistribuida(int barra, bool relativa, double lon1, double lon2, double q1, double q2,
                                       double angu, double factor, double f)
{
    auto& p = Impresora;
    p.ColorLapiz(ColorLinea);
    p.ColorPincel(ColorCargaDistribuida);
    const Punto s1 = PuntoBarra(barra, lon1, f), s2 = PuntoBarra(barra, lon2, f);
    const double c = AnguloCarga(barra, relativa, angu, f);
    const double h1 = factor * q1 / FactorDistribuidas, h2 = factor * q2 / FactorDistribuidas;
    p.Cuadrilatero(s1.x, s1.y, s1.x + h1 * std::sin(c), s1.y - h1 * std::cos(c), s2.x + h2 * std::sin(c),
                   s2.y - h2 * std::cos(c), s2.x, s2.y);
    p.ColorLapiz(ColorLinea);
    p.ColorPincel(ColorFondo);
}

// The shaft runs from the loaded point on the bar for the load's scaled value: P = 10 with factor
// 1.4 and a scale of 7 gives a length of 2.
template <class M>
void InformePlano<M>::CargaConcentrada(int barra, bool relativa, double lon1, double P, double angu, double factor,
                                       double f)
{
    auto& p = Impresora;
    p.ColorLapiz(ColorCargaConcentrada);
    p.ColorPincel(ColorCargaConcentrada);
    const Punto en = PuntoBarra(barra, lon1, f);
    const double c = AnguloCarga(barra, relativa, angu, f);
    const double d = factor * P / FactorConcentradas;
    const double tx = en.x + d * std::sin(c), ty = en.y - d * std::cos(c);
    p.Linea(en.x, en.y, tx, ty);
    PuntaFlecha(en.x, en.y, std::hypot(tx - en.x, ty - en.y), c - plano::kPi);
    p.ColorLapiz(ColorLinea);
    p.ColorPincel(ColorFondo);
}

// The radius is half the scaled moment, so the circle's diameter equals the length of a force of
// the same value.
template <class M>
void InformePlano<M>::CargaMomento(int barra, double f, double lon1, double Mo, double factor)
{
    auto& p = Impresora;
    p.ColorLapiz(ColorCargaConcentrada);
    p.ColorPincel(ColorCargaConcentrada);
    const Punto en = PuntoBarra(barra, lon1, f);
    ArcoMomento(en.x, en.y, factor * Mo / FactorConcentradas / 2);
    p.ColorLapiz(ColorLinea);
    p.ColorPincel(ColorFondo);
}

// Draws up to three symbols at a node, leaving out components that are practically zero. Shafts
// end at the node: a positive Fx starts on its left and points right, and a positive Fy starts
// below and points up. The head takes the absolute length, with its direction chosen by the sign.
template <class M>
void InformePlano<M>::CargaNodo(double f, int nodo, double Fx, double Fy, double Mo, double factor)
{
    auto& p = Impresora;
    p.ColorLapiz(ColorCargaConcentrada);
    p.ColorPincel(ColorCargaConcentrada);
    const Punto n = Nodo(nodo, f);
    const double k = factor / FactorConcentradas;
    const double mx = Fx * k;
    if (std::fabs(mx) > 1e-8) {
        p.Linea(n.x, n.y, n.x - mx, n.y);
        PuntaFlecha(n.x, n.y, std::fabs(mx), mx <= 1e-8 ? -plano::kPi / 2 : plano::kPi / 2);
    }
    const double my = Fy * k;
    if (std::fabs(my) > 1e-8) {
        p.Linea(n.x, n.y, n.x, n.y - my);
        PuntaFlecha(n.x, n.y, std::fabs(my), my <= 1e-8 ? 0 : plano::kPi);
    }
    if (std::fabs(Mo) > 1e-8)
        ArcoMomento(n.x, n.y, Mo * k / 2);
    p.ColorLapiz(ColorLinea);
    p.ColorPincel(ColorFondo);
}

// Draws the loads of the hypothesis held in Hipotesis, each scaled by the factor of its load
// state.
template <class M>
void InformePlano<M>::DibujaCargas(int32_t f)
{
    const M& m = modelo_;
    const int h = Hipotesis;
    using Estados = std::remove_cvref_t<decltype(m.FactorHip[1])>;
    if (CargasEnBarras) {
        // Two passes over the same list put the concentrated loads and moments on top of the
        // filled distributed ones, whatever order they were entered in.
        for (int pasada = 1; pasada <= 2; ++pasada)
            for (int i = 1; i <= m.CargasBarra.Num; ++i) {
                const auto& c = m.CargasBarra.Item[i];
                // Load states have factors only for real hypotheses. For an envelope, Hipotesis is
                // greater than NumHipotesis, so the factor is taken as zero and nothing is drawn.
                const double factor = h <= NumHipotesis ? m.FactorHip[h][c.Estado] : 0.0;
                if (std::fabs(factor) <= 1e-8)
                    continue;
                const std::optional<Fila> def = cargas_.Busca(std::to_string(c.Carga));
                if (!def)
                    continue;
                const int tipo = def->Ent("tipo");
                // The flag is kept as a number, so it is compared with 0.9 and not tested for
                // being exactly 1.
                const bool relativa = def->Num("long") > 0.9;
                if (pasada == 1 && (tipo == 1 || tipo == 2))
                    CargaDistribuida(c.Barra, relativa, def->Num("lon1"), def->Num("lon2"), def->Num("vqu1"),
                                     def->Num("vqu2"), def->Num("angu"), factor, f);
                else if (pasada == 2 && tipo == 3)
                    CargaConcentrada(c.Barra, relativa, def->Num("lon1"), def->Num("vqu1"), def->Num("angu"), factor,
                                     f);
                else if (pasada == 2 && tipo == 4)
                    CargaMomento(c.Barra, f, def->Num("lon1"), def->Num("vqu1"), factor);
            }
    }
    if (CargasEnNodos) {
        ControlesInactivos inactivos(cargasNodo_);
        cargasNodo_.Recorre([&](const Fila& r) {
            const int estado = r.Ent("esta");
            const int nodo = r.Ent("nodo");
            // State and node come from table rows and are used as indexes just below, so a row out
            // of range is passed over. The return leaves only this row's function, and the walk
            // goes on.
            if (estado < 1 || estado > static_cast<int>(Estados::capacity) || nodo < 1 || nodo > m.NumNodos
                || h > NumHipotesis)
                return;
            const double factor = m.FactorHip[h][estado];
            if (std::fabs(factor) > 1e-8)
                CargaNodo(f, nodo, r.Num("carx"), r.Num("cary"), r.Num("carg"), factor);
        });
    }
}

// For each bar, draws the active diagrams as eleven ordinates perpendicular to the bar, joined at
// their tips. The scale factors are divisors here, so FactoresDiagramas must have set them
// beforehand.
template <class M>
void InformePlano<M>::DibujaDiagramas()
{
    platform::HourglassCursor reloj;
    const M& m = modelo_;
    auto& p = Impresora;
    struct Diagrama {
        uint8_t activo;
        platform::TColor color;
        double factor;
        int grupo;
    };
    const Diagrama diagramas[] = {{DiagramaMomento, ColorMomento, FactorMomento, GrupoPlanoMomento},
                                  {DiagramaNormal, ColorNormal, FactorNormal, GrupoPlanoNormal},
                                  {DiagramaCorte, ColorCorte, FactorCorte, GrupoPlanoCorte}};
    for (int b = 1; b <= m.NumBarras; ++b) {
        const double L = m.LongBarra(b);
        const double a = m.AnguloBarra(b);
        const int i = m.BarraI[b];
        for (const Diagrama& d : diagramas) {
            if (!d.activo)
                continue;
            p.ColorLapiz(d.color);
            auto curva = [&](int slot) {
                const auto& r = m.ResBarra(slot, b);
                Punto anterior;
                for (int k = 1; k <= 11; ++k) {
                    const Punto s{m.NodoX[i] + std::cos(a) * (k - 1) * L / 10,
                                  m.NodoY[i] + std::sin(a) * (k - 1) * L / 10};
                    const double v = r.at(d.grupo, k) / d.factor;
                    // The ordinate is turned with the bar. On a bar running left to right the
                    // angle is 0, so a value of 2 after scaling is drawn 2 below the axis.
                    const Punto q{s.x + v * std::sin(a), s.y - v * std::cos(a)};
                    p.Linea(s.x, s.y, q.x, q.y);
                    if (k > 1)
                        p.Linea(anterior.x, anterior.y, q.x, q.y);
                    anterior = q;
                }
            };
            curva(Hipotesis);
            // An envelope needs two curves from adjoining slots. Hipotesis must then be
            // NumHipotesis + 1, as PaginasDiagramas sets it, or the second read would take another
            // hypothesis.
            if (SoloEnvolventes)
                curva(Hipotesis + 1);
            p.ColorLapiz(ColorLinea);
        }
    }
}

// Draws the axes in a window of its own running from -10 to 110, so the 0 to 100 lines leave room
// for labels. With grilla the X line is raised to 10 to make space for the +Z label at the origin.
template <class M>
void InformePlano<M>::EjesPlanos(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2, bool grilla)
{
    auto& p = Impresora;
    const double ejeX = grilla ? 10 : 0;
    Icono(columna1, linea1, columna2, linea2, -10, -10, 110, 110, 20);
    p.Linea(0, ejeX, 100, ejeX);
    p.Linea(0, 0, 0, 100);
    p.TextoXY("+Y", 0, 100);
    p.TextoXY("+X", 100, 0);
    if (grilla)
        p.TextoXY("+Z", 0, 0);
    GiroPositivo();
    p.RestauraFuente();
}

// Sketches a bar between ends i and j with the positive load directions. The thick stroke from 10
// to 90 is the bar, and the thin one over it extends the axis. The transverse label is left out
// for a grilla.
template <class M>
void InformePlano<M>::IconoCargas(int32_t U, bool transversal)
{
    auto& p = Impresora;
    Icono(45, U - 1, 70, U + 6, -10, -10, 110, 110, 20);
    p.AnchoLapiz(2);
    p.Linea(10, 10, 90, 10);
    p.AnchoLapiz(1);
    p.Linea(0, 10, 100, 10);
    if (transversal)
        p.TextoXY("+T", 100, 10);
    p.Linea(10, 10, 10, 100);
    p.TextoXY("+N", 10, 100);
    p.Elipse(8, 5, 12, 15);
    p.TextoXY("i", 5, 5);
    p.Elipse(88, 5, 92, 15);
    p.TextoXY("j", 95, 5);
    GiroPositivo();
    p.Linea(10, 0, 50, 0);
    p.Triangulo(50, -5, 50, 5, 55, 0);
    p.TextoXY("L+", 55, 0);
    p.RestauraFuente();
}

template <class M>
void InformePlano<M>::IconoSolicitaciones(int32_t U, bool normal)
{
    IconoBarra(U);
    if (normal)
        SignosNormal();
    SignosCorteMomento();
    Impresora.RestauraFuente();
}

// Boxes a heading and its lines, and moves Linea past the box. With four entries n is 3: the
// heading is at G, the rule at G + 1, the lines at G + 2 to G + 4, the box ends at G + 5 and Linea
// becomes G + 6. There must be at least one entry.
template <class M>
void InformePlano<M>::LeyendaCargas(const std::vector<std::string>& lineas)
{
    auto& p = Impresora;
    const int32_t G = Linea;
    const auto n = static_cast<int32_t>(lineas.size()) - 1;
    p.Texto(22, G, lineas[0]);
    for (int32_t k = 1; k <= n; ++k)
        p.Texto(22, G + 1 + k, lineas[static_cast<std::size_t>(k)]);
    p.Caja(21, G - 1, 64, G + 2 + n);
    p.LineaHorizontal(21, 64, G + 1);
    Linea += 3 + n;
}

// Fetches the three values the short tables show for a bar. A group other than moment or shear is
// read as normal force.
template <class M>
std::array<double, 3> InformePlano<M>::TresValores(int grupo, int slot, int barra) const
{
    std::array<double, 3> v{};
    if (grupo == GrupoPlanoMomento)
        modelo_.ValoresMomento(slot, barra, v[0], v[1], v[2]);
    else if (grupo == GrupoPlanoCorte)
        modelo_.ValoresCorte(slot, barra, v[0], v[1], v[2]);
    else
        modelo_.ValoresNormal(slot, barra, v[0], v[1], v[2]);
    return v;
}

// Prints one force group for every bar, either at eleven points or as three values beside the
// bar's end nodes. The unit factor is applied while reading, so hypothesis and envelope columns
// get it alike.
template <class M>
void InformePlano<M>::TablaSolicitaciones(const std::string& titulo, int grupo, double factor, bool once,
                                          int32_t umbral)
{
    const M& m = modelo_;
    auto& p = Impresora;
    TablaInforme tabla =
        TablaResultados(titulo, {2, 8, 13, 84, 91, 98}, {" Barra", " Nodo", kCabeceraHipotesis, "   Min", "   Max"});
    IniciaTabla(tabla, umbral);
    for (int b = 1; b <= m.NumBarras; ++b) {
        AntesDeFila(tabla, umbral);
        if (once) {
            for (int k = 1; k <= 11; ++k) {
                // The bar's number is written once, on the seventh of its eleven rows, to stand
                // near the middle of the block.
                if (k == 7)
                    p.Texto(2, Linea + 6, FormatoEntero("6", m.BarraNro[b]));
                auto valor = [&](int s) { return m.ResBarra(s, b).at(grupo, k) * factor; };
                p.Texto(8, Linea + k - 1, FormatoReal("5.1", m.LongBarra(b) / 10 * (k - 1)));
                p.Texto(13, Linea + k - 1, TextosHipotesis("7.1", valor));
                p.Texto(84, Linea + k - 1, Envolvente("7.1", valor));
            }
            // Eleven rows and one blank line.
            Linea += 12;
            continue;
        }
        ImprimeGrupo(tabla,
                     {FormatoEntero("6", m.BarraNro[b]),
                      {FormatoEntero("5", m.NodoNro[m.BarraI[b]]), "  -t-", FormatoEntero("5", m.NodoNro[m.BarraJ[b]])},
                      [&](int c, int s) { return TresValores(grupo, s, b)[static_cast<std::size_t>(c)] * factor; }},
                     "7.1", "7.1");
    }
    CierraTabla(tabla);
}

// Titles and factors must come in the order of grupos: moment, shear, normal.
template <class M>
void InformePlano<M>::TablasSolicitaciones(const std::array<std::string, 3>& titulos,
                                           const std::array<double, 3>& factores, bool once)
{
    const int grupos[] = {GrupoPlanoMomento, GrupoPlanoCorte, GrupoPlanoNormal};
    // Lines that must remain free before a bar is begun. A bar at eleven points takes 12, so 14
    // keeps it on one page; the three-value form needs far fewer.
    const int32_t umbral = once ? 14 : 6;
    for (std::size_t k = 0; k < 3; ++k) {
        if (k > 0) {
            Linea += 2;
            SaltoSiPasa(umbral + 2);
        }
        TablaSolicitaciones(titulos[k], grupos[k], factores[k], once, umbral);
    }
    SaltoSiPasa(umbral + 2);
}

// Prints a page for each active diagram, by hypothesis and then for the envelope. Hipotesis and
// SoloEnvolventes are members read by DibujaDiagramas, so they are set before each group of pages
// and keep their last values afterwards. DEV leaves out the single hypotheses.
template <class M>
void InformePlano<M>::PaginasDiagramas(const std::vector<DiagramaSeccion>& diagramas)
{
    auto paginas = [&](const std::string& cual) {
        for (const DiagramaSeccion& d : diagramas)
            if (d.activo)
                PaginaDiagrama(d.titulo + " " + cual, d.grupo, *d.factor, d.unidad);
    };
    if (!Opciones.DEV) {
        SoloEnvolventes = 0;
        for (int h = 1; h <= NumHipotesis; ++h) {
            Hipotesis = h;
            Linea += 2;
            paginas(TituloHipotesis(h));
        }
    }
    // With one hypothesis the envelope would only repeat it, so it is printed from two upwards.
    if (NumHipotesis > 1) {
        SoloEnvolventes = 1;
        Hipotesis = NumHipotesis + 1;
        Linea += 2;
        paginas("Envolvente");
    }
}

// Prints one diagram with its title, scale and factor. It switches on just the diagram of the
// given group and turns the numbers off before drawing, and the bars go over the diagram.
template <class M>
void InformePlano<M>::PaginaDiagrama(const std::string& titulo, int grupo, double factor, const char* unidad)
{
    auto& p = Impresora;
    const DibujoInforme& d = Opciones.D4;
    // A drawing with Lineas at 0 takes a new page, as does one that would reach into the last five
    // lines. With 66 lines per page, 30 lines starting at 32 reach 62, beyond 61, so the page
    // changes. No change is made when the foot has just been printed.
    if (!PieImpreso && (d.Lineas == 0 || d.Lineas + Linea > p.NroLineas() - 5))
        SaltoPagina();
    Titulo(1, Linea, titulo, false);
    Linea += 2;
    AreaDibujo(1, Linea + 3, p.NroColumnas(), UltimaLinea(d, 4), 0, d.Escala);
    NumerosNodos = 0;
    NumerosBarras = 0;
    DiagramaMomento = grupo == GrupoPlanoMomento;
    DiagramaNormal = grupo == GrupoPlanoNormal;
    DiagramaCorte = grupo == GrupoPlanoCorte;
    DibujaDiagramas();
    DibujaEstructura(0);
    p.RestauraFuente();
    TextoEscala();
    p.Texto(1, Linea + 1, "Factor  :" + FormatoReal("6.2", factor) + unidad);
    TrasDibujo(d);
}

// Sheet counterpart of TablasSolicitaciones, with the same group order and the same two layouts.
// Each number is stored already converted, together with its decimals and factor.
template <class M>
void InformePlano<M>::HojaTablasSolicitaciones(HojaWk1& hoja, int32_t& r, const std::array<std::string, 3>& titulos,
                                               const std::array<double, 3>& factores, bool once)
{
    const M& m = modelo_;
    const int n = NumHipotesis;
    const int grupos[] = {GrupoPlanoMomento, GrupoPlanoCorte, GrupoPlanoNormal};
    for (std::size_t t = 0; t < 3; ++t) {
        const int grupo = grupos[t];
        const double factor = factores[t];
        r += 2;
        if (t == 0)
            hoja.Izquierda(1, r, titulos[t]);
        else
            hoja.Derecha(1, r, titulos[t]);
        CabeceraResultados(hoja, r + 1, "Barra", "Nodo");
        r += 2;
        for (int b = 1; b <= m.NumBarras; ++b) {
            if (once) {
                hoja.Entero(1, r + 6, m.BarraNro[b]);
                for (int k = 1; k <= 11; ++k) {
                    EscribeNumero(hoja, 2, r + k - 1, {m.LongBarra(b) / 10 * (k - 1), decimalesHoja_.coordenadas});
                    // Hypothesis s goes in column 2 + s, and the two envelope values go in columns
                    // 13 and 14 however many hypotheses there are. With three, s = 4 gives 12 + 4
                    // - 3 = 13. Up to ten hypotheses therefore fit before them.
                    for (int s = 1; s <= n + 2; ++s)
                        EscribeNumero(hoja, s <= n ? 2 + s : 12 + s - n, r + k - 1,
                                      {m.ResBarra(s, b).at(grupo, k) * factor, decimalesHoja_.solicitaciones, factor});
                }
                r += 12;
                continue;
            }
            hoja.Entero(1, r + 1, m.BarraNro[b]);
            hoja.Entero(2, r, m.NodoNro[m.BarraI[b]]);
            hoja.Derecha(2, r + 1, "-t-");
            hoja.Entero(2, r + 2, m.NodoNro[m.BarraJ[b]]);
            for (int s = 1; s <= n + 2; ++s) {
                // The three values are fetched once per slot and written down the rows of end I,
                // "-t-" and end J.
                const auto v = TresValores(grupo, s, b);
                for (int c = 0; c < 3; ++c)
                    EscribeNumero(hoja, s <= n ? 2 + s : 12 + s - n, r + c,
                                  {v[static_cast<std::size_t>(c)] * factor, decimalesHoja_.solicitaciones, factor});
            }
            // Three rows of values and a blank one before the next bar.
            r += 4;
        }
    }
}

} // namespace shared
