// The data module's headers name a member "slots": they come before any Qt header.
#include "output/tests/informe_support.h"

#include "desktop/aplicacion.h"
#include "frame/ui/ktx_pri.h"
#include "output/conf_impresion.h"
#include "output/impreso.h"
#include "output/tests/dialogo_guardar.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/ui/qt_printer.h"
#include "platform/ui/whole_text_edit.h"
#include "structure/util/nombres_color.h"
#include "testdata/support/qt_application.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

class DialogoInforme : public informetest::DialogoSobre<informetest::Informe, ktx::TFPri> {
protected:
    // The base goes first because the rest uses modelo(), imp() and dm, and the calculation
    // precedes the dialog, which is expected to offer the sections of a calculated project when
    // shown. DirProyecto ends in a slash since file names are appended to it directly.
    void SetUp() override
    {
        DialogoSobre::SetUp();
        Calculado();
        shared::DirProyecto = carpeta.str() + "/";
        dialogo = std::make_unique<ktx::TFPri>(modelo(), imp(), dm->Tabla(ktx::TablaKtx::CAR),
                                               dm->Tabla(ktx::TablaKtx::CANE));
        dialogo->show();
    }
    // Reads the record afresh on each call, so tests compare what was stored and not what the
    // controls show.
    shared::OpcionesImpresion Guardadas() { return shared::LeeOpcionesImpresion(shared::RegistroOpciones(imp())); }
};

TEST_F(DialogoInforme, ShowingEnsuresRecordOneAndOffersTheSectionsOfACalculatedProject)
{
    EXPECT_EQ(dialogo->windowTitle(), QString::fromUtf8("KTX Impresión"));
    // The control shows the mark as stored; [Proyecto] gives way to PORTICO in the written report.
    EXPECT_EQ(dialogo->DBEdit1->text(), "Proyecto : [Proyecto]");
    EXPECT_EQ(dialogo->DBEdit4->text(), "20");
    EXPECT_TRUE(dialogo->DBC2->isEnabled());
    EXPECT_TRUE(dialogo->DBC3->isEnabled());
    EXPECT_TRUE(dialogo->DBC4->isChecked());
    EXPECT_FALSE(dialogo->LAtt->isVisible());
    EXPECT_TRUE(dialogo->CBFecha->isChecked());
    EXPECT_EQ(dialogo->ArchivoSalida, "PRUEBA.TXT");
}

// "&Configurar" on a machine without a printer: the system's print dialog writes to the PDF file
// beside the project, named for it, as the text and worksheet exports propose theirs; never to the
// program folder's KTX.PDF, which the printer named first.
TEST_F(DialogoInforme, ThePrinterSetupProposesThePdfBesideTheProject)
{
    platform::TQtPrinter pdf(shared::DirPrograma + "KTX.PDF", true);
    platform::SetPrinter(&pdf);
    // An empty list of printers plays the machine that has none.
    platform::QtPrintDestination destino([] { return QStringList(); });
    platform::setPrintDestinationService(&destino);
    QString propuesto, archivo;
    bool visto = false;
    int ancho = 0, necesario = 0;
    QTimer reloj;
    // click() does not return while the print dialog is open, so the answer has to come from a
    // timer running inside its event loop. It repeats until that dialog is the active modal
    // widget, then stops itself.
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            reloj.stop();
            visto = true;
            // The field is found by the name Qt's own dialog gives it. If it is not found,
            // propuesto stays empty and the comparison below fails.
            if (auto* nombre = d->findChild<QLineEdit*>(QStringLiteral("filename"))) {
                propuesto = nombre->text();
                ancho = nombre->width();
                necesario = platform::WidthForText(*nombre, propuesto);
            }
            archivo = d->printer()->outputFileName();
            // Ends the modal loop, letting click() return.
            d->reject();
        }
    });
    reloj.start(5);
    dialogo->BitBtn1->click();
    // Both services point at locals of this test, and a failed ASSERT returns at once, so they are
    // put back before the first check.
    platform::setPrintDestinationService(nullptr);
    platform::SetPrinter(&printer);
    ASSERT_TRUE(visto);
    const QString esperado = QString::fromStdString(platform::systemPath(shared::DirProyecto + "PORTICO.PDF").string());
    EXPECT_EQ(shared::NombreProyecto, "PORTICO");
    EXPECT_EQ(archivo, esperado);
    EXPECT_EQ(propuesto, esperado);
    // The name is read whole, however deep the project's folder.
    EXPECT_GE(ancho, necesario);
}

