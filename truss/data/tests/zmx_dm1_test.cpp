#include "engine/dataset/tz_dataset.h"
#include "structure/data/tests/ediciones_archivo.h"
#include "testdata/support/estado_proyecto.h"
#include "testdata/support/older_layout.h"
#include "truss/data/tests/zmx_proyecto.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fs::exists;
using zmtest::Filas;
using zmx::TablaZmx;

class DatosZmx : public zmtest::Proyecto {};
class ArchivoZmx : public datatest::Ediciones<zmtest::Proyecto> {};

// The truss's tables, each changed in one field as no calculation writes it: the archive is set
// aside, the project opens uncalculated. The axial forces of BAR are results too, and the counts
// before the planar nodes are the truss's own.
TEST_F(ArchivoZmx, AnArchiveWhoseTablesContradictEachOtherOrThatTheEngineCannotOpenIsSetAside)
{
    using datatest::kDanado;
    testsupport::AbreProyecto(*dm);
    DosBarras();
    Calcula();
    testsupport::CierraProyecto(*dm);
    RevisaEdiciones("TORRE.ZRW",
        {{"NOD", 0, "", "\x83", kDanado}, {"PRO", 1, "par1", "99"}, {"PRO", 1, "par2", "0"},
            {"PRO", 1, "par2", "9999"}, {"PRO", 1, "par5", "99"}, {"NOD", 2, "desc", "1"}, {"BAR", 1, "nodi", "99"},
            {"BAR", 1, "nodj", "1"}, {"BAR", 1, "secc", "99"}, {"BAR", 1, "mate", "99"},
            {"BAR", 1, "hip1", "nan", kDanado}, {"APO", 1, "desc", "99"}, {"CANE", 1, "nodo", "9"}, {"DEN", 1, "hipo", "99"},
            {"DEN", 1, "nodo", "999"}, {"DEN", 1, "defz", "inf", kDanado}, {"APOR", 1, "apoy", "999"},
            {"APOR", 1, "hipo", "0"}});
}

std::string salida(const std::string& orden)
{
    std::string texto;
    FILE* p = popen(orden.c_str(), "r");
    if (!p)
        return texto;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p))
        texto += buffer;
    return pclose(p) == 0 ? texto : "fallo:" + texto;
}

std::set<std::string> lineas(const std::string& texto)
{
    std::set<std::string> v;
    for (std::size_t p = 0, q; (q = texto.find('\n', p)) != std::string::npos; p = q + 1)
        v.insert(texto.substr(p, q - p));
    return v;
}

TEST_F(DatosZmx, OpeningCreatesEveryTableWithItsFieldsAndIndexes)
{
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 0);
    // The in-memory tables CAN and DEN write their files when they are closed.
    for (const auto& e : zmx::EsquemasZmx()) {
        if (e.clase != shared::ClaseTabla::Dbf)
            continue;
        const std::string tabla = dm->Nombres().Tabla(e);
        ASSERT_TRUE(exists(platform::systemPath(tabla))) << e.componente;
        const auto campos = shared::CamposDeArchivo(tabla);
        ASSERT_EQ(campos.size(), e.campos.size()) << e.componente;
        for (std::size_t i = 0; i < campos.size(); ++i) {
            EXPECT_EQ(campos[i].nombre, e.campos[i].nombre) << e.componente;
            EXPECT_EQ(campos[i].tipo, e.campos[i].tipo) << e.componente << " " << e.campos[i].nombre;
            EXPECT_EQ(campos[i].largo, e.campos[i].largo) << e.componente << " " << e.campos[i].nombre;
            EXPECT_EQ(campos[i].decimales, e.campos[i].decimales) << e.componente << " " << e.campos[i].nombre;
        }
    }
    EXPECT_EQ(zmx::EsquemaZmx(TablaZmx::DIMA).campos.size(), 42u);
    EXPECT_EQ(zmx::EsquemaZmx(TablaZmx::ACE).campos.size(), 16u);
    for (const char* n : {"TORRE_PRO.DBF", "TORRE_DIMA.DBF", "TORRE_MATMATE.NDX", "TORRE_SECSECC.NDX"})
        EXPECT_TRUE(existe(n)) << n;
    // The shared tables are created empty in the program folder.
    for (const char* n : {"ACERO.DBF", "ACEROGN.NDX", "BULONES.DBF", "IMPRE.DBF"})
        EXPECT_TRUE(exists(programa.path() / n)) << n;
    EXPECT_EQ(dm->Tabla(TablaZmx::BUL).NumRegistros(), 0);
    testsupport::CierraProyecto(*dm);
}

