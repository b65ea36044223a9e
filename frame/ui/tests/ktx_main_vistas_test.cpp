#include "frame/ui/ktx_main.h"

#include "desktop/tests/principal_prueba.h"
#include "frame/ui/ktx_edt.h"
#include "frame/ui/ktx_vistas.h"
#include "platform/core/file_io.h"
#include "platform/core/ui_services.h"
#include "testdata/support/qt_application.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QImage>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using ktx::TablaKtx;

class PrincipalConVistas : public prueba::PrincipalSobreProyecto {
protected:
    static QMdiSubWindow* Marco(QWidget* vista) { return qobject_cast<QMdiSubWindow*>(vista->parentWidget()); }
    // The project calculated, and the bar view opened on its results.
    void CalculaYAbreLaVistaDeBarras()
    {
        principal->CCal->trigger();
        ASSERT_EQ(shared::EstadoProyecto, 10);
        principal->EBar->trigger();
        QCoreApplication::processEvents();
    }
};

TEST_F(PrincipalConVistas, ViewActionsOpenRaiseAndCloseTheViews)
{
    ASSERT_EQ(shared::EstadoProyecto, 0);
    EXPECT_TRUE(principal->ENod->isEnabled());
    EXPECT_TRUE(principal->EGra->isEnabled());
    EXPECT_TRUE(principal->AcImprimir->isEnabled());
    EXPECT_FALSE(principal->DiHor->isEnabled());

    // A view opened before any check checks the text first.
    principal->ENod->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(ktx::FNod, nullptr);
    EXPECT_EQ(shared::EstadoProyecto, 5);
    EXPECT_TRUE(principal->ENod->isChecked());
    ASSERT_NE(Marco(ktx::FNod), nullptr);
    EXPECT_EQ(Marco(ktx::FNod)->mdiArea(), principal->Areas);
    EXPECT_EQ(ktx::FNod->DBGNod->Modelo().rowCount(), 4);
    EXPECT_FALSE(ktx::FNod->DBGNodR->isVisible());

    principal->CCal->trigger();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    principal->ECaN->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(ktx::FCan, nullptr);
    EXPECT_EQ(ktx::FCan->CBEstado->count(), 2);
    EXPECT_EQ(principal->Areas->currentSubWindow(), Marco(ktx::FCan));

    // F3 brings the node view back; its activation shows the results of its node.
    principal->CvNodos->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(principal->Areas->currentSubWindow(), Marco(ktx::FNod));
    EXPECT_TRUE(ktx::FNod->DBGNodR->isVisible());
    EXPECT_EQ(ktx::FNod->DBGNodR->Modelo().rowCount(), 5);
    // Left, the node-load view lifts its filter of state 1: the load of state 2 shows.
    EXPECT_EQ(ktx::FCan->DBGCaN->Modelo().rowCount(), 1);

    principal->ENod->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(ktx::FNod, nullptr);
    EXPECT_FALSE(principal->ENod->isChecked());

    principal->CvBarras->trigger();
    principal->EApo->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(ktx::FBar, nullptr);
    ASSERT_NE(ktx::FApo, nullptr);
    principal->WCer->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(ktx::FBar, nullptr);
    EXPECT_EQ(ktx::FApo, nullptr);
    EXPECT_EQ(ktx::FCan, nullptr);
    EXPECT_EQ(shared::Cerrando, 0);
    for (QAction* a : {principal->ENod, principal->EBar, principal->EApo, principal->ECaN})
        EXPECT_FALSE(a->isChecked());
    for (const char* archivo : {"NOD.PAR", "NODR.PAR", "BAR.PAR", "BARR.PAR", "APO.PAR", "APOR.PAR", "CAN.PAR"})
        EXPECT_EQ(std::filesystem::file_size(programa.path() / archivo), 4440u) << archivo;
}

// How often a grid read its rows: every reading announces the columns' headers again (or resets
// the model when the columns changed). A table closed empties the grid, columns and all, without
// reading anything.
class Lecturas {
public:
    explicit Lecturas(const platform::TDataSetTableModel& modelo)
    {
        QObject::connect(&modelo, &QAbstractItemModel::headerDataChanged, &contexto_,
                         [this](Qt::Orientation o, int, int) { veces += o == Qt::Horizontal; });
        QObject::connect(&modelo, &QAbstractItemModel::modelReset, &contexto_,
                         [this, &modelo] { veces += modelo.columnCount() > 0; });
    }
    int veces = 0;

private:
    QObject contexto_;
};

