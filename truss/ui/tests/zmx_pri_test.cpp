// The truss's report dialog, offscreen: its defaults, the DXF button and its files, the other
// outputs through the dialog's buttons, and a report that fails half-way.

#include "truss/ui/tests/informe_reticulado.h"

#include "desktop/aplicacion.h"
#include "output/conf_impresion.h"
#include "output/tests/dialogo_guardar.h"
#include "output/tests/pdf_informe.h"
#include "output/tests/tabla_que_falla.h"
#include "testdata/support/qt_application.h"
#include "truss/ui/zmx_pri.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Nothing here reads this pointer. Naming the variable template is what instantiates it, with
// TAplicacion as the application class.
const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

namespace fs = std::filesystem;

using informetest::Busca;
using zmx::TablaZmx;

// Fixture for the dialog over a small truss. A test first puts the project in the state it wants,
// calculated or not, and then calls Abre.
class DialogoReticulado : public informetest::DialogoSobre<zminformetest::InformeReticulado, zmx::TFPri> {
protected:
    void SetUp() override
    {
        DialogoSobre::SetUp();
        DosBarras();
    }
    // Kept out of SetUp so that a test can calculate, or change the stored options, before the
    // dialog is built.
    void Abre()
    {
        dialogo = std::make_unique<zmx::TFPri>(modelo(), imp(), dm->Tabla(TablaZmx::CANE));
        dialogo->show();
    }
    // The DXF files of the folder, by name.
    static std::vector<std::string> Dxf(const fs::path& carpeta)
    {
        std::vector<std::string> nombres;
        for (const auto& e : fs::directory_iterator(carpeta))
            if (e.path().extension() == ".DXF" || e.path().extension() == ".dxf")
                nombres.push_back(e.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted for comparison. By
        // character code '.' comes before '_', which puts "obra.dxf" ahead of "obra_1.DXF".
        std::sort(nombres.begin(), nombres.end());
        return nombres;
    }
};

TEST_F(DialogoReticulado, ShowingOffersTheTrussDefaultsAndTheDxfButtonBeforeTheEnd)
{
    Calcula();
    Abre();
    EXPECT_EQ(dialogo->windowTitle(), QString::fromUtf8("ZMX Impresión"));
    EXPECT_EQ(dialogo->DBEdit2->text(), "ZMX Zimra Windows");
    EXPECT_EQ(dialogo->BtDXF->text(), "&DXF");
    // The row of output buttons, the third of the dialog's rows.
    const std::vector<QWidget*> orden{dialogo->Button1, dialogo->BitBtn3, dialogo->BtArchivo,
                                      dialogo->BtWk1,   dialogo->BtDXF,   dialogo->Button2};
    // Rows count from 0, so item 2 is the third. If that row is not a horizontal layout the cast
    // gives null, and the assertion stops the test before the loop uses it.
    const auto* botones = dynamic_cast<const QHBoxLayout*>(dialogo->layout()->itemAt(2)->layout());
    ASSERT_NE(botones, nullptr);
    for (std::size_t k = 0; k < orden.size(); ++k)
        EXPECT_EQ(botones->itemAt(static_cast<int>(k))->widget(), orden[k]) << k;
    EXPECT_EQ(dialogo->Informe().TamanoApoyo, 30);
    EXPECT_TRUE(dialogo->grab().save(QStringLiteral(KTX_BINARY_DIR "/zmx_informe_dialogo.png")));
}

TEST_F(DialogoReticulado, TheDxfButtonWritesTheGeometryAndOneFilePerHypothesisBesideIt)
{
    Calcula();
    Abre();
    // The folder's own dot checks that the hypothesis names are formed at the file's extension: a
    // cut at the first dot of the path would land in "Mis.Obras".
    const fs::path conPunto = proyecto / "Mis.Obras";
    fs::create_directories(conPunto);
    // The answer has to be in place before the click, which runs the whole export before it
    // returns.
    guardar.respuesta = (conPunto / "obra.dxf").string();
    dialogo->BtDXF->click();
    ASSERT_EQ(guardar.pedidos.size(), 1u);
    EXPECT_EQ(guardar.pedidos[0].title, "Archivo DXF");
    EXPECT_EQ(guardar.pedidos[0].filter, "Archivos DXF|*.DXF");
    EXPECT_EQ(guardar.pedidos[0].defaultExt, "DXF");
    EXPECT_EQ(guardar.pedidos[0].fileName, shared::DirProyecto + "TORRE.DXF");
    // The chosen name keeps its lower-case extension, while the names derived from it end in
    // "_1.DXF" to "_3.DXF".
    EXPECT_EQ(Dxf(conPunto), (std::vector<std::string>{"obra.dxf", "obra_1.DXF", "obra_2.DXF", "obra_3.DXF"}));
    const std::string geometria = testsupport::readFile(conPunto / "obra.dxf");
    // The 30 characters are five whole lines with their CR LF (3 + 9 + 3 + 10 + 3 = 28) and the
    // first two letters of the next.
    EXPECT_EQ(geometria.substr(0, 30), "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLI");
    EXPECT_NE(testsupport::readFile(conPunto / "obra_1.DXF"), geometria);
    // The apex of hypothesis 1 drawn 200 times its drop (the default factor).
    char z[32];
    // DZ is signed, so adding it lowers the apex from its height of 1.5: a DZ of -0.001 would give
    // 1.5 - 0.2 = 1.3, written as "1.30000000" padded to 14. Group code 31 is the Z of a line's
    // end point, so the search needs a bar that ends at the apex.
    std::snprintf(z, sizeof z, "%14.8f", 1.5 + 200 * modelo().ResNodo(1, 3).DZ());
    EXPECT_NE(testsupport::readFile(conPunto / "obra_1.DXF").find(std::string("31\r\n") + z + "\r\n"),
              std::string::npos);
}

TEST_F(DialogoReticulado, WithoutDeformationTheHypothesisFilesAreTheGeometrys)
{
    Calcula();
    shared::Fila f = shared::RegistroOpciones(imp(), shared::kInformeZmx);
    // A factor of 0 cancels the displacements (1.5 + 0 * DZ = 1.5), yet the three files are still
    // written, equal to the geometry byte for byte. The record is saved before Abre so that the
    // dialog opens with it.
    f.Pon("fde", 0);
    shared::GuardaOpciones(imp(), f);
    Abre();
    guardar.respuesta = archivo("OBRA.DXF");
    dialogo->BtDXF->click();
    const std::string geometria = testsupport::readFile(proyecto / "OBRA.DXF");
    for (int h = 1; h <= 3; ++h)
        EXPECT_EQ(testsupport::readFile(proyecto / ("OBRA_" + std::to_string(h) + ".DXF")), geometria) << h;
}

TEST_F(DialogoReticulado, AProjectNotCalculatedExportsOnlyItsGeometry)
{
    Abre();
    EXPECT_TRUE(dialogo->LAtt->isVisible());
    guardar.respuesta = archivo("OBRA.DXF");
    dialogo->BtDXF->click();
    EXPECT_EQ(Dxf(proyecto), (std::vector<std::string>{"OBRA.DXF"}));
}

TEST_F(DialogoReticulado, WithoutGeometryOrDisplacementsThereIsNothingToDraw)
{
    // The project is calculated, so only the cleared boxes can account for the missing files.
    Calcula();
    Abre();
    dialogo->DBC1->setChecked(false);
    dialogo->DBC3->setChecked(false);
    guardar.respuesta = archivo("OBRA.DXF");
    mensajes.textos.clear();
    dialogo->BtDXF->click();
    // The boxes are checked before a file name is asked for.
    EXPECT_TRUE(guardar.pedidos.empty());
    // The literal is split after \xED because the following "a" is a hexadecimal digit and would
    // be read as part of the escape.
    EXPECT_EQ(mensajes.textos, (std::vector<std::string>{"Debe Marcar Geometr\xED" "a o Desplazamientos, para \r"
                                                          "generar DXF Original y Deformado"}));
    EXPECT_TRUE(Dxf(proyecto).empty());
    // Cancelled: nothing either.
    dialogo->DBC1->setChecked(true);
    // An empty optional stands for a cancelled save dialog. One marked box is enough to reach it,
    // and the count of 1 below confirms that the earlier click asked for nothing.
    guardar.respuesta.reset();
    dialogo->BtDXF->click();
    EXPECT_EQ(guardar.pedidos.size(), 1u);
    EXPECT_TRUE(Dxf(proyecto).empty());
}

TEST_F(DialogoReticulado, TheTextFileAndTheSettingsAreTheTrusss)
{
    Calcula();
    Abre();
    guardar.respuesta = archivo("TORRE.TXT");
    dialogo->BtArchivo->click();
    const auto lineas = informetest::Lineas(testsupport::readFile(proyecto / "TORRE.TXT"));
    EXPECT_GE(Busca(lineas, "Normal"), 0);
    EXPECT_GE(Busca(lineas, "ZMX Zimra Windows"), 0);
    bool abierto = false;
    // Queued before the click because the settings dialog is modal: click() does not return until
    // it closes, so the timer must act from inside its event loop. A failed ASSERT leaves only the
    // lambda, and abierto then stays false and fails the test.
    QTimer::singleShot(0, [&] {
        auto* conf = dynamic_cast<shared::TFConP*>(QApplication::activeModalWidget());
        ASSERT_NE(conf, nullptr);
        abierto = true;
        EXPECT_EQ(conf->Checks.count("s11"), 0u);
        EXPECT_EQ(conf->Checks.count("fma"), 0u);
        conf->Button1->click();
    });
    dialogo->BtConfigura->click();
    EXPECT_TRUE(abierto);
    dialogo->DBEdit2->setText("Otro");
    // Posting stores "Otro" first, so the default title read at the end must have been put back by
    // Button3.
    dialogo->Post();
    dialogo->Button3->click();
    EXPECT_EQ(Opciones().PI1, "ZMX Zimra Windows");
}

TEST_F(DialogoReticulado, AReportThatFailsLeavesNoPrinterDocumentOpen)
{
    Calcula();
    Abre();
    informetest::TablaQueFalla falla(dm->Tabla(TablaZmx::CANE));
    // Built directly rather than through the dialog, so that it reads the failing table; the
    // number of hypotheses is therefore set by hand.
    zmx::InformeZmx roto(*impresora, modelo(), falla);
    roto.NumHipotesis = 3;
    EXPECT_THROW(roto.Imprime(0, 0, Opciones(), ""), std::runtime_error);
    EXPECT_EQ(printer.DocumentsAborted, 1);
    EXPECT_FALSE(platform::Printer().Printing());
    // The dialog's own report must still print after the abort, and the count of 1 shows that the
    // aborted document was not counted as printed.
    dialogo->BitBtn3->click();
    EXPECT_EQ(printer.DocumentsPrinted, 1);
}

TEST_F(DialogoReticulado, ThePrinterButtonPrintsTheReportReadBackFromItsPdf)
{
    // Tested before any work is done, since the PDF's text cannot be read back without the tool;
    // GTEST_SKIP returns from the test.
    if (!informetest::HayPdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    Calcula();
    Abre();
    const std::string texto = informetest::ImprimePdf(*dialogo, proyecto / "TORRE.PDF");
    for (const char* t : {"Proyecto : TORRE", "GEOMETRIA", "CALCULO EN PRIMER ORDEN", "Normal Envolvente",
                          "ZMX Zimra Windows", "-10.0"})
        EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto.substr(0, 600);
}

} // namespace