// The engine's progress window stays on for the project record, the hypothesis factors and the
// reactions, and off for every other table.
TEST_F(DatosZmx, TheEnginesProgressWindowIsOnForTheProjectFactorsAndReactionsOnly)
{
    testsupport::AbreProyecto(*dm);
    for (int t = 0; t < zmx::NumTablasZmx; ++t) {
        const auto tabla = static_cast<TablaZmx>(t);
        auto* ds = dynamic_cast<tz::TTzDataSet*>(&dm->Tabla(tabla).DataSet());
        ASSERT_NE(ds, nullptr);
        const bool esperado = tabla == TablaZmx::PRO || tabla == TablaZmx::HFA || tabla == TablaZmx::APOR;
        EXPECT_EQ(ds->ShowProgress, esperado) << zmx::EsquemaZmx(tabla).componente;
        EXPECT_TRUE(ds->Active()) << zmx::EsquemaZmx(tabla).componente;
    }
    testsupport::CierraProyecto(*dm);
}

TEST_F(DatosZmx, ACalculatedTrussIsStoredPackedAndReadBackWithItsResults)
{
    testsupport::AbreProyecto(*dm);
    DosBarras();
    Calcula();
    zmx::TKantra& m = modelo();
    ASSERT_NEAR(m.ResBarra(1, 1).N(), -10, 1e-6);
    ASSERT_NEAR(m.ResBarra(2, 1).N(), 5, 1e-6);
    ASSERT_NEAR(m.ResBarra(4, 1).N(), -10, 1e-6);
    ASSERT_NEAR(m.ResBarra(5, 1).N(), 5, 1e-6);

    // Three hypotheses: five slots per node and restraint, HIP1..HIP3 and the envelope in BAR.
    EXPECT_EQ(dm->Tabla(TablaZmx::DEN).NumRegistros(), 3 * 5);
    EXPECT_EQ(dm->Tabla(TablaZmx::APOR).NumRegistros(), 3 * 5);
    const auto barras = Filas(dm->Tabla(TablaZmx::BAR));
    ASSERT_EQ(barras.size(), 2u);
    EXPECT_NEAR(barras[0].Num("hip1"), -10, 1e-5);
    EXPECT_NEAR(barras[0].Num("hip2"), 5, 1e-5);
    EXPECT_NEAR(barras[0].Num("hip3"), -5, 1e-5);
    EXPECT_NEAR(barras[0].Num("hipc"), -10, 1e-5);
    EXPECT_NEAR(barras[0].Num("hipt"), 5, 1e-5);
    EXPECT_EQ(barras[0].Num("hip4"), 0);
    EXPECT_EQ(barras[0].Num("hipa"), 0);
    EXPECT_EQ(barras[1].Ent("desi"), 2);
    EXPECT_EQ(barras[1].Ent("desj"), 3);
    EXPECT_TRUE(barras[1].Log("diml"));
    // Each support takes half the 12 t of hypothesis 1.
    const auto reacciones = Filas(dm->Tabla(TablaZmx::APOR));
    EXPECT_NEAR(reacciones[0].Num("reaz"), 6, 1e-5);

    const zmx::TKantra antes = m;
    testsupport::CierraProyecto(*dm);

    const std::string zrw = archivo("TORRE.ZRW");
    ASSERT_TRUE(exists(zrw));
    EXPECT_EQ(salida("unzip -tqq '" + zrw + "' >/dev/null 2>&1 && echo ok"), "ok\n");
    std::set<std::string> esperadas;
    for (const char* s : {"PRO", "HFA", "NOD", "BAR", "APO", "CAN", "MAT", "SEC", "CANE", "DEN", "APOR", "DIMA"})
        esperadas.insert(std::string("TORRE_") + s + ".DBF");
    EXPECT_EQ(lineas(salida("unzip -Z1 '" + zrw + "'")), esperadas);
    for (const auto& f : fs::directory_iterator(carpeta.path()))
        EXPECT_EQ(f.path().filename(), "TORRE.ZRW");
    for (const char* n : {"ACERO.DBF", "BULONES.DBF", "IMPRE.DBF"})
        EXPECT_TRUE(exists(programa.path() / n)) << n;

    Crea();
    shared::EstadoProyecto = 0;
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(shared::EstadoProyecto, 10);
    for (TablaZmx t : {TablaZmx::CAN, TablaZmx::DEN}) {
        const auto& e = zmx::EsquemaZmx(t);
        const auto campos = shared::CamposDeArchivo(dm->Nombres().Tabla(e));
        ASSERT_EQ(campos.size(), e.campos.size()) << e.componente;
        for (std::size_t i = 0; i < campos.size(); ++i)
            EXPECT_EQ(campos[i].nombre, e.campos[i].nombre) << e.componente;
    }
    // Another reader finds the forces in BAR (the hypotheses beyond the third are empty) and one
    // DEN record per node and slot.
    const std::string dbf = "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nt = list(DBF(sys.argv[1]))\n";
    EXPECT_EQ(salida(dbf + "print(len(t), t[0]['HIP1'], t[0]['HIPC'], t[0]['HIPT'], t[0]['HIP4'], t[1]['HIP9'], "
                           "t[1]['HIPA'])\" '"
                  + archivo("TORRE_BAR.DBF") + "'"),
        "2 -10.0 -10.0 5.0 None None None\n");
    EXPECT_EQ(salida(dbf + "print(len(t), t[14]['HIPO'], t[14]['NODO'])\" '" + archivo("TORRE_DEN.DBF") + "'"),
        "15 5 3\n");
    zmx::TKantra& r = modelo();
    ASSERT_EQ(r.NumNodos, antes.NumNodos);
    ASSERT_EQ(r.NumBarras, antes.NumBarras);
    ASSERT_EQ(r.NumApoyos, antes.NumApoyos);
    ASSERT_EQ(r.NumHipotesis, 3);
    EXPECT_EQ(r.NumBarrasOriginal, antes.NumBarrasOriginal);
    EXPECT_EQ(r.NodoZ[3], 1.5f);
    EXPECT_EQ(r.BarraI[2], antes.BarraI[2]);
    EXPECT_EQ(r.BarraDiml[2], 1);
    EXPECT_EQ(r.BarraDimr[2], 0.5f);
    EXPECT_EQ(r.ApoyoCod[3], 2);
    EXPECT_EQ(r.Materiales.Tipo[1], 'A');
    EXPECT_EQ(r.Materiales.SFl[1], 24000.0f);
    EXPECT_EQ(r.Secciones.F[1], 0.001f);
    EXPECT_EQ(r.FactorHip[3][2], 1.0f);
    EXPECT_EQ(r.FactorHipAcero[2], 1.2f);
    EXPECT_EQ(r.ParAcero.CARB, antes.ParAcero.CARB);
    for (int s = 1; s <= 5; ++s) {
        for (int i = 1; i <= r.NumNodos; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(r.ResNodo(s, i).values[k], antes.ResNodo(s, i).values[k], 1e-6) << s << " " << i;
        for (int b = 1; b <= r.NumBarras; ++b)
            EXPECT_NEAR(r.ResBarra(s, b).N(), antes.ResBarra(s, b).N(), 1e-5) << s << " " << b;
        for (int a = 1; a <= r.NumApoyos; ++a) {
            EXPECT_NEAR(r.Reacciones.RX(s, a), antes.Reacciones.RX(s, a), 1e-6);
            EXPECT_NEAR(r.Reacciones.RY(s, a), antes.Reacciones.RY(s, a), 1e-6);
            EXPECT_NEAR(r.Reacciones.RZ(s, a), antes.Reacciones.RZ(s, a), 1e-6);
        }
    }
    // The node loads came back with the tables: the project calculates again to the same forces.
    EXPECT_EQ(dm->CargasNodo().size(), 2u);
    Calcula();
    EXPECT_NEAR(r.ResBarra(3, 2).N(), -5, 1e-6);
    testsupport::CierraProyecto(*dm);
}

TEST_F(DatosZmx, AnArchiveOfTheOlderLayoutOpensCalculatedOnTheTablesThisProgramWrites)
{
    if (!testsupport::olderLayoutToolsPresent())
        GTEST_SKIP() << "python3 modules dbf and dbfread are missing";
    testsupport::AbreProyecto(*dm);
    DosBarras();
    Calcula();
    testsupport::CierraProyecto(*dm);
    // The project as this program's own archive gives it back.
    Crea();
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(shared::EstadoProyecto, 10);
    const std::vector<std::string> nombres = dm->Nombres().NombresArchivados(zmx::EsquemasZmx());
    ASSERT_EQ(nombres.size(), 12u);
    const auto propias = testsupport::tablesIn(proyecto, nombres);
    const zmx::TKantra propio = modelo();
    testsupport::CierraProyecto(*dm);

    const fs::path zrw = archivo("TORRE.ZRW");
    ASSERT_EQ(testsupport::rewriteInOlderLayout("zmx", zrw), "");
    auto largo = [&](const std::string& tabla, const std::string& campo) {
        for (const shared::Campo& c : shared::CamposDeCabecera(testsupport::packedFile(zrw, tabla)))
            if (c.nombre == campo)
                return int(c.largo);
        return 0;
    };
    EXPECT_EQ(largo("TORRE_NOD.DBF", "desc"), 4);
    EXPECT_EQ(largo("TORRE_BAR.DBF", "hip1"), 12);
    EXPECT_EQ(largo("TORRE_APOR.DBF", "reaz"), 12);

    Crea();
    shared::EstadoProyecto = 0;
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(testsupport::tablesIn(proyecto, nombres), propias);
    const zmx::TKantra& r = modelo();
    ASSERT_EQ(r.NumNodos, propio.NumNodos);
    ASSERT_EQ(r.NumBarras, propio.NumBarras);
    ASSERT_EQ(r.NumHipotesis, 3);
    EXPECT_EQ(r.NodoZ[3], propio.NodoZ[3]);
    EXPECT_EQ(r.BarraDimr[2], propio.BarraDimr[2]);
    EXPECT_EQ(r.FactorHipAcero[2], propio.FactorHipAcero[2]);
    for (int s = 1; s <= 5; ++s) {
        for (int i = 1; i <= r.NumNodos; ++i)
            EXPECT_EQ(r.ResNodo(s, i).values, propio.ResNodo(s, i).values) << s << " " << i;
        for (int b = 1; b <= r.NumBarras; ++b)
            EXPECT_EQ(r.ResBarra(s, b).N(), propio.ResBarra(s, b).N()) << s << " " << b;
        for (int a = 1; a <= r.NumApoyos; ++a)
            EXPECT_EQ(r.Reacciones.RZ(s, a), propio.Reacciones.RZ(s, a));
    }
    EXPECT_NEAR(r.ResBarra(1, 1).N(), -10, 1e-5);
    // Closing packs the tables in this program's layout; the project stays calculated.
    testsupport::CierraProyecto(*dm);
    EXPECT_EQ(largo("TORRE_NOD.DBF", "desc"), 5);
    Crea();
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 10);
    testsupport::CierraProyecto(*dm);
}

