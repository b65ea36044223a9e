#include "structure/data/tests/proyecto_fixture.h"
#include "testdata/support/estado_proyecto.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ktx::TablaKtx;

class MotorKtx : public datatest::Proyecto {
protected:
    // The table as the dbf module of python reads it: one line per record, values separated by "|".
    std::vector<std::string> LeePython(const std::string& nombre)
    {
        const std::string orden = "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
                                  "for r in DBF(sys.argv[1]):\n    print('|'.join(str(v) for v in r.values()))\" '"
                                  + archivo(nombre) + "'";
        std::vector<std::string> lineas;
        FILE* p = popen(orden.c_str(), "r");
        char buffer[4096];
        while (p && fgets(buffer, sizeof buffer, p)) {
            std::string l = buffer;
            if (!l.empty() && l.back() == '\n')
                l.pop_back();
            lineas.push_back(l);
        }
        if (p)
            pclose(p);
        return lineas;
    }
};

TEST_F(MotorKtx, BarLoadsAppendedInAnyOrderAreReadInBarOrder)
{
    dm->AbreTablas();
    shared::TablaTrabajo& bac = dm->Tabla(TablaKtx::BAC);
    for (int barra : {7, 2, 5, 1000, 12}) {
        shared::Fila f(bac.Esquema());
        f.Pon("barr", barra).Pon("carg", 1).Pon("fact", 1.0);
        bac.Agrega(f);
    }
    std::vector<int> orden;
    for (const auto& c : dm->CargasBarraHipotesis())
        orden.push_back(c.BARR);
    EXPECT_EQ(orden, (std::vector<int>{2, 5, 7, 12, 1000}));
    dm->CierraTablas();
}

// A number left empty is stored as blanks, where another reader finds no value, and reads back as
// 0; writing over a record blanks what is left empty there and stores what is set. A virtual table
// holds numbers, not their text, and stores the 0.
TEST_F(MotorKtx, NumbersLeftEmptyAreStoredBlankAndReadAsZero)
{
    dm->AbreTablas();
    shared::TablaTrabajo& hfa = dm->Tabla(TablaKtx::HFA);
    shared::Fila f(hfa.Esquema());
    f.Pon("fac1", 1.5).PonVacio("fac2").PonVacio("sism").Pon("facz", 2.25);
    EXPECT_TRUE(f.EsVacio("fac2"));
    EXPECT_FALSE(f.EsVacio("fac1"));
    EXPECT_EQ(f.Num("fac2"), 0);
    EXPECT_EQ(f.Ent("sism"), 0);
    hfa.Agrega(f);
    shared::Fila g(hfa.Esquema());
    g.Pon("fac1", -3.0).Pon("fac2", 4.0).Pon("sism", 1).PonVacio("facz");
    hfa.Agrega(g);
    hfa.DataSet().First();
    shared::Fila h(hfa.Esquema());
    h.PonVacio("fac1").Pon("fac2", 0.5).PonVacio("sism").Pon("facz", 2.25);
    hfa.ReemplazaActual(h);

    std::vector<shared::Fila> leidas;
    hfa.Recorre([&](const shared::Fila& l) { leidas.push_back(l); });
    ASSERT_EQ(leidas.size(), 2u);
    EXPECT_EQ(leidas[0].Num("fac1"), 0);
    EXPECT_EQ(leidas[0].Num("fac2"), 0.5);
    EXPECT_EQ(leidas[0].Num("facz"), 2.25);
    EXPECT_EQ(leidas[1].Num("fac1"), -3);
    EXPECT_EQ(leidas[1].Ent("sism"), 1);
    EXPECT_EQ(leidas[1].Num("facz"), 0);

    shared::TablaTrabajo& can = dm->Tabla(TablaKtx::CAN);
    shared::Fila c(can.Esquema());
    c.PonVacio("carx").Pon("cary", -2.0).Pon("nodo", 3);
    can.Agrega(c);

    // A text or a flag has no empty number.
    shared::Fila sec(dm->Tabla(TablaKtx::SEC).Esquema());
    EXPECT_THROW(sec.PonVacio("tipo"), std::logic_error);
    EXPECT_THROW(sec.PonVacio("inv"), std::logic_error);
    dm->CierraTablas();

    // fac1..fac9, sism, facm, facq, favm, favq, facz.
    EXPECT_EQ(LeePython("PORTICO_HFA.DBF"),
              (std::vector<std::string>{"None|0.5|0.0|0.0|0.0|0.0|0.0|0.0|0.0|None|0.0|0.0|0.0|0.0|2.25",
                                        "-3.0|4.0|0.0|0.0|0.0|0.0|0.0|0.0|0.0|1|0.0|0.0|0.0|0.0|None"}));
    EXPECT_EQ(LeePython("PORTICO_CAN.DBF"), std::vector<std::string>{"0.0|-2.0|0.0|3"});
}

