// GVX's concrete design from its main window, on the example grid (7 concrete bars, three
// hypotheses): "&Hormigón" (F12) designs every bar with the grid's moments and shears and no axial
// force, the window shows them, keeps a column made by hand, opens its detail window and its
// schedules with the detailing export, and a dimensioned project only loads its design again.

#include "design/ui/dimg.h"
#include "design/ui/dims.h"
#include "design/ui/pvc.h"
#include "design/ui/ruv.h"
#include "desktop/aplicacion.h"
#include "grid/data/gvx_esquemas.h"
#include "grid/ui/tests/gvx_prueba.h"
#include "platform/core/field.h"
#include "structure/calc/corrida.h"
#include "structure/data/tests/filas.h"
#include "structure/util/formatting.h"
#include "testdata/support/qt_application.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using shared::Fila;
using gvx::TablaGvx;
using testsupport::Fotografia;
using testsupport::TextoCelda;

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

std::string T(const QString& s) { return platform::fromQString(s); }

class GvxHormigon : public prueba::ProgramaEn<prueba::PruebaGvx> {
protected:
    // F11, then F12: the project calculated and dimensioned.
    void Dimensiona()
    {
        ASSERT_NO_FATAL_FAILURE(Calcula());
        TeclaPrincipal(Qt::Key_F12);
        ASSERT_NE(gvx::FDimH, nullptr) << Ultimo();
        ASSERT_EQ(shared::EstadoProyecto, 20);
    }

    shared::TablaTrabajo& Tabla(TablaGvx t) const { return programa->Datos().Tabla(t); }
    std::vector<Fila> Registros(TablaGvx t) const { return datatest::Filas(Tabla(t)); }
    void ExpectIguales(const std::vector<Fila>& antes, const std::vector<Fila>& despues) const
    {
        ASSERT_EQ(antes.size(), despues.size());
        for (std::size_t i = 0; i < antes.size(); ++i)
            for (std::size_t k = 0; k < antes[i].Tamano(); ++k)
                EXPECT_EQ(antes[i].En(k), despues[i].En(k)) << "record " << i << " field " << k;
    }
    Fila Actual() const { return Tabla(TablaGvx::DIMH).Actual(); }
    void Ve(int barra)
    {
        platform::TDataSet& d = Tabla(TablaGvx::DIMH).DataSet();
        for (d.First(); d.FieldByName("barr").AsInteger() != barra; d.Next())
            ASSERT_FALSE(d.Eof());
    }
};

TEST_F(GvxHormigon, F12DesignsEveryBarAsABeamAtItsNodesWithoutAxialForce)
{
    Muestra();
    gvx::TFMain& m = Principal();
    ASSERT_TRUE(m.DiHor->isEnabled());
    Dimensiona();
    gvx::TFDimH& w = *gvx::FDimH;
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"LOSA", "Dimensionado en Hormig\xF3n", "6 Nodos   7 Barras"}));
    EXPECT_TRUE(m.DiHor->isChecked());
    EXPECT_FALSE(m.Ocupado.Activo());
    // The window is wider than the main window's area: it opens inside it, as large as it allows.
    const auto* marco = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    ASSERT_NE(marco, nullptr);
    EXPECT_TRUE(m.Areas->viewport()->rect().contains(marco->geometry()));
    EXPECT_EQ(marco->width(), m.Areas->viewport()->width());
    EXPECT_EQ(T(w.windowTitle()), "Dimensionamiento en Hormig\xF3n");
    EXPECT_EQ(w.DBGDimH->Modelo().rowCount(), 7);

    const std::vector<Fila> dimh = Registros(TablaGvx::DIMH);
    ASSERT_EQ(dimh.size(), 7u);
    for (std::size_t i = 0; i < dimh.size(); ++i) {
        EXPECT_EQ(dimh[i].Ent("barr"), static_cast<int>(i) + 1);
        EXPECT_EQ(dimh[i].Txt("vico"), "V") << i;
        for (const char* n : {"ni", "nt", "nj"})
            EXPECT_EQ(dimh[i].Num(n), 0.0) << i << n;
    }

    // Every station is designed for the model's own moment and shear of the governing hypothesis:
    // nothing moved to a support face, nothing scaled, no axial force.
    const gvx::TKantra& modelo = *m.Calculo->Modelo;
    for (int b = 1; b <= 7; ++b) {
        for (int s = 1; s <= 11; ++s) {
            const shared::TEnvolventeEstacion& e = w.Dimensiona.Envolvente(b, s);
            EXPECT_EQ(e.NSup, 0.0);
            EXPECT_EQ(e.NInf, 0.0);
            EXPECT_EQ(e.NCorte, 0.0);
            ASSERT_GE(e.HipSup, 1);
            ASSERT_GE(e.HipInf, 1);
            EXPECT_DOUBLE_EQ(e.MSup, modelo.ResBarra(e.HipSup, b).at(1, s)) << b << " " << s;
            EXPECT_DOUBLE_EQ(e.MInf, modelo.ResBarra(e.HipInf, b).at(1, s)) << b << " " << s;
            if (e.HipCorte > 0) {
                EXPECT_DOUBLE_EQ(e.QCorte, modelo.ResBarra(e.HipCorte, b).at(2, s)) << b << " " << s;
            }
        }
    }

    // The window follows its table: bar 1, 3 m long in Y, with N = 0 at each station.
    Ve(1);
    EXPECT_EQ(TextoCelda(w.SGSup, 0, 11), "3.00m.");
    for (int c = 1; c <= 11; ++c) {
        EXPECT_EQ(TextoCelda(w.SGSup, 2, c), "0.00") << c;
        EXPECT_EQ(TextoCelda(w.SgInf, 1, c), "0.00") << c;
        EXPECT_EQ(TextoCelda(w.SGSup, 1, c), shared::FormatoDosDecimales(w.Dimensiona.Envolvente(1, c).MSup)) << c;
    }

    // A bar picked in the drawing: bar 5 lies along X, 4 m long.
    programa->Dimensionado.BarraElegida(5);
    EXPECT_EQ(Actual().Ent("barr"), 5);
    EXPECT_EQ(TextoCelda(w.SGSup, 0, 11), "4.00m.");

    // Bar 6, along X on the loaded side, for the picture.
    programa->Dimensionado.BarraElegida(6);
    Fotografia(m, "gvx_dimh.png");
}

