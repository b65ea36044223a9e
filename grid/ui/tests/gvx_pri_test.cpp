// The grid's report dialog, offscreen: its defaults, its outputs through the dialog's buttons, the
// settings it shares with the other programs, and a report that fails half-way.

#include "grid/ui/tests/informe_grilla.h"

#include "desktop/aplicacion.h"
#include "grid/ui/gvx_pri.h"
#include "output/conf_impresion.h"
#include "output/tests/dialogo_guardar.h"
#include "output/tests/pdf_informe.h"
#include "output/tests/tabla_que_falla.h"
#include "testdata/support/qt_application.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Nothing in these tests reads this pointer. Naming the variable template here is what
// instantiates it for TAplicacion, and Qt needs an application object before the first widget is
// built.
const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

using gvx::TablaGvx;
using informetest::Busca;
using informetest::Lineas;

// Joins the grid's report fixture to the dialog under test, so a test can click a button and then
// look at the file, the stored record or the printer's counters.
class DialogoGrilla : public informetest::DialogoSobre<gvxinformetest::InformeGrilla, gvx::TFPri> {
protected:
    void SetUp() override
    {
        DialogoSobre::SetUp();
        // The calculation precedes the dialog's construction: the tests expect the sections with
        // results to be on offer from the first showing.
        Calcula();
        dialogo = std::make_unique<gvx::TFPri>(modelo(), imp(), dm->Tabla(TablaGvx::CAR), dm->Tabla(TablaGvx::CANE));
        dialogo->show();
    }
    std::vector<std::string> Archivo(const std::string& nombre)
    {
        return Lineas(testsupport::readFile(carpeta.path() / nombre));
    }
};

TEST_F(DialogoGrilla, ShowingOffersTheGridsDefaultsAndTheSectionsOfACalculatedProject)
{
    EXPECT_EQ(dialogo->windowTitle(), QString::fromUtf8("GVX Impresión"));
    // The edit shows the stored template with its bracketed field; the printed line carries the
    // project's name in its place, "Proyecto : LOSA".
    EXPECT_EQ(dialogo->DBEdit1->text(), "Proyecto : [Proyecto]");
    EXPECT_EQ(dialogo->DBEdit2->text(), "GVX Gevra Windows");
    EXPECT_TRUE(dialogo->DBC2->isEnabled());
    EXPECT_TRUE(dialogo->DBC3->isEnabled());
    EXPECT_TRUE(dialogo->DBC4->isChecked());
    EXPECT_FALSE(dialogo->LAtt->isVisible());
    EXPECT_EQ(dialogo->Informe().NumHipotesis, 2);
    EXPECT_TRUE(dialogo->grab().save(QStringLiteral(KTX_BINARY_DIR "/gvx_informe_dialogo.png")));
}

TEST_F(DialogoGrilla, TheTextFileButtonWritesTheGridsReport)
{
    dialogo->DBEdit2->setText("Losa de ensayo");
    // The answer is set before the click, because the click asks for the file name and writes the
    // report before it returns.
    guardar.respuesta = carpeta.str() + "/LOSA.TXT";
    dialogo->BtArchivo->click();
    ASSERT_EQ(guardar.pedidos.size(), 1u);
    // This is the name the dialog proposed, built from the project's folder and name, not the
    // answer given above.
    EXPECT_EQ(guardar.pedidos[0].fileName, shared::DirProyecto + "LOSA.TXT");
    const auto lineas = Archivo("LOSA.TXT");
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas[0].substr(0, 15), "Proyecto : LOSA");
    EXPECT_GE(Busca(lineas, "Losa de ensayo"), 0);
    // The file is matched byte by byte: \xF3 is the accented o in Latin-1, where UTF-8 would have
    // two bytes.
    EXPECT_GE(Busca(lineas, "Momento Torsi\xF3n"), 0);
    // The test never calls Post, so the click itself has to store the edited footer.
    EXPECT_EQ(Opciones().PI1, "Losa de ensayo");
    EXPECT_TRUE(dialogo->SB->currentMessage().isEmpty());
}

TEST_F(DialogoGrilla, TheWorksheetNameLosesOnlyItsOwnExtension)
{
    // The folder has a dot too. Cutting at the first dot would leave ".../Mis", and cutting
    // nothing would write LOSA.WK1.WK1; the expected base is ".../Mis.Obras/LOSA".
    const std::filesystem::path conPunto = carpeta.path() / "Mis.Obras";
    std::filesystem::create_directories(conPunto);
    guardar.respuesta = (conPunto / "LOSA.WK1").string();
    dialogo->BtWk1->click();
    EXPECT_EQ(dialogo->ArchivoSalida, (conPunto / "LOSA").string());
    EXPECT_TRUE(std::filesystem::exists(conPunto / "LOSA.WK1"));
    EXPECT_FALSE(std::filesystem::exists(conPunto / "LOSA.WK1.WK1"));
}

