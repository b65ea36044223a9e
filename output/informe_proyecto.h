#pragma once

// The project report of each of the three programs (plane frame, plane grid, space truss): what
// their four sections share whatever the kind of structure. The settings record is read into the
// same working options, the sections are gated the same way, the tables are laid out from column
// descriptions, the result tables print one group of three lines per node, restriction or bar
// with the hypotheses and the envelope, and the worksheet export writes the same tables as cells.
// The program's report fills in the sections.

#include "output/informe.h"
#include "output/wk1_writer.h"
#include "platform/core/graphic.h"
#include "structure/data/tabla.h"
#include "structure/util/formatting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace shared {

// Where the worksheet export puts its cells. The export runs once into a counter of rows first,
// so that a sheet the format cannot hold is refused before any file is written.
class HojaWk1 {
public:
    virtual ~HojaWk1() = default;
    virtual void Izquierda(int32_t columna, int32_t fila, const std::string& texto) = 0;
    virtual void Centro(int32_t columna, int32_t fila, const std::string& texto) = 0;
    virtual void Derecha(int32_t columna, int32_t fila, const std::string& texto) = 0;
    virtual void Entero(int32_t columna, int32_t fila, int32_t valor) = 0;
    virtual void Numero(int32_t columna, int32_t fila, double valor) = 0;
};

// Rows a WK1 sheet of the writer's release can hold.
inline constexpr int32_t FilasWk1 = 8192;

// The heading of the hypothesis columns: the numbers 1 to 10 whatever the number of hypotheses.
inline constexpr const char* kCabeceraHipotesis =
    "     1      2      3      4      5      6      7      8      9     10 ";

// A column of a printed table: where its rule stands, its heading and the text of each row (the
// rows counted from 1). A column without text shows only its heading.
struct Columna {
    int32_t parada = 0;
    std::string cabecera;
    std::function<std::string(int fila)> texto;
};

// A label cell of a sheet.
enum class Alineacion { Izquierda, Centro, Derecha };
struct Rotulo {
    Alineacion alineacion = Alineacion::Izquierda;
    std::string texto;
};

// A number of a sheet: its value in the report's unit, the decimals of the table field the value
// comes from, and the report's unit factor of the value (how many of the report's units make the
// model's).
struct NumeroHoja {
    double valor = 0;
    int decimales = 0;
    double factor = 1;
};
// The number as its table field holds it, in the report's unit: rounded to as many decimals of the
// report's unit as the field keeps of the model's (fewer for a larger unit, more for a smaller),
// so that the noise of the arithmetic never reaches the sheet and a value that is nothing at that
// precision is written 0.
double ValorHoja(const NumeroHoja& numero);

// A value the model keeps in single precision as the decimal it stands for: the shortest decimal
// that reads back as the same single. J = 0.00045 m4 is kept as 0.000449999986; a sheet that takes
// it as 0.00044999999 at the eleven decimals of its field shows what neither the text nor the
// tables show.
double DecimalDeSimple(float valor);

// The decimals of the table fields that the sheet's numbers of every program come from, as the
// program's tables hold them.
struct DecimalesHoja {
    int coordenadas = 0;     // a node's coordinates, and the lengths along a bar
    int cedimientos = 0;     // a restriction's settlements
    int resortes = 0;        // and its springs
    int cargasBarra = 0;     // a bar load's lengths and values
    int cargasNodo = 0;      // a node load's values
    int desplazamientos = 0; // a node's results
    int reacciones = 0;      // a restriction's results
    int solicitaciones = 0;  // a bar's results
};
// The decimals of a number field of the table; a field the schema lacks is a programming error
// (std::logic_error).
int DecimalesCampo(const EsquemaTabla& esquema, std::string_view campo);
// The same of a table of a program, by the program's enumeration of its tables.
template <class Tabla>
int DecimalesCampo(Tabla tabla, std::string_view campo)
{
    return DecimalesCampo(EsquemasDe<Tabla>::De(tabla), campo);
}

// What a sheet cell holds: a whole number, a number, or a label.
using Celda = std::variant<int32_t, NumeroHoja, Rotulo>;

// A column of a sheet table: its heading (right-aligned unless said) and the cell of each row.
struct ColumnaHoja {
    std::string cabecera;
    std::function<Celda(int fila)> celda;
    Alineacion alineacion = Alineacion::Derecha;
};

// One group of a results table: a key on its middle line, a label on each of its three lines,
// and the value of each line in each result slot.
struct GrupoResultados {
    std::string clave;
    std::array<std::string, 3> rotulos;
    std::function<double(int linea, int slot)> valor;
};

