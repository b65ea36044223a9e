/*
 * Checks the drawings of the structural report on one sample frame, 6 m wide and 4 m high, by
 * reading back what was recorded. Some tests switch on a single drawing with Solo and take the
 * document from Documento as a list of preview records; where one block matters, Desde drops what
 * comes before its title. The others call the report's methods directly and compare the scale,
 * limits or factors left in its fields. Calculado comes first in each test, and fields such as
 * XMax and Escala are read only after the drawing has been laid out.
 */
#include "output/tests/informe_support.h"

#include "output/preview_file.h"
#include "output/tests/registros_preview.h"
#include "structure/util/formatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using shared::ComandoPreview;
using shared::TRegPreview;
using informetest::HayLinea;

using InformeDibujos = informetest::Informe;

// The records from the first of the given command with that text on.
std::vector<TRegPreview> Desde(const std::vector<TRegPreview>& r, const std::string& texto)
{
    // The text must match whole, and the title record itself is kept as the first of the result.
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i].command == ComandoPreview::Texto && r[i].text == texto)
            return {r.begin() + static_cast<std::ptrdiff_t>(i), r.end()};
    // A missing title gives an empty list, so callers assert on the result, or on a record found
    // in it, before using it.
    return {};
}


TEST_F(InformeDibujos, TheStructureFitsItsBlockAtTheNextMultipleOf25)
{
    Calculado();
    informe->Opciones = Opciones();
    impresora->Margenes(20, 10, 15, 10);
    impresora->CalculaMedidas();
    impresora->IniciaDoc(1);
    struct Caso {
        int c1, l1, c2, l2, fija;
    };
    const Caso casos[] = {{1, 10, 80, 60, 0}, {1, 10, 40, 30, 0}, {1, 10, 80, 60, 500}, {1, 10, 80, 60, 30}};
    for (const Caso& c : casos) {
        informe->AreaDibujo(c.c1, c.l1, c.c2, c.l2, 0, c.fija);
        // By hand: the frame is 6 m wide and 4 m high; m of structure per mm of paper.
        const double ancho = impresora->ColumnaAMm(c.c2) - impresora->ColumnaAMm(c.c1);
        const double alto = impresora->LineaAMm(c.l2) - impresora->LineaAMm(c.l1);
        // Metres over millimetres, times 1000, is the scale's denominator: 6 m on 150 mm gives 40.
        // The larger of the two ratios is the one at which both width and height fit.
        const double n = informetest::EscalaDeBloque(std::max(6.0 / ancho, 4.0 / alto) * 1000, c.fija);
        EXPECT_EQ(informe->Escala, n) << c.c2 << " " << c.fija;
        // The visible width is the whole block at that scale, not just the frame: 150 mm at 1:50
        // shows 7.5 m.
        EXPECT_NEAR(informe->XMax - informe->XMin, ancho * n / 1000, 1e-9);
        // The spare room is shared equally, so the middle of the view is the middle of the frame,
        // (3, 2).
        EXPECT_NEAR((informe->XMax + informe->XMin) / 2, 3.0, 1e-9);
        EXPECT_NEAR((informe->YMax + informe->YMin) / 2, 2.0, 1e-9);
    }
    impresora->AbortDoc();
}

TEST_F(InformeDibujos, TheGeometryDrawingHoldsBarsSupportsAndNumbers)
{
    Calculado();
    shared::OpcionesImpresion o = Solo({1});
    const auto r = Desde(Documento(o), "Estructura");
    ASSERT_FALSE(r.empty()) << "no drawing block";
    EXPECT_TRUE(HayLinea(r, 0, 0, 0, 4));
    EXPECT_TRUE(HayLinea(r, 0, 4, 6, 4));
    EXPECT_TRUE(HayLinea(r, 6, 4, 6, 0));
    // A fixed support (code 7) under a column: a ground line across the node and five strokes.
    const double e = (informe->XMax - informe->XMin) * 15 / 1000;
    // The support's size follows the view, not the frame: e is 1.5 % of the visible width, 0.15 m
    // for a view of 10 m.
    EXPECT_TRUE(HayLinea(r, -e, 0, e, 0));
    EXPECT_TRUE(HayLinea(r, 6 + e / 2, 0, 6, -e / 2));
    int numerosNodo = 0, numerosBarra = 0;
    for (const auto& x : r) {
        // Each comparison adds 0 or 1. The columns' numbers are right-aligned like those of the
        // nodes, so they fall in this count, while the beam's is centred and counted apart.
        numerosNodo += x.command == ComandoPreview::TextoXYDerecha;
        numerosBarra += x.command == ComandoPreview::TextoXYCentrado && x.text == "2";
    }
    EXPECT_EQ(numerosNodo, 4 + 2) << "four node numbers and the two columns' numbers";
    EXPECT_EQ(numerosBarra, 1);
    const auto escala = std::find_if(r.begin(), r.end(), [](const TRegPreview& x) {
        return x.command == ComandoPreview::Texto && x.text.rfind("Escala 1:", 0) == 0;
    });
    ASSERT_NE(escala, r.end());
    EXPECT_EQ(escala->text, "Escala 1:" + shared::FormatoReal("4.0", informe->Escala));
}

