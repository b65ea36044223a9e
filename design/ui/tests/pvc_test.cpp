/*
 * Checks the schedules of beams and columns in each form they leave the program: printed pages,
 * text files, worksheets, and the dialogs that start them. The fixture Planillas calculates and
 * designs a small concrete portal, splits its bars into DIMV and DIMC, and builds the report on
 * those tables. The tests then read the output back and compare it with lines or cells worked out
 * again here from the same table records, so the expected values follow the design instead of
 * being fixed numbers. Derived fixtures change the project text through Prepara, which runs before
 * the calculation.
 */
#include "design/ui/informe_planillas.h"
#include "design/ui/pvc.h"
#include "design/ui/ruv.h"
#include "frame/ui/ktx_dimh.h"

#include "desktop/aplicacion.h"
#include "frame/concrete/ktx_dimh.h"
#include "output/impresora.h"
#include "output/tests/dialogo_guardar.h"
#include "output/tests/tabla_que_falla.h"
#include "platform/core/printer.h"
#include "platform/ui/qt_text.h"
#include "structure/data/tests/filas.h"
#include "structure/data/tests/proyecto_fixture.h"
#include "testdata/support/files.h"
#include "testdata/support/informe_lectura.h"
#include "testdata/support/qt_application.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using shared::Fila;
using informetest::Celda;
using informetest::F;
using informetest::LineaEsperada;
using informetest::Volcado;
using ktx::TablaKtx;
using testsupport::Fotografia;

// Naming the template variable here makes it exist in this program, since the dialogs below are Qt
// widgets and need an application object. Nothing reads the pointer, hence maybe_unused.
[[maybe_unused]] const auto* const kAplicacion = testsupport::kQtApplication<shared::TAplicacion>;

// The cells of the printed schedules as their layout lists them: the column of the cell's left
// rule, its width and decimals.
struct Columna {
    int p, ancho, decimales;
};
// Entry 0 is empty so that cells are numbered from 1, the same numbers the worksheet test uses as
// sheet columns. Each rule stands one place past the cell before it: the cell at 21 is 6 wide, so
// the next begins at 21 + 6 + 1 = 28. The last one closes at 134 + 6 + 1 = 141, the full width of
// the beam table.
const Columna kViga[] = {{},          {1, 19, 0},  {21, 6, 2},  {28, 3, 0},  {32, 3, 0},  {36, 8, 2},
                         {45, 8, 2},  {54, 6, 2},  {61, 3, 0},  {65, 2, 0},  {68, 3, 0},  {72, 3, 0},
                         {76, 2, 0},  {79, 6, 2},  {86, 8, 2},  {95, 5, 1},  {101, 5, 1}, {107, 7, 1},
                         {115, 2, 0}, {118, 2, 0}, {121, 4, 1}, {126, 7, 2}, {134, 6, 2}};
// Built on the same rule as kViga, closing at 127 + 7 + 1 = 135. Cells 10 to 15 and 18 to 21 have
// the widths that Barras and Estribos expect, as cells 8 to 13 and 18 to 21 do in kViga.
const Columna kColumna[] = {{},          {1, 24, 0},  {26, 6, 2},  {33, 3, 0},  {37, 3, 0},  {41, 3, 0},
                            {45, 3, 0},  {49, 8, 2},  {58, 8, 2},  {67, 6, 2},  {74, 3, 0},  {78, 2, 0},
                            {81, 3, 0},  {85, 3, 0},  {89, 2, 0},  {92, 6, 2},  {99, 8, 2},  {108, 7, 1},
                            {116, 2, 0}, {119, 2, 0}, {122, 4, 1}, {127, 7, 2}};

// Diameters come in millimetres and the area goes out in cm2, hence the division by 10. Four bars
// of 16 give 4 x 3.1416 x 1.6 x 1.6 / 4 = 8.04.
double AreaBarras(int n, int d) { return n * std::numbers::pi * (d / 10.0) * (d / 10.0) / 4; }
// Spreads the stirrup legs over a metre, with the spacing in centimetres: 2 legs of 8 each 20 cm
// are 1.005 x 100 / 20 = 5.03 cm2/m. A record without stirrups has no spacing, and the guard gives
// 0 instead of a division by zero.
double AreaPorMetro(int n, int d, double c) { return c > 0.0001 ? AreaBarras(n, d) * 100 / c : 0; }

// A line of values of a record, laid out by the table of cells.
class LineaCeldas {
public:
    // Keeps only the pointer to the cell table, which must outlive the line; both tables used here
    // are file constants.
    explicit LineaCeldas(const Columna* columnas) : c_(columnas) {}
    LineaCeldas& Texto(int k, const std::string& t)
    {
        // The text starts one place after the left rule of the cell. It is neither padded nor cut
        // here, so the caller must pass something that fits.
        l_.En(c_[k].p + 1, t);
        return *this;
    }
    // Pads on the left to the width of the cell. A number wider than its cell is not cut and would
    // run into the next one.
    LineaCeldas& Num(int k, double v) { return Texto(k, F("%*.*f", c_[k].ancho, c_[k].decimales, v)); }
    // Bars: counts and diameters, "+" and the second group only when it has bars, their area.
    LineaCeldas& Barras(int k, const Fila& f, const std::string& x)
    {
        // The suffix x picks the section of the record: i, t or j for a beam, t alone for a
        // column. Six cells are used from k on: count, diameter, plus sign, second count, second
        // diameter, total area.
        const int n1 = f.Ent("n1" + x), d1 = f.Ent("d1" + x), n2 = f.Ent("n2" + x), d2 = f.Ent("d2" + x);
        Num(k, n1).Num(k + 1, d1);
        if (n2 > 0)
            Texto(k + 2, " +").Num(k + 3, n2).Num(k + 4, d2);
        // The area cell is filled in any case; a second group without bars adds 0 to the sum.
        return Num(k + 5, AreaBarras(n1, d1) + AreaBarras(n2, d2));
    }
    LineaCeldas& Estribos(int k, const Fila& f, const std::string& x)
    {
        // Takes four cells from k on: legs, diameter, spacing and the area per metre derived from
        // them, which the record is not asked for.
        const int nq = f.Ent("nq" + x), dq = f.Ent("dq" + x);
        const double cq = f.Num("cq" + x);
        return Num(k, nq).Num(k + 1, dq).Num(k + 2, cq).Num(k + 3, AreaPorMetro(nq, dq, cq));
    }
    std::string Texto() const { return l_.Texto(); }

private:
    const Columna* c_;
    LineaEsperada l_;
};

