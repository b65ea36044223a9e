/*
 * Exercises the data module of the grid program over the life of a project: tables are created,
 * filled from the checked model, combined into hypotheses, packed into a GRW archive on closing
 * and read back on opening. The tests drive one small grid of four nodes, three bars, three
 * supports and two hypotheses, and compare tables, model and files on disk. Most follow the order
 * open, check or calculate, close, then Crea for a new module before opening again, so that what
 * is found can come from disk alone. The project state is a global in shared, which Crea does not
 * stand in for; tests that depend on it set it to another value before reopening. Closing normally
 * removes the work tables, so rows needed later are copied first.
 */
#include "grid/data/tests/grilla_fixture.h"
#include "structure/data/tests/ediciones_archivo.h"
#include "testdata/support/estado_proyecto.h"
#include "testdata/support/older_layout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

namespace fs = std::filesystem;
using gvx::TablaGvx;
using gvxdatatest::Filas;
using gvxdatatest::Salida;

// Adds nothing to the fixture; it gives these tests a suite name of their own. Since gtest builds
// a new fixture object for each test, changes one test makes to the fixture's members do not reach
// the next.
class DatosGvx : public gvxdatatest::ProyectoGrilla {};
class ArchivoGvx : public datatest::Ediciones<gvxdatatest::ProyectoGrilla> {};

// The grid's tables, each changed in one field as no calculation writes it: the archive is set
// aside, the project opens uncalculated. A record of its bar results may hold several groups, but
// none twice.
TEST_F(ArchivoGvx, AnArchiveWhoseTablesContradictEachOtherOrThatTheEngineCannotOpenIsSetAside)
{
    using datatest::kDanado;
    // The edits below need a packed archive with results in it, so the project is first calculated
    // and closed once.
    testsupport::AbreProyecto(*dm);
    Calcula();
    testsupport::CierraProyecto(*dm);
    // Each row names a table, a record, a field and the value put there. Most values are readable
    // but disagree with the rest of the archive, such as slot 99 in DEN where the calculation
    // stores four. The rows marked kDanado instead hold the byte \x83, nan or inf.
    RevisaEdiciones("LOSA.GRW",
        {{"NOD", 0, "", "\x83", kDanado}, {"PRO", 1, "par1", "99"}, {"PRO", 1, "par2", "0"},
            {"PRO", 1, "par2", "9999"}, {"NOD", 2, "desc", "1"}, {"BAR", 1, "nodi", "99"}, {"BAR", 1, "secc", "99"},
            {"BAR", 1, "mate", "99"}, {"APO", 1, "desc", "99"}, {"BACE", 1, "barr", "99"}, {"CANE", 1, "desc", "99"}, {"DEN", 1, "hipo", "99"},
            {"DEN", 1, "nodo", "999"}, {"DEN", 1, "defx", "nan", kDanado}, {"SBN", 1, "barr", "999"},
            {"SBN", 1, "mome", "F"}, {"SBN", 1, "cort", "T"}, {"APOR", 1, "apoy", "999"},
            {"HFA", 1, "fac1", "inf", kDanado}});
}

