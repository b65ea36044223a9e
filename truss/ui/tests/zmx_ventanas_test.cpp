/*
 * Drives the steel windows through their edits, buttons and table models, and compares what they
 * show with the current record of the tables behind them. The fixtures start from the tower that
 * SetUp has already checked, so the tests read real results and then disturb them. Windows and
 * tests share the dataset cursor: First, Next and Last choose the bar a handler works on, and a
 * loop that ends at Eof must be followed by a move before the next edit. Handlers are mostly
 * called directly after setText, because setting a text from code does not count as leaving the
 * edit. What must survive closing is read back from the tables or from the file itself.
 */
#include "truss/ui/zmx_bul.h"
#include "truss/ui/zmx_dima.h"
#include "truss/ui/zmx_per.h"

#include "platform/core/field.h"
#include "platform/ui/dataset_table_model.h"
#include "platform/ui/qt_text.h"
#include "structure/data/clave_perfil.h"
#include "testdata/support/files.h"
#include "truss/ui/tests/zmx_torre_ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using zmx::TablaZmx;

// The window under test lives in the global FDimA, not in the fixture, so that closing it can be
// seen to clear that pointer.
class VentanaAcero : public zmui::TorreDisenada {
protected:
    void TearDown() override
    {
        // The window was built on dm and the model, so it goes before the base class takes them
        // down. After the closing test the pointer is already null, and deleting null does
        // nothing.
        delete zmx::FDimA;
        zmui::TorreDisenada::TearDown();
    }
    // Call it once per test: a second call would overwrite FDimA and the first window would no
    // longer be deleted in TearDown.
    zmx::TFDimA& Abre()
    {
        zmx::FDimA = new zmx::TFDimA(*dm, modelo());
        zmx::FDimA->show();
        zmx::FDimA->IniciaVista();
        return *zmx::FDimA;
    }
    // The text of a grid cell by the field of its column.
    std::string Celda(zmx::TFDimA& w, int fila, const char* campo)
    {
        // The column is looked up by field, so tests do not depend on the order of the columns.
        // The result is the text as the grid formats it, not the stored number.
        auto& m = w.DBGDimA->Modelo();
        return m.CellText(fila, m.ColumnOfField(dima().FindField(campo)));
    }
    // Text of the field in the current record, formatted by the field; it follows the cursor, so
    // move to the bar before calling it.
    std::string Texto(const char* campo) { return dima().FieldByName(campo).Text(); }
    void Pon(const char* campo, double v)
    {
        dima().Edit();
        dima().FieldByName(campo).SetAsFloat(v);
        dima().Post();
    }
    static std::string T(const QLineEdit* e) { return platform::fromQString(e->text()); }
};

