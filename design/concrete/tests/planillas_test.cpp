/*
 * Checks the reinforcement schedules of beams and columns in three steps: the ruled templates that
 * fix the column positions, the cells filled from a design record, and the design of a single
 * station. MascaraColumnas turns four text rows into numbered columns, and CeldasViga and
 * CeldasColumna number their cells the same way, from 1, so a cell and the format that prints it
 * share an index. The expected values come from hand-written tables, from small area formulas, or
 * from DisenaSeccion called directly on the same section. The tests share no state: each one
 * builds its own record, model or envelope.
 */
#include "design/concrete/planillas.h"

#include "structure/data/esquemas_portico.h"
#include "structure/util/plantilla_tabla.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using shared::CeldaTabla;
using shared::Fila;

// Positions of the "!" and the cells' formats as the schedules' layout lists them, and the
// widths of the worksheets' columns.
struct Plantilla {
    // Used only in failure messages, to tell which schedule broke.
    const char* nombre;
    const std::array<std::string, 4>& filas;
    // Characters in each of the four rows. They must all be equally long, since one set of
    // positions cuts them all.
    std::size_t largo;
    // Character positions counted from 1. A cell lies between two neighbouring marks, so this list
    // has one entry more than the formats: 23 against 22 for the beams.
    std::vector<int32_t> p;
    // Width and decimals of each cell. The width is the gap between its marks less one: the beams'
    // first cell runs from mark 1 to mark 21, so 21 - 1 - 1 = 19 characters, "19.0".
    std::vector<std::string> formatos;
};

TEST(Planillas, EveryTemplateHasItsColumnsWhereTheLayoutPutsThem)
{
    // Adding or moving a column means changing the length, the positions and the formats together;
    // every later position shifts with it.
    const Plantilla plantillas[] = {
        {"beams",
         shared::PlanillaVigas(),
         141,
         {1, 21, 28, 32, 36, 45, 54, 61, 65, 68, 72, 76, 79, 86, 95, 101, 107, 115, 118, 121, 126, 134, 141},
         {"19.0", "6.2", "3.0", "3.0", "8.2", "8.2", "6.2", "3.0", "2.0", "3.0", "3.0",
          "2.0",  "6.2", "8.2", "5.1", "5.1", "7.1", "2.0", "2.0", "4.1", "7.2", "6.2"}},
        {"columns",
         shared::PlanillaColumnas(),
         135,
         {1, 26, 33, 37, 41, 45, 49, 58, 67, 74, 78, 81, 85, 89, 92, 99, 108, 116, 119, 122, 127, 135},
         {"24.0", "6.2", "3.0", "3.0", "3.0", "3.0", "8.2", "8.2", "6.2", "3.0", "2.0",
          "3.0",  "3.0", "2.0", "6.2", "8.2", "7.1", "2.0", "2.0", "4.1", "7.2"}},
    };
    for (const Plantilla& c : plantillas) {
        for (const std::string& f : c.filas)
            EXPECT_EQ(f.size(), c.largo) << c.nombre << ": " << f;
        const shared::PlantillaTabla t = shared::MascaraColumnas(c.filas);
        // An assertion, not an expectation: the loops below index the expected lists up to
        // Cuenta(), and a template with more marks would read past their end.
        ASSERT_EQ(t.Cuenta(), static_cast<int>(c.p.size())) << c.nombre;
        for (int k = 1; k <= t.Cuenta(); ++k)
            EXPECT_EQ(t.p[static_cast<std::size_t>(k)], c.p[static_cast<std::size_t>(k - 1)]) << c.nombre << " " << k;
        // The header rows are ruled only where the mask is (not inside their group titles).
        for (int r = 0; r < 3; ++r)
            for (std::size_t i = 0; i < c.largo; ++i) {
                if (c.filas[static_cast<std::size_t>(r)][i] == '!') {
                    EXPECT_EQ(c.filas[3][i], '!') << c.nombre << " row " << r << " column " << i + 1;
                }
            }
        // Stops one short of the last mark, which closes the last cell and opens none.
        for (int k = 1; k < t.Cuenta(); ++k)
            EXPECT_EQ(t.formatos[static_cast<std::size_t>(k)], c.formatos[static_cast<std::size_t>(k - 1)])
                << c.nombre << " " << k;
    }
    // The cover's title is a blank, "h" and a double quote.
    EXPECT_EQ(shared::MascaraColumnas(shared::PlanillaVigas()).Texto(2, 4), " h\"");
    // The cover is cell 4 for beams but cell 6 for columns, because a column lists two sections, b
    // and d at either end, before it.
    EXPECT_EQ(shared::MascaraColumnas(shared::PlanillaColumnas()).Texto(2, 6), " h\"");
}

