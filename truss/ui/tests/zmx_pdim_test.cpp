#include "truss/ui/zmx_pdim.h"

#include "output/tests/registros_preview.h"
#include "platform/core/field.h"
#include "platform/core/file_paths.h"
#include "platform/ui/qt_printer.h"
#include "platform/ui/qt_text.h"
#include "testdata/support/informe_lectura.h"
#include "truss/steel/zmx_dima.h"
#include "truss/ui/tests/zmx_torre_ui.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using aceroprueba::Perfil;
using informetest::Busca;
using informetest::F;
using informetest::LineaEsperada;
using informetest::Lineas;
using informetest::Volcado;
using zmx::TablaZmx;

// The column borders of the two layouts, counted by hand on the templates (1-based). The bar's
// column holds 21 characters in both: "65535 Barra Nro 65535".
const std::vector<int> kConUniones = {0,  1,  23, 39,  46,  52,  58,  64,  71,  77,  81,  86,
                                      91, 97, 100, 103, 110, 119, 127, 136, 144, 151, 158, 164};
const std::vector<int> kSinUniones = {0, 1, 23, 45, 52, 58, 64, 70, 77, 83, 87, 92, 97, 105, 113, 122, 130, 136};

TEST(PlanillasZmx, TheTemplatesHaveTheirBordersAndWidths)
{
    for (const auto& [filas, bordes] : {std::pair{zmx::PlanillaConUniones(), kConUniones},
                                        std::pair{zmx::PlanillaSinUniones(), kSinUniones}}) {
        for (const std::string& f : filas)
            EXPECT_EQ(f.size(), static_cast<std::size_t>(bordes.back())) << f;
        const shared::PlantillaTabla t = shared::MascaraColumnas(filas);
        EXPECT_EQ(t.p, bordes);
        EXPECT_EQ(t.formatos[3], "6.2");
    }
}

class InformeZmx : public zmui::TorreDisenada {
protected:
    void SetUp() override
    {
        zmui::TorreDisenada::SetUp();
        informe = std::make_unique<zmx::InformeAcero>(impresora, *dm, modelo());
        informe->Fecha = "12/12/2026";
        informe->PreparaImpresora();
    }
    void TearDown() override
    {
        informe.reset();
        zmui::TorreDisenada::TearDown();
    }

    std::vector<std::string> Texto()
    {
        const std::string archivo = carpeta.file("ACERO.TXT");
        informe->ImprimeAcero(1, 1, archivo);
        return Lineas(testsupport::readFile(archivo));
    }

    void Uniones(bool con)
    {
        shared::TablaTrabajo& imp = dm->Tabla(TablaZmx::IMP);
        shared::Fila f = informe->Registro();
        f.Pon("im1", con);
        imp.ReemplazaActual(f);
    }

    // The row of the current record as the report must print it, laid out independently: every
    // value from the record and the catalogue, at the borders of the layout widened to the page.
    std::string Fila(bool conUniones)
    {
        std::vector<int> p = conUniones ? kConUniones : kSinUniones;
        const int extra = std::max(0, impresora.NroColumnas() - p.back());
        for (std::size_t k = 3; k < p.size(); ++k)
            p[k] += extra;
        platform::TDataSet& d = dima();
        auto num = [&](const char* c) { return d.FieldByName(c).AsFloat(); };
        const Perfil& perfil = aceroprueba::PerfilDe(aceroprueba::kCatalogo, ent("sg"), ent("sc"));
        LineaEsperada l;
        auto en = [&](int k, const std::string& s) { l.En(p[k] + 1, s); };
        en(1, F("%4d", ent("desc")) + " " + d.FieldByName("desb").AsString());
        en(2, d.FieldByName("cperf").AsString().substr(0, p[3] - p[2] - 1));
        en(3, F("%6.2f", perfil.f));
        en(4, F("%5.0f", num("l") * 100));
        en(5, F("%5.2f", std::sqrt(perfil.jmax / perfil.f)));
        en(6, d.FieldByName("lm").AsBoolean() ? F("%5.2f", std::sqrt(perfil.jmed / perfil.f)) : " -");
        en(7, F("%6.0f", num("l2") * 100));
        en(8, F("%5.2f", std::sqrt(perfil.jmin / perfil.f)));
        en(9, F("%3.0f", num("lr")));
        en(10, F("%4.0f", num("klr")));
        en(11, F("%4d", ent("clr")));
        int k = 12;
        if (conUniones) {
            en(k++, F("%5.1f", num("udbu") * 10));
            en(k++, F("%2d", ent("unbu")));
            en(k++, F("%2d", ent("secc")));
            en(k++, F("%6.2f", num("fn")));
            en(k++, F("%8.3f", num("nn")));
            en(k++, F("%7.3f", num("np")));
        } else {
            en(k++, F("%7.3f", num("nn")));
            en(k++, F("%7.3f", num("np")));
        }
        en(k++, F("%8.3f", num("cc")));
        en(k++, F("%7.3f", num("ct")));
        if (conUniones) {
            en(k++, F("%6.2f", num("uca")));
            en(k++, F("%6.2f", num("ucc")));
        }
        en(k, F("%5.1f", num("csmin")));
        return l.Texto();
    }