TEST_F(VentanaAcero, TheGridShowsTheBarsAndThePanelTheCurrentBar)
{
    zmx::TFDimA& w = Abre();
    EXPECT_EQ(w.windowTitle(), "Dimensionamiento en Acero");
    auto& m = w.DBGDimA->Modelo();
    ASSERT_EQ(m.rowCount(), 13);
    std::vector<std::string> titulos;
    for (int c = 0; c < m.columnCount(); ++c)
        titulos.push_back(platform::fromQString(m.headerData(c, Qt::Horizontal).toString()));
    EXPECT_EQ(titulos, (std::vector<std::string>{"Nro", "Descripcion", "L [m]", "N(-) [t]", "N(+) [t]", "Grupo", "T",
                                                 "C", "Perfil", "Cap.(-) [t]", "Cap.(+) [t]"}));
    // The row counter advances together with the cursor, which relies on the grid listing the bars
    // in table order.
    int fila = 0;
    for (dima().First(); !dima().Eof(); dima().Next(), ++fila) {
        EXPECT_EQ(Celda(w, fila, "cperf"), dima().FieldByName("cperf").AsString());
        // The grid must show cc in fixed notation with three decimals: a stored 12.5 is expected
        // as 12.500.
        std::ostringstream cc;
        cc.setf(std::ios::fixed);
        cc.precision(3);
        cc << dima().FieldByName("cc").AsFloat();
        EXPECT_EQ(Celda(w, fila, "cc"), cc.str());
    }
    // The loop left the cursor at Eof; the panel is compared against the first bar once pending
    // events have run.
    dima().First();
    QApplication::processEvents();
    EXPECT_EQ(platform::fromQString(w.DBText1->text()), dima().FieldByName("cperf").AsString());
    EXPECT_EQ(T(w.ECsmin), Texto("csmin"));
    EXPECT_EQ(T(w.EUnbu), Texto("unbu"));
    EXPECT_EQ(T(w.EFn), Texto("fn"));
    EXPECT_EQ(w.CBDimb->isChecked(), dima().FieldByName("dimb").AsBoolean());
    // An entry ties a logical field to its label and its mark. The colour is compared as the exact
    // style sheet text, so a different spelling of the same green or red fails here.
    ASSERT_EQ(w.Veredictos.size(), 3u);
    for (const auto& v : w.Veredictos) {
        const bool bien = dima().FieldByName(v.campo).AsBoolean();
        EXPECT_EQ(v.rotulo->styleSheet(), bien ? "color: #008000;" : "color: #ff0000;") << v.campo;
        EXPECT_EQ(v.si->isVisible(), bien);
    }
    EXPECT_FALSE(w.LErr->isVisible());
    EXPECT_TRUE(w.LSinImagen->isVisible());
    // Moving to another bar refreshes the panel through the table's change event.
    dima().Last();
    // Read without running the event loop, so the panel has to be refreshed within Last itself.
    EXPECT_EQ(T(w.EDesb), Texto("desb"));
    EXPECT_EQ(T(w.ENn), Texto("nn"));
    zmui::Fotografia(w, "zm_dima.png");
}

// The verdicts are not columns of the grid; a bar whose connection alone fails is painted all the
// same.
TEST_F(VentanaAcero, ABarWhoseConnectionFailsIsPaintedOnYellow)
{
    zmx::TFDimA& w = Abre();
    dima().First();
    // Both member verdicts must hold beforehand; otherwise the yellow could come from them and not
    // from veu, cleared below.
    ASSERT_TRUE(dima().FieldByName("vec").AsBoolean() && dima().FieldByName("vet").AsBoolean());
    dima().Edit();
    dima().FieldByName("veu").SetAsBoolean(false);
    dima().Post();
    // The second bar is the control: its three verdicts are forced to true, so the final
    // expectation does not depend on how the tower was calculated.
    dima().Next();
    dima().Edit();
    for (const char* c : {"vec", "vet", "veu"})
        dima().FieldByName(c).SetAsBoolean(true);
    dima().Post();
    QApplication::processEvents();
    auto& m = w.DBGDimA->Modelo();
    const int desc = m.ColumnOfField(dima().FindField("desc"));
    const int cperf = m.ColumnOfField(dima().FindField("cperf"));
    const int l = m.ColumnOfField(dima().FindField("l"));
    // The viewport is grabbed, not the whole view, because visualRect gives positions within the
    // viewport; with the headers included the sampled pixels would be shifted.
    const QImage imagen = w.DBGDimA->viewport()->grab().toImage();
    auto amarillo = [&](int fila, int columna) {
        const QRect r = w.DBGDimA->visualRect(m.index(fila, columna));
        // Samples one pixel in from the bottom left corner, away from the middle of the cell where
        // the text is drawn.
        return imagen.pixelColor(r.left() + 1, r.bottom() - 1) == QColor(255, 255, 0);
    };
    EXPECT_TRUE(amarillo(0, desc));
    EXPECT_TRUE(amarillo(0, cperf));
    // Yellow marks desc and cperf but not the whole row, so l stays unpainted even on the failing
    // bar.
    EXPECT_FALSE(amarillo(0, l));
    EXPECT_FALSE(amarillo(1, desc));
}