// The three lines of a beam (ends I and J, span) in force and length factors fF, fL.
std::vector<std::string> LineasViga(const Fila& f, double fF = 1, double fL = 1)
{
    // The order of the printed lines is end I, span, end J, and it fixes the indexes of par below.
    const char* x[] = {"i", "t", "j"};
    // Shares of the length covered by each section: a 6 m beam prints 1.20, 3.60 and 1.20 in the
    // last cell.
    const double tramo[] = {0.2, 0.6, 0.2};
    std::vector<std::string> lineas;
    for (int r = 0; r < 3; ++r) {
        const std::string s = x[r];
        LineaCeldas l(kViga);
        // The number, name and length stand only on the third line of the beam. Five characters of
        // number and 14 of name fill the 19 places of cell 1.
        if (r == 2)
            l.Texto(1, F("%4d ", f.Ent("desc")) + f.Txt("nomb").substr(0, 14)).Num(2, f.Num("long"));
        // Each section has its own pair of dimensions: par1 and par2 for I, par3 and par4 for the
        // span, par5 and par6 for J. They are turned from metres into centimetres.
        l.Num(3, 100 * f.Num("par" + std::to_string(1 + 2 * r))).Num(4, 100 * f.Num("par" + std::to_string(2 + 2 * r)));
        // A moment takes both factors, an axial force or shear only the force factor, and steel
        // areas neither, since those stay in cm2 whatever units are chosen.
        l.Num(5, f.Num("m" + s) * fF * fL).Num(6, f.Num("n" + s) * fF).Num(7, f.Num("f" + s)).Barras(8, f, s);
        l.Num(14, f.Num("q" + s) * fF);
        // A value of 1000 or more in t0 means there is nothing to show, and both stress cells stay
        // blank.
        if (f.Num("t0" + s) < 1000)
            l.Num(15, f.Num("t0" + s)).Num(16, f.Num("tc" + s));
        l.Num(17, f.Num("fq" + s)).Estribos(18, f, s).Num(22, f.Num("long") * tramo[r]);
        lineas.push_back(l.Texto());
    }
    return lineas;
}

// A column takes one line, with the dimensions of both ends (par1, par2, then par5, par6) and the
// forces and bars of the single section t. Its first cell is 24 wide, so the name has 19 places
// after the number.
std::string LineaColumna(const Fila& f, double fF = 1, double fL = 1)
{
    LineaCeldas l(kColumna);
    l.Texto(1, F("%4d ", f.Ent("desc")) + f.Txt("nomb").substr(0, 19)).Num(2, f.Num("long"));
    l.Num(3, 100 * f.Num("par1")).Num(4, 100 * f.Num("par2")).Num(5, 100 * f.Num("par5")).Num(6, 100 * f.Num("par6"));
    l.Num(7, f.Num("mt") * fF * fL).Num(8, f.Num("nt") * fF).Num(9, f.Num("ft")).Barras(10, f, "t");
    l.Num(16, f.Num("qt") * fF).Num(17, f.Num("fqt")).Estribos(18, f, "t");
    return l.Texto();
}

// A header row of a template as printed: its rules blank.
std::string Cabecera(const std::string& fila)
{
    // Works on a copy, as the templates are shared with the report itself. Only the vertical rules
    // are blanked; the rest of the row is expected letter for letter.
    std::string t = fila;
    for (char& c : t)
        if (c == '!')
            c = ' ';
    return LineaEsperada().En(1, t).Texto();
}

// The example portal all in concrete calculated and designed (column 1, beam 2, column 3), its
// beams in DIMV and its columns in DIMC, on a landscape A4 page.
class Planillas : public datatest::Proyecto {
protected:
    // These four are declared in the order they are built: the design is made from the model, and
    // the report from the printer object and the design. TearDown releases them from the other
    // end.
    std::unique_ptr<ktx::ModeloHormigonKtx> hormigon;
    std::unique_ptr<shared::TDimensionadoHormigon> diseno;
    std::unique_ptr<shared::TImpresora> impresora;
    std::unique_ptr<shared::InformePlanillas> informe;
    platform::THeadlessPrinter printer{210, 297, 72, 72};

    void SetUp() override
    {
        // The base fixture comes first because it supplies the temporary folders and the data
        // module used in the next lines.
        datatest::Proyecto::SetUp();
        shared::DirPrograma = platform::programPath(programa.path()) + "\\";
        platform::SetPrinter(&printer);
        dm->AbreTablas();
        // Set before Prepara so that a derived fixture can read this path, write a changed copy
        // and point textoProyecto at it before Calcula runs.
        textoProyecto = datatest::kPorticoDeHormigon;
        Prepara();
        Calcula();
        ASSERT_EQ(dm->ArmaDimH(), 3);
        hormigon = std::make_unique<ktx::ModeloHormigonKtx>(modelo());
        diseno = std::make_unique<shared::TDimensionadoHormigon>(*hormigon);
        // The bars are designed in DIMH before they are split, since the tests read reinforcement
        // out of DIMV and DIMC.
        diseno->DimensionaTodas(dm->Tabla(TablaKtx::DIMH));
        ASSERT_EQ(dm->SeparaVigas(), 1);
        ASSERT_EQ(dm->SeparaColumnas(), 2);
        impresora = std::make_unique<shared::TImpresora>();
        informe = std::make_unique<shared::InformePlanillas>(*impresora, Tablas(), *diseno);
        // A fixed date makes the heading of the pages the same on any day the tests run.
        informe->Fecha = "12/12/2026";
        informe->PreparaImpresora();
    }
    void TearDown() override
    {
        // The report refers to the printer object, the tables and the design, so it goes first,
        // and the tables are closed only after the objects that use them are gone.
        informe.reset();
        impresora.reset();
        diseno.reset();
        dm->CierraTablas();
        // The printer, the file dialog service and the preview presenter are global. They are
        // cleared so that a later test cannot reach an object of this one.
        platform::SetPrinter(nullptr);
        platform::setFileDialogService(nullptr);
        shared::SetPreviewPresenter(nullptr);
        datatest::Proyecto::TearDown();
    }
    // What a test changes before the project is calculated.
    virtual void Prepara() {}

    // Built anew on each call. The order of the members matters: the tests that assemble this by
    // hand replace the third, the columns' table.
    shared::TablasPlanillas Tablas()
    {
        return {dm->Tabla(TablaKtx::DIMH), dm->Tabla(TablaKtx::DIMV), dm->Tabla(TablaKtx::DIMC), dm->Tabla(TablaKtx::IMP)};
    }
    std::vector<Fila> Registros(TablaKtx t) { return datatest::Filas(dm->Tabla(t)); }
    std::vector<std::string> Texto()
    {
        // Prints to a text file and reads it back as lines; the tests that call ImprimePlanillas
        // with zeros go to the printer instead.
        const std::string archivo = carpeta.file("PLANILLA.TXT");
        informe->ImprimePlanillas(1, 1, archivo);
        return informetest::Lineas(testsupport::readFile(archivo));
    }
    void Unidades(double fF, const char* sf, double fL, const char* sl)
    {
        shared::TablaTrabajo& imp = dm->Tabla(TablaKtx::IMP);
        // RegistroPlanillas must leave its record as the current one, because ReemplazaActual
        // writes over whatever record is current.
        Fila f = shared::RegistroPlanillas(imp);
        f.Pon("u1f", fF).Pon("u1sf", sf).Pon("u1l", fL).Pon("u1sl", sl);
        imp.ReemplazaActual(f);
    }
    int N() const { return impresora->NroLineas(); }
    int Columnas() const { return impresora->NroColumnas(); }
    // The line l (1-based) of page p (1-based) of the text file: every page ends on its footer.
    static const std::string& Linea(const std::vector<std::string>& lineas, int n, int p, int l)
    {
        static const std::string fuera = "<past the end>";
        const std::size_t i = static_cast<std::size_t>((p - 1) * n + l - 1);
        // A short output gives a text that matches no expected line, so the comparison fails with
        // a readable message instead of reading outside the vector. The result refers into the
        // caller's vector and must not outlive it.
        return i < lineas.size() ? lineas[i] : fuera;
    }
    std::string Derecha(const std::string& t) const
    {
        // Places the text so that it ends at the right edge, whatever number of columns the
        // printer object reports.
        return LineaEsperada().En(Columnas() - static_cast<int>(t.size()), t).Texto();
    }
    // The page's heading, title block and table header as the layout puts them.
    void EsperaCabeza(const std::vector<std::string>& l, int p, const std::string& titulo, const std::string& br,
                      const std::string& bs, const std::string& fuerza, const std::string& longitud,
                      const std::array<std::string, 4>& plantilla)
    {
        // The positions below count from the top of the page, except the footer, which is tied to
        // the last two lines and so moves with the page length.
        const int n = N();
        EXPECT_EQ(Linea(l, n, p, 1),
                  LineaEsperada().En(1, "Proyecto : PORTICO").En(Columnas() - 10, "12/12/2026").Texto())
            << "page " << p;
        // The title is centred with integer division, so an odd remainder leaves the extra blank
        // on the right.
        EXPECT_EQ(Linea(l, n, p, 6), LineaEsperada().En((Columnas() - static_cast<int>(titulo.size())) / 2, titulo).Texto());
        EXPECT_EQ(Linea(l, n, p, 9), LineaEsperada().En(2, "Unidades Solicitaciones").En(30, br).Texto());
        EXPECT_EQ(Linea(l, n, p, 10), LineaEsperada().En(30, bs).Texto());
        EXPECT_EQ(Linea(l, n, p, 11), LineaEsperada().En(2, fuerza).Texto());
        EXPECT_EQ(Linea(l, n, p, 12), LineaEsperada().En(2, longitud).Texto());
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Linea(l, n, p, 16 + k), Cabecera(plantilla[static_cast<std::size_t>(k)])) << "page " << p;
        EXPECT_EQ(Linea(l, n, p, 19), "");
        EXPECT_EQ(Linea(l, n, p, n - 1), "KTX Plan Windows") << "page " << p;
        EXPECT_EQ(Linea(l, n, p, n), Derecha("Hoja Nro:" + std::to_string(p))) << "page " << p;
    }
};