// What the data module does not write stays empty in the stored tables, as another reader finds
// them: the axial forces of a checked truss until it is calculated, the unused project fields and
// the materials' thermal coefficient.
TEST_F(DatosZmx, FieldsNotWrittenStayEmpty)
{
    testsupport::AbreProyecto(*dm);
    DosBarras();
    testsupport::GuardaEstado(*dm);
    dm->CierraTablas();
    const std::string dbf = "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nt = list(DBF(sys.argv[1]))\n";
    const std::string hip = "print(len(t), *[r[c] for r in t for c in ['HIPC', 'HIPT'] + ['HIP%d' % k for k in "
                            "range(1, 10)] + ['HIPA']], t[1]['DIMR'])\" '";
    // Twelve force fields in each of the two bars.
    std::string vacios;
    for (int k = 0; k < 2 * 12; ++k)
        vacios += " None";
    EXPECT_EQ(salida(dbf + hip + archivo("TORRE_BAR.DBF") + "'"), "2" + vacios + " 0.5\n");
    EXPECT_EQ(salida(dbf + "print(t[0]['PAR4'], t[0]['PAR5'], t[0]['PAR7'], t[0]['PAR8'], t[0]['PAR9'])\" '"
                  + archivo("TORRE_PRO.DBF") + "'"),
        "3 2 None None None\n");
    EXPECT_EQ(salida(dbf + "print(t[0]['VALE'], t[0]['VALT'], t[0]['SFL'])\" '" + archivo("TORRE_MAT.DBF") + "'"),
        "21000000.0 None 24000.0\n");
}