TEST_F(DialogoGrilla, TheSettingsDialogOffersNoneOfTheFramesDetailsAndStoresTheHeightsAsThePlaneFrames)
{
    bool abierto = false;
    // The settings dialog is modal and holds the click on BtConfigura until it closes, so this
    // call is queued first and runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* conf = dynamic_cast<shared::TFConP*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves just the lambda; abierto then stays false and stops the test
        // itself after the click.
        ASSERT_NE(conf, nullptr);
        abierto = true;
        for (const char* campo : {"s11", "e11", "fma"})
            EXPECT_EQ(conf->Checks.count(campo), 0u) << campo;
        EXPECT_EQ(conf->Checks.count("dev"), 1u);
        conf->Edits.at("d3l")->setText("4");
        conf->Edits.at("d4l")->setText("3");
        conf->Edits.at("d2l")->setText("20");
        conf->Edits.at("d1l")->setText("5");
        conf->Button1->click();
    });
    dialogo->BtConfigura->click();
    ASSERT_TRUE(abierto);
    const shared::Fila f = shared::RegistroOpciones(imp(), shared::kInformeGvx);
    EXPECT_EQ(f.Ent("d3l"), 4);
    EXPECT_EQ(f.Ent("d4l"), 3);
    EXPECT_EQ(f.Ent("d2l"), 20);
    // d1l is the exception: 5 was typed, yet the record holds 0, while 4, 3 and 20 are stored as
    // typed.
    EXPECT_EQ(f.Ent("d1l"), 0);
}

TEST_F(DialogoGrilla, RestoringGivesBackTheGridsDefaults)
{
    dialogo->DBEdit2->setText("Otro pie");
    // Storing the changed footer first gives the restore something to undo; the record and the
    // edit must then both go back.
    dialogo->Post();
    EXPECT_EQ(Opciones().PI1, "Otro pie");
    dialogo->Button3->click();
    EXPECT_EQ(Opciones().PI1, "GVX Gevra Windows");
    EXPECT_EQ(dialogo->DBEdit2->text(), "GVX Gevra Windows");
}

TEST_F(DialogoGrilla, ThePrintSettingsHaveTheFieldsOfEveryProgram)
{
    // One table for the three programs: the frame's detail fields are there, and when the frame
    // has set them they change nothing in the grid's report.
    const std::string campos = gvxdatatest::Salida(
        "/usr/bin/python3 -c \"import dbfread,sys; t=dbfread.DBF(sys.argv[1]); "
        "print(' '.join(t.field_names)); print([r['PI1'] for r in t if r['NRO'] == 1])\" '"
        + (programa.path() / "IMPRE.DBF").string() + "'");
    // The names are joined by single spaces in table order, so this also requires the four fields
    // to be adjacent and in this order.
    EXPECT_NE(campos.find("FSC S11 E11 FMA"), std::string::npos) << campos;
    // The brackets close around one value: exactly one record has NRO 1.
    EXPECT_NE(campos.find("['GVX Gevra Windows']"), std::string::npos) << campos;
    shared::Fila f = shared::RegistroOpciones(imp(), shared::kInformeGvx);
    f.Pon("s11", true).Pon("e11", true).Pon("fma", true);
    shared::GuardaOpciones(imp(), f);
    guardar.respuesta = carpeta.str() + "/DETALLES.TXT";
    // The record was changed outside the dialog, so its options are set up again before the report
    // is written.
    dialogo->CreaOpciones();
    dialogo->BtArchivo->click();
    const auto lineas = Archivo("DETALLES.TXT");
    EXPECT_EQ(Busca(lineas, "El\xE1stica"), -1);
    EXPECT_EQ(Busca(lineas, "Flecha M\xE1xima"), -1);
    const int torsion = Busca(lineas, "Momento Torsi\xF3n");
    ASSERT_GE(torsion, 0);
    bool tramo = false;
    for (const auto& l : lineas)
        tramo = tramo || l.find("  -t-") != std::string::npos;
    EXPECT_TRUE(tramo) << "three lines per bar, not eleven stations";
}

TEST_F(DialogoGrilla, AReportThatFailsLeavesNoPrinterDocumentOpen)
{
    // The load table is replaced by one that fails on use, so the exception comes with the
    // document already begun, as the abort count confirms.
    informetest::TablaQueFalla falla(dm->Tabla(TablaGvx::CAR));
    gvx::InformeGvx roto(*impresora, modelo(), falla, dm->Tabla(TablaGvx::CANE));
    // This report is built by hand, outside the dialog, so its number of hypotheses is set here.
    roto.NumHipotesis = 2;
    EXPECT_THROW(roto.Imprime(0, 0, Opciones(), ""), std::runtime_error);
    EXPECT_EQ(printer.DocumentsAborted, 1);
    EXPECT_FALSE(platform::Printer().Printing());
    // A sound report through the same printer shows that the aborted one does not block the next;
    // the aborted document is not counted as printed.
    dialogo->BitBtn3->click();
    EXPECT_EQ(printer.DocumentsPrinted, 1);
}

TEST_F(DialogoGrilla, ThePrinterButtonPrintsTheReportReadBackFromItsPdf)
{
    if (!informetest::HayPdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    const std::string texto = informetest::ImprimePdf(*dialogo, carpeta.path() / "LOSA.PDF");
    EXPECT_NE(texto.find("Proyecto : LOSA"), std::string::npos) << texto.substr(0, 400);
    EXPECT_NE(texto.find("GEOMETRIA"), std::string::npos);
    EXPECT_NE(texto.find("DESPLAZAMIENTOS Y REACCIONES"), std::string::npos);
    // The search stops before the accented letter, whose bytes in the extracted text need not be
    // those of the text file.
    EXPECT_NE(texto.find("Momento Torsi"), std::string::npos);
    EXPECT_NE(texto.find("GVX Gevra Windows"), std::string::npos);
    // The highest node number, five digits wide, has to come through the PDF whole.
    EXPECT_NE(texto.find("12000"), std::string::npos);
}

} // namespace