// Works from the schema list rather than from a fixed list of tables, so a table added to
// EsquemasGvx is covered at once. Names, types, widths and decimals are read back from the file
// header and not from the open data set.
TEST_F(DatosGvx, OpeningCreatesEveryTableWithItsFieldsAndIndex)
{
    dm->AbreTablas();
    ASSERT_EQ(gvx::EsquemasGvx().size(), static_cast<std::size_t>(gvx::NumTablasGvx));
    for (const auto& e : gvx::EsquemasGvx()) {
        // Entries of another class than Dbf have no DBF header to compare; the indexes are looked
        // for by name further down.
        if (e.clase != shared::ClaseTabla::Dbf)
            continue;
        const std::string tabla = dm->Nombres().Tabla(e);
        ASSERT_TRUE(fs::exists(platform::systemPath(tabla))) << e.componente;
        const auto campos = shared::CamposDeArchivo(tabla);
        // Has to be fatal: the loop indexes both field lists with one counter and would run past
        // the shorter one if they differed in length.
        ASSERT_EQ(campos.size(), e.campos.size()) << e.componente;
        for (std::size_t i = 0; i < campos.size(); ++i) {
            EXPECT_EQ(campos[i].nombre, e.campos[i].nombre) << e.componente;
            EXPECT_EQ(campos[i].tipo, e.campos[i].tipo) << e.componente;
            EXPECT_EQ(campos[i].largo, e.campos[i].largo) << e.componente;
            EXPECT_EQ(campos[i].decimales, e.campos[i].decimales) << e.componente;
        }
    }
    for (const char* n : {"LOSA_CARCARG.NDX", "LOSA_MATMATE.NDX", "LOSA_SECSECC.NDX", "LOSA_BACEBAR.NDX"})
        EXPECT_TRUE(existe(n)) << n;
    // Closed before the Python reader starts, so that it reads finished files rather than tables
    // this process still holds open.
    dm->CierraTablas();

    // Read by another tool: the grid's own material and section fields, and print settings that
    // carry every field the report sections read, as the plane frame's do.
    const std::string lee = "/usr/bin/python3 -c \"import dbfread,sys; "
                            "print(' '.join(dbfread.DBF(sys.argv[1]).field_names))\" ";
    EXPECT_EQ(Salida(lee + "'" + archivo("LOSA_MAT.DBF") + "'"),
              "MATE VALE VALT VALG TIPO PAR1 PAR2 PAR3 PAR4\n");
    EXPECT_EQ(Salida(lee + "'" + archivo("LOSA_SEC.DBF") + "'"),
              "SECC VALF VALJ TIPO PAR1 PAR2 PAR3 PAR4 PAR5 PAR6\n");
    EXPECT_EQ(Salida(lee + "'" + archivo("LOSA_PRO.DBF") + "'"), "PAR1 PAR2 PAR3 PAR4 PAR5 PAR6\n");
    // The print settings lie in the program folder, not in the project folder. The newline in the
    // text searched for ties FSC, S11, E11 and FMA to the end of the field list.
    const std::string impre = Salida(lee + "'" + (programa.path() / "IMPRE.DBF").string() + "'");
    EXPECT_NE(impre.find("FSC S11 E11 FMA\n"), std::string::npos) << impre;
}

// The stored field names do not tell what the grid keeps in them: RESX is shown as the restraint
// in Z and DEFX as the displacement in Z. The titles are therefore pinned here, one by one.
TEST_F(DatosGvx, TheGridsShowTheGridsQuantities)
{
    dm->AbreTablas();
    auto etiqueta = [&](TablaGvx t, const char* campo) {
        return dm->Tabla(t).DataSet().FieldByName(campo).DisplayLabel();
    };
    EXPECT_EQ(etiqueta(TablaGvx::APO, "RESX"), "R. Z");
    EXPECT_EQ(etiqueta(TablaGvx::APO, "CEDY"), "Ced. YZ [rad]");
    EXPECT_EQ(etiqueta(TablaGvx::APO, "ELAG"), "Resorte XZ [tm/rad]");
    EXPECT_EQ(etiqueta(TablaGvx::DEN, "DEFX"), "C-Z [m]");
    EXPECT_EQ(etiqueta(TablaGvx::DEN, "DEFG"), "C-XZ [rad]");
    EXPECT_EQ(etiqueta(TablaGvx::APOR, "REAY"), "M-YZ [tm]");
    EXPECT_EQ(etiqueta(TablaGvx::MAT, "VALG"), "G [t/m2]");
    EXPECT_EQ(etiqueta(TablaGvx::SEC, "VALF"), "Jt [m4]");
    EXPECT_EQ(etiqueta(TablaGvx::SEC, "PAR6"), "H\" [m]");
    // The titles are single-byte text, with \xF3 for the accented o. The escape ends before the n
    // because n is not a hexadecimal digit; a letter from a to f there would be taken into it.
    EXPECT_EQ(etiqueta(TablaGvx::BAR, "SECC"), "Secci\xF3n");
    EXPECT_EQ(etiqueta(TablaGvx::DIMH, "NOMB"), "Descripci\xF3n");
    auto& mat = dm->Tabla(TablaGvx::MAT).DataSet();
    EXPECT_EQ(mat.FieldByName("VALG").Tag(), 3);
    // Counting from zero, VALG is field 3 of the file order MATE, VALE, VALT, VALG, yet its column
    // index is 2: the order shown is not the order stored.
    EXPECT_EQ(mat.FieldByName("VALG").Index(), 2);
    auto& bar = dm->Tabla(TablaGvx::BAR).DataSet();
    EXPECT_EQ(bar.FieldByName("DESI").Index(), 1);
    EXPECT_FALSE(bar.FieldByName("NODI").Visible());
    EXPECT_FALSE(dm->Tabla(TablaGvx::NOD).DataSet().FieldByName("RELE").Visible());
    dm->CierraTablas();
}

