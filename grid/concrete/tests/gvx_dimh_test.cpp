/*
 * Checks the concrete design of a grid bar against independent oracles. The fixture solves one
 * fixed-ended beam and takes its DIMH record; the tests then pass that record through
 * classification, predimensioning or design, which write their results into it, and compare them
 * with a lone section loaded with the same station's forces. The last test reads the export
 * buffers byte by byte. Classification has to precede design unless the class is put in the record
 * by hand.
 */
#include "grid/concrete/gvx_dimh.h"

#include "design/concrete/detallado.h"
#include "design/concrete/planillas.h"
#include "grid/core/tests/calculo_grid.h"
#include "grid/data/gvx_esquemas.h"
#include "grid/data/gvx_transferencias.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using shared::Fila;
using shared::EstacionesBarra;
using gvx::GrupoMomento;

TEST(SeccionMaxTramo, TheSpanStationFarthestFromBothEndMoments)
{
    struct Caso {
        const char* nombre;
        double (*momento)(int s);
        int esperada;
    };
    // The linear moments run from 1 to 11: stations 2 and 10 both lie 9 away from the farther end
    // moment, and the lower number is expected. With constant moments no station differs, so the
    // answer is 2, the first one inside the span.
    const Caso casos[] = {
        {"parabola", [](int s) { return -(s - 1.0) * (11.0 - s); }, 6},
        {"linear: the first of two equal differences", [](int s) { return double(s); }, 2},
        {"constant", [](int) { return 4.0; }, 2},
        {"a peak near end j", [](int s) { return s == 9 ? 30.0 : 1.0; }, 9},
    };
    // No calculation runs here: the counts are set by hand so that result blocks can be reserved
    // and filled with the case's moments.
    gvx::TKantra m;
    m.NumNodos = 2;
    m.NumBarras = 1;
    m.NumHipotesis = 1;
    ASSERT_TRUE(m.ReservaResultados());
    for (const Caso& c : casos) {
        for (int s = 1; s <= EstacionesBarra; ++s)
            m.ResBarra(1, 1).at(GrupoMomento, s) = c.momento(s);
        EXPECT_EQ(shared::SeccionMaxTramo(gvx::ModeloHormigonGvx(m), 1, 1), c.esperada) << c.nombre;
    }
}

// A beam fixed at both ends under a uniform load, in two hypotheses (factors 1 and 1.5).
class DisenoViga : public gvxtest::CalculoGrid {
protected:
    // With these values hypothesis 2 has 1.5 * 2 * 25 / 12 = 6.25 at the ends and 1.5 * 2 * 25 /
    // 24 = 3.125 at midspan.
    static constexpr double L = 5, q = 2;

    Fila dimh{gvx::EsquemaGvx(gvx::TablaGvx::DIMH)};

    void SetUp() override
    {
        CalculoGrid::SetUp();
        m.AgregaHipotesis(2, {1.5});
        m.AgregaNodo(1, 0, 0, 0);
        m.AgregaNodo(2, L, 0, 0);
        Barra(1, 1, 2);
        Empotra(1);
        Empotra(2);
        m.DefineCarga(1, 1, 0, 100, q, q, 2 * std::numbers::pi, true);
        m.AsignaCargas(1, 1, 1, 1);
        ASSERT_EQ(m.Error.code, 0) << m.TextoError();
        ASSERT_TRUE(Calcula());
        gvx::FilasDimH(m, [&](const Fila& f) { dimh = f; });
        ASSERT_EQ(dimh.Ent("barr"), 1);
    }

    // The section alone, loaded as the design loads it: the oracle of one station.
    shared::TSecH Seccion(int h, int s)
    {
        shared::TSecH sec;
        sec.FactorSismico = -1;
        sec.b = 100 * dimh.Num("par1");
        sec.d = 100 * dimh.Num("par2");
        sec.h = 100 * dimh.Num("par5");
        sec.Hp = 100 * dimh.Num("par6");
        // These strengths are constants, not read from the model; they must agree with the bar's
        // material or the oracle would design another concrete.
        sec.BetaR = 200;
        sec.BetaS = sec.BetaSp = 4200;
        sec.M = m.ResBarra(h, 1).at(GrupoMomento, s);
        sec.Q = m.ResBarra(h, 1).at(gvx::GrupoCorte, s);
        sec.DimensionaRect();
        return sec;
    }
    // Takes the larger steel of the two faces, so a test need not know which face the sign of the
    // moment puts in tension.
    double MayorArea(int h, int s)
    {
        const shared::TSecH sec = Seccion(h, s);
        return std::max(sec.Fs, sec.Fi);
    }
};