TEST_F(VentanaAcero, LeavingAnEditChecksTheBarAndTheArrowKeysOnlyMove)
{
    zmx::TFDimA& w = Abre();
    dima().First();
    const double cc = dima().FieldByName("cc").AsFloat();
    w.ENn->setText("-500");
    // setText does not emit editingFinished, so the exit handler is called by hand; it stores the
    // typed value and checks the bar.
    w.DBEdit1Exit();
    EXPECT_EQ(dima().FieldByName("nn").AsFloat(), -500);
    EXPECT_FALSE(dima().FieldByName("vec").AsBoolean());
    // A failing bar gets a csmin of exactly 0, not a small ratio. cc must equal the value saved
    // before the edit, since it does not depend on nn.
    EXPECT_EQ(dima().FieldByName("csmin").AsFloat(), 0);
    EXPECT_EQ(dima().FieldByName("cc").AsFloat(), cc);
    EXPECT_EQ(w.Veredictos[0].rotulo->styleSheet(), "color: #ff0000;");
    // A typed length moves on with the down arrow: stored, not checked.
    const double lr = dima().FieldByName("lr").AsFloat();
    w.EL->setFocus();
    w.EL->setText("9");
    // The key goes through the real event path, unlike the exit handler above. The text has to be
    // stored before the cursor leaves bar 1, or the 9 would be lost or land on bar 2.
    QTest::keyClick(w.EL, Qt::Key_Down);
    EXPECT_EQ(dima().FieldByName("barr").AsInteger(), 2);
    // The arrow moved to bar 2, so go back to see what was stored in bar 1. An unchanged lr beside
    // the new l is the sign that no check ran.
    dima().First();
    EXPECT_EQ(dima().FieldByName("l").AsFloat(), 9);
    EXPECT_EQ(dima().FieldByName("lr").AsFloat(), lr);
}

TEST_F(VentanaAcero, TypedBoltsAreCheckedOnlyWhenTheyAreNotChosen)
{
    zmx::TFDimA& w = Abre();
    dima().First();
    // The count picked by the program is kept as the reference, because the next check must bring
    // it back over the typed 1.
    const int elegidos = static_cast<int>(dima().FieldByName("unbu").AsInteger());
    ASSERT_GT(elegidos, 0);
    w.EUnbu->setText("1");
    w.DBEdit1Exit();
    EXPECT_EQ(dima().FieldByName("unbu").AsInteger(), elegidos) << "chosen again at once";
    w.CBDimb->setChecked(false);
    // Typed again because the previous check replaced the 1 with the chosen count. With the box
    // cleared the check takes the number as given.
    w.EUnbu->setText("1");
    w.DBEdit1Exit();
    EXPECT_EQ(dima().FieldByName("unbu").AsInteger(), 1);
    EXPECT_FALSE(dima().FieldByName("veu").AsBoolean()) << "one bolt carries " << dima().FieldByName("ucc").AsFloat();
    // The member keeps its own coefficient; the connection's failure shows in its own status line
    // and its reason.
    EXPECT_GT(dima().FieldByName("csmin").AsFloat(), 1);
    EXPECT_EQ(T(w.ECsmin), Texto("csmin"));
    EXPECT_FALSE(w.Veredictos[2].si->isVisible());
    // The marks si and no are alternatives, so both are tested. Index 2 is the connection's
    // verdict and index 0 that of vec: the order of Veredictos matters to these tests.
    EXPECT_TRUE(w.Veredictos[2].no->isVisible());
    EXPECT_EQ(w.Veredictos[2].rotulo->styleSheet(), "color: #ff0000;");
    EXPECT_TRUE(w.LUnion->isVisible());
}

TEST_F(VentanaAcero, DataTheCheckRefusesShowTheErrorAndItsReason)
{
    zmx::TFDimA& w = Abre();
    dima().First();
    // A 0 here makes the check give up with ErrDatosUnion instead of calculating. The bar then
    // counts as failing, and typing 1 must clear both the error labels and that failure without
    // reopening the window.
    w.ECarb->setText("0");
    w.DBEdit1Exit();
    EXPECT_TRUE(w.LErr->isVisible());
    EXPECT_TRUE(w.LErrTexto->isVisible());
    // Compared through the same function that supplies the wording, so rephrasing the message does
    // not break the test.
    EXPECT_EQ(platform::fromQString(w.LErrTexto->text()), zmx::TextoErrorAcero(zmx::ErrDatosUnion));
    EXPECT_FALSE(dima().FieldByName("vec").AsBoolean());
    w.ECarb->setText("1");
    w.DBEdit1Exit();
    EXPECT_FALSE(w.LErr->isVisible());
    EXPECT_FALSE(w.LErrTexto->isVisible());
    EXPECT_TRUE(dima().FieldByName("vec").AsBoolean());
}