TEST_F(DatosZmx, ResultLabelsShowOnlyWhileTheViewIsOpen)
{
    testsupport::AbreProyecto(*dm);
    DosBarras();
    Calcula();
    auto& den = dynamic_cast<shared::TablaMotor&>(dm->Tabla(TablaZmx::DEN)).DataSet();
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
    vista = false;
    EXPECT_EQ(etiquetas(), std::vector<std::string>(5, ""));
    testsupport::CierraProyecto(*dm);
}

TEST_F(DatosZmx, AHypothesisTakesTheLoadsOfTheStatesWithAFactor)
{
    dm->AbreTablas();
    zmx::TKantra& m = modelo();
    m.NumHipotesis = 2;
    m.FactorHip[1].fill(0.0f);
    m.FactorHip[1][1] = 1.5f;
    m.FactorHip[2].fill(0.0f);
    m.FactorHip[2][1] = 1.5f;
    m.FactorHip[2][3] = 0.9f;
    dm->AgregaCargaNodo(4, 40, 1, 2, 3, 1);
    dm->AgregaCargaNodo(4, 40, 10, 0, 0, 2);
    dm->AgregaCargaNodo(4, 40, 0, 0, -2, 3);
    dm->ArmaHipotesis(1);
    auto can = dm->CargasHipotesis();
    ASSERT_EQ(can.size(), 1u);
    EXPECT_EQ(can[0].NODO, 4);
    EXPECT_DOUBLE_EQ(can[0].CARX, 1.5);
    EXPECT_DOUBLE_EQ(can[0].CARZ, 4.5);
    dm->ArmaHipotesis(2);
    can = dm->CargasHipotesis();
    ASSERT_EQ(can.size(), 2u);
    EXPECT_NEAR(can[1].CARZ, -1.8, 1e-4);
    dm->CierraTablas();
}

