// The node loads of every load state are kept by the data module once it has written or read them,
// so that a run does not read CANE again right after the check wrote it. What it keeps must always
// be what the table gives back now: each case compares it, field by field and bit for bit, with a
// reading of the table made here, after every way the table can change beneath the module.

#include "engine/dbf/tz_error.h"
#include "platform/core/file_io.h"
#include "structure/data/tablas_motor.h"
#include "structure/data/tests/vistas_cargas.h"
#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"
#include "testdata/support/estado_proyecto.h"
#include "testdata/support/files.h"
#include "testdata/support/proyectos_generados.h"
#include "truss/core/zmx_corrector.h"
#include "truss/data/tests/zmx_proyecto.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zmx::CargaNodo;
using zmx::TablaZmx;

std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }

void EsperaIguales(const std::vector<CargaNodo>& conocidas, const std::vector<CargaNodo>& leidas)
{
    ASSERT_EQ(conocidas.size(), leidas.size());
    for (std::size_t i = 0; i < leidas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(conocidas[i].NODO, leidas[i].NODO);
        EXPECT_EQ(conocidas[i].DESC, leidas[i].DESC);
        EXPECT_EQ(bits(conocidas[i].CARX), bits(leidas[i].CARX)) << leidas[i].CARX;
        EXPECT_EQ(bits(conocidas[i].CARY), bits(leidas[i].CARY)) << leidas[i].CARY;
        EXPECT_EQ(bits(conocidas[i].CARZ), bits(leidas[i].CARZ)) << leidas[i].CARZ;
        EXPECT_EQ(conocidas[i].ESTA, leidas[i].ESTA);
    }
}

// The module's tables as the model sees them, with the views of CANE never held: a check then
// appends its node loads one by one, each alone.
class VistasNuncaDetenidas : public zmx::ModelTables {
public:
    explicit VistasNuncaDetenidas(zmx::TDM1& dm) : dm_(dm) {}
    void VaciaTabla(zmx::TablaModelo tabla) override { dm_.VaciaTabla(tabla); }
    void AgregaCargaNodo(int nodo, int desc, double FX, double FY, double FZ, int Estado) override
    {
        dm_.AgregaCargaNodo(nodo, desc, FX, FY, FZ, Estado);
    }
    double AreaPerfil(int grupo, int codigo) override { return dm_.AreaPerfil(grupo, codigo); }
    void InsertaNodoEnCargas(int nodo) override { dm_.InsertaNodoEnCargas(nodo); }
    void SacaCargasNodo(int nodo) override { dm_.SacaCargasNodo(nodo); }
    std::vector<zmx::CargaNodoHipotesis> CargasHipotesis() override { return dm_.CargasHipotesis(); }

private:
    zmx::TDM1& dm_;
};

// The vault of 6 x 9 nodes, with node 56, off the bars, loaded in the last load state with the
// nodes from 40 on and then taken out: the check rewrites the loads it has written. With
// `entre`, node 55 is then placed below it, among the loaded nodes, and taken out too: the check
// moves the loads up and down again.
std::string BovedaConNodosMovidos(bool entre)
{
    std::string texto = generados::TextoBoveda(6, 9);
    texto.insert(texto.find("\r\n\r\nBarras\r\n") + 2, "56    0    0    -100\r\n");
    texto.insert(texto.find("\r\n\r\nHipotesis\r\n") + 2, "40    56    -7    0    0\r\n");
    if (entre)
        texto += "\r\nNodos\r\n55    0    50    -100\r\n\r\nNodos(-)\r\n55\r\n";
    return texto + "\r\nNodos(-)\r\n56\r\n";
}

// A vault loading enough nodes that the lot of its loads outgrows what the table's file keeps in
// memory: the lot reaches the disk when it ends, within the check.
std::string BovedaGrande() { return generados::TextoBoveda(6, 250); }

class CargasNodo : public zmtest::Proyecto {
protected:
    platform::TDataSet& cane() { return dm->Tabla(TablaZmx::CANE).DataSet(); }