TEST_F(VentanaAcero, ProfilesChangeByHandAndByTheAutomaticChoice)
{
    zmx::TFDimA& w = Abre();
    dima().First();
    // Replaces the choice of a profile by hand. It receives the bar's present type and code and
    // returns the new pair, here type 1 and code 7; it runs again for the group button, from the
    // second bar.
    w.EligePerfil = [](int tipo, int codigo) {
        EXPECT_EQ(tipo, 1);
        EXPECT_GT(codigo, 0);
        return std::make_pair(1, 7);
    };
    w.BtCBarraClick();
    EXPECT_EQ(dima().FieldByName("sc").AsInteger(), 7);
    EXPECT_EQ(platform::fromQString(w.DBText1->text()), "L 6 x 1/2");
    dima().Next();
    // BtCBarraClick changes the current bar alone; BtCGrupoClick, pressed on this second bar, must
    // reach the first one's group too.
    EXPECT_NE(dima().FieldByName("sc").AsInteger(), 7) << "the rest of the group keeps its angle";
    w.BtCGrupoClick();
    for (dima().First(); !dima().Eof(); dima().Next())
        if (dima().FieldByName("bs").AsInteger() == 1) {
            EXPECT_EQ(dima().FieldByName("sc").AsInteger(), 7);
        }
    // The automatic choice of the group goes back to the angle the tower needs, and leaves the
    // window on the bar it stood on.
    dima().First();
    // Standing on bar 2 tells a restored cursor from one merely left at the first record after the
    // group was walked.
    dima().Next();
    w.BtAGrupoClick();
    EXPECT_EQ(dima().FieldByName("barr").AsInteger(), 2);
    EXPECT_LT(dima().FieldByName("sc").AsInteger(), 7);
    bool planilla = false;
    w.MuestraPlanilla = [&] { planilla = true; };
    w.BtPlanilla->click();
    EXPECT_TRUE(planilla);
}

TEST_F(VentanaAcero, ClosingClearsTheGlobalAndKeepsTheLayout)
{
    zmx::TFDimA& w = Abre();
    bool avisado = false;
    // Records whether the global was already null at the moment of the notice, which is stricter
    // than finding it null afterwards.
    w.AlCerrar = [&] { avisado = zmx::FDimA == nullptr; };
    w.close();
    QApplication::processEvents();
    // Lets late events run, deferred deletions among them. From close on, the reference w must not
    // be used.
    QTest::qWait(10);
    EXPECT_TRUE(avisado);
    EXPECT_EQ(zmx::FDimA, nullptr);
    EXPECT_TRUE(std::filesystem::exists(programa.path() / "DIMA.PAR"));
}

// The profile window works in the mode given by Tag, set before show: 0 edits the table, 1 writes
// section lines, 2 chooses a profile.
class PerfilesZmx : public zmui::TorreDisenada {};

