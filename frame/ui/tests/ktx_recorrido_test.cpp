// The whole program on the data module's tables, in a fresh program folder: start, check and
// calculate the example, look at it through the views, the drawing window and the report, close it
// into its archive, and start again on it.

#include "desktop/tests/programa_fixture.h"

#include "platform/ui/data_grid.h"
#include "engine/dbf/tz_error.h"
#include "frame/ui/ktx_gra.h"
#include "frame/ui/ktx_gra_d.h"
#include "frame/ui/ktx_pri.h"
#include "output/impreso.h"
#include "structure/data/esquemas_portico.h"
#include "structure/lang/lineas.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

namespace fs = std::filesystem;
using ktx::TablaKtx;
using prueba::ProgramaPrueba;
using prueba::RespondeModal;
using prueba::Salida;

// The reactions of the APOR table, row by row.
std::vector<std::vector<double>> Reacciones(ktx::TDM1& dm)
{
    std::vector<std::vector<double>> filas;
    dm.Tabla(TablaKtx::APOR).Recorre([&](const shared::Fila& f) {
        filas.push_back({double(f.Ent("hipo")), double(f.Ent("apoy")), f.Num("reax"), f.Num("reay"), f.Num("reag")});
    });
    return filas;
}

class Recorrido : public ProgramaPrueba {
protected:
    void SetUp() override
    {
        tz::ResetErrorState();
        ProgramaPrueba::SetUp();
    }