TEST_F(DisenoViga, ABeamIsDesignedForMomentAndShearWithoutAxialForce)
{
    gvx::TDimensionadoGrilla diseno(m);
    ASSERT_EQ(dimh.Txt("vico"), "?");
    diseno.ClasificaVigaColumna(dimh);
    EXPECT_EQ(dimh.Txt("vico"), "V");
    diseno.DimensionaBarra(dimh);
    EXPECT_EQ(dimh.Ent("veri"), 1);
    for (const char* n : {"ni", "nj", "nt"})
        EXPECT_EQ(dimh.Num(n), 0.0) << n;
    // Hypothesis 2 governs every zone: the moments are those of 1.5 q.
    EXPECT_NEAR(dimh.Num("mi"), m.ResBarra(2, 1).at(GrupoMomento, 1), 1e-4);
    EXPECT_NEAR(dimh.Num("mj"), m.ResBarra(2, 1).at(GrupoMomento, 11), 1e-4);
    EXPECT_NEAR(dimh.Num("mt"), m.ResBarra(2, 1).at(GrupoMomento, 6), 1e-4);
    EXPECT_NEAR(std::abs(dimh.Num("mt")), 1.5 * q * L * L / 24, 1e-3);
    EXPECT_NEAR(dimh.Num("fi"), MayorArea(2, 1), 0.01);
    EXPECT_NEAR(dimh.Num("ft"), MayorArea(2, 6), 0.01);
    // The end moment is twice the span moment, 6.25 against 3.125, so the end needs more steel.
    EXPECT_GT(dimh.Num("fi"), dimh.Num("ft"));
    EXPECT_GT(dimh.Ent("n1i"), 0);
    EXPECT_GT(dimh.Ent("d1i"), 0);
    for (int s = 1; s <= EstacionesBarra; ++s) {
        const shared::TEnvolventeEstacion& e = diseno.Envolvente(1, s);
        EXPECT_EQ(e.NSup, 0.0);
        EXPECT_EQ(e.NInf, 0.0);
        EXPECT_EQ(e.NCorte, 0.0);
        EXPECT_EQ(e.HipInf + e.HipSup > 0, true) << s;
    }
    // Which face the end moment loads depends on its sign, so hypothesis 2 may stand on either.
    EXPECT_EQ(diseno.Envolvente(1, 1).HipSup == 2 || diseno.Envolvente(1, 1).HipInf == 2, true);
}

TEST_F(DisenoViga, AColumnSetByHandKeepsItsClassAndTakesTheLargestSteelOfTheBar)
{
    gvx::TDimensionadoGrilla diseno(m);
    // The class goes in before ClasificaVigaColumna, which must leave a class already chosen
    // alone.
    dimh.Pon("vico", "C");
    diseno.ClasificaVigaColumna(dimh);
    diseno.DimensionaBarra(dimh);
    EXPECT_EQ(dimh.Txt("vico"), "C");
    double mayor = 0;
    for (int h = 1; h <= 2; ++h)
        for (int s = 1; s <= EstacionesBarra; ++s)
            mayor = std::max(mayor, MayorArea(h, s));
    EXPECT_NEAR(dimh.Num("ft"), mayor, 0.01);
}

TEST_F(DisenoViga, AnEmptySectionIsPredimensionedForTheLargestMoment)
{
    for (const char* n : {"par1", "par2", "par3", "par4", "par5", "par6"})
        dimh.Pon(n, 0.0);
    dimh.Pon("tipo", "");
    gvx::TDimensionadoGrilla diseno(m);
    diseno.PredimensionaBarra(dimh);
    EXPECT_EQ(dimh.Txt("tipo"), "R");
    shared::TSecH sec;
    sec.BetaR = 200;
    sec.BetaS = 4200;
    sec.M = 1.5 * q * L * L / 12;
    sec.Predimensiona();
    EXPECT_NEAR(dimh.Num("par1"), sec.b / 100, 1e-4);
    EXPECT_NEAR(dimh.Num("par2"), sec.d / 100, 1e-4);
    EXPECT_EQ(dimh.Num("par3"), 0.0);
    EXPECT_EQ(dimh.Num("par4"), 0.0);
    EXPECT_NEAR(dimh.Num("par5"), dimh.Num("par2") - 0.03, 1e-4);
    EXPECT_EQ(dimh.Num("par6"), 0.03);
    diseno.ClasificaVigaColumna(dimh);
    diseno.DimensionaBarra(dimh);
    EXPECT_EQ(dimh.Ent("veri"), 1);
}

TEST_F(DisenoViga, ASectionThatAdmitsNoDesignFailsTheBarAndNothingElse)
{
    // A concrete without strength.
    m.Materiales.Mat[1].Br = 0;
    dimh.Pon("vico", "V");
    gvx::TDimensionadoGrilla diseno(m);
    diseno.DimensionaBarra(dimh);
    EXPECT_EQ(dimh.Ent("veri"), 0);
    EXPECT_EQ(dimh.Num("fi"), 0.0);
}