// The numbers a grid shows in a column, row by row.
std::vector<double> Columna(const platform::TDBGridQMX& grilla, const char* campo)
{
    const platform::TDataSetTableModel& m = grilla.Modelo();
    const int c = m.ColumnOfField(&grilla.DataSet()->FieldByName(campo));
    std::vector<double> valores;
    for (int r = 0; r < m.rowCount(); ++r)
        valores.push_back(std::stod(m.CellText(r, c)));
    return valores;
}

// A field of the records of a table whose `clave` is `valor` (and, when given, whose logical
// `bandera` is true), in table order, read by walking the whole table.
std::vector<double> Registros(shared::TablaTrabajo& tabla, const char* clave, int valor, const char* campo,
                              const char* bandera = nullptr)
{
    std::vector<double> valores;
    tabla.Recorre([&](const shared::Fila& f) {
        if (f.Ent(clave) == valor && (!bandera || f.Log(bandera)))
            valores.push_back(f.Num(campo));
    });
    return valores;
}

void ExpectCerca(const std::vector<double>& vistos, const std::vector<double>& esperados, double tolerancia)
{
    ASSERT_EQ(vistos.size(), esperados.size());
    for (std::size_t i = 0; i < vistos.size(); ++i)
        EXPECT_NEAR(vistos[i], esperados[i], tolerancia) << i;
}

// The restriction view's sums of hypothesis h (1 ..): X, Y.
std::vector<double> Sumas(const QTableWidget& sumas, int h)
{
    return {std::stod(testsupport::TextoCelda(&sumas, h, 1)), std::stod(testsupport::TextoCelda(&sumas, h, 2))};
}

// Every load of the project's text doubled in the editor, which leaves the project changed.
void DoblaLasCargas()
{
    QString texto = ktx::FEdt->RTexto->toPlainText();
    texto.replace(QStringLiteral("1    1    20   -Y"), QStringLiteral("1    1    40   -Y"));
    texto.replace(QStringLiteral("2    1    5    +X"), QStringLiteral("2    1    10   +X"));
    texto.replace(QStringLiteral("2    1000    0    0"), QStringLiteral("2    2000    0    0"));
    ktx::FEdt->RTexto->setPlainText(texto);
    QCoreApplication::processEvents();
}

