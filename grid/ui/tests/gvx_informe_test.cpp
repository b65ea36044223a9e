// The grid's printed report read back from its text file: tables laid out by hand, values from
// closed forms and statics.

#include "grid/ui/tests/informe_grilla.h"

#include "output/preview_file.h"
#include "structure/util/formatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using gvx::TablaGvx;
using gvxinformetest::InformeGrilla;
using informetest::Busca;
using informetest::F;
using informetest::LineaEsperada;
using informetest::Volcado;

TEST_F(InformeGrilla, GeometryListsTheGridsNodesBarsAndRestrictions)
{
    Calculado();
    const auto lineas = Texto(Solo({1}));
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas[0].substr(0, 15), "Proyecto : LOSA");
    EXPECT_GE(Busca(lineas, "GEOMETRIA"), 0) << Volcado(lineas);
    EXPECT_EQ(Busca(lineas, "Estructura"), -1) << "a text file has no drawings";
    EXPECT_GE(Busca(lineas, LineaEsperada().En(2, " Nodo").En(8, "       -X-").En(25, "       -Y-").Texto()), 0);
    const int nodos[] = {1, 2, 30, 12000};
    const double x[] = {0, 4, 4, 0}, y[] = {0, 0, 3, 3};
    int previa = -1;
    for (int n = 0; n < 4; ++n) {
        const std::string fila =
            LineaEsperada().En(2, F("%5d", nodos[n])).En(8, F("%15.2f", x[n])).En(25, F("%15.2f", y[n])).Texto();
        const int en = Busca(lineas, fila);
        EXPECT_GT(en, previa) << fila << "\n" << Volcado(lineas);
        previa = en;
    }
    // Bar 2 is of the second material, bar 15000 of the second section.
    struct Barra {
        int nro;
        double L, E, G, Jt, J;
    };
    const Barra barras[] = {{1, 4, 2e6, 8e5, 0.002, 0.001},
                            {2, 3, 2.1e7, 8e6, 0.002, 0.001},
                            {15000, 4, 2e6, 8e5, 0.003, 0.004}};
    for (const Barra& b : barras) {
        const std::string fila = LineaEsperada()
                                     .En(2, F("%6d", b.nro))
                                     .En(9, F("%12.2f", b.L))
                                     .En(22, F("%12.2f", b.E))
                                     .En(35, F("%12.2f", b.G))
                                     .En(48, F("%12.8f", b.Jt))
                                     .En(61, F("%12.8f", b.J))
                                     .Texto();
        EXPECT_GE(Busca(lineas, fila), 0) << fila << "\n" << Volcado(lineas);
    }
    const std::string cabecera = LineaEsperada()
                                     .En(2, " Nodo")
                                     .En(7, " R-Z")
                                     .En(11, " RYZ")
                                     .En(15, " RXZ")
                                     .En(19, "   Cor-Z")
                                     .En(28, "  Cor-YZ")
                                     .En(37, "  Cor-XZ")
                                     .En(46, "   KApo-Z")
                                     .En(56, "  KAPo-YZ")
                                     .En(66, "  KApo-XZ")
                                     .Texto();
    EXPECT_GE(Busca(lineas, cabecera), 0) << Volcado(lineas);
    // Node 30 is restrained along Z alone and settles 2 mm; node 12000 turns 0.001 rad in plane YZ.
    auto restriccion = [](int nodo, const char* marcas[3], double cz, double cyz) {
        LineaEsperada l;
        l.En(2, F("%5d", nodo)).En(7, marcas[0]).En(11, marcas[1]).En(15, marcas[2]);
        l.En(19, F("%8.3f", cz)).En(28, F("%8.3f", cyz)).En(37, F("%8.3f", 0.0));
        for (int c : {46, 56, 66})
            l.En(c, F("%9.2f", 0.0));
        return l.Texto();
    };
    const char* fijo[3] = {"  X", "  X", "  X"};
    const char* soloZ[3] = {"  X", "  -", "  -"};
    EXPECT_GE(Busca(lineas, restriccion(12000, fijo, 0, 0.001)), 0) << Volcado(lineas);
    EXPECT_GE(Busca(lineas, restriccion(30, soloZ, -0.002, 0)), 0) << Volcado(lineas);
    // The grid's own footer, written into a fresh record 1.
    EXPECT_EQ(lineas[lineas.size() - 2], "GVX Gevra Windows");
    EXPECT_EQ(static_cast<int>(lineas.size()), impresora->NroLineas());
}

