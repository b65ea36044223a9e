// The grid's printed drawings, read from the recorded document: the plan, the deflected shape as a
// displacement across the page, and the drawing blocks' room on the page.

#include "grid/ui/tests/informe_grilla.h"

#include "output/tests/registros_preview.h"
#include "structure/util/formatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using shared::ComandoPreview;
using shared::TRegPreview;
using gvxinformetest::InformeGrilla;
using informetest::Entre;
using informetest::HayLinea;

using DibujosGrilla = InformeGrilla;



TEST_F(DibujosGrilla, TheDeflectedShapeMovesEveryPointAcrossThePageByItsDeflection)
{
    Calculado();
    const gvx::TKantra& m = modelo();
    shared::OpcionesImpresion o = Solo({3});
    o.FDE = 200;
    const auto r = Entre(Documento(o), "Desplazamientos Hip\xF3tesis 1", "Escala 1:");
    ASSERT_FALSE(r.empty());
    // Node 30 settles 2 mm: its support (code 4, the triangle beside the node) is drawn 0.4 m
    // below the node, at the same x, and in the plan drawn after it at the node itself.
    const double w30 = m.ResNodo(1, 3).W();
    ASSERT_NEAR(w30, -0.002, 1e-9);
    auto apoyoEn = [&](double y) {
        for (const auto& x : r)
            if (x.command == ComandoPreview::Linea && std::fabs(x.reals[0] - 4) < 1e-9
                && std::fabs(x.reals[1] - y) < 1e-9 && x.reals[2] < 4 && x.reals[3] > y)
                return true;
        return false;
    };
    EXPECT_TRUE(apoyoEn(3 + 200 * w30));
    EXPECT_TRUE(apoyoEn(3));
    // Bar 2 runs from node 2 (4, 0) to node 30 (4, 3): its last segment joins stations 10 and 11,
    // each moved by 200 times its deflection.
    const auto& b = m.ResBarra(1, 2);
    EXPECT_TRUE(HayLinea(r, 4, 2.7 + 200 * b.at(gvx::GrupoFlecha, 10), 4, 3 + 200 * b.at(gvx::GrupoFlecha, 11)));
    EXPECT_TRUE(HayLinea(r, 4, 0, 4, 3)) << "the undeformed plan is drawn too";
    // The block's world window holds the deflected nodes: node 2 drops 2.6 cm x 200 = 5.3 m.
    const double w2 = m.ResNodo(1, 2).W();
    const auto ventana = std::find_if(r.begin(), r.end(), [](const TRegPreview& x) {
        return x.command == ComandoPreview::Ventana;
    });
    ASSERT_NE(ventana, r.end());
    EXPECT_LE(ventana->reals[1], 200 * w2);
}

TEST_F(DibujosGrilla, SmallDeformedShapeAndDiagramHeightsAreKeptAndDrawnWithoutFailing)
{
    // Structure and load heights of 5 and 2 lines are no heights: those drawings take a page each.
    // A deformed shape of 4 lines and diagrams of 3 keep their heights, which leave their blocks
    // (4 and 3 lines below the title) no room: each is drawn into a block of 1 mm, at a finite scale.
    Calculado();
    shared::Fila f = shared::RegistroOpciones(imp(), shared::kInformeGvx);
    f.Pon("d1l", 5).Pon("d2l", 2).Pon("d3l", 4).Pon("d4l", 3).Pon("dev", false);
    shared::GuardaOpciones(imp(), f);
    const shared::OpcionesImpresion o = Opciones();
    EXPECT_EQ(o.D1.Lineas, 0);
    EXPECT_EQ(o.D2.Lineas, 0);
    EXPECT_EQ(o.D3.Lineas, 4);
    EXPECT_EQ(o.D4.Lineas, 3);
    const auto r = Documento(o);
    std::vector<double> alturas;
    for (const auto& x : r) {
        if (x.command == ComandoPreview::AreaEnMm && x.reals[2] - x.reals[0] >= 100)
            alturas.push_back(x.reals[3] - x.reals[1]);
        if (x.command == ComandoPreview::Ventana)
            for (int k = 0; k < 4; ++k)
                EXPECT_TRUE(std::isfinite(x.reals[k]));
        if (x.command == ComandoPreview::Texto && x.text.rfind("Escala 1:", 0) == 0)
            EXPECT_NE(x.text.find_first_of("0123456789"), std::string::npos) << x.text;
    }
    // The structure, two load drawings, two deformed shapes, and per hypothesis and for the
    // envelope the bending, torsion and shear diagrams.
    ASSERT_EQ(alturas.size(), 1u + 2 + 2 + 3 * 3);
    for (std::size_t k = 0; k < alturas.size(); ++k) {
        if (k < 3)
            EXPECT_GT(alturas[k], 100) << "block " << k << ": a drawing block of a whole page";
        else
            EXPECT_DOUBLE_EQ(alturas[k], 1.0) << "block " << k;
    }
}

TEST_F(DibujosGrilla, DiagramTitlesNameTheGridsForces)
{
    Calculado();
    shared::OpcionesImpresion o = Solo({4});
    o.DEV = false;
    o.DCO = false;
    std::vector<std::string> titulos;
    for (const auto& x : Documento(o))
        if (x.command == ComandoPreview::Texto
            && (x.text.find("Hip\xF3tesis") != std::string::npos || x.text.find("Envolvente") != std::string::npos
                || x.text.rfind("Factor  :", 0) == 0))
            titulos.push_back(x.text);
    const std::string m = shared::FormatoReal("6.2", informe->FactorMomento);
    const std::string t = shared::FormatoReal("6.2", informe->FactorNormal);
    const std::vector<std::string> esperados = {
        "Momento Flexi\xF3n Hip\xF3tesis 1", "Factor  :" + m + " tm por m",
        "Momento Torsi\xF3n Hip\xF3tesis 1", "Factor  :" + t + " tm por m",
        "Momento Flexi\xF3n Hip\xF3tesis 2", "Factor  :" + m + " tm por m",
        "Momento Torsi\xF3n Hip\xF3tesis 2", "Factor  :" + t + " tm por m",
        "Momento Flexi\xF3n Envolvente",      "Factor  :" + m + " tm por m",
        "Momento Torsi\xF3n Envolvente",      "Factor  :" + t + " tm por m"};
    EXPECT_EQ(titulos, esperados);
}

} // namespace