TEST_F(DisenoViga, ReloadingTheEnvelopeLeavesTheRecordAsItWas)
{
    gvx::TDimensionadoGrilla diseno(m);
    diseno.ClasificaVigaColumna(dimh);
    diseno.DimensionaBarra(dimh);
    const Fila antes = dimh;
    // A second object has no envelope from the first, so equal values show that CargaBarra rebuilt
    // it without a design run.
    gvx::TDimensionadoGrilla otra(m);
    otra.CargaBarra(dimh);
    for (int s = 1; s <= EstacionesBarra; ++s) {
        EXPECT_EQ(otra.Envolvente(1, s).MSup, diseno.Envolvente(1, s).MSup) << s;
        EXPECT_EQ(otra.Envolvente(1, s).HipCorte, diseno.Envolvente(1, s).HipCorte) << s;
    }
    for (std::size_t k = 0; k < dimh.Tamano(); ++k)
        EXPECT_EQ(dimh.En(k), antes.En(k));
}

// The six-byte real of the detailing export, read as its layout says.
double Lee6(const uint8_t* b)
{
    if (b[0] == 0)
        return 0;
    // Bytes 1 to 5 hold a 39-bit fraction, low byte first, with the sign in the top bit of byte 5.
    // The leading 1 is implied and the exponent in byte 0 is offset by 129: 5 = 1.25 * 2^2 has 131
    // in byte 0, 0x20 in byte 5 and zeros between.
    const uint64_t f = b[1] | (uint64_t{b[2]} << 8) | (uint64_t{b[3]} << 16) | (uint64_t{b[4]} << 24)
                       | (uint64_t{b[5] & 0x7Fu} << 32);
    const double v = std::ldexp(1.0 + static_cast<double>(f) / std::ldexp(1.0, 39), b[0] - 129);
    return (b[5] & 0x80) ? -v : v;
}

TEST_F(DisenoViga, TheSchedulesAndTheDetailingExportServeTheGridsDesign)
{
    gvx::TDimensionadoGrilla diseno(m);
    diseno.DimensionaUna(dimh);
    // The beam schedule's cells: the grid's moments, no axial force.
    const auto filas = shared::CeldasViga(dimh, {1, 1});
    EXPECT_DOUBLE_EQ(filas[1][5].valor, dimh.Num("mt"));
    EXPECT_EQ(filas[1][6].valor, 0.0);
    EXPECT_EQ(filas[2][2].valor, L);
    // The forces file: moment and shear of both hypotheses at every station, the axial force 0.
    const shared::RegistroDat dat = shared::ArmaRegistroDat(diseno.Modelo(), 1, L);
    for (int h = 1; h <= 2; ++h)
        for (int j = 1; j <= EstacionesBarra; ++j) {
            // Each quantity takes 660 bytes, 66 per hypothesis and 6 per station: hypothesis 2,
            // station 3 starts at 66 + 12 = 78. Moments begin at 0, axial forces at 660, shears at
            // 1320, and the length follows at 1980.
            const std::size_t e = 66 * static_cast<std::size_t>(h - 1) + 6 * static_cast<std::size_t>(j - 1);
            EXPECT_NEAR(Lee6(dat.data() + e), m.ResBarra(h, 1).at(GrupoMomento, j), 1e-9) << h << " " << j;
            EXPECT_EQ(dat[660 + e], 0) << h << " " << j;
            EXPECT_NEAR(Lee6(dat.data() + 1320 + e), m.ResBarra(h, 1).at(gvx::GrupoCorte, j), 1e-9) << h << " " << j;
        }
    // This is the first moment of hypothesis 3, which the model does not have.
    EXPECT_EQ(dat[66 * 2], 0);
    EXPECT_DOUBLE_EQ(Lee6(dat.data() + 1980), L);
    // The sections file: every station's normal force is 0, its moments those of the blocks.
    shared::TSecH s;
    const shared::RegistroPla pla = shared::ArmaRegistroPla(s, dimh, diseno);
    for (int j = 1; j <= EstacionesBarra; ++j) {
        // A cell is a length byte and up to six characters, after two leading bytes. Eleven cells
        // make a row of 77 bytes, so station 3 has its normal force at 16 and its moment at 93.
        const std::size_t c = 2 + 7 * static_cast<std::size_t>(j - 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(pla.data()) + c + 1, pla[c]), "0.00") << j;
        const shared::DisenoEstacion d = shared::DisenaEstacion(s, dimh, diseno.Modelo(), diseno.Envolvente(1, j));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(pla.data()) + c + 77 + 1, pla[c + 77]),
                  shared::NumeroEnCelda(d.Sup.M))
            << j;
    }
}

} // namespace