TEST(Planillas, TheWorksheetsColumnsAreOneWiderThanTheirCells)
{
    // Here the widths are stated instead of the positions. Each one is the distance from a mark to
    // the next, so it counts the separator as well as the text.
    struct Hoja {
        const char* nombre;
        const std::array<std::string, 4>& filas;
        std::size_t largo;
        std::vector<int> anchos;
    };
    // Nine leading columns add up to 46 characters and the eleven of 7 that follow to 77. With the
    // closing mark that makes 46 + 77 + 1 = 124, the length given below.
    std::vector<int> secciones{8, 7, 4, 4, 4, 4, 4, 4, 7};
    secciones.insert(secciones.end(), 11, 7);
    const Hoja hojas[] = {
        {"beams", shared::PlanillaVigasWk1(), 145, {20, 7, 4, 4, 9, 9, 7, 4, 3, 4, 4, 3, 7, 9, 6, 6, 10, 3, 3, 7, 8, 7}},
        {"columns", shared::PlanillaColumnasWk1(), 142, {25, 7, 4, 4, 4, 4, 9, 9, 7, 4, 3, 4, 4, 3, 9, 9, 10, 3, 3, 7, 9}},
        {"sections", shared::Planilla11Secciones(), 124, secciones},
    };
    for (const Hoja& h : hojas) {
        for (const std::string& f : h.filas)
            EXPECT_EQ(f.size(), h.largo) << h.nombre << ": " << f;
        const shared::PlantillaTabla t = shared::MascaraColumnas(h.filas);
        // Guards the indexing of the widths in the loop below.
        ASSERT_EQ(t.Cuenta() - 1, static_cast<int>(h.anchos.size())) << h.nombre;
        for (int k = 1; k < t.Cuenta(); ++k)
            EXPECT_EQ(t.p[static_cast<std::size_t>(k + 1)] - t.p[static_cast<std::size_t>(k)],
                      h.anchos[static_cast<std::size_t>(k - 1)])
                << h.nombre << " " << k;
    }
    const shared::PlantillaTabla s = shared::MascaraColumnas(shared::Planilla11Secciones());
    EXPECT_EQ(s.Texto(2, 1), " Barra ");
    EXPECT_EQ(s.Texto(2, 9), "      ");
    // Columns 10 to 20 are headed 1 to 11, right-aligned in the six characters that a width of 7
    // leaves beside its separator.
    EXPECT_EQ(s.Texto(2, 10), "     1");
    EXPECT_EQ(s.Texto(2, 20), "    11");
}

