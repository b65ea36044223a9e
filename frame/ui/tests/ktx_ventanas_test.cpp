/*
 * Drives the steel design window, the profile window and the report dialog through their own
 * widgets and handlers, then checks what they show against the tables behind them. The fixtures
 * share a data module and a model, and most checks read the table's current record, so the
 * position of its cursor matters as much as the widget calls. Callbacks such as EligePerfil,
 * InsertaLinea and MuestraOtros take the place of the dialogs or editor a handler would otherwise
 * need, which lets a test answer a choice or capture output without a user.
 */
#include "frame/ui/ktx_dima.h"
#include "frame/ui/ktx_pdim.h"
#include "frame/ui/ktx_per.h"

#include "design/ui/tests/portico_acero.h"
#include "desktop/aplicacion.h"
#include "frame/data/ktx_transferencias.h"
#include "frame/ui/ktx_vistas.h"
#include "platform/core/field.h"
#include "testdata/support/files.h"
#include "testdata/support/qt_application.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ktx::TablaKtx;

using testsupport::Fotografia;

// Naming the specialization is what instantiates it. No test reads the pointer, but a QApplication
// has to exist before the first widget is built.
const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

class VentanaAcero : public aceroprueba::PorticoAcero {
protected:
    void TearDown() override
    {
        // The window holds on to the data module and the model, so it goes before the base class
        // tears them down. After a test that closed the window the global is null and the delete
        // does nothing.
        delete ktx::FDimA;
        aceroprueba::PorticoAcero::TearDown();
    }
    // The global owns the window; the returned reference is valid until the window closes or
    // TearDown runs.
    ktx::TFDimA& Abre()
    {
        ktx::FDimA = new ktx::TFDimA(*dm, modelo());
        ktx::FDimA->show();
        ktx::FDimA->VerificaTodas();
        ktx::FDimA->IniciaVista();
        return *ktx::FDimA;
    }
    // Reads the current record, so the answer changes with each First, Next or Last.
    int ent(const char* c) { return static_cast<int>(dima().FieldByName(c).AsInteger()); }
};

TEST_F(VentanaAcero, TheWindowShowsEveryBarAndTheCurrentVerdict)
{
    ktx::TFDimA& w = Abre();
    EXPECT_EQ(w.windowTitle(), "Dimensionamiento en Acero");
    EXPECT_EQ(w.DBGDimA->model()->rowCount(), 3);
    EXPECT_EQ(ent("barr"), 1);
    EXPECT_FALSE(w.LErr->isVisible());
    // The expected verdict comes from the table, not from a constant: true needs IVeTS and green,
    // false needs IVeTN and red.
    const bool vef = dima().FieldByName("vef").AsBoolean();
    EXPECT_EQ(w.IVeTS->isVisible(), vef);
    EXPECT_EQ(w.IVeTN->isVisible(), !vef);
    EXPECT_EQ(w.LVeT->styleSheet(), vef ? "color: #008000;" : "color: #ff0000;");
    EXPECT_EQ(w.DBText1->text(), "IPN 200");
    EXPECT_FALSE(w.Img->isVisible());
    EXPECT_TRUE(w.LSinImagen->isVisible());
    // Moving to the beam refreshes the panel through the table's change event.
    dima().Next();
    EXPECT_EQ(w.DBText1->text().toStdString(), dima().FieldByName("cperf").AsString());
    Fotografia(w, "ktx_dima.png");
}

TEST_F(VentanaAcero, AFailingBarShowsItsNumberAndProfileOnYellow)
{
    ktx::TFDimA& w = Abre();
    dima().First();
    dima().Edit();
    dima().FieldByName("vef").SetAsBoolean(false);
    dima().Post();
    dima().Next();
    dima().Edit();
    dima().FieldByName("vec").SetAsBoolean(true);
    dima().FieldByName("vef").SetAsBoolean(true);
    dima().Post();
    // Leaves the current row on the third bar, so its highlight cannot colour the two rows sampled
    // below.
    dima().Last();
    auto& modelo = w.DBGDimA->Modelo();
    const int desc = modelo.ColumnOfField(dima().FindField("desc"));
    const int cperf = modelo.ColumnOfField(dima().FindField("cperf"));
    const int barr = modelo.ColumnOfField(dima().FindField("barr"));
    ASSERT_GE(desc, 0);
    ASSERT_GE(cperf, 0);
    const QImage imagen = w.DBGDimA->viewport()->grab().toImage();
    // Samples one pixel inside the bottom left corner of the cell, where the background shows
    // clear of the text and the grid line. visualRect gives viewport coordinates, which is why the
    // image is grabbed from the viewport and not from the whole grid.
    auto amarillo = [&](int fila, int columna) {
        const QRect r = w.DBGDimA->visualRect(modelo.index(fila, columna));
        return imagen.pixelColor(r.left() + 1, r.bottom() - 1) == QColor(255, 255, 0);
    };
    EXPECT_TRUE(amarillo(0, desc));
    EXPECT_TRUE(amarillo(0, cperf));
    EXPECT_FALSE(amarillo(0, barr));
    EXPECT_FALSE(amarillo(1, desc));
}