// F11 with the bar, node and restriction views open (none of them the active window): the run
// rewrites the tables, and each view's result grid shows the new results of its own bar, node or
// restriction, after the run; the bar and node grids read them once. Every load doubled doubles every result of the linear
// calculation. The sums of the reactions balance the loads: 2 t/m over the 6 m beam (state 1) and
// 0.5 t/m over the 4 m left column plus 1 t at node 2 along X (state 2); hypotheses 1, 1+2, 1-2.
TEST_F(PrincipalConVistas, OpenViewsShowTheNewResultsOfTheirRecordOnceAfterF11)
{
    principal->CCal->trigger();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    principal->EApo->trigger();
    principal->EBar->trigger();
    principal->ENod->trigger();
    QCoreApplication::processEvents();
    ASSERT_NE(ktx::FApo, nullptr);
    ASSERT_NE(ktx::FBar, nullptr);
    ASSERT_NE(ktx::FNod, nullptr);
    const std::vector<std::vector<double>> sumas{{0, 12}, {-3, 12}, {3, 12}};
    for (int h = 1; h <= 3; ++h)
        ExpectCerca(Sumas(*ktx::FApo->SGSum, h), sumas[static_cast<std::size_t>(h - 1)], 0.005);
    // The views on the last bar and node, where the tables stand after the check rewrote them.
    platform::TDataSet& bar = dm->Tabla(TablaKtx::BAR).DataSet();
    platform::TDataSet& nod = dm->Tabla(TablaKtx::NOD).DataSet();
    bar.Last();
    nod.Last();
    principal->CvBarras->trigger();
    QCoreApplication::processEvents();
    const std::vector<double> momentos = Columna(*ktx::FBar->DBGBarR, "PT06");
    ASSERT_EQ(momentos.size(), 5u);

    DoblaLasCargas();
    ASSERT_EQ(shared::EstadoProyecto, 1);

    Lecturas barras(ktx::FBar->DBGBarR->Modelo());
    Lecturas nodos(ktx::FNod->DBGNodR->Modelo());
    principal->CCal->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    EXPECT_NE(principal->Areas->currentSubWindow(), Marco(ktx::FBar));
    EXPECT_NE(principal->Areas->currentSubWindow(), Marco(ktx::FNod));
    EXPECT_NE(principal->Areas->currentSubWindow(), Marco(ktx::FApo));
    EXPECT_EQ(barras.veces, 1);
    EXPECT_EQ(nodos.veces, 1);

    const int barra = static_cast<int>(bar.FieldByName("BARR").AsInteger());
    const int nodo = static_cast<int>(nod.FieldByName("NODO").AsInteger());
    ASSERT_EQ(barra, 3);
    const std::vector<double> nuevos = Columna(*ktx::FBar->DBGBarR, "PT06");
    ExpectCerca(nuevos, Registros(dm->Tabla(TablaKtx::SBN), "BARR", barra, "PT06", "MOME"), 0.005);
    ASSERT_EQ(nuevos.size(), momentos.size());
    for (std::size_t i = 0; i < momentos.size(); ++i)
        EXPECT_NEAR(nuevos[i], 2 * momentos[i], 0.011) << i;
    const std::vector<double> corrimientos = Columna(*ktx::FNod->DBGNodR, "DEFX");
    EXPECT_EQ(corrimientos.size(), 5u);
    ExpectCerca(corrimientos, Registros(dm->Tabla(TablaKtx::DEN), "NODO", nodo, "DEFX"), 0.0005);

    const int apoyo = static_cast<int>(dm->Tabla(TablaKtx::APO).DataSet().FieldByName("APOY").AsInteger());
    const std::vector<double> reaccionesX = Columna(*ktx::FApo->DBGApoR, "REAX");
    EXPECT_EQ(reaccionesX.size(), 5u);
    ExpectCerca(reaccionesX, Registros(dm->Tabla(TablaKtx::APOR), "APOY", apoyo, "REAX"), 0.005);
    for (int h = 1; h <= 3; ++h)
        ExpectCerca(Sumas(*ktx::FApo->SGSum, h),
                    {2 * sumas[static_cast<std::size_t>(h - 1)][0], 2 * sumas[static_cast<std::size_t>(h - 1)][1]}, 0.005);
}

// The run's progress box, the check's too while it lives: it lets the message loop run at every
// step, and tells whether it is running it.
class PasosDelCalculo : public platform::ProgressBox {
public:
    explicit PasosDelCalculo(ktx::TFMain& principal, ktx::TDM1& dm) : principal_(principal), dm_(dm)
    {
        platform::setProgressBox(this);
        principal_.Conecta(dm_, *this);
    }
    ~PasosDelCalculo() override
    {
        platform::setProgressBox(nullptr);
        principal_.Conecta(dm_, platform::progressBox());
    }
    PasosDelCalculo(const PasosDelCalculo&) = delete;
    PasosDelCalculo& operator=(const PasosDelCalculo&) = delete;

    void Muestra(const std::string&) override {}
    void MuestraPaso(const std::string&) override
    {
        enPaso = true;
        QCoreApplication::processEvents();
        enPaso = false;
    }
    void Cierra() override {}
    bool enPaso = false;

private:
    ktx::TFMain& principal_;
    ktx::TDM1& dm_;
};

// What the windows of the MDI area did while the message loop ran between two steps of a run,
// and what they painted otherwise.
class Registro : public QObject {
public:
    explicit Registro(const PasosDelCalculo& pasos) : pasos_(pasos) {}
    void Observa(QWidget& area)
    {
        for (QWidget* w : area.findChildren<QWidget*>())
            w->installEventFilter(this);
    }
    void Observa(const platform::TDataSetTableModel& modelo)
    {
        connect(&modelo, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int, int) {
            lecturasEnPasos += o == Qt::Horizontal && pasos_.enPaso;
        });
    }
    int pintadas = 0;
    int pintadasEnPasos = 0;
    int lecturasEnPasos = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++(pasos_.enPaso ? pintadasEnPasos : pintadas);
        return false;
    }

private:
    const PasosDelCalculo& pasos_;
};