TEST_F(MotorKtx, AVirtualTableLeavesItsFileOnCloseEvenWhenEmpty)
{
    dm->AbreTablas();
    dm->Tabla(TablaKtx::CAN).Vacia();
    dm->CierraTablas();
    for (const char* n : {"PORTICO_CAN.DBF", "PORTICO_BAC.DBF", "PORTICO_SBN.DBF", "PORTICO_DEN.DBF"}) {
        ASSERT_TRUE(existe(n)) << n;
        EXPECT_TRUE(LeePython(n).empty()) << n;
    }
}

TEST_F(MotorKtx, ResultsAreWrittenToTheirFilesOnCloseAndReadBack)
{
    testsupport::AbreProyecto(*dm);
    Calcula();
    const ktx::TKantra antes = modelo();
    dm->CierraTablas();
    // An independent reader of the node displacements: node 2 of hypothesis 1.
    auto den = LeePython("PORTICO_DEN.DBF");
    ASSERT_EQ(den.size(), 4u * 5u);
    std::vector<double> valores;
    for (std::size_t p = 0, q = 0; q != std::string::npos; p = q + 1) {
        q = den[5].find('|', p);
        valores.push_back(std::stod(den[5].substr(p, q == std::string::npos ? q : q - p)));
    }
    ASSERT_EQ(valores.size(), 5u);
    EXPECT_EQ(valores[0], 1);
    EXPECT_EQ(valores[1], 2);
    EXPECT_NEAR(valores[2], antes.ResNodo(1, 2).DX(), 5e-7);
    EXPECT_NEAR(valores[4], antes.ResNodo(1, 2).Giro(), 5e-7);
    EXPECT_EQ(LeePython("PORTICO_SBN.DBF").size(), 3u * 5u * 5u);
    dm->AbreTablas();
    EXPECT_EQ(dm->Tabla(TablaKtx::DEN).NumRegistros(), 20);
    shared::EstadoProyecto = 10;
    testsupport::CierraProyecto(*dm);
    Crea();
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(shared::EstadoProyecto, 10);
    for (int s = 1; s <= 5; ++s)
        for (int b = 1; b <= 3; ++b)
            for (int g = 1; g <= 5; ++g)
                for (int st = 1; st <= 11; ++st)
                    EXPECT_NEAR(modelo().ResBarra(s, b).at(g, st), antes.ResBarra(s, b).at(g, st), 1e-6);
    testsupport::CierraProyecto(*dm);
}

// A virtual table emptied while open, whatever it held, keeps taking records in its own order
// (BAC by bar), drops the view's filter, has no file until it closes, and then writes exactly
// the records taken after the emptying.
TEST_F(MotorKtx, AnOpenVirtualTableEmptiedTakesOnlyTheRecordsThatFollow)
{
    dm->AbreTablas();
    shared::TablaTrabajo& bac = dm->Tabla(TablaKtx::BAC);
    for (int antes : {0, 1, 500}) {
        bac.Vacia();
        for (int i = 0; i < antes; ++i) {
            shared::Fila f(bac.Esquema());
            f.Pon("barr", 1 + (i * 7) % 500).Pon("carg", 9).Pon("fact", 0.5);
            bac.Agrega(f);
        }
        bac.Asegura();
        bac.Filtra("BARR = 1");
        bac.Vacia();
        EXPECT_FALSE(existe("PORTICO_BAC.DBF")) << antes;
        EXPECT_EQ(bac.NumRegistros(), 0) << antes;
        for (int barra : {30, 4, 12}) {
            shared::Fila f(bac.Esquema());
            f.Pon("barr", barra).Pon("carg", 2).Pon("fact", 1.25);
            bac.Agrega(f);
        }
        std::vector<int> orden;
        for (const auto& c : dm->CargasBarraHipotesis())
            orden.push_back(c.BARR);
        EXPECT_EQ(orden, (std::vector<int>{4, 12, 30})) << antes;
        bac.Cierra();
        EXPECT_EQ(LeePython("PORTICO_BAC.DBF"), (std::vector<std::string>{"4|2|1.25", "12|2|1.25", "30|2|1.25"}))
            << antes;
        bac.Abre();
    }
    dm->CierraTablas();
}