TEST_F(Planillas, TheSchedulesPrintTheDesignTablesAtTheirColumnsOnePageEach)
{
    const auto l = Texto();
    const int n = N();
    // Exactly two pages: an only beam and two columns would fit on one, but each schedule has its
    // own.
    ASSERT_EQ(static_cast<int>(l.size()), 2 * n) << Volcado(l);
    const std::string br = "Hormig\xF3n : Br  140.00 kg/cm2", bs = "Acero    : Bs 4200.00 kg/cm2";
    EsperaCabeza(l, 1, "Planilla de Vigas", br, bs, "Fuerza   : t", "Longitud : m", shared::PlanillaVigas());
    const auto vigas = Registros(TablaKtx::DIMV);
    ASSERT_EQ(vigas.size(), 1u);
    const auto lineas = LineasViga(vigas[0]);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Linea(l, n, 1, 20 + r), lineas[static_cast<std::size_t>(r)]) << Volcado(l);
    // Between the beam's three lines and the two footer lines nothing else may appear.
    for (int linea = 23; linea < n - 1; ++linea)
        EXPECT_EQ(Linea(l, n, 1, linea), "") << linea;
    // The columns start on a page of their own, a line and a rule each.
    EsperaCabeza(l, 2, "Planilla de Columnas", br, bs, "Fuerza   : t", "Longitud : m", shared::PlanillaColumnas());
    const auto columnas = Registros(TablaKtx::DIMC);
    ASSERT_EQ(columnas.size(), 2u);
    EXPECT_EQ(Linea(l, n, 2, 20), LineaColumna(columnas[0])) << Volcado(l);
    // The rule between two columns is blank in the text, so the columns stand on every second
    // line: 20, then 22.
    EXPECT_EQ(Linea(l, n, 2, 21), "");
    EXPECT_EQ(Linea(l, n, 2, 22), LineaColumna(columnas[1]));
    // The beam's span is governed by its largest moment: the values are the table's, not zeros.
    EXPECT_NE(vigas[0].Num("mt"), 0);
    EXPECT_NE(columnas[1].Num("nt"), 0);
}

TEST_F(Planillas, KgAndCmMultiplyForcesAndMomentsOnly)
{
    // Must be set before printing, as the units are read from the IMP record. A moment of 0.25 tm
    // becomes 0.25 x 1000 x 100 = 25000.00, while the span still prints in metres.
    Unidades(1000, "Kg", 100, "cm");
    const auto l = Texto();
    const int n = N();
    EXPECT_EQ(Linea(l, n, 1, 11), " Fuerza   : Kg");
    EXPECT_EQ(Linea(l, n, 1, 12), " Longitud : cm");
    const auto lineas = LineasViga(Registros(TablaKtx::DIMV)[0], 1000, 100);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Linea(l, n, 1, 20 + r), lineas[static_cast<std::size_t>(r)]) << Volcado(l);
    EXPECT_EQ(Linea(l, n, 2, 20), LineaColumna(Registros(TablaKtx::DIMC)[0], 1000, 100));
}

TEST_F(Planillas, ABeamStartsANewPageOnlyPastTheLastLinesMinusEight)
{
    // 30 beams: copies of the beam with their own numbers and a long name.
    shared::TablaTrabajo& dimv = dm->Tabla(TablaKtx::DIMV);
    // A copy of the designed beam, so the added beams carry real reinforcement and their lines can
    // be compared in full.
    Fila viga = Registros(TablaKtx::DIMV)[0];
    // Runs from 2, as the designed beam is already the first: 29 copies make 30 beams, numbered
    // 102 to 130 after it.
    for (int k = 2; k <= 30; ++k) {
        viga.Pon("desc", 100 + k).Pon("nomb", "VIGA DEL PRIMER PISO");
        dimv.Agrega(viga);
    }
    // Without the column schedule each page of the file belongs to the beams, and the page count
    // below depends on them alone.
    informe->Columnas = false;
    const auto l = Texto();
    const int n = N();
    // A beam at line 20 + 4 i fits while that line is not past n - 8.
    const int porHoja = (n - 8 - 20) / 4 + 1;
    const int hojas = (30 + porHoja - 1) / porHoja;
    ASSERT_EQ(static_cast<int>(l.size()), hojas * n) << Volcado(l);
    const auto registros = Registros(TablaKtx::DIMV);
    for (int i = 0; i < 30; ++i) {
        const int p = 1 + i / porHoja, r = 20 + 4 * (i % porHoja);
        const auto lineas = LineasViga(registros[static_cast<std::size_t>(i)]);
        // The third line is the one that carries the beam's own number, so it also shows that the
        // beams keep their order across pages.
        EXPECT_EQ(Linea(l, n, p, r + 2), lineas[2]) << "beam " << i << "\n" << Volcado(l);
        // A beam takes three lines and a rule. Starting no later than n - 8, its rule falls no
        // later than n - 5, clear of the footer.
        EXPECT_LE(r + 3, n - 5);
    }
    // The name is cut to what is left of the first cell after the number.
    EXPECT_EQ(Linea(l, n, 1, 26).substr(0, 21), "  102 VIGA DEL PRIME ");
    // The whole heading is repeated on each page, with the page number counting on.
    for (int p = 1; p <= hojas; ++p)
        EsperaCabeza(l, p, "Planilla de Vigas", "Hormig\xF3n : Br  140.00 kg/cm2", "Acero    : Bs 4200.00 kg/cm2",
                     "Fuerza   : t", "Longitud : m", shared::PlanillaVigas());
}

