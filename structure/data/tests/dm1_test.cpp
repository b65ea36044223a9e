#include "structure/data/tests/filas.h"
#include "structure/data/tests/proyecto_fixture.h"
#include "testdata/support/archivo_empaquetado.h"
#include "testdata/support/entorno_prueba.h"
#include "testdata/support/estado_proyecto.h"
#include "testdata/support/older_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using fs::exists;
using ktx::TablaKtx;

class DatosKtx : public datatest::Proyecto {
protected:
    // The tables open on a model of one column, nodes 1 (foot) and 2 (4 m up).
    ktx::TKantra& columnaAbierta()
    {
        dm->AbreTablas();
        ktx::TKantra& m = modelo();
        m.AgregaNodo(1, 0, 0, 0);
        m.AgregaNodo(2, 0, 4, 0);
        m.AgregaBarra(1, 1, 2, 0, 0, 0);
        return m;
    }
};

using datatest::Filas;

std::string salida(const std::string& orden)
{
    std::string texto;
    FILE* p = popen(orden.c_str(), "r");
    if (!p)
        return texto;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p))
        texto += buffer;
    int estado = pclose(p);
    return estado == 0 ? texto : "fallo:" + texto;
}

TEST_F(DatosKtx, OpeningCreatesEveryTableAndItsIndexClosingAndReopeningKeepsTheRecords)
{
    dm->AbreTablas();
    for (const auto& e : ktx::EsquemasKtx()) {
        if (e.clase == shared::ClaseTabla::Dbf) {
            const std::string tabla = dm->Nombres().Tabla(e);
            EXPECT_TRUE(exists(platform::systemPath(tabla))) << e.componente;
            auto campos = shared::CamposDeArchivo(tabla);
            ASSERT_EQ(campos.size(), e.campos.size()) << e.componente;
            for (std::size_t i = 0; i < campos.size(); ++i) {
                EXPECT_EQ(campos[i].nombre, e.campos[i].nombre);
                EXPECT_EQ(campos[i].tipo, e.campos[i].tipo);
                EXPECT_EQ(campos[i].largo, e.campos[i].largo);
                EXPECT_EQ(campos[i].decimales, e.campos[i].decimales);
            }
        }
    }
    for (const char* n : {"PORTICO_CARCARG.NDX", "PORTICO_MATMATE.NDX", "PORTICO_SECSECC.NDX", "PORTICO_BACEBAR.NDX"})
        EXPECT_TRUE(existe(n)) << n;
    // The profile table is created empty in the program folder when it is missing.
    EXPECT_TRUE(exists(programa.path() / "ACEROKTX.DBF"));
    EXPECT_EQ(dm->Tabla(TablaKtx::ACE).NumRegistros(), 0);

    dm->GrabaCarga(3, 1, true, 0, 100, -2, -2, 0);
    dm->AgregaCargaNodo(2, 12000, 1, 1.5, 0, 0);
    dm->ArmaHipotesis(1);
    dm->CierraTablas();
    Crea();
    dm->AbreTablas();
    ASSERT_EQ(dm->Tabla(TablaKtx::CAR).NumRegistros(), 1);
    ASSERT_EQ(dm->Tabla(TablaKtx::CANE).NumRegistros(), 1);
    EXPECT_EQ(Filas(dm->Tabla(TablaKtx::CANE))[0].Ent("desc"), 12000);
    dm->CierraTablas();
}

TEST_F(DatosKtx, LoadDefinitionsAreReplacedNodeLoadsAddUp)
{
    dm->AbreTablas();
    dm->GrabaCarga(7, 1, false, 0, 100, -2, -2, 0);
    dm->GrabaCarga(12, 3, true, 50, 50, 4, 0, 1.5);
    dm->GrabaCarga(7, 2, true, 10, 90, -1, -3, 0.25);
    EXPECT_TRUE(dm->ExisteCarga(7));
    EXPECT_TRUE(dm->ExisteCarga(12));
    EXPECT_FALSE(dm->ExisteCarga(8));
    auto def = dm->DefinicionesCarga();
    ASSERT_EQ(def.size(), 2u);
    EXPECT_EQ(def[0].Numero, 7);
    EXPECT_EQ(def[0].Tipo, 2);
    EXPECT_TRUE(def[0].Local);
    EXPECT_EQ(def[0].Vqu2, -3);
    EXPECT_EQ(def[1].Angulo, 1.5);

    dm->AgregaCargaNodo(1, 10, 1, 1, 2, 3);
    dm->AgregaCargaNodo(1, 10, 1, 1, 2, 3);
    dm->AgregaCargaNodo(3, 30, 2, 0, -5, 0);
    std::vector<ktx::CargaNodo> vistas;
    dm->RecorreCargasNodo([&](const ktx::CargaNodo& c) { vistas.push_back(c); });
    ASSERT_EQ(vistas.size(), 3u);
    EXPECT_EQ(vistas[2].ESTA, 2);
    EXPECT_EQ(vistas[2].CARY, -5);

    // Removing node 1 drops its loads and moves the node index of the others down.
    dm->SacaCargasNodo(1);
    vistas.clear();
    dm->RecorreCargasNodo([&](const ktx::CargaNodo& c) { vistas.push_back(c); });
    ASSERT_EQ(vistas.size(), 1u);
    EXPECT_EQ(vistas[0].NODO, 2);
    EXPECT_EQ(vistas[0].DESC, 30);

    dm->VaciaTabla(ktx::TablaModelo::CANE);
    EXPECT_EQ(dm->Tabla(TablaKtx::CANE).NumRegistros(), 0);
    EXPECT_EQ(dm->Tabla(TablaKtx::CAR).NumRegistros(), 2);
    dm->CierraTablas();
}

// During a run the node loads are the ones the run read at its start, in table order, field by
// field; once it ends they are read from the table again.
TEST_F(DatosKtx, NodeLoadsDuringARunAreTheOnesItStartedWith)
{
    dm->AbreTablas();
    dm->AgregaCargaNodo(1, 10, 1, 1.5, 2, 3);
    dm->AgregaCargaNodo(4, 40, 3, -0.25, 0, 7);
    dm->AgregaCargaNodo(3, 30, 2, 0, -5, 0);
    auto lee = [&] {
        std::vector<ktx::CargaNodo> vistas;
        dm->RecorreCargasNodo([&](const ktx::CargaNodo& c) { vistas.push_back(c); });
        return vistas;
    };
    auto campos = [](const std::vector<ktx::CargaNodo>& cargas) {
        std::vector<std::tuple<int, int, int, double, double, double>> t;
        for (const ktx::CargaNodo& c : cargas)
            t.emplace_back(c.NODO, c.DESC, c.ESTA, c.CARX, c.CARY, c.CARG);
        return t;
    };
    const auto antes = campos(lee());
    ASSERT_EQ(antes.size(), 3u);
    dm->IniciaHipotesis();
    EXPECT_EQ(campos(lee()), antes);
    EXPECT_EQ(campos(lee()), antes);
    dm->TerminaHipotesis();
    dm->SacaCargasNodo(1);
    const auto despues = campos(lee());
    ASSERT_EQ(despues.size(), 2u);
    EXPECT_EQ(std::get<0>(despues[0]), 3);
    dm->CierraTablas();
}

