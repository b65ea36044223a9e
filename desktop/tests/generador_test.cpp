// The model's headers come before Qt's, whose "slots" keyword macro would rewrite them.
#include "frame/core/ktx_convertidor.h"
#include "frame/core/ktx_corrector.h"
#include "frame/core/ktx_generador.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "structure/data/esquemas_portico.h"
#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"
#include "frame/core/tests/ktx_tablas_memoria.h"
#include "structure/util/project_context.h"
#include "testdata/support/files.h"
#include "testdata/support/temp_dir.h"

#include "desktop/aplicacion.h"
#include "desktop/generador.h"
#include "desktop/tests/generador_prueba.h"
#include "testdata/support/qt_application.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the structure generator and the converter of older texts with the frame program's own
// data, checking what the user sees and what reaches the disk. The dialogs find the project
// through shared globals, so the fixture sets a temporary folder, the name, a known text and state
// 5 before a test builds its dialog. A dialog that writes leaves the state at 0; a refused or
// cancelled one must leave both text and state as they were. Generated frames are then read back
// by the checker, so a test proves the model as well as the text.
const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

// A project folder with the current project "Obra", and message boxes answered and recorded.
class Dialogo : public ::testing::Test, public platform::MessageBoxService {
protected:
    testsupport::TempDir dir;
    // The texts in the order shown. They are not emptied within a test, so a second refusal is
    // expected at index 1 with a size of 2.
    std::vector<std::string> mensajes;
    // The answer given to each box. No is the default, so a question about replacing the project
    // is declined.
    int respuesta = platform::IdNo;
    // Text with notes of its own, compared whole after a refusal or a cancel: a rewrite of the
    // file, even with valid content, would show.
    const std::string sinTocar = "* KTX-PORTICO\r\n* mis notas\r\nNodos\r\n1 0 0\r\n";

    int show(const std::string& text, const std::string&, uint16_t) override
    {
        mensajes.push_back(text);
        return respuesta;
    }
    void SetUp() override
    {
        // The service is one global pointer and the fixture dies with its test, so TearDown must
        // clear it or the next message would go to a destroyed object.
        platform::setMessageBoxService(this);
        shared::ThisProgram = shared::kKtx;
        shared::DirProyecto = dir.str() + "/";
        shared::NombreProyecto = "Obra";
        // A dialog that writes sets 0, so a 5 still found afterwards shows that the state was not
        // touched.
        shared::EstadoProyecto = 5;
        testsupport::writeFile(Texto(), sinTocar);
    }
    void TearDown() override { platform::setMessageBoxService(nullptr); }

    std::filesystem::path Texto() const { return dir.path() / "Obra.KTX"; }

    // The project text as the checker reads it into a model.
    int Corrige(ktx::TKantra& modelo)
    {
        shared::Ocupado ocupado;
        shared::InformeMemoria informe;
        ktx::Corrector corrector(modelo, [] { }, ktx::CapacidadKtx());
        // A check that yields no result gives -1, which cannot be taken for the 5 the tests
        // expect.
        return corrector.Corregir(ocupado, shared::LeeTextoProyecto(Texto().string()), informe).value_or(-1);
    }
};

using TFGenTest = Dialogo;
using TFVieTest = Dialogo;

// A cell without an item reads as empty text, so a missing cell fails its comparison instead of
// dereferencing null.
QString Celda(const QTableWidget* grilla, int fila, int columna)
{
    const QTableWidgetItem* item = grilla->item(fila, columna);
    return item ? item->text() : QString();
}

TEST_F(TFGenTest, ShowsTheProjectAndTheBlankChoice)
{
    shared::TFGen dlg(ktx::GeneradorPortico());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Generador de Estructuras");
    EXPECT_EQ(dlg.EProy->text(), "Obra");
    EXPECT_TRUE(dlg.EProy->isReadOnly());
    EXPECT_EQ(dlg.NbGen->currentIndex(), 0);
    EXPECT_EQ(dlg.Tipo(), 0);
    EXPECT_EQ(dlg.NBFig->currentIndex(), 0);
    // A blank project has no further pages, so the first page already ends the dialog; choosing
    // the portal turns the button into a step, and going back must restore it.
    EXPECT_EQ(dlg.BtSigue->text(), "&Fin");
    EXPECT_EQ(dlg.RgTipos->button(1)->text(), QString::fromUtf8("Pórtico "));
    EXPECT_EQ(dlg.SEVanos->Maximo(), 25);
    EXPECT_EQ(dlg.SEPisos->Maximo(), 60);

    dlg.RgTipos->button(1)->click();
    EXPECT_EQ(dlg.BtSigue->text(), "&Siguiente");
    EXPECT_EQ(dlg.NBFig->currentIndex(), 1);
    dlg.RgTipos->button(0)->click();
    EXPECT_EQ(dlg.BtSigue->text(), "&Fin");
}