// A beam record: 20 x 50 at end I, a T span of 80 x 10 over 20 x 60, 25 x 55 at end J; four bars of
// 16 at end I, two of 20 plus two of 12 in the span; the shear stress at end J does not apply.
Fila Viga()
{
    Fila f(ktx::EsquemaKtx(ktx::TablaKtx::DIMV));
    f.Pon("barr", 2).Pon("desc", 7).Pon("nomb", "VIGA DEL PRIMER PISO").Pon("long", 6.0).Pon("vico", "V");
    // In metres, as pairs: par1 and par2 for end I, par3 and par4 for the span, par5 and par6 for
    // end J. The schedules print them in centimetres.
    const double par[] = {0.20, 0.50, 0.80, 0.10, 0.25, 0.55};
    for (int i = 0; i < 6; ++i)
        f.Pon("par" + std::to_string(i + 1), par[i]);
    // The last letter of a field gives its position: i and j for the ends, t for the span.
    f.Pon("mi", -6.25).Pon("mt", 4.5).Pon("mj", -5.0).Pon("ni", 0.5).Pon("nt", -1.25).Pon("nj", 0.0);
    f.Pon("qi", 6.0).Pon("qt", 1.5).Pon("qj", -6.0).Pon("fi", 5.2).Pon("ft", 3.9).Pon("fj", 4.1);
    f.Pon("n1i", 4).Pon("d1i", 16).Pon("n1t", 2).Pon("d1t", 20).Pon("n2t", 2).Pon("d2t", 12);
    f.Pon("n1j", 3).Pon("d1j", 16);
    f.Pon("fqi", 2.5).Pon("nqi", 2).Pon("dqi", 8).Pon("cqi", 15.0).Pon("t0i", 7.5).Pon("tci", 3.2);
    f.Pon("fqt", 0.0).Pon("nqt", 2).Pon("dqt", 6).Pon("cqt", 20.0).Pon("t0t", 2.0).Pon("tct", 0.0);
    // The 10000 in t0j marks a stress that does not apply and must leave blank cells. The zero
    // spacing in cqj must give a steel area of 0 per metre, not a division by zero.
    f.Pon("fqj", -1.0).Pon("nqj", 0).Pon("dqj", 0).Pon("cqj", 0.0).Pon("t0j", 10000.0).Pon("tcj", 0.0);
    return f;
}

// Area in cm2 of n bars of d millimetres; d / 10 takes the diameter to centimetres. Four of 16
// give 4 x 3.1416 x 1.6 x 1.6 / 4 = 8.04.
double Barras(int n, int d) { return n * std::numbers::pi * (d / 10.0) * (d / 10.0) / 4; }
// Stirrup steel in cm2 per metre, for n legs every c centimetres: two of 8 at 15 give 1.005 x 100
// / 15 = 6.70. c must not be zero, so the row without stirrups is expected as a plain 0.
double PorMetro(int n, int d, double c) { return Barras(n, d) * 100 / c; }

// Integer and decimal cells both keep their number in valor, so one check serves both. The
// tolerance is relative above 1 and absolute below it: a moment of 625000 may differ by 0.0006, a
// zero by 1e-9.
void Espera(const CeldaTabla& c, CeldaTabla::Clase clase, double valor, const std::string& donde)
{
    EXPECT_EQ(c.clase, clase) << donde;
    EXPECT_NEAR(c.valor, valor, 1e-9 * std::max(1.0, std::abs(valor))) << donde;
}

