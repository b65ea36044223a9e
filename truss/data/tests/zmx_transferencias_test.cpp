/*
 * Checks how the model's results and state pass into table records and back. The force tests make
 * each slot's force equal to its slot number, so a value that lands in the wrong field shows up at
 * once. The other tests cover a record whose bar is not in the model, the fields of settlements
 * and springs, and the round trip of the state record.
 */
#include "structure/data/tests/apoyos_prueba.h"
#include "truss/data/zmx_esquemas.h"
#include "truss/data/zmx_transferencias.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

using zmx::TablaZmx;

// A model of one bar whose axial force in slot s is s (hypotheses 1..n, then the envelope).
std::unique_ptr<zmx::TKantra> UnaBarra(int n)
{
    auto m = std::make_unique<zmx::TKantra>();
    m->NumNodos = 2;
    m->NumBarras = 1;
    m->BarraI[1] = 1;
    m->BarraJ[1] = 2;
    m->NumHipotesis = static_cast<std::uint16_t>(n);
    EXPECT_TRUE(m->ReservaResultados());
    // Slot n + 1 ends in hipc and slot n + 2 in hipt: with n = 3 the forces run from 1 to 5.
    for (int s = 1; s <= n + 2; ++s)
        m->ResBarra(s, 1).N() = s;
    return m;
}

std::string campo(int h) { return h == 10 ? "hipa" : "hip" + std::to_string(h); }

class Esfuerzos : public ::testing::TestWithParam<int> {};

// Whatever the record held before, the fields beyond the last hypothesis are left empty.
TEST_P(Esfuerzos, EachHypothesisHasItsFieldAndTheOthersAreEmpty)
{
    const int n = GetParam();
    auto m = UnaBarra(n);
    shared::Fila barra(zmx::EsquemaZmx(TablaZmx::BAR));
    barra.Pon("barr", 1).Pon("desc", 7);
    // No slot holds -99, so a field left untouched cannot pass for a written or an emptied one.
    for (int h = 1; h <= 10; ++h)
        barra.Pon(campo(h), -99);
    const shared::Fila f = zmx::ConEsfuerzos(*m, barra);
    EXPECT_EQ(f.Ent("desc"), 7);
    EXPECT_EQ(f.Num("hipc"), n + 1);
    EXPECT_EQ(f.Num("hipt"), n + 2);
    for (int h = 1; h <= 10; ++h) {
        EXPECT_EQ(f.EsVacio(campo(h)), h > n) << h;
        // An empty field reads as 0 through Num, which is why EsVacio is checked apart.
        EXPECT_EQ(f.Num(campo(h)), h <= n ? h : 0) << h;
    }

    // The way back: the second model starts with zero forces, so whatever it ends with came from
    // the record.
    auto leido = UnaBarra(n);
    for (int s = 1; s <= n + 2; ++s)
        leido->ResBarra(s, 1).N() = 0;
    zmx::LectorModelo lector(*leido);
    lector.GuardaEsfuerzos(f);
    lector.PonEsfuerzos();
    for (int s = 1; s <= n + 2; ++s)
        EXPECT_EQ(leido->ResBarra(s, 1).N(), s) << s;
}

// With 9 hypotheses only hipa stays empty; with 10 every field is in use.
INSTANTIATE_TEST_SUITE_P(Hipotesis, Esfuerzos, ::testing::Values(1, 3, 9, 10));

TEST(EsfuerzosZmx, ARecordOfABarTheModelLacksIsLeftAlone)
{
    auto m = UnaBarra(2);
    shared::Fila barra(zmx::EsquemaZmx(TablaZmx::BAR));
    // Bar 2 of a one-bar model: hip1 keeps its 4.5, and hipc, never set, reads 0.
    barra.Pon("barr", 2).Pon("hip1", 4.5);
    EXPECT_EQ(zmx::ConEsfuerzos(*m, barra).Num("hip1"), 4.5);
    EXPECT_EQ(zmx::ConEsfuerzos(*m, barra).Num("hipc"), 0);
}

TEST(ApoyosZmx, SettlementsAndSpringsTakeTheFieldsOfTheirAxes)
{
    datatest::RevisaCamposDeApoyo<zmx::TKantra>(
        std::array{&zmx::TCedimientos::CX, &zmx::TCedimientos::CY, &zmx::TCedimientos::CZ},
        std::array{&zmx::TResortes::KX, &zmx::TResortes::KY, &zmx::TResortes::KZ},
        {"cedx", "cedy", "cedz", "elax", "elay", "elaz"});
}

TEST(EstadoZmx, AStateBelowTenReadsAsUncalculated)
{
    zmx::TKantra m;
    m.NumHipotesis = 4;
    m.MaxIteraciones = 25;
    m.NumNodosOriginal = 1200;
    m.NumBarrasOriginal = 3999;
    m.NumRestriccionesOriginal = 17;
    m.ParAcero.NORM = 3;
    m.ParAcero.TAUB = 9600.5;
    for (auto [guardado, leido] : {std::pair{0, 0}, {1, 0}, {2, 0}, {5, 0}, {10, 10}, {20, 20}}) {
        zmx::TKantra r;
        EXPECT_EQ(zmx::LeeFilaEstado(r, zmx::FilaEstado(m, guardado)), leido);
        EXPECT_EQ(r.NumHipotesis, 4);
        EXPECT_EQ(r.MaxIteraciones, 25);
        EXPECT_EQ(r.NumNodosOriginal, 1200);
        EXPECT_EQ(r.NumBarrasOriginal, 3999);
        EXPECT_EQ(r.NumRestriccionesOriginal, 17);
        EXPECT_EQ(r.ParAcero.NORM, 3);
        EXPECT_EQ(r.ParAcero.TAUB, 9600.5);
    }
}

} // namespace