TEST_F(VentanaAcero, ATypedCaseIsCheckedOnLeavingTheField)
{
    ktx::TFDimA& w = Abre();
    w.DBEdit6->setText("-1.5");
    w.DBEdit8->setText("0.25");
    // setText moves no focus, so the exit handler is called by hand. The single value -1.5 must
    // reach both nc and nt.
    w.DBEdit1Exit();
    EXPECT_DOUBLE_EQ(dima().FieldByName("nc").AsFloat(), -1.5);
    EXPECT_DOUBLE_EQ(dima().FieldByName("nt").AsFloat(), -1.5);
    EXPECT_DOUBLE_EQ(dima().FieldByName("mt").AsFloat(), 0.25);
    EXPECT_EQ(w.DBEdit6->text(), dima().FieldByName("nc").Text().c_str());
}

TEST_F(VentanaAcero, AProfileChosenByHandIsWrittenAndChecked)
{
    ktx::TFDimA& w = Abre();
    // The pair 0, 0 means that nothing was chosen, the same pair TFPer leaves after a cancel; the
    // bar keeps code 3.
    w.EligePerfil = [](int, int) { return std::make_pair(0, 0); };
    w.BtCBarraClick();
    EXPECT_EQ(ent("sc"), 3);
    w.EligePerfil = [](int grupo, int codigo) {
        EXPECT_EQ(grupo, 1);
        EXPECT_EQ(codigo, 3);
        return std::make_pair(2, 5);
    };
    w.BtCBarraClick();
    EXPECT_EQ(ent("sg"), 2);
    EXPECT_EQ(ent("sc"), 5);
    EXPECT_EQ(dima().FieldByName("cperf").AsString(), "TUBO 300x300x10");
    EXPECT_EQ(w.DBText1->text(), "TUBO 300x300x10");
    // The other column of the section keeps its profile; "Grupo" changes both.
    dima().Last();
    EXPECT_EQ(ent("sc"), 3);
    // The current bar still has code 3, so the 5 expected below cannot be a copy of its own
    // profile.
    w.BtCGrupoClick();
    for (dima().First(); !dima().Eof(); dima().Next()) {
        if (ent("bs") == 1) {
            EXPECT_EQ(ent("sc"), 5);
        }
    }
}

TEST_F(VentanaAcero, ClosingClearsTheGlobalAndTellsTheMainWindow)
{
    ktx::TFDimA& w = Abre();
    bool avisado = false;
    // Records whether the global was already null when the callback ran, not merely that it ran.
    w.AlCerrar = [&] { avisado = ktx::FDimA == nullptr; };
    w.close();
    QApplication::processEvents();
    // qWait also delivers deferred deletions, which processEvents leaves queued when called
    // outside an event loop.
    QTest::qWait(10);
    EXPECT_TRUE(avisado);
    EXPECT_EQ(ktx::FDimA, nullptr);
    EXPECT_TRUE(std::filesystem::exists(programa.path() / "DIMA.PAR"));
}

// Tag picks the mode and is set before show(): 0 edits, 1 writes section lines, 2 chooses a
// profile.
class Perfiles : public aceroprueba::PorticoAcero {};

