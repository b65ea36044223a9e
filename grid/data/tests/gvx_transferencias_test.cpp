/*
 * Checks how the grid's table rows turn into a model and back. Rows are built on the schemas,
 * handed to LectorModelo, and the model's arrays are then inspected; in the other direction a
 * filled model is written out as rows. The fixture gives two nodes, one bar, one support and one
 * hypothesis, so indexes just past those limits can be tried. Rows that point outside the model
 * must throw and leave the results untouched.
 */
#include "grid/data/gvx_esquemas.h"
#include "grid/data/gvx_transferencias.h"
#include "structure/data/tests/apoyos_prueba.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using shared::Fila;
using gvx::TablaGvx;

// A model of two nodes and one bar with result blocks for one hypothesis.
class LecturaGrilla : public ::testing::Test {
protected:
    gvx::TKantra m;

    void SetUp() override
    {
        m.NumNodos = 2;
        // The user numbers 5 and 9 differ from the internal indexes 1 and 2, so a test can tell
        // which of the two a reader has stored.
        m.NodoNro[1] = 5;
        m.NodoNro[2] = 9;
        m.NumBarras = 1;
        m.NumApoyos = 1;
        m.NumHipotesis = 1;
        // The counts must be set before this call, which reserves the result blocks from them; a
        // failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(m.ReservaResultados());
    }

    // Builds one bar result row for a slot and a bar, with the named group flags switched on.
    Fila sbn(int hipo, int barr, double valor, std::initializer_list<const char*> banderas)
    {
        Fila f(gvx::EsquemaGvx(TablaGvx::SBN));
        f.Pon("hipo", hipo).Pon("barr", barr);
        // Fields pt01 to pt11 get valor plus the station number: with valor 100, pt05 holds 105,
        // so a value read into the wrong station shows up.
        for (int st = 1; st <= 11; ++st)
            f.Pon(std::string("pt") + (st < 10 ? "0" : "") + std::to_string(st), valor + st);
        for (const char* b : banderas)
            f.Pon(b, true);
        return f;
    }
};

TEST_F(LecturaGrilla, ARecordWithSeveralFlagsFillsEveryFlaggedGroup)
{
    gvx::LectorModelo lector(m);
    ASSERT_TRUE(lector.IniciaResultados());
    // The three flags share one set of stations, so moment, torsion and deflection must all
    // receive it, while the shear and rotation groups keep their zeros.
    lector.Sbn(sbn(2, 1, 100, {"mome", "norm", "elas"}));
    const gvx::TResBarra& r = m.ResBarra(2, 1);
    EXPECT_EQ(r.at(gvx::GrupoMomento, 1), 101);
    EXPECT_EQ(r.at(gvx::GrupoTorsor, 11), 111);
    EXPECT_EQ(r.at(gvx::GrupoFlecha, 5), 105);
    EXPECT_EQ(r.at(gvx::GrupoCorte, 5), 0);
    EXPECT_EQ(r.at(gvx::GrupoGiro, 5), 0);
}

// No calculation of the model writes them: the tables contradict each other.
TEST_F(LecturaGrilla, RecordsOutsideTheModelAreRefused)
{
    gvx::LectorModelo lector(m);
    ASSERT_TRUE(lector.IniciaResultados());
    // One hypothesis gives three result slots, so 0 and 4 lie just outside them; bars 0 and 2 lie
    // just outside the single bar.
    for (auto [hipo, barr] : {std::pair{0, 1}, {4, 1}, {1, 0}, {1, 2}})
        EXPECT_THROW(lector.Sbn(sbn(hipo, barr, 7, {"mome"})), shared::TablasContradictorias) << hipo << " " << barr;
    Fila den(gvx::EsquemaGvx(TablaGvx::DEN));
    den.Pon("hipo", 1).Pon("nodo", 3).Pon("defx", 1.0);
    EXPECT_THROW(lector.Den(den), shared::TablasContradictorias);
    Fila apor(gvx::EsquemaGvx(TablaGvx::APOR));
    apor.Pon("hipo", 5).Pon("apoy", 1).Pon("reax", 1.0);
    EXPECT_THROW(lector.Apor(apor), shared::TablasContradictorias);
    // A row has to be refused before anything is stored: each slot must still read zero after the
    // exceptions.
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(m.ResBarra(s, 1).at(gvx::GrupoMomento, 1), 0) << s;
        EXPECT_EQ(m.Reacciones.RZ(s, 1), 0) << s;
        for (int i = 1; i <= 2; ++i)
            EXPECT_EQ(m.ResNodo(s, i).W(), 0) << s;
    }
}