// The same in a sheet, with the decimals of the table field of its values and the unit factor of
// each line.
struct GrupoHoja {
    Celda clave;
    std::array<std::string, 3> rotulos;
    Alineacion alineacion = Alineacion::Centro;
    std::function<double(int linea, int slot)> valor;
    int decimales = 0;
    std::array<double, 3> factores{1.0, 1.0, 1.0};
};

void EscribeCelda(HojaWk1& hoja, int32_t columna, int32_t fila, const Celda& celda);
void EscribeNumero(HojaWk1& hoja, int32_t columna, int32_t fila, const NumeroHoja& numero);

// A row of the restrictions table: the restrained node's number, its code, three settlements and
// three springs in the report's units, and the unit factors of those.
struct FilaRestriccion {
    int32_t nodo = 0;
    int32_t codigo = 0;
    std::array<double, 3> cedimientos{};
    std::array<double, 3> resortes{};
    std::array<double, 3> factoresCedimientos{1.0, 1.0, 1.0};
    std::array<double, 3> factoresResortes{1.0, 1.0, 1.0};
};

// The loads of the nodes in a hypothesis: every node load whose state has a factor in it, the
// node's number and its three values times that factor and their unit factors, which are kept.
struct CargaNodoInforme {
    int32_t nodo = 0;
    std::array<double, 3> valores{};
    std::array<double, 3> factores{1.0, 1.0, 1.0};
};


class InformeProyecto : public TInforme {
public:
    InformeProyecto(TImpresora& impresora, const DecimalesHoja& decimales)
        : TInforme(impresora), decimalesHoja_(decimales)
    {
    }

    // The hypotheses of the model when the dialog was shown.
    int32_t NumHipotesis = 0;
    double BarraMayor = 0;

    // What the drawings read and the sections set: the world window and scale 1:n of the current
    // drawing, the drawing switches, symbol sizes in per mille of the window, the result slot
    // drawn, colours and the drawing factors of loads and diagrams.
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    double Escala = 0;
    uint8_t ConEstructura = 0, ConCargas = 0, ConDeformada = 0;
    int32_t TamanoArticulacion = 5, TamanoApoyo = 15, TamanoLetra = 15;
    uint8_t NumerosNodos = 1, NumerosBarras = 1;
    uint8_t CargasEnBarras = 1, CargasEnNodos = 1;
    uint8_t HayDiagramas = 0, DiagramaMomento = 0, DiagramaNormal = 0, DiagramaCorte = 0, SoloEnvolventes = 0;
    int32_t Hipotesis = 1;
    platform::TColor ColorApoyos = 0, ColorCargaDistribuida = 0, ColorCargaConcentrada = 0;
    platform::TColor ColorMomento = 0, ColorNormal = 0, ColorCorte = 0;
    double FactorDistribuidas = 0, FactorConcentradas = 0;
    double FactorMomento = 0, FactorNormal = 0, FactorCorte = 0;
    int32_t FactorDeformada = 0;

    // The number of hypotheses of the model, which the dialog copies when it is shown.
    virtual int32_t HipotesisModelo() const = 0;
    // The dialog's defaults of the drawings, set on every showing.
    virtual void ValoresIniciales();
    // BarraMayor: the longest bar; NadaQueImprimir when there is none of any length.
    virtual void BarraMasLarga() = 0;
    // Fits the structure (moved by f times the displacements of slot Hipotesis when f is not 0)
    // into the block of cells at a scale 1:n, n a multiple of 25 or the fixed scale when larger.
    virtual void AreaDibujo(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2, int32_t f,
                            int32_t fija) = 0;

    virtual void ImprimeGeometria() = 0;
    virtual void ImprimeCargas() = 0;
    virtual void ImprimeDesplazamientos() = 0;
    virtual void ImprimeSolicitaciones() = 0;

    // Writes the chosen sections as the cells of the worksheet nombre + ".WK1". Nothing to report:
    // "No hay nada para imprimir". A sheet longer than the format holds is refused with a message
    // and no file is written.
    void ExportaWk1(const OpcionesImpresion& opciones, const std::string& nombre);
    // The sections' cells into any sheet, from the heading to the footer; the row after the footer.
    int32_t EscribeHoja(HojaWk1& hoja);

protected:
    // The sections' switches gated by what the model offers (the loads need a hypothesis, the
    // results a calculated project), and the drawing options of the record.
    void PreparaSecciones() override;
    void ImprimeSecciones() override;