// Corrige alone fills these input tables; no calculation is needed. Filas returns the records
// counted from zero while the model counts from one, so nod[3] is node 4, whose user number is
// 12000.
TEST_F(DatosGvx, TheCheckedModelIsCopiedToTheTablesTheViewsShow)
{
    testsupport::AbreProyecto(*dm);
    Corrige();
    const auto nod = Filas(dm->Tabla(TablaGvx::NOD));
    ASSERT_EQ(nod.size(), 4u);
    EXPECT_EQ(nod[3].Ent("desc"), 12000);
    EXPECT_EQ(nod[3].Num("cory"), 3.0);
    const auto bar = Filas(dm->Tabla(TablaGvx::BAR));
    ASSERT_EQ(bar.size(), 3u);
    EXPECT_EQ(bar[2].Ent("desc"), 15000);
    // The bar record also carries the user number of its end node, here the 12000 of node 4,
    // beside its own number 15000.
    EXPECT_EQ(bar[2].Ent("desj"), 12000);
    EXPECT_FALSE(bar[1].Log("reli"));
    EXPECT_TRUE(bar[1].Log("relj"));
    EXPECT_EQ(bar[1].Ent("mate"), 2);
    const auto apo = Filas(dm->Tabla(TablaGvx::APO));
    ASSERT_EQ(apo.size(), 3u);
    EXPECT_TRUE(apo[2].Log("resx"));
    EXPECT_FALSE(apo[2].Log("resy"));
    EXPECT_EQ(apo[2].Num("cedx"), -0.002);
    EXPECT_EQ(apo[1].Num("cedy"), 0.001);
    const auto mat = Filas(dm->Tabla(TablaGvx::MAT));
    ASSERT_EQ(mat.size(), 2u);
    EXPECT_EQ(mat[0].Num("valg"), 8e5);
    EXPECT_EQ(mat[0].Num("par3"), 0.8);
    EXPECT_EQ(mat[1].Txt("tipo"), "A");
    const auto sec = Filas(dm->Tabla(TablaGvx::SEC));
    ASSERT_EQ(sec.size(), 2u);
    EXPECT_EQ(sec[1].Num("valf"), 0.003);
    EXPECT_EQ(sec[1].Num("valj"), 0.004);
    EXPECT_EQ(sec[1].Num("par6"), 0.03);
    const auto hfa = Filas(dm->Tabla(TablaGvx::HFA));
    ASSERT_EQ(hfa.size(), 2u);
    EXPECT_NEAR(hfa[1].Num("fac2"), 1.6, 1e-6);
    EXPECT_EQ(hfa[1].Num("facm"), 1.0);
    EXPECT_EQ(dm->Tabla(TablaGvx::CAR).NumRegistros(), 2);
    EXPECT_EQ(dm->Tabla(TablaGvx::CANE).NumRegistros(), 2);
    const auto bace = Filas(dm->Tabla(TablaGvx::BACE));
    ASSERT_EQ(bace.size(), 4u);
    // The four bar loads lie on bars 1, 2, 2 and 3, but the order of the last two records is left
    // open. If the last one is not on bar 3, the third is taken as the one that must show user
    // number 15000.
    EXPECT_EQ(bace.back().Ent("barr") == 3 ? bace.back().Ent("desc") : bace[2].Ent("desc"), 15000);
    testsupport::CierraProyecto(*dm);
}

// The project field and the material field that nothing writes stay empty, as another reader finds
// them, beside the fields that are written.
TEST_F(DatosGvx, FieldsNotWrittenStayEmpty)
{
    testsupport::AbreProyecto(*dm);
    Corrige();
    // The state is stored and the tables are closed without closing the project, since closing the
    // project would delete the DBF files that are about to be read.
    testsupport::GuardaEstado(*dm);
    dm->CierraTablas();
    // The line break inside the Python text is needed: a for statement cannot follow the import on
    // one line after a semicolon.
    const std::string lee = "/usr/bin/python3 -c \"import dbfread,sys\nfor r in dbfread.DBF(sys.argv[1]): "
                            "print(*[r[c] for c in sys.argv[2:]])\" ";
    // dbfread gives None for a blank numeric field and a number for a stored zero, so this tells a
    // field never written from one written as 0.
    EXPECT_EQ(Salida(lee + "'" + archivo("LOSA_PRO.DBF") + "' PAR1 PAR2 PAR3"), "5 2 None\n");
    EXPECT_EQ(Salida(lee + "'" + archivo("LOSA_MAT.DBF") + "' MATE PAR3 PAR4"), "1 0.8 None\n2 1.0 None\n");
}

