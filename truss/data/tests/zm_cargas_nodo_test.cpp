// The node loads of every load state are kept by the data module once it has written or read them,
// so that a run does not read CANE again right after the check wrote it. What it keeps must always
// be what the table gives back now: each case compares it, field by field and bit for bit, with a
// reading of the table made here, after every way the table can change beneath the module.

#include "frame/data/tablas_motor.h"
#include "frame/lang/informe.h"
#include "frame/lang/lineas.h"
#include "platform/core/file_io.h"
#include "testdata/support/proyectos_generados.h"
#include "truss/core/zm_corrector.h"
#include "truss/data/tests/zm_proyecto.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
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

class CargasNodo : public zmtest::Proyecto {
protected:
    platform::TDataSet& cane() { return dm->Tabla(TablaZmx::CANE).DataSet(); }

    // The oracle: the table's records as its fields read.
    std::vector<CargaNodo> Leidas()
    {
        std::vector<CargaNodo> v;
        for (const frame::Fila& f : zmtest::Filas(dm->Tabla(TablaZmx::CANE)))
            v.push_back({f.Ent("nodo"), f.Ent("desc"), f.Num("carx"), f.Num("cary"), f.Num("carz"), f.Ent("esta")});
        return v;
    }

    // Checks `texto` as the editor does before a run: saved, checked into the model, copied.
    void Corrige(const std::string& texto)
    {
        const std::string archivo = platform::resolvePath(dm->ArchivoTexto());
        ASSERT_EQ(platform::ReplaceFile(archivo, texto), 0);
        zmx::Corrector corrector(modelo(), [&] { dm->CopiaModelo(); }, zmx::CapacidadZmx());
        frame::InformeMemoria informe;
        frame::Ocupado ocupado;
        ASSERT_EQ(corrector.Corregir(ocupado, frame::LeeTextoProyecto(archivo), informe).value_or(-1),
            frame::EstadoVerificado);
        frame::EstadoProyecto = frame::EstadoVerificado;
    }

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
                frame::TablaTrabajo& t = dm->Tabla(TablaZmx::CANE);
                t.Recorre([](const frame::Fila&) {});
                cane().First();
                t.ReemplazaActual(zmx::FilaCargaNodo({1, 5, 0, 0, 8.75, 3}));
            }},
        {"a load added through the table", [&] { dm->Tabla(TablaZmx::CANE).Agrega(zmx::FilaCargaNodo({1, 5, 2, 0, 0, 1})); }},
        {"the table emptied through the table", [&] { dm->Tabla(TablaZmx::CANE).Vacia(); }},
        {"the table's file replaced while it was closed",
            [&] {
                dm->CierraTablas();
                frame::TablaMotor otra(zmx::EsquemaZmx(TablaZmx::CANE));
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
    dm->AbreProyecto();
    DosBarras();
    Calcula();
    ASSERT_NEAR(modelo().ResBarra(1, 1).N(), -10, 1e-6);
    cane().First();
    ASSERT_EQ(cane().FieldByName("ESTA").AsInteger(), 1);
    cane().Edit();
    cane().FieldByName("CARZ").SetAsFloat(-24);
    cane().Post();
    frame::EstadoProyecto = frame::EstadoVerificado;
    Calcula();
    EXPECT_NEAR(modelo().ResBarra(1, 1).N(), -20, 1e-6);
    EXPECT_NEAR(modelo().ResBarra(1, 2).N(), -20, 1e-6);
    EXPECT_NEAR(modelo().ResBarra(3, 1).N(), -15, 1e-6);
    dm->CierraProyecto();
}

// A second check of a changed text writes other loads; the run after it must give, bit for bit,
// the results of a run that reads every load from the tables.
TEST_F(CargasNodo, ARunAfterACheckOfAChangedTextTakesTheNewLoads)
{
    dm->AbreProyecto();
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
    frame::EstadoProyecto = frame::EstadoVerificado;
    Calcula();
    const std::vector<double> leidas = Esfuerzos();
    ASSERT_EQ(conocidas.size(), leidas.size());
    for (std::size_t i = 0; i < leidas.size(); ++i)
        ASSERT_EQ(bits(conocidas[i]), bits(leidas[i])) << i;
    dm->CierraProyecto();
}

} // namespace