    shared::TImpresora impresora;
    std::unique_ptr<zmx::InformeAcero> informe;
};

TEST_F(InformeZmx, EveryBarWithItsProfileBoltsForcesAndCapacities)
{
    informe->Determinantes = false;
    const auto lineas = Texto();
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas[0].substr(0, 16), "Proyecto : TORRE");
    // The allowed stresses of the first bar: 24000 and 1.5 x 24000 t/m2, in kg/cm2.
    EXPECT_GE(Busca(lineas, " Tensiones Admisibles"), 0) << Volcado(lineas);
    EXPECT_GE(Busca(lineas, " Fluencia      [Kg/cm2]: 2400"), 0);
    EXPECT_GE(Busca(lineas, " Aplastamiento [Kg/cm2]: 3600"), 0);
    int previa = -1;
    for (dima().First(); !dima().Eof(); dima().Next()) {
        const std::string fila = Fila(true);
        const int en = Busca(lineas, fila);
        EXPECT_GT(en, previa) << fila << "\n" << Volcado(lineas);
        previa = en;
    }
}

TEST_F(InformeZmx, WithoutTheConnectionTheColumnsCloseUp)
{
    informe->Determinantes = false;
    Uniones(false);
    const auto lineas = Texto();
    for (dima().First(); !dima().Eof(); dima().Next())
        EXPECT_GE(Busca(lineas, Fila(false)), 0) << Fila(false) << "\n" << Volcado(lineas);
}

// The tower's two sections: of each, the first bar with the smallest coefficient, and nothing of
// the others.
TEST_F(InformeZmx, TheGoverningBarOfEachSection)
{
    informe->TodasLasBarras = false;
    const auto lineas = Texto();
    for (int s : {1, 2}) {
        double menor = 10000;
        for (dima().First(); !dima().Eof(); dima().Next())
            if (ent("bs") == s)
                menor = std::min(menor, dima().FieldByName("csmin").AsFloat());
        bool primera = true;
        for (dima().First(); !dima().Eof(); dima().Next()) {
            if (ent("bs") != s)
                continue;
            const bool gobierna = primera && std::abs(dima().FieldByName("csmin").AsFloat() - menor) < 1e-8;
            primera = primera && !gobierna;
            EXPECT_EQ(Busca(lineas, Fila(true)) >= 0, gobierna) << Fila(true) << "\n" << Volcado(lineas);
        }
    }
}

// KL/r, or omega under norms 2 and 3, fills its column of four figures as a whole number: printed
// with halves away from zero, written to the worksheet as an integer with halves to even.
TEST_F(InformeZmx, KLOverRIsAWholeNumberUnderEveryNormAndAMissingProfilePrintsError)
{
    struct Caso {
        int norma;
        double klr;
        const char* impreso;
        const char* planilla;
    };
    const Caso casos[] = {
        {1, 87.6, "  88", "88"}, {2, 1.75, "   2", "2"}, {3, 1.45, "   1", "1"}, {2, 2.5, "   3", "2"}};
    informe->Determinantes = false;
    dima().First();
    for (const Caso& c : casos) {
        dima().Edit();
        dima().FieldByName("norm").SetAsInteger(c.norma);
        dima().FieldByName("klr").SetAsFloat(c.klr);
        dima().Post();
        dima().Next();
    }
    const int sinPerfil = static_cast<int>(std::size(casos)) + 1;
    dima().Edit();
    dima().FieldByName("sc").SetAsInteger(77);
    dima().Post();

    const auto lineas = Texto();
    std::vector<int> p = kConUniones;
    const int extra = std::max(0, impresora.NroColumnas() - p.back());
    dima().First();
    for (const Caso& c : casos) {
        std::string fila = Fila(true);
        fila.replace(static_cast<std::size_t>(p[10] + extra), 4, c.impreso);
        EXPECT_GE(Busca(lineas, fila), 0) << c.klr << "\n" << fila << "\n" << Volcado(lineas);
        dima().Next();
    }
    const std::string error = LineaEsperada()
                                  .En(2, F("%4d", sinPerfil) + " Barra Nro " + std::to_string(sinPerfil))
                                  .En(p[2] + 1, "ERROR")
                                  .Texto();
    EXPECT_GE(Busca(lineas, error), 0) << Volcado(lineas);

    informe->GrabaPlanilla(carpeta.file("OMEGA"));
    const auto hoja = informetest::Csv(carpeta.path(), "OMEGA");
    ASSERT_GT(hoja.size(), 24u) << "the spreadsheet program did not convert the sheet";
    for (std::size_t k = 0; k < std::size(casos); ++k)
        EXPECT_EQ(informetest::Celda(hoja, 11 + static_cast<int>(k), 10), casos[k].planilla) << casos[k].klr;
    EXPECT_EQ(informetest::Celda(hoja, 10 + sinPerfil, 2), "ERROR");
}