TEST(Planillas, ABeamGivesThreeRowsOfItsPositionsInTheChosenUnits)
{
    // Kg and cm: forces x 1000, moments x 100 000.
    const auto filas = shared::CeldasViga(Viga(), {1000, 100});
    using C = CeldaTabla;
    // fila is 0 for end I, 1 for the span and 2 for end J; k is the cell's number in the template,
    // from 1.
    struct Esperada {
        int fila, k;
        C::Clase clase;
        double valor;
    };
    // Only forces and moments follow the chosen units: -6.25 x 1000 x 100 = -625000, while the
    // length stays 6 m and the sections stay in cm. Cell 22 splits those 6 m into 1.2, 3.6 and
    // 1.2, that is 0.2, 0.6 and 0.2 of the bar.
    const Esperada esperadas[] = {
        {0, 3, C::Entero, 20}, {0, 4, C::Entero, 50}, {1, 3, C::Entero, 80}, {1, 4, C::Entero, 10},
        {2, 3, C::Entero, 25}, {2, 4, C::Entero, 55}, {0, 5, C::Numero, -625000}, {1, 5, C::Numero, 450000},
        {0, 6, C::Numero, 500}, {1, 6, C::Numero, -1250}, {0, 7, C::Numero, 5.2}, {2, 7, C::Numero, 4.1},
        {0, 8, C::Entero, 4}, {0, 9, C::Entero, 16}, {0, 13, C::Numero, Barras(4, 16)},
        {1, 8, C::Entero, 2}, {1, 9, C::Entero, 20}, {1, 11, C::Entero, 2}, {1, 12, C::Entero, 12},
        {1, 13, C::Numero, Barras(2, 20) + Barras(2, 12)}, {0, 14, C::Numero, 6000}, {2, 14, C::Numero, -6000},
        {0, 15, C::Numero, 7.5}, {0, 16, C::Numero, 3.2}, {0, 17, C::Numero, 2.5}, {2, 17, C::Numero, -1},
        {0, 18, C::Entero, 2}, {0, 19, C::Entero, 8}, {0, 20, C::Numero, 15}, {0, 21, C::Numero, PorMetro(2, 8, 15)},
        {2, 21, C::Numero, 0}, {0, 22, C::Numero, 1.2}, {1, 22, C::Numero, 3.6}, {2, 22, C::Numero, 1.2},
        {2, 2, C::Numero, 6},
    };
    for (const Esperada& e : esperadas)
        Espera(filas[static_cast<std::size_t>(e.fila)][static_cast<std::size_t>(e.k)], e.clase, e.valor,
               "row " + std::to_string(e.fila) + " cell " + std::to_string(e.k));
    // No second group of bars at the ends: neither "+" nor its count and diameter; the span has them.
    for (int k : {10, 11, 12}) {
        EXPECT_EQ(filas[0][static_cast<std::size_t>(k)].clase, C::Vacia) << k;
        EXPECT_EQ(filas[2][static_cast<std::size_t>(k)].clase, C::Vacia) << k;
    }
    EXPECT_EQ(filas[1][10].clase, C::Texto);
    EXPECT_EQ(filas[1][10].texto, " +");
    // The shear stresses of end J do not apply: blank; the rest of the row is printed.
    EXPECT_EQ(filas[2][15].clase, C::Vacia);
    // tcj is 0 in the record, yet its cell must be blank and not print a zero: it goes with the
    // nominal stress beside it.
    EXPECT_EQ(filas[2][16].clase, C::Vacia);
    EXPECT_EQ(filas[1][15].clase, C::Numero);
    // The length on row J only.
    EXPECT_EQ(filas[0][2].clase, C::Vacia);
    EXPECT_EQ(filas[1][2].clase, C::Vacia);
    // A moment of 6.25 tm in Kg and cm does not fit its eight characters and runs on.
    EXPECT_EQ(shared::TextoImpreso(filas[0][5], "8.2"), "-625000.00");
    // A format without decimals prints no point, and a short number is padded on the left.
    EXPECT_EQ(shared::TextoImpreso(filas[1][3], "3.0"), " 80");
}

TEST(Planillas, AColumnGivesOneRowOfItsSpan)
{
    // The beam's record serves here too: forces, bars and stirrups must come from its span fields,
    // but the two sections from its ends, so the span's 80 x 10 appears in no expected cell.
    Fila f = Viga();
    // Factors of 1 leave the forces in the record's own t and tm.
    const auto v = shared::CeldasColumna(f, {1, 1});
    using C = CeldaTabla;
    const std::pair<int, double> numeros[] = {{2, 6},   {7, 4.5},  {8, -1.25}, {9, 3.9},
                                              {15, Barras(2, 20) + Barras(2, 12)}, {16, 1.5}, {17, 0},
                                              {20, 20}, {21, PorMetro(2, 6, 20)}};
    for (const auto& [k, valor] : numeros)
        Espera(v[static_cast<std::size_t>(k)], C::Numero, valor, "cell " + std::to_string(k));
    const std::pair<int, double> enteros[] = {{3, 20}, {4, 50}, {5, 25}, {6, 55}, {10, 2}, {11, 20},
                                              {13, 2}, {14, 12}, {18, 2}, {19, 6}};
    for (const auto& [k, valor] : enteros)
        Espera(v[static_cast<std::size_t>(k)], C::Entero, valor, "cell " + std::to_string(k));
    EXPECT_EQ(v[12].texto, " +");
    // Cells count from 1, so 22 elements hold the 21 columns of the template.
    EXPECT_EQ(v.size(), 22u);
    // d2t still holds 12: the count alone decides whether there is a second group. The area must
    // then fall from 8.55 to 6.28 cm2, the two bars of 20.
    f.Pon("n2t", 0);
    const auto sinSegundo = shared::CeldasColumna(f, {1, 1});
    for (int k : {12, 13, 14})
        EXPECT_EQ(sinSegundo[static_cast<std::size_t>(k)].clase, C::Vacia) << k;
    Espera(sinSegundo[15], C::Numero, Barras(2, 20), "area of the first group alone");
}

