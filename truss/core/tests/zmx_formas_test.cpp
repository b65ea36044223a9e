/*
 * Checks that each accepted way of writing a data line is read without errors and stores the right
 * values. Every row of a table holds some lines of text and a function that inspects the result.
 * The single test body adds those lines to the pyramid's text, has the fixture correct the whole,
 * requires that no error was reported, and then hands the model and the in-memory tables to the
 * row's function. Expected counts therefore include what the pyramid itself contributes.
 */
#include "truss/core/tests/zmx_chequeo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using prueba::ChequeoZmx;
using prueba::Piramide;

// One accepted form of a section's data line, checked after the pyramid, and what it leaves in
// the model and the tables.
struct Forma {
    // A digit in the name counts the fields on the line under test, so "Nodos4" is a number and
    // three coordinates.
    std::string nombre;
    std::vector<std::string> lineas;
    std::function<void(const zmx::TKantra&, const prueba::TablasMemoria&)> efecto;
};

// WithParamInterface adds only the parameter, because the test base class already comes through
// ChequeoZmx; TestWithParam would bring in a second one.
class FormasZmx : public ChequeoZmx, public ::testing::WithParamInterface<Forma> {
protected:
    // The profile has to be in the table before the text is corrected, since the row "2 3 7" gives
    // only group 3 and code 7 and takes its area from here.
    FormasZmx() { tablas.perfiles[{ 3, 7 }] = 12.5; }
};

TEST_P(FormasZmx, SeLeeSinErrores)
{
    std::vector<std::string> texto = Piramide();
    texto.insert(texto.end(), GetParam().lineas.begin(), GetParam().lineas.end());
    Corrige(texto);
    // Neither expectation stops the test, so the row's function runs even after reported errors
    // and may look up an item that was not stored.
    EXPECT_EQ(LineasError(), std::vector<std::string> {});
    EXPECT_EQ(ErroresDefinicion(), 0);
    GetParam().efecto(modelo, tablas);
}

// Model arrays are indexed by position, not by the number written in the text; a number that is
// not found gives 0.
int Nodo(const zmx::TKantra& m, int n) { return m.BuscaNodo(static_cast<std::uint16_t>(n)); }
int Barra(const zmx::TKantra& m, int n) { return m.BuscaBarra(static_cast<std::uint16_t>(n)); }