TEST_F(DatosGvx, HypothesisLoadsComeFromEveryLoadStateWhateverAViewShows)
{
    testsupport::AbreProyecto(*dm);
    Corrige();
    // The node-load and bar-load views show state 1 only.
    dm->Tabla(TablaGvx::CANE).Filtra("ESTA=1");
    // With both filters set, a hypothesis built from the visible records would lose the loads of
    // state 2.
    dm->Tabla(TablaGvx::BACE).Filtra("ESTA=1");
    dm->ArmaHipotesis(2);
    const auto can = dm->CargasNodoHipotesis();
    ASSERT_EQ(can.size(), 2u);
    EXPECT_EQ(can[0].NODO, 2);
    // Hypothesis 2 takes state 1 by 1.2 and state 2 by 1.6. The load on node 2 belongs to state 2,
    // giving -3 × 1.6 = -4.8 and 0.5 × 1.6 = 0.8; the one on node 3 belongs to state 1, giving
    // -1.2 and 0.25 × 1.2 = 0.3.
    EXPECT_NEAR(can[0].CARX, -3 * 1.6, 1e-5);
    EXPECT_NEAR(can[0].CARY, 0.5 * 1.6, 1e-5);
    EXPECT_EQ(can[1].NODO, 3);
    EXPECT_NEAR(can[1].CARX, -1 * 1.2, 1e-5);
    EXPECT_NEAR(can[1].CARG, 0.25 * 1.2, 1e-5);
    // The bar loads in bar order, the load of state 2 beside the loads of state 1.
    const auto bac = dm->CargasBarraHipotesis();
    ASSERT_EQ(bac.size(), 4u);
    EXPECT_EQ(bac[0].BARR, 1);
    EXPECT_EQ(bac[1].BARR, 2);
    EXPECT_EQ(bac[2].BARR, 2);
    EXPECT_EQ(bac[3].BARR, 3);
    // Bar 2 has one load of each state and their order between themselves is not fixed, so the
    // factors are compared by their sum, 1.2 + 1.6 = 2.8.
    EXPECT_NEAR(bac[1].FACT + bac[2].FACT, 1.2 + 1.6, 1e-5);
    // The views still show what they chose.
    auto& cane = dm->Tabla(TablaGvx::CANE).DataSet();
    int vistos = 0;
    for (cane.First(); !cane.Eof(); cane.Next())
        ++vistos;
    EXPECT_EQ(vistos, 1);

    // Hypothesis 1 takes only state 1.
    dm->ArmaHipotesis(1);
    // Of the two node loads and four bar loads, the one of state 2 in each list drops out, leaving
    // one and three. The lists must be rebuilt by ArmaHipotesis, not added to.
    ASSERT_EQ(dm->CargasNodoHipotesis().size(), 1u);
    EXPECT_EQ(dm->CargasBarraHipotesis().size(), 3u);
    testsupport::CierraProyecto(*dm);
}

// Gives the names of the archive's entries as a set, so that neither their order nor a repeated
// name counts in the comparison. If unzip prints nothing the set is empty.
std::set<std::string> entradas(const std::string& archivo)
{
    std::set<std::string> nombres;
    const std::string lista = Salida("unzip -Z1 '" + archivo + "'");
    // Each turn takes the text up to the next newline and moves just past it: "a\nb\n" gives a
    // with p = 0 and q = 1, then b with p = 2 and q = 3, and stops at p = 4. Text after the last
    // newline would be dropped.
    for (std::size_t p = 0, q; (q = lista.find('\n', p)) != std::string::npos; p = q + 1)
        nombres.insert(lista.substr(p, q - p));
    return nombres;
}