TEST_F(DatosKtx, AValueThatDoesNotFitIsRefused)
{
    dm->AbreTablas();
    EXPECT_THROW(dm->AgregaCargaNodo(1, 1, 1, -1e12, 0, 0), shared::EValorNoCabe);
    EXPECT_EQ(dm->Tabla(TablaKtx::CANE).NumRegistros(), 0);
    dm->CierraTablas();
}

TEST_F(DatosKtx, ProfilesAreFoundByGroupAndCode)
{
    dm->AbreTablas();
    shared::TablaTrabajo& ace = dm->Tabla(TablaKtx::ACE);
    for (auto [g, c, f, j] : {std::tuple{3, 12, 20.1, 317.0}, {12, 3, 7.5, 99.5}, {1, 1, 2.0, 3.0}}) {
        shared::Fila p(ace.Esquema());
        p.Pon("grupo", g).Pon("nomb", c).Pon("f", f).Pon("jmax", j).Pon("desc", "IPN");
        ace.Agrega(p);
    }
    EXPECT_EQ(dm->AreaPerfil(3, 12), 20.1);
    EXPECT_EQ(dm->InerciaPerfil(3, 12), 317.0);
    EXPECT_EQ(dm->AreaPerfil(12, 3), 7.5);
    EXPECT_EQ(dm->InerciaPerfil(12, 3), 99.5);
    EXPECT_EQ(dm->AreaPerfil(4, 4), 0.0);
    EXPECT_EQ(dm->InerciaPerfil(2, 1), 0.0);
    dm->CierraTablas();
}

TEST_F(DatosKtx, BarLoadsOfAHypothesisStayInBarOrder)
{
    dm->AbreTablas();
    ktx::TKantra& m = modelo();
    m.NumHipotesis = 1;
    m.FactorHip[1].fill(0.0f);
    m.FactorHip[1][1] = 1.0f;
    m.FactorHip[1][2] = 0.5f;
    m.CargasBarra.Num = 4;
    m.CargasBarra.Item[1] = {7, 1, 1};
    m.CargasBarra.Item[2] = {2, 1, 2};
    m.CargasBarra.Item[3] = {5, 2, 3};
    m.CargasBarra.Item[4] = {4, 3, 4};
    dm->ArmaHipotesis(1);
    auto bac = dm->CargasBarraHipotesis();
    ASSERT_EQ(bac.size(), 3u);
    EXPECT_EQ(bac[0].BARR, 2);
    EXPECT_EQ(bac[1].BARR, 5);
    EXPECT_EQ(bac[1].FACT, 0.5);
    EXPECT_EQ(bac[2].BARR, 7);
    dm->CierraTablas();
}

TEST_F(DatosKtx, NodeLoadsOfAHypothesisKeepOnlyActingStatesScaledOnce)
{
    ktx::TKantra& m = columnaAbierta();
    dm->AgregaCargaNodo(2, 2, 1, 1.0, -2.0, 0.5);
    dm->AgregaCargaNodo(2, 2, 3, 1.0, 0.0, 0.0);
    dm->AgregaCargaNodo(1, 1, 2, 7.0, 0.0, 0.0);
    std::array<double, ktx::MaxEstados> fe{};
    fe[0] = 1.5;
    fe[2] = 0.9;
    m.AgregaHipotesis(1, fe);
    ASSERT_EQ(m.Error.code, 0);
    dm->ArmaHipotesis(1);
    const auto can = dm->CargasNodoHipotesis();
    ASSERT_EQ(can.size(), 2u);
    EXPECT_DOUBLE_EQ(can[0].CARX, 1.5);
    EXPECT_DOUBLE_EQ(can[0].CARY, -3.0);
    EXPECT_DOUBLE_EQ(can[0].CARG, 0.75);
    EXPECT_NEAR(can[1].CARX, 0.9, 1e-6);
    dm->CierraTablas();
}

// A run reads the node loads of every state once for all its hypotheses; once it has ended,
// however it ended, each hypothesis built reads them from their table again.
TEST_F(DatosKtx, NodeLoadsHeldForARunAreReadAgainOnceItEnds)
{
    ktx::TKantra& m = columnaAbierta();
    std::array<double, ktx::MaxEstados> fe{};
    fe[0] = 2.0;
    m.AgregaHipotesis(1, fe);
    ASSERT_EQ(m.Error.code, 0);
    dm->AgregaCargaNodo(2, 2, 1, 1.0, 0.0, 0.0);
    const auto cargasX = [&] {
        std::vector<double> x;
        for (const auto& c : dm->CargasNodoHipotesis())
            x.push_back(c.CARX);
        std::sort(x.begin(), x.end());
        return x;
    };

    {
        shared::HipotesisEnCurso<shared::TablasCalculo> enCurso(*dm);
        dm->ArmaHipotesis(1);
        EXPECT_EQ(cargasX(), std::vector<double>{2.0});
        dm->AgregaCargaNodo(1, 1, 1, 3.0, 0.0, 0.0);
        dm->ArmaHipotesis(1);
        EXPECT_EQ(cargasX(), std::vector<double>{2.0}) << "held for the run";
    }
    dm->ArmaHipotesis(1);
    EXPECT_EQ(cargasX(), (std::vector<double>{2.0, 6.0}));

    EXPECT_THROW(
        {
            shared::HipotesisEnCurso<shared::TablasCalculo> enCurso(*dm);
            throw std::runtime_error("corte");
        },
        std::runtime_error);
    dm->AgregaCargaNodo(2, 2, 1, 0.5, 0.0, 0.0);
    dm->ArmaHipotesis(1);
    EXPECT_EQ(cargasX(), (std::vector<double>{1.0, 2.0, 6.0}));
    dm->CierraTablas();
}