TEST(Planillas, TheBarsNumberAndNameFillTheFirstCell)
{
    Fila f = Viga();
    // The number printed is desc, 7, not barr, 2. It takes four characters, then a blank, and the
    // name is cut to what is left: 19 - 5 = 14 letters. 19 and 24 are the widths of the first cell
    // in the beam and column templates.
    EXPECT_EQ(shared::BarraImpresa(f, 19), "   7 VIGA DEL PRIME");
    EXPECT_EQ(shared::BarraImpresa(f, 24), "   7 VIGA DEL PRIMER PIS");
    // For the worksheets the text is neither padded nor cut.
    EXPECT_EQ(shared::BarraPlanilla(f), "7 VIGA DEL PRIMER PISO");
    f.Pon("desc", 12345);
    // A number of five digits is kept whole and the name still gets its 14 letters, so the text is
    // 20 characters long, one over the width asked for.
    EXPECT_EQ(shared::BarraImpresa(f, 19), "12345 VIGA DEL PRIME");
}

TEST(Planillas, TheStrengthsOfBarsOfDifferentMaterialsAreARangeAndSaySo)
{
    // The lowest and highest strengths start equal, so each line prints a single value.
    shared::ResistenciasBarras r{true, 140, 140, 4200, 4200};
    EXPECT_EQ(shared::TextoHormigon(r), "Hormig\xF3n : Br  140.00 kg/cm2");
    EXPECT_EQ(shared::TextoAcero(r), "Acero    : Bs 4200.00 kg/cm2");
    EXPECT_FALSE(r.Distintas());
    r.BetaRMax = 210;
    EXPECT_TRUE(r.Distintas());
    // The literal is split after \xED because a hexadecimal escape takes every hex digit that
    // follows, and the "a" of the word would be read as one.
    EXPECT_EQ(shared::TextoHormigon(r), "Hormig\xF3n : Br  140.00 a 210.00 kg/cm2 (var\xED" "a seg\xFAn la barra)");
    // Each material has its own range: concretes that differ leave the steel line as it was.
    EXPECT_EQ(shared::TextoAcero(r), "Acero    : Bs 4200.00 kg/cm2");
}

// Two bars of 5 m: bar 1 of concrete 140 and bar 2 of concrete 300 kg/cm2, both of steel 4200.
class ModeloDosMateriales : public shared::ModeloHormigon {
public:
    int NumBarras() const override { return 2; }
    int NumHipotesis() const override { return 1; }
    // The forces are zero because the station test passes its own in an envelope; the model
    // matters there for the materials and the seismic factor.
    double Momento(int, int, int) const override { return 0; }
    double Normal(int, int, int) const override { return 0; }
    double Corte(int, int, int) const override { return 0; }
    // In t/m2, ten times the kg/cm2 used by the section: 3000 here is the 300 passed to Oraculo.
    double Br(int b) const override { return b == 1 ? 1400 : 3000; }
    double Bs(int) const override { return 42000; }
    // Must match the FactorSismico that Oraculo sets, or the two designs would not start from the
    // same data.
    double FactorSismico() const override { return -1; }
    bool Sismica(int) const override { return false; }
    shared::FactoresSismicos Factores(int, bool) const override { return {}; }
    void ZonasExtremas(int, double& i, double& j) const override { i = j = 0; }
    double LongBarra(int) const override { return 5; }
};