TEST_F(Planillas, ALargerFontOverrunsTheMarginUntilTheDocumentEnds)
{
    // Changes a copy of the font and hands it back, then measures again: the numbers of lines and
    // columns follow from the font and would otherwise still be those of the small one.
    platform::TFont grande = impresora->Fuente;
    grande.Size = 14;
    impresora->FijaFuente(grande);
    impresora->CalculaMedidas();
    // Confirms the premise of the test: the page is now narrower than the 141 columns of the beam
    // table.
    ASSERT_LT(Columnas(), 141);
    // The page length is taken from this text and not from N(). The footer stands on the line
    // before the last, so its index counted from 0 plus 2 is the number of lines.
    const auto l = Texto();
    // The page's lines, as the text shows them: the footer ends a page.
    const int n = informetest::Busca(l, "KTX Plan Windows") + 2;
    // A page too short for the rule's eight lines takes the beam at once, not after an empty table;
    // the table keeps its template's width: nothing of it is cut.
    ASSERT_LT(n - 8, 20);
    // Still one page for each schedule: the larger letter does not push the beam onto a page after
    // an empty one.
    ASSERT_EQ(static_cast<int>(l.size()), 2 * n) << Volcado(l);
    const auto lineas = LineasViga(Registros(TablaKtx::DIMV)[0]);
    EXPECT_EQ(Linea(l, n, 1, 22), lineas[2]) << Volcado(l);
    // The enlarged font lasts for one document, and the printer object is back at size 8
    // afterwards.
    EXPECT_EQ(impresora->Fuente.Size, 8);
}

TEST_F(Planillas, AnEmptyScheduleStillGivesItsPage)
{
    // Emptied after the split, so the column schedule is still chosen but has no rows.
    dm->Tabla(TablaKtx::DIMC).Vacia();
    const auto l = Texto();
    const int n = N();
    ASSERT_EQ(static_cast<int>(l.size()), 2 * n) << Volcado(l);
    EsperaCabeza(l, 2, "Planilla de Columnas", "Hormig\xF3n : Br  140.00 kg/cm2", "Acero    : Bs 4200.00 kg/cm2",
                 "Fuerza   : t", "Longitud : m", shared::PlanillaColumnas());
    // Below the header the page must be blank down to the footer.
    for (int linea = 19; linea < n - 1; ++linea)
        EXPECT_EQ(Linea(l, n, 2, linea), "") << linea;
}

TEST_F(Planillas, NothingChosenStartsNothing)
{
    // Both flags must be off for the refusal; with one set, the other schedule is simply left out.
    informe->Vigas = informe->Columnas = false;
    informe->ImprimePlanillas(1, 1, carpeta.file("NADA.TXT"));
    informe->GrabaPlanilla(carpeta.file("NADA"));
    // One message for each call, the printing and the worksheet, and no file is created by either.
    EXPECT_EQ(mensajes.textos, (std::vector<std::string>{"No hay nada para imprimir", "No hay nada para imprimir"}));
    EXPECT_FALSE(existe("NADA.TXT"));
    EXPECT_FALSE(existe("NADA.WK1"));
}

TEST_F(Planillas, AnErrorHalfWayLeavesNoPrinterDocumentOpen)
{
    // Wraps DIMC so that reading it throws. Beams are printed before columns, so the document is
    // already begun on the printer when the error comes.
    informetest::TablaQueFalla falla(dm->Tabla(TablaKtx::DIMC));
    shared::TablasPlanillas tablas = Tablas();
    // A second report on the same printer object, with only the columns' table replaced. The
    // fixture's own report keeps the real tables for the retry below.
    shared::InformePlanillas roto(*impresora, {tablas.dimh, tablas.dimv, falla, tablas.imp}, *diseno);
    EXPECT_THROW(roto.ImprimePlanillas(0, 0, ""), std::runtime_error);
    // The exception reaches the caller, and on its way the open document is aborted instead of
    // being counted as printed.
    EXPECT_EQ(printer.DocumentsAborted, 1);
    EXPECT_EQ(printer.DocumentsPrinted, 0);
    // The layer is free for the next document.
    informe->ImprimePlanillas(0, 0, "");
    EXPECT_EQ(printer.DocumentsPrinted, 1);
    // The two pages are those of the complete document, a page for each schedule.
    EXPECT_EQ(printer.Pages.size(), 2u);
}

// The worksheet of the schedules as the spreadsheet program reads it (its text shows numbers to
// about eight figures).
TEST_F(Planillas, TheScheduleWorksheetHoldsTheTablesCellForCell)
{
    // The name goes without an extension, and the file is written as WK1.
    informe->GrabaPlanilla(carpeta.file("PLANILLA"));
    const auto filas = informetest::Csv(carpeta.path(), "PLANILLA");
    // The conversion is done by an outside program. Stopping here tells its failure apart from
    // wrong cells, which would otherwise show up as a long list of mismatches.
    ASSERT_GT(filas.size(), 20u) << "the spreadsheet program did not convert the sheet";
    EXPECT_EQ(Celda(filas, 1, 0), "Proyecto : PORTICO");
    // Title blocks: the beams from column 0, the columns 25 to the right.
    for (int o : {0, 25}) {
        EXPECT_EQ(Celda(filas, 6, o + 1), o == 0 ? "Planilla de Vigas" : "Planilla de Columnas");
        EXPECT_EQ(Celda(filas, 8, o + 2), "Unidades Solicitaciones");
        EXPECT_EQ(Celda(filas, 10, o + 2), "Fuerza   : t");
        EXPECT_EQ(Celda(filas, 11, o + 2), "Longitud : m");
        EXPECT_NE(Celda(filas, 10, o + 5).find(" : Br [kg/cm2]"), std::string::npos);
        EXPECT_DOUBLE_EQ(informetest::Numero(filas, 10, o + 6), 140);
        EXPECT_EQ(Celda(filas, 11, o + 5), "Acero    : Bs [kg/cm2]");
        EXPECT_DOUBLE_EQ(informetest::Numero(filas, 11, o + 6), 4200);
    }
    // Headers: group titles on row 15, the template's second and third rows on 16 and 17.
    EXPECT_EQ(Celda(filas, 15, 5), "   Mi   ");
    EXPECT_EQ(Celda(filas, 15, 8), "Armadura  Longitudinal");
    EXPECT_EQ(Celda(filas, 15, 15), " TOi ");
    EXPECT_EQ(Celda(filas, 16, 7), "  As  ");
    EXPECT_EQ(Celda(filas, 17, 1), " Viga              ");
    EXPECT_EQ(Celda(filas, 17, 17), " [cm2/m] ");
    // Written as 25 plus the cell number of kColumna: cell 10 is where the bars of a column begin.
    EXPECT_EQ(Celda(filas, 15, 25 + 10), "Armadura Vert. (x Cara)");
    EXPECT_EQ(Celda(filas, 17, 25 + 1), " Columna                ");
    // The beam on rows 18 to 20, every number as the table holds it.
    const Fila v = Registros(TablaKtx::DIMV)[0];
    const char* x[] = {"i", "t", "j"};
    // Sheet columns have the numbers of the cells in kViga, so the same sections and values are
    // expected as in LineasViga, without a conversion of units.
    for (int r = 0; r < 3; ++r) {
        const int fila = 18 + r;
        const std::string s = x[r];
        const auto num = [&](int c) { return informetest::Numero(filas, fila, c); };
        // Dimensions are stored in the sheet as whole centimetres: 0.30 m gives exactly 30, and
        // for that reason the comparison has no tolerance.
        EXPECT_EQ(num(3), std::round(100 * v.Num("par" + std::to_string(1 + 2 * r))));
        EXPECT_NEAR(num(5), v.Num("m" + s), 1e-6);
        EXPECT_NEAR(num(6), v.Num("n" + s), 1e-6);
        EXPECT_NEAR(num(7), v.Num("f" + s), 1e-6);
        EXPECT_EQ(num(8), v.Ent("n1" + s));
        EXPECT_EQ(num(9), v.Ent("d1" + s));
        // The plus sign is text, and its cell stays empty when the second group has no bars.
        EXPECT_EQ(Celda(filas, fila, 10), v.Ent("n2" + s) > 0 ? " +" : "");
        EXPECT_NEAR(num(13), AreaBarras(v.Ent("n1" + s), v.Ent("d1" + s)) + AreaBarras(v.Ent("n2" + s), v.Ent("d2" + s)),
                    1e-6);
        EXPECT_NEAR(num(14), v.Num("q" + s), 1e-6);
        EXPECT_NEAR(num(17), v.Num("fq" + s), 1e-6);
        EXPECT_EQ(num(18), v.Ent("nq" + s));
        EXPECT_NEAR(num(21), AreaPorMetro(v.Ent("nq" + s), v.Ent("dq" + s), v.Num("cq" + s)), 1e-6);
        EXPECT_NEAR(num(22), v.Num("long") * (r == 1 ? 0.6 : 0.2), 1e-6);
    }
    // As in the print, the number and length stand on the third row of the beam. The number is not
    // padded here: it is followed by one blank and the name.
    EXPECT_EQ(Celda(filas, 20, 1), "2 ");
    EXPECT_DOUBLE_EQ(informetest::Numero(filas, 20, 2), 6);
    EXPECT_EQ(Celda(filas, 18, 1), "");
    // The columns beside, a row each from row 18.
    const auto columnas = Registros(TablaKtx::DIMC);
    // In the sheet the columns take consecutive rows, without the blank line that separates them
    // in the print.
    for (std::size_t i = 0; i < columnas.size(); ++i) {
        const int fila = 18 + static_cast<int>(i);
        const Fila& c = columnas[i];
        // Column 26 is cell 1 of the second block. The following ones correspond in the same way:
        // 30 is cell 5, 32 the moment in cell 7, 41 the shear in cell 16.
        EXPECT_EQ(Celda(filas, fila, 26), std::to_string(c.Ent("desc")) + " ");
        EXPECT_DOUBLE_EQ(informetest::Numero(filas, fila, 27), 4);
        EXPECT_EQ(informetest::Numero(filas, fila, 30), std::round(100 * c.Num("par5")));
        EXPECT_NEAR(informetest::Numero(filas, fila, 32), c.Num("mt"), 1e-6);
        EXPECT_NEAR(informetest::Numero(filas, fila, 33), c.Num("nt"), 1e-6);
        EXPECT_NEAR(informetest::Numero(filas, fila, 41), c.Num("qt"), 1e-6);
    }
    // The footer follows the column block, though the beams run a row longer: the columns end on
    // row 19, two more and one.
    EXPECT_EQ(Celda(filas, 19 + 1 + 2 + 1, 0), "KTX Plan Windows");
}