TEST_F(InformeGrilla, UnitsMultiplyLengthsAndTheRotationUnitTakesTheRotationalRestraints)
{
    Calculado();
    gvx::TKantra& m = modelo();
    // A rotational spring of 500 tm/rad in plane XZ at node 12000.
    m.Resortes.KXZ[2] = 500.0f;
    shared::OpcionesImpresion o = Solo({1});
    o.U1.L = 100;
    o.U1.G = shared::FactorGrados();
    const auto lineas = Texto(o);
    // Lengths in cm, moduli per cm2, constants in cm4: 0.004 m4 (the decimal the model's single
    // stands for, as the text gives it) are 4e5 cm4, too wide for their columns: the next column's
    // text covers the end of the last.
    const std::string barra = LineaEsperada()
                                  .En(2, F("%6d", 15000))
                                  .En(9, F("%12.2f", 400.0))
                                  .En(22, F("%12.2f", 200.0))
                                  .En(35, F("%12.2f", 80.0))
                                  .En(48, F("%12.8f", 0.003 * 1e8))
                                  .En(61, F("%12.8f", 0.004 * 1e8))
                                  .Texto();
    EXPECT_GE(Busca(lineas, barra), 0) << barra << "\n" << Volcado(lineas);
    // 0.001 rad are 0.0573 degrees (not 0.1 "cm"); 500 tm/rad are 500 x 100 / 57.29578 t cm per
    // degree; the Z settlement of 2 mm is 0.2 cm.
    LineaEsperada fila;
    fila.En(2, F("%5d", 12000)).En(7, "  X").En(11, "  X").En(15, "  X");
    fila.En(19, F("%8.3f", 0.0)).En(28, F("%8.3f", 0.001 * 57.29578)).En(37, F("%8.3f", 0.0));
    fila.En(46, F("%9.2f", 0.0)).En(56, F("%9.2f", 0.0)).En(66, F("%9.2f", 500.0 * 100 / 57.29578));
    EXPECT_GE(Busca(lineas, fila.Texto()), 0) << fila.Texto() << "\n" << Volcado(lineas);
    const std::string asiento = LineaEsperada()
                                    .En(2, F("%5d", 30))
                                    .En(7, "  X")
                                    .En(11, "  -")
                                    .En(15, "  -")
                                    .En(19, F("%8.3f", -0.2))
                                    .Texto();
    bool hallado = false;
    for (const auto& l : lineas)
        hallado = hallado || l.rfind(asiento, 0) == 0;
    EXPECT_TRUE(hallado) << asiento << "\n" << Volcado(lineas);
}

// A bar-load row: bar, type, positions and the two values.
std::string FilaCarga(int barra, int tipo, double l1, double l2, double q1, double q2)
{
    return LineaEsperada()
        .En(2, F("%6d", barra))
        .En(8, F("%5d", tipo))
        .En(14, F("%10.3f", l1))
        .En(25, F("%10.3f", l2))
        .En(36, F("%10.3f", q1))
        .En(47, F("%10.3f", q2))
        .Texto();
}

std::string FilaNodo(int nodo, double fz, double myz, double mxz)
{
    return LineaEsperada()
        .En(2, F("%5d", nodo))
        .En(7, F("%10.2f", fz))
        .En(18, F("%10.2f", myz))
        .En(29, F("%10.2f", mxz))
        .Texto();
}

