/*
 * Drives the concrete design window through its widgets and handlers, and compares its grids,
 * labels and stored records with a section designed apart for the same forces. Each test opens the
 * window once with Abre, which designs the bars before the first display. The window and the tests
 * share one cursor on the DIMH table, so Actual and Seccion answer for the bar that cursor stands
 * on at the time of the call. The dimensions and detail dialogs belong to the fixture and are
 * reached through global pointers; tests set the window's callbacks so that both run without
 * waiting for a user.
 */
#include "design/ui/dimg.h"
#include "design/ui/dims.h"
#include "frame/ui/ktx_dimh.h"

#include "design/concrete/detalle_seccion.h"
#include "desktop/aplicacion.h"
#include "frame/ui/ktx_vistas.h"
#include "platform/core/field.h"
#include "platform/ui/qt_text.h"
#include "structure/data/tests/proyecto_fixture.h"
#include "structure/util/formatting.h"
#include "testdata/support/qt_application.h"

#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using shared::Fila;
using ktx::TablaKtx;
using testsupport::Fotografia;
using testsupport::TextoCelda;

// Nothing reads this pointer, hence maybe_unused; naming the specialization here is what
// instantiates it for shared::TAplicacion.
[[maybe_unused]] const auto* const kAplicacion = testsupport::kQtApplication<shared::TAplicacion>;

// Brings widget text to the program's single-byte strings, so expected values can carry accents as
// escapes such as \xF3.
std::string t(const QString& s) { return platform::fromQString(s); }
// The concrete window over the calculated example portal all in concrete (column 1, beam 2,
// column 3), designed, with the dimensions dialog and the detail window of the program.
class VentanaHormigon : public datatest::Proyecto {
protected:
    // These own the two dialogs; ktx::FDimG and ktx::FDimS only point at them, and TearDown clears
    // both before the dialogs are destroyed.
    std::unique_ptr<ktx::TFDimG> dimg;
    std::unique_ptr<ktx::TFDimS> dims;

    void SetUp() override
    {
        datatest::Proyecto::SetUp();
        shared::DirPrograma = platform::programPath(programa.path()) + "\\";
        dm->AbreTablas();
        // The project text has to be in place before Calcula, and the calculation before ArmaDimH
        // builds the design records.
        textoProyecto = datatest::kPorticoDeHormigon;
        Calcula();
        // One record per bar. A failure here leaves SetUp before the dialogs exist, and the test
        // body is then skipped while TearDown still runs.
        ASSERT_EQ(dm->ArmaDimH(), 3);
        dimg = std::make_unique<ktx::TFDimG>();
        dims = std::make_unique<ktx::TFDimS>();
        ktx::FDimG = dimg.get();
        ktx::FDimS = dims.get();
    }
    void TearDown() override
    {
        // The window was built on dm and the model, so it goes first, before the dialogs, the
        // tables and the base fixture.
        delete ktx::FDimH;
        ktx::FDimG = nullptr;
        ktx::FDimS = nullptr;
        dims.reset();
        dimg.reset();
        dm->CierraTablas();
        datatest::Proyecto::TearDown();
    }

    // Opens the window and hands it to ktx::FDimH, which TearDown deletes. Call it once per test:
    // a second call would replace the pointer and the first window would never be freed. Changes
    // to the model that the design must take into account go before the call, because the bars are
    // designed here.
    ktx::TFDimH& Abre()
    {
        ktx::FDimH = new ktx::TFDimH(*dm, modelo());
        ktx::FDimH->resize(1100, 640);
        ktx::FDimH->show();
        // Design first, then view: IniciaVista is to find designed bars to show.
        ktx::FDimH->DimensionaTodas();
        ktx::FDimH->IniciaVista();
        return *ktx::FDimH;
    }
    platform::TDataSet& dimh() { return dm->Tabla(TablaKtx::DIMH).DataSet(); }
    // Reads the record under the cursor now; after a click or an edit, call it again to see what
    // was stored.
    Fila Actual() { return dm->Tabla(TablaKtx::DIMH).Actual(); }
    // Walks from the first record to the bar with this number. A number that is not in the table
    // reaches the end and fails, but the assertion leaves this helper alone and the calling test
    // goes on.
    void Ve(int barra)
    {
        for (dimh().First(); dimh().FieldByName("barr").AsInteger() != barra; dimh().Next())
            ASSERT_FALSE(dimh().Eof());
    }