// F12 on an unchecked text checks, calculates and designs in one go. A column made by hand stays
// a column when the bar is designed again, and its span takes the largest steel of all its stations.
TEST_F(GvxHormigon, AColumnMadeByHandStaysAColumnWhenDesignedAgain)
{
    Muestra();
    ASSERT_EQ(shared::EstadoProyecto, 0);
    TeclaPrincipal(Qt::Key_F12);
    ASSERT_NE(gvx::FDimH, nullptr) << Ultimo();
    EXPECT_EQ(shared::EstadoProyecto, 20);
    gvx::TFDimH& w = *gvx::FDimH;
    Ve(2);
    const double tramoViga = Actual().Num("ft");
    w.CB3->click();
    ASSERT_TRUE(w.CBViga->isChecked());
    w.CBColumna->click();
    EXPECT_EQ(Actual().Txt("vico"), "C");
    EXPECT_TRUE(w.PNodoI->isHidden());

    // The largest steel of the stations as the 11-section view shows them.
    w.CB11->click();
    double mayor = 0;
    for (int c = 1; c <= 11; ++c)
        mayor = std::max({mayor, std::stod(TextoCelda(w.SGSup, 3, c)), std::stod(TextoCelda(w.SgInf, 2, c))});
    const double tramoColumna = Actual().Num("ft");
    EXPECT_NEAR(tramoColumna, mayor, 0.005);
    EXPECT_GE(tramoColumna, tramoViga);

    // "&Predimensionar" in the dimensions dialog: a new section, the class kept.
    w.PideDimensiones = [] {
        shared::FDimG->BtPredimensionarClick();
        return shared::FDimG->result() == QDialog::Accepted;
    };
    w.BtDimClick();
    const Fila f = Actual();
    EXPECT_EQ(f.Ent("barr"), 2);
    EXPECT_EQ(f.Txt("vico"), "C");
    EXPECT_EQ(f.Txt("tipo"), "R");
    EXPECT_GT(f.Num("par1"), 0);
    EXPECT_NEAR(f.Num("par5"), f.Num("par2") - 0.03, 1e-9);
    EXPECT_EQ(w.Dimensiona.Ocupado, 0);

    // Every bar designed again by the window: the others are beams, the column stays one.
    w.DimensionaTodas();
    w.IniciaVista();
    for (const Fila& r : Registros(TablaGvx::DIMH))
        EXPECT_EQ(r.Txt("vico"), r.Ent("barr") == 2 ? "C" : "V") << r.Ent("barr");
}