TEST_F(Perfiles, EditModeShowsTypesAsTabsAndAddsProfiles)
{
    ktx::TFPer per(*dm);
    per.Tag = 0;
    per.show();
    EXPECT_EQ(per.TsG->count(), 2);
    EXPECT_EQ(per.NTag->currentIndex(), 0);
    EXPECT_EQ(per.DBText1->text(), "1");
    per.TsG->setCurrentIndex(1);
    per.MuestraGrupo(2);
    per.BtPerfilClick();
    EXPECT_EQ(per.ENomb->text(), "6");
    per.EDesc->setText("TUBO NUEVO");
    // setText does not emit editingFinished, so each edit is followed by the signal a user would
    // cause.
    Q_EMIT per.EDesc->editingFinished();
    for (const char* campo : {"jmax", "jmin"}) {
        per.Ediciones.at(campo)->setText("2100");
        Q_EMIT per.Ediciones.at(campo)->editingFinished();
    }
    // The description and both inertias are in, but the area is not, so the record is still
    // pending; the area entered next completes it.
    EXPECT_TRUE(per.Perfiles.HayNuevo()) << "stored only when whole";
    per.EF->setText("140.5");
    Q_EMIT per.EF->editingFinished();
    EXPECT_DOUBLE_EQ(dm->AreaPerfil(2, 6), 140.5);
    EXPECT_EQ(per.EDesc->text(), "TUBO NUEVO");
    Fotografia(per, "ktx_per.png");
    // Deleting asks first (the test's message box says OK).
    per.BtBorrarClick();
    per.close();
    // A profile that no longer exists has area 0.
    EXPECT_DOUBLE_EQ(dm->AreaPerfil(2, 6), 0);
}

TEST_F(Perfiles, ChooseModeOpensOnTheGivenProfileAndReturnsIt)
{
    ktx::TFPer per(*dm);
    per.Tag = 2;
    per.Grupo = 2;
    per.Codigo = 3;
    per.show();
    EXPECT_EQ(per.NTag->currentIndex(), 2);
    EXPECT_EQ(per.ENomb->text(), "3");
    EXPECT_EQ(per.TsG->currentIndex(), 1);
    EXPECT_TRUE(per.EDesc->isReadOnly());
    // OK returns the record the table stands on, so moving from 2/3 to the next one yields 2/4.
    dm->Tabla(TablaKtx::ACE).DataSet().Next();
    per.BtOKClick();
    EXPECT_EQ(per.Grupo, 2);
    EXPECT_EQ(per.Codigo, 4);
    ktx::TFPer otra(*dm);
    otra.Tag = 2;
    otra.Grupo = 1;
    otra.Codigo = 3;
    otra.show();
    otra.BtCancelarClick();
    EXPECT_EQ(otra.Grupo, 0);
    EXPECT_EQ(otra.Codigo, 0);
}

// The steel window's chooser opens on the bar's profile: the panel beside the grid shows the row
// the grid highlights from the start, whatever profiles the other types hold.
TEST_F(Perfiles, ChooseModeShowsTheGivenProfileInItsPanelFromTheStart)
{
    shared::TablaTrabajo& ace = dm->Tabla(TablaKtx::ACE);
    // Code 7 gets area 47 and the name IPN 270, values that cannot be mistaken for the 95 and TUBO
    // 250x250x10 expected of profile 2/4.
    for (int codigo : {7, 8}) {
        shared::Fila f(ace.Esquema());
        f.Pon("grupo", 1).Pon("nomb", codigo).Pon("f", 40.0 + codigo).Pon("jmax", 3000).Pon("jmin", 150);
        f.Pon("ys", 11).Pon("yi", 11).Pon("stip", 1).Pon("desc", "IPN 2" + std::to_string(codigo) + "0");
        ace.Agrega(f);
    }
    ktx::TFPer per(*dm);
    per.Tag = 2;
    per.Grupo = 2;
    per.Codigo = 4;
    QString tipo, codigo, descripcion, area, fila;
    // exec() blocks, so the panel is read from a timer that fires once its event loop runs. The
    // cancel at the end is what lets exec() return.
    QTimer::singleShot(0, [&] {
        QApplication::processEvents();
        tipo = per.DBText1->text();
        codigo = per.ENomb->text();
        descripcion = per.EDesc->text();
        area = per.EF->text();
        const QModelIndex actual = per.DBGAcer->currentIndex();
        fila = per.DBGAcer->model()->data(actual.siblingAtColumn(2)).toString();
        per.BtCancelarClick();
    });
    per.exec();
    EXPECT_EQ(fila.toStdString(), "TUBO 250x250x10");
    EXPECT_EQ(tipo.toStdString(), "2");
    EXPECT_EQ(codigo.toStdString(), "4");
    EXPECT_EQ(descripcion.toStdString(), "TUBO 250x250x10");
    EXPECT_EQ(area.toStdString(), "95");
}

