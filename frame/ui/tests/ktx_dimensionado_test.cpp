/*
 * Runs the program with its concrete and steel design windows and checks how the design actions
 * move the project state, fill the result tables and open or close the windows. The fixture swaps
 * the base program for one with the design part, on a copy of the example; a test that needs
 * another frame overwrites that copy before Muestra(). A design action on an uncalculated project
 * calculates it first. The state is 10 after the calculation, 20 after the concrete design and 100
 * after the steel design. Windows are seen through global pointers, null once closed.
 */
#include "frame/ui/ktx_dimensionado.h"

#include "design/ui/ruv.h"
#include "design/ui/tests/portico_acero.h"
#include "desktop/tests/programa_fixture.h"
#include "frame/data/ktx_transferencias.h"
#include "frame/ui/ktx_dima.h"
#include "frame/ui/ktx_dimh.h"
#include "frame/ui/ktx_per.h"
#include "platform/core/field.h"
#include "structure/data/tests/filas.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using ktx::TablaKtx;

// The program as it runs, with its design windows, on a copy of the example.
class ProgramaConDimensionado : public prueba::ProgramaPrueba {
protected:
    // Points into the object owned by programa and is valid only as long as that program lives.
    ktx::DimensionadoKtx* dimensionado = nullptr;

    void SetUp() override
    {
        prueba::ProgramaPrueba::SetUp();
        // The program made by the base fixture is destroyed before the new one is built, so the
        // two never exist together.
        programa.reset();
        auto completo = std::make_unique<ktx::ProgramaKtxConDimensionado>(
            shared::IniciaContexto(shared::kKtx, dir.str() + "/", {(proyectos / "PORTICO.KTX").string()}));
        // Taken before the move below. Moving the unique_ptr hands over ownership without moving
        // the program itself, so the address stays good.
        dimensionado = &completo->Dimensionado;
        programa = std::move(completo);
        // The test's own services are registered once the new program stands, so these are the
        // ones in force during the test.
        platform::setMessageBoxService(&mensajes);
        platform::setFileDialogService(&dialogos);
        platform::setHelpService(&ayuda);
    }

    shared::TablaTrabajo& Tabla(TablaKtx t) { return programa->Datos().Tabla(t); }
    std::vector<shared::Fila> Registros(TablaKtx t) { return datatest::Filas(Tabla(t)); }
};

TEST_F(ProgramaConDimensionado, HormigonDesignsOnceThenLoadsAndClosesBelowTheDimensionedStates)
{
    Muestra();
    ktx::TFMain& m = Principal();
    ASSERT_TRUE(m.DiHor->isEnabled());
    ASSERT_EQ(shared::EstadoProyecto, 0);
    // Never calculated: the project is checked and calculated first, then every bar designed.
    m.DiHor->trigger();
    ASSERT_NE(ktx::FDimH, nullptr) << (mensajes.mostrados.empty() ? "" : mensajes.mostrados.back().texto);
    EXPECT_EQ(shared::EstadoProyecto, 20);
    EXPECT_EQ(Paneles()[1], "Dimensionado en Hormig\xF3n");
    EXPECT_TRUE(m.DiHor->isChecked());
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(ktx::FDimH->parentWidget()), nullptr);
    // The example's concrete bars: column 1 and the beam (its right column is of steel).
    const std::vector<shared::Fila> disenados = Registros(TablaKtx::DIMH);
    ASSERT_EQ(disenados.size(), 2u);
    EXPECT_EQ(disenados[1].Txt("vico"), "V");
    EXPECT_EQ(disenados[1].Ent("veri"), 1);
    EXPECT_EQ(m.Ocupado.Activo(), false);

    // The action works as a switch: with the window open it closes it.
    m.DiHor->trigger();
    EXPECT_EQ(ktx::FDimH, nullptr);
    EXPECT_FALSE(m.DiHor->isChecked());

    // Dimensioned: the window loads its blocks and writes nothing.
    m.DiHor->trigger();
    ASSERT_NE(ktx::FDimH, nullptr);
    EXPECT_EQ(shared::EstadoProyecto, 20);
    // The window has just been built anew, so a filled envelope shows that its data came in on
    // opening.
    EXPECT_GT(ktx::FDimH->Dimensiona.Envolvente(2, 6).HipInf, 0);
    // Compared field by field with the records of the first design, to show that reopening changed
    // none of them.
    const std::vector<shared::Fila> cargados = Registros(TablaKtx::DIMH);
    for (std::size_t i = 0; i < disenados.size(); ++i)
        for (std::size_t k = 0; k < disenados[i].Tamano(); ++k)
            EXPECT_EQ(disenados[i].En(k), cargados[i].En(k));

    // A bar picked in the drawing: the window goes to its record; one it lacks, the steel column
    // or no bar at all, moves nothing.
    dimensionado->BarraElegida(2);
    // Picking a bar moves the table's current record, which the window follows; the 6.00 m read
    // below is the length of the beam, bar 2.
    EXPECT_EQ(Tabla(TablaKtx::DIMH).DataSet().FieldByName("barr").AsInteger(), 2);
    EXPECT_EQ(platform::fromQString(ktx::FDimH->SGSup->item(0, 11)->text()), "6.00m.");
    for (int otra : {3, 99}) {
        dimensionado->BarraElegida(otra);
        EXPECT_EQ(Tabla(TablaKtx::DIMH).DataSet().FieldByName("barr").AsInteger(), 2) << otra;
    }

    // The text changed: the design no longer holds and its window goes.
    shared::EstadoProyecto = 1;
    // Setting the state closes nothing by itself; the window goes when the main window brings
    // itself up to date with the new state.
    m.MuestraEstado();
    EXPECT_EQ(ktx::FDimH, nullptr);
    EXPECT_FALSE(m.DiHor->isChecked());
}