// A restriction on no node would have a calculation restrain a node that is not there.
TEST_F(LecturaGrilla, ARestrictionOnAnUnknownNodeIsRefused)
{
    gvx::LectorModelo lector(m);
    lector.IniciaApoyos();
    Fila f(gvx::EsquemaGvx(TablaGvx::APO));
    f.Pon("apoy", 1).Pon("desc", 9).Pon("resx", true).Pon("resg", true).Pon("elay", 250.0);
    lector.Apoyo(f);
    ASSERT_EQ(m.NumApoyos, 1);
    // The row names the node by its user number 9, and the model keeps the internal index 2.
    EXPECT_EQ(m.ApoyoNodo[1], 2);
    // Each restriction is one bit of the code; the two given here add up to 4 + 1 = 5.
    EXPECT_EQ(m.ApoyoCod[1], 5);
    EXPECT_EQ(m.Resortes.KYZ[1], 250.0f);
    // The same row is reused with user number 77, which neither node has.
    f.Pon("apoy", 2).Pon("desc", 77);
    EXPECT_THROW(lector.Apoyo(f), shared::TablasContradictorias);
}

// The deflection and the two rotations of a support take the frame's X, Y and rotation fields.
TEST(ApoyosGrilla, SettlementsAndSpringsTakeTheFieldsOfTheirAxes)
{
    datatest::RevisaCamposDeApoyo<gvx::TKantra>(
        std::array{&gvx::TCedimientos::CZ, &gvx::TCedimientos::CYZ, &gvx::TCedimientos::CXZ},
        std::array{&gvx::TResortes::KZ, &gvx::TResortes::KYZ, &gvx::TResortes::KXZ},
        {"cedx", "cedy", "cedg", "elax", "elay", "elag"});
}

TEST(EstadoGrilla, OnlyCalculatedStatesAreReadBack)
{
    gvx::TKantra m;
    m.NumHipotesis = 3;
    // Saved states 5, 0 and 9 come back as 0, while 10 and 20 survive; the hypothesis count
    // returns in either case.
    for (auto [guardado, leido] : {std::pair{5, 0}, {0, 0}, {9, 0}, {10, 10}, {20, 20}}) {
        gvx::TKantra r;
        EXPECT_EQ(gvx::LeeFilaEstado(r, gvx::FilaEstado(m, guardado)), leido);
        EXPECT_EQ(r.NumHipotesis, 3);
    }
}

TEST(SbnGrilla, FourRecordsPerBarAndSlotTheRotationLeftOut)
{
    gvx::TKantra m;
    m.NumNodos = 2;
    m.NumBarras = 1;
    m.NumHipotesis = 1;
    ASSERT_TRUE(m.ReservaResultados());
    // Group g holds 10 * g at station 3, so the rotation's 40 is the value that must be missing
    // from the rows.
    for (int g = 1; g <= 5; ++g)
        m.ResBarra(1, 1).at(g, 3) = 10 * g;
    std::vector<Fila> filas;
    gvx::FilasSbn(m, [&](const Fila& f) { filas.push_back(f); });
    // Four groups for each of three slots of the single bar; FilasSbn hands the rows over one at a
    // time through the callback.
    ASSERT_EQ(filas.size(), 4u * 3u);
    const char* banderas[] = {"mome", "cort", "norm", "elas"};
    const double valores[] = {10, 20, 30, 50};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(filas[k].Ent("hipo"), 1);
        EXPECT_EQ(filas[k].Num("pt03"), valores[k]) << banderas[k];
        for (const char* b : {"mome", "cort", "norm", "elas", "giro", "flec"})
            EXPECT_EQ(filas[k].Log(b), std::string(b) == banderas[k]) << banderas[k] << " " << b;
    }
    // Index 4 is the fifth row, the first of slot 2: all the groups of one slot are written before
    // the next slot begins.
    EXPECT_EQ(filas[4].Ent("hipo"), 2);
}

} // namespace
