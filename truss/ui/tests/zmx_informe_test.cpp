// The truss's printed report read back from its text file, against the two-bar truss solved by
// hand: each bar of 2.5 m at sin 0.6 carries -P / 1.2 of the apex load P.

#include "truss/ui/tests/informe_reticulado.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using informetest::Busca;
using informetest::F;
using informetest::LineaEsperada;
using informetest::Volcado;
using zminformetest::InformeReticulado;

// E A of each bar: 2.1e7 t/m2 x 0.001 m2.
constexpr double EA = 21000;

TEST_F(InformeReticulado, GeometryListsNodesBarsAndRestrictionsInTheirUnits)
{
    Calculado();
    shared::OpcionesImpresion o = Solo({1});
    o.U1.L = 100;
    o.U1.SL = "cm";
    const auto lineas = Texto(o);
    EXPECT_EQ(lineas[0].substr(0, 16), "Proyecto : TORRE");
    EXPECT_GE(Busca(lineas, LineaEsperada().En(22, "Longitud : cm").Texto()), 0) << Volcado(lineas);
    EXPECT_GE(Busca(lineas, LineaEsperada()
                                .En(2, " Nodo")
                                .En(8, "       -X-")
                                .En(25, "       -Y-")
                                .En(42, "       -Z-")
                                .Texto()),
              0);
    const std::string apice =
        LineaEsperada().En(2, F("%5d", 3)).En(8, F("%15.2f", 200.0)).En(25, F("%15.2f", 0.0)).En(42, F("%15.2f", 150.0))
            .Texto();
    EXPECT_GE(Busca(lineas, apice), 0) << apice << "\n" << Volcado(lineas);
    // E in t/cm2, the area in cm2.
    const std::string barra = LineaEsperada()
                                  .En(2, F("%6d", 2))
                                  .En(9, F("%6d", 2))
                                  .En(16, F("%6d", 3))
                                  .En(23, F("%10.2f", 250.0))
                                  .En(34, F("%12.2f", 2100.0))
                                  .En(47, F("%12.6f", 10.0))
                                  .Texto();
    EXPECT_GE(Busca(lineas, barra), 0) << barra << "\n" << Volcado(lineas);
    const std::string apoyo = LineaEsperada()
                                  .En(2, F("%5d", 3))
                                  .En(7, "  -")
                                  .En(11, "  X")
                                  .En(15, "  -")
                                  .En(19, F("%8.3f", 0.0))
                                  .En(28, F("%8.3f", 0.0))
                                  .En(37, F("%8.3f", 0.0))
                                  .En(46, F("%9.2f", 0.0))
                                  .En(56, F("%9.2f", 0.0))
                                  .En(66, F("%9.2f", 0.0))
                                  .Texto();
    EXPECT_GE(Busca(lineas, apoyo), 0) << Volcado(lineas);
    const std::string cabecera = LineaEsperada()
                                     .En(2, " Nodo")
                                     .En(7, " R-X")
                                     .En(11, " R-Y")
                                     .En(15, " R-Z")
                                     .En(19, "   Cor-X")
                                     .En(28, "   Cor-Y")
                                     .En(37, "   Cor-Z")
                                     .En(46, "   KApo-X")
                                     .En(56, "   KAPo-Y")
                                     .En(66, "   KApo-Z")
                                     .Texto();
    EXPECT_GE(Busca(lineas, cabecera), 0) << Volcado(lineas);
    EXPECT_EQ(lineas[lineas.size() - 2], "ZMX Zimra Windows");
    EXPECT_EQ(Busca(lineas, "Estructura"), -1) << "a text file has no drawings";
}

TEST_F(InformeReticulado, NodeLoadsArePrintedPerHypothesisOnceForEveryState)
{
    Calculado();
    shared::OpcionesImpresion o = Solo({2});
    o.U2.F = 1000;
    const auto lineas = Texto(o);
    auto carga = [](double fz) {
        return LineaEsperada()
            .En(2, F("%5d", 3))
            .En(7, F("%10.2f", 0.0))
            .En(18, F("%10.2f", 0.0))
            .En(29, F("%10.2f", fz))
            .Texto();
    };
    const int h1 = Busca(lineas, "Hip\xF3tesis 1");
    const int h2 = Busca(lineas, "Hip\xF3tesis 2");
    const int h3 = Busca(lineas, "Hip\xF3tesis 3");
    ASSERT_TRUE(h1 > 0 && h2 > h1 && h3 > h2) << Volcado(lineas);
    EXPECT_EQ(Busca(lineas, carga(-12000), h1), h1 + 7) << Volcado(lineas);
    EXPECT_EQ(Busca(lineas, carga(6000), h2), h2 + 7);
    // Hypothesis 3 takes both states: one row each.
    EXPECT_EQ(Busca(lineas, carga(-12000), h3), h3 + 7);
    EXPECT_EQ(Busca(lineas, carga(6000), h3), h3 + 8);
    EXPECT_GT(Busca(lineas, carga(6000), h1), h2) << "state 2 is not in hypothesis 1";
}