TEST_F(DatosGvx, ACalculatedProjectIsPackedAndReadBackWithItsResults)
{
    testsupport::AbreProyecto(*dm);
    Calcula();
    gvx::TKantra& m = modelo();
    // Besides its hypotheses the model keeps two envelope slots, (-) and (+), so two hypotheses
    // give four slots. DEN then has 4 nodes × 4 = 16 records, SBN 4 result groups × 3 bars × 4 =
    // 48 and APOR 3 supports × 4 = 12.
    const int slots = m.NumHipotesis + 2;
    EXPECT_EQ(dm->Tabla(TablaGvx::DEN).NumRegistros(), 4 * slots);
    EXPECT_EQ(dm->Tabla(TablaGvx::SBN).NumRegistros(), 4 * 3 * slots);
    EXPECT_EQ(dm->Tabla(TablaGvx::APOR).NumRegistros(), 3 * slots);
    // The loads acted: hypothesis 2 bends bar 1 more than hypothesis 1.
    ASSERT_GT(std::abs(m.ResBarra(2, 1).at(gvx::GrupoMomento, 1)), std::abs(m.ResBarra(1, 1).at(gvx::GrupoMomento, 1)));
    // Together with the check before it, this makes sure there are real results to compare; a
    // round trip of zeros would prove little.
    ASSERT_NE(m.ResBarra(1, 2).at(gvx::GrupoTorsor, 6), 0.0);
    const auto den = Filas(dm->Tabla(TablaGvx::DEN));
    const auto sbn = Filas(dm->Tabla(TablaGvx::SBN));
    const auto apor = Filas(dm->Tabla(TablaGvx::APOR));
    // A full copy, not a reference, because Crea below sets up the module and model anew. The
    // table rows above are copied for a like reason: closing deletes their files.
    const gvx::TKantra antes = m;
    testsupport::CierraProyecto(*dm);

    const std::string grw = archivo("LOSA.GRW");
    ASSERT_TRUE(fs::exists(grw));
    // unzip -t reads every entry and checks its CRC. The word ok is printed only if it ends with
    // status 0.
    EXPECT_EQ(Salida("unzip -tqq '" + grw + "' >/dev/null 2>&1 && echo ok"), "ok\n");
    std::set<std::string> esperadas;
    for (const char* s : {"PRO", "HFA", "NOD", "BAR", "APO", "CAR", "CAN", "BAC", "MAT", "SEC", "CANE", "BACE", "SBN",
                          "DEN", "APOR", "DIMH"})
        esperadas.insert(std::string("LOSA_") + s + ".DBF");
    EXPECT_EQ(entradas(grw), esperadas);
    // Once the archive is packed it is all that remains in the project folder: tables, indexes and
    // any temporary file of the packing are gone.
    for (const auto& f : fs::directory_iterator(carpeta.path()))
        EXPECT_EQ(f.path().filename(), "LOSA.GRW");

    Crea();
    // Cleared by hand because the state is global and would still be 10 from the calculation;
    // after this, a 10 has to come from the archive.
    shared::EstadoProyecto = 0;
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(shared::EstadoProyecto, 10);
    gvx::TKantra& r = modelo();
    ASSERT_EQ(r.NumNodos, 4);
    ASSERT_EQ(r.NumBarras, 3);
    ASSERT_EQ(r.NumApoyos, 3);
    ASSERT_EQ(r.NumHipotesis, 2);
    EXPECT_EQ(r.NodoNro[4], 12000);
    EXPECT_EQ(r.BarraNro[3], 15000);
    EXPECT_EQ(r.BarraRel[2], 1);
    EXPECT_EQ(r.BarraMat[2], 2);
    EXPECT_EQ(r.BarraSec[3], 2);
    EXPECT_EQ(r.ApoyoNodo[3], 3);
    EXPECT_EQ(r.ApoyoCod[3], 4);
    EXPECT_EQ(r.ApoyoCod[1], 7);
    // Settlements and springs come back with their restrictions.
    EXPECT_EQ(r.Cedimientos.Num, 3);
    EXPECT_FLOAT_EQ(r.Cedimientos.CZ[3], -0.002f);
    EXPECT_FLOAT_EQ(r.Cedimientos.CYZ[2], 0.001f);
    EXPECT_EQ(r.Resortes.Num, 3);
    EXPECT_FLOAT_EQ(r.Materiales.Mat[1].G, 8e5f);
    EXPECT_FLOAT_EQ(r.Materiales.Mat[1].CRP, 0.8f);
    EXPECT_EQ(r.Materiales.Mat[2].Tipo, 'A');
    EXPECT_FLOAT_EQ(r.Secciones.Sec[2].Jt, 0.003f);
    EXPECT_EQ(r.Secciones.Sec[2].Tipo, 'T');
    EXPECT_EQ(r.CargasBarra.Num, antes.CargasBarra.Num);
    EXPECT_NEAR(r.FactorHip[2][2], 1.6, 1e-6);

    // The results read back are the stored ones: every stored record written again from the model
    // read back is the same record.
    std::vector<shared::Fila> den2, sbn2, apor2;
    gvx::FilasDen(r, [&](const shared::Fila& f) { den2.push_back(f); });
    gvx::FilasSbn(r, [&](const shared::Fila& f) { sbn2.push_back(f); });
    gvx::FilasApor(r, [&](const shared::Fila& f) { apor2.push_back(f); });
    // The size check is fatal so that the loop never reads past the shorter list. It leaves just
    // this lambda, so the other two tables are still compared.
    auto iguales = [](const std::vector<shared::Fila>& a, const std::vector<shared::Fila>& b) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            for (std::size_t k = 0; k < a[i].Tamano(); ++k)
                EXPECT_EQ(a[i].En(k), b[i].En(k)) << a[i].Esquema().componente << " record " << i << " field " << k;
    };
    iguales(den, den2);
    iguales(sbn, sbn2);
    iguales(apor, apor2);
    for (int s = 1; s <= slots; ++s)
        for (int b = 1; b <= 3; ++b)
            for (int st = 1; st <= 11; ++st) {
                EXPECT_NEAR(r.ResBarra(s, b).at(gvx::GrupoMomento, st), antes.ResBarra(s, b).at(gvx::GrupoMomento, st),
                            1e-6);
                // The rotation of the bar axis is never stored.
                EXPECT_EQ(r.ResBarra(s, b).at(gvx::GrupoGiro, st), 0.0);
            }
    // So its zeros are no results; the groups stored are.
    EXPECT_FALSE(r.GrupoConResultados(gvx::GrupoGiro));
    for (int g : {gvx::GrupoMomento, gvx::GrupoCorte, gvx::GrupoTorsor, gvx::GrupoFlecha})
        EXPECT_TRUE(r.GrupoConResultados(g)) << g;
    EXPECT_NEAR(r.ResNodo(2, 2).W(), antes.ResNodo(2, 2).W(), 1e-6);
    // Slot 4 is the last one, the (+) envelope of this two-hypothesis grid, so envelopes are seen
    // to survive as well as the hypotheses.
    EXPECT_NEAR(r.Reacciones.RXZ(4, 1), antes.Reacciones.RXZ(4, 1), 1e-6);
    testsupport::CierraProyecto(*dm);
}