// The picture of the chosen structure is drawn from the program's sketch, whole within its box:
// three sketches, three pictures (written beside the tests to be looked at).
TEST_F(TFGenTest, ThePictureDrawsTheProgramsOwnStructure)
{
    const std::pair<const char*, shared::Boceto> bocetos[] = {{"portico", shared::BocetoPortico()},
        {"emparrillado", shared::BocetoEmparrillado()}, {"estero", shared::BocetoEstero()}};
    std::vector<QImage> imagenes;
    for (const auto& [nombre, boceto] : bocetos) {
        // The three cases share the frame's data and differ just in the sketch, so a difference
        // between the pictures comes from the sketch.
        shared::DatosGenerador datos = ktx::GeneradorPortico();
        datos.boceto = boceto;
        shared::TFGen dlg(datos);
        dlg.show();
        dlg.RgTipos->button(1)->click();
        // One opaque format for the three pictures, so the grey levels and the comparisons below
        // look at like pixels.
        const QImage imagen = dlg.NBFig->currentWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        imagen.save(QString(KTX_BINARY_DIR) + "/generador_" + nombre + ".png");
        // The ink, and a clear border of a few pixels around it.
        QRect tinta;
        // Grows a bounding box over the pixels darker than grey 64, starting from a null
        // rectangle, which united() ignores. Ink at (10,12) and (30,20) gives x 10 to 30 and y 12
        // to 20.
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x)
                if (qGray(imagen.pixel(x, y)) < 64)
                    tinta = tinta.united(QRect(x, y, 1, 1));
        ASSERT_FALSE(tinta.isEmpty()) << nombre;
        // Four pixels are taken off each side: in a picture 200 wide the ink must lie from x 4 to
        // 195. A sketch cut by its box would have ink on the edge and fail.
        EXPECT_TRUE(imagen.rect().adjusted(4, 4, -4, -4).contains(tinta)) << nombre;
        imagenes.push_back(imagen);
    }
    EXPECT_NE(imagenes[0], imagenes[1]);
    EXPECT_NE(imagenes[0], imagenes[2]);
    EXPECT_NE(imagenes[1], imagenes[2]);
}

TEST_F(TFGenTest, BlankProjectIsWrittenAtOnce)
{
    shared::TFGen dlg(ktx::GeneradorPortico());
    dlg.show();
    // Type 0 is still chosen, so this single click is the final one and writes.
    dlg.BtSigue->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(shared::EstadoProyecto, 0);
    const auto lineas = shared::LeeTextoProyecto(Texto().string()).Lineas();
    // The project text opens with three heading lines; what the writer gave starts at the fourth.
    EXPECT_EQ(std::vector<std::string>(lineas.begin() + 3, lineas.end()), ktx::EscribeBlanco());
}