    // The section of the record alone, designed for M, N, Q: the oracle of one cell.
    shared::TSecH Seccion(double M, double N, double Q)
    {
        // The section comes from the record under the cursor, so stand on the right bar first,
        // with Ve where it is not the first one.
        const Fila f = Actual();
        ktx::ModeloHormigonKtx m(modelo());
        shared::TSecH s;
        shared::CargaDimensiones(s, f, m);
        shared::CargaMaterial(s, f.Ent("barr"), m);
        // The design works on the dimensions and material loaded into s just above, so this call
        // must stay last.
        shared::DisenaSeccion(s, f.Txt("tipo"), M, N, Q, shared::Estribos::Siempre);
        return s;
    }
};

TEST_F(VentanaHormigon, TheElevenStationsShowTheGoverningCasesAndTheirDesign)
{
    ktx::TFDimH& w = Abre();
    EXPECT_EQ(t(w.windowTitle()), "Dimensionamiento en Hormig\xF3n");
    EXPECT_EQ(w.DBGDimH->model()->rowCount(), 3);
    EXPECT_EQ(w.Nb11o3->currentIndex(), 0);
    EXPECT_TRUE(w.CB11->isChecked());
    EXPECT_FALSE(w.CB3->isChecked());
    EXPECT_EQ(w.SGSup->currentColumn(), 2);
    EXPECT_TRUE(w.BtPlanilla->isEnabled());
    // Column 1 is 4 m long: stations every 0.40 m.
    EXPECT_EQ(TextoCelda(w.SGSup, 0, 1), "0.00m.");
    EXPECT_EQ(TextoCelda(w.SGSup, 0, 2), "0.40m.");
    EXPECT_EQ(TextoCelda(w.SGSup, 0, 11), "4.00m.");
    EXPECT_EQ(TextoCelda(w.SGSup, 1, 0), "M [tm]");
    EXPECT_EQ(TextoCelda(w.SgInf, 4, 0), "+");
    EXPECT_EQ(TextoCelda(w.SGq, 3, 0), "c/");
    // Column 0 holds the row labels, so c is both the grid column and the station number, 1 to 11.
    for (int c = 1; c <= 11; ++c) {
        const shared::TEnvolventeEstacion& e = w.Dimensiona.Envolvente(1, c);
        // Each station has three governing cases and a design for each: MSup with NSup, MInf with
        // NInf, MCorte with NCorte. All three take the same shear, QCorte.
        const shared::TSecH sup = Seccion(e.MSup, e.NSup, e.QCorte);
        EXPECT_EQ(TextoCelda(w.SGSup, 1, c), shared::FormatoDosDecimales(e.MSup)) << c;
        EXPECT_EQ(TextoCelda(w.SGSup, 3, c), shared::FormatoDosDecimales(sup.Fs)) << c;
        // \xF8 is the diameter sign: three bars of 16 would read 3ø16.
        EXPECT_EQ(TextoCelda(w.SGSup, 4, c), std::to_string(sup.N1Sup) + "\xF8" + std::to_string(sup.D1Sup)) << c;
        const shared::TSecH inf = Seccion(e.MInf, e.NInf, e.QCorte);
        EXPECT_EQ(TextoCelda(w.SgInf, 2, c), shared::FormatoDosDecimales(inf.Fi)) << c;
        const shared::TSecH corte = Seccion(e.MCorte, e.NCorte, e.QCorte);
        EXPECT_EQ(TextoCelda(w.SGq, 0, c), shared::FormatoDosDecimales(e.QCorte)) << c;
        EXPECT_EQ(TextoCelda(w.SGq, 2, c), std::to_string(corte.Ramas) + "\xF8" + std::to_string(corte.DiamEstribo)) << c;
        EXPECT_EQ(TextoCelda(w.SGq, 3, c), shared::FormatoUnDecimal(corte.Separacion) + "cm") << c;
    }
    EXPECT_TRUE(w.SGSup->item(3, 5)->font().bold());
    EXPECT_FALSE(w.SGSup->item(1, 5)->font().bold());
    // The record under the cursor moves: the window follows through the table's change event.
    dimh().Next();
    // The last station lies at the bar's end, so its heading tells the bars apart: 4.00 for column
    // 1, 6.00 for beam 2.
    EXPECT_EQ(TextoCelda(w.SGSup, 0, 11), "6.00m.");
    Fotografia(w, "ktx_dimh.png");
}