TEST_F(InformeZmx, AFailingBarPrintsBold)
{
    informe->Determinantes = false;
    dima().First();
    dima().Edit();
    dima().FieldByName("csmin").SetAsFloat(0);
    dima().Post();
    informe->ImprimeAcero(1, 0, "");
    const auto filas = informetest::TextosConNegrita(" Barra Nro ", 4);
    ASSERT_EQ(filas.size(), 13u);
    EXPECT_TRUE(filas[0].second) << filas[0].first;
    EXPECT_FALSE(filas[1].second) << filas[1].first;
}

// Every bar's label is printed whole inside its column, up to the largest number a bar takes
// ("Barra Nro 12" lost its number once): the text read back from the recorded document, measured
// in the report's font, ends before the rule that closes the bar's column, with the bolts' columns
// and without.
TEST_F(InformeZmx, EveryBarLabelIsPrintedWholeInsideItsColumn)
{
    dima().Last();
    dima().Edit();
    dima().FieldByName("desc").SetAsInteger(65535);
    dima().FieldByName("desb").SetAsString("Barra Nro 65535");
    dima().Post();
    informe->Determinantes = false;
    {
        // The wider of the two tables still lies on the page of the printer the programs print on.
        platform::TQtPrinter pdf(platform::programPath(carpeta.path() / "ANCHO.PDF"), true);
        platform::SetPrinter(&pdf);
        informe->PreparaImpresora();
        EXPECT_GE(impresora.NroColumnas(), kConUniones.back());
        platform::SetPrinter(&printer);
        informe->PreparaImpresora();
    }
    for (bool conUniones : {true, false}) {
        SCOPED_TRACE(conUniones ? "with the bolts" : "without the bolts");
        Uniones(conUniones);
        informe->ImprimeAcero(1, 0, "");
        const auto textos = informetest::TextosEntreReglas(" Barra Nro ");
        ASSERT_EQ(textos.size(), 13u);
        std::size_t k = 0;
        for (dima().First(); !dima().Eof(); dima().Next(), ++k) {
            const informetest::TextoEntreReglas& t = textos[k];
            EXPECT_EQ(t.texto, F("%4d", ent("desc")) + " Barra Nro " + std::to_string(ent("desc")));
            EXPECT_EQ(t.columna, 2);
            EXPECT_GT(t.columnas, 0) << t.texto;
            EXPECT_LE(informetest::ColumnasDeTexto(t.texto, "Courier New", 7), t.columnas) << t.texto;
        }
    }
}

