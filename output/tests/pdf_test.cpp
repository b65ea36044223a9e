// A document printed through the page layer to a PDF file, read back by poppler's tools.

#include "output/impreso.h"
#include "output/impresora.h"
#include "output/tests/print_support.h"
#include "platform/ui/qt_printer.h"
#include "testdata/support/qt_application.h"

#include <QApplication>
#include <QPageLayout>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <stdexcept>

namespace {

const auto* const environment = testsupport::kQtApplication<>;

std::string RunCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

class Pdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (RunCommand("command -v pdftotext").empty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        shared::DirPrograma = platform::programPath(dir.path()) + "\\";
        printer = std::make_unique<platform::TQtPrinter>(platform::programPath(dir.path() / "informe.pdf"), true);
        platform::SetPrinter(printer.get());
    }
    void TearDown() override { platform::SetPrinter(nullptr); }

    std::string PdfFile() const { return dir.file("informe.pdf"); }

    testsupport::TempDir dir;
    std::unique_ptr<platform::TQtPrinter> printer;
};

TEST_F(Pdf, PagesAndTextReadBackByAnotherTool)
{
    ASSERT_TRUE(printer->PrintsToPdf());
    shared::TImpresora capa;
    capa.Margenes(20, 10, 15, 10);
    capa.CalculaMedidas();
    EXPECT_GT(capa.NroColumnas(), 60);
    EXPECT_GT(capa.NroLineas(), 60);
    {
        shared::DocumentGuard document(capa, 0);
        capa.Texto(1, 1, "Proyecto : Nave");
        capa.TextoDerecha(1, "12/12/2026");
        capa.Negrita();
        capa.Texto(1, 4, "GEOMETR\xCD" "A");
        capa.Normal();
        capa.Texto(10, 6, "MARCA");
        capa.Caja(1, 8, 30, 12);
        capa.AreaEnCeldas(1, 14, 40, 40);
        capa.Ventana(0, 0, 10, 10);
        capa.Orientacion(0);
        capa.FuenteMundo(0.5);
        capa.Linea(0, 0, 10, 10);
        capa.TextoXYCentrado("N1", 5, 5);
        capa.RestauraFuente();
        capa.NuevaHoja();
        capa.Texto(1, 1, "CARGAS Hip\xF3tesis 1");
        document.Termina();
    }
    const std::string pdf = PdfFile();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string info = RunCommand("pdfinfo '" + pdf + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex(R"re(Pages:\s+2\n)re"))) << info;
    const std::string pagina1 = RunCommand("pdftotext -f 1 -l 1 -layout '" + pdf + "' -");
    const std::string pagina2 = RunCommand("pdftotext -f 2 -l 2 -layout '" + pdf + "' -");
    EXPECT_NE(pagina1.find("Proyecto : Nave"), std::string::npos) << pagina1;
    EXPECT_NE(pagina1.find("12/12/2026"), std::string::npos);
    EXPECT_NE(pagina1.find("GEOMETR\xC3\x8D" "A"), std::string::npos); // UTF-8 of the CP1252 text
    EXPECT_NE(pagina1.find("N1"), std::string::npos);
    EXPECT_EQ(pagina1.find("CARGAS"), std::string::npos);
    EXPECT_NE(pagina2.find("CARGAS Hip\xC3\xB3tesis 1"), std::string::npos) << pagina2;

    // The word placed at column 10, line 6 starts at the top-left corner of that cell: device
    // pixels to points, from the printable area's corner.
    const std::string cajas = RunCommand("pdftotext -f 1 -l 1 -bbox '" + pdf + "' -");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(cajas, m, std::regex(R"re(xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>MARCA<)re")))
        << cajas;
    const QRectF area = printer->qprinter().pageLayout().paintRectPoints();
    const double x = area.left() + capa.ColumnaAPixel(10) * 72.0 / capa.Metrics.resolutionX;
    const double y = area.top() + capa.LineaAPixel(6) * 72.0 / capa.Metrics.resolutionY;
    EXPECT_NEAR(std::stod(m[1]), x, 1.5);
    EXPECT_NEAR(std::stod(m[2]), y, 3.0);
}

