#include "frame/ui/ktx_vistas.h"

#include "desktop/aplicacion.h"
#include "engine/dbf/tz_hooks.h"
#include "engine/dbf/tz_workarea.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_text.h"
#include "structure/data/tests/proyecto_fixture.h"
#include "structure/util/project_context.h"
#include "testdata/support/estado_proyecto.h"
#include "testdata/support/qt_application.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using ktx::TablaKtx;

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

// The example project (a portal frame: columns of 4 m, a beam of 6 m, load state 1 a uniform load
// of 2 t/m on the beam, load state 2 wind of 0.5 t/m on the left column and 1 t at node 2;
// hypotheses 1 = state 1, 2 = 1 + 2, 3 = 1 - 2) opened, checked and calculated, with the views
// hooked to its data module.
class Vistas : public datatest::Proyecto {
protected:
    void SetUp() override
    {
        Proyecto::SetUp();
        ktx::EnlazaVistas(*dm);
        testsupport::AbreProyecto(*dm);
    }
    void TearDown() override
    {
        for (ktx::TFVista* v : std::vector<ktx::TFVista*>{ktx::FNod, ktx::FBar, ktx::FApo, ktx::FCar, ktx::FMat,
                                                          ktx::FSec, ktx::FCan})
            if (v)
                v->close();
        QCoreApplication::processEvents();
        shared::Cerrando = 0;
        testsupport::CierraProyecto(*dm);
        Proyecto::TearDown();
    }

    template <class Vista, class Global>
    Vista* Abre(Global*& global)
    {
        global = new Vista(ktx::DatosDeVistas(*dm, modelo()));
        global->show();
        QCoreApplication::processEvents();
        return global;
    }

    static std::vector<std::string> Columna(platform::TDBGridQMX* g, int columna)
    {
        std::vector<std::string> textos;
        for (int r = 0; r < g->Modelo().rowCount(); ++r)
            textos.push_back(g->Modelo().CellText(r, columna));
        return textos;
    }
    static std::vector<std::string> Titulos(platform::TDBGridQMX* g)
    {
        std::vector<std::string> t;
        for (int c = 0; c < g->Modelo().columnCount(); ++c)
            t.push_back(platform::fromQString(g->Modelo().headerData(c, Qt::Horizontal).toString()));
        return t;
    }
    static int ColumnaDe(platform::TDBGridQMX* g, const char* campo)
    {
        return g->Modelo().ColumnOfField(g->DataSet()->FindField(campo));
    }
    static std::string Texto(QLabel* l) { return platform::fromQString(l->text()); }
    static std::string Texto(QLineEdit* e) { return platform::fromQString(e->text()); }
    static void Espera() { QCoreApplication::processEvents(); }
};