// The footer two rows and one below the block written last; after the beams alone, five more.
// (Both blocks: the worksheet above.)
TEST_F(Planillas, TheWorksheetsFooterFollowsTheBlockWrittenLast)
{
    // A choice of schedules and the row, counted from 0, where the footer must stand.
    struct Caso {
        bool vigas, columnas;
        int pie;
    };
    // The beam's three rows end on row 20, the two columns' rows on 19.
    const Caso casos[] = {{true, false, 20 + 1 + 5 + 2 + 1}, {false, true, 19 + 1 + 2 + 1}};
    // Numbers the files PIE1 and PIE2, so the second case cannot read the sheet of the first.
    int n = 0;
    for (const Caso& c : casos) {
        informe->Vigas = c.vigas;
        informe->Columnas = c.columnas;
        const std::string nombre = "PIE" + std::to_string(++n);
        informe->GrabaPlanilla(carpeta.file(nombre));
        const auto filas = informetest::Csv(carpeta.path(), nombre);
        ASSERT_GT(filas.size(), 20u) << "the spreadsheet program did not convert the sheet";
        // Collects every row that holds the footer, so a second copy of it fails the test as well
        // as a wrong place.
        std::vector<int> pies;
        for (int r = 0; r < static_cast<int>(filas.size()); ++r)
            if (Celda(filas, r, 0) == "KTX Plan Windows")
                pies.push_back(r);
        EXPECT_EQ(pies, std::vector<int>{c.pie}) << "beams " << c.vigas << ", columns " << c.columnas;
        // The block written first starts in column 1 whatever else is written.
        EXPECT_EQ(Celda(filas, 17, 1), c.vigas ? " Viga              " : " Columna                ");
    }
}

// The bars of a label such as "4ø16" whatever the spreadsheet made of the diameter sign.
std::pair<int, int> BarrasDe(const std::string& t)
{
    // Reads the label from both ends and ignores what lies between, since the sign may come back
    // as one byte or several. For 4 and 16 around the sign, i stops at 1 and j at the first digit
    // of 16.
    std::size_t i = 0;
    // The cast is needed because isdigit is not defined for negative values, which the bytes of
    // the sign have where char is signed.
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])))
        ++i;
    std::size_t j = t.size();
    // Stopping at i keeps the two numbers apart. A label made only of digits leaves j at the end
    // and is rejected below.
    while (j > i && std::isdigit(static_cast<unsigned char>(t[j - 1])))
        --j;
    // Both numbers are required. The pair of -1 equals no real bars, so an empty or broken label
    // fails the comparison instead of throwing in stoi.
    if (i == 0 || j == t.size())
        return {-1, -1};
    return {std::stoi(t.substr(0, i)), std::stoi(t.substr(j))};
}