TEST_F(MotorKtx, EmptyingAVirtualTableDeletesItsFile)
{
    dm->AbreTablas();
    dm->ArmaHipotesis(1);
    shared::TablaTrabajo& can = dm->Tabla(TablaKtx::CAN);
    shared::Fila f(can.Esquema());
    f.Pon("nodo", 3).Pon("carx", 1.0);
    can.Agrega(f);
    can.Cierra();
    ASSERT_TRUE(existe("PORTICO_CAN.DBF"));
    can.Abre();
    EXPECT_EQ(can.NumRegistros(), 1);
    can.Vacia();
    EXPECT_FALSE(existe("PORTICO_CAN.DBF"));
    can.Cierra();
    can.Abre();
    EXPECT_EQ(can.NumRegistros(), 0);
    dm->CierraTablas();
}

} // namespace

namespace {

TEST_F(MotorKtx, TheHypothesisTakesEveryLoadStateWhateverTheViewShows)
{
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(Corrige(), 5);
    // The node-load view shows load state 1 only; the loads of the example are of state 2.
    auto& cane = dynamic_cast<shared::TablaMotor&>(dm->Tabla(TablaKtx::CANE));
    cane.DataSet().SetFilterTo("ESTA=1");
    cane.DataSet().First();
    ASSERT_TRUE(cane.DataSet().Eof());
    dm->ArmaHipotesis(2);
    auto nodos = dm->CargasNodoHipotesis();
    ASSERT_EQ(nodos.size(), 1u);
    EXPECT_EQ(nodos[0].NODO, 2);
    EXPECT_DOUBLE_EQ(nodos[0].CARX, 1.0);
    testsupport::CierraProyecto(*dm);
}

TEST_F(MotorKtx, AViewsFilterIsLiftedForAWalkAndPutBack)
{
    dm->AbreTablas();
    dm->AgregaCargaNodo(1, 10, 1, 1, 0, 0);
    dm->AgregaCargaNodo(2, 20, 2, 2, 0, 0);
    dm->AgregaCargaNodo(3, 30, 2, 3, 0, 0);
    shared::TablaTrabajo& cane = dm->Tabla(TablaKtx::CANE);
    cane.Filtra("ESTA=2");
    int vistas = 0;
    dm->RecorreCargasNodo([&](const ktx::CargaNodo&) { ++vistas; });
    EXPECT_EQ(vistas, 3);
    std::vector<int> visibles;
    platform::TDataSet& ds = cane.DataSet();
    for (ds.First(); !ds.Eof(); ds.Next())
        visibles.push_back(static_cast<int>(ds.FieldByName("DESC").AsInteger()));
    EXPECT_EQ(visibles, (std::vector<int>{20, 30}));
    // Emptying the table drops the filter with the records.
    cane.Vacia();
    dm->AgregaCargaNodo(1, 10, 1, 1, 0, 0);
    ds.First();
    EXPECT_FALSE(ds.Eof());
    dm->CierraTablas();
}

// A window given with a view's filter comes back with it after a walk of the data module and
// goes with it: a filter set alone, or the table emptied, shows every record the filter passes.
TEST_F(MotorKtx, AFiltersWindowComesBackAfterAWalkAndGoesWithTheFilter)
{
    dm->AbreTablas();
    for (int desc : {10, 20, 30, 40})
        dm->AgregaCargaNodo(desc / 10, desc, desc == 10 ? 1 : 2, 1, 0, 0);
    shared::TablaTrabajo& cane = dm->Tabla(TablaKtx::CANE);
    platform::TDataSet& ds = cane.DataSet();
    auto visibles = [&] {
        std::vector<int> v;
        for (ds.First(); !ds.Eof(); ds.Next())
            v.push_back(static_cast<int>(ds.FieldByName("DESC").AsInteger()));
        return v;
    };
    cane.FiltraEntre("ESTA=2", {3, 4});
    EXPECT_EQ(visibles(), (std::vector<int>{30, 40}));
    int recorridas = 0;
    dm->RecorreCargasNodo([&](const ktx::CargaNodo&) { ++recorridas; });
    EXPECT_EQ(recorridas, 4);
    EXPECT_EQ(visibles(), (std::vector<int>{30, 40}));
    cane.Filtra("ESTA=2");
    EXPECT_EQ(visibles(), (std::vector<int>{20, 30, 40}));
    cane.FiltraEntre("ESTA=2", {2, 2});
    EXPECT_EQ(visibles(), (std::vector<int>{20}));
    cane.Vacia();
    for (int desc : {50, 60})
        dm->AgregaCargaNodo(desc / 10, desc, 2, 1, 0, 0);
    EXPECT_EQ(visibles(), (std::vector<int>{50, 60}));
    dm->CierraTablas();
}

// The records the calculation wrote for each bar are those of SBN whose BARR is the bar; once
// anything else changes SBN, or for a bar the model lacks, none are known.
TEST_F(MotorKtx, TheRecordsOfABarsResultsAreKnownWhileSbnHoldsWhatTheCalculationWrote)
{
    testsupport::AbreProyecto(*dm);
    Calcula();
    shared::TablaTrabajo& sbn = dm->Tabla(TablaKtx::SBN);
    const int barras = modelo().NumBarras;
    std::vector<std::vector<int>> registros(static_cast<std::size_t>(barras) + 1);
    int r = 0;
    sbn.Recorre([&](const shared::Fila& f) {
        ++r;
        const int b = f.Ent("BARR");
        ASSERT_TRUE(b >= 1 && b <= barras) << r;
        registros[static_cast<std::size_t>(b)].push_back(r);
    });
    for (int b = 1; b <= barras; ++b) {
        const std::optional<shared::VentanaRegistros> ventana = dm->RegistrosSbnDeBarra(b);
        ASSERT_TRUE(ventana) << b;
        const std::vector<int>& deLaBarra = registros[static_cast<std::size_t>(b)];
        ASSERT_FALSE(deLaBarra.empty()) << b;
        EXPECT_EQ(ventana->desde, deLaBarra.front()) << b;
        EXPECT_EQ(ventana->hasta, deLaBarra.back()) << b;
        EXPECT_EQ(ventana->hasta - ventana->desde + 1, static_cast<int>(deLaBarra.size())) << b;
    }
    EXPECT_FALSE(dm->RegistrosSbnDeBarra(0));
    EXPECT_FALSE(dm->RegistrosSbnDeBarra(barras + 1));
    sbn.Cierra();
    sbn.Abre();
    for (int b = 1; b <= barras; ++b)
        EXPECT_FALSE(dm->RegistrosSbnDeBarra(b)) << b;
    dm->CierraTablas();
}

TEST_F(MotorKtx, LargeNumbersAndResultsAreStoredWhole)
{
    dm->AbreTablas();
    ktx::TKantra& m = modelo();
    m.Limpia();
    m.AgregaNodo(1, 0, 0, 0);
    m.AgregaNodo(12000, 0, 3, 0);
    m.AgregaBarra(65000, 1, 12000, 0, 0, 0);
    m.AgregaRestriccion(12000, 1, 1, 1, 0, 0, 0, 0, 0, 0);
    m.AgregaHipotesis(1, {1, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(m.Error.flag, 0);
    ASSERT_TRUE(m.ReservaResultados());
    m.ResNodo(1, 2).DX() = -23456.125;
    m.ResBarra(3, 1).at(ktx::GrupoMomento, 6) = -1234567.5;
    m.Reacciones.RY(1, 1) = -12345.678901;
    dm->CopiaModelo();
    dm->GuardaResultados();
    dm->CierraTablas();
    auto nod = LeePython("PORTICO_NOD.DBF");
    ASSERT_EQ(nod.size(), 2u);
    EXPECT_EQ(nod[1].substr(0, 8), "2|12000|");
    EXPECT_EQ(LeePython("PORTICO_BAR.DBF")[0].substr(0, 8), "1|65000|");
    EXPECT_EQ(LeePython("PORTICO_APOR.DBF")[0], "1|1|0.0|-12345.678901|0.0");
    EXPECT_EQ(LeePython("PORTICO_DEN.DBF")[3].substr(0, 14), "1|2|-23456.125");
    // Bar 1, slot 3 (the maximum), the moments: the sixth station.
    EXPECT_NE(LeePython("PORTICO_SBN.DBF")[10].find("|-1234567.5|"), std::string::npos);
}

} // namespace

namespace {

TEST_F(MotorKtx, ResultRowsAreLabelledWithTheirSlotWhileTheirViewIsOpen)
{
    testsupport::AbreProyecto(*dm);
    Calcula();
    auto& den = dynamic_cast<shared::TablaMotor&>(dm->Tabla(TablaKtx::DEN)).DataSet();
    auto etiquetas = [&] {
        std::vector<std::string> v;
        for (den.First(); !den.Eof() && v.size() < 5; den.Next())
            v.push_back(den.FieldByName("HIPS").AsString());
        return v;
    };
    EXPECT_EQ(etiquetas(), std::vector<std::string>(5, ""));
    bool vista = true;
    dm->ExisteFNod = [&] { return vista; };
    EXPECT_EQ(etiquetas(), (std::vector<std::string>{"H 1", "H 2", "H 3", "H (-)", "H (+)"}));
    shared::EstadoProyecto = 5;
    EXPECT_EQ(etiquetas(), std::vector<std::string>(5, ""));
    shared::EstadoProyecto = 10;
    testsupport::CierraProyecto(*dm);
}

// With the bar view open during a calculation, each result row written has its label worked out
// when it is stored, not once for every field set on the way: the label is the same, the work of
// reading the whole row is done a few times per row instead of once per field.
TEST_F(MotorKtx, ResultRowsWrittenWhileTheirViewIsOpenAreLabelledOncePerRow)
{
    testsupport::AbreProyecto(*dm);
    int preguntas = 0;
    dm->ExisteFBar = [&] {
        ++preguntas;
        return true;
    };
    Calcula();
    auto& sbn = dynamic_cast<shared::TablaMotor&>(dm->Tabla(TablaKtx::SBN)).DataSet();
    const int filas = sbn.RecordCount();
    const int campos = sbn.FieldCount();
    ASSERT_GT(filas, 0);
    ASSERT_GT(campos, 10);
    EXPECT_LE(preguntas, 3 * filas);
    sbn.First();
    EXPECT_EQ(sbn.FieldByName("HIPS").AsString(), "H 1");
    testsupport::CierraProyecto(*dm);
}

TEST_F(MotorKtx, FieldsCarryTheLabelsAndPicturesOfTheGrids)
{
    dm->AbreTablas();
    auto& nod = dynamic_cast<shared::TablaMotor&>(dm->Tabla(TablaKtx::NOD)).DataSet();
    EXPECT_EQ(nod.FieldByName("CORX").DisplayLabel(), "X [m]");
    EXPECT_EQ(nod.FieldByName("DESC").Tag(), 1);
    EXPECT_FALSE(nod.FieldByName("NODO").Visible());
    EXPECT_EQ(static_cast<platform::TBooleanField&>(nod.FieldByName("RELE")).DisplayValues(), "Si;No");
    EXPECT_EQ(static_cast<platform::TNumericField&>(nod.FieldByName("CORY")).DisplayFormat(), "0.00");
    auto& sbn = dynamic_cast<shared::TablaMotor&>(dm->Tabla(TablaKtx::SBN)).DataSet();
    EXPECT_EQ(sbn.FieldByName("PT11").DisplayLabel(), "100%");
    EXPECT_EQ(sbn.FieldByName("PT01").DisplayLabel(), "0");
    EXPECT_EQ(sbn.FieldByName("HIPS").Tag(), 1);
    EXPECT_EQ(sbn.FieldByName("FLEC").Tag(), 20);
    auto& sec = dynamic_cast<shared::TablaMotor&>(dm->Tabla(TablaKtx::SEC)).DataSet();
    EXPECT_EQ(sec.FieldByName("PAR6").DisplayLabel(), "H\" [m]");
    EXPECT_EQ(sec.FieldByName("VALC").DisplayLabel(), "C\xF3" "digo");
    dm->CierraTablas();
}

} // namespace

namespace {

TEST_F(MotorKtx, AChangeOfTheNodesReachesTheNodeWindow)
{
    dm->AbreTablas();
    int avisos = 0;
    dm->DSNodDataChange = [&] { ++avisos; };
    EXPECT_EQ(dm->DSNod.DataSet(), &dm->Tabla(TablaKtx::NOD).DataSet());
    EXPECT_EQ(dm->DSDimV.DataSet(), nullptr);
    ASSERT_EQ(Corrige(), 5);
    ASSERT_EQ(dm->Tabla(TablaKtx::NOD).NumRegistros(), 4);
    // Emptied and filled: the view hears of the new table and of its new rows, not of each row.
    EXPECT_GT(avisos, 0);
    EXPECT_LE(avisos, 2);
    avisos = 0;
    dm->Tabla(TablaKtx::NOD).DataSet().First();
    dm->Tabla(TablaKtx::NOD).DataSet().Next();
    EXPECT_GT(avisos, 0);
    dm->CierraTablas();
}

} // namespace