TEST_F(Perfiles, SectionModeWritesTheHeaderOnceAndNumbersTheSections)
{
    ktx::TFPer per(*dm);
    per.Tag = 1;
    std::vector<std::string> lineas;
    per.InsertaLinea = [&](const std::string& l) { lineas.push_back(l); };
    per.show();
    per.SeNro->setValue(4);
    for (int i = 0; i < 3; ++i)
        per.BtAgregarClick();
    per.BtCerrar1Click();
    ASSERT_EQ(lineas.size(), 6u);
    EXPECT_EQ(lineas[0], "Secciones");
    // The literal is split because d is a hexadecimal digit and would otherwise be taken into the
    // \xF3 escape.
    EXPECT_EQ(lineas[1], "*  Nro   F      J    Tipo  C\xF3" "digo");
    EXPECT_EQ(lineas[2], "    4    0      0     1      3    //IPN 200");
    // Numbering starts at 4, so the third section, at index 4 after the two heading lines, is
    // number 6.
    EXPECT_EQ(lineas[4].substr(0, 6), "    6 ");
    EXPECT_EQ(lineas[5], "");
}

TEST_F(Perfiles, CopyingProfilesOfOtherTypesNumbersThemAfterTheLast)
{
    ktx::TFPer per(*dm);
    per.show();
    per.MuestraGrupo(1);
    per.MuestraOtros = [](shared::TFPerA& copia) {
        copia.show();
        EXPECT_EQ(copia.Tipo, 1);
        EXPECT_EQ(copia.UltimoCodigo, 3);
        ASSERT_EQ(copia.Lb1->count(), 5);
        EXPECT_EQ(copia.Lb1->item(0)->text(), "2 1 TUBO 100x100x4");
        // Items 1 and 3 are copied as codes 4 and 5, following the last code 3 of type 1.
        copia.Lb1->item(1)->setSelected(true);
        copia.Lb1->item(3)->setSelected(true);
        copia.BtAgregarClick();
    };
    per.BtOtrosClick();
    EXPECT_DOUBLE_EQ(dm->AreaPerfil(1, 4), 36.0);
    EXPECT_DOUBLE_EQ(dm->AreaPerfil(1, 5), 95.0);
    EXPECT_EQ(per.Perfiles.Grupo(), 1);
}

class DialogoPlanilla : public aceroprueba::PorticoAcero {};

TEST_F(DialogoPlanilla, TheDialogEditsRecordThreeAndWritesTheTextReport)
{
    ktx::TFPDim dialogo(*dm, modelo());
    dialogo.show();
    EXPECT_TRUE(dialogo.CBV->isChecked());
    EXPECT_TRUE(dialogo.CBC->isChecked());
    EXPECT_EQ(dialogo.DBEdit12->text(), "DIMENSIONAMIENTO ACERO");
    dialogo.UnidadClick(dialogo.RGf1, 1);
    dialogo.UnidadClick(dialogo.RGL1, 1);
    // The record is read after the clicks, so the units must already be stored without closing the
    // dialog.
    shared::Fila f = ktx::RegistroOpcionesAcero(dm->Tabla(TablaKtx::IMP));
    EXPECT_DOUBLE_EQ(f.Num("u1f"), 1000);
    EXPECT_EQ(f.Txt("u1sf"), "Kg");
    EXPECT_DOUBLE_EQ(f.Num("u1l"), 100);
    EXPECT_EQ(f.Txt("u1sl"), "cm");
    dialogo.DBEdit12->setText("ACERO DEL PORTICO");
    Fotografia(dialogo, "ktx_pdim.png");
    dialogo.Archivo = carpeta.file("PLANILLA.TXT");
    dialogo.Imprime(1, true);
    const std::string texto = testsupport::readFile(dialogo.Archivo);
    EXPECT_NE(texto.find("ACERO DEL PORTICO"), std::string::npos);
    // The stress unit combines both choices: from t/m2 the factor is 1000 / (100 x 100) = 0.1.
    EXPECT_NE(texto.find("Tension de Fluencia 2400 [Kg/cm2]"), std::string::npos);
    EXPECT_NE(texto.find("IPN 200"), std::string::npos);
    dialogo.CBV->setChecked(false);
    dialogo.CBC->setChecked(false);
    // Drops earlier messages so that the comparison below proves exactly one was shown.
    mensajes.textos.clear();
    dialogo.Imprime(1, false);
    EXPECT_EQ(mensajes.textos, std::vector<std::string>{"No hay nada para imprimir"});
}

} // namespace