// Hypothesis 1's node loads as a run builds them, which the calculation takes, against the same
// hypothesis read back from its table after the run, the oracle: `cuantas` loads, bit for bit.
void EsperaLaHipotesisDeLaCorridaComoLaDeSuTabla(zmx::TDM1& dm, std::size_t cuantas)
{
    std::vector<zmx::CargaNodoHipotesis> enLaCorrida;
    {
        shared::HipotesisEnCurso<zmx::TablasCalculo> enCurso(dm);
        dm.ArmaHipotesis(1);
        enLaCorrida = dm.CargasHipotesis();
    }
    const std::vector<zmx::CargaNodoHipotesis> deLaTabla = dm.CargasHipotesis();
    ASSERT_EQ(enLaCorrida.size(), cuantas);
    ASSERT_EQ(deLaTabla.size(), cuantas);
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (std::size_t i = 0; i < cuantas; ++i) {
        EXPECT_EQ(enLaCorrida[i].NODO, deLaTabla[i].NODO) << i;
        EXPECT_EQ(bits(enLaCorrida[i].CARX), bits(deLaTabla[i].CARX)) << i << " " << deLaTabla[i].CARX;
        EXPECT_EQ(bits(enLaCorrida[i].CARY), bits(deLaTabla[i].CARY)) << i << " " << deLaTabla[i].CARY;
        EXPECT_EQ(bits(enLaCorrida[i].CARZ), bits(deLaTabla[i].CARZ)) << i << " " << deLaTabla[i].CARZ;
    }
}

// Within a run the calculation takes a hypothesis's node loads from what was just built rather than
// from its table, so they must be what that table gives back, bit for bit; outside the run the same
// hypothesis is read from the table itself, the oracle.
TEST_F(DatosZmx, NodeLoadsTakenDuringARunAreWhatTheirTableGivesBack)
{
    dm->AbreTablas();
    zmx::TKantra& m = modelo();
    m.NumHipotesis = 1;
    m.FactorHip[1].fill(0.0f);
    m.FactorHip[1][1] = 1.1f;
    m.FactorHip[1][2] = -0.3f;
    const std::vector<double> valores{1.0 / 3, -2.0 / 3, 0.00005, -0.00004, 0.000049999, 12345.67895, -9999.99994,
        1e6 / 7, 0.0, -0.0, 2.5e-5, 123456.1234, 0.00015, -0.00045};
    for (std::size_t i = 0; i < valores.size(); ++i)
        dm->AgregaCargaNodo(4, 40, valores[i], valores[(i + 1) % valores.size()], valores[(i + 2) % valores.size()],
            1 + static_cast<int>(i % 2));
    EsperaLaHipotesisDeLaCorridaComoLaDeSuTabla(*dm, valores.size());
    dm->CierraTablas();
}