TEST_F(Planillas, TheElevenSectionWorksheetDesignsEveryStationAgain)
{
    // Takes all the bars from DIMH, beams and columns together, and not from the two split tables.
    informe->Graba11Secciones(carpeta.file("ONCE"));
    const auto filas = informetest::Csv(carpeta.path(), "ONCE");
    ASSERT_GT(filas.size(), 50u) << "the spreadsheet program did not convert the sheet";
    EXPECT_EQ(Celda(filas, 1, 0), "Proyecto : PORTICO");
    EXPECT_DOUBLE_EQ(informetest::Numero(filas, 5, 1), 140);
    EXPECT_DOUBLE_EQ(informetest::Numero(filas, 6, 1), 4200);
    EXPECT_EQ(Celda(filas, 11, 1), " Barra ");
    // Stations 1 to 11 occupy columns 10 to 20, so station j is found in column 9 + j.
    EXPECT_EQ(Celda(filas, 11, 10), "     1");
    EXPECT_EQ(Celda(filas, 11, 20), "    11");
    const auto registros = Registros(TablaKtx::DIMH);
    for (std::size_t k = 0; k < registros.size(); ++k) {
        const Fila& f = registros[k];
        // Each bar has a block of 16 rows beginning on row 12: the three bars start on rows 12, 28
        // and 44.
        const int R = 12 + 16 * static_cast<int>(k);
        const auto num = [&](int fila, int c) { return informetest::Numero(filas, fila, c); };
        EXPECT_EQ(num(R, 1), f.Ent("desc"));
        EXPECT_DOUBLE_EQ(num(R, 2), f.Num("long"));
        EXPECT_EQ(num(R, 5), std::round(100 * f.Num("par3")));
        EXPECT_EQ(num(R, 7), std::round(100 * f.Num("par5")));
        // Column 15 is station 6, the middle one of eleven, and its position is half the length.
        EXPECT_NEAR(num(R, 15), f.Num("long") / 2, 1e-6);
        EXPECT_EQ(Celda(filas, R + 1, 9), "M[tm]");
        EXPECT_EQ(Celda(filas, R + 14, 9), "c/");
        for (int j = 1; j <= 11; ++j) {
            const int c = 9 + j;
            // The envelope is asked for by the number of the bar in barr, which need not be the
            // position k of its record.
            const shared::TEnvolventeEstacion& e = diseno->Envolvente(f.Ent("barr"), j);
            // Designs the section from nothing for one moment and axial force, always with the
            // shear of the station. Dimensions and material must be loaded before DisenaSeccion; a
            // new section each time keeps one case from leaving values for the next.
            const auto oraculo = [&](double M, double N) {
                shared::TSecH s;
                shared::CargaDimensiones(s, f, *hormigon);
                shared::CargaMaterial(s, f.Ent("barr"), *hormigon);
                shared::DisenaSeccion(s, f.Txt("tipo"), M, N, e.QCorte, shared::Estribos::Siempre);
                return s;
            };
            const std::string donde = "bar " + std::to_string(f.Ent("barr")) + " station " + std::to_string(j);
            // Three designs for each station: the upper bars come from the top moment, the lower
            // ones from the bottom moment and the stirrups from the shear case, each with its own
            // axial force.
            const shared::TSecH sup = oraculo(e.MSup, e.NSup), inf = oraculo(e.MInf, e.NInf),
                               corte = oraculo(e.MCorte, e.NCorte);
            EXPECT_NEAR(num(R + 1, c), e.MSup, 1e-6) << donde;
            EXPECT_NEAR(num(R + 2, c), e.NSup, 1e-6) << donde;
            EXPECT_NEAR(num(R + 3, c), sup.Fs, 1e-6) << donde;
            EXPECT_EQ(BarrasDe(Celda(filas, R + 4, c)), std::make_pair(sup.N1Sup, sup.D1Sup)) << donde;
            // A second group exists only for some stations. Where it has no bars its cell must be
            // empty, not a label with zeros.
            if (sup.N2Sup > 0) {
                EXPECT_EQ(BarrasDe(Celda(filas, R + 5, c)), std::make_pair(sup.N2Sup, sup.D2Sup)) << donde;
            } else {
                EXPECT_EQ(Celda(filas, R + 5, c), "") << donde;
            }
            EXPECT_NEAR(num(R + 6, c), e.MInf, 1e-6) << donde;
            EXPECT_NEAR(num(R + 8, c), inf.Fi, 1e-6) << donde;
            EXPECT_EQ(BarrasDe(Celda(filas, R + 9, c)), std::make_pair(inf.N1Inf, inf.D1Inf)) << donde;
            EXPECT_NEAR(num(R + 11, c), e.QCorte, 1e-6) << donde;
            EXPECT_NEAR(num(R + 12, c), corte.Fq, 1e-6) << donde;
            EXPECT_EQ(BarrasDe(Celda(filas, R + 13, c)), std::make_pair(corte.Ramas, corte.DiamEstribo)) << donde;
            // The %g format drops trailing zeros, so a spacing of 20 reads 20cm and one of 12.5
            // reads 12.5cm.
            EXPECT_EQ(Celda(filas, R + 14, c), F("%g", corte.Separacion) + "cm") << donde;
        }
    }
    // After three blocks the footer is on row 12 + 48 + 3 = 63.
    EXPECT_EQ(Celda(filas, 12 + 16 * 3 + 3, 0), "KTX Plan Windows");
}

TEST_F(Planillas, ASheetTooLongForTheFormatIsRefusedBeforeAnyFileIsWritten)
{
    // 3 + 508 bars end their footer on row 12 + 16 x 511 + 3 = 8191, the sheet's last; one more
    // does not fit.
    shared::TablaTrabajo& dimh = dm->Tabla(TablaKtx::DIMH);
    // Any designed bar serves as filler, since only the number of records decides whether the
    // sheet fits.
    const Fila copia = Registros(TablaKtx::DIMH)[1];
    for (int k = 0; k < 508; ++k)
        dimh.Agrega(copia);
    // Rows count from 0, so 8191 is the last of the 8192 that the message below mentions.
    EXPECT_EQ(shared::FilaPie11(511), 8191);
    // The 512th bar would put the footer on row 12 + 8192 + 3 = 8207.
    dimh.Agrega(copia);
    informe->Graba11Secciones(carpeta.file("LARGA"));
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_NE(mensajes.textos[0].find("8192"), std::string::npos) << mensajes.textos[0];
    // The length is checked before writing begins, so no partial sheet stays on disk.
    EXPECT_FALSE(existe("LARGA.WK1"));
}

// The portal with its beam of a stronger concrete (material 2) and, in some tests, its right
// column too.
class PlanillasDosMateriales : public Planillas {
protected:
    // Read by Prepara, so a derived fixture must set it before calling the base version.
    bool columnaFuerte = false;
    void Prepara() override
    {
        std::string texto = testsupport::readFile(textoProyecto);
        // Added lines take the line ending the project text already has, so the file stays
        // uniform.
        const std::string fin = texto.find("\r\n") != std::string::npos ? "\r\n" : "\n";
        // Lines added after the first line that holds `tras` past the section `seccion`.
        const auto agrega = [&](const std::string& seccion, const std::string& tras, const std::string& lineas) {
            // The inner search finds the section first, so an equal line earlier in the file is
            // not taken. When the section is absent the outer search starts past the end and also
            // finds nothing, which the assertion reports.
            const std::size_t i = texto.find(tras, texto.find(seccion));
            ASSERT_NE(i, std::string::npos) << tras;
            // Inserts after the end of the line found, so the new text begins a line and must
            // bring its own ending.
            texto.insert(texto.find('\n', i) + 1, lineas);
        };
        agrega("Materiales", "1    210,000    0.00001    H    140    4200", "2    210,000    0.00001    H    210    4200" + fin);
        // The existing line gives material 1 to bars 1 to 3. The line added after it changes bar 2
        // to material 2, and the optional one does the same for bar 3.
        agrega("Asigna.M", "1    3    1", "2    2    2" + fin + (columnaFuerte ? "3    3    2" + fin : std::string()));
        // The changed text goes into the test's own folder and Calcula is pointed there, which
        // leaves the shared example as it was.
        textoProyecto = carpeta.file("DOS.KTX");
        testsupport::writeFile(textoProyecto, texto);
    }
};