// The mouse over the concrete button brings the open concrete window to the front.
TEST_F(ProgramaConDimensionado, TheMouseOverTheConcreteButtonBringsItsWindowToTheFront)
{
    Muestra();
    ktx::TFMain& m = Principal();
    m.DiHor->trigger();
    ASSERT_NE(ktx::FDimH, nullptr);
    // Puts the text in front, so that the concrete window is open but behind when the mouse
    // arrives.
    m.CvTexto->trigger();
    ASSERT_EQ(m.Areas->activeSubWindow(), ktx::FEdt);
    QWidget* boton = m.TBIng->widgetForAction(m.DiHor);
    // A move with no button pressed, addressed to the tool button of the action. sendEvent()
    // delivers it at once, so the result can be read on the next line.
    QMouseEvent mueve(QEvent::MouseMove, QPointF(2, 2), boton->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(boton, &mueve);
    EXPECT_EQ(m.Areas->activeSubWindow(), ktx::FDimH->parentWidget());
}

TEST_F(ProgramaConDimensionado, AProjectWithoutSteelBarsSaysSoAndOpensNothing)
{
    // An all-concrete frame takes the place of the example under the same name, before Muestra()
    // is called.
    std::filesystem::copy_file(std::filesystem::path(KTX_SOURCE_DIR) / "testdata" / "ktx" / "PORTICO_HORMIGON.KTX",
        proyectos / "PORTICO.KTX", std::filesystem::copy_options::overwrite_existing);
    Muestra();
    ktx::TFMain& m = Principal();
    m.ADimA->trigger();
    EXPECT_EQ(ktx::FDimA, nullptr);
    EXPECT_FALSE(m.ADimA->isChecked());
    // The calculation was done and is kept; only the design was refused, so the state goes no
    // further than 10.
    EXPECT_EQ(shared::EstadoProyecto, 10);
    ASSERT_FALSE(mensajes.mostrados.empty());
    EXPECT_EQ(mensajes.mostrados.back().texto, "No Hay Barras definidas como Acero");
}

TEST_F(ProgramaConDimensionado, TheSteelWindowOpensOnASteelFrameWhichHasNoConcreteBars)
{
    std::filesystem::copy_file(std::filesystem::path(KTX_SOURCE_DIR) / "testdata" / "ktx" / "PORTICO_ACERO.KTX",
        proyectos / "PORTICO.KTX", std::filesystem::copy_options::overwrite_existing);
    Muestra();
    shared::TablaTrabajo& ace = Tabla(TablaKtx::ACE);
    // Fills the program's profile table with the profiles of the steel frame, which the design
    // looks up by group and code.
    for (const aceroprueba::Perfil& p : aceroprueba::kPerfiles) {
        shared::Fila f(ace.Esquema());
        f.Pon("grupo", p.grupo).Pon("nomb", p.codigo).Pon("f", p.f).Pon("jmax", p.jmax).Pon("jmin", p.jmin);
        f.Pon("ys", p.ys).Pon("yi", p.yi).Pon("stip", p.stip).Pon("desc", p.desc);
        ace.Agrega(f);
    }
    ktx::TFMain& m = Principal();
    m.ADimA->trigger();
    ASSERT_NE(ktx::FDimA, nullptr) << (mensajes.mostrados.empty() ? "" : mensajes.mostrados.back().texto);
    EXPECT_TRUE(m.ADimA->isChecked());
    EXPECT_EQ(shared::EstadoProyecto, 100);
    // The three bars of the frame are steel, so each has its record.
    EXPECT_EQ(Registros(TablaKtx::DIMA).size(), 3u);

    mensajes.mostrados.clear();
    m.DiHor->trigger();
    EXPECT_EQ(ktx::FDimH, nullptr);
    // The refused concrete design must not lower the state reached by the steel design.
    EXPECT_EQ(shared::EstadoProyecto, 100);
    EXPECT_EQ(mensajes.Textos(), std::vector<std::string>{"No Hay Barras definidas como Hormig\xF3n"});

    m.ADimA->trigger();
    EXPECT_EQ(ktx::FDimA, nullptr);
    EXPECT_FALSE(m.ADimA->isChecked());
}

// The columns' profile (IPN 200, group 1, code 3) deleted from the profile table after the
// calculation.
TEST_F(ProgramaConDimensionado, TheSteelDesignNamesTheBarsWithoutAProfileAndLeavesThemUnchecked)
{
    std::filesystem::copy_file(std::filesystem::path(KTX_SOURCE_DIR) / "testdata" / "ktx" / "PORTICO_ACERO.KTX",
        proyectos / "PORTICO.KTX", std::filesystem::copy_options::overwrite_existing);
    Muestra();
    shared::TablaTrabajo& ace = Tabla(TablaKtx::ACE);
    for (const aceroprueba::Perfil& p : aceroprueba::kPerfiles) {
        shared::Fila f(ace.Esquema());
        f.Pon("grupo", p.grupo).Pon("nomb", p.codigo).Pon("f", p.f).Pon("jmax", p.jmax).Pon("jmin", p.jmin);
        f.Pon("ys", p.ys).Pon("yi", p.yi).Pon("stip", p.stip).Pon("desc", p.desc);
        ace.Agrega(f);
    }
    ktx::TFMain& m = Principal();
    // Calculated while the table is still complete, so the profile is missing only when the design
    // looks for it.
    m.CCalExecute();
    ASSERT_EQ(shared::EstadoProyecto, 10) << (mensajes.mostrados.empty() ? "" : mensajes.mostrados.back().texto);
    // The search also makes the record current, and Delete() acts on the current record. Had it
    // failed, another profile would be deleted, hence the assertion.
    ASSERT_TRUE(ace.Busca(ktx::ClavePerfil(1, 3)));
    ace.DataSet().Delete();
    mensajes.mostrados.clear();
    m.ADimA->trigger();
    ASSERT_NE(ktx::FDimA, nullptr) << (mensajes.mostrados.empty() ? "" : mensajes.mostrados.back().texto);
    EXPECT_EQ(shared::EstadoProyecto, 100);
    // The bars concerned are named together in one message, and the design still goes on to the
    // end.
    EXPECT_EQ(mensajes.Textos(), std::vector<std::string>{"Las barras 1, 3 no tienen un perfil de la tabla de "
                                                          "perfiles: quedan sin verificar."});
    // The section keeps its group and code although the table no longer has that profile.
    const ktx::TSeccion& s = m.Calculo->Modelo->Secciones.Sec[1];
    EXPECT_EQ(s.Grupo, 1);
    EXPECT_EQ(s.Codigo, 3);
    for (const shared::Fila& f : Registros(TablaKtx::DIMA)) {
        // The beam uses a profile of group 2, which is still in the table, so its check goes on as
        // usual.
        if (f.Ent("barr") == 2) {
            EXPECT_EQ(f.Ent("sg"), 2);
            EXPECT_TRUE(f.Log("vef"));
            continue;
        }
        EXPECT_EQ(f.Ent("sc"), 3) << f.Ent("barr");
        EXPECT_EQ(f.Txt("cperf"), "?????");
        // A bar that could not be checked is stored as failed with a zero csmin, so it can never
        // read as a bar that passed.
        EXPECT_FALSE(f.Log("vec"));
        EXPECT_FALSE(f.Log("vef"));
        EXPECT_DOUBLE_EQ(f.Num("csmin"), 0);
    }
    // The window shows the first column's verdicts as failed.
    EXPECT_EQ(ktx::FDimA->DBText1->text(), "?????");
    // isVisibleTo() asks whether the mark would show if the window did, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(ktx::FDimA->IVeCN->isVisibleTo(ktx::FDimA));
    EXPECT_FALSE(ktx::FDimA->IVeCS->isVisibleTo(ktx::FDimA));
    EXPECT_TRUE(ktx::FDimA->IVeTN->isVisibleTo(ktx::FDimA));
}

TEST_F(ProgramaConDimensionado, TheProfileEditorIsShownAndFreed)
{
    Muestra();
    bool visto = false;
    // Runs while the modal window is open. It must close the window, or the trigger() below would
    // not return.
    prueba::Responde<ktx::TFPer>([&](ktx::TFPer* d) {
        visto = d->Tag == 0;
        d->reject();
    });
    Principal().AcPer->trigger();
    EXPECT_TRUE(visto);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// "Secciones Per&files" (Ctrl+F) of the editor: the profile window in its insert mode writes the
// chosen profile as a section line above the caret, and the check makes it a steel section with the
// profile's area and inertia (cm2 and cm4 in the table).
TEST_F(ProgramaConDimensionado, TheEditorsSteelSectionsComeFromTheProfileWindowAndCheck)
{
    Muestra();
    shared::TablaTrabajo& ace = Tabla(TablaKtx::ACE);
    // Emptied so that the two profiles added below are the only ones and their order is known.
    ace.Vacia();
    struct Perfil {
        int codigo;
        const char* desc;
        double f, jmax;
    };
    for (const Perfil& p : {Perfil{1, "IPN 80", 7.57, 77.8}, Perfil{2, "IPN 100", 10.6, 171.0}}) {
        shared::Fila f(ace.Esquema());
        f.Pon("grupo", 1).Pon("nomb", p.codigo).Pon("desc", p.desc).Pon("f", p.f).Pon("jmax", p.jmax).Pon("stip", 1);
        ace.Agrega(f);
    }
    ASSERT_NE(ktx::FEdt, nullptr);
    ASSERT_TRUE(ktx::FEdt->AgSeccionesA->isEnabled());
    const QStringList antes = Lineas();
    // indexOf() counts from 0 and gives -1 when the line is missing, so adding 1 turns it into a
    // line number and a missing line into 0, which the assertion refuses.
    const int linea = static_cast<int>(antes.indexOf("Asigna.S")) + 1;
    ASSERT_GT(linea, 1);
    Edt().RTexto->setFocus();
    Caret(linea, 1);
    int modo = -1;
    prueba::Responde<ktx::TFPer>([&](ktx::TFPer* per) {
        modo = per->Tag;
        // The new section gets number 3. Next() then moves from the first profile, IPN 80, to the
        // second, IPN 100.
        per->SeNro->setValue(3);
        per->Perfiles.DataSet().Next();
        per->BtAgregar->click();
        per->BtCerrar1->click();
    });
    Ctrl(Qt::Key_F);
    // Tag is 1 when the window is opened from the editor to insert, and 0 when the main window
    // opens it.
    EXPECT_EQ(modo, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QStringList esperadas = antes;
    // The literal is split after \xF3 because a hexadecimal escape takes as many digits as follow,
    // and the d of the next letters would be read as one of them.
    const QStringList nuevas{"Secciones", platform::toQString("*  Nro   F      J    Tipo  C\xF3" "digo"),
                             "    3    0      0     1      2    //IPN 100", ""};
    // The line at the caret has index linea - 1. With linea = 10 the four new lines take indices 9
    // to 12 and the old line moves to 13.
    for (int i = 0; i < nuevas.size(); ++i)
        esperadas.insert(linea - 1 + i, nuevas[i]);
    EXPECT_EQ(Lineas(), esperadas);

    Calcula();
    const ktx::TKantra& m = *Principal().Calculo->Modelo;
    ASSERT_EQ(m.Secciones.Num, 3);
    const ktx::TSeccion& s = m.Secciones.Sec[3];
    EXPECT_EQ(s.Tipo, 'A');
    EXPECT_EQ(s.Grupo, 1);
    EXPECT_EQ(s.Codigo, 2);
    // The table gives cm2 and the model holds m2: 10.6 cm2 is 10.6e-4 m2. In the same way 171 cm4
    // becomes 171e-8 m4 below.
    EXPECT_NEAR(s.F, 10.6e-4, 1e-9);
    EXPECT_NEAR(s.J, 171.0e-8, 1e-12);
}

TEST_F(ProgramaConDimensionado, TheDetailingExportWritesFromTheOpenConcreteWindowOnly)
{
    Muestra();
    ASSERT_NE(shared::FRuv, nullptr);
    ktx::TFMain& m = Principal();
    m.DiHor->trigger();
    ASSERT_NE(ktx::FDimH, nullptr);
    shared::FRuv->CambiaCarpeta(dir.str());
    shared::FRuv->Edit1->setText("DETALLE");
    ASSERT_TRUE(shared::FRuv->GeneraArchivos());
    // One block for each concrete bar of the example: column 1 and the beam.
    EXPECT_EQ(std::filesystem::file_size(dir.path() / "DETALLE.PLA"), 2u * 1116);
    // Removed so that its absence at the end shows that the second call wrote no file.
    std::filesystem::remove(dir.path() / "DETALLE.PLA");

    m.DiHor->trigger();
    ASSERT_EQ(ktx::FDimH, nullptr);
    mensajes.mostrados.clear();
    // With the concrete window closed the export refuses, although the design records were made
    // and the state was reached.
    EXPECT_FALSE(shared::FRuv->GeneraArchivos());
    EXPECT_EQ(mensajes.Textos(),
              std::vector<std::string>{"Los archivos se generan con el Dimensionamiento en Hormig\xF3n abierto"});
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "DETALLE.PLA"));
}

} // namespace