// Loads that repeat a number of the load before, or differ from it in its last bit, its sign or a
// rounding boundary, are taken during a run bit for bit as their table gives them back.
TEST_F(DatosZmx, NodeLoadsRepeatingTheNumbersOfTheLoadBeforeAreWhatTheirTableGivesBack)
{
    dm->AbreTablas();
    zmx::TKantra& m = modelo();
    m.NumHipotesis = 1;
    m.FactorHip[1].fill(0.0f);
    m.FactorHip[1][1] = 1.1f;
    const double tercio = 1.0 / 3;
    const double apenasMas = std::nextafter(tercio, 1.0);
    struct Carga {
        double x, y, z;
    };
    const std::vector<Carga> cargas{{tercio, 0.0, -7.25}, {tercio, 0.0, -7.25}, {apenasMas, 0.0, -7.25},
        {apenasMas, -0.0, -7.25}, {tercio, -0.0, 0.000045454}, {tercio, 0.0, 0.000045455}, {0.0, 0.0, 0.000045455},
        {-0.0, 2.5, 0.000045454}, {-0.0, 2.5, -7.25}, {0.0, -2.5, -7.25}, {0.0, -2.5, -7.25}};
    for (const Carga& c : cargas)
        dm->AgregaCargaNodo(4, 40, c.x, c.y, c.z, 1);
    EsperaLaHipotesisDeLaCorridaComoLaDeSuTabla(*dm, cargas.size());
    dm->CierraTablas();
}

// Three hypotheses over four node loads of two states; hypothesis h of `solas` is what CAN holds
// once it is built alone, outside a run, which writes the table at once.
class HipotesisZmx : public DatosZmx {
protected:
    void SetUp() override
    {
        DatosZmx::SetUp();
        dm->AbreTablas();
        zmx::TKantra& m = modelo();
        m.NumHipotesis = 3;
        for (int h = 1; h <= 3; ++h)
            m.FactorHip[h].fill(0.0f);
        m.FactorHip[1][1] = 1.5f;
        m.FactorHip[2][2] = 1.0f;
        m.FactorHip[3][1] = -1.0f;
        m.FactorHip[3][2] = 0.3f;
        dm->AgregaCargaNodo(4, 40, 1, 2, 3, 1);
        dm->AgregaCargaNodo(5, 50, 0.1, 0, -2, 2);
        dm->AgregaCargaNodo(6, 60, 7, 0, 0.25, 1);
        for (int h = 1; h <= 3; ++h) {
            dm->ArmaHipotesis(h);
            solas[h] = datatest::Registros(dm->Tabla(TablaZmx::CAN));
        }
    }
    void TearDown() override
    {
        dm->CierraTablas();
        DatosZmx::TearDown();
    }

    std::array<std::vector<std::string>, 4> solas;
};

// A run leaves in CAN what building every hypothesis in turn left: the loads of the last one it
// built, whether it ended normally or by an exception.
TEST_F(HipotesisZmx, ARunLeavesCanWithTheLoadsOfTheLastHypothesisItBuilt)
{
    ASSERT_NE(solas[1], solas[2]);
    ASSERT_NE(solas[2], solas[3]);
    ASSERT_NE(solas[1], solas[3]);
    struct Caso {
        int ultima;
        bool excepcion;
    };
    for (const Caso caso : {Caso{3, false}, Caso{1, false}, Caso{2, false}, Caso{2, true}, Caso{1, true}}) {
        SCOPED_TRACE(std::to_string(caso.ultima) + (caso.excepcion ? " then an exception" : ""));
        dm->ArmaHipotesis(caso.ultima == 3 ? 1 : 3);
        auto corre = [&] {
            shared::HipotesisEnCurso<zmx::TablasCalculo> enCurso(*dm);
            for (int h = 1; h <= caso.ultima; ++h)
                dm->ArmaHipotesis(h);
            if (caso.excepcion)
                throw std::runtime_error("corte");
            enCurso.Termina();
        };
        if (caso.excepcion)
            EXPECT_THROW(corre(), std::runtime_error);
        else
            corre();
        EXPECT_EQ(datatest::Registros(dm->Tabla(TablaZmx::CAN)), solas[caso.ultima]);
    }
}

