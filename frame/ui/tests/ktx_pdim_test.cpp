/*
 * Checks the steel report in each form it can take: text file, PDF, recorded document and
 * worksheet. Expected rows are built here from the sizing records and the profile table, without
 * the report's own layout code, so a mistake in the report cannot hide in the expectation. Two
 * plain tests pin the column template; the rest share a fixture that sets up a steel frame, a
 * printer and the report for every test. A test first changes the options or the records it needs,
 * then prints, then compares what it reads back with those same records.
 */
#include "frame/ui/ktx_pdim_informe.h"

#include "design/ui/tests/portico_acero.h"
#include "frame/data/ktx_transferencias.h"
#include "frame/steel/ktx_dima.h"
#include "output/opciones_impresion.h"
#include "output/tests/pdf_informe.h"
#include "output/tests/registros_preview.h"
#include "platform/core/field.h"
#include "platform/core/printer.h"
#include "structure/util/formatting.h"
#include "testdata/support/files.h"
#include "testdata/support/informe_lectura.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

using informetest::Busca;
using informetest::F;
using informetest::LineaEsperada;
using informetest::Lineas;
using informetest::Volcado;
using ktx::TablaKtx;

// Positions of the "!" of the mask as the report's table lays them out. The bar's column holds
// 21 characters: "65535 Barra Nro 65535".
const int kP[] = {0, 1, 23, 40, 47, 54, 62, 70, 76, 82, 89, 95, 99, 103, 111, 118, 126, 134, 142, 150, 155};

// The 155 characters of each template row end on the last stop, so stops are counted from 1 and
// kP[0] is only filler. The formats are read by the same column numbers, width before decimals:
// column 3 with "6.2" is what Fila prints with "%6.2f".
TEST(PlanillaAcero, TheTemplateHasTwentyStopsOverHundredFiftyFiveColumns)
{
    const auto& filas = ktx::PlanillaAcero();
    for (const auto& f : filas)
        EXPECT_EQ(f.size(), 155u) << f;
    const ktx::PlantillaTabla t = ktx::MascaraColumnas(filas);
    ASSERT_EQ(t.Cuenta(), 20);
    for (int k = 1; k <= 20; ++k)
        EXPECT_EQ(t.p[static_cast<std::size_t>(k)], kP[k]) << k;
    EXPECT_EQ(t.formatos[3], "6.2");
    EXPECT_EQ(t.formatos[13], "7.2");
    EXPECT_EQ(t.formatos[15], "7.0");
    EXPECT_EQ(t.formatos[19], "4.1");
}

// Only the profile's column grows: at 165 columns the ten extra ones move stop 3 from 40 to 50 and
// the last from 155 to 165, while stop 2 stays at 23. A page of 120 is narrower than the template,
// which then keeps its 155 columns.
TEST(PlanillaAcero, AWiderPageGivesTheExtraColumnsToTheProfile)
{
    const ktx::PlantillaTabla t = ktx::PlantillaAnchada(165);
    EXPECT_EQ(t.p[2], 23);
    EXPECT_EQ(t.p[3], 40 + 10);
    EXPECT_EQ(t.p[20], 165);
    EXPECT_EQ(t.filas[3].size(), 165u);
    EXPECT_EQ(ktx::PlantillaAnchada(120).p[20], 155);
}

using aceroprueba::Perfil;
using aceroprueba::PerfilDe;

// Holds the printer and the report for each test, with helpers that print to text, change units
// and build the expected rows.
class InformeAcero : public aceroprueba::PorticoAcero {
protected:
    void SetUp() override
    {
        // The base goes first because the report is built on its data module and model.
        aceroprueba::PorticoAcero::SetUp();
        impresora = std::make_unique<shared::TImpresora>();
        informe = std::make_unique<ktx::InformeAcero>(*impresora, *dm, modelo());
        // A fixed date keeps the printed text the same from one day to the next.
        informe->Fecha = "12/12/2026";
        informe->PreparaImpresora();
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the report was built on the printer and the data module, so
        // it goes before either of them.
        informe.reset();
        impresora.reset();
        aceroprueba::PorticoAcero::TearDown();
    }

    std::vector<std::string> Texto()
    {
        // The report is written to a file in the test's folder and read back as lines, so options
        // and records must be set before this call.
        const std::string archivo = carpeta.file("ACERO.TXT");
        informe->ImprimeAcero(1, 1, archivo);
        return Lineas(testsupport::readFile(archivo));
    }