TEST_F(PlanillasDosMateriales, EachScheduleShowsTheStrengthsOfItsOwnBars)
{
    const auto l = Texto();
    const int n = N();
    // The beam, bar 2, has 210 and the columns 140, so each page must take the strength from its
    // own table and not from the project as a whole.
    EXPECT_EQ(Linea(l, n, 1, 9), LineaEsperada().En(2, "Unidades Solicitaciones").En(30, "Hormig\xF3n : Br  210.00 kg/cm2").Texto())
        << Volcado(l);
    EXPECT_EQ(Linea(l, n, 2, 9), LineaEsperada().En(2, "Unidades Solicitaciones").En(30, "Hormig\xF3n : Br  140.00 kg/cm2").Texto());
    EXPECT_EQ(Linea(l, n, 2, 10), LineaEsperada().En(30, "Acero    : Bs 4200.00 kg/cm2").Texto());
    // The eleven sections list every bar: both strengths, and the note.
    informe->Graba11Secciones(carpeta.file("ONCE"));
    const auto filas = informetest::Csv(carpeta.path(), "ONCE");
    ASSERT_GT(filas.size(), 6u);
    EXPECT_DOUBLE_EQ(informetest::Numero(filas, 5, 1), 140);
    // Different concretes fill neighbouring cells of the row, followed by the note. Steel is 4200
    // in both materials, so its row holds one value and the next cell is empty.
    EXPECT_DOUBLE_EQ(informetest::Numero(filas, 5, 2), 210);
    EXPECT_NE(Celda(filas, 5, 3).find("la barra)"), std::string::npos) << Celda(filas, 5, 3);
    EXPECT_DOUBLE_EQ(informetest::Numero(filas, 6, 1), 4200);
    EXPECT_EQ(Celda(filas, 6, 2), "");
}

class PlanillasColumnaFuerte : public PlanillasDosMateriales {
protected:
    void Prepara() override
    {
        // Has to come before the base version runs, which decides there whether to assign bar 3.
        columnaFuerte = true;
        PlanillasDosMateriales::Prepara();
    }
};

TEST_F(PlanillasColumnaFuerte, ColumnsOfDifferentConcretesGiveTheRangeAndSaySo)
{
    // Bar 1 keeps 140 and bar 3 now has 210, so the column page shows the lowest and highest
    // value. In the expected text the literal is split after the accented letter, because the a
    // that follows would be read as another hexadecimal digit.
    const auto l = Texto();
    EXPECT_EQ(Linea(l, N(), 2, 9),
              LineaEsperada()
                  .En(2, "Unidades Solicitaciones")
                  .En(30, "Hormig\xF3n : Br  140.00 a 210.00 kg/cm2 (var\xED" "a seg\xFAn la barra)")
                  .Texto())
        << Volcado(l);
}

std::string T(const QString& s) { return platform::fromQString(s); }

// Options count from 0 in the order Qt lists the radio buttons of the group. An item beyond the
// last one is an error of the caller.
bool Marcado(QGroupBox* g, int item) { return g->findChildren<QRadioButton*>().at(item)->isChecked(); }

TEST_F(Planillas, TheDialogKeepsRecordTwoAndRunsEveryOutput)
{
    // Stands in for the save dialog: it records each request and answers with respuesta, so no
    // window waits for a user.
    informetest::Guardar guardar;
    platform::setFileDialogService(&guardar);
    shared::TFPvc dialogo(Tablas(), *diseno);
    dialogo.setWindowTitle(platform::toQString(shared::TituloPlanillas(1, 2)));
    // Opening the dialog is enough to create the record that is checked next.
    dialogo.show();
    // Record 2 appended with the schedules' defaults.
    const Fila f = shared::RegistroPlanillas(dm->Tabla(TablaKtx::IMP));
    EXPECT_EQ(f.Ent("nro"), 2);
    EXPECT_EQ(f.Txt("des"), "General");
    EXPECT_EQ(f.Txt("ca1"), "Proyecto : [Proyecto]");
    EXPECT_EQ(f.Txt("pi1"), "KTX Plan Windows");
    EXPECT_EQ(f.Txt("cl1"), "Planilla de Vigas");
    EXPECT_EQ(f.Txt("clb"), "Planilla de Columnas");
    EXPECT_EQ(f.Txt("clo"), "clBlack");
    EXPECT_EQ(f.Txt("cls"), "clRed");
    const std::pair<const char*, int> enteros[] = {{"mai", 15}, {"mad", 10}, {"mat", 15}, {"mab", 10}, {"fde", 200}, {"op3", 1}};
    for (const auto& [campo, valor] : enteros)
        EXPECT_EQ(f.Ent(campo), valor) << campo;
    EXPECT_DOUBLE_EQ(f.Num("u3l"), 100);
    EXPECT_EQ(f.Txt("u3sl"), "cm");
    EXPECT_EQ(f.Txt("u1sf"), "t");
    EXPECT_TRUE(f.Log("im4"));
    EXPECT_TRUE(f.Log("dev"));
    EXPECT_FALSE(f.Log("im5"));
    EXPECT_EQ(T(dialogo.windowTitle()), "1 Vigas y 2 Columnas");
    EXPECT_EQ(T(dialogo.DBEdit12->text()), "Planilla de Vigas");
    EXPECT_EQ(T(dialogo.DBEdit13->text()), "Planilla de Columnas");
    EXPECT_EQ(T(dialogo.DBEdit2->text()), "KTX Plan Windows");
    EXPECT_EQ(T(dialogo.DBEdit4->text()), "15");
    for (QCheckBox* c : {dialogo.CBV, dialogo.CBC, dialogo.CBFecha, dialogo.CBHoja})
        EXPECT_TRUE(c->isChecked()) << T(c->text());
    EXPECT_FALSE(dialogo.EFecha->text().isEmpty());
    EXPECT_TRUE(Marcado(dialogo.RGf1, 0));
    EXPECT_TRUE(Marcado(dialogo.RGL1, 0));
    EXPECT_EQ(T(dialogo.RGf1->title()), "&Fuerza");
    EXPECT_EQ(T(dialogo.BtRUV->text()), "Archivos RUV");

    // Kg and cm go into the record.
    dialogo.UnidadClick(dialogo.RGf1, 1);
    dialogo.UnidadClick(dialogo.RGL1, 1);
    // Read again from the table, because f is a copy taken before the units were changed.
    const Fila u = shared::RegistroPlanillas(dm->Tabla(TablaKtx::IMP));
    EXPECT_DOUBLE_EQ(u.Num("u1f"), 1000);
    EXPECT_EQ(u.Txt("u1sf"), "Kg");
    EXPECT_DOUBLE_EQ(u.Num("u1l"), 100);
    EXPECT_EQ(u.Txt("u1sl"), "cm");
    EXPECT_EQ(T(dialogo.DBEdit8->text()), "1000");
    EXPECT_EQ(T(dialogo.DBEdit11->text()), "cm");
    // Only the edit box is changed. The text file must already carry the new title, and the record
    // must still have it after the dialog is closed.
    dialogo.DBEdit12->setText("VIGAS DEL PORTICO");
    Fotografia(dialogo, "ktx_pvc.png");

    // The text file, by the save dialog on the project's folder and name.
    guardar.respuesta = carpeta.file("SALIDA.TXT");
    dialogo.BtArchivoClick();
    ASSERT_EQ(guardar.pedidos.size(), 1u);
    EXPECT_EQ(guardar.pedidos[0].title, "Archivo de Texto");
    EXPECT_EQ(guardar.pedidos[0].filter, "Archivos ASCII|*.TXT");
    EXPECT_EQ(guardar.pedidos[0].defaultExt, "TXT");
    // The project's own name is proposed, while the file is written where the answer says, here
    // SALIDA.TXT.
    EXPECT_EQ(guardar.pedidos[0].fileName, shared::DirProyecto + "PORTICO.TXT");
    EXPECT_EQ(guardar.pedidos[0].initialDir, shared::DirProyecto);
    const std::string texto = testsupport::readFile(carpeta.file("SALIDA.TXT"));
    EXPECT_NE(texto.find("VIGAS DEL PORTICO"), std::string::npos);
    EXPECT_NE(texto.find(" Fuerza   : Kg"), std::string::npos);

    // Worksheets into a folder whose name holds a dot: the file keeps its folder and its name.
    std::filesystem::create_directories(carpeta.path() / "Mis.Obras");
    // Taking the last dot of the whole path for the extension would cut this one at the folder, so
    // the extension has to be looked for in the file name only.
    guardar.respuesta = carpeta.file("Mis.Obras/N.WK1");
    dialogo.BtWk1Click();
    EXPECT_EQ(guardar.pedidos.back().title, "Planilla de C\xE1lculo");
    EXPECT_EQ(guardar.pedidos.back().filter, "Archivos WK1|*.WK1");
    EXPECT_EQ(guardar.pedidos.back().defaultExt, "WK1");
    EXPECT_EQ(guardar.pedidos.back().fileName, shared::DirProyecto + "PORTICO.WK1");
    EXPECT_TRUE(std::filesystem::exists(carpeta.path() / "Mis.Obras" / "N.WK1"));
    guardar.respuesta = carpeta.file("Mis.Obras/ONCE.WK1");
    dialogo.Bt11Click();
    EXPECT_TRUE(std::filesystem::exists(carpeta.path() / "Mis.Obras" / "ONCE.WK1"));
    // Exactly the two worksheets are in the folder, so nothing was written under a shortened or
    // doubled name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(carpeta.path() / "Mis.Obras"),
                            std::filesystem::directory_iterator{}),
              2);
    // No answer means the user cancelled. The request still counts, the fourth after the text file
    // and two worksheets.
    guardar.respuesta.reset();
    dialogo.BtWk1Click();
    EXPECT_EQ(guardar.pedidos.size(), 4u);

    int detallado = 0;
    // Replaces the opening of the detailing dialog by a counter, so the button can be pressed
    // without a second window.
    dialogo.MuestraRuv = [&] { ++detallado; };
    dialogo.BtRUV->click();
    EXPECT_EQ(detallado, 1);

    dialogo.CBV->setChecked(false);
    dialogo.CBC->setChecked(false);
    // Cleared so that the comparison sees only the message of the next call.
    mensajes.textos.clear();
    dialogo.Imprime(1, false);
    EXPECT_EQ(mensajes.textos, std::vector<std::string>{"No hay nada para imprimir"});
    dialogo.close();
    EXPECT_EQ(shared::RegistroPlanillas(dm->Tabla(TablaKtx::IMP)).Txt("cl1"), "VIGAS DEL PORTICO");
}