// Within a run the calculation takes a hypothesis's node loads from what was just built rather than
// from its table, so they must be what that table gives back, bit for bit: products cut to the
// field's four decimals, halves of the last decimal, a negative that rounds to zero. Outside the run
// the same hypothesis is read from the table itself: that reading is the oracle.
TEST_F(DatosKtx, NodeLoadsTakenDuringARunAreWhatTheirTableGivesBack)
{
    ktx::TKantra& m = columnaAbierta();
    std::array<double, ktx::MaxEstados> fe{};
    fe[0] = 1.1;
    fe[1] = -1.0 / 3;
    m.AgregaHipotesis(1, fe);
    ASSERT_EQ(m.Error.code, 0);
    const std::vector<double> valores{1.0 / 3, -2.0 / 3, 0.00005, -0.00004, 0.000049999, 12345.67895, -9999.99994,
        1e6 / 7, 0.0, -0.0, 2.5e-5, 123456.1234, 0.00015, -0.00045};
    for (std::size_t i = 0; i < valores.size(); ++i) {
        const int nodo = 1 + static_cast<int>(i % 2);
        dm->AgregaCargaNodo(nodo, nodo, 1 + static_cast<int>(i % 2), valores[i], valores[(i + 1) % valores.size()],
            valores[(i + 2) % valores.size()]);
    }
    std::vector<shared::CargaNodoHipotesis> enLaCorrida;
    {
        shared::HipotesisEnCurso<shared::TablasCalculo> enCurso(*dm);
        dm->ArmaHipotesis(1);
        enLaCorrida = dm->CargasNodoHipotesis();
    }
    const std::vector<shared::CargaNodoHipotesis> deLaTabla = dm->CargasNodoHipotesis();
    ASSERT_EQ(enLaCorrida.size(), valores.size());
    ASSERT_EQ(deLaTabla.size(), valores.size());
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (std::size_t i = 0; i < valores.size(); ++i) {
        EXPECT_EQ(enLaCorrida[i].NODO, deLaTabla[i].NODO) << i;
        EXPECT_EQ(bits(enLaCorrida[i].CARX), bits(deLaTabla[i].CARX)) << i << " " << deLaTabla[i].CARX;
        EXPECT_EQ(bits(enLaCorrida[i].CARY), bits(deLaTabla[i].CARY)) << i << " " << deLaTabla[i].CARY;
        EXPECT_EQ(bits(enLaCorrida[i].CARG), bits(deLaTabla[i].CARG)) << i << " " << deLaTabla[i].CARG;
    }
    // The products were cut indeed: -0.6667 (as its state's table holds -2/3) times -1/3 is no
    // four-decimal number.
    EXPECT_EQ(deLaTabla[1].CARX, 0.2222);
    dm->CierraTablas();
}

// Within a run the calculation takes a hypothesis's bar loads from what was just built rather than
// from its table, so they must be what that sorted table gives back, bit for bit and in its order:
// the loads of one bar where the table placed them among each other (not the order they came in),
// factors cut to the field's six decimals. Outside the run the table itself is read: the oracle.
TEST_F(DatosKtx, BarLoadsTakenDuringARunAreWhatTheirTableGivesBack)
{
    dm->AbreTablas();
    ktx::TKantra& m = modelo();
    m.NumHipotesis = 1;
    m.FactorHip[1].fill(0.0f);
    const float factores[] = {1.1f, -1.0f / 3, 0.0000005f, 1234.5678f, -0.0000015f, 2.0f / 7};
    for (int e = 1; e <= 6; ++e)
        m.FactorHip[1][e] = factores[e - 1];
    // Bars of two digits among those of one, most of them loaded more than once; state 7 has no
    // factor and leaves its loads out.
    const int barras[] = {11, 3, 3, 12, 3, 11, 1, 12, 12, 3, 2, 11, 1, 3, 12, 10, 2, 3, 11, 1, 9, 12, 3, 10, 11};
    m.CargasBarra.Num = 0;
    for (int i = 0; i < static_cast<int>(std::size(barras)); ++i)
        m.CargasBarra.Item[++m.CargasBarra.Num] = {static_cast<std::uint16_t>(barras[i]),
            static_cast<std::uint8_t>(1 + i % 7), static_cast<std::uint16_t>(100 + i)};
    std::vector<shared::CargaBarraHipotesis> enLaCorrida;
    {
        shared::HipotesisEnCurso<shared::TablasCalculo> enCurso(*dm);
        dm->ArmaHipotesis(1);
        enLaCorrida = dm->CargasBarraHipotesis();
    }
    const std::vector<shared::CargaBarraHipotesis> deLaTabla = dm->CargasBarraHipotesis();
    ASSERT_EQ(deLaTabla.size(), 22u);
    ASSERT_EQ(enLaCorrida.size(), deLaTabla.size());
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (std::size_t i = 0; i < deLaTabla.size(); ++i) {
        EXPECT_EQ(enLaCorrida[i].BARR, deLaTabla[i].BARR) << i;
        EXPECT_EQ(enLaCorrida[i].CARG, deLaTabla[i].CARG) << i;
        EXPECT_EQ(bits(enLaCorrida[i].FACT), bits(deLaTabla[i].FACT)) << i << " " << deLaTabla[i].FACT;
    }
    // The factors were cut indeed, and the table keeps loads of one bar in an order of its own: a
    // plain stable sort by bar would not give it.
    EXPECT_TRUE(std::any_of(deLaTabla.begin(), deLaTabla.end(), [](const auto& c) { return c.FACT == -0.333333; }));
    std::vector<shared::CargaBarraHipotesis> estable = deLaTabla;
    std::sort(estable.begin(), estable.end(), [](const auto& a, const auto& b) { return a.CARG < b.CARG; });
    std::stable_sort(estable.begin(), estable.end(), [](const auto& a, const auto& b) { return a.BARR < b.BARR; });
    EXPECT_FALSE(std::equal(estable.begin(), estable.end(), deLaTabla.begin(),
        [](const auto& a, const auto& b) { return a.CARG == b.CARG; }));
    dm->CierraTablas();
}

// What CAN and BAC hold, record by record, CAN first.
std::vector<std::string> tablasDeHipotesis(ktx::TDM1& dm)
{
    std::vector<std::string> registros = datatest::Registros(dm.Tabla(TablaKtx::CAN));
    registros.push_back("BAC:");
    for (std::string& r : datatest::Registros(dm.Tabla(TablaKtx::BAC)))
        registros.push_back(std::move(r));
    return registros;
}

// The calculation of the model over the data module's load tables, each hypothesis solved by
// `resuelve` rather than by the calculation.
template <class Resuelve>
class ResueltaPor : public shared::CalculoConTablas<ktx::TCalculo, shared::TablasCalculo> {
public:
    ResueltaPor(ktx::TCalculo& calculo, ktx::TDM1& dm, Resuelve resuelve)
        : CalculoConTablas(calculo, dm)
        , resuelve_(resuelve)
    {
    }
    int ResuelveHipotesis(int h) override
    {
        resuelve_(h);
        return calculo_.Error;
    }

private:
    Resuelve resuelve_;
};

