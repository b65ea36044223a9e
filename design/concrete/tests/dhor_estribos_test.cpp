#include "design/concrete/dhor.h"

#include <gtest/gtest.h>

namespace {

using shared::TSecH;

struct CasoEstribos {
    const char* nombre;
    double b, d;
    bool columna;
    double sismico;
    int zona;
    int d1Sup, d1Inf;
    double fq;
    int ramasAncho, ramasMax;
    double sepMax;
    int ramas, diametro;
    double separacion;
};

// Steel per leg of a stirrup of D mm every s cm, as the choice reckons it: D^2 x 3.14 / 400 x
// 100 / s. Each expected arrangement below is the first, in the order legs - diameter - spacing
// (from the largest down by 2.5 to 10), whose steel per leg exceeds 0.95 Fq / legs.
const CasoEstribos kCasos[] = {
    // 30 x 50, zone 1: 2 legs (one per 40 cm of width), at most 3, spacing 30 (0.8 x 50 = 40 is
    // over the cap). Fq 5: 2.375 per leg; 6 mm gives 2.26 at 12.5 and 2.83 at 10.
    {"viga_zona1", 30, 50, false, -1, 1, 12, 12, 5, 2, 3, 30, 2, 6, 10},
    // Nothing needed: the first arrangement tried.
    {"sin_corte", 30, 50, false, -1, 1, 12, 12, 0, 2, 3, 30, 2, 6, 30},
    // Fq 8: 3.8 per leg; 6 mm tops at 2.83, 8 mm gives 3.35 at 15 and 4.02 at 12.5.
    {"viga_8mm", 30, 50, false, -1, 1, 12, 12, 8, 2, 3, 30, 2, 8, 12.5},
    // Fq 100: no 6-12 mm arrangement of 2 or 3 legs (at most 11.3 a leg); from 16 mm, 2 legs of
    // 25 mm every 10 cm give 49.06 > 47.5.
    {"segunda_pasada", 30, 50, false, -1, 1, 12, 12, 100, 2, 3, 30, 2, 25, 10},
    // Fq 200: 63.3 a leg with 3 legs is more than any stirrup gives.
    {"sin_solucion", 30, 50, false, -1, 1, 12, 12, 200, 2, 3, 30, 0, 25, 30},
    // Zones 2 and 3: 0.6 x 50 = 30 is over the cap 25; 0.3 x 50 = 15 under 20.
    {"viga_zona2", 30, 50, false, -1, 2, 12, 12, 0, 2, 3, 25, 2, 6, 25},
    {"viga_zona3", 30, 50, false, -1, 3, 12, 12, 0, 2, 3, 15, 2, 6, 15},
    // 20 deep in zone 3: 0.3 x 20 = 6 rounds to 5 cm, raised to the smallest spacing 10.
    {"viga_baja_zona3", 20, 20, false, -1, 3, 12, 12, 0, 2, 3, 10, 2, 6, 10},
    // Seismic column: spacing 10 and 8 mm from the start.
    {"columna_sismica", 30, 30, true, 1.0, 1, 16, 16, 1, 2, 3, 10, 2, 8, 10},
    // Column: twelve diameters of the thinner first group, 12 x 1.6 = 19.2 -> 20.
    {"columna", 30, 30, true, -1, 1, 16, 20, 1, 2, 3, 20, 2, 6, 20},
    // Bars over 20 mm start the stirrups at 8 mm.
    {"columna_barras_gruesas", 30, 30, true, -1, 1, 25, 25, 1, 2, 3, 30, 2, 8, 30},
    // 26.25 / 2.5 = 10.5 rounds to the even 10: 25 cm.
    {"redondeo_par", 26.25, 30, true, -1, 1, 25, 25, 0, 2, 3, 25, 2, 8, 25},
    // Seismic beam: a quarter of the depth, ten bar diameters, at most 20. 45 / 4 = 11.25
    // (4.5 -> 4): 10 cm.
    {"viga_sismica", 30, 45, false, 1.0, 1, 16, 16, 0, 2, 3, 10, 2, 6, 10},
    // 50 / 4 = 12.5, ten diameters of 12 mm = 12 -> 12.5; 25 mm bars: from 8 mm. Fq 24: 11.4 a
    // leg beats 12 mm at 10 cm (11.30); with 3 legs 7.6: 10 mm at 10 cm (7.85).
    {"viga_sismica_tres_ramas", 30, 50, false, 1.0, 1, 12, 25, 24, 2, 3, 12.5, 3, 10, 10},
    // Wider and deeper: one leg more per 60 cm of width when 40 < d < 80.
    {"viga_ancha", 130, 60, false, -1, 1, 12, 12, 0, 4, 14, 30, 4, 6, 30},
};

class Estribos : public ::testing::TestWithParam<CasoEstribos> {};

TEST_P(Estribos, PrimeraDisposicionSuficiente)
{
    const CasoEstribos& c = GetParam();
    TSecH s;
    s.b = c.b;
    s.d = c.d;
    s.Columna = c.columna ? 1 : 0;
    s.FactorSismico = c.sismico;
    s.Zona = c.zona;
    s.D1Sup = c.d1Sup;
    s.D1Inf = c.d1Inf;
    s.Fq = c.fq;
    s.Estribos();

    EXPECT_EQ(s.RamasAncho, c.ramasAncho);
    EXPECT_EQ(s.RamasMax, c.ramasMax);
    EXPECT_DOUBLE_EQ(s.SepMax, c.sepMax);
    EXPECT_EQ(s.SepMin, 10);
    EXPECT_EQ(s.DiamMax, 25);
    EXPECT_EQ(s.Ramas, c.ramas);
    if (c.ramas > 0) {
        EXPECT_EQ(s.DiamEstribo, c.diametro);
        EXPECT_DOUBLE_EQ(s.Separacion, c.separacion);
        // The arrangement provides the shear steel, also with exact areas.
        EXPECT_GT(TSecH::AreaEstribos(s.Ramas, s.DiamEstribo, s.Separacion), 0.95 * c.fq);
    }
    EXPECT_NEAR(s.Fq, c.fq, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Casos, Estribos, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

// A shear the section cannot take (zone 4, Fq -1) never gets stirrups, whoever calls.
TEST(EstribosTest, ZonaCuatroSinEstribos)
{
    TSecH s;
    s.b = 30;
    s.d = 50;
    s.Zona = 4;
    s.Fq = -1;
    s.Ramas = 2;
    s.Estribos();
    EXPECT_EQ(s.Ramas, 0);
    EXPECT_EQ(s.Fq, -1);
    EXPECT_FALSE(s.CorteVerificado());
}

// No stirrups found is a failure of the shear, and so of the section.
TEST(EstribosTest, SinEstribosNoVerifica)
{
    TSecH s;
    s.b = 30;
    s.d = 50;
    s.Zona = 3;
    s.Fq = 200;
    s.Estribos();
    ASSERT_EQ(s.Ramas, 0);
    EXPECT_FALSE(s.CorteVerificado());
    EXPECT_FALSE(s.Verificada());
    s.Fq = 5;
    s.Estribos();
    EXPECT_TRUE(s.CorteVerificado());
    EXPECT_TRUE(s.Verificada());
}

// The T's stirrups are those of its web; the flange is kept.
TEST(EstribosTest, TSobreElAlma)
{
    TSecH s;
    s.b = 60;
    s.d = 10;
    s.b0 = 20;
    s.d0 = 50;
    s.Zona = 1;
    s.D1Sup = s.D1Inf = 12;
    s.Fq = 5;
    s.EstribosT();
    EXPECT_EQ(s.b, 60);
    EXPECT_EQ(s.d, 10);
    // 20 x 50: 2 legs at most 3 (2 x Trunc(18 / 18) = 2, at least 3), spacing 30.
    EXPECT_EQ(s.RamasAncho, 2);
    EXPECT_EQ(s.RamasMax, 3);
    EXPECT_EQ(s.SepMax, 30);
    EXPECT_EQ(s.Ramas, 2);
    EXPECT_EQ(s.DiamEstribo, 6);
    EXPECT_EQ(s.Separacion, 10);
}

} // namespace