TEST_F(TFGenTest, PortalWithAnEditedSpanChecks)
{
    shared::TFGen dlg(ktx::GeneradorPortico());
    dlg.show();
    dlg.RgTipos->button(1)->click();
    dlg.BtSigue->click();
    EXPECT_EQ(dlg.NbGen->currentIndex(), 1);
    EXPECT_EQ(dlg.SEVanos->value(), 3);
    EXPECT_EQ(dlg.SEPisos->value(), 10);
    EXPECT_EQ(dlg.EAnV->text(), "5.00");
    EXPECT_EQ(dlg.EAlP->text(), "3.00");
    // Leaving the page with its defaults fills the tables: one row for each span and floor,
    // numbered from 1, each with the default width or height.
    dlg.BtSigue->click();
    EXPECT_EQ(dlg.NbGen->currentIndex(), 2);
    EXPECT_EQ(dlg.BtSigue->text(), "&Fin");
    ASSERT_EQ(dlg.SGVanos->rowCount(), 3);
    ASSERT_EQ(dlg.SGPisos->rowCount(), 10);
    EXPECT_EQ(dlg.SGVanos->horizontalHeaderItem(0)->text(), "Vano");
    EXPECT_EQ(dlg.SGVanos->horizontalHeaderItem(1)->text(), "Ancho [m]");
    EXPECT_EQ(dlg.SGPisos->horizontalHeaderItem(0)->text(), "Piso");
    EXPECT_EQ(dlg.SGPisos->horizontalHeaderItem(1)->text(), "Altura [m]");
    EXPECT_EQ(Celda(dlg.SGVanos, 2, 0), "3");
    EXPECT_EQ(Celda(dlg.SGVanos, 2, 1), "5.00");
    EXPECT_EQ(Celda(dlg.SGPisos, 9, 1), "3.00");
    EXPECT_EQ(mensajes.size(), 0u);

    // Row 1 is the second span. This edit must outlive the refusal of the height below, since the
    // model is later expected to have the 6 m span.
    dlg.SGVanos->item(1, 1)->setText("6");
    dlg.SGPisos->item(0, 1)->setText("no");
    dlg.BtSigue->click();
    // An unreadable height is refused, naming its cell; nothing is written until it reads.
    EXPECT_EQ(mensajes, std::vector<std::string>{"Altura [m] del Piso 1 \"no\": no es un n\xFAmero"});
    EXPECT_TRUE(dlg.isVisible());
    // The refused cell is made current, so the user lands on what has to be corrected.
    EXPECT_EQ(dlg.SGPisos->currentRow(), 0);
    EXPECT_EQ(testsupport::readFile(Texto()), sinTocar);
    dlg.SGPisos->item(0, 1)->setText("4");
    dlg.BtSigue->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(shared::EstadoProyecto, 0);

    prueba::TablasMemoria tablas;
    ktx::TKantra modelo(&tablas);
    ASSERT_EQ(Corrige(modelo), 5);
    // 3 spans and 10 floors make 4 column lines with 11 levels, 44 nodes. The bars are 4 x 10
    // columns and 3 x 10 beams, 70.
    EXPECT_EQ(modelo.NumNodos, 44);
    EXPECT_EQ(modelo.NumBarras, 70);
    // The last node is the top right corner: x is 5 + 6 + 5 = 16 and y is 4 + 9 x 3 = 31, so both
    // edited cells are seen in the result.
    EXPECT_NEAR(modelo.NodoX[44], 16.0, 1e-6);
    EXPECT_NEAR(modelo.NodoY[44], 31.0, 1e-6);
}

// A default width the dialog cannot read is refused with the check's words, the field named, and
// the dialog stays on its page until it reads; it never becomes another number.
TEST_F(TFGenTest, UnreadableDefaultsAreRefusedInWords)
{
    shared::TFGen dlg(ktx::GeneradorPortico());
    dlg.show();
    dlg.EligeTipo(1);
    dlg.BtSigue->click();
    dlg.EAnV->setText("cinco");
    dlg.EAlP->setText("3,5");
    dlg.SEVanos->setValue(2);
    dlg.SEPisos->setValue(1);
    dlg.BtSigue->click();
    // Both fields are wrong but one message is given: the width is read first and the first
    // refusal stops the reading. The height gets its message on the next click.
    EXPECT_EQ(mensajes, std::vector<std::string>{"Ancho Vanos \"cinco\": no es un n\xFAmero"});
    EXPECT_EQ(dlg.NbGen->currentIndex(), 1);
    dlg.EAnV->setText("6.00");
    dlg.BtSigue->click();
    ASSERT_EQ(mensajes.size(), 2u);
    EXPECT_EQ(mensajes[1], "Altura Pisos \"3,5\": la coma no separa decimales, escriba \"3.5\"");
    EXPECT_EQ(dlg.NbGen->currentIndex(), 1);
    dlg.EAlP->setText("3.5");
    dlg.BtSigue->click();
    EXPECT_EQ(mensajes.size(), 2u);
    EXPECT_EQ(dlg.NbGen->currentIndex(), 2);
    // The defaults reach the cells with two decimals, so the 3.5 typed for the height appears as
    // 3.50.
    EXPECT_EQ(Celda(dlg.SGVanos, 0, 1), "6.00");
    EXPECT_EQ(Celda(dlg.SGVanos, 1, 1), "6.00");
    EXPECT_EQ(Celda(dlg.SGPisos, 0, 1), "3.50");
}