// A load CAN refuses stops a run at its hypothesis as building it alone does, with CAN as that
// refused write leaves it; a load that CAN takes only by the exact decision of its field does not.
TEST_F(HipotesisZmx, ALoadCanRefusesStopsARunAtItsHypothesisWithCanAsTheRefusalLeavesIt)
{
    // A load of state 2, times 4.9 in hypothesis 2: just below the largest number CAN holds, so
    // close that only its text tells it fits. Times -4.9 in hypothesis 3 its text is one character
    // too long.
    const double carga = 2040816.2868;
    dm->AgregaCargaNodo(7, 70, 0, carga, 0, 2);
    modelo().FactorHip[2][2] = 4.9f;
    modelo().FactorHip[3][2] = -4.9f;
    const shared::Campo& cary = *dm->Tabla(TablaZmx::CAN).Esquema().campo("cary");
    const double producto = static_cast<double>(4.9f) * carga;
    ASSERT_FALSE(shared::CotaDe(cary).Cabe(producto));
    ASSERT_TRUE(shared::CabeEnCampo(producto, cary));
    EXPECT_THROW(dm->ArmaHipotesis(3), shared::EValorNoCabe);
    const std::vector<std::string> rechazada = datatest::Registros(dm->Tabla(TablaZmx::CAN));
    dm->ArmaHipotesis(2);
    ASSERT_EQ(dm->CargasHipotesis().back().CARY, 9999999.9999);
    ASSERT_NE(datatest::Registros(dm->Tabla(TablaZmx::CAN)), rechazada);

    int construidas = 0;
    EXPECT_THROW(
        {
            shared::HipotesisEnCurso<zmx::TablasCalculo> enCurso(*dm);
            for (int h = 1; h <= 3; ++h, ++construidas)
                dm->ArmaHipotesis(h);
            enCurso.Termina();
        },
        shared::EValorNoCabe);
    EXPECT_EQ(construidas, 2);
    EXPECT_EQ(datatest::Registros(dm->Tabla(TablaZmx::CAN)), rechazada);
}

TEST_F(DatosZmx, NodeLoadsFollowTheirNodesWhenNodeIndicesMove)
{
    dm->AbreTablas();
    zmx::TKantra& m = modelo();
    m.Limpia();
    m.AgregaNodo(10, 0, 0, 0);
    m.AgregaNodo(30, 2, 0, 0);
    m.AgregaNodo(50, 4, 0, 0);
    Ok();
    m.CargasNodos(1, 30, 30, 0, 0, -3);
    m.CargasNodos(2, 50, 50, 1, 0, 0);
    m.CargasNodos(1, 10, 10, 0, 7, 0);
    Ok();
    auto indices = [&] {
        std::vector<std::pair<int, int>> v;
        for (const zmx::CargaNodo& c : dm->CargasNodo())
            v.emplace_back(c.NODO, c.DESC);
        return v;
    };
    ASSERT_EQ(indices(), (std::vector<std::pair<int, int>>{{2, 30}, {3, 50}, {1, 10}}));
    // A node numbered between them takes index 2: the loads of 30 and 50 move up with their nodes.
    m.AgregaNodo(20, 1, 0, 0);
    Ok();
    EXPECT_EQ(indices(), (std::vector<std::pair<int, int>>{{3, 30}, {4, 50}, {1, 10}}));
    for (const zmx::CargaNodo& c : dm->CargasNodo())
        EXPECT_EQ(m.NodoNro[c.NODO], c.DESC);
    // Removing node 10 takes its load with it; the others move down.
    m.SacaNodo(10);
    Ok();
    EXPECT_EQ(indices(), (std::vector<std::pair<int, int>>{{2, 30}, {3, 50}}));
    m.NumHipotesis = 1;
    m.FactorHip[1].fill(0.0f);
    m.FactorHip[1][1] = 1.0f;
    dm->ArmaHipotesis(1);
    const auto can = dm->CargasHipotesis();
    ASSERT_EQ(can.size(), 1u);
    EXPECT_EQ(m.NodoNro[can[0].NODO], 30);
    dm->CierraTablas();
}