// A run over the checked model, each hypothesis solved by `resuelve` rather than by the calculation.
template <class Resuelve>
void resuelveConTablas(ktx::TCalculo& calculo, ktx::TDM1& dm, Resuelve resuelve)
{
    ResueltaPor<Resuelve> programa(calculo, dm, resuelve);
    testsupport::EntornoPrueba entorno;
    shared::Ocupado ocupado;
    shared::EjecutaCalculo(programa, entorno, platform::progressBox(), ocupado);
}

// A run leaves in CAN and BAC what building every hypothesis in turn left in them: the loads of the
// last one it built, however it ended (all solved, a coded failure, an exception). The oracle is
// that hypothesis built alone, outside a run, which writes its tables at once.
TEST_F(DatosKtx, ARunLeavesTheLoadTablesOfTheLastHypothesisItBuilt)
{
    struct Caso {
        const char* nombre;
        int mecanismoEn;
        int excepcionEn;
        int ultima;
    };
    const Caso casos[] = {
        {"all solved", 0, 0, 3},
        {"a mechanism at the first", 1, 0, 1},
        {"a mechanism at the second", 2, 0, 2},
        {"an exception at the second", 0, 2, 2},
        {"an exception at the last", 0, 3, 3},
    };
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(Corrige(), 5);
    ASSERT_EQ(modelo().NumHipotesis, 3);
    std::array<std::vector<std::string>, 4> solas;
    for (int h = 1; h <= 3; ++h) {
        dm->ArmaHipotesis(h);
        solas[h] = tablasDeHipotesis(*dm);
    }
    ASSERT_NE(solas[1], solas[2]);
    ASSERT_NE(solas[2], solas[3]);
    ASSERT_NE(solas[1], solas[3]);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The tables start with another hypothesis than the one the run should leave.
        dm->ArmaHipotesis(caso.ultima == 1 ? 3 : 1);
        std::vector<int> resueltas;
        auto resuelve = [&](int h) {
            resueltas.push_back(h);
            if (h == caso.mecanismoEn)
                calculo->Error = shared::Mecanismo;
            if (h == caso.excepcionEn)
                throw std::runtime_error("corte");
        };
        if (caso.excepcionEn)
            EXPECT_THROW(resuelveConTablas(*calculo, *dm, resuelve), std::runtime_error);
        else
            resuelveConTablas(*calculo, *dm, resuelve);
        EXPECT_EQ(resueltas.size(), static_cast<std::size_t>(caso.ultima));
        EXPECT_EQ(tablasDeHipotesis(*dm), solas[caso.ultima]);
    }
    testsupport::CierraProyecto(*dm);
}

// A node load that CAN refuses stops a run at its hypothesis, as building that hypothesis alone
// does, and leaves the tables as that refused write leaves them; a load that CAN takes only by the
// exact decision of its field does not stop it.
TEST_F(DatosKtx, ALoadCanRefusesStopsARunAtItsHypothesisWithTheTablesTheRefusalLeaves)
{
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(Corrige(), 5);
    // A load of state 2 after the example's own, on node 2, times 4.9 in hypothesis 2: just below the
    // largest number CAN holds, so close that only its text tells it fits. Times -4.9 in hypothesis 3
    // its text is one character too long.
    const double carga = 2040816.2868;
    dm->AgregaCargaNodo(2, 2, 2, carga, 0, 0);
    modelo().FactorHip[2][2] = 4.9f;
    modelo().FactorHip[3][2] = -4.9f;
    const shared::Campo& carx = *dm->Tabla(TablaKtx::CAN).Esquema().campo("carx");
    const double producto = static_cast<double>(4.9f) * carga;
    ASSERT_FALSE(shared::CotaDe(carx).Cabe(producto));
    ASSERT_TRUE(shared::CabeEnCampo(producto, carx));
    EXPECT_THROW(dm->ArmaHipotesis(3), shared::EValorNoCabe);
    const std::vector<std::string> rechazada = tablasDeHipotesis(*dm);
    ASSERT_EQ(dm->Tabla(TablaKtx::CAN).NumRegistros(), 1) << "the refused write stops at that load";
    dm->ArmaHipotesis(2);
    ASSERT_EQ(dm->CargasNodoHipotesis().back().CARX, 9999999.9999);
    ASSERT_NE(tablasDeHipotesis(*dm), rechazada);

    dm->ArmaHipotesis(1);
    std::vector<int> resueltas;
    EXPECT_THROW(resuelveConTablas(*calculo, *dm, [&](int h) { resueltas.push_back(h); }), shared::EValorNoCabe);
    EXPECT_EQ(resueltas, (std::vector<int>{1, 2}));
    EXPECT_EQ(tablasDeHipotesis(*dm), rechazada);
    testsupport::CierraProyecto(*dm);
}