TEST_F(PerfilesZmx, EditModeShowsTheTrussFieldsAndAddsProfiles)
{
    zmx::TFPer per(*dm);
    per.Tag = 0;
    per.show();
    EXPECT_EQ(per.windowTitle(), "Perfiles de Acero");
    EXPECT_EQ(per.TsG->count(), 2);
    for (const char* c : {"f", "t", "jmax", "jmin", "jmed", "wmax", "wmin", "wmed", "b", "gr", "sdmi", "sdma"})
        EXPECT_TRUE(per.Ediciones.count(c)) << c;
    // Together with the twelve names just found, the size proves that there are no other editors
    // in the map; the description has its own edit outside it.
    EXPECT_EQ(per.Ediciones.size(), 12u);
    EXPECT_EQ(platform::fromQString(per.Ediciones.at("gr")->text()),
              dm->Tabla(TablaZmx::ACE).DataSet().FieldByName("gr").Text());
    per.BtPerfilClick();
    // Type 1 holds seven profiles, so the new one is offered code 8, and the grid of that type
    // ends with eight rows.
    EXPECT_EQ(per.ENomb->text(), "8");
    for (const auto& [campo, valor] : std::vector<std::pair<const char*, const char*>>{
             {"sdma", "2.5"}, {"t", "1.59"}, {"jmax", "1800"}, {"jmin", "470"}, {"jmed", "1130"}, {"f", "45"}}) {
        per.Ediciones.at(campo)->setText(valor);
        // Emitted by hand because setText does not do it. The area comes last in the list, so the
        // profile is incomplete until the final value.
        Q_EMIT per.Ediciones.at(campo)->editingFinished();
    }
    const auto nuevo = dm->Tabla(TablaZmx::ACE).Busca(shared::ClavePerfil(1, 8));
    ASSERT_TRUE(nuevo.has_value());
    EXPECT_DOUBLE_EQ(nuevo->Num("sdma"), 2.5);
    EXPECT_DOUBLE_EQ(dm->AreaPerfil(1, 8), 45);
    // The type was not typed: the new record has to take it from the group on show.
    EXPECT_EQ(nuevo->Ent("stip"), 1);
    QApplication::processEvents();
    EXPECT_EQ(per.DBGAcer->model()->rowCount(), 8) << "the grid shows type 1 alone";
    zmui::Fotografia(per, "zm_per.png");
}

// The editor writes only what the user typed, and only whole profiles: opening and closing it,
// or pressing "&Perfil" and closing, leaves the table as it was; a new profile left without its
// inertia or thickness is not stored and the user is told; an area typed as 0 is refused.
TEST_F(PerfilesZmx, NothingIsStoredUnlessTypedAndWhole)
{
    shared::TablaTrabajo& ace = dm->Tabla(TablaZmx::ACE);
    const int antes = ace.NumRegistros();
    // Types a value and leaves the edit. The description is handled apart because it is not in
    // Ediciones.
    auto edita = [](zmx::TFPer& per, const char* campo, const char* valor) {
        QLineEdit* e = std::string(campo) == "desc" ? per.EDesc : per.Ediciones.at(campo);
        e->setText(valor);
        Q_EMIT e->editingFinished();
    };
    {
        // The block destroys the window before the table is counted, so anything stored on closing
        // or destruction would be noticed.
        zmx::TFPer per(*dm);
        per.show();
        per.BtPerfilClick();
        per.close();
    }
    EXPECT_EQ(ace.NumRegistros(), antes);
    EXPECT_TRUE(mensajes.textos.empty());
    {
        zmx::TFPer per(*dm);
        per.show();
        per.BtPerfilClick();
        edita(per, "desc", "L 8 x 1/2");
        edita(per, "f", "50");
        per.close();
    }
    EXPECT_EQ(ace.NumRegistros(), antes);
    EXPECT_FALSE(ace.Busca(shared::ClavePerfil(1, 8)).has_value());
    // For a new profile the refusal comes once, with its own prefix, although several required
    // values are missing.
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_EQ(mensajes.textos[0], "El perfil nuevo no se grab\xF3: El \xE1rea, los momentos de inercia y el espesor "
                                  "del perfil deben ser mayores a cero");
    // Cleared so that the count below belongs to the next case alone.
    mensajes.textos.clear();
    {
        zmx::TFPer per(*dm);
        per.show();
        per.MuestraGrupo(1);
        const double area = dm->AreaPerfil(1, 1);
        edita(per, "f", "0");
        // An existing profile is refused as soon as the edit is left: the stored area stays, the
        // edit goes back to it and the message has no prefix.
        EXPECT_EQ(dm->AreaPerfil(1, 1), area);
        EXPECT_EQ(per.EF->text().toStdString(), ace.DataSet().FieldByName("f").Text());
        ASSERT_EQ(mensajes.textos.size(), 1u);
        EXPECT_EQ(mensajes.textos[0], "El \xE1rea, los momentos de inercia y el espesor del perfil deben ser mayores a cero");
        per.close();
    }
    // An empty table: opening and closing the editor leaves it empty.
    ace.Vacia();
    {
        zmx::TFPer per(*dm);
        per.show();
        // With no profiles to count from, the code offered starts at 1, and offering it must not
        // create a record.
        EXPECT_EQ(per.ENomb->text(), "1");
        per.close();
    }
    EXPECT_EQ(ace.NumRegistros(), 0);
}