TEST_F(DatosGvx, AnArchiveOfTheOlderLayoutOpensCalculatedOnTheTablesThisProgramWrites)
{
    if (!testsupport::olderLayoutToolsPresent())
        GTEST_SKIP() << "python3 modules dbf and dbfread are missing";
    // User numbers of four digits, which the older releases could store.
    nodoAlto = 40;
    // The node number is lowered for the same reason: the older layout gives DESJ four characters,
    // which the fixture's usual 12000 would not fit.
    barraAlta = 3;
    testsupport::AbreProyecto(*dm);
    Calcula();
    testsupport::CierraProyecto(*dm);
    // The project as this program's own archive gives it back.
    Crea();
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(shared::EstadoProyecto, 10);
    const std::vector<std::string> nombres = dm->Nombres().NombresArchivados(gvx::EsquemasGvx());
    ASSERT_EQ(nombres.size(), 16u);
    const auto propias = testsupport::tablesIn(carpeta.path(), nombres);
    // The reference is the model read back from this program's own archive, not the one just
    // calculated. Both sides have then passed through stored tables, which lets the comparisons
    // below be exact instead of within a tolerance.
    const gvx::TKantra propio = modelo();
    testsupport::CierraProyecto(*dm);

    const fs::path grw = archivo("LOSA.GRW");
    ASSERT_EQ(testsupport::rewriteInOlderLayout("gvx", grw), "");
    // Reads the width of a field from the header of a table inside the archive. An absent field
    // gives 0, which matches none of the widths expected here.
    auto largo = [&](const std::string& tabla, const std::string& campo) {
        for (const shared::Campo& c : shared::CamposDeCabecera(testsupport::packedFile(grw, tabla)))
            if (c.nombre == campo)
                return int(c.largo);
        return 0;
    };
    // Proves that the rewriting took effect; otherwise the test would merely open the program's
    // own layout a second time.
    EXPECT_EQ(largo("LOSA_BAR.DBF", "desj"), 4);
    EXPECT_EQ(largo("LOSA_SBN.DBF", "pt11"), 12);
    EXPECT_EQ(largo("LOSA_DEN.DBF", "defx"), 12);

    Crea();
    shared::EstadoProyecto = 0;
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 10);
    // Opening must convert the tables in the folder to the same contents that the program's own
    // archive yields, not just read the old ones into the model.
    EXPECT_EQ(testsupport::tablesIn(carpeta.path(), nombres), propias);
    const gvx::TKantra& r = modelo();
    ASSERT_EQ(r.NumNodos, 4);
    ASSERT_EQ(r.NumBarras, 3);
    ASSERT_EQ(r.NumHipotesis, propio.NumHipotesis);
    EXPECT_EQ(r.NodoNro[4], 40);
    EXPECT_EQ(r.ApoyoCod[3], propio.ApoyoCod[3]);
    EXPECT_EQ(r.Cedimientos.CZ[3], propio.Cedimientos.CZ[3]);
    for (int s = 1; s <= r.NumHipotesis + 2; ++s) {
        for (int i = 1; i <= r.NumNodos; ++i)
            EXPECT_EQ(r.ResNodo(s, i).values, propio.ResNodo(s, i).values) << s << " " << i;
        for (int b = 1; b <= r.NumBarras; ++b)
            for (int g : {gvx::GrupoMomento, gvx::GrupoCorte, gvx::GrupoTorsor, gvx::GrupoFlecha})
                for (int st = 1; st <= 11; ++st)
                    EXPECT_EQ(r.ResBarra(s, b).at(g, st), propio.ResBarra(s, b).at(g, st)) << s << " " << b << " " << g;
        for (int a = 1; a <= r.NumApoyos; ++a)
            EXPECT_EQ(r.Reacciones.RZ(s, a), propio.Reacciones.RZ(s, a));
    }
    EXPECT_NE(r.ResNodo(2, 2).W(), 0.0);
    // Closing packs the tables in this program's layout; the project stays calculated.
    testsupport::CierraProyecto(*dm);
    // DESJ is back to five characters, so the closing did pack anew rather than keep the archive
    // in the older layout.
    EXPECT_EQ(largo("LOSA_BAR.DBF", "desj"), 5);
    Crea();
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 10);
    testsupport::CierraProyecto(*dm);
}

