// ZMX's steel design from its main window: "&Acero" over the example tower, the profile and bolts
// editors of the "&Dimensionamiento" menu, and the messages of a project that cannot be designed.

#include "desktop/tests/programa_prueba.h"
#include "platform/ui/dataset_table_model.h"
#include "structure/lang/lineas.h"
#include "structure/lang/texto_generado.h"
#include "testdata/support/files.h"
#include "testdata/support/qt_application.h"
#include "truss/core/zmx_vars.h"
#include "truss/steel/tests/zmx_acero_prueba.h"
#include "truss/ui/zmx_bul.h"
#include "truss/ui/zmx_dima.h"
#include "truss/ui/zmx_per.h"
#include "truss/ui/zmx_programa.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <algorithm>
#include <set>

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

using zmx::TablaZmx;

struct PruebaZmx {
    using Programa = zmx::ProgramaZmx;
    static constexpr const char* Ejemplo = "TORRE.ZMX";
    static std::string IniciaContexto(const std::string& dir, const std::vector<std::string>& argumentos)
    {
        return zmx::IniciaContextoZmx(dir, argumentos);
    }
};

// The example tower with its steel design data: the legs and diagonals to be chosen among angles,
// the head ring given as a tube; norm, bolts and steel factors given.
struct TextoTorre : aceroprueba::TorreAcero {
    using TorreAcero::Texto;
};

class AceroZmx : public prueba::ProgramaEn<PruebaZmx> {
protected:
    platform::TDataSet& Dima() const { return programa->Datos().Tabla(TablaZmx::DIMA).DataSet(); }

    // The profile and bolts tables of the program folder, as the user keeps them.
    void Tablas()
    {
        aceroprueba::AgregaPerfiles(programa->Datos().Tabla(TablaZmx::ACE), aceroprueba::kCatalogo);
        aceroprueba::AgregaBulones(programa->Datos().Tabla(TablaZmx::BUL), aceroprueba::kBulones);
    }
};

TEST_F(AceroZmx, F11ThenAceroDesignsTheTowerOnceThenLoadsItAndClosesBelowDimensionado)
{
    shared::EscribeTexto((proyectos / "TORRE.ZMX").string(), TextoTorre::Texto());
    Muestra();
    Tablas();
    zmx::TFMain& m = Principal();
    for (QAction* a : {m.ADimA, m.AcPer, m.EdBul})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    TeclaPrincipal(Qt::Key_F11);
    ASSERT_EQ(shared::EstadoProyecto, 10) << Ultimo();

    m.resize(1400, 860);
    m.ADimA->trigger();
    ASSERT_NE(zmx::FDimA, nullptr) << Ultimo();
    EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
    EXPECT_EQ(shared::EstadoProyecto, 20);
    EXPECT_EQ(Paneles(), (std::vector<std::string>{"TORRE", "Dimensionado", "8 Nodos   13 Barras"}));
    EXPECT_TRUE(m.ADimA->isChecked());
    EXPECT_FALSE(m.Ocupado.Activo());
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(zmx::FDimA->parentWidget()), nullptr);
    EXPECT_EQ(zmx::FDimA->DBGDimA->Modelo().rowCount(), 13);
    // The ring keeps its tube; the angles of the legs and diagonals are one, chosen, above the
    // lightest; every bar was checked. The window stands on the first bar.
    std::set<int> angulos;
    for (Dima().First(); !Dima().Eof(); Dima().Next()) {
        const int sc = static_cast<int>(Dima().FieldByName("sc").AsInteger());
        EXPECT_GT(Dima().FieldByName("sapl").AsFloat(), 0) << Dima().FieldByName("desc").AsInteger();
        if (Dima().FieldByName("bs").AsInteger() == 2) {
            EXPECT_EQ(Dima().FieldByName("cperf").AsString(), "TUBO 60.3 x 3.2");
            continue;
        }
        EXPECT_EQ(Dima().FieldByName("sg").AsInteger(), 1);
        angulos.insert(sc);
    }
    ASSERT_EQ(angulos.size(), 1u);
    EXPECT_GT(*angulos.begin(), 1);
    zmx::FDimA->IniciaVista();
    EXPECT_EQ(Dima().FieldByName("desc").AsInteger(), 1);

    auto* sub = qobject_cast<QMdiSubWindow*>(zmx::FDimA->parentWidget());
    sub->move(0, 0);
    m.Areas->setActiveSubWindow(sub);
    m.SBMain->clearMessage();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m.grab().save(QStringLiteral(KTX_BINARY_DIR "/zmx_acero.png")));

    // The mouse over the steel button brings the open steel window to the front.
    m.CvTexto->trigger();
    ASSERT_EQ(m.Areas->activeSubWindow(), shared::FEdt);
    QWidget* boton = m.TBIng->widgetForAction(m.ADimA);
    QMouseEvent mueve(QEvent::MouseMove, QPointF(2, 2), boton->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(boton, &mueve);
    EXPECT_EQ(m.Areas->activeSubWindow(), sub);

    // The same action closes the window; the next one only loads the design: an edit of the steel
    // table survives it, which a new design would have built anew.
    m.ADimA->trigger();
    EXPECT_EQ(zmx::FDimA, nullptr);
    EXPECT_FALSE(m.ADimA->isChecked());
    Dima().First();
    Dima().Edit();
    Dima().FieldByName("desb").SetAsString("Pata editada");
    Dima().Post();
    TeclaPrincipal(Qt::Key_F12);
    ASSERT_NE(zmx::FDimA, nullptr);
    EXPECT_EQ(shared::EstadoProyecto, 20);
    Dima().First();
    EXPECT_EQ(Dima().FieldByName("desb").AsString(), "Pata editada");

    // A bar picked in the drawing: the window goes to its record; one it lacks moves nothing.
    programa->Dimensionado.BarraElegida(5);
    EXPECT_EQ(Dima().FieldByName("barr").AsInteger(), 5);
    programa->Dimensionado.BarraElegida(99);
    EXPECT_EQ(Dima().FieldByName("barr").AsInteger(), 5);

    // The text changed: the design no longer holds and its window goes.
    shared::EstadoProyecto = 1;
    m.MuestraEstado();
    EXPECT_EQ(zmx::FDimA, nullptr);
    EXPECT_FALSE(m.ADimA->isChecked());
}