// The height in points of the first word `palabra` of a page read back with its boxes; -1 when
// the page does not hold it.
double AltoPalabra(const std::string& cajas, const std::string& palabra)
{
    std::smatch m;
    const std::regex caja("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">" + palabra + "<");
    if (!std::regex_search(cajas, m, caja))
        return -1;
    return std::stod(m[2]) - std::stod(m[1]);
}

// The preview paints a drawing, whose world letters are the screen's own, before its sheet is
// printed: the sheet's header, printed before any change of letters, still comes out in the report
// letters of the body below it, not in letters sized in screen pixels.
TEST_F(Pdf, ASheetPrintedFromThePreviewHasItsHeaderInTheReportLetters)
{
    shared::TFImpreso ventana;
    shared::TImpresora capa;
    bool impreso = false;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&ventana));
        ventana.PBPrev->repaint();
        ventana.BtCopia->click();
        impreso = true;
        ventana.BitBtn1->click();
    });
    capa.IniciaDoc(1);
    capa.Texto(1, 1, "");
    capa.Texto(1, 1, "Proyecto : Nave");
    capa.TextoDerecha(1, "12/12/2026");
    capa.AreaEnCeldas(1, 4, 40, 30);
    capa.Ventana(0, 0, 10, 10);
    capa.Orientacion(0);
    capa.FuenteMundo(0.5);
    capa.Linea(0, 0, 10, 10);
    capa.RestauraFuente();
    capa.Normal();
    capa.Texto(1, 34, "Cuerpo del informe");
    capa.TerminaDoc(); // shows the preview modally
    ASSERT_TRUE(impreso);

    const std::string cajas = RunCommand("pdftotext -f 1 -l 1 -bbox '" + PdfFile() + "' -");
    const double cuerpo = AltoPalabra(cajas, "Cuerpo");
    ASSERT_GT(cuerpo, 5.0) << cajas; // letters of 8 points
    EXPECT_NEAR(AltoPalabra(cajas, "Proyecto"), cuerpo, 0.1 * cuerpo) << cajas;
    EXPECT_NEAR(AltoPalabra(cajas, "12/12/2026"), cuerpo, 0.1 * cuerpo) << cajas;
}

TEST_F(Pdf, LandscapeTurnsThePaper)
{
    shared::TImpresora vertical;
    const int columnas = vertical.NroColumnas();
    EXPECT_LT(printer->HorzSize(), printer->VertSize());
    printer->SetOrientation(platform::TPrinterOrientation::poLandscape);
    EXPECT_EQ(printer->Orientation(), platform::TPrinterOrientation::poLandscape);
    EXPECT_GT(printer->HorzSize(), printer->VertSize());
    shared::TImpresora apaisada;
    EXPECT_GT(apaisada.NroColumnas(), columnas);
    EXPECT_LT(apaisada.NroLineas(), vertical.NroLineas());
}

TEST_F(Pdf, AReportThatFailsLeavesNoDocumentOpenAndNoFile)
{
    shared::TImpresora capa;
    EXPECT_THROW(
        {
            shared::DocumentGuard document(capa, 0);
            capa.Texto(1, 1, "a medias");
            throw std::runtime_error("fallo");
        },
        std::runtime_error);
    EXPECT_FALSE(printer->Printing());
    EXPECT_FALSE(std::filesystem::exists(PdfFile()));
    // The printer takes the next document.
    shared::DocumentGuard document(capa, 0);
    capa.Texto(1, 1, "entero");
    document.Termina();
    EXPECT_NE(RunCommand("pdftotext '" + PdfFile() + "' -").find("entero"), std::string::npos);
}

} // namespace