    virtual void HojaGeometria(HojaWk1& hoja, int32_t& r) = 0;
    virtual void HojaCargas(HojaWk1& hoja, int32_t& r) = 0;
    virtual void HojaDesplazamientos(HojaWk1& hoja, int32_t& r) = 0;
    virtual void HojaSolicitaciones(HojaWk1& hoja, int32_t& r) = 0;

    // The title of a section, double size, one line down.
    void TituloSeccion(const std::string& titulo);
    // A section that starts with its units: a new page, the title, the units box three lines
    // below it; the line of the units.
    int32_t SeccionConUnidades(const std::string& titulo, const std::vector<std::string>& unidades);
    // The order of the calculation between two blank lines.
    void TextoOrden(int32_t maxIteraciones);
    // "Unidades" and the unit lines below it, in a box.
    void BloqueUnidades(int32_t U, const std::vector<std::string>& lineas);
    // The units of the displacements and of the reactions, one title each, in one box.
    void BloqueUnidadesResultados(int32_t U, const std::vector<std::string>& desplazamientos,
                                  const std::vector<std::string>& reacciones, int32_t abajo);
    // A small drawing beside the units: a block of cells, its world window and font.
    void Icono(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2, double xmin, double ymin,
               double xmax, double ymax, double altura);
    // The positive rotation: an arc with its arrow about the icon's middle.
    void GiroPositivo();
    // The internal forces' icon: a thick bar between its ends i and j, the signs drawn on it.
    void IconoBarra(int32_t U);
    // The axial force pulling at both ends.
    void SignosNormal();
    // The shear at both ends and a moment about each end, and the ends.
    void SignosCorteMomento();
    // The ends i and j of the bar.
    void ExtremosBarra();

    // Joins the texts of slots 1..n, and of the two envelope slots.
    std::string TextosHipotesis(const std::string& spec, const std::function<double(int)>& valor) const;
    std::string Envolvente(const std::string& spec, const std::function<double(int)>& valor) const;

    // A table of one line per row: title, headings, frame; rows 1..filas with a page break before
    // any row that passes the page's last lines minus `margen`.
    void TablaDeFilas(const std::string& titulo, const std::vector<Columna>& columnas, int32_t fin, int filas,
                      int32_t margen, const std::vector<int32_t>& gruesas = {});
    // A results table of three lines per group with the hypotheses and the envelope. The stops
    // hold the key, the labels, the hypotheses and the envelope, and what follows them.
    TablaInforme TablaResultados(const std::string& titulo, const std::vector<int32_t>& paradas,
                                 const std::vector<std::string>& cabeceras);
    // One group at the current line; without an envelope format, the group has no envelope.
    void ImprimeGrupo(const TablaInforme& tabla, const GrupoResultados& grupo, const char* specHipotesis,
                      const char* specEnvolvente);

    // Fits the drawing's extents into the block of cells at a scale 1:n, n the next multiple of 25
    // above the automatic scale or the fixed scale when larger, the window widened about its
    // centre to the block; sets the area, the world window and the world font.
    void AjustaArea(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2, double xmin, double ymin,
                    double xmax, double ymax, int32_t fija);
    // The drawing block that ends a section's tables: a page break when it does not fit, and its
    // title.
    void BloqueDibujo(const DibujoInforme& d, int32_t margen, const std::string& titulo);
    // The last line of a drawing block: its height below the current line, or down to the
    // page's last lines but `margen`.
    int32_t UltimaLinea(const DibujoInforme& d, int32_t margen) const;
    // After a drawing of a series: down by its height, or to the page's end.
    void TrasDibujo(const DibujoInforme& d);
    // One drawing block per hypothesis, titled with the hypothesis: the area `a` lines below the
    // title down to the block's height or to the page's last lines but `z`, the structure moved
    // by f, the drawing, its scale and its legend.
    void DibujosPorHipotesis(const DibujoInforme& d, int32_t margen, const std::string& titulo, int32_t a, int32_t z,
                             int32_t f, const std::function<void()>& dibuja, const std::function<void()>& leyenda);
    void TextoEscala();
    void LineaFactorConcentradas(int32_t linea);
    void LineasFactoresCargas();
    void LineaFactorDeformada();

    // The sheet's units under "Unidades".
    static void UnidadesHoja(HojaWk1& hoja, int32_t r, const std::vector<std::string>& lineas);
    // The heading of a results table of the sheet: the key, the second column, the hypotheses 1
    // to 10, "Min" and "Max".
    static void CabeceraResultados(HojaWk1& hoja, int32_t r, const std::string& clave, const std::string& segunda);
    // A table of the sheet: `antes` rows down its title, `entre` rows further its headings, the
    // rows below them.
    static void HojaTabla(HojaWk1& hoja, int32_t& r, int32_t antes, const std::string& titulo, int32_t entre,
                          const std::vector<ColumnaHoja>& columnas, int filas);
    // One group of three rows of a results table of the sheet.
    void EscribeGrupo(HojaWk1& hoja, int32_t r, const GrupoHoja& grupo, bool conEnvolvente) const;