TEST_F(InformeReticulado, DisplacementsAndReactionsFollowTheHandSolution)
{
    Calculado();
    const auto lineas = Texto(Solo({3}));
    EXPECT_GE(Busca(lineas, "CALCULO EN PRIMER ORDEN"), 0);
    // The apex drops by the bar's shortening over sin: 10 x 2.5 / EA / 0.6, in cm; the lifting
    // load raises it by half of that.
    const double w = -10 * 2.5 / EA / 0.6 * 100;
    const std::string apice = LineaEsperada()
                                  .En(7, "  Z ")
                                  .En(11, F("%7.2f%7.2f%7.2f", w, -w / 2, w / 2))
                                  .En(82, F("%7.2f%7.2f", w, -w / 2))
                                  .Texto();
    const int en = Busca(lineas, apice);
    ASSERT_GE(en, 0) << apice << "\n" << Volcado(lineas);
    // Support 1 pushes the compressed bar back along it: 0.8 and 0.6 of its 10 t.
    const std::string rx = LineaEsperada()
                               .En(7, "  X ")
                               .En(11, F("%7.1f%7.1f%7.1f", 8.0, -4.0, 4.0))
                               .En(82, F("%8.2f%8.2f", -4.0, 8.0))
                               .Texto();
    const int reaccion = Busca(lineas, rx);
    ASSERT_GT(reaccion, en) << rx << "\n" << Volcado(lineas);
    EXPECT_EQ(lineas[static_cast<std::size_t>(reaccion + 1)].rfind(LineaEsperada().En(2, F("%5d", 1)).Texto(), 0), 0u);
    // The sums carry the loads back: 12 t up, 6 t down, 6 t up.
    const std::string sumaZ = LineaEsperada().En(7, "  Z ").En(11, F("%7.1f%7.1f%7.1f", 12.0, -6.0, 6.0)).Texto();
    const int suma = Busca(lineas, sumaZ);
    ASSERT_GT(suma, reaccion) << Volcado(lineas);
    EXPECT_EQ(lineas[static_cast<std::size_t>(suma - 1)],
              LineaEsperada().En(2, " Suma").En(7, "  Y ").En(11, F("%7.1f%7.1f%7.1f", 0.0, 0.0, 0.0)).Texto());
}

TEST_F(InformeReticulado, AxialForcesOfEveryHypothesisAndTheEnvelope)
{
    Calculado();
    shared::OpcionesImpresion o = Solo({4});
    o.U4.F = 1000;
    o.U4.SF = "Kg";
    const auto lineas = Texto(o);
    EXPECT_GE(Busca(lineas, LineaEsperada().En(22, "Fuerza   : Kg").Texto()), 0);
    const std::string cabecera = LineaEsperada()
                                     .En(2, " Barra")
                                     .En(8, " Nodo")
                                     .En(13, shared::kCabeceraHipotesis)
                                     .En(84, "   Min")
                                     .En(91, "   Max")
                                     .Texto();
    EXPECT_GE(Busca(lineas, cabecera), 0) << Volcado(lineas);
    for (int b = 1; b <= 2; ++b) {
        const std::string fila = LineaEsperada()
                                     .En(2, F("%6d", b))
                                     .En(13, F("%7.1f%7.1f%7.1f", -10000.0, 5000.0, -5000.0))
                                     .En(84, F("%7.1f%7.1f", -10000.0, 5000.0))
                                     .Texto();
        EXPECT_GE(Busca(lineas, fila), 0) << fila << "\n" << Volcado(lineas);
    }
}

TEST_F(InformeReticulado, ASecondOrderCalculationSaysSoInBothResultSections)
{
    Calculado();
    modelo().MaxIteraciones = 5;
    const auto lineas = Texto(Solo({3, 4}));
    int veces = 0;
    for (const auto& l : lineas)
        veces += l == "CALCULO EN SEGUNDO ORDEN";
    EXPECT_EQ(veces, 2);
}