TEST_F(DatosGvx, AnUncalculatedCloseKeepsTheLastCalculationForItsOwnTextOnly)
{
    testsupport::AbreProyecto(*dm);
    Calcula();
    // Closed below 10, the archive of the last calculated close stays, and opens while the text
    // on disk is the one it was calculated from.
    for (auto [cerrado, abierto] : {std::pair{20, 20}, {10, 10}, {5, 10}, {1, 10}}) {
        // Each pair is the state at closing and the state expected on opening. Rounds 20 and 10
        // bring back what was set; rounds 5 and 1 bring back 10, from the archive packed in the
        // second round. Each round ends with the project open, which is what the next one closes.
        shared::EstadoProyecto = cerrado;
        testsupport::CierraProyecto(*dm);
        EXPECT_TRUE(existe("LOSA.GRW")) << cerrado;
        EXPECT_FALSE(existe("LOSA_PRO.DBF")) << cerrado;
        Crea();
        // A value that no round expects, so a state merely left over from before the opening
        // cannot pass.
        shared::EstadoProyecto = 7;
        testsupport::AbreProyecto(*dm);
        EXPECT_EQ(shared::EstadoProyecto, abierto) << cerrado;
        EXPECT_EQ(dm->Tabla(TablaGvx::NOD).NumRegistros(), 4) << cerrado;
    }
    testsupport::CierraProyecto(*dm);
    // The archive is still there, but the text beside it is now another one. The project must open
    // at state 0 with no nodes instead of showing results that belong to a different text.
    std::ofstream(archivo("LOSA.GVX"), std::ios::binary) << "otro texto\r\n";
    Crea();
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 0);
    EXPECT_EQ(dm->Tabla(TablaGvx::NOD).NumRegistros(), 0);
    testsupport::CierraProyecto(*dm);
}

TEST_F(DatosGvx, AFailedPackKeepsTheOldArchiveAndTheTables)
{
    testsupport::AbreProyecto(*dm);
    Calcula();
    testsupport::CierraProyecto(*dm);
    const auto viejo = fs::file_size(archivo("LOSA.GRW"));
    Crea();
    testsupport::AbreProyecto(*dm);
    // A design table emptied, so that the archive is to be packed again, and then gone from the
    // folder: the new archive would lack it.
    dm->Tabla(TablaGvx::DIMH).Vacia();
    fs::remove(archivo("LOSA_DIMH.DBF"));
    // Earlier messages are dropped so that the single one counted below is the one about the
    // failed packing.
    mensajes.textos.clear();
    testsupport::CierraProyecto(*dm);
    EXPECT_EQ(fs::file_size(archivo("LOSA.GRW")), viejo);
    // The tables must outlast a failed packing, since they hold the newest state of the project.
    EXPECT_TRUE(existe("LOSA_NOD.DBF"));
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_NE(mensajes.textos[0].find("LOSA.GRW"), std::string::npos);
}

TEST_F(DatosGvx, ClosingDeletesOnlyThisProjectsWorkFiles)
{
    // The names lie close to the project's own: another project's table and index, the print
    // settings, the project text, and an index name without the LOSA_ prefix. Deleting by
    // extension or by a looser pattern would take some of them.
    for (const char* otro : {"OTRO_NOD.DBF", "OTRO_CARCARG.NDX", "IMPRE.DBF", "LOSA.GVX", "carcarg.ndx"})
        std::ofstream(archivo(otro)) << "x";
    testsupport::AbreProyecto(*dm);
    testsupport::CierraProyecto(*dm);
    for (const char* otro : {"OTRO_NOD.DBF", "OTRO_CARCARG.NDX", "IMPRE.DBF", "LOSA.GVX", "carcarg.ndx"})
        EXPECT_TRUE(existe(otro)) << otro;
    EXPECT_FALSE(existe("LOSA_NOD.DBF"));
    EXPECT_FALSE(existe("LOSA_CARCARG.NDX"));
}