    void Unidades(const char* campo, double valor, const char* texto)
    {
        shared::TablaTrabajo& imp = dm->Tabla(TablaKtx::IMP);
        shared::Fila f = ktx::RegistroOpcionesAcero(imp);
        const std::string c = campo;
        // The unit's name lives in a field with an "s" after the second character: "u1f" set to
        // 1000 also sets "u1sf" to "Kg". Factor and name are written together so that they stay in
        // step.
        f.Pon(c, valor).Pon(c.substr(0, 2) + "s" + c.substr(2), texto);
        imp.ReemplazaActual(f);
    }

    // The row of a dima record as the report must print it, laid out independently: every value
    // from the record and the profile table, by the widths of the template.
    struct Registro {
        int desc, sg, sc;
        std::string desb, cperf;
        // l and l2 are kept in metres and printed in centimetres, hence the factor of 100 in Fila.
        double l, l2, lr, klr, nc, mc, smc, sac, smt, sat, csmin;
    };
    std::vector<Registro> Registros()
    {
        std::vector<Registro> v;
        dm->Tabla(TablaKtx::DIMA).Recorre([&](const shared::Fila& f) {
            // The values fill Registro by position, and its many doubles in a row would let two
            // swapped fields compile unnoticed. Keep this order the same as the declaration.
            v.push_back({f.Ent("desc"), f.Ent("sg"), f.Ent("sc"), f.Txt("desb"), f.Txt("cperf"), f.Num("l"), f.Num("l2"),
                         f.Num("lr"), f.Num("klr"), f.Num("nc"), f.Num("mc"), f.Num("smc"), f.Num("sac"), f.Num("smt"),
                         f.Num("sat"), f.Num("csmin")});
        });
        return v;
    }
    // fS scales only the four stress columns, 15 to 18; forces, lengths and profile values keep
    // their units.
    static std::string Fila(const Registro& r, double fS = 1)
    {
        const Perfil& p = PerfilDe(r.sg, r.sc);
        LineaEsperada l;
        // Column k starts one place after its stop: column 2 begins at 24, since kP[2] is 23.
        auto en = [&](int k, const std::string& s) { l.En(kP[k] + 1, s); };
        en(1, F("%4d", r.desc) + " " + r.desb);
        // Between stops 23 and 40 there is room for 16 characters, so a longer profile name is
        // cut.
        en(2, r.cperf.substr(0, 16));
        en(3, F("%6.2f", p.f));
        en(4, F("%6.0f", p.jmax));
        en(5, F("%7.0f", p.jmax / p.ys));
        en(6, F("%7.0f", p.jmax / p.yi));
        en(7, F("%5.0f", r.l * 100));
        // The radius of gyration, the root of inertia over area, comes out in cm from cm4 and cm2.
        en(8, F("%5.2f", std::sqrt(p.jmax / p.f)));
        en(9, F("%6.0f", r.l2 * 100));
        en(10, F("%5.2f", std::sqrt(p.jmin / p.f)));
        en(11, F("%3.0f", r.lr));
        en(12, F("%3.0f", r.klr));
        en(13, F("%7.2f", r.nc));
        en(14, F("%6.2f", r.mc));
        en(15, F("%7.0f", r.smc * fS));
        en(16, F("%7.0f", r.sac * fS));
        en(17, F("%7.0f", r.smt * fS));
        en(18, F("%7.0f", r.sat * fS));
        en(19, F("%4.1f", r.csmin));
        return l.Texto();
    }

    // Declared before the report, so that it would also outlive it if the members were destroyed
    // without TearDown.
    std::unique_ptr<shared::TImpresora> impresora;
    std::unique_ptr<ktx::InformeAcero> informe;
};

TEST_F(InformeAcero, EveryBarIsPrintedWithItsProfileForcesAndStresses)
{
    informe->Determinantes = false;
    const auto lineas = Texto();
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas[0].substr(0, 18), "Proyecto : PORTICO");
    bool titulo = false, fluencia = false;
    for (const auto& l : lineas) {
        titulo = titulo || l.find("DIMENSIONAMIENTO ACERO") != std::string::npos;
        fluencia = fluencia || l.find("Tension de Fluencia 24000 [t/m2]") != std::string::npos;
    }
    EXPECT_TRUE(titulo);
    EXPECT_TRUE(fluencia) << Volcado(lineas);
    const auto registros = Registros();
    ASSERT_EQ(registros.size(), 3u);
    // Busca gives -1 for a row it does not find, so starting from -1 lets one comparison check
    // both that each row is there and that the rows follow table order.
    int previa = -1;
    for (const Registro& r : registros) {
        const int en = Busca(lineas, Fila(r));
        EXPECT_GT(en, previa) << Fila(r) << "\n" << Volcado(lineas);
        previa = en;
    }
}