TEST_F(GvxHormigon, TheDetailWindowAndTheSchedulesWithTheDetailingExportOpen)
{
    Muestra();
    Dimensiona();
    gvx::TFDimH& w = *gvx::FDimH;

    std::string titulo, barra, momento, normal;
    std::vector<std::string> cortadas{"not shown"};
    prueba::RespondeModal<shared::TFDimS>([&](shared::TFDimS* d) {
        titulo = T(d->windowTitle());
        barra = T(d->Edit5->text());
        momento = T(d->Label84->text());
        normal = T(d->Label85->text());
        cortadas = testsupport::EtiquetasCortadas(*d);
        d->reject();
    });
    w.SGSupDblClick(6);
    w.BSecSClick();
    EXPECT_EQ(titulo, "Detalle de Armaduras");
    EXPECT_EQ(cortadas, std::vector<std::string>{});
    EXPECT_EQ(barra, "1");
    EXPECT_EQ(momento, shared::FormatoDosDecimales(w.Dimensiona.Envolvente(1, 6).MSup));
    EXPECT_EQ(normal, "0.00");

    std::string planillas, pie;
    bool generados = false;
    prueba::RespondeModal<shared::TFPvc>([&](shared::TFPvc* p) {
        planillas = T(p->windowTitle());
        pie = T(p->DBEdit2->text());
        prueba::RespondeModal<shared::TFRuv>([&](shared::TFRuv* r) {
            r->CambiaCarpeta(dir.str());
            r->Edit1->setText("LOSA");
            generados = r->GeneraArchivos();
            r->reject();
        });
        p->BtRUV->click();
        p->reject();
    });
    w.BtPlanilla->click();
    EXPECT_EQ(planillas, "7 Vigas y 0 Columnas");
    // A new schedules record's footer names the grid program.
    EXPECT_EQ(pie, "GVX Plan Windows");
    EXPECT_EQ(Registros(TablaGvx::DIMV).size(), 7u);
    EXPECT_TRUE(Registros(TablaGvx::DIMC).empty());
    ASSERT_TRUE(generados) << Ultimo();
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "LOSA.PLA"), 7u * 1116);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "LOSA.DAT"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// F12 closes the open window; on a dimensioned project it opens the window on the table as it
// stands, here with a column made by hand, and only rebuilds the stations' cases. So does the next
// start of the program.
TEST_F(GvxHormigon, ClosingAndReopeningLoadsTheDesignWithoutBuildingItAgain)
{
    Muestra();
    Dimensiona();
    gvx::TFMain& m = Principal();
    Ve(3);
    shared::EnActual(Tabla(TablaGvx::DIMH), [](Fila& f) { f.Pon("vico", "C"); });
    const std::vector<Fila> antes = Registros(TablaGvx::DIMH);

    TeclaPrincipal(Qt::Key_F12);
    EXPECT_EQ(gvx::FDimH, nullptr);
    EXPECT_FALSE(m.DiHor->isChecked());
    EXPECT_EQ(shared::EstadoProyecto, 20);

    TeclaPrincipal(Qt::Key_F12);
    ASSERT_NE(gvx::FDimH, nullptr) << Ultimo();
    EXPECT_TRUE(m.DiHor->isChecked());
    EXPECT_EQ(shared::EstadoProyecto, 20);
    ExpectIguales(antes, Registros(TablaGvx::DIMH));
    EXPECT_GE(gvx::FDimH->Dimensiona.Envolvente(3, 6).HipInf, 1);

    m.close();
    ASSERT_EQ(gvx::FDimH, nullptr);
    Inicia({});
    Muestra();
    EXPECT_EQ(shared::EstadoProyecto, 20);
    EXPECT_EQ(Paneles()[1], "Dimensionado en Hormig\xF3n");
    TeclaPrincipal(Qt::Key_F12);
    ASSERT_NE(gvx::FDimH, nullptr) << Ultimo();
    ExpectIguales(antes, Registros(TablaGvx::DIMH));
    EXPECT_GE(gvx::FDimH->Dimensiona.Envolvente(3, 6).HipInf, 1);
    EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
}

// While the window is busy F12 does nothing; a grid with no concrete material is calculated and
// told so, and stays "Calculado".
TEST_F(GvxHormigon, NothingWhileBusyAndAMessageWithoutConcreteBars)
{
    Muestra();
    gvx::TFMain& m = Principal();
    {
        shared::TomaOcupado ocupado(m.Ocupado);
        m.DiHor->trigger();
    }
    EXPECT_EQ(gvx::FDimH, nullptr);
    EXPECT_EQ(shared::EstadoProyecto, 0);
    EXPECT_FALSE(m.DiHor->isChecked());

    QString texto = shared::FEdt->RTexto->toPlainText();
    ASSERT_EQ(texto.count(QStringLiteral("    H    ")), 1);
    shared::FEdt->RTexto->setPlainText(texto.replace(QStringLiteral("    H    "), QStringLiteral("    A    ")));
    TeclaPrincipal(Qt::Key_F12);
    EXPECT_EQ(gvx::FDimH, nullptr);
    EXPECT_FALSE(m.DiHor->isChecked());
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(mensajes.Textos(), std::vector<std::string>{"No Hay Barras definidas como Hormig\xF3n"});
    EXPECT_TRUE(Registros(TablaGvx::DIMH).empty());
}

} // namespace