TEST_F(VentanaHormigon, ABarThatIsNotVerifiedShowsItsNumberOnYellowAndItsFailingBarsAsNV)
{
    ktx::TFDimH& w = Abre();
    // The beam shrunk to 10 x 15 cm without a new design: its moments need more steel than fits.
    Ve(2);
    shared::EnActual(dm->Tabla(TablaKtx::DIMH), [](Fila& f) {
        // The dimensions stay consistent, 0.12 + 0.03 = 0.15, so a design still runs and it is the
        // bars that fail. With veri at 0 the list has to mark the bar in yellow.
        f.Pon("par1", 0.10).Pon("par2", 0.15).Pon("par5", 0.12).Pon("par6", 0.03).Pon("veri", 0);
    });
    w.MuestraSecciones();
    // Mid-span has the largest positive moment: its bottom bars do not fit.
    EXPECT_EQ(TextoCelda(w.SgInf, 3, 6), "N.V.");
    const QTableWidgetItem* nv = w.SgInf->item(3, 6);
    EXPECT_TRUE(nv->font().bold());
    EXPECT_EQ(nv->foreground().color(), QColor(128, 0, 0));
    EXPECT_EQ(nv->background().color(), QColor(255, 255, 0));
    // The moment and the required area stay readable; N.V. replaces the text of the bars alone.
    EXPECT_EQ(TextoCelda(w.SgInf, 0, 6), shared::FormatoDosDecimales(w.Dimensiona.Envolvente(2, 6).MInf));
    EXPECT_FALSE(TextoCelda(w.SgInf, 2, 6).empty());
    QCoreApplication::processEvents();
    auto& modelo = w.DBGDimH->Modelo();
    // Columns are looked up by field, so the test does not depend on their order in the list.
    const int desc = modelo.ColumnOfField(dimh().FindField("desc"));
    const int veri = modelo.ColumnOfField(dimh().FindField("veri"));
    const int largo = modelo.ColumnOfField(dimh().FindField("long"));
    ASSERT_GE(desc, 0);
    ASSERT_GE(veri, 0);
    const QImage imagen = w.DBGDimH->viewport()->grab().toImage();
    // Samples one pixel just inside the bottom left corner of the cell, where the background shows
    // rather than the text. Rows count from 0, so beam 2 is row 1.
    const auto amarillo = [&](int fila, int columna) {
        const QRect r = w.DBGDimH->visualRect(modelo.index(fila, columna));
        return imagen.pixelColor(r.left() + 1, r.bottom() - 1) == QColor(255, 255, 0);
    };
    EXPECT_TRUE(amarillo(1, desc));
    EXPECT_TRUE(amarillo(1, veri));
    EXPECT_FALSE(amarillo(1, largo));
    EXPECT_FALSE(amarillo(0, desc));
}