TEST_F(TFGenTest, EveryNumberFieldReadsAsTheCheckDoes)
{
    // The helper records messages with its own service and leaves the global pointer null after
    // each case. The fixture's mensajes therefore stays empty here, and a check that needs it
    // cannot follow this call.
    prueba::CadaCampoLeeComoElCorrector(ktx::GeneradorPortico());
}

// A number beyond a field's range is refused with the range, the field named, and nothing is
// written: "99" spans stay 99 in the box, never 9 or 25.
TEST_F(TFGenTest, EveryNumberFieldRefusesANumberBeyondItsRange)
{
    // The messages are Latin-1, where the byte FA is the accented u. The escape ends by itself
    // because the m after it is not a hexadecimal digit.
    const std::string vanos = "escriba un n\xFAmero entero de 1 a 25";
    const std::string pisos = "escriba un n\xFAmero entero de 1 a 60";
    const std::string longitud = "escriba un n\xFAmero de 0.01 a 1000.00";
    // The helper also fails when a field has no case here, so a new number field needs a row.
    // Names must match the dialog's exactly; a cell is named by its column heading, its row
    // heading and the number 1. Values such as 26, 61 and 1000.5 lie just past a limit, and the
    // message must quote the text as typed: 0.004 is not rounded to 0.00.
    prueba::CadaCampoRechazaLoQueSaleDeSuRango(ktx::GeneradorPortico(), {
        {"Nro de Vanos", "99", "Nro de Vanos \"99\": " + vanos},
        {"Nro de Vanos", "26", "Nro de Vanos \"26\": " + vanos},
        {"Nro de Vanos", "0", "Nro de Vanos \"0\": " + vanos},
        {"Nro de Vanos", "-3", "Nro de Vanos \"-3\": " + vanos},
        {"Nro de Pisos", "61", "Nro de Pisos \"61\": " + pisos},
        {"Nro de Pisos", "100", "Nro de Pisos \"100\": " + pisos},
        {"Nro de Pisos", "0", "Nro de Pisos \"0\": " + pisos},
        {"Ancho Vanos", "0.004", "Ancho Vanos \"0.004\": " + longitud},
        {"Ancho Vanos", "5000", "Ancho Vanos \"5000\": " + longitud},
        {"Altura Pisos", "1000.5", "Altura Pisos \"1000.5\": " + longitud},
        {"Altura Pisos", "-3", "Altura Pisos \"-3\": " + longitud},
        {"Ancho [m] del Vano 1", "0", "Ancho [m] del Vano 1 \"0\": " + longitud},
        {"Ancho [m] del Vano 1", "100000", "Ancho [m] del Vano 1 \"100000\": " + longitud},
        {"Altura [m] del Piso 1", "0.001", "Altura [m] del Piso 1 \"0.001\": " + longitud},
        {"Altura [m] del Piso 1", "2000", "Altura [m] del Piso 1 \"2000\": " + longitud},
    });
}

// "99" typed into the count of spans, as the user types it, then "&Siguiente": refused in words,
// the box still shows 99, and the project text is as it was. Arrows keep to the range.
TEST_F(TFGenTest, NinetyNineSpansAreRefusedNotMadeNine)
{
    shared::TFGen dlg(ktx::GeneradorPortico());
    dlg.show();
    dlg.activateWindow();
    // Key presses and focus changes need an active window, so the test stops here if it does not
    // become one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.EligeTipo(1);
    dlg.BtSigue->click();
    // Typed into the spin box's inner line edit, since setValue would pass over the handling of
    // keys that is under test.
    prueba::TecleaEn(dlg.SEVanos->findChild<QLineEdit*>(), QStringLiteral("99"));
    EXPECT_EQ(dlg.SEVanos->text(), "99");
    QTest::mouseClick(dlg.BtSigue, Qt::LeftButton);
    EXPECT_EQ(mensajes, std::vector<std::string>{"Nro de Vanos \"99\": escriba un n\xFAmero entero de 1 a 25"});
    EXPECT_EQ(dlg.NbGen->currentIndex(), 1);
    EXPECT_EQ(dlg.SEVanos->text(), "99");
    // The focus gone elsewhere leaves the count as typed.
    QTest::keyClick(dlg.SEVanos->findChild<QLineEdit*>(), Qt::Key_Tab);
    EXPECT_EQ(dlg.SEVanos->text(), "99");
    // The same text is refused again, which gives the second message; losing the focus did not
    // turn it into an accepted count.
    QTest::mouseClick(dlg.BtSigue, Qt::LeftButton);
    EXPECT_EQ(mensajes.size(), 2u);
    EXPECT_EQ(dlg.NbGen->currentIndex(), 1);
    EXPECT_EQ(testsupport::readFile(Texto()), sinTocar);
    EXPECT_EQ(shared::EstadoProyecto, 5);

    // The arrows go to the nearest count in range and stop at its ends.
    dlg.SEVanos->stepBy(1);
    // One step up from 99 would be 100 and is brought down to the maximum, 25.
    EXPECT_EQ(dlg.SEVanos->value(), 25);
    // 25 - 30 is -5, held at the minimum 1. A further step down stays there, and two steps up give
    // 3, in the box's text too.
    dlg.SEVanos->stepBy(-30);
    EXPECT_EQ(dlg.SEVanos->value(), 1);
    dlg.SEVanos->stepBy(-1);
    EXPECT_EQ(dlg.SEVanos->value(), 1);
    dlg.SEVanos->stepBy(2);
    EXPECT_EQ(dlg.SEVanos->text(), "3");
}