TEST_F(Planillas, TheConcreteWindowSplitsItsBarsAndOpensTheSchedules)
{
    // The window is reached through a global pointer. The test owns it, and deletes it and sets
    // the pointer back to null at the end.
    ktx::FDimH = new ktx::TFDimH(*dm, modelo());
    ktx::TFDimH& w = *ktx::FDimH;
    w.show();
    w.CargaTodas();
    w.IniciaVista();
    // The right column made a beam by hand: the split is made anew when the button is pressed.
    platform::TDataSet& d = dm->Tabla(TablaKtx::DIMH).DataSet();
    // EnActual works on the current record, so the table must first stand on the last bar, the
    // right column.
    d.Last();
    shared::EnActual(dm->Tabla(TablaKtx::DIMH), [](Fila& f) { f.Pon("vico", "V"); });
    std::string titulo;
    std::vector<std::string> texto;
    // Takes the place of showing the dialog. The work is done inside the call, while the dialog
    // exists, and the title and text are copied out for the checks after it.
    w.MuestraPlanillas = [&](shared::TFPvc& p) {
        titulo = T(p.windowTitle());
        p.show();
        p.Archivo = carpeta.file("VENTANA.TXT");
        p.Imprime(1, true);
        texto = informetest::Lineas(testsupport::readFile(p.Archivo));
    };
    ASSERT_TRUE(w.BtPlanilla->isEnabled());
    w.BtPlanilla->click();
    EXPECT_EQ(titulo, "2 Vigas y 1 Columnas");
    // The fixture's own split had left one beam in DIMV; two show that the button split the bars
    // again.
    EXPECT_EQ(dm->Tabla(TablaKtx::DIMV).NumRegistros(), 2);
    int vigas = 0;
    // The number is printed four places wide after the blank of the rule, so bar 2 gives four
    // blanks, the 2 and another blank. Only the third line of a beam carries it, so each beam
    // counts once.
    for (const std::string& l : texto)
        vigas += l.rfind("    2 ", 0) == 0 || l.rfind("    3 ", 0) == 0;
    EXPECT_EQ(vigas, 2) << Volcado(texto);
    delete ktx::FDimH;
    ktx::FDimH = nullptr;
}

TEST_F(Planillas, TheDetailingDialogWritesBothFilesFromTheOpenDesign)
{
    // The dialog gets a function and not the pointer itself: it asks for the design when needed,
    // so assigning abierto later is enough to change the answer.
    const shared::TDimensionadoHormigon* abierto = nullptr;
    shared::TFRuv ruv(dm->Tabla(TablaKtx::DIMH), [&] { return abierto; });
    // Created before the dialog is shown, so that its list of folders includes it.
    std::filesystem::create_directories(carpeta.path() / "PLANOS");
    ruv.show();
    EXPECT_EQ(T(ruv.windowTitle()), "Generaci\xF3n de Archivos RUV");
    EXPECT_EQ(ruv.Carpeta(), carpeta.str());
    EXPECT_EQ(T(ruv.LDir->text()), carpeta.str());
    EXPECT_EQ(T(ruv.Edit1->text()), "PORTICO");
    const auto planos = ruv.DL1->findItems("PLANOS", Qt::MatchExactly);
    ASSERT_EQ(planos.size(), 1);
    EXPECT_EQ(T(ruv.DL1->item(0)->text()), "[..]");
    // Emits the signal of an activated item, as a double click would, and the dialog moves into
    // that folder.
    Q_EMIT ruv.DL1->itemActivated(planos[0]);
    EXPECT_EQ(ruv.Carpeta(), carpeta.str() + "/PLANOS");
    Fotografia(ruv, "ktx_ruv.png");

    // Without the concrete window's design there is nothing to write from.
    ruv.Button1Click();
    // The refusal gives a message, writes no file and leaves the dialog open for another try.
    EXPECT_EQ(mensajes.textos.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(carpeta.path() / "PLANOS" / "PORTICO.DAT"));
    EXPECT_TRUE(ruv.isVisible());

    abierto = diseno.get();
    // The files take their name from this box and not from the project, which was only the
    // proposal.
    ruv.Edit1->setText("DETALLE");
    ruv.Button1Click();
    // Each bar takes a block of fixed size in both files: 3 x 1986 = 5958 bytes in one and 3 x
    // 1116 = 3348 in the other.
    EXPECT_EQ(std::filesystem::file_size(carpeta.path() / "PLANOS" / "DETALLE.DAT"), 3u * 1986);
    EXPECT_EQ(std::filesystem::file_size(carpeta.path() / "PLANOS" / "DETALLE.PLA"), 3u * 1116);
    EXPECT_EQ(T(ruv.LBarra->text()), "Conversi\xF3n Finalizada");
    // Success closes the dialog as accepted, unlike the first attempt.
    EXPECT_EQ(ruv.result(), QDialog::Accepted);
    // Up a folder and back where it started.
    Q_EMIT ruv.DL1->itemActivated(ruv.DL1->item(0));
    EXPECT_EQ(ruv.Carpeta(), carpeta.str());
}

} // namespace