TEST_F(VentanaHormigon, TheThreePositionsStoreTheDesignedBarsUnlessTheReinforcementIsFixed)
{
    ktx::TFDimH& w = Abre();
    Ve(2);
    w.CB3->click();
    EXPECT_EQ(w.Nb11o3->currentIndex(), 1);
    EXPECT_FALSE(w.CB11->isChecked());
    EXPECT_FALSE(w.BSecS->isVisible());
    EXPECT_TRUE(w.CBViga->isChecked());
    EXPECT_FALSE(w.CBColumna->isChecked());
    EXPECT_TRUE(w.PNodoI->isVisible());
    EXPECT_TRUE(w.PNodoJ->isVisible());
    Fila f = Actual();
    // Index 1 is the span; 0 and 2 are the nodes at the two ends, whose panels a beam shows as
    // well.
    const ktx::TFDimH::Posicion& tramo = w.Posiciones[1];
    const shared::TSecH s = Seccion(f.Num("mt"), f.Num("nt"), f.Num("qt"));
    // The record keeps one set of bars per position, so the face that governs decides whether the
    // top or the bottom results are the expected ones.
    const bool sup = shared::GobiernaSuperior(s);
    EXPECT_EQ(t(tramo.area->text()), shared::FormatoDosDecimales(sup ? s.Fs : s.Fi));
    EXPECT_EQ(t(tramo.n1->text()), std::to_string(sup ? s.N1Sup : s.N1Inf));
    EXPECT_EQ(f.Ent("n1t"), sup ? s.N1Sup : s.N1Inf);
    EXPECT_EQ(f.Ent("nqt"), s.Ramas);
    // n1 shows the count the design asks for and N1 the count stored in the record; they agree as
    // long as the reinforcement is not fixed.
    EXPECT_EQ(t(tramo.N1->text()), std::to_string(f.Ent("n1t")));
    EXPECT_EQ(t(tramo.areaGuardada->text()),
              shared::FormatoDosDecimales(shared::TSecH::AreaBarras(f.Ent("n1t"), f.Ent("d1t"), f.Ent("n2t"),
                                                                  f.Ent("d2t"))));
    EXPECT_EQ(w.findChild<QLabel*>("Label61"), tramo.area);
    EXPECT_EQ(w.findChild<QLabel*>("Label44"), w.Posiciones[0].n1);
    Fotografia(w, "ktx_dimh_3.png");

    // Fixed: a new span moment changes what the design asks for, not the stored bars.
    w.DBCheckBox1->click();
    EXPECT_TRUE(Actual().Log("modi"));
    const int guardadas = Actual().Ent("n1t");
    tramo.M->setText("25");
    // setText does not emit editingFinished, so the test emits it to make the window take the new
    // moment.
    Q_EMIT tramo.M->editingFinished();
    f = Actual();
    EXPECT_DOUBLE_EQ(f.Num("mt"), 25.0);
    EXPECT_EQ(f.Ent("n1t"), guardadas);
    const shared::TSecH grande = Seccion(25, f.Num("nt"), f.Num("qt"));
    EXPECT_EQ(t(tramo.area->text()), shared::FormatoDosDecimales(std::max(grande.Fs, grande.Fi)));
    // Free again: the next refresh stores the design's bars.
    w.DBCheckBox1->click();
    w.MuestraTresSecciones();
    // A positive span moment of 25 puts the tension at the bottom, hence N1Inf.
    EXPECT_EQ(Actual().Ent("n1t"), grande.N1Inf);
}

TEST_F(VentanaHormigon, AColumnShowsItsSpanAloneAndTickingBeamRedesignsIt)
{
    ktx::TFDimH& w = Abre();
    w.CB3->click();
    ASSERT_EQ(Actual().Txt("vico"), "C");
    EXPECT_TRUE(w.CBColumna->isChecked());
    EXPECT_FALSE(w.PNodoI->isVisible());
    EXPECT_TRUE(w.PTramo->isVisible());
    // Kept from the column design, to be compared once the bar has been redesigned as a beam.
    const double mt = Actual().Num("mt");
    w.CBViga->click();
    const Fila f = Actual();
    EXPECT_EQ(f.Txt("vico"), "V");
    EXPECT_TRUE(w.PNodoI->isVisible());
    EXPECT_FALSE(w.CBColumna->isChecked());
    // A beam's span takes only the span station of each hypothesis: not the foot moment.
    EXPECT_NE(f.Num("mt"), mt);
    EXPECT_EQ(w.Dimensiona.Ocupado, 0);
}