TEST_F(DialogoInforme, TheTextFileButtonWritesTheReportWithTheEditedFooter)
{
    dialogo->DBEdit2->setText("Nave industrial");
    dialogo->CBFecha->setChecked(false);
    guardar.respuesta = carpeta.file("NAVE.TXT");
    dialogo->BtArchivo->click();
    ASSERT_EQ(guardar.pedidos.size(), 1u);
    EXPECT_EQ(guardar.pedidos[0].title, "Archivo de Texto");
    EXPECT_EQ(guardar.pedidos[0].filter, "Archivos ASCII|*.TXT");
    EXPECT_EQ(guardar.pedidos[0].fileName, shared::DirProyecto + "PORTICO.TXT");
    const auto lineas = informetest::Lineas(testsupport::readFile(carpeta.file("NAVE.TXT")));
    // Stops here on an empty report, since lineas[0] would read past the end.
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas[0], "Proyecto : PORTICO");
    EXPECT_GE(informetest::Busca(lineas, "Nave industrial"), 0);
    EXPECT_GE(informetest::Busca(lineas, "SOLICITACIONES"), 0);
    // The footer was written into record 1 in place.
    EXPECT_EQ(Guardadas().PI1, "Nave industrial");
    EXPECT_EQ(dm->Tabla(ktx::TablaKtx::IMP).NumRegistros(), 1);
    EXPECT_TRUE(dialogo->SB->currentMessage().isEmpty());
}

TEST_F(DialogoInforme, TheScreenButtonShowsThePreviewOfEverySheet)
{
    shared::TFImpreso preview;
    int hojas = 0;
    bool visto = false;
    // Queued before the click because the preview holds the program inside click(); the lambda
    // notes what it shows and then closes it through BitBtn1.
    QTimer::singleShot(0, [&] {
        visto = preview.isVisible();
        hojas = preview.CBHojas->count();
        preview.BitBtn1->click();
    });
    dialogo->Button1->click();
    EXPECT_TRUE(visto);
    EXPECT_GE(hojas, 4);
    EXPECT_EQ(preview.CBHojas->itemText(0), "Hoja 1");
}

TEST_F(DialogoInforme, TheWorksheetNameLosesOnlyItsOwnExtension)
{
    // The dot in the folder name is the trap: cutting at the first dot would leave a path ending
    // in Mis, and the checks expect Mis.Obras/NAVE.
    const std::filesystem::path carpetaConPunto = carpeta.path() / "Mis.Obras";
    std::filesystem::create_directories(carpetaConPunto);
    guardar.respuesta = (carpetaConPunto / "NAVE.WK1").string();
    dialogo->BtWk1->click();
    ASSERT_EQ(guardar.pedidos.size(), 1u);
    EXPECT_EQ(guardar.pedidos[0].filter, "Archivos WK1|*.WK1");
    EXPECT_EQ(dialogo->ArchivoSalida, (carpetaConPunto / "NAVE").string());
    EXPECT_TRUE(std::filesystem::exists(carpetaConPunto / "NAVE.WK1"));
    EXPECT_FALSE(std::filesystem::exists(carpetaConPunto / "NAVE.WK1.WK1"));
}