TEST_F(DatosKtx, ACalculatedProjectIsPackedAndReadBackWithItsResults)
{
    // The example with its concrete given the end-zone flag.
    std::ifstream ejemplo(textoProyecto, std::ios::binary);
    std::string texto(std::istreambuf_iterator<char>(ejemplo), {});
    const std::string material = "H    140    4200";
    ASSERT_NE(texto.find(material), std::string::npos);
    texto.replace(texto.find(material), material.size(), material + "    1    1");
    textoProyecto = archivo("PORTICO.KTX");
    std::ofstream(textoProyecto, std::ios::binary) << texto;
    testsupport::AbreProyecto(*dm);
    Calcula();
    ktx::TKantra& m = modelo();
    ASSERT_EQ(m.NumHipotesis, 3);
    // Every node load took part: hypothesis 2 (states 1 and 2) moves node 2 more than hypothesis 1.
    EXPECT_NE(m.ResNodo(2, 2).DX(), m.ResNodo(1, 2).DX());
    EXPECT_EQ(dm->Tabla(TablaKtx::DEN).NumRegistros(), 4 * 5);
    EXPECT_EQ(dm->Tabla(TablaKtx::SBN).NumRegistros(), 3 * 5 * 5);
    EXPECT_EQ(dm->Tabla(TablaKtx::APOR).NumRegistros(), 2 * 5);
    ASSERT_EQ(m.Materiales.Mat[1].Filo, 1);
    ASSERT_EQ(m.EstadoActual, 2);
    const ktx::TKantra antes = m;
    testsupport::CierraProyecto(*dm);

    const std::string krw = archivo("PORTICO.KRW");
    ASSERT_TRUE(exists(krw));
    EXPECT_EQ(salida("unzip -tqq '" + krw + "' >/dev/null 2>&1 && echo ok"), "ok\n");
    std::set<std::string> entradas;
    std::string lista = salida("unzip -Z1 '" + krw + "'");
    for (std::size_t p = 0, q; (q = lista.find('\n', p)) != std::string::npos; p = q + 1)
        entradas.insert(lista.substr(p, q - p));
    std::set<std::string> esperadas;
    for (const char* s : {"PRO", "HFA", "NOD", "BAR", "APO", "CAR", "CAN", "BAC", "MAT", "SEC", "CANE", "BACE", "SBN",
                          "DEN", "APOR", "DIMH", "DIMA"})
        esperadas.insert(std::string("PORTICO_") + s + ".DBF");
    EXPECT_EQ(entradas, esperadas);
    // The loose work files are gone; the program's tables and the text stay.
    for (const auto& f : fs::directory_iterator(carpeta.path()))
        EXPECT_TRUE(f.path().filename() == "PORTICO.KRW" || f.path().filename() == "PORTICO.KTX") << f.path();
    EXPECT_TRUE(exists(programa.path() / "ACEROKTX.DBF"));

    Crea();
    shared::EstadoProyecto = 0;
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 10);
    ktx::TKantra& r = modelo();
    EXPECT_EQ(r.NumNodos, antes.NumNodos);
    EXPECT_EQ(r.NumBarras, antes.NumBarras);
    EXPECT_EQ(r.NumApoyos, antes.NumApoyos);
    EXPECT_EQ(r.NumHipotesis, antes.NumHipotesis);
    EXPECT_EQ(r.EstadoActual, antes.EstadoActual);
    EXPECT_EQ(r.Materiales.Mat[1].Filo, 1);
    EXPECT_EQ(r.CargasBarra.Num, antes.CargasBarra.Num);
    for (int s = 1; s <= antes.NumHipotesis + 2; ++s) {
        for (int i = 1; i <= antes.NumNodos; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(r.ResNodo(s, i).values[k], antes.ResNodo(s, i).values[k], 1e-6);
        for (int b = 1; b <= antes.NumBarras; ++b)
            for (int g = 1; g <= 5; ++g)
                for (int st = 1; st <= 11; ++st)
                    EXPECT_NEAR(r.ResBarra(s, b).at(g, st), antes.ResBarra(s, b).at(g, st), 1e-6)
                        << s << " " << b << " " << g << " " << st;
        for (int a = 1; a <= antes.NumApoyos; ++a) {
            EXPECT_NEAR(r.Reacciones.RX(s, a), antes.Reacciones.RX(s, a), 1e-6);
            EXPECT_NEAR(r.Reacciones.RM(s, a), antes.Reacciones.RM(s, a), 1e-6);
        }
    }
    testsupport::CierraProyecto(*dm);
}

TEST_F(DatosKtx, AnUncalculatedCloseKeepsTheArchiveWhichOpensOnlyForTheTextItWasCalculatedFrom)
{
    std::ofstream(archivo("PORTICO.KTX"), std::ios::binary) << "texto calculado\r\n";
    testsupport::AbreProyecto(*dm);
    Calcula();
    testsupport::CierraProyecto(*dm);
    ASSERT_TRUE(existe("PORTICO.KRW"));
    Crea();
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(shared::EstadoProyecto, 10);
    shared::EstadoProyecto = 5;
    testsupport::CierraProyecto(*dm);
    EXPECT_TRUE(existe("PORTICO.KRW"));
    EXPECT_FALSE(existe("PORTICO_PRO.DBF"));
    Crea();
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(dm->Tabla(TablaKtx::NOD).NumRegistros(), 4);
    testsupport::CierraProyecto(*dm);
    std::ofstream(archivo("PORTICO.KTX"), std::ios::binary) << "texto cambiado\r\n";
    Crea();
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 0);
    EXPECT_EQ(dm->Tabla(TablaKtx::NOD).NumRegistros(), 0);
    EXPECT_EQ(dm->Tabla(TablaKtx::SBN).NumRegistros(), 0);
    testsupport::CierraProyecto(*dm);
    EXPECT_TRUE(existe("PORTICO.KRW"));
}

TEST_F(DatosKtx, EveryCalculatedStateIsPackedAndComesBack)
{
    testsupport::AbreProyecto(*dm);
    Calcula();
    for (int estado : {20, 100, 120, 10}) {
        shared::EstadoProyecto = estado;
        testsupport::CierraProyecto(*dm);
        ASSERT_TRUE(existe("PORTICO.KRW")) << estado;
        Crea();
        shared::EstadoProyecto = 0;
        testsupport::AbreProyecto(*dm);
        EXPECT_EQ(shared::EstadoProyecto, estado);
    }
    testsupport::CierraProyecto(*dm);
}

TEST_F(DatosKtx, AFailedPackKeepsTheOldArchiveAndTheTablesAndSaysSo)
{
    testsupport::AbreProyecto(*dm);
    Calcula();
    testsupport::CierraProyecto(*dm);
    const auto viejo = fs::file_size(archivo("PORTICO.KRW"));
    Crea();
    testsupport::AbreProyecto(*dm);
    // A design table emptied, so that the archive is to be packed again, and then gone from the
    // folder: the new archive would lack it.
    dm->Tabla(TablaKtx::DIMA).Vacia();
    fs::remove(archivo("PORTICO_DIMA.DBF"));
    mensajes.textos.clear();
    testsupport::CierraProyecto(*dm);
    EXPECT_TRUE(existe("PORTICO.KRW"));
    EXPECT_EQ(fs::file_size(archivo("PORTICO.KRW")), viejo);
    EXPECT_FALSE(existe("PORTICO.KRW.new"));
    EXPECT_TRUE(existe("PORTICO_NOD.DBF"));
    EXPECT_TRUE(existe("PORTICO_PRO.DBF"));
    ASSERT_FALSE(mensajes.textos.empty());
    EXPECT_NE(mensajes.textos.back().find("PORTICO.KRW"), std::string::npos);
}

TEST_F(DatosKtx, TablesThatCouldNotBePackedAreOpenedRatherThanTheOlderArchive)
{
    testsupport::AbreProyecto(*dm);
    Calcula();
    testsupport::CierraProyecto(*dm);
    Crea();
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(shared::EstadoProyecto, 10);
    shared::EstadoProyecto = 20;
    // The new archive cannot be written where it should go.
    fs::create_directory(archivo("PORTICO.KRW.new"));
    testsupport::CierraProyecto(*dm);
    ASSERT_FALSE(mensajes.textos.empty());
    ASSERT_TRUE(existe("PORTICO_PRO.DBF"));
    fs::remove(archivo("PORTICO.KRW.new"));
    Crea();
    shared::EstadoProyecto = 0;
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 20);
    testsupport::CierraProyecto(*dm);
    Crea();
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 20);
    testsupport::CierraProyecto(*dm);
}