TEST_F(VentanaHormigon, TheDimensionsDialogRefusesWhatIsNoNumberAndWritesNothing)
{
    ktx::TFDimH& w = Abre();
    Ve(2);
    const Fila antes = Actual();
    // BtDimClick calls this function to ask for the dimensions; it fills the dialog already loaded
    // with the bar's values and answers whether it was accepted.
    w.PideDimensiones = [] {
        // The dialog is not executed here, so its result is set to Rejected first; a refused
        // accept() must leave it so.
        ktx::FDimG->setResult(QDialog::Rejected);
        EXPECT_EQ(ktx::FDimG->Tipo(), 0);
        // The dialog works in centimetres and the record in metres: a width of 0.20 reads 20.00.
        EXPECT_EQ(t(ktx::FDimG->Erb->text()), "20.00");
        EXPECT_EQ(t(ktx::FDimG->Erd->text()), "50.00");
        EXPECT_EQ(t(ktx::FDimG->Erh->text()), "47.00");
        EXPECT_EQ(t(ktx::FDimG->Etd->text()), "10.00");
        EXPECT_EQ(t(ktx::FDimG->Etb0->text()), "15.00");
        ktx::FDimG->Erb->setText("25");
        // The second character is the letter O, not a zero.
        ktx::FDimG->Erd->setText("6O");
        ktx::FDimG->accept();
        return ktx::FDimG->result() == QDialog::Accepted;
    };
    mensajes.textos.clear();
    w.BtDimClick();
    Fotografia(*ktx::FDimG, "ktx_dimg.png");
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_EQ(mensajes.textos[0], "\"6O\" no es un n\xFAmero: corrija el valor o cancele.");
    const Fila despues = Actual();
    // Compares the whole record field by field, so the valid width of 25 must not have been
    // written either.
    for (std::size_t k = 0; k < antes.Tamano(); ++k)
        EXPECT_EQ(antes.En(k), despues.En(k)) << antes.Esquema().campos[k].nombre;
}

TEST_F(VentanaHormigon, NewDimensionsAreWrittenAndTheBarDesignedAgain)
{
    ktx::TFDimH& w = Abre();
    Ve(2);
    w.PideDimensiones = [] {
        ktx::FDimG->Erb->setText("25");
        // A decimal comma is accepted: 60,5 cm is stored as 0.605 m.
        ktx::FDimG->Erd->setText("60,5");
        ktx::FDimG->Erh->setText("57");
        ktx::FDimG->accept();
        return ktx::FDimG->result() == QDialog::Accepted;
    };
    w.BtDimClick();
    Fila f = Actual();
    EXPECT_EQ(f.Txt("tipo"), "R");
    EXPECT_DOUBLE_EQ(f.Num("par1"), 0.25);
    EXPECT_DOUBLE_EQ(f.Num("par2"), 0.605);
    EXPECT_DOUBLE_EQ(f.Num("par5"), 0.57);
    // A deeper beam needs less steel at mid-span for the same moment.
    const shared::TSecH s = Seccion(f.Num("mt"), f.Num("nt"), f.Num("qt"));
    // The tolerance leaves room for an area stored with two decimals.
    EXPECT_NEAR(f.Num("ft"), std::max(s.Fs, s.Fi), 0.005);

    // "&Predimensionar": zeros fail the geometry check and the bar becomes a pre-dimensioned
    // rectangle.
    w.PideDimensiones = [] {
        ktx::FDimG->BtPredimensionarClick();
        return ktx::FDimG->result() == QDialog::Accepted;
    };
    w.BtDimClick();
    f = Actual();
    EXPECT_EQ(f.Txt("tipo"), "R");
    EXPECT_GT(f.Num("par1"), 0);
    EXPECT_DOUBLE_EQ(f.Num("par6"), 0.03);
    // The effective depth is the new height less the 0.03 of par6.
    EXPECT_NEAR(f.Num("par5"), f.Num("par2") - 0.03, 1e-4);
    EXPECT_EQ(f.Txt("vico"), "V");
    EXPECT_EQ(w.Dimensiona.Ocupado, 0);
}