// A disk that fills up while the report is exported, as text or as a worksheet: the user reads
// why, in Spanish; the file of that name is the one they had, and no part of the new one is left.
TEST_F(DialogoInforme, AFullDiskDuringAnExportIsReportedAndKeepsTheOldFile)
{
    struct Caso {
        QPushButton* boton;
        const char* archivo;
    };
    for (const Caso& c : {Caso{dialogo->BtArchivo, "NAVE.TXT"}, Caso{dialogo->BtWk1, "NAVE.WK1"}}) {
        SCOPED_TRACE(c.archivo);
        testsupport::writeFile(carpeta.file(c.archivo), "anterior");
        guardar.respuesta = carpeta.file(c.archivo);
        // Cleared for each button, or the second round would count two messages.
        mensajes.textos.clear();
        platform::FaultPlan plan;
        plan.OnlyFilesContaining(c.archivo);
        // Writes fail from the first one on with a full disk, and just for files whose name
        // contains this one.
        plan.FailFrom(1, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
        {
            // The faults end with this block, so the checks below and the next round's writeFile
            // work on a normal disk.
            platform::ScopedFileFaults disco(plan);
            c.boton->click();
        }
        // Proves that the failure did happen; otherwise an export that never wrote would leave the
        // old file intact and look right.
        EXPECT_TRUE(plan.Struck());
        ASSERT_EQ(mensajes.textos.size(), 1u);
        EXPECT_EQ(mensajes.textos[0], "No se pudo grabar " + carpeta.file(c.archivo) + ": el disco est\xE1 lleno");
        EXPECT_EQ(testsupport::readFile(carpeta.file(c.archivo)), "anterior");
        // Counts names that begin with the file name and a dot, such as NAVE.TXT.x; NAVE.TXT
        // itself does not match.
        int restos = 0;
        for (const auto& e : std::filesystem::directory_iterator(carpeta.path()))
            restos += e.path().filename().string().rfind(std::string(c.archivo) + ".", 0) == 0;
        EXPECT_EQ(restos, 0);
    }
}

TEST_F(DialogoInforme, TheSettingsDialogEditsRecordOneInPlace)
{
    bool abierto = false;
    QTimer::singleShot(0, [&] {
        auto* conf = dynamic_cast<shared::TFConP*>(QApplication::activeModalWidget());
        // ASSERT returns from the lambda alone, so abierto stays false and the ASSERT after the
        // click ends the test.
        ASSERT_NE(conf, nullptr);
        abierto = true;
        EXPECT_EQ(conf->windowTitle(), QString::fromUtf8("Configurar Impresión"));
        // Every unit group starts on "Otra".
        EXPECT_EQ(conf->RGL3.ItemIndex(), 3);
        EXPECT_EQ(conf->Edits.at("u3l")->text(), "100");
        // From Otra with 100 to the third button: 1000 and mm are stored.
        conf->RGL3.items[2]->click();
        conf->RGG1.items[1]->click();
        conf->RGL1.items[1]->click();
        conf->RGL1.items[3]->click();
        // 9 and 61 are stored as 0, whereas 30 in d4l is kept and d3l accepts even 5.
        conf->Edits.at("d1l")->setText("9");
        conf->Edits.at("d2l")->setText("61");
        conf->Edits.at("d3l")->setText("5");
        conf->Edits.at("d4l")->setText("30");
        conf->Checks.at("s11")->setChecked(true);
        // Replaces the colour chooser. In a TColor red is the low byte, so 0x0000FF is red and is
        // stored as clRed.
        conf->EligeColor = [](platform::TColor) { return platform::TColor(0x0000FF); };
        conf->ShapeMouseUp(conf->Sh1);
        conf->Button1->click();
    });
    dialogo->BtConfigura->click();
    ASSERT_TRUE(abierto);
    const shared::Fila f = shared::RegistroOpciones(imp());
    EXPECT_EQ(f.Num("u3l"), 1000);
    EXPECT_EQ(f.Txt("u3sl"), "mm");
    // 180/Pi, the degrees in one radian.
    EXPECT_EQ(f.Num("u1g"), 57.2958);
    EXPECT_EQ(f.Txt("u1sg"), "g");
    // "cm" then "Otra" keeps 100 and "cm".
    EXPECT_EQ(f.Num("u1l"), 100);
    EXPECT_EQ(f.Txt("u1sl"), "cm");
    EXPECT_EQ(f.Ent("d1l"), 0);
    EXPECT_EQ(f.Ent("d2l"), 0);
    // The deformed-shape height is stored as typed.
    EXPECT_EQ(f.Ent("d3l"), 5);
    EXPECT_EQ(f.Ent("d4l"), 30);
    EXPECT_TRUE(f.Log("s11"));
    EXPECT_EQ(f.Txt("cl1"), "clRed");
    EXPECT_EQ(shared::ColorDeTexto(f.Txt("cl1")), 0x0000FFu);
}

TEST_F(DialogoInforme, RestoringGivesBackTheDefaults)
{
    dialogo->DBEdit2->setText("Otro pie");
    dialogo->DBC1->setChecked(false);
    // Stores the edits first, so that the restore has changed values to undo in the record as well
    // as in the controls.
    dialogo->Post();
    EXPECT_EQ(Guardadas().PI1, "Otro pie");
    mensajes.textos.clear();
    dialogo->Button3->click();
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_EQ(mensajes.textos[0], "Restaura las opciones de Impresi\xF3n a los valores Originales ?");
    EXPECT_EQ(Guardadas().PI1, "KTX Kantra Windows");
    EXPECT_TRUE(Guardadas().IM1);
    EXPECT_EQ(dialogo->DBEdit2->text(), "KTX Kantra Windows");
    EXPECT_TRUE(dialogo->DBC1->isChecked());
}

TEST(Colores, NamesAndNumbersBothWays)
{
    // Blue is the high byte, so clBlue is 0xFF0000. Names match in either case, a dollar sign
    // starts hexadecimal and bare digits are decimal.
    EXPECT_EQ(shared::ColorDeTexto("clBlue"), 0xFF0000u);
    EXPECT_EQ(shared::ColorDeTexto("CLAQUA"), 0xFFFF00u);
    EXPECT_EQ(shared::ColorDeTexto("$00FF8000"), 0xFF8000u);
    EXPECT_EQ(shared::ColorDeTexto("255"), 0xFFu);
    EXPECT_EQ(shared::ColorATexto(0x000080), "clMaroon");
    // A number without a name is written with eight digits, in the form ColorDeTexto reads above.
    EXPECT_EQ(shared::ColorATexto(0x123456), "$00123456");
    // An unknown name and an empty text throw; neither falls back to a colour.
    EXPECT_THROW(shared::ColorDeTexto("azul"), platform::EConvertError);
    EXPECT_THROW(shared::ColorDeTexto(""), platform::EConvertError);
}

} // namespace