TEST_F(TFGenTest, AFrameBeyondTheModelIsRefusedAndNothingIsWritten)
{
    shared::TFGen dlg(ktx::GeneradorPortico());
    dlg.show();
    dlg.EligeTipo(1);
    dlg.BtSigue->click();
    // Each count is within its own range; it is the product that is too large. 25 x 60 needs 26 x
    // 61 = 1586 nodes, while 25 x 19 needs 26 x 20 = 520.
    dlg.SEVanos->setValue(25);
    dlg.SEPisos->setValue(60);
    dlg.BtSigue->click();
    ASSERT_EQ(mensajes.size(), 1u);
    // The expected words come from the program's own capacity function, so the test follows a
    // change of the limits or of the wording.
    EXPECT_EQ(mensajes[0], ktx::CapacidadPortico(25, 60));
    EXPECT_EQ(dlg.NbGen->currentIndex(), 1);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(testsupport::readFile(Texto()), sinTocar);
    EXPECT_EQ(shared::EstadoProyecto, 5);

    dlg.SEPisos->setValue(19); // 25 x 19 fits
    dlg.BtSigue->click();
    EXPECT_EQ(dlg.NbGen->currentIndex(), 2);
    dlg.BtSigue->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The checker reads the largest frame tried here, so the generator's idea of what fits is held
    // against the checker's.
    prueba::TablasMemoria tablas;
    ktx::TKantra modelo(&tablas);
    EXPECT_EQ(Corrige(modelo), 5);
}

TEST_F(TFGenTest, CancelLeavesTheProjectText)
{
    shared::TFGen dlg(ktx::GeneradorPortico());
    dlg.show();
    dlg.EligeTipo(1);
    dlg.BtSigue->click();
    dlg.BtSigue->click();
    // Cancelled on the last page, with the tables already filled: nothing may be written before
    // the final click.
    dlg.BtCancela->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(testsupport::readFile(Texto()), sinTocar);
    EXPECT_EQ(shared::EstadoProyecto, 5);
}

TEST_F(TFGenTest, AFileThatCannotBeWrittenIsReportedAndTheDialogStays)
{
    // The project folder as the programs hold it; the message names it as the system does.
    shared::DirProyecto = platform::programPath(dir.path() / "falta") + "\\";
    shared::TFGen dlg(ktx::GeneradorPortico());
    dlg.show();
    dlg.BtSigue->click();
    ASSERT_EQ(mensajes.size(), 1u);
    // Just the start of the message is compared, because the system's own reason follows the
    // colon.
    EXPECT_EQ(mensajes[0].rfind("No se puede crear el archivo " + dir.str()
        + "/falta/Obra.KTX: ", 0), 0u) << mensajes[0];
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(shared::EstadoProyecto, 5);
}