    // The oracle: the table's records as its fields read.
    std::vector<CargaNodo> Leidas()
    {
        std::vector<CargaNodo> v;
        for (const shared::Fila& f : zmtest::Filas(dm->Tabla(TablaZmx::CANE)))
            v.push_back({f.Ent("nodo"), f.Ent("desc"), f.Num("carx"), f.Num("cary"), f.Num("carz"), f.Ent("esta")});
        return v;
    }

    // Checks `texto` as the editor does before a run: saved, checked into the model, copied.
    void Corrige(const std::string& texto)
    {
        const std::string archivo = platform::resolvePath(dm->ArchivoTexto());
        ASSERT_EQ(platform::ReplaceFile(archivo, texto), 0);
        zmx::Corrector corrector(modelo(), [&] { dm->CopiaModelo(); }, zmx::CapacidadZmx());
        shared::InformeMemoria informe;
        shared::Ocupado ocupado;
        ASSERT_EQ(corrector.Corregir(ocupado, shared::LeeTextoProyecto(archivo), informe).value_or(-1),
            shared::EstadoVerificado);
        shared::EstadoProyecto = shared::EstadoVerificado;
    }

    // Corrige with the loads appended one by one.
    void CorrigeUnaPorUna(const std::string& texto)
    {
        VistasNuncaDetenidas tablas(*dm);
        modelo().UsaTablas(&tablas);
        Corrige(texto);
        modelo().UsaTablas(dm.get());
    }

    // Checks `texto` as Corrige does, whatever the check ends with.
    void Chequea(const std::string& texto, shared::InformeMemoria& informe)
    {
        const std::string archivo = platform::resolvePath(dm->ArchivoTexto());
        ASSERT_EQ(platform::ReplaceFile(archivo, texto), 0);
        zmx::Corrector corrector(modelo(), [&] { dm->CopiaModelo(); }, zmx::CapacidadZmx());
        shared::Ocupado ocupado;
        corrector.Corregir(ocupado, shared::LeeTextoProyecto(archivo), informe);
    }

    std::string BytesCane()
    {
        dm->CierraTablas();
        std::string bytes = testsupport::readFile(dm->Nombres().Tabla(zmx::EsquemaZmx(TablaZmx::CANE)));
        dm->AbreTablas();
        return bytes;
    }

    bool VistasDetenidas() { return cane().ControlsDisabled(); }

    std::vector<double> Esfuerzos()
    {
        std::vector<double> v;
        const zmx::TKantra& m = modelo();
        for (int h = 1; h <= m.NumHipotesis + 2; ++h)
            for (int b = 1; b <= m.NumBarras; ++b)
                v.push_back(m.ResBarra(h, b).N());
        return v;
    }
};

TEST_F(CargasNodo, WhatTheModuleWroteIsKnownAsTheTableGivesItBack)
{
    dm->AbreTablas();
    // Numbers rounded to the field's four decimals either way, negative zeros (written and rounded
    // to), and the widest numbers the fields hold.
    const std::vector<double> valores{1.0 / 3, -2.0 / 3, 0.00005, -0.00005, 0.000049999, -0.00004, 12345.67895,
        -9999.99994, 1e6 / 7, 0.0, -0.0, 2.5e-5, 9999999.9999, -999999.9999, 0.00015, -0.00045, 1e-300};
    dm->VaciaTabla(zmx::TablaModelo::CANE);
    for (std::size_t i = 0; i < valores.size(); ++i)
        dm->AgregaCargaNodo(static_cast<int>(i) + 1, 9000 + static_cast<int>(i), valores[i],
            valores[(i + 1) % valores.size()], valores[(i + 2) % valores.size()], 1 + static_cast<int>(i % 9));
    EsperaIguales(dm->CargasNodo(), Leidas());
    // A load its field cannot hold is refused and leaves nothing behind.
    EXPECT_ANY_THROW(dm->AgregaCargaNodo(1, 1, 1e7, 0, 0, 1));
    EXPECT_ANY_THROW(dm->AgregaCargaNodo(1, 1, 0, 0, 0, 10));
    EsperaIguales(dm->CargasNodo(), Leidas());
    ASSERT_EQ(Leidas().size(), valores.size());
    dm->CierraTablas();
}