TEST_F(DatosKtx, ClearingWorkFilesTouchesOnlyThisProject)
{
    for (const char* otro : {"OTRO_NOD.DBF", "OTRO_CARCARG.NDX", "IMPRE.DBF", "ACEROKTX.DBF", "PORTICO.KTX",
                             "PORTICOS_NOD.DBF", "carcarg.ndx"})
        std::ofstream(archivo(otro)) << "x";
    testsupport::AbreProyecto(*dm);
    testsupport::CierraProyecto(*dm);
    for (const char* otro : {"OTRO_NOD.DBF", "OTRO_CARCARG.NDX", "IMPRE.DBF", "ACEROKTX.DBF", "PORTICO.KTX",
                             "PORTICOS_NOD.DBF", "carcarg.ndx"})
        EXPECT_TRUE(existe(otro)) << otro;
    EXPECT_FALSE(existe("PORTICO_NOD.DBF"));
    EXPECT_FALSE(existe("PORTICO_CARCARG.NDX"));
}

TEST_F(DatosKtx, AnEmptyProjectFolderIsTheWorkingFolderOfTheOpenNotOfTheClose)
{
    const fs::path antes = fs::current_path();
    fs::current_path(carpeta.path());
    shared::DirProyecto.clear();
    testsupport::AbreProyecto(*dm);
    testsupport::TempDir otra;
    std::ofstream(otra.path() / "PORTICO_NOD.DBF") << "x";
    fs::current_path(otra.path());
    testsupport::CierraProyecto(*dm);
    fs::current_path(antes);
    EXPECT_TRUE(exists(otra.path() / "PORTICO_NOD.DBF"));
    EXPECT_FALSE(existe("PORTICO_NOD.DBF"));
}

class ArchivoHecho : public DatosKtx {
protected:
    // The project one folder down, so that nothing may escape into its parent unseen.
    void SetUp() override
    {
        DatosKtx::SetUp();
        UsaCarpeta(carpeta.path() / "obra");
        Crea();
    }

    // An archive with the entries given (name in the archive and contents), names taken as they
    // are, written by the zip module of python.
    void Empaqueta(const std::vector<std::pair<std::string, std::string>>& entradas)
    {
        testsupport::pack(archivo("PORTICO.KRW"), entradas);
    }

    // The files of a packed calculated project, read back as (name, contents).
    std::vector<std::pair<std::string, std::string>> TablasCalculadas()
    {
        testsupport::AbreProyecto(*dm);
        Calcula();
        testsupport::CierraProyecto(*dm);
        const auto entradas = testsupport::packedEntries(archivo("PORTICO.KRW"));
        std::vector<std::pair<std::string, std::string>> tablas(entradas.begin(), entradas.end());
        fs::remove(archivo("PORTICO.KRW"));
        Crea();
        return tablas;
    }
};

TEST_F(ArchivoHecho, APartialArchiveOpensTheProjectUncalculated)
{
    auto tablas = TablasCalculadas();
    std::vector<std::pair<std::string, std::string>> parte;
    for (const auto& t : tablas)
        if (t.first == "PORTICO_PRO.DBF" || t.first == "PORTICO_NOD.DBF")
            parte.push_back(t);
    ASSERT_EQ(parte.size(), 2u);
    Empaqueta(parte);
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 0);
    EXPECT_EQ(dm->Tabla(TablaKtx::PRO).NumRegistros(), 0);
    EXPECT_EQ(dm->Tabla(TablaKtx::NOD).NumRegistros(), 0);
    EXPECT_FALSE(existe("PORTICO.KRW.tmp"));
    testsupport::CierraProyecto(*dm);
}

TEST_F(ArchivoHecho, ATableWhoseHeaderDisagreesWithItsRecordsOpensTheProjectUncalculated)
{
    auto tablas = TablasCalculadas();
    // The first station of the bar table declared at its older width, its records left as they are.
    for (auto& [nombre, contenido] : tablas)
        if (nombre == "PORTICO_SBN.DBF") {
            const std::size_t campo = contenido.find(std::string("PT01\0", 5));
            ASSERT_NE(campo, std::string::npos);
            ASSERT_EQ(contenido[campo + 16], 20);
            contenido[campo + 16] = 12;
        }
    Empaqueta(tablas);
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 0);
    EXPECT_EQ(dm->Tabla(TablaKtx::SBN).NumRegistros(), 0);
    testsupport::CierraProyecto(*dm);
}

// The field declared in an archived table's header, when it has it.
std::optional<shared::Campo> CampoEmpaquetado(const fs::path& archivo, const std::string& tabla, const std::string& campo)
{
    for (const shared::Campo& c : shared::CamposDeCabecera(testsupport::packedFile(archivo, tabla)))
        if (c.nombre == campo)
            return c;
    return std::nullopt;
}