const Forma kFormas[] = {
    { "Variables2", { "Variables", "X1 2.5", "Nodos", "6 X1 0 0" },
        [](const auto& m, const auto&) { EXPECT_FLOAT_EQ(m.NodoX[Nodo(m, 6)], 2.5f); } },
    { "Nodos4", { "Unidades", "L 100", "Nodos", "6 100 250 300" },
        [](const auto& m, const auto&) {
            const int n = Nodo(m, 6);
            // "L 100" means 100 text units to the metre, so 100, 250 and 300 become 1, 2.5 and 3.
            EXPECT_FLOAT_EQ(m.NodoX[n], 1.0f);
            EXPECT_FLOAT_EQ(m.NodoY[n], 2.5f);
            EXPECT_FLOAT_EQ(m.NodoZ[n], 3.0f);
        } },
    { "Barras3", { "Barras", "5 1 2" },
        [](const auto& m, const auto&) {
            const int b = Barra(m, 5);
            EXPECT_FLOAT_EQ(m.BarraDimr[b], 1.0f);
            EXPECT_EQ(m.BarraDiml[b], 0);
        } },
    { "Barras4", { "Barras", "5 1 2 0.7", "6 2 3 0" },
        [](const auto& m, const auto&) {
            EXPECT_FLOAT_EQ(m.BarraDimr[Barra(m, 5)], 0.7f);
            EXPECT_EQ(m.BarraDiml[Barra(m, 5)], 0);
            // A fourth field of 0 sets BarraDiml, whereas 0.7 goes to BarraDimr and leaves
            // BarraDiml at 0.
            EXPECT_EQ(m.BarraDiml[Barra(m, 6)], 1);
        } },
    { "Restricciones4", { "Restricciones", "5 1 0 1" },
        [](const auto& m, const auto&) { EXPECT_EQ(m.ApoyoCod[m.NumApoyos], 5); } },
    { "Restricciones7", { "Unidades", "L 100", "Restricciones", "5 1 1 1 1 2 3" },
        [](const auto& m, const auto&) { EXPECT_FLOAT_EQ(m.Cedimientos.CZ[m.NumApoyos], 0.03f); } },
    { "Restricciones10", { "Unidades", "F 1000", "Restricciones", "5 1 0 0 0 0 0 1000 2000 3000" },
        [](const auto& m, const auto&) { EXPECT_FLOAT_EQ(m.Resortes.KY[m.NumApoyos], 2.0f); } },
    { "Materiales3", { "Materiales", "2 2e6 2.4" },
        [](const auto& m, const auto&) {
            // Without a type field the type is the character '0', not a null character.
            EXPECT_EQ(m.Materiales.Tipo[2], '0');
            EXPECT_FLOAT_EQ(m.Materiales.Pe[2], 2.4f);
        } },
    { "Materiales5", { "Unidades", "F 1000", "L 100", "Materiales", "2 2,100,000kg/cm^2 7.8t/m^3 A 2,400kg/cm^2" },
        [](const auto& m, const auto&) {
            EXPECT_EQ(m.Materiales.Tipo[2], 'A');
            // Commas separate thousands, and units written on a value are converted: 2,100,000
            // kg/cm^2 is 2100 t over 0.0001 m^2, or 2.1e7 t/m^2. The density, already in t/m^3,
            // stays 7.8 despite the F and L lines.
            EXPECT_FLOAT_EQ(m.Materiales.E[2], 2.1e7f);
            EXPECT_FLOAT_EQ(m.Materiales.Pe[2], 7.8f);
            EXPECT_FLOAT_EQ(m.Materiales.SFl[2], 24000.0f);
        } },
    { "Secciones2", { "Unidades", "L 100", "Secciones", "2 12.5" },
        [](const auto& m, const auto&) { EXPECT_FLOAT_EQ(m.Secciones.F[2], 0.00125f); } },
    { "Secciones3", { "Secciones", "2 3 7" },
        [](const auto& m, const auto&) {
            // The table's 12.5 is in cm^2: 12.5 / 10000 = 0.00125 m^2.
            EXPECT_FLOAT_EQ(m.Secciones.F[2], 0.00125f);
            EXPECT_EQ(m.Secciones.Grupo[2], 3);
            EXPECT_EQ(m.Secciones.Codigo[2], 7);
        } },
    { "Secciones4", { "Secciones", "2 4 0 0.003" },
        [](const auto& m, const auto&) {
            EXPECT_FLOAT_EQ(m.Secciones.F[2], 0.003f);
            EXPECT_EQ(m.Secciones.Grupo[2], 4);
        } },
    { "AsignaS2y3", { "Secciones", "2 0.002", "Asigna.S", "2 2", "3 4 2" },
        [](const auto& m, const auto&) {
            // "2 2" gives section 2 to bar 2 alone and "3 4 2" to bars 3 through 4; bar 1 keeps
            // section 1.
            EXPECT_EQ(m.BarraSec[Barra(m, 1)], 1);
            EXPECT_EQ(m.BarraSec[Barra(m, 2)], 2);
            EXPECT_EQ(m.BarraSec[Barra(m, 4)], 2);
        } },
    { "AsignaM2y3", { "Materiales", "2 2e6 2.4", "Asigna.M", "2 2", "3 4 2" },
        [](const auto& m, const auto&) {
            EXPECT_EQ(m.BarraMat[Barra(m, 1)], 1);
            EXPECT_EQ(m.BarraMat[Barra(m, 3)], 2);
        } },
    { "EstadoYPesoPropio", { "Estado", "2", "Peso.P", "-Z" },
        [](const auto& m, const auto& t) {
            EXPECT_EQ(m.EstadoActual, 2);
            double pz = 0;
            for (const auto& c : t.CANE)
                if (c.ESTA == 2)
                    pz += c.CARZ;
            double largo = 0;
            for (int b = 1; b <= m.NumBarras; ++b)
                largo += m.LongBarra(b);
            // Each bar's weight is split between its end nodes, so the sum over nodes must equal
            // density 7.85 times area 0.001 times total length, downwards.
            EXPECT_NEAR(pz, -7.85 * 0.001 * largo, 1e-6);
        } },
    { "CargasN4y5", { "Unidades", "F 1000", "Cargas.N", "1 1000 0 0", "2 4 0 500 0" },
        [](const auto&, const auto& t) {
            // One load comes from the pyramid, one from node 1 and three from the range of nodes 2
            // to 4. "F 1000" turns 1000 into 1 and 500 into 0.5.
            ASSERT_EQ(t.CANE.size(), 5u);
            EXPECT_EQ(t.CANE[1].CARX, 1.0);
            EXPECT_EQ(t.CANE[4].CARY, 0.5);
        } },
    { "Hipotesis2a10", { "Hipotesis", "2 1 2 3 4 5 6 7 8 9" },
        [](const auto& m, const auto&) {
            EXPECT_EQ(m.NumHipotesis, 2);
            // The first field is the hypothesis and the factors follow from state 1, so the tenth
            // field lands at state 9.
            EXPECT_FLOAT_EQ(m.FactorHip[2][9], 9.0f);
        } },
    { "SacaBarrasYNodos", { "Nodos", "6 9 9 9", "Barras", "5 1 2", "Barras(-)", "5", "Nodos(-)", "6" },
        [](const auto& m, const auto&) {
            EXPECT_EQ(m.NumBarras, 4);
            EXPECT_EQ(m.NumNodos, 5);
        } },
    { "Calculo1", { "C\xE1lculo", "1" },
        [](const auto& m, const auto&) {
            // Zero iterations selects a first-order calculation.
            EXPECT_EQ(m.MaxIteraciones, 0);
            EXPECT_DOUBLE_EQ(m.Convergencia.tolerance, 0.01);
        } },
    { "Calculo2", { "C\xC1LCULO", "2 0.05" },
        [](const auto& m, const auto&) {
            EXPECT_EQ(m.MaxIteraciones, 25);
            // The tolerance is written as a percentage: 0.05 / 100 = 0.0005.
            EXPECT_DOUBLE_EQ(m.Convergencia.tolerance, 0.0005);
        } },
    { "GNodos5", { "Nodos", "10 0 0 5", "20 10 0 5", "G.Nodos", "10 20 4 12 2" },
        [](const auto& m, const auto&) {
            const int n = Nodo(m, 14);
            // Stops here if the node is missing, before index 0 is read. Four nodes numbered 12,
            // 14, 16 and 18 divide x from 0 to 10 into five parts, which puts node 14 at 4.
            ASSERT_GT(n, 0);
            EXPECT_FLOAT_EQ(m.NodoX[n], 4.0f);
        } },
    { "GBarras7", { "G.Barras", "1 2 1 1 2 7 1" },
        [](const auto& m, const auto&) {
            EXPECT_EQ(m.BarraNro[Barra(m, 8)], 8);
            // Two bars numbered 7 and 8 join the pyramid's four.
            EXPECT_EQ(m.NumBarras, 6);
        } },
    { "Dimensionamiento1", { "Dimensionamiento", "3" },
        [](const auto& m, const auto&) { EXPECT_EQ(m.ParAcero.NORM, 3); } },
    { "Dimensionamiento2YUnionesYHipotesisD",
        { "Dimensionamiento", "1 12", "Uniones", "1 2400kg/cm^2 0.0 10.0 0.1 2 1", "Hipotesis.D", "1.333" },
        [](const auto& m, const auto&) {
            EXPECT_EQ(m.ParAcero.VEXT, 12);
            // The unit on the value is enough without a Unidades section: 2400 kg/cm^2 is 24000
            // t/m^2.
            EXPECT_DOUBLE_EQ(m.ParAcero.TAUB, 24000);
            EXPECT_DOUBLE_EQ(m.ParAcero.HOLG, 0.1);
            EXPECT_EQ(m.ParAcero.CARB, 2);
            EXPECT_EQ(m.ParAcero.SECC, 1);
            EXPECT_FLOAT_EQ(m.FactorHipAcero[1], 1.333f);
        } },
    { "UnidadesG", { "Unidades", "G 1", "Variables", "A RAD", "B 90GRAD", "Nodos", "6 A B 0" },
        [](const auto& m, const auto&) {
            // The text is in degrees: one radian is 57.3 of them, one degree is 1.
            EXPECT_FLOAT_EQ(m.NodoX[Nodo(m, 6)], static_cast<float>(180.0 / 3.141592653589793));
            EXPECT_FLOAT_EQ(m.NodoY[Nodo(m, 6)], 90.0f);
        } },
};

// GoogleTest accepts only unique names made of letters, digits and underscores, so every nombre
// must keep to that.
INSTANTIATE_TEST_SUITE_P(Zmx, FormasZmx, ::testing::ValuesIn(kFormas),
    [](const ::testing::TestParamInfo<Forma>& i) { return i.param.nombre; });

} // namespace