    // The lines of a units box: force, length and rotation.
    static std::vector<std::string> Unidades(const UnidadesGrupo& u);

    // The precision of the program's tables, which the sheet's numbers keep.
    const DecimalesHoja decimalesHoja_;

    // What every program reads alike from its model (nodes, restrictions and their result blocks
    // carry the same names in the three models).
    template <class M>
    void MayorBarra(const M& m);
    // The displacements of every node, three lines per node.
    template <class M>
    void TablaDesplazamientos(const M& m, const std::array<std::string, 3>& rotulos,
                              const std::array<double, 3>& factores);
    // The reactions of every restriction, then their sums per hypothesis (in the sheet after a gap
    // of two rows).
    template <class M>
    void TablaReacciones(const M& m, const std::array<std::string, 3>& rotulos, const std::array<double, 3>& factores,
                         const std::function<double(int linea, int h)>& suma);
    template <class M>
    void HojaNodos(HojaWk1& hoja, int32_t& r, const M& m, const std::array<std::string, 3>& rotulos,
                   const std::array<double, 3>& factores) const;
    template <class M>
    void HojaReacciones(HojaWk1& hoja, int32_t& r, const M& m, const std::array<std::string, 3>& rotulos,
                        const std::array<double, 3>& factores, const std::function<double(int linea, int h)>& suma) const;
    // The node loads of hypothesis h from the node-load table, each value times its field's unit
    // factor; loads of nodes or states the model does not have are left out.
    template <class M>
    std::vector<CargaNodoInforme> CargasNodoHipotesis(const M& m, TablaTrabajo& cargasNodo, int h,
                                                          const std::array<const char*, 3>& campos,
                                                          const std::array<double, 3>& factores) const;
};

std::string TituloHipotesis(int h);
// A rotation factor of no size would make the rotational springs infinite: it counts as 1.
inline double FactorGiro(double g) { return std::fabs(g) < 1e-8 ? 1.0 : g; }
std::string TextoCalculo(int32_t maxIteraciones);

// The restrictions table of the printed report and of the sheet: nine headings after " Nodo".
std::vector<Columna> ColumnasRestricciones(const std::array<std::string, 9>& cabeceras,
                                           const std::function<FilaRestriccion(int)>& fila);
std::vector<ColumnaHoja> ColumnasHojaRestricciones(const std::array<std::string, 9>& cabeceras,
                                                   const std::function<FilaRestriccion(int)>& fila,
                                                   const DecimalesHoja& decimales);

// The node-load table of the printed report and of the sheet: three headings after " Nodo".
std::vector<Columna> ColumnasCargasNodo(const std::array<std::string, 3>& cabeceras,
                                        const std::vector<CargaNodoInforme>& filas);
std::vector<ColumnaHoja> ColumnasHojaCargasNodo(const std::array<std::string, 3>& cabeceras,
                                                const std::vector<CargaNodoInforme>& filas, int decimales);

template <class M>
void InformeProyecto::MayorBarra(const M& m)
{
    BarraMayor = 0;
    for (int b = 1; b <= m.NumBarras; ++b)
        BarraMayor = std::max(BarraMayor, m.LongBarra(b));
    if (BarraMayor < 1e-8)
        NadaQueImprimir = 1;
}

template <class M>
void InformeProyecto::TablaDesplazamientos(const M& m, const std::array<std::string, 3>& rotulos,
                                           const std::array<double, 3>& factores)
{
    TablaInforme t = TablaResultados(std::to_string(m.NumNodos) + " Nodos", {2, 7, 11, 82, 89, 96},
                                     {" Nodo", " Cor", kCabeceraHipotesis, "   Min", "   Max"});
    IniciaTabla(t, 6);
    for (int n = 1; n <= m.NumNodos; ++n) {
        AntesDeFila(t, 6);
        ImprimeGrupo(t,
                     {FormatoEntero("5", m.NodoNro[n]), rotulos,
                      [&](int c, int s) {
                          return m.ResNodo(s, n).values[static_cast<std::size_t>(c)]
                                 * factores[static_cast<std::size_t>(c)];
                      }},
                     "7.2", "7.2");
    }
    CierraTabla(t);
}