shared::TSecH Oraculo(double br, double M, double N, double Q)
{
    // The section in cm that the test's record gives in metres. All the inputs have to be in place
    // before DisenaSeccion, which leaves its results in the same object.
    shared::TSecH s;
    s.b = 20;
    s.d = 50;
    s.h = 47;
    s.Hp = 3;
    s.FactorSismico = -1;
    s.BetaR = br;
    s.BetaS = s.BetaSp = 4200;
    shared::DisenaSeccion(s, "R", M, N, Q, shared::Estribos::Siempre);
    return s;
}

TEST(Planillas, AStationIsDesignedForItsThreeCasesWithTheBarsOwnMaterial)
{
    const ModeloDosMateriales m;
    // barr 2 selects the stronger concrete. Taking bar 1's material by mistake would give more
    // steel than the expected values.
    Fila f(ktx::EsquemaKtx(ktx::TablaKtx::DIMH));
    f.Pon("barr", 2).Pon("tipo", "R").Pon("vico", "V").Pon("par1", 0.2).Pon("par2", 0.5).Pon("par5", 0.47);
    f.Pon("par6", 0.03);
    shared::TEnvolventeEstacion e;
    // The three cases get different moments and axial forces, so mixing up any two of them changes
    // the results.
    e.MSup = -9;
    e.NSup = 1;
    e.MInf = 12;
    e.NInf = -2;
    e.QCorte = 8;
    e.MCorte = 3;
    e.NCorte = 0.5;
    shared::TSecH s;
    const shared::DisenoEstacion d = shared::DisenaEstacion(s, f, m, e);
    // One reference design for each case. From the first only the top steel is compared, from the
    // second only the bottom steel, and from the third only the shear results.
    const shared::TSecH sup = Oraculo(300, -9, 1, 8), inf = Oraculo(300, 12, -2, 8), corte = Oraculo(300, 3, 0.5, 8);
    EXPECT_DOUBLE_EQ(d.Sup.M, -9);
    EXPECT_DOUBLE_EQ(d.Sup.N, 1);
    EXPECT_DOUBLE_EQ(d.Sup.F, sup.Fs);
    EXPECT_DOUBLE_EQ(d.Sup.As, sup.AsSup);
    EXPECT_EQ(d.Sup.N1, sup.N1Sup);
    EXPECT_EQ(d.Sup.D1, sup.D1Sup);
    EXPECT_TRUE(d.Sup.Verifica);
    EXPECT_DOUBLE_EQ(d.Inf.F, inf.Fi);
    EXPECT_EQ(d.Inf.N1, inf.N1Inf);
    EXPECT_DOUBLE_EQ(d.Corte.Q, 8);
    EXPECT_DOUBLE_EQ(d.Corte.Fq, corte.Fq);
    EXPECT_EQ(d.Corte.Ramas, corte.Ramas);
    EXPECT_DOUBLE_EQ(d.Corte.Separacion, corte.Separacion);
    // The weaker concrete of bar 1 needs more steel for the same moment.
    EXPECT_GT(Oraculo(140, 12, -2, 8).Fi, inf.Fi);

    // Bars that do not fit and a shear the section cannot take.
    e.MSup = -200;
    // Five times the 40 t that already exceeds a 20 x 47 section of concrete 175: 200000 / (20 x
    // 0.85 x 47) is about 250 kg/cm2.
    e.QCorte = 200;
    e.MCorte = 0;
    // The same s is passed again, so the second design starts from an object that holds the first
    // one's results.
    const shared::DisenoEstacion falla = shared::DisenaEstacion(s, f, m, e);
    EXPECT_FALSE(falla.Sup.Verifica);
    EXPECT_FALSE(falla.Corte.Verifica);
    // Split for the same reason as above: the digits of 16 would otherwise be read as part of the
    // escape.
    EXPECT_EQ(shared::TextoBarras(4, 16), "4\xF8" "16");
}

} // namespace