    static QMdiSubWindow* Marco(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
};

TEST_F(Recorrido, StartCalculateViewDrawPrintCloseAndReopen)
{
    // Start-up: the data module, the value panel, the preview window and a printer to a PDF file.
    EXPECT_NE(ktx::FGraD, nullptr);
    EXPECT_NE(shared::FImpreso, nullptr);
    EXPECT_EQ(&platform::Printer(), static_cast<platform::TPrinter*>(&programa->Impresora()));
    Muestra();
    EXPECT_EQ(ktx::FEdt->Lineas(), shared::LeeTextoProyecto((proyectos / "PORTICO.KTX").string()).Lineas());
    EXPECT_TRUE(fs::exists(proyectos / "PORTICO_NOD.DBF"));

    Calcula();
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"PORTICO", "Calculado", "4 Nodos   3 Barras"}));
    const ktx::TKantra& m = *Principal().Calculo->Modelo;
    // Hypothesis 2 holds the wind (0.5 t/m on the 4 m column), the 1 t at node 2 and the 2 t/m on
    // the 6 m beam: the two fixed supports take 3 t across and 12 t up between them.
    ASSERT_EQ(m.NumApoyos, 2);
    EXPECT_NEAR(std::abs(m.Reacciones.RX(2, 1) + m.Reacciones.RX(2, 2)), 3.0, 1e-6);
    EXPECT_NEAR(std::abs(m.Reacciones.RY(2, 1) + m.Reacciones.RY(2, 2)), 12.0, 1e-6);
    const double ry1 = m.Reacciones.RY(2, 1);
    const auto reacciones = Reacciones(programa->Datos());
    ASSERT_FALSE(reacciones.empty());

    // The views show the results.
    Principal().ENod->trigger();
    Principal().EBar->trigger();
    Principal().EApo->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(ktx::FNod, nullptr);
    ASSERT_NE(ktx::FBar, nullptr);
    ASSERT_NE(ktx::FApo, nullptr);
    EXPECT_EQ(ktx::FNod->DBGNod->Modelo().rowCount(), 4);
    EXPECT_EQ(ktx::FNod->DBGNodR->Modelo().rowCount(), 5);
    EXPECT_EQ(ktx::FBar->DBGBar->Modelo().rowCount(), 3);
    EXPECT_GT(ktx::FBar->DBGBarR->Modelo().rowCount(), 0);

    // The drawing window opens in the MDI area; a click three tenths along the beam (nearer its
    // middle than a quarter of its length) picks node 2 and bar 2, and the node and bar views follow.
    Principal().EGra->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(ktx::FGra, nullptr);
    EXPECT_TRUE(Principal().EGra->isChecked());
    EXPECT_TRUE(ktx::FGra->AcAnima->isEnabled());
    ASSERT_NE(Marco(ktx::FGra), nullptr);
    EXPECT_EQ(Marco(ktx::FGra)->mdiArea(), Principal().Areas);
    Marco(ktx::FGra)->resize(700, 480);
    Principal().Areas->setActiveSubWindow(Marco(ktx::FGra));
    ktx::FGra->AcMom->trigger();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Principal().grab().isNull());
    ktx::TDibujoKtx& d = ktx::FGra->Dibujo;
    const double x = m.NodoX[2] + 0.3 * (m.NodoX[3] - m.NodoX[2]);
    const double y = m.NodoY[2] + 0.3 * (m.NodoY[3] - m.NodoY[2]);
    ktx::FGra->PBMouseUp(d.PixelX(x), d.PixelY(y));
    platform::TDataSet& nod = programa->Datos().Tabla(TablaKtx::NOD).DataSet();
    platform::TDataSet& bar = programa->Datos().Tabla(TablaKtx::BAR).DataSet();
    EXPECT_EQ(nod.FieldByName("NODO").AsInteger(), 2);
    EXPECT_EQ(bar.FieldByName("BARR").AsInteger(), 2);
    EXPECT_EQ(ktx::FBar->LBnro->text(), "Barra : 2");
    EXPECT_EQ(ktx::FNod->DBGNodR->Modelo().rowCount(), 5);

    Principal().SBMain->clearMessage();
    Principal().CvGrafico->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(Principal().Areas->currentSubWindow(), Marco(ktx::FGra));
    EXPECT_TRUE(Principal().grab().save(QStringLiteral(KTX_BINARY_DIR "/ktx_principal_grafico.png")));

    // The report: on the screen through the preview window, then on the printer. Without an
    // installed printer the user names the PDF, the project's own proposed, and is told where it went.
    bool vistaPrevia = false;
    RespondeModal<shared::TFImpreso>([&](shared::TFImpreso* v) {
        vistaPrevia = v == shared::FImpreso;
        v->reject();
    });
    bool informe = false;
    RespondeModal<ktx::TFPri>([&](ktx::TFPri* p) {
        informe = true;
        p->Button1->click();
        p->BitBtn3->click();
        p->Button2->click();
    });
    const std::filesystem::path pdf = dir.path() / "informe.pdf";
    dialogos.respuestas = {pdf.string()};
    Principal().AcImprimir->trigger();
    EXPECT_TRUE(informe);
    EXPECT_TRUE(vistaPrevia);
    ASSERT_TRUE(programa->Impresora().PrintsToPdf());
    ASSERT_FALSE(dialogos.pedidos.empty());
    EXPECT_EQ(platform::systemPath(dialogos.pedidos.back().fileName), proyectos / "PORTICO.PDF");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "KTX.PDF"));
    EXPECT_EQ(prueba::LeeArchivo(pdf).substr(0, 5), "%PDF-");
    if (!Salida("command -v pdftotext").empty()) {
        const auto texto = Salida("pdftotext -f 1 -l 1 '" + pdf.string() + "' -");
        EXPECT_NE(std::find(texto.begin(), texto.end(), "Proyecto : PORTICO"), texto.end());
    }
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_NE(mensajes.mostrados[0].texto.find(pdf.string()), std::string::npos) << mensajes.mostrados[0].texto;
    mensajes.mostrados.clear();

    // F6 again closes the drawing window; closing the program packs the calculated project.
    Principal().EGra->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(ktx::FGra, nullptr);
    EXPECT_FALSE(Principal().EGra->isChecked());
    Principal().EGra->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(ktx::FGra, nullptr);
    Principal().close();
    EXPECT_EQ(ktx::FGra, nullptr);
    EXPECT_TRUE(mensajes.mostrados.empty()) << mensajes.mostrados.front().texto;
    const std::set<std::string> esperadas = Archivados();
    EXPECT_EQ(prueba::ListaZip(proyectos / "PORTICO.KRW"), esperadas);
    EXPECT_TRUE(esperadas.count("PORTICO_APOR.DBF"));
    EXPECT_EQ(prueba::Archivos(proyectos), (std::set<std::string>{"PORTICO.KTX", "PORTICO.KRW"}));
    programa.reset();

    // A second start reopens the project calculated, with the same results.
    const std::string aviso = shared::IniciaContexto(shared::kKtx, dir.str() + "/", {});
    ASSERT_EQ(aviso, "");
    programa = std::make_unique<ktx::ProgramaKtx>(aviso);
    platform::setMessageBoxService(&mensajes);
    Muestra();
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"PORTICO", "Calculado", "4 Nodos   3 Barras"}));
    // The tables keep six decimals.
    EXPECT_NEAR(Principal().Calculo->Modelo->Reacciones.RY(2, 1), ry1, 1e-6);
    EXPECT_EQ(Reacciones(programa->Datos()), reacciones);
    Principal().CvNodos->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(ktx::FNod, nullptr);
    EXPECT_EQ(ktx::FNod->DBGNodR->Modelo().rowCount(), 5);
    Principal().EGra->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(ktx::FGra, nullptr);
    EXPECT_GT(ktx::FGra->CBEstado->count(), 1);
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_F(Recorrido, TheDrawingWindowChecksAnUncheckedProjectFirst)
{
    Muestra();
    ASSERT_EQ(shared::EstadoProyecto, 0);
    Principal().CvGrafico->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(shared::EstadoProyecto, 5);
    ASSERT_NE(ktx::FGra, nullptr);
    EXPECT_TRUE(Principal().EGra->isChecked());
    // The mouse over its toolbar button brings it back to the front.
    Principal().Areas->setActiveSubWindow(ktx::FEdt);
    QWidget* boton = Principal().TBIng->widgetForAction(Principal().EGra);
    QMouseEvent mueve(QEvent::MouseMove, QPointF(2, 2), boton->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(boton, &mueve);
    EXPECT_EQ(Principal().Areas->activeSubWindow(), Marco(ktx::FGra));
    // Closing every window closes it first.
    Principal().WCer->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(ktx::FGra, nullptr);
    EXPECT_FALSE(Principal().EGra->isChecked());
}

} // namespace