TEST_F(ArchivoHecho, AnArchiveOfTheOlderLayoutOpensCalculatedOnTheTablesThisProgramWrites)
{
    if (!testsupport::olderLayoutToolsPresent())
        GTEST_SKIP() << "python3 modules dbf and dbfread are missing";
    testsupport::AbreProyecto(*dm);
    Calcula();
    testsupport::CierraProyecto(*dm);
    // The project as this program's own archive gives it back.
    Crea();
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(shared::EstadoProyecto, 10);
    const std::vector<std::string> nombres = dm->Nombres().NombresArchivados(ktx::EsquemasKtx());
    ASSERT_EQ(nombres.size(), 17u);
    const auto propias = testsupport::tablesIn(proyecto, nombres);
    const shared::Fila estadoPropio = Filas(dm->Tabla(TablaKtx::PRO)).at(0);
    const ktx::TKantra propio = modelo();
    ASSERT_NE(propio.EstadoActual, 0);
    testsupport::CierraProyecto(*dm);

    const fs::path krw = archivo("PORTICO.KRW");
    ASSERT_EQ(testsupport::rewriteInOlderLayout("ktx", krw), "");
    EXPECT_EQ(CampoEmpaquetado(krw, "PORTICO_NOD.DBF", "desc")->largo, 4);
    EXPECT_EQ(CampoEmpaquetado(krw, "PORTICO_BAR.DBF", "desj")->largo, 4);
    EXPECT_EQ(CampoEmpaquetado(krw, "PORTICO_SBN.DBF", "pt01")->largo, 12);
    EXPECT_EQ(CampoEmpaquetado(krw, "PORTICO_APOR.DBF", "reag")->largo, 12);
    EXPECT_FALSE(CampoEmpaquetado(krw, "PORTICO_PRO.DBF", "eact"));
    EXPECT_FALSE(CampoEmpaquetado(krw, "PORTICO_MAT.DBF", "filo"));

    Crea();
    shared::EstadoProyecto = 0;
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 10);
    // Every table is the very table this program writes, but for the load state the views showed,
    // which the older releases did not keep.
    const auto convertidas = testsupport::tablesIn(proyecto, nombres);
    for (const std::string& n : nombres) {
        if (n != "PORTICO_PRO.DBF") {
            EXPECT_EQ(convertidas.at(n), propias.at(n)) << n;
        }
    }
    const shared::Fila estado = Filas(dm->Tabla(TablaKtx::PRO)).at(0);
    for (std::size_t k = 0; k < estado.Tamano(); ++k) {
        if (estado.Esquema().campos[k].nombre != "eact") {
            EXPECT_EQ(estado.En(k), estadoPropio.En(k)) << estado.Esquema().campos[k].nombre;
        }
    }
    EXPECT_EQ(estado.Ent("eact"), 0);

    const ktx::TKantra& r = modelo();
    EXPECT_EQ(r.EstadoActual, 0);
    ASSERT_EQ(r.NumNodos, propio.NumNodos);
    ASSERT_EQ(r.NumBarras, propio.NumBarras);
    ASSERT_EQ(r.NumApoyos, propio.NumApoyos);
    ASSERT_EQ(r.NumHipotesis, propio.NumHipotesis);
    for (int i = 1; i <= r.NumNodos; ++i) {
        EXPECT_EQ(r.NodoNro[i], propio.NodoNro[i]);
        EXPECT_EQ(r.NodoX[i], propio.NodoX[i]);
        EXPECT_EQ(r.NodoY[i], propio.NodoY[i]);
    }
    for (int b = 1; b <= r.NumBarras; ++b) {
        EXPECT_EQ(r.BarraNro[b], propio.BarraNro[b]);
        EXPECT_EQ(r.BarraSec[b], propio.BarraSec[b]);
    }
    EXPECT_EQ(r.Materiales.Mat[1].E, propio.Materiales.Mat[1].E);
    EXPECT_EQ(r.Secciones.Sec[2].F, propio.Secciones.Sec[2].F);
    for (int s = 1; s <= r.NumHipotesis + 2; ++s) {
        for (int i = 1; i <= r.NumNodos; ++i)
            EXPECT_EQ(r.ResNodo(s, i).values, propio.ResNodo(s, i).values) << s << " " << i;
        for (int b = 1; b <= r.NumBarras; ++b)
            for (int g = 1; g <= 5; ++g)
                for (int st = 1; st <= 11; ++st)
                    EXPECT_EQ(r.ResBarra(s, b).at(g, st), propio.ResBarra(s, b).at(g, st)) << s << " " << b << " " << g;
        for (int a = 1; a <= r.NumApoyos; ++a) {
            EXPECT_EQ(r.Reacciones.RX(s, a), propio.Reacciones.RX(s, a));
            EXPECT_EQ(r.Reacciones.RM(s, a), propio.Reacciones.RM(s, a));
        }
    }
    EXPECT_NE(r.ResNodo(1, 2).DX(), 0.0);
    // Closing packs the tables in this program's layout; the project stays calculated.
    testsupport::CierraProyecto(*dm);
    EXPECT_EQ(CampoEmpaquetado(krw, "PORTICO_NOD.DBF", "desc")->largo, 5);
    EXPECT_TRUE(CampoEmpaquetado(krw, "PORTICO_PRO.DBF", "eact"));
    Crea();
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 10);
    testsupport::CierraProyecto(*dm);
}

TEST_F(ArchivoHecho, ADamagedArchiveOpensTheProjectUncalculated)
{
    std::ofstream(archivo("PORTICO.KRW")) << "PK\x03\x04 not really an archive";
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 0);
    testsupport::CierraProyecto(*dm);
}

TEST_F(ArchivoHecho, OnlyTheProjectsOwnTablesAreExtracted)
{
    std::ofstream(archivo("PORTICO.KTX")) << "Nodos\n1 0 0\n";
    auto tablas = TablasCalculadas();
    tablas.emplace_back("PORTICO.KTX", "robado");
    tablas.emplace_back("../PORTICO.KTX", "robado");
    for (const auto& [nombre, contenido] : std::vector(tablas))
        if (nombre == "PORTICO_NOD.DBF")
            tablas.emplace_back("../PORTICO_NOD.DBF", contenido);
    tablas.emplace_back("OTRO_NOD.DBF", "otro");
    Empaqueta(tablas);
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 10);
    std::ifstream texto(archivo("PORTICO.KTX"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(texto), {}), "Nodos\n1 0 0\n");
    EXPECT_FALSE(existe("OTRO_NOD.DBF"));
    for (const auto& f : fs::directory_iterator(carpeta.path()))
        EXPECT_EQ(f.path().filename(), "obra");
    testsupport::CierraProyecto(*dm);
}