TEST_F(InformeGrilla, LoadsAreListedAlongZPerHypothesisWithTheirStateFactors)
{
    Calculado();
    const auto lineas = Texto(Solo({2}));
    const int h1 = Busca(lineas, "Hip\xF3tesis 1");
    const int h2 = Busca(lineas, "Hip\xF3tesis 2");
    ASSERT_TRUE(h1 >= 0 && h2 > h1) << Volcado(lineas);
    EXPECT_GE(Busca(lineas, LineaEsperada().En(22, "  4   Momento Torsi\xF3n X          X").Texto()), 0);
    // 2 t/m downwards on every bar in state 1; hypothesis 2 takes state 1 times 1.2 and state 2
    // (5 t down at mid-span of bar 2, 3 t down and 0.5 tm in plane YZ at node 2) times 1.6.
    EXPECT_EQ(Busca(lineas, FilaCarga(1, 1, 0, 4, -2, -2), h1), h1 + 7) << Volcado(lineas);
    EXPECT_GT(Busca(lineas, FilaCarga(15000, 1, 0, 4, -2, -2), h1), h1);
    EXPECT_GT(Busca(lineas, FilaCarga(2, 1, 0, 3, -2.4, -2.4), h2), h2);
    EXPECT_GT(Busca(lineas, FilaCarga(2, 3, 1.5, 1.5, -8, 0), h2), h2);
    EXPECT_EQ(Busca(lineas, FilaCarga(2, 3, 1.5, 1.5, -5, 0)), -1) << "state 2 is not in hypothesis 1";
    const std::string cabecera =
        LineaEsperada().En(2, " Nodo").En(7, "       F-Z").En(18, "      M-YZ").En(29, "      M-XZ").Texto();
    EXPECT_GT(Busca(lineas, cabecera, h1), h1);
    const int nodos1 = Busca(lineas, FilaNodo(30, -1, 0, 0.25), h1);
    EXPECT_GT(nodos1, h1);
    EXPECT_LT(nodos1, h2);
    EXPECT_GT(Busca(lineas, FilaNodo(2, -4.8, 0.8, 0), h2), h2);
    EXPECT_GT(Busca(lineas, FilaNodo(30, -1.2, 0, 0.3), h2), h2);
    EXPECT_EQ(Busca(lineas, FilaNodo(2, -3, 0.5, 0)), -1);

    // In cm the distributed loads are per cm and the positions in cm.
    shared::OpcionesImpresion o = Solo({2});
    o.U2.L = 100;
    const auto cm = Texto(o);
    EXPECT_GE(Busca(cm, FilaCarga(1, 1, 0, 400, -0.02, -0.02)), 0) << Volcado(cm);
    EXPECT_GE(Busca(cm, FilaNodo(2, -4.8, 80, 0)), 0) << Volcado(cm);
}

TEST_F(InformeGrilla, APointMomentIsListedAsAppliedInTheColumnOfItsKind)
{
    Calculado();
    gvx::TKantra& m = modelo();
    // A bending moment of 3 tm (angle 1) and a torsion moment of 4 tm (angle -1) on bar 1 in
    // state 2, which hypothesis 2 takes times 1.6; bar 1 lies along X, bar 2 along Y.
    shared::TablaTrabajo& car = dm->Tabla(TablaGvx::CAR);
    for (auto [nro, valor, angulo] : {std::tuple{70, 3.0, 1.0}, {71, 4.0, -1.0}}) {
        shared::Fila carga(car.Esquema());
        carga.Pon("carg", nro).Pon("tipo", 4).Pon("long", 1.0).Pon("lon1", 25.0).Pon("vqu1", valor).Pon("angu", angulo);
        car.Agrega(carga);
    }
    for (auto [barra, carga] : {std::pair{1, 70}, {2, 71}}) {
        m.CargasBarra.Num++;
        m.CargasBarra.Item[m.CargasBarra.Num] = {static_cast<std::uint16_t>(barra), 2, static_cast<std::uint16_t>(carga)};
    }
    shared::OpcionesImpresion o = Solo({2});
    o.U2.L = 100;
    const auto lineas = Texto(o);
    const int h2 = Busca(lineas, "Hip\xF3tesis 2");
    // Moments in t cm: 3 x 1.6 x 100 = 480 and 4 x 1.6 x 100 = 640, whatever the bar's direction.
    EXPECT_GT(Busca(lineas, FilaCarga(1, 4, 100, 0, 480, 0), h2), h2) << Volcado(lineas);
    EXPECT_GT(Busca(lineas, FilaCarga(2, 4, 75, 0, 0, 640), h2), h2) << Volcado(lineas);
}