TEST_F(TFVieTest, AsksAndConverts)
{
    // The name is in capitals while the project is "Obra": the older file must be found whatever
    // its case, even on a system that tells cases apart.
    testsupport::writeFile(dir.path() / "OBRA.TXT", "NUMERO DE NODOS 2\r\n1 0 0\r\n2 5 0\r\n");
    // Puts a fresh project text in place of the one with notes, so the converter has nothing to
    // ask about and no message is expected.
    shared::CreaTextoProyecto();
    shared::TFVie dlg(ktx::ConvertidorKantra());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Conversión Kantra_I"));
    EXPECT_EQ(dlg.LPregunta->text(), "Convierte el Proyecto Obra ?");
    EXPECT_TRUE(dlg.BtOK->isDefault());
    dlg.BtOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(mensajes.empty());
    const auto lineas = shared::LeeTextoProyecto(Texto().string()).Lineas();
    // Three heading lines, the "Nodos" title and two nodes. Each number of a node fills ten
    // columns, padded on the right, so the spaces in the last line are part of what is checked.
    ASSERT_EQ(lineas.size(), 6u);
    EXPECT_EQ(lineas[3], "Nodos");
    EXPECT_EQ(lineas[5], "2         5         0         ");
    EXPECT_EQ(shared::EstadoProyecto, 0);
}

TEST_F(TFVieTest, KeepsAProjectTheUserDoesNotWantReplaced)
{
    testsupport::writeFile(dir.path() / "Obra.TXT", "NUMERO DE NODOS 2\r\n");
    shared::TFVie dlg(ktx::ConvertidorKantra());
    dlg.show();
    respuesta = platform::IdNo;
    dlg.BtOK->click();
    // The one message is the question about replacing the text with notes; answering No ends the
    // dialog as rejected.
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(testsupport::readFile(Texto()), sinTocar);
    EXPECT_EQ(shared::EstadoProyecto, 5);
}

TEST_F(TFVieTest, AMissingOlderFileIsReportedAndTheTextStays)
{
    shared::TFVie dlg(ktx::ConvertidorKantra());
    dlg.show();
    dlg.BtOK->click();
    // A single message means that the missing file is reported without first asking whether to
    // replace the project.
    ASSERT_EQ(mensajes.size(), 1u);
    EXPECT_NE(mensajes[0].find("No se encuentra el archivo"), std::string::npos);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(testsupport::readFile(Texto()), sinTocar);
    EXPECT_EQ(shared::EstadoProyecto, 5);
}

TEST_F(TFVieTest, CancelConvertsNothing)
{
    // The older file is there, so a conversion could have gone ahead; the unchanged text is due to
    // the cancel alone.
    testsupport::writeFile(dir.path() / "Obra.TXT", "NUMERO DE NODOS 2\r\n");
    shared::TFVie dlg(ktx::ConvertidorKantra());
    dlg.show();
    dlg.Button1->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(mensajes.empty());
    EXPECT_EQ(testsupport::readFile(Texto()), sinTocar);
}

} // namespace

namespace {

// A program's further numbers reach its writer in order; an unreadable one is refused.
TEST_F(TFGenTest, FurtherNumbersReachTheWriter)
{
    shared::DatosGenerador d = ktx::GeneradorPortico();
    d.minVanos = 2;
    // The second range admits negative numbers, so the -3 typed below is taken; the range of
    // lengths, which starts at 0.01, would refuse it.
    d.entradas = { { "Altura :", "2.00", shared::RangoLongitud, "" },
        { "Flecha", "2.00", { -1000.0, 1000.0 }, " Grupo " } };
    std::vector<double> recibidas;
    // Stands in for the frame's writer and keeps the further numbers it is handed.
    d.estructura = [&](const std::vector<double>&, const std::vector<double>&, const std::vector<double>& e) {
        recibidas = e;
        return std::vector<std::string> { "Nodos" };
    };
    shared::TFGen dlg(d);
    dlg.show();
    EXPECT_EQ(dlg.SEVanos->Minimo(), 2);
    ASSERT_EQ(dlg.Entradas.size(), 2u);
    dlg.Entradas[0]->setText("1.5");
    dlg.Entradas[1]->setText("x");
    dlg.EligeTipo(1);
    // The first click goes to the page of the fields, the second tries to leave it and is refused
    // for the "x".
    dlg.BtSigueClick();
    dlg.BtSigueClick();
    EXPECT_EQ(mensajes, std::vector<std::string>{"Flecha \"x\": no es un n\xFAmero"});
    dlg.Entradas[1]->setText("-3");
    // With the field corrected, one click reaches the tables and the next calls the writer. The
    // numbers arrive in the order of entradas, 1.5 before -3.
    dlg.BtSigueClick();
    dlg.BtSigueClick();
    EXPECT_EQ(recibidas, (std::vector<double> { 1.5, -3.0 }));
}

} // namespace