// A bar whose connection fails though its member passes (a bolt stress typed so low that no bolt
// of the list carries the bar's force) is a failing bar wherever it is printed: its row bold with
// the member's own coefficient; on the group page after its section's governing bar, the one of
// the smallest coefficient, which still governs; and in the worksheet, which carries no bold
// type, a coefficient of 0 as a failing member's.
TEST_F(InformeZmx, ABarWhoseConnectionFailsIsMarkedAsAFailingBar)
{
    // Of section 1, the bar with the largest coefficient: while its bolts hold, another governs.
    int barra = 0, gobierna = 0;
    double mayor = 0, menor = 10000;
    for (dima().First(); !dima().Eof(); dima().Next()) {
        if (ent("bs") != 1)
            continue;
        if (num("csmin") > mayor) {
            mayor = num("csmin");
            barra = ent("barr");
        }
        if (num("csmin") < menor) {
            menor = num("csmin");
            gobierna = ent("barr");
        }
    }
    ASSERT_NE(barra, gobierna);
    auto ve = [&](int b) {
        for (dima().First(); ent("barr") != b; dima().Next()) {
        }
    };
    ve(gobierna);
    const std::string filaGobernante = Fila(true);
    const std::string rotuloGobernante = F("%4d Barra Nro %d", ent("desc"), ent("desc"));
    ve(barra);
    const std::string rotulo = F("%4d Barra Nro %d", ent("desc"), ent("desc"));
    zmx::DimensionaAcero dimensiona(*dm, modelo());
    dimensiona.CargaBulones();
    dima().Edit();
    dima().FieldByName("taub").SetAsFloat(10);
    dima().Post();
    ASSERT_TRUE(dimensiona.VerificaBarra());
    ASSERT_FALSE(log("veu"));
    ASSERT_TRUE(log("vec") && log("vet"));
    ASSERT_GT(num("csmin"), menor) << "the member's own coefficient";
    const std::string fila = Fila(true);

    informe->Determinantes = false;
    informe->ImprimeAcero(1, 0, "");
    const auto filas = informetest::TextosConNegrita(" Barra Nro ", 4);
    ASSERT_EQ(filas.size(), 13u);
    for (std::size_t k = 0; k < filas.size(); ++k)
        EXPECT_EQ(filas[k].second, static_cast<int>(k) + 1 == barra) << filas[k].first;
    auto lineas = Texto();
    EXPECT_GE(Busca(lineas, fila), 0) << fila << "\n" << Volcado(lineas);

    informe->TodasLasBarras = false;
    informe->Determinantes = true;
    lineas = Texto();
    const int enGobernante = Busca(lineas, filaGobernante);
    EXPECT_GE(enGobernante, 0) << filaGobernante << "\n" << Volcado(lineas);
    EXPECT_GT(Busca(lineas, fila), enGobernante) << fila << "\n" << Volcado(lineas);
    // The recorded page: section 1's governing bar, its failing bar in bold, section 2's bar.
    informe->ImprimeAcero(1, 0, "");
    const auto grupo = informetest::TextosConNegrita(" Barra Nro ", 4);
    ASSERT_EQ(grupo.size(), 3u);
    EXPECT_EQ(grupo[0], std::make_pair(rotuloGobernante, false));
    EXPECT_EQ(grupo[1], std::make_pair(rotulo, true));
    EXPECT_FALSE(grupo[2].second) << grupo[2].first;

    informe->GrabaPlanilla(carpeta.file("UNION"));
    const auto hoja = informetest::Csv(carpeta.path(), "UNION");
    ASSERT_GT(hoja.size(), 24u) << "the spreadsheet program did not convert the sheet";
    int f = 11;
    for (dima().First(); !dima().Eof(); dima().Next(), ++f)
        EXPECT_NEAR(std::stod(informetest::Celda(hoja, f, 22)), ent("barr") == barra ? 0.0 : num("csmin"), 1e-6)
            << ent("barr");
}

// Bars the check never reached, their profile missing (as the table is built: no bearing stress,
// no verdicts, coefficient 0), have no connection to fail: their section's group row is its first
// bar, printed as ERROR, and the others stay in the listing of every bar.
TEST_F(InformeZmx, BarsTheCheckNeverReachedListOneRowOfTheirSection)
{
    int barras = 0;
    for (dima().First(); !dima().Eof(); dima().Next()) {
        if (ent("bs") != 2)
            continue;
        ++barras;
        dima().Edit();
        dima().FieldByName("sc").SetAsInteger(77);
        for (const char* campo : {"sapl", "csmin"})
            dima().FieldByName(campo).SetAsFloat(0);
        for (const char* campo : {"vec", "vet", "veu"})
            dima().FieldByName(campo).SetAsBoolean(false);
        dima().Post();
    }
    ASSERT_GT(barras, 1);
    informe->TodasLasBarras = false;
    const auto lineas = Texto();
    int errores = 0;
    for (const std::string& l : lineas)
        errores += l.find("ERROR") != std::string::npos ? 1 : 0;
    EXPECT_EQ(errores, 1) << Volcado(lineas);
}