TEST_F(InformeAcero, KgAndCmDivideEveryStressByTen)
{
    informe->Determinantes = false;
    // One tonne is 1000 Kg and a square metre is 100 x 100 cm, so a stress in t/m2 is multiplied
    // by 1000 / 10000 = 0.1, and 24000 becomes 2400.
    Unidades("u1f", 1000, "Kg");
    Unidades("u1l", 100, "cm");
    const auto lineas = Texto();
    bool fluencia = false;
    for (const auto& l : lineas)
        fluencia = fluencia || l.find("Tension de Fluencia 2400 [Kg/cm2]") != std::string::npos;
    EXPECT_TRUE(fluencia) << Volcado(lineas);
    for (const Registro& r : Registros())
        EXPECT_GE(Busca(lineas, Fila(r, 0.1)), 0) << Fila(r, 0.1) << "\n" << Volcado(lineas);
}

TEST_F(InformeAcero, TheGoverningBarOfEachSteelSectionAlone)
{
    informe->TodasLasBarras = false;
    const auto lineas = Texto();
    const auto registros = Registros();
    // Section 1 holds bars 1 and 3 (the columns), section 2 the beam.
    const Registro& c1 = registros[0].csmin <= registros[2].csmin ? registros[0] : registros[2];
    const Registro& c2 = registros[0].csmin <= registros[2].csmin ? registros[2] : registros[0];
    EXPECT_GE(Busca(lineas, Fila(c1)), 0) << Volcado(lineas);
    // When both columns have the same safety to within 1e-8 either may govern, so the other's
    // absence is checked only when they differ.
    if (std::abs(c1.csmin - c2.csmin) > 1e-8) {
        EXPECT_EQ(Busca(lineas, Fila(c2)), -1);
    }
    // Section 2 must come after section 1. As a missing row gives -1, this also proves that the
    // beam was printed.
    EXPECT_GT(Busca(lineas, Fila(registros[1])), Busca(lineas, Fila(c1)));
    // A document of one part starts without an empty page.
    EXPECT_EQ(lineas[0].substr(0, 18), "Proyecto : PORTICO");
}

TEST_F(InformeAcero, AProfileMissingFromTheTablePrintsError)
{
    informe->Determinantes = false;
    platform::TDataSet& d = dm->Tabla(TablaKtx::DIMA).DataSet();
    d.First();
    d.Edit();
    // The profile table has no entry 77, so the lookup fails for the first bar alone.
    d.FieldByName("sc").SetAsInteger(77);
    d.Post();
    const auto lineas = Texto();
    // The expected row keeps the bar's label and has "ERROR" where the profile's name would start,
    // with no figures after it.
    const std::string esperada = LineaEsperada().En(2, F("%4d", 1) + " Barra Nro 1").En(kP[2] + 1, "ERROR").Texto();
    EXPECT_GE(Busca(lineas, esperada), 0) << Volcado(lineas);
}

TEST_F(InformeAcero, UnitFactorsOfZeroAreRepairedInTheRecord)
{
    informe->Determinantes = false;
    Unidades("u2f", 0, "x");
    // Called for its effect on the options record; the text is not needed. The repair replaces the
    // name "x" along with the zero factor.
    Texto();
    const shared::Fila f = ktx::RegistroOpcionesAcero(dm->Tabla(TablaKtx::IMP));
    EXPECT_DOUBLE_EQ(f.Num("u2f"), 1);
    EXPECT_EQ(f.Txt("u2sf"), "t");
    EXPECT_EQ(f.Txt("u2sl"), "m");
}

TEST_F(InformeAcero, TheSteelRecordTakesItsOwnDefaults)
{
    const shared::Fila f = ktx::RegistroOpcionesAcero(dm->Tabla(TablaKtx::IMP));
    EXPECT_EQ(f.Ent("nro"), 3);
    EXPECT_EQ(f.Txt("cl1"), "DIMENSIONAMIENTO ACERO");
    EXPECT_EQ(f.Txt("clb"), "");
    EXPECT_EQ(f.Txt("pi1"), "KTX Kantra Windows");
    EXPECT_DOUBLE_EQ(f.Num("u3l"), 1);
    EXPECT_EQ(f.Txt("u3sl"), "m");
    EXPECT_EQ(f.Ent("mai"), 15);
}