TEST_F(PerfilesZmx, SectionModeWritesTheTrussSectionLines)
{
    zmx::TFPer per(*dm);
    per.Tag = 1;
    std::vector<std::string> lineas;
    per.InsertaLinea = [&](const std::string& l) { lineas.push_back(l); };
    per.show();
    per.MuestraGrupo(1);
    // Moves from the first angle to the second, hence code 2 in the expected lines.
    dm->Tabla(TablaZmx::ACE).DataSet().Next();
    per.BtAgregarClick();
    per.BtAgregarClick();
    per.BtCerrar1Click();
    // Adding the same profile twice is allowed and gives sections 1 and 2. The literal is split
    // after \xF3 because the d that follows is a hexadecimal digit and would be read as part of
    // the escape.
    EXPECT_EQ(lineas, (std::vector<std::string>{"Secciones", "*  Nro   Tipo  C\xF3" "digo",
                                                "    1      1      2    //L 2 x 3/16",
                                                "    2      1      2    //L 2 x 3/16", ""}));
    zmx::TFPer vacia(*dm);
    vacia.Tag = 1;
    lineas.clear();
    vacia.InsertaLinea = [&](const std::string& l) { lineas.push_back(l); };
    vacia.show();
    vacia.BtCerrar1Click();
    // With nothing added, closing writes a different heading and no empty line at the end, unlike
    // the case above.
    EXPECT_EQ(lineas, (std::vector<std::string>{"Secciones", "*  Nro       F"}));
}

TEST_F(PerfilesZmx, ChooseModeReturnsTheProfileOrNothing)
{
    zmx::TFPer per(*dm);
    per.Tag = 2;
    // Grupo and Codigo carry the starting choice in and the result out, so confirming without
    // moving must return the same pair.
    per.Grupo = 2;
    per.Codigo = 2;
    per.show();
    EXPECT_EQ(per.NTag->currentIndex(), 2);
    // Tabs count from 0, so group 2 is tab 1.
    EXPECT_EQ(per.TsG->currentIndex(), 1);
    EXPECT_TRUE(per.EF->isReadOnly());
    EXPECT_EQ(per.EDesc->text(), "TUBO 60.3 x 3.2");
    per.BtOKClick();
    EXPECT_EQ(per.Grupo, 2);
    EXPECT_EQ(per.Codigo, 2);
}

class BulonesZmx : public zmui::TorreDisenada {
protected:
    // The bolts table as another reader finds it: every record with its deletion flag.
    std::vector<std::string> Leidos()
    {
        // Reads the file with an independent library, so an error shared by this program's reader
        // and writer cannot hide. Live records come first and deleted ones follow with an
        // asterisk, as in *M13;1.2700. It needs Python with dbfread, and sees only what has
        // reached the file.
        const std::string guion = "import sys\nfrom dbfread import DBF\n"
                                  "t = DBF(sys.argv[1], ignore_missing_memofile=True)\n"
                                  "for r in t: print('%s;%.4f' % (r['NOMB'], r['DIAM']))\n"
                                  "for r in t.deleted: print('*%s;%.4f' % (r['NOMB'], r['DIAM']))\n";
        testsupport::writeFile(carpeta.file("lee.py"), guion);
        const std::string salida = testsupport::runCommand("/usr/bin/python3 '" + carpeta.file("lee.py") + "' '" +
                                                           (programa.path() / "BULONES.DBF").string() + "'");
        std::vector<std::string> lineas;
        std::istringstream in(salida);
        for (std::string l; std::getline(in, l);)
            lineas.push_back(l);
        return lineas;
    }
};