TEST_F(ArchivoHecho, AReadOnlyArchiveIsRead)
{
    testsupport::AbreProyecto(*dm);
    Calcula();
    testsupport::CierraProyecto(*dm);
    fs::permissions(archivo("PORTICO.KRW"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Crea();
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(modelo().NumNodos, 4);
    testsupport::CierraProyecto(*dm);
    EXPECT_TRUE(existe("PORTICO.KRW"));
}

} // namespace

namespace {

class DisenoKtx : public DatosKtx {
protected:
    void SetUp() override
    {
        DatosKtx::SetUp();
        dm->AbreTablas();
        ktx::TKantra& m = modelo();
        m.Limpia();
        m.AgregaNodo(1, 0, 0, 0);
        m.AgregaNodo(2, 0, 3, 0);
        m.AgregaNodo(3, 4, 3, 0);
        m.AgregaBarra(10, 1, 2, 0, 0, 0);
        m.AgregaBarra(20, 2, 3, 0, 0, 0.5);
        m.AgregaBarra(30, 1, 3, 0, 0, 0);
        m.AgregaMaterial('H', 1, 2.1e6, 1e-5, 1400, 42000, 1, 0);
        m.AgregaMaterial('A', 2, 2.1e7, 1.2e-5, 24000, 0, 1, 0);
        m.AgregaSeccion('R', 0, 1, 0.06, 4.5e-4, 0.2, 0.3, 0, 0, 0, 0);
        m.Secciones.Num = 2;
        m.Secciones.Sec[2] = {{1e-5, 3, 12, 0, 0, 0, 0, 'A'}, 0.002, 3, 12, 1};
        m.AsignaMaterial(10, 10, 1);
        m.AsignaSeccion(10, 10, 1);
        m.AsignaMaterial(20, 30, 2);
        m.AsignaSeccion(20, 30, 2);
        ASSERT_EQ(m.Error.flag, 0);
    }
    void TearDown() override
    {
        dm->CierraTablas();
        DatosKtx::TearDown();
    }

    void Perfil(int grupo, int codigo, double f, const char* desc)
    {
        shared::TablaTrabajo& ace = dm->Tabla(TablaKtx::ACE);
        shared::Fila p(ace.Esquema());
        p.Pon("grupo", grupo).Pon("nomb", codigo).Pon("f", f).Pon("jmax", 1.0).Pon("desc", desc);
        ace.Agrega(p);
    }
};

TEST_F(DisenoKtx, ConcreteBarsGoToDimhAndAreSplitIntoBeamsAndColumns)
{
    EXPECT_EQ(dm->ArmaDimH(), 1);
    auto dimh = Filas(dm->Tabla(TablaKtx::DIMH));
    ASSERT_EQ(dimh.size(), 1u);
    EXPECT_EQ(dimh[0].Ent("desc"), 10);
    EXPECT_DOUBLE_EQ(dimh[0].Num("long"), 3.0);
    EXPECT_EQ(dimh[0].Txt("vico"), "?");
    EXPECT_EQ(dimh[0].Txt("tipo"), "R");
    EXPECT_NEAR(dimh[0].Num("par2"), 0.3, 1e-6);
    // Without any "V" record the beams table stays empty.
    EXPECT_EQ(dm->SeparaVigas(), 0);
    EXPECT_EQ(dm->Tabla(TablaKtx::DIMV).NumRegistros(), 0);
}

TEST_F(DisenoKtx, SteelBarsTakeTheirSectionsProfileEvenOneTheTableLacks)
{
    Perfil(1, 1, 10.6, "IPN 80");
    Perfil(3, 11, 20.0, "IPN 120");
    EXPECT_EQ(dm->ArmaDimA(), 2);
    auto dima = Filas(dm->Tabla(TablaKtx::DIMA));
    ASSERT_EQ(dima.size(), 2u);
    // Profile 12 of group 3 is missing: the bar keeps it, unknown, and so does the model.
    EXPECT_EQ(dima[0].Ent("sg"), 3);
    EXPECT_EQ(dima[0].Ent("sc"), 12);
    EXPECT_TRUE(dima[0].Log("inv"));
    EXPECT_EQ(dima[0].Txt("cperf"), "?????");
    EXPECT_EQ(modelo().Secciones.Sec[2].Grupo, 3);
    EXPECT_EQ(modelo().Secciones.Sec[2].Codigo, 12);
    EXPECT_EQ(modelo().Secciones.Sec[2].Inv, 1);
    EXPECT_EQ(dima[0].Txt("desb"), "Barra Nro 20");
    EXPECT_DOUBLE_EQ(dima[0].Num("l"), 4.0);
    EXPECT_DOUBLE_EQ(dima[0].Num("l2"), 8.0);
    // A length coefficient of 0 keeps the length.
    EXPECT_DOUBLE_EQ(dima[1].Num("l2"), 5.0);
    EXPECT_TRUE(dima[1].Log("dimb"));
    EXPECT_DOUBLE_EQ(dima[1].Num("sfl"), 24000);
    // With its profile in the table the bar takes its description.
    modelo().Secciones.Sec[2].Codigo = 11;
    EXPECT_EQ(dm->ArmaDimA(), 2);
    EXPECT_EQ(Filas(dm->Tabla(TablaKtx::DIMA))[0].Txt("cperf"), "IPN 120");
}

TEST_F(DisenoKtx, WithoutTheFirstProfileTheDescriptionIsUnknown)
{
    EXPECT_EQ(dm->ArmaDimA(), 2);
    EXPECT_EQ(Filas(dm->Tabla(TablaKtx::DIMA))[0].Txt("cperf"), "?????");
}

} // namespace

namespace {

class PasosAnotados : public platform::ProgressBox {
public:
    void Muestra(const std::string& caption) override { textos.push_back("[" + caption + "]"); }
    void MuestraPaso(const std::string& text) override { textos.push_back(text); }
    void Cierra() override { textos.push_back("[]"); }
    std::vector<std::string> textos;
};

TEST_F(DatosKtx, TheLongStepsReportThroughTheProgressBox)
{
    testsupport::AbreProyecto(*dm);
    Calcula();
    PasosAnotados pasos;
    platform::setProgressBox(&pasos);
    dm->CopiaModelo();
    EXPECT_EQ(pasos.textos, (std::vector<std::string>{"Copiando Nodos", "Copiando Barras", "Copiando Cargas"}));
    // A copied model stands for a calculation again once its results are stored.
    dm->GuardaResultados();
    pasos.textos.clear();
    testsupport::CierraProyecto(*dm);
    EXPECT_EQ(pasos.textos, (std::vector<std::string>{"[Preparando ...]", "Archivos de C\xE1lculo", "[]"}));
    pasos.textos.clear();
    Crea();
    testsupport::AbreProyecto(*dm);
    EXPECT_EQ(pasos.textos,
              (std::vector<std::string>{"[Preparando ...]", "Archivos de C\xE1lculo", "[]", "[Leyendo ...]",
                                        "Leyendo Nodos", "Leyendo Barras", "Leyendo Cargas", "Leyendo Resultados", "[]"}));
    platform::setProgressBox(nullptr);
    testsupport::CierraProyecto(*dm);
}

} // namespace

namespace {

TEST_F(DisenoKtx, ProfileCodesOfThreeDigitsHaveTheirOwnKeys)
{
    Perfil(1, 100, 12.5, "C100");
    Perfil(1, 101, 13.5, "C101");
    Perfil(10, 1, 14.5, "D1");
    EXPECT_DOUBLE_EQ(dm->AreaPerfil(1, 100), 12.5);
    EXPECT_DOUBLE_EQ(dm->AreaPerfil(1, 101), 13.5);
    EXPECT_DOUBLE_EQ(dm->AreaPerfil(10, 1), 14.5);
    EXPECT_DOUBLE_EQ(dm->AreaPerfil(1, 10), 0);
}

} // namespace