TEST_F(VentanaHormigon, TheDetailWindowDesignsTheStationOrThePositionItIsGiven)
{
    ktx::TFDimH& w = Abre();
    Ve(2);
    // Shows the detail window without a modal loop, so the test goes on and can read its labels.
    w.MuestraDetalle = [] {
        ktx::FDimS->resize(700, 460);
        ktx::FDimS->show();
        QCoreApplication::processEvents();
    };
    // The double-click chooses station 6; the button then opens the detail of the bottom face
    // there, which is why the expected values are the Inf ones.
    w.SGSupDblClick(6);
    w.BSecIClick();
    ktx::TFDimS& d = *ktx::FDimS;
    const shared::TEnvolventeEstacion& e = w.Dimensiona.Envolvente(2, 6);
    EXPECT_EQ(t(d.Edit5->text()), "2");
    EXPECT_EQ(t(d.Edit1->text()), "6");
    EXPECT_TRUE(d.Edit34->isVisible());
    EXPECT_EQ(t(d.Edit34->text()), std::to_string(e.HipInf));
    EXPECT_EQ(t(d.Label84->text()), shared::FormatoDosDecimales(e.MInf));
    const shared::TSecH s = Seccion(e.MInf, e.NInf, e.QCorte);
    EXPECT_EQ(t(d.Label73->text()), shared::FormatoDosDecimales(s.Fi));
    EXPECT_EQ(t(d.Label61->text()), shared::TextoBarras(s.N1Inf, s.D1Inf, s.N2Inf, s.D2Inf, s.CapasInf, s.AsInf));
    EXPECT_EQ(t(d.Label70->text()), shared::TextoEstribos(s.Ramas, s.DiamEstribo, s.Separacion));
    EXPECT_EQ(t(d.Label83->text()), shared::FormatoDosDecimales(shared::CoeficienteSeguridad(e.MInf, s.Ei, s.Es)));
    EXPECT_EQ(t(d.Label99->text()), std::to_string(s.Zona));
    EXPECT_EQ(t(d.Label95->text()), shared::FormatoUnDecimal(s.SepMin));
    Fotografia(d, "ktx_dims.png");
    // Every label whole, at the default font and at 125 %.
    EXPECT_EQ(testsupport::EtiquetasCortadas(d), std::vector<std::string>{});
    {
        const testsupport::EscalaFuente fuente(1.25);
        EXPECT_EQ(testsupport::EtiquetasCortadas(d), std::vector<std::string>{});
        Fotografia(d, "ktx_dims_125.png");
    }
    d.hide();

    // A span case given directly: no hypothesis to show.
    w.BtPosicionClick(1);
    EXPECT_FALSE(d.Edit34->isVisible());
    EXPECT_FALSE(d.LHipN->isVisible());
    EXPECT_EQ(t(d.Label84->text()), shared::FormatoDosDecimales(Actual().Num("mt")));
    d.hide();

    // A shear no stirrup can take: nothing of the earlier stirrup choice stays on show.
    d.Directo = 1;
    d.Esfuerzos = {1, 0, 60};
    // Calcula runs again on the labels the span case filled in, so any label it failed to rewrite
    // would still show the old stirrups.
    d.Calcula();
    EXPECT_EQ(t(d.Label70->text()), "NO VERIFICA");
    EXPECT_EQ(t(d.Label74->text()), "-1.00");
    EXPECT_EQ(t(d.Label99->text()), "4");
    EXPECT_EQ(t(d.Label101->text()), "-");
    for (QLabel* l : {d.Label95, d.Label96, d.Label97, d.Label98})
        EXPECT_EQ(t(l->text()), "-");
}

TEST_F(VentanaHormigon, ArrowKeysMoveTheStationInTheListAndTheBarInTheGrids)
{
    ktx::TFDimH& w = Abre();
    ASSERT_EQ(w.SGSup->currentColumn(), 2);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(w.DBGDimH, Qt::Key_Left);
    // From column 2 the first press reaches 1 and the other two change nothing, as column 0 holds
    // labels.
    EXPECT_EQ(w.SGSup->currentColumn(), 1);
    for (int i = 0; i < 14; ++i)
        QTest::keyClick(w.DBGDimH, Qt::Key_Right);
    // Ten of the fourteen presses go from 1 to 11; the rest stop at the last station.
    EXPECT_EQ(w.SGSup->currentColumn(), 11);
    QTest::keyClick(w.SgInf, Qt::Key_Down);
    EXPECT_EQ(dimh().FieldByName("barr").AsInteger(), 2);
    QTest::keyClick(w.SGq, Qt::Key_Up);
    EXPECT_EQ(dimh().FieldByName("barr").AsInteger(), 1);
    // In the three-position view the list keeps its arrows.
    w.CB3->click();
    QTest::keyClick(w.DBGDimH, Qt::Key_Left);
    EXPECT_EQ(w.SGSup->currentColumn(), 11);
}

