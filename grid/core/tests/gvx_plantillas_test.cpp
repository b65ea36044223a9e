/*
 * Checks the text templates offered for new project sections, first line by line and then by use.
 * The second test joins them with a few handwritten lines into a whole project and passes it
 * through the checker, so a template and the parser cannot drift apart unnoticed. Variables,
 * nodes, materials and sections come before the lines that refer to them.
 */
#include "grid/core/gvx_plantillas.h"

#include "grid/core/tests/corrector_grid.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using gvxtest::ChequeoGvx;

// Appends copies in order. The two arguments must be different vectors, since inserting a vector's
// own range into itself is undefined.
void Agrega(std::vector<std::string>& texto, const std::vector<std::string>& lineas)
{
    texto.insert(texto.end(), lineas.begin(), lineas.end());
}

TEST(PlantillasGvx, TwoDefaultUniformLoadsThenFin)
{
    std::vector<std::string> l;
    const auto valores = gvx::ValoresCargaIniciales(gvx::CargaUniformeP);
    // The first argument asks for the section heading and column line, so only the first load of a
    // group passes true.
    Agrega(l, gvx::LineasCarga(true, 1, gvx::CargaUniformeP, valores, 0));
    Agrega(l, gvx::LineasCarga(false, 2, gvx::CargaUniformeP, valores, 0));
    Agrega(l, gvx::FinCargas(true));
    EXPECT_EQ(l, (std::vector<std::string> { "Cargas", "*  Nro    Tipo  (l1) (l2) (q1) (q2) (sentido)",
                     "   1       1               1       +Z", "   2       1               1       +Z", "" }));
    EXPECT_EQ(gvx::FinCargas(false).size(), 2u);
    EXPECT_EQ(gvx::FinSecciones(false).size(), 5u);
}

TEST_F(ChequeoGvx, TemplateLinesCheckWithoutErrors)
{
    std::vector<std::string> t;
    // A stands for 4 in the node lines below, which puts nodes 2 and 3 at x = 4.
    t.insert(t.end(), { "Variables", "A 4" });
    Agrega(t, gvx::CabeceraSeccion(gvx::SecNodos));
    t.push_back("1 0 0");
    t.push_back("2 A 0");
    t.push_back("3 A 3");
    Agrega(t, gvx::CabeceraSeccion(gvx::SecBarras));
    t.insert(t.end(), { "1 1 2", "2 2 3" });
    Agrega(t, gvx::CabeceraSeccion(gvx::SecRestricciones));
    t.push_back("1 1 1 1");
    Agrega(t, gvx::LineasMaterial(true, 1, gvx::MaterialHormigon));
    Agrega(t, gvx::LineasMaterial(false, 2, gvx::MaterialAcero));
    Agrega(t, gvx::LineasMaterial(false, 3, gvx::MaterialMadera));
    Agrega(t, gvx::FinMateriales(true));
    // The type also serves as a counter: type 0 brings the heading, and tipo + 1 numbers the
    // sections 1 to 3.
    for (int tipo : { gvx::SeccionRectangular, gvx::SeccionCircular, gvx::SeccionT })
        Agrega(t, gvx::LineasSeccion(tipo == 0, tipo + 1, tipo, gvx::ValoresSeccionIniciales(tipo)));
    Agrega(t, gvx::FinSecciones(true));
    // Both lines give a range of bars and then the number assigned: bars 1 to 2 take material 1
    // and section 3.
    t.insert(t.end(), { "Asigna.M", "1 2 1", "Asigna.S", "1 2 3" });
    for (int tipo = 0; tipo <= 4; ++tipo)
        Agrega(t, gvx::LineasCarga(tipo == 0, tipo + 1, tipo, gvx::ValoresCargaIniciales(tipo), 1));
    t.insert(t.end(), { "Estado", "1" });
    Agrega(t, gvx::CabeceraSeccion(gvx::SecCargasB));
    t.push_back("1 2 1");
    Agrega(t, gvx::CabeceraSeccion(gvx::SecCargasN));
    t.push_back("3 1 0 0");
    t.insert(t.end(), { "Hipotesis", "1 1" });

    EXPECT_EQ(Corrige(t), 5);
    for (const auto& m : informe.mensajes)
        EXPECT_NE(m.estilo, shared::EstiloError) << m.texto;
    // Stops the test here if a material is absent, before the entries are indexed.
    ASSERT_EQ(modelo.Materiales.Num, 3);
    EXPECT_EQ(modelo.Materiales.Mat[1].Tipo, 'H');
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].E, 3e6f);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].Br, 1750.0f);
    EXPECT_EQ(modelo.Materiales.Mat[2].Tipo, '0');
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[3].E, 3e5f);
    ASSERT_EQ(modelo.Secciones.Num, 3);
    // For a radius of 0.25 m the torsion constant is pi r^4 / 2, about 0.006136, twice the bending
    // inertia on the next line.
    EXPECT_NEAR(modelo.Secciones.Sec[2].Jt, std::numbers::pi / 2 * std::pow(0.25, 4), 1e-9);
    EXPECT_NEAR(modelo.Secciones.Sec[2].J, std::numbers::pi / 4 * std::pow(0.25, 4), 1e-9);
    EXPECT_EQ(modelo.Secciones.Sec[3].Tipo, 'T');
    EXPECT_EQ(modelo.BarraSec[2], 3);
    // Load types 0 to 4 were numbered 1 to 5, and the table is looked up by that number, so at(2)
    // is type 1.
    ASSERT_EQ(tablas.CAR.size(), 5u);
    EXPECT_DOUBLE_EQ(tablas.CAR.at(2).Lon1, 10);
    EXPECT_DOUBLE_EQ(tablas.CAR.at(2).Vqu2, 2);
    EXPECT_DOUBLE_EQ(tablas.CAR.at(4).Angulo, 1); // plane XZ
}

} // namespace