TEST_F(DatosZmx, AnUncalculatedCloseKeepsTheArchiveWhichOpensOnlyForTheTextItWasCalculatedFrom)
{
    testsupport::AbreProyecto(*dm);
    DosBarras();
    Calcula();
    testsupport::CierraProyecto(*dm);
    ASSERT_TRUE(existe("TORRE.ZRW"));
    Crea();
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(shared::EstadoProyecto, 10);
    shared::EstadoProyecto = 5;
    testsupport::CierraProyecto(*dm);
    EXPECT_TRUE(existe("TORRE.ZRW"));
    EXPECT_FALSE(existe("TORRE_PRO.DBF"));
    Crea();
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 10);
    testsupport::CierraProyecto(*dm);
    std::ofstream(archivo("TORRE.ZMX"), std::ios::binary) << "otro texto\r\n";
    Crea();
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 0);
    EXPECT_EQ(dm->Tabla(TablaZmx::NOD).NumRegistros(), 0);
    EXPECT_EQ(dm->Tabla(TablaZmx::CANE).NumRegistros(), 0);
    testsupport::CierraProyecto(*dm);
}

TEST_F(DatosZmx, ADimensionedProjectComesBackDimensioned)
{
    testsupport::AbreProyecto(*dm);
    DosBarras();
    Calcula();
    shared::EstadoProyecto = 20;
    testsupport::CierraProyecto(*dm);
    Crea();
    shared::EstadoProyecto = 0;
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 20);
    testsupport::CierraProyecto(*dm);
}

// The project folder is the program folder: closing deletes this project's files and nothing of
// the shared tables or of other projects.
TEST_F(DatosZmx, ClearingWorkFilesSparesTheSharedTablesAndOtherProjects)
{
    UsaCarpeta(programa.path());
    Crea();
    for (const char* otro : {"OTRA_NOD.DBF", "OTRA_MATMATE.NDX", "TORRE.ZMX", "TORREA_NOD.DBF", "matmate.ndx"})
        std::ofstream(archivo(otro)) << "x";
    testsupport::AbreProyecto(*dm);
    shared::TablaTrabajo& bul = dm->Tabla(TablaZmx::BUL);
    shared::Fila b(bul.Esquema());
    b.Pon("nomb", "M16").Pon("diam", 1.6);
    bul.Agrega(b);
    testsupport::CierraProyecto(*dm);
    for (const char* queda : {"OTRA_NOD.DBF", "OTRA_MATMATE.NDX", "TORRE.ZMX", "TORREA_NOD.DBF", "matmate.ndx",
             "ACERO.DBF", "ACEROGN.NDX", "BULONES.DBF", "IMPRE.DBF", "IMPNRO.NDX"})
        EXPECT_TRUE(existe(queda)) << queda;
    EXPECT_FALSE(existe("TORRE_NOD.DBF"));
    EXPECT_FALSE(existe("TORRE_MATMATE.NDX"));
    Crea();
    dm->AbreTablas();
    EXPECT_EQ(dm->Tabla(TablaZmx::BUL).NumRegistros(), 1);
    dm->CierraTablas();
}

TEST_F(DatosZmx, AFailedPackKeepsTheOldArchiveAndTheLooseTables)
{
    testsupport::AbreProyecto(*dm);
    DosBarras();
    Calcula();
    testsupport::CierraProyecto(*dm);
    const auto viejo = fs::file_size(archivo("TORRE.ZRW"));
    Crea();
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(shared::EstadoProyecto, 10);
    // A design table emptied, so that the archive is to be packed again, and then gone from the
    // folder: the new archive would lack it.
    dm->Tabla(TablaZmx::DIMA).Vacia();
    fs::remove(archivo("TORRE_DIMA.DBF"));
    mensajes.textos.clear();
    testsupport::CierraProyecto(*dm);
    EXPECT_EQ(fs::file_size(archivo("TORRE.ZRW")), viejo);
    EXPECT_TRUE(existe("TORRE_DEN.DBF"));
    EXPECT_TRUE(existe("TORRE_PRO.DBF"));
    ASSERT_FALSE(mensajes.textos.empty());
    EXPECT_NE(mensajes.textos.back().find("TORRE.ZRW"), std::string::npos);
}

} // namespace