TEST_F(InformeDibujos, TheBeamLoadIsDrawnAboveTheBeamAtItsFactor)
{
    Calculado();
    shared::OpcionesImpresion o = Solo({2});
    const auto r = Desde(Documento(o), "Cargas Hip\xF3tesis 1");
    ASSERT_FALSE(r.empty());
    // 2 t/m on the longest bar of 6 m: factor round(2 / 1.5) = 1 t/m per m, so 2 m high.
    EXPECT_EQ(informe->FactorDistribuidas, 1.0);
    const auto carga = std::find_if(r.begin(), r.end(),
                                    [](const TRegPreview& x) { return x.command == ComandoPreview::Cuadrilatero; });
    ASSERT_NE(carga, r.end());
    // Corners as x, y pairs: up from the beam's left end at y = 4 to y = 6, across, and down to
    // its right end.
    const double esperado[] = {0, 4, 0, 6, 6, 6, 6, 4};
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(carga->reals[static_cast<std::size_t>(k)], esperado[k], 1e-6) << k;
    const auto lineaFactores = std::find_if(r.begin(), r.end(), [](const TRegPreview& x) {
        return x.command == ComandoPreview::Texto && x.text.rfind("Cargas Distribu", 0) == 0;
    });
    ASSERT_NE(lineaFactores, r.end());
    // The literal is split after \xED because the d and a that follow are hexadecimal digits and
    // would be read as part of the escape.
    EXPECT_EQ(lineaFactores->text, "Cargas Distribu\xED" "das:   1.00(t/m por m)");
}

TEST_F(InformeDibujos, AutomaticLoadFactorsTakeTheLoadsMagnitude)
{
    Calculado();
    informe->LeeOpciones(Opciones());
    shared::Fila carga(dm->Tabla(ktx::TablaKtx::CAR).Esquema());
    // The load points down, yet the factor expected below is positive: only its size counts. The
    // test adds it to the table without placing it on a bar.
    carga.Pon("carg", 50).Pon("tipo", 1).Pon("lon2", 100.0).Pon("vqu1", -30.0).Pon("vqu2", -30.0);
    dm->Tabla(ktx::TablaKtx::CAR).Agrega(carga);
    // Clears both factors so that the values checked below can only come from FactoresCargas.
    informe->FactorDistribuidas = 0;
    informe->FactorConcentradas = 0;
    informe->FactoresCargas();
    // 30 t/m downwards against a quarter of the 6 m beam: 20.
    EXPECT_EQ(informe->FactorDistribuidas, 20.0);
    // The node load of 1 t: round(1 / 1.5) = 1.
    EXPECT_EQ(informe->FactorConcentradas, 1.0);
}

TEST_F(InformeDibujos, AutomaticDiagramFactorsRoundPastTen)
{
    Calculado();
    const ktx::TKantra& m = modelo();
    informe->LeeOpciones(Opciones());
    double M = 0;
    // States 4 and 5 are the two sides of the envelope, so the largest moment in size over the
    // three bars and their eleven stations covers all the hypotheses.
    for (int s = 4; s <= 5; ++s)
        for (int b = 1; b <= 3; ++b)
            for (int k = 1; k <= 11; ++k)
                M = std::max(M, std::fabs(m.ResBarra(s, b).at(ktx::GrupoMomento, k)));
    informe->FactoresDiagramas();
    const double F = M / 1.5;
    // From 10 up the factor goes to the nearest ten, below that to the nearest whole number but
    // not under 1: 23 gives 20, 7.6 gives 8 and 0.3 gives 1. Ties go to the even side in the
    // default rounding mode, so 25 gives 20.
    EXPECT_EQ(informe->FactorMomento, F >= 10 ? std::nearbyint(F / 10) * 10 : std::max(1.0, std::nearbyint(F)));
}

TEST_F(InformeDibujos, DiagramPagesFollowHypothesesThenTheEnvelope)
{
    Calculado();
    shared::OpcionesImpresion o = Solo({4});
    o.DEV = false;
    const auto r = Documento(o);
    std::vector<std::string> titulos;
    for (const auto& x : r)
        if (x.command == ComandoPreview::Texto
            && (x.text.rfind("Momento ", 0) == 0 || x.text.rfind("Normal ", 0) == 0 || x.text.rfind("Corte ", 0) == 0))
            titulos.push_back(x.text);
    const std::vector<std::string> esperados = {
        "Momento Hip\xF3tesis 1", "Normal Hip\xF3tesis 1", "Corte Hip\xF3tesis 1", "Momento Hip\xF3tesis 2",
        "Normal Hip\xF3tesis 2",  "Corte Hip\xF3tesis 2",  "Momento Hip\xF3tesis 3", "Normal Hip\xF3tesis 3",
        "Corte Hip\xF3tesis 3",   "Momento Envolvente",    "Normal Envolvente",      "Corte Envolvente"};
    // Comparing the whole list also catches a title that is repeated, missing or out of order.
    EXPECT_EQ(titulos, esperados);
}

TEST_F(InformeDibujos, ADrawingTallerThanThePageEndsAboveTheFooter)
{
    Calculado();
    shared::OpcionesImpresion o = Solo({1});
    o.D1.Lineas = 60;
    const auto r = Desde(Documento(o), "Estructura");
    const auto area = std::find_if(r.begin(), r.end(),
                                   [](const TRegPreview& x) { return x.command == ComandoPreview::AreaEnMm; });
    ASSERT_NE(area, r.end());
    // The fourth value is the lower edge of the area in mm down the page; it may not pass the line
    // four before the last.
    EXPECT_LE(area->reals[3], impresora->LineaAMm(impresora->NroLineas() - 4) + 1e-9);
    // Guards against meeting the limit with a collapsed area: more than 10 mm of height must
    // remain.
    EXPECT_GT(area->reals[3], area->reals[1] + 10);
}

} // namespace