// F11 with the bar view open: between the steps of the check and the run, which rewrite the
// tables, nothing of the MDI area is painted and no grid reads a table; once it is over, the
// windows are painted and each grid has read its table once, the bar view's results grid the
// doubled results of its bar, standing on their first row.
TEST_F(PrincipalConVistas, F11PaintsTheViewsAndReadsTheirTablesOnceItIsOver)
{
    PasosDelCalculo pasos(*principal, *dm);
    CalculaYAbreLaVistaDeBarras();
    ASSERT_NE(ktx::FBar, nullptr);
    platform::TDataSet& bar = dm->Tabla(TablaKtx::BAR).DataSet();
    bar.Last();
    QCoreApplication::processEvents();
    const std::vector<double> momentos = Columna(*ktx::FBar->DBGBarR, "PT06");
    ASSERT_EQ(momentos.size(), 5u);
    DoblaLasCargas();
    ASSERT_EQ(shared::EstadoProyecto, 1);

    Registro registro(pasos);
    registro.Observa(*principal->Areas);
    registro.Observa(ktx::FBar->DBGBar->Modelo());
    registro.Observa(ktx::FBar->DBGBarR->Modelo());
    Lecturas barras(ktx::FBar->DBGBar->Modelo());
    Lecturas resultados(ktx::FBar->DBGBarR->Modelo());
    principal->CCal->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(registro.pintadasEnPasos, 0);
    EXPECT_EQ(registro.lecturasEnPasos, 0);
    EXPECT_GT(registro.pintadas, 0);
    EXPECT_EQ(barras.veces, 1);
    EXPECT_EQ(resultados.veces, 1);

    ASSERT_EQ(bar.FieldByName("BARR").AsInteger(), 3);
    const std::vector<double> nuevos = Columna(*ktx::FBar->DBGBarR, "PT06");
    ExpectCerca(nuevos, Registros(dm->Tabla(TablaKtx::SBN), "BARR", 3, "PT06", "MOME"), 0.005);
    ASSERT_EQ(nuevos.size(), momentos.size());
    for (std::size_t i = 0; i < momentos.size(); ++i)
        EXPECT_NEAR(nuevos[i], 2 * momentos[i], 0.011) << i;
    EXPECT_EQ(ktx::FBar->DBGBarR->Modelo().CurrentRow(), 0);
    EXPECT_NEAR(dm->Tabla(TablaKtx::SBN).DataSet().FieldByName("PT06").AsFloat(), nuevos[0], 0.005);
}

// The steps the disk is asked for, in order, and how many had been asked for at each paint of the
// windows watched.
class PasosYPinturas : public QObject, public platform::FileFaults {
public:
    int Before(platform::FileStep step, std::string_view) override
    {
        std::lock_guard lock(mutex_);
        pasos.push_back(step);
        return 0;
    }
    void Observa(QWidget& ventana)
    {
        ventana.installEventFilter(this);
        for (QWidget* w : ventana.findChildren<QWidget*>())
            w->installEventFilter(this);
    }
    std::vector<platform::FileStep> pasos;
    std::vector<std::size_t> pinturas;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            std::lock_guard lock(mutex_);
            pinturas.push_back(pasos.size());
        }
        return false;
    }

private:
    std::mutex mutex_;
};

// F11 with the bar view open paints the view while the disk confirms the tables the run wrote, not
// once it has: the view's first paint comes after the syncs of the tables were asked for, before
// the new versions of the tables written whole are put in their places, and before F11 returns,
// which leaves nothing of the view to paint. The view then shows the doubled results.
TEST_F(PrincipalConVistas, F11PaintsTheViewsWhileTheDiskConfirmsTheTables)
{
    CalculaYAbreLaVistaDeBarras();
    ASSERT_NE(ktx::FBar, nullptr);
    // On the last bar, where the table stands after the check rewrote it.
    dm->Tabla(TablaKtx::BAR).DataSet().Last();
    QCoreApplication::processEvents();
    const std::vector<double> momentos = Columna(*ktx::FBar->DBGBarR, "PT06");
    ASSERT_EQ(momentos.size(), 5u);
    DoblaLasCargas();
    ASSERT_EQ(shared::EstadoProyecto, 1);

    PasosYPinturas registro;
    registro.Observa(*Marco(ktx::FBar));
    {
        platform::ScopedFileFaults seam(registro);
        principal->CCal->trigger();
    }
    ASSERT_EQ(shared::EstadoProyecto, 10);
    ASSERT_FALSE(registro.pinturas.empty()) << "the bar view was not painted during F11";
    const std::size_t primera = registro.pinturas.front();
    ASSERT_GT(primera, 0u);
    EXPECT_EQ(registro.pasos[primera - 1], platform::FileStep::Sync);
    const auto renombre = std::find(registro.pasos.begin() + static_cast<std::ptrdiff_t>(primera),
                                    registro.pasos.end(), platform::FileStep::Rename);
    EXPECT_NE(renombre, registro.pasos.end()) << "painted after the tables were put in place";
    const std::size_t pintadas = registro.pinturas.size();
    QCoreApplication::processEvents();
    EXPECT_EQ(registro.pinturas.size(), pintadas) << "the bar view was painted again once F11 was over";
    const std::vector<double> nuevos = Columna(*ktx::FBar->DBGBarR, "PT06");
    ASSERT_EQ(nuevos.size(), momentos.size());
    for (std::size_t i = 0; i < momentos.size(); ++i)
        EXPECT_NEAR(nuevos[i], 2 * momentos[i], 0.011) << i;
}