TEST_F(InformeGrilla, ReactionSumsBalanceTheLoadsAboutTheFirstRestrictedNode)
{
    Calculado();
    // By hand, about node 1 at the origin. Hypothesis 1: 2 t/m on the three bars (8 t at (2, 0),
    // 6 t at (4, 1.5), 8 t at (2, 3)) and 1 t at node 30 (4, 3) with 0.25 tm in plane XZ. The
    // reactions carry the loads back: their force is the loads' 23 t upwards, their moment in
    // plane YZ (about X) the loads' sum of y F reversed, 36, and in plane XZ the loads' sum of
    // x F reversed with the applied moment, 60 - 0.25. Hypothesis 2 by the same sums.
    struct Esperado {
        double Z, YZ, XZ;
    };
    const Esperado esperado[] = {{23, 36, 59.75}, {40.4, 54.4, 122.9}};
    for (int h = 1; h <= 2; ++h) {
        const auto s = informe->SumaReacciones(h);
        EXPECT_NEAR(s.Z, esperado[h - 1].Z, 1e-6) << h;
        EXPECT_NEAR(s.YZ, esperado[h - 1].YZ, 1e-6) << h;
        EXPECT_NEAR(s.XZ, esperado[h - 1].XZ, 1e-6) << h;
    }
    shared::OpcionesImpresion o = Solo({3});
    o.U5.L = 100;
    const auto lineas = Texto(o);
    const std::string z = LineaEsperada().En(7, "  Z ").En(11, F("%7.1f%7.1f", 23.0, 40.4)).Texto();
    const int suma = Busca(lineas, z, Busca(lineas, LineaEsperada().En(1, "3 Nodos Restringidos").Texto()));
    ASSERT_GE(suma, 0) << Volcado(lineas);
    EXPECT_EQ(lineas[static_cast<std::size_t>(suma + 1)],
              LineaEsperada().En(2, " Suma").En(7, "  YZ").En(11, F("%7.1f%7.1f", 3600.0, 5440.0)).Texto());
    EXPECT_EQ(lineas[static_cast<std::size_t>(suma + 2)],
              LineaEsperada().En(7, "  XZ").En(11, F("%7.1f%7.1f", 5975.0, 12290.0)).Texto());
    EXPECT_GE(Busca(lineas, LineaEsperada().En(22, "Longitud : m").Texto()), 0);
}