TEST_F(VentanaHormigon, TheSectionDrawingFollowsTheSelectedStations)
{
    ktx::TFDimH& w = Abre();
    Ve(2);
    w.SGSupDblClick(6);
    const shared::SeccionDibujo d = w.Dibujo();
    // The drawing takes centimetres: 20 by 50, with 3 from par6.
    EXPECT_DOUBLE_EQ(d.b, 20);
    EXPECT_DOUBLE_EQ(d.d, 50);
    EXPECT_DOUBLE_EQ(d.c, 3);
    const shared::TEnvolventeEstacion& e = w.Dimensiona.Envolvente(2, 6);
    const shared::TSecH inf = Seccion(e.MInf, e.NInf, e.QCorte);
    EXPECT_EQ(d.inf.N1, inf.N1Inf);
    // Bottom bars are drawn when their design has no error and gives at least two bars.
    EXPECT_EQ(d.inf.dibuja, inf.ErrorInf == 0 && inf.N1Inf >= 2);
    EXPECT_GT(d.diamEstribo, 0);
    // Records the drawing calls instead of painting, so the test can count them.
    platform::TRecordingCanvas lienzo;
    shared::DibujaSeccion(lienzo, 180, 300, d);
    EXPECT_GT(lienzo.Calls.size(), 10u);
}

TEST_F(VentanaHormigon, ASectionThatAdmitsNoDesignShowsEveryStationNotVerified)
{
    ktx::TFDimH& w = Abre();
    Ve(2);
    // The effective depth below the bottom face: no design can run on it.
    shared::EnActual(dm->Tabla(TablaKtx::DIMH), [](Fila& f) { f.Pon("par5", 0.6); });
    w.MuestraSecciones();
    for (int c = 1; c <= 11; ++c) {
        // The text of the bars or stirrups stands in row 4 of the top grid, row 3 of the bottom
        // one and row 2 of the shear one.
        EXPECT_EQ(TextoCelda(w.SGSup, 4, c), "N.V.") << c;
        EXPECT_EQ(TextoCelda(w.SgInf, 3, c), "N.V.") << c;
        EXPECT_EQ(TextoCelda(w.SGq, 2, c), "N.V.") << c;
        EXPECT_EQ(TextoCelda(w.SGSup, 3, c), "0.00") << c;
    }
    // FormShow fills in the labels without putting the window on screen.
    w.MuestraDetalle = [] { ktx::FDimS->FormShow(); };
    w.BSecSClick();
    EXPECT_EQ(t(ktx::FDimS->Label50->text()), "NO VERIFICA");
    EXPECT_EQ(t(ktx::FDimS->Label61->text()), "NO VERIFICA");
    EXPECT_EQ(t(ktx::FDimS->Label70->text()), "NO VERIFICA");
    EXPECT_FALSE(w.Dibujo().sup.dibuja);
}

TEST_F(VentanaHormigon, ASeismicProjectSaysSoInTheCaption)
{
    // Set before Abre, since the window designs the bars as it opens.
    modelo().Sismo.Flag[2] = 1;
    modelo().Sismo.M_V[2] = modelo().Sismo.Q_V[2] = 1;
    modelo().Sismo.M_C[2] = modelo().Sismo.Q_C[2] = 1;
    ktx::TFDimH& w = Abre();
    EXPECT_EQ(w.Dimensiona.Sismica, 1);
    EXPECT_EQ(t(w.windowTitle()), "Dimensionamiento en Hormig\xF3n (Zona S\xEDsmica)");
}

} // namespace