TEST_F(BulonesZmx, CellsEditedInPlaceAreStoredOnClosing)
{
    zmx::TFBul bul(*dm);
    bul.show();
    QApplication::processEvents();
    auto& m = bul.Modelo();
    EXPECT_EQ(bul.windowTitle(), "Bulones");
    ASSERT_EQ(m.rowCount(), 4);
    EXPECT_EQ(platform::fromQString(m.headerData(0, Qt::Horizontal).toString()), "Designaci\xF3n");
    EXPECT_EQ(platform::fromQString(m.headerData(1, Qt::Horizontal).toString()), "Di\xE1metro [cm]");
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), "1.590");
    ASSERT_TRUE(m.flags(m.index(1, 1)) & Qt::ItemIsEditable);
    ASSERT_TRUE(m.setData(m.index(1, 1), "1.6"));
    // The cell already shows the new value, but the record is still being edited; the button has
    // to post it.
    EXPECT_EQ(dm->Tabla(TablaZmx::BUL).DataSet().State(), platform::TDataSetState::dsEdit);
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), "1.600");
    zmui::Fotografia(bul, "zm_bul.png");
    bul.Button1Click();
    EXPECT_EQ(dm->Tabla(TablaZmx::BUL).DataSet().State(), platform::TDataSetState::dsBrowse);
    // The grid shows three decimals and the script prints four, so the same diameter reads 1.600
    // there and 1.6000 here.
    EXPECT_EQ(Leidos(), (std::vector<std::string>{"M13;1.2700", "M16;1.6000", "M19;1.9100", "M22;2.2200"}));
}

TEST_F(BulonesZmx, AnUnfilledRowLeavesNoRecordAFilledOneIsStored)
{
    {
        zmx::TFBul bul(*dm);
        bul.show();
        QApplication::processEvents();
        dm->Tabla(TablaZmx::BUL).DataSet().First();
        bul.Inserta();
        EXPECT_EQ(bul.Modelo().rowCount(), 5);
        bul.close();
    }
    // The reader also lists deleted records, so four lines mean that the blank row was not even
    // left behind as a deleted one.
    EXPECT_EQ(Leidos().size(), 4u);
    zmx::TFBul bul(*dm);
    bul.show();
    QApplication::processEvents();
    bul.Inserta();
    auto& m = bul.Modelo();
    ASSERT_EQ(m.rowCount(), 5);
    // The new row is row 0 because it was inserted at the current record, the first; with the
    // cursor elsewhere this index would address another bolt.
    ASSERT_TRUE(m.setData(m.index(0, 0), "M10"));
    ASSERT_TRUE(m.setData(m.index(0, 1), "1.0"));
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), "1.000");
    bul.close();
    const auto leidos = Leidos();
    ASSERT_EQ(leidos.size(), 5u);
    // Searched for, not compared by position, so the test does not fix where the new record goes
    // in the file.
    EXPECT_NE(std::find(leidos.begin(), leidos.end(), "M10;1.0000"), leidos.end());
}

TEST_F(BulonesZmx, ADeletedRowLeavesTheGridAndTheSteelListButStaysInTheFile)
{
    zmx::TFBul bul(*dm);
    bul.show();
    platform::TDataSet& d = dm->Tabla(TablaZmx::BUL).DataSet();
    d.First();
    // Drops earlier messages so that the confirmation question is the single one compared.
    mensajes.textos.clear();
    bul.Borra();
    EXPECT_EQ(mensajes.textos, std::vector<std::string>{"\xBF" "Borrar el registro?"});
    QApplication::processEvents();
    EXPECT_EQ(bul.Modelo().rowCount(), 3);
    bul.close();
    // A new object loads the list afresh, since the one used in SetUp read the bolts before the
    // deletion. 1.27 must be missing from its diameters.
    zmx::DimensionaAcero dimensiona(*dm, modelo());
    dimensiona.CargaBulones();
    EXPECT_EQ(dimensiona.Seccion.Diametros, (std::vector<double>{1.59, 1.91, 2.22}));
    EXPECT_EQ(Leidos(), (std::vector<std::string>{"M16;1.5900", "M19;1.9100", "M22;2.2200", "*M13;1.2700"}));
}

} // namespace