TEST_F(InformeGrilla, TheCantileversDeflectionAndForcesFollowTheClosedForms)
{
    Voladizo();
    const gvx::TKantra& m = modelo();
    // The tip of bar 2 drops by its own bending, by the bending of bar 1 and by the twist of bar 1
    // under the torsion P L2.
    const double w3 = -P * (L2 * L2 * L2 / (3 * EJ) + L1 * L1 * L1 / (3 * EJ) + L2 * L2 * L1 / GJt);
    ASSERT_NEAR(m.ResNodo(1, 3).W(), w3, 1e-7);
    const auto lineas = Texto(Solo({3, 4}));
    auto envolvente = [&](int nodo) {
        return F("%7.2f%7.2f", m.ResNodo(2, nodo).W() * 100, m.ResNodo(3, nodo).W() * 100);
    };
    const std::string z = LineaEsperada().En(7, "  Z ").En(11, F("%7.2f", w3 * 100)).En(82, envolvente(3)).Texto();
    const int fila = Busca(lineas, z);
    ASSERT_GE(fila, 0) << z << "\n" << Volcado(lineas);
    EXPECT_EQ(lineas[static_cast<std::size_t>(fila + 1)].rfind(LineaEsperada().En(2, F("%5d", 3)).En(7, " YZ").Texto(), 0),
              0u);
    // The support takes the load: 2 t up, moments of P L2 about X and P L1 in plane XZ; with one
    // restriction the sums are its reactions.
    const std::string reaccion = LineaEsperada().En(2, " Suma").En(7, "  YZ").En(11, F("%7.1f", P * L2)).Texto();
    EXPECT_GE(Busca(lineas, reaccion), 0) << Volcado(lineas);
    // Bar 1 carries the torsion P L2 over its length and bends by P L1 at the support; bar 2 bends
    // by P L2 at node 2; both carry the shear P.
    double ti = 0, tt = 0, tj = 0, mi = 0, mt = 0, mj = 0, vi = 0, vt = 0, vj = 0;
    m.ValoresNormal(1, 1, ti, tt, tj);
    m.ValoresMomento(1, 1, mi, mt, mj);
    m.ValoresCorte(1, 2, vi, vt, vj);
    EXPECT_NEAR(std::fabs(ti), P * L2, 1e-6);
    EXPECT_NEAR(std::fabs(tj), P * L2, 1e-6);
    EXPECT_NEAR(std::fabs(mi), P * L1, 1e-6);
    EXPECT_NEAR(mj, 0, 1e-6);
    EXPECT_NEAR(std::fabs(vi), P, 1e-6);
    const int torsion = Busca(lineas, "Momento Torsi\xF3n");
    ASSERT_GT(torsion, fila) << Volcado(lineas);
    const std::string extremo = LineaEsperada()
                                    .En(8, F("%5d", 1))
                                    .En(13, F("%7.1f", ti))
                                    .En(84, F("%7.1f%7.1f", std::min(ti, 0.0), std::max(ti, 0.0)))
                                    .Texto();
    EXPECT_GT(Busca(lineas, extremo, torsion), torsion) << extremo << "\n" << Volcado(lineas);
    EXPECT_GT(Busca(lineas, "Momento Flexi\xF3n"), fila);
    EXPECT_GT(Busca(lineas, "Corte"), Busca(lineas, "Momento Flexi\xF3n"));
    EXPECT_GT(torsion, Busca(lineas, "Corte"));
}

TEST_F(InformeGrilla, AProjectNotCalculatedPrintsGeometryAndLoadsOnly)
{
    Corrige();
    Informe();
    EXPECT_EQ(informetest::Secciones(Texto(Opciones())), (std::vector<std::string>{"GEOMETRIA", "CARGAS"}));
}

// The grid with eight hypotheses, each with loads on bars and on nodes, so that the loads section
// holds a heading and two tables eight times over.
class InformeGrillaLarga : public InformeGrilla {
protected:
    void SetUp() override
    {
        InformeGrilla::SetUp();
        Corrige();
        gvx::TKantra& m = modelo();
        for (int h = 3; h <= 8; ++h)
            m.AgregaHipotesis(h, {1, 0.25 * h});
        Sin(m);
        CalculaModelo();
        ASSERT_EQ(informe->NumHipotesis, 8);
    }
};

// However long the page, a heading and a table's title and header stay on the page of the first
// row under them: no page's body ends in a bold line.
TEST_F(InformeGrillaLarga, NoPageEndsWithAHeadingOrATableHeader)
{
    EXPECT_EQ(PaginasQueTerminanEnNegrita(SoloTablas(), 10, 70), std::vector<std::string>{});
}

// The status bar counts every page as it is begun, up to the last one.
TEST_F(InformeGrillaLarga, TheProgressCountsEveryPage)
{
    const auto [dichas, todas] = HojasDelEstado(SoloTablas());
    ASSERT_GT(todas.size(), 3u);
    EXPECT_EQ(dichas, todas);
}

} // namespace