// A connection passes only when bolts were verified for it. The tower designed with an empty
// bolts table shows its first bar's connection failed and says why; a bolt added through the bolts
// editor is chosen at the next check of a bar in the open window, and then the connection passes.
TEST_F(AceroZmx, AConnectionPassesOnlyWithVerifiedBoltsEvenAfterTheBoltsTableChanges)
{
    shared::EscribeTexto((proyectos / "TORRE.ZMX").string(), TextoTorre::Texto());
    Muestra();
    aceroprueba::AgregaPerfiles(programa->Datos().Tabla(TablaZmx::ACE), aceroprueba::kCatalogo);
    TeclaPrincipal(Qt::Key_F11);
    ASSERT_EQ(shared::EstadoProyecto, 10) << Ultimo();
    Principal().ADimA->trigger();
    ASSERT_NE(zmx::FDimA, nullptr) << Ultimo();
    zmx::TFDimA& w = *zmx::FDimA;
    for (Dima().First(); !Dima().Eof(); Dima().Next()) {
        EXPECT_FALSE(Dima().FieldByName("veu").AsBoolean()) << Dima().FieldByName("desc").AsInteger();
        EXPECT_EQ(Dima().FieldByName("unbu").AsInteger(), 0);
        EXPECT_EQ(Dima().FieldByName("ucc").AsFloat(), 0);
    }
    Dima().First();
    w.MuestraActual();
    EXPECT_EQ(w.Veredictos[2].rotulo->styleSheet(), "color: #ff0000;");
    EXPECT_NE(w.LUnion->text().toStdString().find("tabla de bulones"), std::string::npos)
        << w.LUnion->text().toStdString();
    EXPECT_FALSE(w.LUnion->isHidden());

    prueba::Responde<zmx::TFBul>([&](zmx::TFBul* d) {
        aceroprueba::AgregaBulones(programa->Datos().Tabla(TablaZmx::BUL), {2.22});
        d->Button1Click();
    });
    Principal().EdBul->trigger();
    Dima().First();
    w.VerificaBarra();
    w.MuestraActual();
    EXPECT_TRUE(Dima().FieldByName("veu").AsBoolean());
    EXPECT_GT(Dima().FieldByName("unbu").AsInteger(), 0);
    EXPECT_NEAR(Dima().FieldByName("udbu").AsFloat(), 2.22, 1e-9);
    EXPECT_GE(std::min(Dima().FieldByName("ucc").AsFloat(), Dima().FieldByName("uca").AsFloat()),
              std::max(-Dima().FieldByName("nn").AsFloat(), Dima().FieldByName("np").AsFloat()));
    EXPECT_EQ(w.Veredictos[2].rotulo->styleSheet(), "color: #008000;");
    EXPECT_TRUE(w.LUnion->isHidden());
}