// The run's painting is held back until it is over, then only what the run changed is painted:
// what the screen shows of the status bar and of the bar view's results, after F11 on a changed
// text, is what they draw now, with the new state and the bar's new results.
TEST_F(PrincipalConVistas, AfterF11TheScreenShowsWhatTheRunChanged)
{
    CalculaYAbreLaVistaDeBarras();
    ASSERT_NE(ktx::FBar, nullptr);
    DoblaLasCargas();
    ASSERT_EQ(shared::EstadoProyecto, 1);
    const QImage antes = ktx::FBar->DBGBarR->grab().toImage();

    principal->CCal->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    ASSERT_NE(ktx::FBar->DBGBarR->grab().toImage(), antes) << "the bar's results did not change";
    const QImage pantalla = principal->screen()->grabWindow(principal->winId()).toImage();
    for (QWidget* w : {static_cast<QWidget*>(principal->SBMain), static_cast<QWidget*>(ktx::FBar->DBGBarR)}) {
        const QImage dibujo = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect lugar(w->mapTo(principal.get(), QPoint(0, 0)), dibujo.size());
        const QRect editor(ktx::FEdt->mapTo(principal.get(), QPoint(0, 0)), ktx::FEdt->size());
        ASSERT_FALSE(lugar.intersects(editor)) << w->metaObject()->className() << " lies under the editor";
        EXPECT_EQ(pantalla.copy(lugar).convertToFormat(QImage::Format_RGB32), dibujo) << w->metaObject()->className();
    }
}

// F11 checks the text with the editor in front and the focus on its text. Focus already there stays
// there, without leaving it even for a moment; focus on the messages or on a view goes to the text.
TEST_F(PrincipalConVistas, F11KeepsTheFocusInTheEditorOrBringsItThere)
{
    CalculaYAbreLaVistaDeBarras();
    ASSERT_NE(ktx::FBar, nullptr);
    QApplication::setActiveWindow(principal.get());
    struct Caso {
        const char* donde;
        QWidget* antes;
        QWidget* despues;
    };
    const Caso casos[] = {
        {"the text", ktx::FEdt->RTexto, ktx::FEdt->RTexto},
        {"the messages", ktx::FEdt->RHint, ktx::FEdt->RTexto},
        {"the bar view", ktx::FBar->DBGBar, ktx::FEdt->RTexto},
    };
    for (const Caso& c : casos) {
        QWidget* marco = c.antes;
        while (!qobject_cast<QMdiSubWindow*>(marco))
            marco = marco->parentWidget();
        principal->Areas->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(marco));
        c.antes->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), c.antes) << c.donde;
        testsupport::CuentaEventos salidas(c.antes, QEvent::FocusOut);
        shared::EstadoProyecto = 0;
        principal->CCal->trigger();
        QCoreApplication::processEvents();
        ASSERT_EQ(shared::EstadoProyecto, 10) << c.donde;
        EXPECT_EQ(QApplication::focusWidget(), c.despues) << c.donde;
        EXPECT_EQ(principal->Areas->activeSubWindow(), ktx::FEdt) << c.donde;
        if (c.antes == c.despues)
            EXPECT_EQ(salidas.veces, 0) << c.donde;
    }
}

} // namespace