// The loads of a range of nodes repeat their numbers: runs of one number, a number back after
// another, and numbers differing only in their sign or in a digit the field does not keep.
TEST_F(CargasNodo, RepeatedNumbersAreKnownAsTheTableGivesThemBack)
{
    dm->AbreTablas();
    const std::vector<double> valores{2.5, 2.5, 2.5, -2.5, 2.5, 0.0, -0.0, 0.0, 1.0 / 3, 1.0 / 3 + 1e-9, 1.0 / 3,
        0.00005, 0.00005, -0.00005};
    dm->VaciaTabla(zmx::TablaModelo::CANE);
    for (std::size_t i = 0; i < valores.size(); ++i)
        dm->AgregaCargaNodo(static_cast<int>(i) + 1, static_cast<int>(i) + 1, valores[i], -valores[i],
            valores[valores.size() - 1 - i], 1);
    EsperaIguales(dm->CargasNodo(), Leidas());
    dm->CierraTablas();
}

TEST_F(CargasNodo, NodeIndicesMovedByTheCheckAreKnownAsTheTableGivesThemBack)
{
    dm->AbreTablas();
    zmx::TKantra& m = modelo();
    m.Limpia();
    m.AgregaNodo(10, 0, 0, 0);
    m.AgregaNodo(30, 2, 0, 0);
    Ok();
    m.CargasNodos(1, 30, 30, 0, 0, -3.25);
    m.CargasNodos(2, 10, 10, 1, 0, 0);
    Ok();
    m.AgregaNodo(20, 1, 0, 0);
    m.SacaNodo(10);
    Ok();
    EsperaIguales(dm->CargasNodo(), Leidas());
    ASSERT_EQ(Leidas().size(), 1u);
    EXPECT_EQ(Leidas()[0].NODO, 2);
    dm->CierraTablas();
}