TEST_F(InformeReticulado, AProjectNotCalculatedPrintsGeometryAndLoadsOnly)
{
    DosBarras();
    Informe();
    EXPECT_EQ(informetest::Secciones(Texto(Opciones())), (std::vector<std::string>{"GEOMETRIA", "CARGAS"}));
}

TEST_F(InformeReticulado, ANodeGroupNeverSplitsAcrossPages)
{
    // Forty nodes in a row: the displacement table breaks its page before a group that would pass
    // the page's last six lines, closes its frame and repeats its title and heading.
    zmx::TKantra& m = modelo();
    m.Limpia();
    m.AgregaMaterial(1, 2.1e7, 7.85, 24000, 'A');
    m.AgregaSeccion(1, 0.001, 0, 0);
    for (int n = 1; n <= 40; ++n)
        m.AgregaNodo(n, n, 0, n % 2);
    for (int b = 1; b < 40; ++b)
        m.AgregaBarra(b, b, b + 1, 1, 0);
    m.AsignaSeccion(1, 39, 1);
    m.AsignaMaterial(1, 39, 1);
    for (int n = 1; n <= 40; ++n)
        m.AgregaRestriccion(n, 1, 1, n == 1 || n == 40 ? 1 : 0, 0, 0, 0, 0, 0, 0);
    m.CargasNodos(1, 20, 20, 0, 0, -1);
    m.AgregaHipotesis(1, {1});
    Ok();
    m.NumNodosOriginal = m.NumNodos;
    m.NumBarrasOriginal = m.NumBarras;
    m.NumRestriccionesOriginal = m.NumApoyos;
    dm->CopiaModelo();
    shared::EstadoProyecto = shared::EstadoVerificado;
    Calcula();
    Informe();
    const auto lineas = Texto(Solo({3}));
    const int n = impresora->NroLineas();
    const std::string titulo = "40 Nodos";
    std::vector<int> titulos;
    for (int i = 0; i < static_cast<int>(lineas.size()); ++i)
        if (lineas[static_cast<std::size_t>(i)] == titulo)
            titulos.push_back(i);
    ASSERT_GE(titulos.size(), 2u) << Volcado(lineas);
    // Every group's three lines stand on one page, above the page's last six lines.
    const int reacciones = Busca(lineas, "40 Nodos Restringidos");
    ASSERT_GT(reacciones, titulos.back());
    int grupos = 0;
    for (int i = 0; i < reacciones; ++i) {
        const std::string& l = lineas[static_cast<std::size_t>(i)];
        if (l.size() > 10 && l.substr(6, 4) == "  X ") {
            ++grupos;
            EXPECT_LE(i % n + 3, n - 4) << i << "\n" << Volcado(lineas);
        }
    }
    EXPECT_EQ(grupos, 40);
}

// The two bars with nine hypotheses, each with loads on the nodes, so that the loads section
// holds a heading and its table nine times over.
class InformeReticuladoLargo : public InformeReticulado {
protected:
    void SetUp() override
    {
        InformeReticulado::SetUp();
        DosBarras();
        zmx::TKantra& m = modelo();
        for (int h = 4; h <= 9; ++h) {
            m.AgregaHipotesis(h, {1, 0.25 * h});
            m.FactorHipAcero[h] = 1.0f;
        }
        Ok();
        dm->CopiaModelo();
        Calcula();
        Informe();
        ASSERT_EQ(informe->NumHipotesis, 9);
    }
};

// However long the page, a heading and a table's title and header stay on the page of the first
// row under them: no page's body ends in a bold line. Today's page breaks left "Hipótesis n" at
// the foot of a page above its loads on some page lengths.
TEST_F(InformeReticuladoLargo, NoPageEndsWithAHeadingOrATableHeader)
{
    EXPECT_EQ(PaginasQueTerminanEnNegrita(SoloTablas(), 10, 70), std::vector<std::string>{});
}

// The status bar counts every page as it is begun, up to the last one.
TEST_F(InformeReticuladoLargo, TheProgressCountsEveryPage)
{
    const auto [dichas, todas] = HojasDelEstado(SoloTablas());
    ASSERT_GT(todas.size(), 1u);
    EXPECT_EQ(dichas, todas);
}

} // namespace