TEST_F(InformeZmx, TheWorksheetReadsBackInASpreadsheetProgram)
{
    informe->GrabaPlanilla(carpeta.file("ACERO"));
    const auto filas = informetest::Csv(carpeta.path(), "ACERO");
    ASSERT_GT(filas.size(), 24u) << "the spreadsheet program did not convert the sheet";
    auto celda = [&](std::size_t fila, std::size_t col) {
        return fila < filas.size() ? informetest::Celda(filas, static_cast<int>(fila), static_cast<int>(col))
                                   : std::string();
    };
    EXPECT_EQ(celda(1, 0), "Proyecto : TORRE");
    EXPECT_EQ(celda(4, 2), "Fluencia      [Kg/cm2]: ");
    EXPECT_EQ(celda(4, 3), "2400");
    EXPECT_EQ(celda(5, 2), "Aplastamiento [Kg/cm2]: ");
    EXPECT_EQ(celda(5, 3), "3600");
    EXPECT_EQ(celda(8, 4), " PERFIL ");
    EXPECT_EQ(celda(8, 12), " BULONES ");
    EXPECT_EQ(celda(10, 3), "F[cm2]");
    EXPECT_EQ(celda(10, 22), " C.S.");
    std::size_t f = 11;
    for (dima().First(); !dima().Eof(); dima().Next(), ++f) {
        const Perfil& p = aceroprueba::PerfilDe(aceroprueba::kCatalogo, ent("sg"), ent("sc"));
        auto num = [&](const char* c) { return dima().FieldByName(c).AsFloat(); };
        EXPECT_EQ(celda(f, 1), F("%4d", ent("desc")) + " " + dima().FieldByName("desb").AsString());
        EXPECT_EQ(celda(f, 2), dima().FieldByName("cperf").AsString());
        EXPECT_NEAR(std::stod(celda(f, 3)), p.f, 1e-9);
        EXPECT_EQ(celda(f, 4), F("%.0f", std::nearbyint(num("l") * 100)));
        EXPECT_EQ(celda(f, 6), " -");
        EXPECT_NEAR(std::stod(celda(f, 8)), std::sqrt(p.jmin / p.f), 1e-6);
        EXPECT_EQ(celda(f, 11), std::to_string(ent("clr")));
        EXPECT_NEAR(std::stod(celda(f, 12)), num("udbu") * 10, 1e-6);
        EXPECT_EQ(celda(f, 13), std::to_string(ent("unbu")));
        EXPECT_NEAR(std::stod(celda(f, 16)), num("nn"), 1e-6);
        EXPECT_NEAR(std::stod(celda(f, 18)), num("cc"), 1e-6);
        EXPECT_NEAR(std::stod(celda(f, 21)), num("ucc"), 1e-6);
        EXPECT_NEAR(std::stod(celda(f, 22)), num("csmin"), 1e-6);
    }
    EXPECT_EQ(celda(f + 3, 0), "ZMX Zimra Windows");
}

class DialogoZmx : public zmui::TorreDisenada {};

TEST_F(DialogoZmx, TheDialogEditsRecordTwoAndLeavesOutTheConnectionWhenAsked)
{
    zmx::TFPDim dialogo(*dm, modelo());
    dialogo.show();
    EXPECT_TRUE(dialogo.CBV->isChecked());
    EXPECT_TRUE(dialogo.CBC->isChecked());
    EXPECT_TRUE(dialogo.DBCheckBox1->isChecked());
    EXPECT_EQ(dialogo.DBEdit12->text(), "DIMENSIONAMIENTO");
    EXPECT_EQ(dialogo.DBEdit2->text(), "ZMX Zimra Windows");
    EXPECT_FALSE(dialogo.RGf1->isVisible());
    dialogo.UnidadClick(dialogo.RGf1, 1);
    shared::Fila f = dialogo.Informe().Registro();
    EXPECT_EQ(f.Ent("nro"), 2);
    EXPECT_DOUBLE_EQ(f.Num("u1f"), 1000);
    EXPECT_EQ(f.Txt("u1sf"), "Kg");
    dialogo.DBCheckBox1->setChecked(false);
    dialogo.DBEdit12->setText("ACERO DE LA TORRE");
    zmui::Fotografia(dialogo, "zm_pdim.png");
    dialogo.Archivo = carpeta.file("PLANILLA.TXT");
    dialogo.Imprime(1, true);
    EXPECT_FALSE(dialogo.Informe().Registro().Log("im1"));
    const std::string texto = testsupport::readFile(dialogo.Archivo);
    EXPECT_NE(texto.find("ACERO DE LA TORRE"), std::string::npos);
    EXPECT_EQ(texto.find("BULONES"), std::string::npos);
    EXPECT_NE(texto.find("CAPACIDAD [t]"), std::string::npos);
    dialogo.CBV->setChecked(false);
    dialogo.CBC->setChecked(false);
    mensajes.textos.clear();
    dialogo.Imprime(1, false);
    EXPECT_EQ(mensajes.textos, std::vector<std::string>{"No hay nada para imprimir"});
}

} // namespace