TEST_F(CargasNodo, ATableChangedBeneathTheModuleIsReadAgain)
{
    struct Caso {
        const char* nombre;
        std::function<void()> cambia;
    };
    const Caso casos[] = {
        {"a load edited in a view",
            [&] {
                cane().First();
                cane().Edit();
                cane().FieldByName("CARZ").SetAsFloat(-24.5);
                cane().Post();
            }},
        {"a load deleted in a view",
            [&] {
                cane().First();
                cane().Delete();
            }},
        {"a load added in a view",
            [&] {
                cane().Append();
                cane().FieldByName("NODO").SetAsFloat(2);
                cane().FieldByName("DESC").SetAsFloat(7);
                cane().FieldByName("CARX").SetAsFloat(3.5);
                cane().FieldByName("ESTA").SetAsFloat(2);
                cane().Post();
            }},
        {"a load written over through the table",
            [&] {
                shared::TablaTrabajo& t = dm->Tabla(TablaZmx::CANE);
                t.Recorre([](const shared::Fila&) {});
                cane().First();
                t.ReemplazaActual(zmx::FilaCargaNodo({1, 5, 0, 0, 8.75, 3}));
            }},
        {"a load added through the table", [&] { dm->Tabla(TablaZmx::CANE).Agrega(zmx::FilaCargaNodo({1, 5, 2, 0, 0, 1})); }},
        {"the table emptied through the table", [&] { dm->Tabla(TablaZmx::CANE).Vacia(); }},
        {"the table's file replaced while it was closed",
            [&] {
                dm->CierraTablas();
                shared::TablaMotor otra(zmx::EsquemaZmx(TablaZmx::CANE));
                otra.Nombra(dm->Nombres().Tabla(zmx::EsquemaZmx(TablaZmx::CANE)), "");
                otra.Abre();
                otra.Agrega(zmx::FilaCargaNodo({3, 8, 0, -1.5, 0, 1}));
                otra.Cierra();
                dm->AbreTablas();
            }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Crea();
        dm->AbreTablas();
        dm->VaciaTabla(zmx::TablaModelo::CANE);
        dm->AgregaCargaNodo(1, 5, 0, 0, -12, 1);
        dm->AgregaCargaNodo(2, 7, 1.25, 0, 0, 2);
        const std::vector<CargaNodo> antes = Leidas();
        EsperaIguales(dm->CargasNodo(), antes);
        caso.cambia();
        const std::vector<CargaNodo> despues = Leidas();
        EsperaIguales(dm->CargasNodo(), despues);
        EXPECT_TRUE(despues.size() != antes.size() || bits(despues[0].CARZ) != bits(antes[0].CARZ))
            << "the case must change the table";
        dm->CierraTablas();
    }
}

// The hand-solved two-bar truss: 12 t down at the apex in state 1 gives -10 t in each bar. A view
// doubles that load between two runs with no check between them: the second run must take it.
TEST_F(CargasNodo, ARunAfterALoadWasEditedInAViewTakesTheEditedLoad)
{
    testsupport::AbreProyecto(*dm);
    DosBarras();
    Calcula();
    ASSERT_NEAR(modelo().ResBarra(1, 1).N(), -10, 1e-6);
    cane().First();
    ASSERT_EQ(cane().FieldByName("ESTA").AsInteger(), 1);
    cane().Edit();
    cane().FieldByName("CARZ").SetAsFloat(-24);
    cane().Post();
    shared::EstadoProyecto = shared::EstadoVerificado;
    Calcula();
    EXPECT_NEAR(modelo().ResBarra(1, 1).N(), -20, 1e-6);
    EXPECT_NEAR(modelo().ResBarra(1, 2).N(), -20, 1e-6);
    EXPECT_NEAR(modelo().ResBarra(3, 1).N(), -15, 1e-6);
    testsupport::CierraProyecto(*dm);
}

// A second check of a changed text writes other loads; the run after it must give, bit for bit,
// the results of a run that reads every load from the tables.
TEST_F(CargasNodo, ARunAfterACheckOfAChangedTextTakesTheNewLoads)
{
    testsupport::AbreProyecto(*dm);
    const std::string texto = generados::TextoBoveda(5, 7);
    Corrige(texto);
    Calcula();
    const std::vector<double> primeros = Esfuerzos();
    // The wind across the last node of the vault, made stronger.
    const std::string viento = generados::detalle::Linea({1, 35, 0, 40, 0});
    std::string cambiado = texto;
    const std::size_t donde = cambiado.find("Cargas.N\r\n" + viento);
    ASSERT_NE(donde, std::string::npos);
    cambiado.replace(donde + 10, viento.size(), generados::detalle::Linea({1, 35, 0, 65, 0}));
    Corrige(cambiado);
    EsperaIguales(dm->CargasNodo(), Leidas());
    Calcula();
    const std::vector<double> conocidas = Esfuerzos();
    EXPECT_NE(conocidas, primeros);
    // Closed and opened again, the tables tell nothing known: the loads are read from them.
    dm->CierraTablas();
    dm->AbreTablas();
    shared::EstadoProyecto = shared::EstadoVerificado;
    Calcula();
    const std::vector<double> leidas = Esfuerzos();
    ASSERT_EQ(conocidas.size(), leidas.size());
    for (std::size_t i = 0; i < leidas.size(); ++i)
        ASSERT_EQ(bits(conocidas[i]), bits(leidas[i])) << i;
    testsupport::CierraProyecto(*dm);
}

// The check appends its node loads as one lot: the table, its file and the loads known must be
// those of the same check appending them one by one.
TEST_F(CargasNodo, TheLoadsOfACheckAreTheLoadsAppendedOneByOne)
{
    struct Caso {
        const char* nombre;
        std::string texto;
    };
    const Caso casos[] = {
        {"self weight and loads of a range of nodes", generados::TextoBoveda(6, 9)},
        {"a loaded node taken out", BovedaConNodosMovidos(false)},
        {"a node placed among the loaded ones and taken out", BovedaConNodosMovidos(true)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Crea();
        testsupport::AbreProyecto(*dm);
        CorrigeUnaPorUna(caso.texto);
        const std::vector<CargaNodo> unaPorUna = Leidas();
        const std::string bytesUnaPorUna = BytesCane();
        testsupport::CierraProyecto(*dm);

        Crea();
        testsupport::AbreProyecto(*dm);
        Corrige(caso.texto);
        EXPECT_FALSE(VistasDetenidas());
        EsperaIguales(dm->CargasNodo(), Leidas());
        EsperaIguales(Leidas(), unaPorUna);
        EXPECT_GT(unaPorUna.size(), 50u);
        EXPECT_EQ(BytesCane(), bytesUnaPorUna);
        EsperaIguales(dm->CargasNodo(), unaPorUna);
        testsupport::CierraProyecto(*dm);
    }
}

// While the views are held, loads the module does not know (the table opened, not emptied) are
// moved and read with the lot open, and loads it knows are read: each must find every load
// appended before, in the table as in what it gives.
TEST_F(CargasNodo, LoadsAppendedInALotAreMovedAndReadWithTheLotOpen)
{
    dm->AbreTablas();
    {
        shared::VistasCargasDetenidas vistas(*dm);
        dm->AgregaCargaNodo(1, 10, 0, 0, -1, 1);
        dm->AgregaCargaNodo(3, 30, 0, 0, -3, 2);
        dm->AgregaCargaNodo(4, 40, 0, 0, -4, 1);
        dm->InsertaNodoEnCargas(2);
        dm->AgregaCargaNodo(2, 20, 0, 0, -2, 1);
        dm->SacaCargasNodo(1);
        vistas.TerminaCargas();
    }
    std::vector<CargaNodo> esperadas{{3, 30, 0, 0, -3, 2}, {4, 40, 0, 0, -4, 1}, {1, 20, 0, 0, -2, 1}};
    EsperaIguales(Leidas(), esperadas);
    EsperaIguales(dm->CargasNodo(), esperadas);
    dm->CierraTablas();
    dm->AbreTablas();
    {
        shared::VistasCargasDetenidas vistas(*dm);
        dm->AgregaCargaNodo(5, 50, 0, 0, -5, 3);
        esperadas.push_back({5, 50, 0, 0, -5, 3});
        EsperaIguales(dm->CargasNodo(), esperadas);
        dm->AgregaCargaNodo(6, 60, 0, 0, -6, 3);
        vistas.TerminaCargas();
    }
    esperadas.push_back({6, 60, 0, 0, -6, 3});
    EsperaIguales(Leidas(), esperadas);
    EsperaIguales(dm->CargasNodo(), esperadas);
    dm->CierraTablas();
    dm->AbreTablas();
    EsperaIguales(Leidas(), esperadas);
    // Loads the module knows, read as a calculation reads them: the table holds them too.
    {
        shared::VistasCargasDetenidas vistas(*dm);
        dm->VaciaTabla(zmx::TablaModelo::CANE);
        dm->AgregaCargaNodo(7, 70, 0, 0, -7, 1);
        esperadas = {{7, 70, 0, 0, -7, 1}};
        EsperaIguales(dm->CargasNodo(), esperadas);
        EsperaIguales(Leidas(), esperadas);
        vistas.TerminaCargas();
    }
    dm->CierraTablas();
}

// Views let go without the loads being ended (a check that never reached its copy) drop the lot:
// the table holds the loads whole, as the module knows them, and loads appended afterwards go
// alone.
TEST_F(CargasNodo, ViewsLetGoWithoutEndingTheLoadsLeaveThemInTheTable)
{
    dm->AbreTablas();
    dm->VaciaTabla(zmx::TablaModelo::CANE);
    std::vector<CargaNodo> esperadas;
    {
        shared::VistasCargasDetenidas vistas(*dm);
        for (int n = 1; n <= 40; ++n) {
            dm->AgregaCargaNodo(n, 100 + n, 0.5 * n, 0, -n, 1 + n % 3);
            esperadas.push_back({n, 100 + n, 0.5 * n, 0, static_cast<double>(-n), 1 + n % 3});
        }
    }
    EsperaIguales(Leidas(), esperadas);
    EsperaIguales(dm->CargasNodo(), esperadas);
    dm->AgregaCargaNodo(41, 141, 0, 1, 0, 2);
    esperadas.push_back({41, 141, 0, 1, 0, 2});
    EsperaIguales(Leidas(), esperadas);
    EsperaIguales(dm->CargasNodo(), esperadas);
    dm->CierraTablas();
}

// The lot's write, the last of CANE's file in a check, fails: the check fails, the project is not
// verified, the views are let go and the table, emptied of the loads of the check before, reads
// back whole without any of the lot's, as the loads the module knows. A check after it, on a
// disk with room, writes them all.
TEST_F(CargasNodo, AFailedWriteOfTheLotFailsTheCheckAndLeavesTheTableWhole)
{
    const std::string texto = BovedaGrande();
    const auto conCargasPrevias = [&] {
        Crea();
        testsupport::AbreProyecto(*dm);
        Corrige(generados::TextoBoveda(6, 9));
        ASSERT_FALSE(Leidas().empty());
    };
    platform::FaultPlan cuenta;
    cuenta.OnlyFilesContaining("_CANE.DBF");
    cuenta.FailAt(1000000, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
    conCargasPrevias();
    {
        platform::ScopedFileFaults contadas(cuenta);
        Corrige(texto);
    }
    const std::vector<CargaNodo> todas = Leidas();
    testsupport::CierraProyecto(*dm);

    conCargasPrevias();
    platform::FaultPlan disco;
    disco.OnlyFilesContaining("_CANE.DBF");
    disco.FailAt(cuenta.Steps(), ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
    shared::InformeMemoria informe;
    {
        platform::ScopedFileFaults fallos(disco);
        EXPECT_THROW(Chequea(texto, informe), tz::ETzError);
    }
    EXPECT_TRUE(disco.Struck());
    EXPECT_NE(shared::EstadoProyecto, shared::EstadoVerificado);
    EXPECT_FALSE(VistasDetenidas());
    EXPECT_EQ(dm->Tabla(TablaZmx::CANE).NumRegistros(), 0);
    EXPECT_TRUE(Leidas().empty());
    EXPECT_TRUE(dm->CargasNodo().empty());
    dm->CierraTablas();
    dm->AbreTablas();
    EXPECT_TRUE(Leidas().empty());
    Corrige(texto);
    EsperaIguales(dm->CargasNodo(), todas);
    EsperaIguales(Leidas(), todas);
    testsupport::CierraProyecto(*dm);
}

// A check broken off after its lines (its report fails) ends the lot on its way out: the table
// holds every load, as the loads the module knows. When the lot's write fails too, the failure
// the caller sees is the first one.
TEST_F(CargasNodo, ACheckBrokenOffLeavesNoLoadBehind)
{
    const std::string texto = BovedaGrande();
    testsupport::AbreProyecto(*dm);
    Corrige(texto);
    const std::vector<CargaNodo> enteras = Leidas();
    testsupport::CierraProyecto(*dm);
    // The writes of CANE's file in a check broken off: the lot's is the last.
    platform::FaultPlan cuenta;
    cuenta.OnlyFilesContaining("_CANE.DBF");
    cuenta.FailAt(1000000, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
    Crea();
    testsupport::AbreProyecto(*dm);
    {
        platform::ScopedFileFaults contadas(cuenta);
        datatest::InformeQueSeCorta cortado;
        EXPECT_THROW(Chequea(texto, cortado), std::runtime_error);
    }
    testsupport::CierraProyecto(*dm);
    for (const bool discoLleno : {false, true}) {
        SCOPED_TRACE(discoLleno);
        Crea();
        testsupport::AbreProyecto(*dm);
        platform::FaultPlan disco;
        disco.OnlyFilesContaining("_CANE.DBF");
        if (discoLleno)
            disco.FailAt(cuenta.Steps(), ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
        datatest::InformeQueSeCorta cortado;
        std::string error;
        {
            platform::ScopedFileFaults fallos(disco);
            try {
                Chequea(texto, cortado);
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        EXPECT_EQ(error, "cortado");
        EXPECT_EQ(disco.Struck(), discoLleno);
        EXPECT_NE(shared::EstadoProyecto, shared::EstadoVerificado);
        EXPECT_FALSE(VistasDetenidas());
        const std::vector<CargaNodo> leidas = Leidas();
        if (discoLleno)
            EXPECT_TRUE(leidas.empty()) << leidas.size();
        else
            EsperaIguales(leidas, enteras);
        EsperaIguales(dm->CargasNodo(), leidas);
        testsupport::CierraProyecto(*dm);
    }
}

} // namespace