// Printed on a PDF printer and read back by poppler: the last header row's words stand over the
// values of their columns (a column's value and its header end together where the header fills the
// column), however the font's glyphs round against the page's columns.
TEST_F(InformeAcero, TheHeadersStandOverTheirColumnsInThePdf)
{
    if (!informetest::HayPdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::filesystem::path pdf = carpeta.path() / "ACERO.PDF";
    {
        platform::TQtPrinter qt(platform::programPath(pdf), true);
        platform::SetPrinter(&qt);
        // SetUp prepared the report for the fixture's printer, so it is prepared again for this
        // one.
        informe->PreparaImpresora();
        informe->Determinantes = false;
        informe->ImprimeAcero(0, 0, "");
        // The fixture's printer is put back before qt is destroyed at the end of the block, or the
        // global printer would point to a dead object.
        platform::SetPrinter(&printer);
    }
    const std::vector<informetest::PalabraPdf> palabras = informetest::PalabrasPdf(pdf);
    auto linea = [&](double y) {
        std::vector<informetest::PalabraPdf> l;
        for (const auto& w : palabras)
            if (w.pagina == 1 && std::abs(w.yMin - y) < 1)
                l.push_back(w);
        std::sort(l.begin(), l.end(), [](const auto& a, const auto& b) { return a.xMin < b.xMin; });
        return l;
    };
    const auto cs = std::find_if(palabras.begin(), palabras.end(), [](const auto& w) { return w.texto == "C.S."; });
    ASSERT_NE(cs, palabras.end());
    // Starts above any position on the page, then drops to the top of the nearest word below the
    // header, which is the first row of data.
    double yDatos = 1e9;
    for (const auto& w : palabras)
        if (w.pagina == 1 && w.yMin > cs->yMax)
            yDatos = std::min(yDatos, w.yMin);
    const auto cabecera = linea(cs->yMin);
    const auto datos = linea(yDatos);
    const std::vector<std::string> rotulos = {"F[cm2]", "J[cm4]", "Ws[cm3]", "Wi[cm3]", "L[cm]", "r.max",
        "L2[cm]", "r.min", "L/r", "w", "N", "M", "C\u00e1lc(-)", "Adm(-)", "C\u00e1lc(+)", "Adm(+)", "C.S."};
    const std::size_t n = rotulos.size();
    ASSERT_GE(cabecera.size(), n);
    ASSERT_GE(datos.size(), n);
    // "C.S." has four characters, so a quarter of its width is one character of the fixed-pitch
    // font; half of that is the tolerance below.
    const double letra = (cs->xMax - cs->xMin) / 4;
    for (std::size_t k = 0; k < n; ++k) {
        // Both rows are matched from the right end, because the label and the profile name at the
        // left may split into any number of words.
        const auto& h = cabecera[cabecera.size() - n + k];
        const auto& d = datos[datos.size() - n + k];
        EXPECT_EQ(h.texto, rotulos[k]);
        if (h.texto == "w" || h.texto == "N" || h.texto == "M") {
            // Set within its column: right of the column before, and not past its own value.
            EXPECT_GT(h.xMin, datos[datos.size() - n + k - 1].xMax) << h.texto;
            EXPECT_LT(h.xMax, d.xMax + letra / 2) << h.texto << " over " << d.texto;
        } else {
            EXPECT_NEAR(h.xMax, d.xMax, letra / 2) << h.texto << " over " << d.texto;
        }
    }
}

TEST_F(InformeAcero, ABarBelowSafetyOnePrintsBoldAndTheNextNormal)
{
    informe->Determinantes = false;
    platform::TDataSet& d = dm->Tabla(TablaKtx::DIMA).DataSet();
    // One value for each of the frame's three bars, taken in table order; a bar added to the frame
    // needs a value here too. The last stands exactly on the limit.
    const double csmin[] = {0.95, 0.5, 1.0};
    int i = 0;
    for (d.First(); !d.Eof(); d.Next(), ++i) {
        d.Edit();
        d.FieldByName("csmin").SetAsFloat(csmin[i]);
        // The second bar's profile is missing: a bold "ERROR" row.
        if (i == 1)
            d.FieldByName("sc").SetAsInteger(77);
        d.Post();
    }
    informe->ImprimeAcero(1, 0, "");
    const auto filas = informetest::TextosConNegrita(" Barra Nro ", 4);
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_TRUE(filas[0].second) << filas[0].first;
    EXPECT_TRUE(filas[1].second) << filas[1].first;
    // 1.0 is not below one, so the row is normal, which also shows that the bold of the "ERROR"
    // row before it was switched off.
    EXPECT_FALSE(filas[2].second) << filas[2].first;
}

// Every bar's label is printed whole inside its column, up to the largest number a bar takes: the
// text read back from the recorded document, measured in the report's font, ends before the rule
// that closes the bar's column.
TEST_F(InformeAcero, EveryBarLabelIsPrintedWholeInsideItsColumn)
{
    informe->Determinantes = false;
    platform::TDataSet& d = dm->Tabla(TablaKtx::DIMA).DataSet();
    d.Last();
    d.Edit();
    // Five digits overflow "%4d", so the label takes 5 + 1 + 15 = 21 characters and fills its
    // column exactly.
    d.FieldByName("desc").SetAsInteger(65535);
    d.FieldByName("desb").SetAsString("Barra Nro 65535");
    d.Post();
    informe->ImprimeAcero(1, 0, "");
    const auto textos = informetest::TextosEntreReglas(" Barra Nro ");
    const auto registros = Registros();
    ASSERT_EQ(textos.size(), registros.size());
    for (std::size_t k = 0; k < textos.size(); ++k) {
        const informetest::TextoEntreReglas& t = textos[k];
        EXPECT_EQ(t.texto, F("%4d", registros[k].desc) + " Barra Nro " + std::to_string(registros[k].desc));
        EXPECT_EQ(t.columna, 2);
        EXPECT_GT(t.columnas, 0) << t.texto;
        EXPECT_LE(informetest::ColumnasDeTexto(t.texto, "Courier New", 7), t.columnas) << t.texto;
    }
}

TEST_F(InformeAcero, TheWorksheetReadsBackInASpreadsheetProgram)
{
    informe->GrabaPlanilla(carpeta.file("ACERO"));
    const auto filas = informetest::Csv(carpeta.path(), "ACERO");
    ASSERT_GT(filas.size(), 17u) << "the spreadsheet program did not convert the sheet";
    // A row past the end reads as an empty cell, so a short sheet fails its comparison instead of
    // reading out of range.
    auto celda = [&](std::size_t fila, std::size_t col) {
        return fila < filas.size() ? informetest::Celda(filas, static_cast<int>(fila), static_cast<int>(col))
                                   : std::string();
    };
    EXPECT_EQ(celda(1, 0), "Proyecto : PORTICO");
    EXPECT_EQ(celda(4, 2), "UNIDADES");
    EXPECT_EQ(celda(7, 2), "Tension [t/m2]");
    EXPECT_EQ(celda(9, 3), "24000");
    EXPECT_EQ(celda(11, 6), " PERFIL ");
    const auto registros = Registros();
    for (std::size_t i = 0; i < registros.size(); ++i) {
        const Registro& r = registros[i];
        const Perfil& p = PerfilDe(r.sg, r.sc);
        // Bars start at row 14, counting from 0, and each value stands in the cell with its
        // printed column's number, such as 19 for the safety.
        const std::size_t f = 14 + i;
        EXPECT_EQ(celda(f, 1), F("%4d", r.desc) + " " + r.desb);
        // The sheet keeps the whole profile name, which the printed row cuts to 16 characters.
        EXPECT_EQ(celda(f, 2), r.cperf);
        EXPECT_NEAR(std::stod(celda(f, 3)), p.f, 1e-6);
        EXPECT_NEAR(std::stod(celda(f, 5)), p.jmax / p.ys, 1e-3);
        EXPECT_EQ(celda(f, 7), F("%.0f", std::nearbyint(r.l * 100)));
        EXPECT_NEAR(std::stod(celda(f, 13)), r.nc, 1e-3);
        EXPECT_NEAR(std::stod(celda(f, 15)), r.smc, 1e-2);
        EXPECT_NEAR(std::stod(celda(f, 19)), r.csmin, 1e-3);
    }
    // The closing line stands three rows below the row after the last bar: row 20 for three bars.
    EXPECT_EQ(celda(14 + registros.size() + 3, 0), "KTX Kantra Windows");
}

} // namespace