TEST_F(Vistas, NodeViewShowsTheResultsOfTheCurrentNode)
{
    Calcula();
    ktx::TFNod* v = Abre<ktx::TFNod>(ktx::FNod);
    EXPECT_EQ(v->windowTitle(), "Nodos");
    EXPECT_EQ(Texto(v->LNn), "4 Nodos");
    EXPECT_EQ(Titulos(v->DBGNod), (std::vector<std::string>{"Nro", "X [m]", "Y [m]", "Articulado"}));
    EXPECT_EQ(Columna(v->DBGNod, 0), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(Columna(v->DBGNod, 2), (std::vector<std::string>{"0.00", "4.00", "4.00", "0.00"}));
    EXPECT_EQ(Columna(v->DBGNod, 3), (std::vector<std::string>{"No", "No", "No", "No"}));

    ASSERT_TRUE(v->DBGNodR->isVisible());
    const int hips = ColumnaDe(v->DBGNodR, "HIPS");
    const int cx = ColumnaDe(v->DBGNodR, "DEFX");
    ASSERT_GE(hips, 0);
    EXPECT_EQ(Columna(v->DBGNodR, hips), (std::vector<std::string>{"H 1", "H 2", "H 3", "H (-)", "H (+)"}));
    // Node 1 is fixed.
    for (const std::string& t : Columna(v->DBGNodR, cx))
        EXPECT_EQ(t, "0.000");

    // The navigator moves to node 2, then node 3. Under the symmetric load of hypothesis 1 the two
    // top nodes turn by opposite angles; under the sideways loads of hypothesis 2 they move
    // sideways together (the beam keeps its length).
    const int cg = ColumnaDe(v->DBGNodR, "DEFG");
    auto& r = v->DBGNodR->Modelo();
    v->Navegador->BSiguiente->click();
    Espera();
    const std::string g2 = r.CellText(0, cg), x2 = r.CellText(1, cx);
    v->Navegador->BSiguiente->click();
    Espera();
    const std::string g3 = r.CellText(0, cg), x3 = r.CellText(1, cx);
    EXPECT_EQ(r.rowCount(), 5);
    EXPECT_NE(g2, "0.000");
    EXPECT_EQ(g3, g2[0] == '-' ? g2.substr(1) : "-" + g2);
    EXPECT_NE(x2, "0.000");
    EXPECT_EQ(x2, x3);
    EXPECT_EQ(v->DBGNod->currentIndex().row(), 2);

    v->resize(420, 480);
    Espera();
    const std::string captura = std::string(KTX_BINARY_DIR) + "/vista_nodos.png";
    EXPECT_TRUE(v->grab().save(QString::fromStdString(captura)));
    EXPECT_GT(std::filesystem::file_size(captura), 0u);
}

TEST_F(Vistas, BeforeTheCalculationTheNodeViewHasNoResults)
{
    ASSERT_EQ(Corrige(), 5);
    shared::EstadoProyecto = 5;
    ktx::TFNod* v = Abre<ktx::TFNod>(ktx::FNod);
    EXPECT_FALSE(v->DBGNodR->isVisible());
    EXPECT_EQ(v->DBGNod->Modelo().rowCount(), 4);
    shared::EstadoProyecto = 1;
    v->FormActivate();
    EXPECT_EQ(v->windowTitle(), "Nodos (Modificado)");
    shared::EstadoProyecto = 2;
    v->MuestraTitulo();
    EXPECT_EQ(v->windowTitle(), "Nodos (Corregido con Errores)");
}

TEST_F(Vistas, ClosingAViewStoresItsLayoutsAndClearsItsGlobal)
{
    Calcula();
    ktx::TFNod* v = Abre<ktx::TFNod>(ktx::FNod);
    bool avisado = false;
    v->AlCerrar = [&] { avisado = true; };
    v->close();
    Espera();
    EXPECT_EQ(ktx::FNod, nullptr);
    EXPECT_TRUE(avisado);
    EXPECT_EQ(std::filesystem::file_size(programa.path() / "NOD.PAR"), 4440u);
    EXPECT_EQ(std::filesystem::file_size(programa.path() / "NODR.PAR"), 4440u);
    // The node results are no longer filtered.
    EXPECT_EQ(dm->Tabla(TablaKtx::DEN).NumRegistros(), 4 * 5);
    int filas = 0;
    platform::TDataSet& den = dm->Tabla(TablaKtx::DEN).DataSet();
    for (den.First(); !den.Eof(); den.Next())
        ++filas;
    EXPECT_EQ(filas, 20);
}

// Answers the input boxes of the grids' popup menu.
class Entrada : public platform::InputBoxService {
public:
    std::optional<std::string> ask(const std::string&, const std::string&, const std::string&) override
    {
        return respuesta;
    }
    std::optional<std::string> respuesta;
};

TEST_F(Vistas, AUsersLayoutOfTheNodeViewSurvivesARestart)
{
    Calcula();
    Entrada entrada;
    platform::setInputBoxService(&entrada);
    {
        ktx::TFNod* v = Abre<ktx::TFNod>(ktx::FNod);
        // "Y [m]" dragged before "Nro", "X [m]" renamed, "C-X [m]" of the results renamed.
        v->DBGNod->horizontalHeader()->moveSection(2, 0);
        v->DBGNod->SeleccionaCampo(*v->DBGNod->DataSet()->FindField("CORX"));
        entrada.respuesta = "Abscisa";
        v->DBGNod->MenuClick(platform::MgNombre);
        v->DBGNodR->SeleccionaCampo(*v->DBGNodR->DataSet()->FindField("DEFX"));
        entrada.respuesta = "dX";
        v->DBGNodR->MenuClick(platform::MgNombre);
        v->close();
        Espera();
    }
    platform::setInputBoxService(nullptr);
    testsupport::CierraProyecto(*dm);
    Crea();
    ktx::EnlazaVistas(*dm);
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(shared::EstadoProyecto, 10);
    ktx::TFNod* v = Abre<ktx::TFNod>(ktx::FNod);
    EXPECT_EQ(Titulos(v->DBGNod), (std::vector<std::string>{"Y [m]", "Nro", "Abscisa", "Articulado"}));
    EXPECT_EQ(Columna(v->DBGNod, 0), (std::vector<std::string>{"0.00", "4.00", "4.00", "0.00"}));
    EXPECT_EQ(Titulos(v->DBGNodR)[1], "dX");
    EXPECT_EQ(v->DBGNodR->Modelo().rowCount(), 5);
}

TEST_F(Vistas, BarViewShowsTheBarItsMaterialSectionAndStations)
{
    Calcula();
    ktx::TFBar* v = Abre<ktx::TFBar>(ktx::FBar);
    EXPECT_EQ(Texto(v->LBn), "3 Barras");
    EXPECT_EQ(Texto(v->LBnro), "Barra : 1");
    EXPECT_EQ(Texto(v->LBl), "4.00 m");
    // E 210000 kg/cm2; section 20 x 30 cm.
    EXPECT_EQ(Texto(v->Ee), "2100000");
    EXPECT_EQ(Texto(v->Ef), "0.0600");
    EXPECT_EQ(Texto(v->Ej), "0.00045000");
    EXPECT_EQ(v->TipoR(), 0);
    ASSERT_TRUE(v->DBGBarR->isVisible());
    EXPECT_EQ(v->DBGBarR->Modelo().rowCount(), 5);
    const std::vector<std::string> titulos = Titulos(v->DBGBarR);
    ASSERT_GE(titulos.size(), 12u);
    EXPECT_EQ(titulos[0], "Hip.");
    EXPECT_EQ(titulos[1], "0.00m");
    EXPECT_EQ(titulos[2], "0.40m");
    EXPECT_EQ(titulos[11], "4.00m");

    dm->Tabla(TablaKtx::BAR).DataSet().Next();
    Espera();
    EXPECT_EQ(Texto(v->LBnro), "Barra : 2");
    EXPECT_EQ(Texto(v->LBl), "6.00 m");
    EXPECT_EQ(Texto(v->Ef), "0.1000");
    EXPECT_EQ(Titulos(v->DBGBarR)[6], "3.00m");
    // The beam's moment under its uniform load is largest at mid-span in hypothesis 1, and the
    // ends are equal by symmetry.
    const int pt01 = ColumnaDe(v->DBGBarR, "PT01"), pt11 = ColumnaDe(v->DBGBarR, "PT11");
    EXPECT_EQ(v->DBGBarR->Modelo().CellText(0, pt01), v->DBGBarR->Modelo().CellText(0, pt11));

    v->ItemsTipoR[2]->click();
    Espera();
    EXPECT_EQ(v->DBGBarR->Modelo().rowCount(), 5);
    const std::string q1 = v->DBGBarR->Modelo().CellText(0, pt01);
    const std::string q11 = v->DBGBarR->Modelo().CellText(0, pt11);
    // Shear of a symmetric load: opposite at the two ends (6 t each).
    EXPECT_EQ(q11, q1[0] == '-' ? q1.substr(1) : "-" + q1);
    EXPECT_EQ(q1[0] == '-' ? q1.substr(1) : q1, "6.00");
}

// The result grid reads its rows as soon as it has its table: read before the filter, it would
// format the stations of every bar of the project to show those of one.
TEST_F(Vistas, OpeningTheBarViewReadsTheResultsOfItsBarOnly)
{
    Calcula();
    platform::TDataSet& sbn = dm->Tabla(TablaKtx::SBN).DataSet();
    // The record the table stands on is read again when the filter comes, whatever its bar.
    const int inicial = sbn.RecNo();
    std::set<int> deOtrasBarras;
    const platform::TDataSetNotifyEvent anterior = sbn.AfterScroll;
    sbn.AfterScroll = [&](platform::TDataSet& ds) {
        if (!ds.IsEmpty() && ds.FieldByName("BARR").AsInteger() != 1 && ds.RecNo() != inicial)
            deOtrasBarras.insert(ds.RecNo());
        if (anterior)
            anterior(ds);
    };
    ktx::TFBar* v = Abre<ktx::TFBar>(ktx::FBar);
    Espera();
    sbn.AfterScroll = anterior;
    EXPECT_EQ(v->DBGBarR->Modelo().rowCount(), 5);
    EXPECT_TRUE(deOtrasBarras.empty()) << deOtrasBarras.size() << " records of other bars read";
}

// The rows of a bar and kind after a second calculation are those of the first, and those a walk
// of the whole table picks by hand.
TEST_F(Vistas, TheBarViewShowsTheSameRowsOfABarAfterAnotherCalculation)
{
    Calcula();
    ktx::TFBar* v = Abre<ktx::TFBar>(ktx::FBar);
    dm->Tabla(TablaKtx::BAR).DataSet().Next();
    Espera();
    v->ItemsTipoR[1]->click();
    Espera();
    ASSERT_EQ(Texto(v->LBnro), "Barra : 2");
    const int hipo = ColumnaDe(v->DBGBarR, "HIPO");
    ASSERT_GE(hipo, 0);
    auto filas = [&] {
        std::vector<std::vector<std::string>> f;
        for (int r = 0; r < v->DBGBarR->Modelo().rowCount(); ++r) {
            f.emplace_back();
            for (int c = 0; c < v->DBGBarR->Modelo().columnCount(); ++c)
                f.back().push_back(v->DBGBarR->Modelo().CellText(r, c));
        }
        return f;
    };
    const auto antes = filas();
    const std::string bandera = ktx::DatosDeVistas(*dm, modelo())->ResultadosBarra()[1].bandera;
    std::vector<std::string> hipotesis;
    dm->Tabla(TablaKtx::SBN).Recorre([&](const shared::Fila& fila) {
        if (fila.Ent("BARR") == 2 && fila.Log(bandera))
            hipotesis.push_back(std::to_string(fila.Ent("HIPO")));
    });
    ASSERT_EQ(antes.size(), hipotesis.size());
    for (std::size_t r = 0; r < antes.size(); ++r)
        EXPECT_EQ(antes[r][static_cast<std::size_t>(hipo)], hipotesis[r]) << r;

    Calcula();
    v->FormActivate();
    Espera();
    EXPECT_EQ(Texto(v->LBnro), "Barra : 2");
    EXPECT_EQ(v->TipoR(), 1);
    EXPECT_EQ(filas(), antes);
}

// Where the calculation wrote the results of each bar, the bar view reads them there and nowhere
// else; it shows the rows, the current row and the current record of SBN that a walk of the whole
// table shows once the table has been opened again (which leaves nothing known of its layout).
TEST_F(Vistas, TheBarViewReadsTheResultsOfABarWhereTheyWereWrittenAndShowsWhatTheWholeTableShows)
{
    Calcula();
    ktx::TFBar* v = Abre<ktx::TFBar>(ktx::FBar);
    shared::TablaTrabajo& sbn = dm->Tabla(TablaKtx::SBN);
    const int barras = modelo().NumBarras;
    const int porBarra = sbn.NumRegistros() / barras;
    ASSERT_EQ(porBarra * barras, sbn.NumRegistros());
    tz::ExpressionServices& servicios = tz::TzExpressionServices();
    const auto evalua = servicios.evaluateLogical;
    std::vector<int32_t> evaluados;
    servicios.evaluateLogical = [&](tz::WorkArea& area, tz::CompiledExpression& expresion) {
        evaluados.push_back(area.table.currentRecord);
        return evalua(area, expresion);
    };
    struct Vista {
        std::vector<std::vector<std::string>> filas;
        int filaActual;
        int registro;
        bool operator==(const Vista&) const = default;
    };
    // Every bar from the last, as the calculation leaves it, to the first; every kind of result.
    auto recorre = [&](bool enSuLugar) {
        std::vector<Vista> vistas;
        platform::TDataSet& bar = dm->Tabla(TablaKtx::BAR).DataSet();
        for (bar.Last(); !bar.Bof(); bar.Prior()) {
            for (std::size_t tipo = 0; tipo < v->ItemsTipoR.size(); ++tipo) {
                evaluados.clear();
                v->ItemsTipoR[tipo]->click();
                Espera();
                const int n = static_cast<int>(bar.FieldByName("BARR").AsInteger());
                const std::string contexto = "bar " + std::to_string(n) + " kind " + std::to_string(tipo);
                if (enSuLugar)
                    for (int32_t r : evaluados)
                        EXPECT_TRUE(r > (n - 1) * porBarra && r <= n * porBarra) << contexto << ": record " << r;
                else
                    EXPECT_GT(evaluados.size(), static_cast<std::size_t>(porBarra)) << contexto;
                Vista vista{{}, v->DBGBarR->Modelo().CurrentRow(), sbn.DataSet().RecNo()};
                for (int r = 0; r < v->DBGBarR->Modelo().rowCount(); ++r) {
                    vista.filas.emplace_back();
                    for (int c = 0; c < v->DBGBarR->Modelo().columnCount(); ++c)
                        vista.filas.back().push_back(v->DBGBarR->Modelo().CellText(r, c));
                }
                EXPECT_FALSE(vista.filas.empty()) << contexto;
                vistas.push_back(std::move(vista));
            }
        }
        return vistas;
    };
    const std::vector<Vista> enSuLugar = recorre(true);
    sbn.Cierra();
    sbn.Abre();
    const std::vector<Vista> enTodaLaTabla = recorre(false);
    servicios.evaluateLogical = evalua;
    ASSERT_EQ(enSuLugar.size(), static_cast<std::size_t>(barras) * v->ItemsTipoR.size());
    EXPECT_TRUE(enSuLugar == enTodaLaTabla);
}

TEST_F(Vistas, ReactionSumsBalanceTheLoads)
{
    Calcula();
    ktx::TFApo* v = Abre<ktx::TFApo>(ktx::FApo);
    EXPECT_EQ(v->windowTitle(), "Restricciones");
    EXPECT_EQ(Texto(v->LRn), "2 Restricciones");
    ASSERT_TRUE(v->SGSum->isVisible());
    ASSERT_EQ(v->SGSum->rowCount(), 4);
    EXPECT_EQ(testsupport::TextoCelda(v->SGSum, 0, 0), "Sumas");
    EXPECT_EQ(testsupport::TextoCelda(v->SGSum, 0, 1), "X [t]");
    EXPECT_EQ(testsupport::TextoCelda(v->SGSum, 0, 2), "Y [t]");
    EXPECT_EQ(testsupport::TextoCelda(v->SGSum, 0, 3), "M-1 [tm]");
    // Loads by hand: state 1 is 12 t down; state 2 is 2 t of wind and 1 t at node 2, both +X.
    const char* esperado[3][3] = {{"0.00", "12.00", "-36.00"}, {"-3.00", "12.00", ""}, {"3.00", "12.00", ""}};
    for (int h = 1; h <= 3; ++h) {
        EXPECT_EQ(testsupport::TextoCelda(v->SGSum, h, 0), "H" + std::to_string(h));
        for (int c = 1; c <= 3; ++c) {
            if (*esperado[h - 1][c - 1]) {
                EXPECT_EQ(testsupport::TextoCelda(v->SGSum, h, c), esperado[h - 1][c - 1]) << h << " " << c;
            }
        }
    }
    // The reactions of the first restriction, one row per slot.
    EXPECT_EQ(v->DBGApoR->Modelo().rowCount(), 5);
    dm->Tabla(TablaKtx::APO).DataSet().Next();
    Espera();
    EXPECT_EQ(v->DBGApoR->Modelo().rowCount(), 5);
    EXPECT_EQ(Columna(v->DBGApo, ColumnaDe(v->DBGApo, "DESC")), (std::vector<std::string>{"1", "4"}));
}

TEST_F(Vistas, NodeLoadViewFiltersByLoadState)
{
    Calcula();
    ktx::TFCan* v = Abre<ktx::TFCan>(ktx::FCan);
    EXPECT_EQ(v->windowTitle(), "Cargas en Nodos");
    ASSERT_EQ(v->CBEstado->count(), 2);
    EXPECT_EQ(v->CBEstado->itemText(1), "Estado 2");
    EXPECT_EQ(v->CBEstado->currentIndex(), 0);
    EXPECT_EQ(Texto(v->LCanE), "0 Cargas");
    Espera();
    EXPECT_EQ(v->DBGCaN->Modelo().rowCount(), 0);

    v->CBEstado->setCurrentIndex(1);
    v->FiltraEstado();
    Espera();
    EXPECT_EQ(Texto(v->LCanE), "1 Cargas");
    ASSERT_EQ(v->DBGCaN->Modelo().rowCount(), 1);
    EXPECT_EQ(Titulos(v->DBGCaN)[0], "Nodo");
    EXPECT_EQ(v->DBGCaN->Modelo().CellText(0, 0), "2");
    EXPECT_EQ(v->DBGCaN->Modelo().CellText(0, ColumnaDe(v->DBGCaN, "CARX")), "1.00");

    // Activating again selects the first state.
    v->FormActivate();
    EXPECT_EQ(v->CBEstado->currentIndex(), 0);
    EXPECT_EQ(Texto(v->LCanE), "0 Cargas");
}

TEST_F(Vistas, ANodeLoadViewOnStateOneLeavesTheOtherStatesInTheResults)
{
    ASSERT_EQ(Corrige(), 5);
    shared::EstadoProyecto = 5;
    ktx::TFCan* can = Abre<ktx::TFCan>(ktx::FCan);
    ASSERT_EQ(can->CBEstado->currentIndex(), 0);
    Espera();
    ASSERT_EQ(can->DBGCaN->Modelo().rowCount(), 0);
    Calcula();
    Espera();
    // The view still shows state 1 only.
    EXPECT_EQ(can->DBGCaN->Modelo().rowCount(), 0);
    ktx::TFApo* apo = Abre<ktx::TFApo>(ktx::FApo);
    // Hypothesis 2 carries the 1 t at node 2 of state 2: 2 t of wind + 1 t.
    EXPECT_EQ(testsupport::TextoCelda(apo->SGSum, 2, 1), "-3.00");
    EXPECT_EQ(testsupport::TextoCelda(apo->SGSum, 3, 1), "3.00");
}

TEST_F(Vistas, BarLoadViewShowsTheLoadOfTheAssignment)
{
    Calcula();
    ktx::TFCar* car = Abre<ktx::TFCar>(ktx::FCar);
    EXPECT_EQ(car->windowTitle(), "Cargas en Barras");
    EXPECT_EQ(Titulos(car->DBGBac), (std::vector<std::string>{"Barra", "Carga", "Barra", "Estado"}));
    // The assignments are kept in bar order: the first is load 2 (0.5 t/m of wind) on the left
    // column, bar 1.
    EXPECT_EQ(Texto(car->LBn), "1");
    EXPECT_EQ(Texto(car->LBl), "4.00 m");
    EXPECT_EQ(car->NBTipo->currentIndex(), 1);
    EXPECT_EQ(car->NBTipo->tabText(5), "Tipo 5");
    const std::string q = Texto(car->E1q);
    EXPECT_TRUE(q == "0.50" || q == "-0.50") << q;

    // Picking bar 1 in the drawing window with the bar view open moves both views to it.
    ktx::TFBar* bar = Abre<ktx::TFBar>(ktx::FBar);
    platform::TDataSet& tablaBar = dm->Tabla(TablaKtx::BAR).DataSet();
    tablaBar.First();
    bar->MuestraBarra();
    Espera();
    EXPECT_EQ(Texto(car->LBn), "1");
    EXPECT_EQ(Texto(car->LBl), "4.00 m");
    const std::string viento = Texto(car->E1q);
    EXPECT_TRUE(viento == "0.50" || viento == "-0.50") << viento;

    // The last assignment shows its load too (the table stands on it, not past it).
    dm->Tabla(TablaKtx::BACE).DataSet().Last();
    car->MuestraCarga();
    EXPECT_EQ(car->NBTipo->currentIndex(), 1);
    EXPECT_FALSE(Texto(car->LBn).empty());
}

TEST_F(Vistas, MaterialAndSectionViews)
{
    Calcula();
    ktx::TFMat* mat = Abre<ktx::TFMat>(ktx::FMat);
    // The example's concrete and steel: 210 000 and 2 100 000 kg/cm2 are 2 100 000 and 21 000 000 t/m2.
    EXPECT_EQ(Texto(mat->LMn), "2 Materiales");
    EXPECT_EQ(mat->DBGMat->Modelo().CellText(0, ColumnaDe(mat->DBGMat, "VALE")), "2100000");
    EXPECT_EQ(mat->DBGMat->Modelo().CellText(1, ColumnaDe(mat->DBGMat, "VALE")), "21000000");
    ktx::TFSec* sec = Abre<ktx::TFSec>(ktx::FSec);
    // 20 x 30 and 20 x 50 cm, and the steel column's 60 cm2.
    EXPECT_EQ(Texto(sec->LSn), "3 Secciones");
    EXPECT_EQ(Titulos(sec->DBGSec)[1], "F [m2]");
    EXPECT_EQ(Columna(sec->DBGSec, ColumnaDe(sec->DBGSec, "VALF")),
        (std::vector<std::string>{"0.0600", "0.1000", "0.0060"}));
}

TEST_F(Vistas, NothingRefreshesWhileTheMainWindowClosesItsChildren)
{
    Calcula();
    ktx::TFNod* v = Abre<ktx::TFNod>(ktx::FNod);
    shared::Cerrando = 1;
    dm->Tabla(TablaKtx::NOD).DataSet().Last();
    Espera();
    int filas = 0;
    platform::TDataSet& den = dm->Tabla(TablaKtx::DEN).DataSet();
    for (den.First(); !den.Eof(); den.Next())
        filas += den.FieldByName("NODO").AsInteger() == 1 ? 1 : 0;
    EXPECT_EQ(filas, 5);
    v->close();
    shared::Cerrando = 0;
    EXPECT_EQ(ktx::FNod, nullptr);
}

TEST_F(Vistas, WithoutLoadStatesTheNodeLoadViewFiltersStateZero)
{
    modelo().EstadoActual = 0;
    ktx::TFCan* v = Abre<ktx::TFCan>(ktx::FCan);
    EXPECT_EQ(v->CBEstado->count(), 0);
    EXPECT_EQ(Texto(v->LCanE), "0 Cargas");
    // Leaving the view lifts its filter.
    dm->AgregaCargaNodo(1, 1, 1, 1, 0, 0);
    v->FormDeactivate();
    Espera();
    EXPECT_EQ(v->DBGCaN->Modelo().rowCount(), 1);
}

TEST_F(Vistas, TheSumsAreTakenAboutTheNodeOfTheFirstRestriction)
{
    const std::filesystem::path texto = proyecto / "DIEZ.KTX";
    {
        std::ofstream out(texto, std::ios::binary);
        out << "* KTX-DIEZ\n"
               "Nodos\n10 0 0\n20 0 4\n30 5 4\n"
               "Barras\n1 10 20\n2 20 30\n"
               "Restricciones\n10 1 1 1\n30 0 1 0\n"
               "Materiales\n1 2100000 0.00001 H 1400 42000\n"
               "Secciones\n1 R 0.2 0.4\n"
               "Asigna.S\n1 2 1\n"
               "Asigna.M\n1 2 1\n"
               "Estado\n1\n"
               "Cargas.N\n20 2 0 0\n"
               "Hipotesis\n1 1\n"
               "C\xE1lculo\n1\n";
    }
    textoProyecto = texto.string();
    Calcula();
    ktx::TFApo* v = Abre<ktx::TFApo>(ktx::FApo);
    ASSERT_EQ(v->SGSum->rowCount(), 2);
    EXPECT_EQ(testsupport::TextoCelda(v->SGSum, 0, 3), "M-10 [tm]");
    // 2 t sideways at the top of the 4 m column: the reactions take -2 t.
    EXPECT_EQ(testsupport::TextoCelda(v->SGSum, 1, 1), "-2.00");
    EXPECT_EQ(testsupport::TextoCelda(v->SGSum, 1, 2), "0.00");
}

TEST(TFGraD, IsTheOneValuePanel)
{
    {
        ktx::TFGraD panel;
        EXPECT_EQ(ktx::FGraD, &panel);
        EXPECT_EQ(panel.Ll->text(), "9999.99m");
        EXPECT_FALSE(panel.isVisible());
    }
    EXPECT_EQ(ktx::FGraD, nullptr);
}

TEST(TituloEstacion, TenthsOfTheBar)
{
    EXPECT_EQ(ktx::TituloEstacion(5, 0), "0.00m");
    EXPECT_EQ(ktx::TituloEstacion(5, 1), "0.50m");
    EXPECT_EQ(ktx::TituloEstacion(5, 10), "5.00m");
    EXPECT_EQ(ktx::TituloEstacion(3.33, 3), "1.00m");
}

} // namespace