template <class M>
void InformeProyecto::TablaReacciones(const M& m, const std::array<std::string, 3>& rotulos,
                                      const std::array<double, 3>& factores,
                                      const std::function<double(int linea, int h)>& suma)
{
    TablaInforme t = TablaResultados(std::to_string(m.NumApoyos) + " Nodos Restringidos", {2, 7, 11, 82, 90, 98},
                                     {" Nodo", " Cor", kCabeceraHipotesis, "     Min", "     Max"});
    IniciaTabla(t, 3);
    auto factor = [&](int c) { return factores[static_cast<std::size_t>(c)]; };
    for (int r = 1; r <= m.NumApoyos; ++r) {
        AntesDeFila(t, 3);
        ImprimeGrupo(t,
                     {FormatoEntero("5", m.NodoNro[m.ApoyoNodo[r]]), rotulos,
                      [&](int c, int s) { return m.Reacciones.at(c + 1, s, r) * factor(c); }},
                     "7.1", "8.2");
    }
    AntesDeFila(t, 3);
    ImprimeGrupo(t, {" Suma", rotulos, [&](int c, int h) { return suma(c, h) * factor(c); }}, "7.1", nullptr);
    CierraTabla(t);
}

template <class M>
void InformeProyecto::HojaNodos(HojaWk1& hoja, int32_t& r, const M& m, const std::array<std::string, 3>& rotulos,
                                const std::array<double, 3>& factores) const
{
    hoja.Izquierda(1, r, "Nodos");
    CabeceraResultados(hoja, r + 1, "Nodo", "Cor");
    r += 2;
    for (int n = 1; n <= m.NumNodos; ++n) {
        EscribeGrupo(hoja, r,
                     {int32_t(m.NodoNro[n]), rotulos, Alineacion::Centro,
                      [&](int c, int s) {
                          return m.ResNodo(s, n).values[static_cast<std::size_t>(c)]
                                 * factores[static_cast<std::size_t>(c)];
                      },
                      decimalesHoja_.desplazamientos, factores},
                     true);
        r += 4;
    }
}

template <class M>
void InformeProyecto::HojaReacciones(HojaWk1& hoja, int32_t& r, const M& m, const std::array<std::string, 3>& rotulos,
                                     const std::array<double, 3>& factores,
                                     const std::function<double(int linea, int h)>& suma) const
{
    auto factor = [&](int c) { return factores[static_cast<std::size_t>(c)]; };
    // A sum has no field of its own: it is written as its cell shows it, so that it is the sum of
    // the reactions above it as the sheet shows them.
    constexpr std::array<double, 3> kEnUnidadDelInforme{1, 1, 1};
    r += 2;
    hoja.Izquierda(1, r + 2, "Nodos Restringidos");
    CabeceraResultados(hoja, r + 3, "Nodo", "Cor");
    r += 4;
    for (int a = 1; a <= m.NumApoyos; ++a) {
        EscribeGrupo(hoja, r,
                     {int32_t(m.NodoNro[m.ApoyoNodo[a]]), rotulos, Alineacion::Izquierda,
                      [&](int c, int s) { return m.Reacciones.at(c + 1, s, a) * factor(c); },
                      decimalesHoja_.reacciones, factores},
                     true);
        r += 4;
    }
    EscribeGrupo(hoja, r,
                 {Rotulo{Alineacion::Izquierda, "Suma"}, rotulos, Alineacion::Izquierda,
                  [&](int c, int h) { return suma(c, h) * factor(c); }, Wk1DecimalesNumero, kEnUnidadDelInforme},
                 false);
    r += 4;
}

template <class M>
std::vector<CargaNodoInforme> InformeProyecto::CargasNodoHipotesis(const M& m, TablaTrabajo& cargasNodo, int h,
                                                                const std::array<const char*, 3>& campos,
                                                                const std::array<double, 3>& factores) const
{
    std::vector<CargaNodoInforme> filas;
    cargasNodo.Recorre([&](const Fila& r) {
        const int estado = r.Ent("esta");
        const int nodo = r.Ent("nodo");
        using Estados = std::remove_cvref_t<decltype(m.FactorHip[h])>;
        if (estado < 1 || estado > static_cast<int>(Estados::capacity) || nodo < 1 || nodo > m.NumNodos)
            return;
        const double f = m.FactorHip[h][estado];
        if (std::fabs(f) <= 1e-8)
            return;
        CargaNodoInforme fila{m.NodoNro[nodo], {}, factores};
        for (std::size_t k = 0; k < 3; ++k)
            fila.valores[k] = r.Num(campos[k]) * f * factores[k];
        filas.push_back(fila);
    });
    return filas;
}

} // namespace shared