// A project that defines no bolted connections needs none: every bar's connection passes, with
// no bolts and nothing to explain, while the members are still checked and chosen.
TEST_F(AceroZmx, AProjectWithoutBoltedConnectionsNeedsNoneAndEveryConnectionPasses)
{
    // Every "Uniones" section left out, its data lines with it.
    std::vector<std::string> texto;
    bool enUniones = false;
    for (const std::string& l : TextoTorre::Texto()) {
        if (l == "Uniones")
            enUniones = true;
        else if (enUniones && !l.empty() && l[0] != ' ' && l[0] != '*')
            enUniones = false;
        if (!enUniones)
            texto.push_back(l);
    }
    shared::EscribeTexto((proyectos / "TORRE.ZMX").string(), texto);
    Muestra();
    Tablas();
    TeclaPrincipal(Qt::Key_F11);
    ASSERT_EQ(shared::EstadoProyecto, 10) << Ultimo();
    Principal().ADimA->trigger();
    ASSERT_NE(zmx::FDimA, nullptr) << Ultimo();
    zmx::TFDimA& w = *zmx::FDimA;
    for (Dima().First(); !Dima().Eof(); Dima().Next()) {
        EXPECT_EQ(Dima().FieldByName("utip").AsInteger(), 0);
        EXPECT_TRUE(Dima().FieldByName("veu").AsBoolean()) << Dima().FieldByName("desc").AsInteger();
        EXPECT_EQ(Dima().FieldByName("unbu").AsInteger(), 0);
        const bool miembro = Dima().FieldByName("vec").AsBoolean() && Dima().FieldByName("vet").AsBoolean();
        EXPECT_EQ(Dima().FieldByName("csmin").AsFloat() > 0, miembro) << "the coefficient is the member's";
    }
    Dima().First();
    w.MuestraActual();
    EXPECT_EQ(w.Veredictos[2].rotulo->styleSheet(), "color: #008000;");
    EXPECT_TRUE(w.LUnion->isHidden()) << w.LUnion->text().toStdString();
}

// The example as it stands has steel bars but no design data: "&Acero" checks and calculates it
// first, then says what is missing, and the state stays "Calculado".
// The example without its steel design lines (DIMENSIONAMIENTO, UNIONES, HIPOTESIS.D).
TEST_F(AceroZmx, AceroOnAnUncheckedProjectCalculatesItThenSaysWhatIsMissing)
{
    const shared::TextoLineas ejemplo(testsupport::readFile((proyectos / "TORRE.ZMX").string()));
    std::vector<std::string> lineas;
    bool diseno = false;
    for (std::size_t i = 0; i < ejemplo.NumLineas(); ++i) {
        const std::string l = ejemplo.Linea(i);
        if (l == "Dimensionamiento")
            diseno = true;
        else if (l.rfind("C\xE1lculo", 0) == 0)
            diseno = false;
        if (!diseno)
            lineas.push_back(l);
    }
    ASSERT_LT(lineas.size(), ejemplo.NumLineas());
    shared::EscribeTexto((proyectos / "TORRE.ZMX").string(), lineas);
    Muestra();
    ASSERT_EQ(shared::EstadoProyecto, 0);
    Principal().ADimA->trigger();
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(zmx::FDimA, nullptr);
    EXPECT_FALSE(Principal().ADimA->isChecked());
    EXPECT_EQ(mensajes.Textos(), std::vector<std::string>{"No se defini\xF3 el Dimensionamiento"});
    EXPECT_EQ(Paneles()[1], "Calculado");
}

TEST_F(AceroZmx, TheProfileAndBoltsEditorsOpenFromTheMenuAndAreFreed)
{
    Muestra();
    Tablas();
    int tag = -1;
    prueba::Responde<zmx::TFPer>([&](zmx::TFPer* d) {
        tag = d->Tag;
        d->reject();
    });
    Principal().AcPer->trigger();
    EXPECT_EQ(tag, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    int bulones = -1;
    prueba::Responde<zmx::TFBul>([&](zmx::TFBul* d) {
        bulones = d->Modelo().rowCount();
        d->Button1Click();
    });
    Principal().EdBul->trigger();
    EXPECT_EQ(bulones, static_cast<int>(aceroprueba::kBulones.size()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
}

} // namespace