TEST_F(DatosGvx, ResultRowsAreLabelledByTheirSlotWhileTheirViewIsOpen)
{
    testsupport::AbreProyecto(*dm);
    Calcula();
    bool vistaNodos = false;
    // The label is produced while the field is read, and it asks this callback whether the node
    // view exists. The capture is by reference, so setting vistaNodos later changes the answer
    // without assigning the callback again.
    dm->ExisteFNod = [&] { return vistaNodos; };
    dm->ExisteFApo = [] { return true; };
    // Records are counted from one here: First stands on record 1 and registro - 1 steps lead to
    // the one asked for.
    auto etiqueta = [&](TablaGvx t, int registro) {
        auto& ds = dm->Tabla(t).DataSet();
        ds.First();
        for (int k = 1; k < registro; ++k)
            ds.Next();
        return ds.FieldByName("HIPS").AsString();
    };
    EXPECT_EQ(etiqueta(TablaGvx::DEN, 3), "");
    vistaNodos = true;
    // The slot changes fastest from record to record, so the first four belong to one node and
    // read H 1, H 2, H (-) and H (+). The same holds for the supports, whose fourth record is
    // already the (+) envelope.
    EXPECT_EQ(etiqueta(TablaGvx::DEN, 2), "H 2");
    EXPECT_EQ(etiqueta(TablaGvx::DEN, 3), "H (-)");
    EXPECT_EQ(etiqueta(TablaGvx::APOR, 4), "H (+)");
    testsupport::CierraProyecto(*dm);
}

TEST_F(DatosGvx, ConcreteBarsGoToTheDesignTableAndSplitIntoBeamsAndColumns)
{
    testsupport::AbreProyecto(*dm);
    Calcula();
    // Two of the three bars qualify: bar 2 is of material 2, whose type is A, and is left out. The
    // second design record is therefore bar 3, with user number 15000.
    ASSERT_EQ(dm->ArmaDimH(), 2);
    auto dimh = Filas(dm->Tabla(TablaGvx::DIMH));
    EXPECT_EQ(dimh[0].Ent("barr"), 1);
    EXPECT_EQ(dimh[1].Ent("desc"), 15000);
    EXPECT_EQ(dimh[1].Num("long"), 4.0);
    EXPECT_EQ(dimh[1].Txt("tipo"), "T");
    EXPECT_EQ(dimh[1].Num("par3"), 0.8);
    EXPECT_EQ(dimh[0].Txt("vico"), "?");
    // The design marks the first a beam and the second a column.
    auto& tabla = dm->Tabla(TablaGvx::DIMH);
    // Agrega appends, so the undecided records marked ? are cleared before the same two go back in
    // with V and C. SeparaVigas and SeparaColumnas then return how many records each moved to its
    // own table, DIMV or DIMC.
    tabla.Vacia();
    dimh[0].Pon("vico", "V");
    dimh[1].Pon("vico", "C");
    tabla.Agrega(dimh[0]);
    tabla.Agrega(dimh[1]);
    EXPECT_EQ(dm->SeparaVigas(), 1);
    EXPECT_EQ(dm->SeparaColumnas(), 1);
    EXPECT_EQ(Filas(dm->Tabla(TablaGvx::DIMC))[0].Ent("desc"), 15000);
    EXPECT_EQ(Filas(dm->Tabla(TablaGvx::DIMV))[0].Num("par2"), 0.5);

    // Without a concrete material there is nothing to design.
    modelo().Materiales.Mat[1].Tipo = 'M';
    // The table still holds the two records from above; with nothing to design it must be emptied
    // as well, or the old bars would stay listed.
    EXPECT_EQ(dm->ArmaDimH(), 0);
    EXPECT_EQ(dm->Tabla(TablaGvx::DIMH).NumRegistros(), 0);
    testsupport::CierraProyecto(*dm);
}

TEST_F(DatosGvx, AGridLoadedOnlyOnItsBarsIsPackedToo)
{
    testsupport::AbreProyecto(*dm);
    conCargasNodo = false;
    Calcula();
    // Confirms that the flag took effect and the grid really has no node loads, so an empty
    // node-load table is what gets packed.
    ASSERT_EQ(dm->CargasNodoHipotesis().size(), 0u);
    testsupport::CierraProyecto(*dm);
    // A failed packing would leave a message and keep the work tables, as the test of a failed
    // pack shows; here neither may happen, and the project must open again as calculated.
    EXPECT_TRUE(mensajes.textos.empty());
    EXPECT_TRUE(existe("LOSA.GRW"));
    EXPECT_FALSE(existe("LOSA_PRO.DBF"));
    Crea();
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 10);
    testsupport::CierraProyecto(*dm);
}

} // namespace
