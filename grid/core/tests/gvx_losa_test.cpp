/*
 * Takes the sample project LOSA.GVX from text to results. The checker reads the text into the
 * model and load tables, and the calculation then works on that same data. The checks on report
 * and converted values therefore come first, and the reactions are compared with loads worked out
 * by hand.
 */
#include "grid/core/gvx_corrida.h"

#include "grid/core/tests/corrector_grid.h"
#include "testdata/support/entorno_prueba.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

using gvxtest::ChequeoGvx;

const std::string Ejemplo = std::string(KTX_SOURCE_DIR) + "/examples/LOSA.GVX";

// Meets the progress interface with empty bodies, so that EjecutaCalculo can run without a
// display.
class SinProgreso : public platform::ProgressBox {
public:
    void Muestra(const std::string&) override { }
    void MuestraPaso(const std::string&) override { }
    void Cierra() override { }
};

TEST_F(ChequeoGvx, LosaExampleChecksWithoutErrorsAndCalculates)
{
    const shared::TextoLineas texto = shared::LeeTextoProyecto(Ejemplo);
    ASSERT_EQ(texto.NumLineas(), 77u);
    EXPECT_EQ(texto.Linea(0), "* GVX-EMPARRILADO");

    const auto estado = corrector.Corregir(ocupado, texto, informe);
    // The result is optional and must be present before it is dereferenced below.
    ASSERT_TRUE(estado.has_value());
    EXPECT_EQ(*estado, 5);
    for (const auto& m : informe.mensajes)
        EXPECT_NE(m.estilo, shared::EstiloError) << m.texto;
    const std::vector<std::string> textos = informe.Textos();
    // The range needs a report of at least ten lines. The \xF3 escapes are single Latin-1 bytes,
    // and each ends at the following n or g because neither is a hex digit.
    const std::vector<std::string> resumen(textos.end() - 10, textos.end());
    EXPECT_EQ(resumen, (std::vector<std::string> { "", "RESUMEN", "Nodos              : 6", "Barras             : 7",
                           "Nodos Restringidos : 5", "", "0 - Errores en la definici\xF3n", "0 - Errores l\xF3gicos", "",
                           "SIN ERRORES, Puede calcular la estructura" }));
    // The two loops give the node line six times, the inner loop fastest.
    EXPECT_EQ(DeLinea(18), (std::vector<std::string> { "[1] [0] [0] ", "[2] [400] [0] ", "[3] [800] [0] ",
                               "[4] [0] [300] ", "[5] [400] [300] ", "[6] [800] [300] " }));
    EXPECT_EQ(copias, 1);

    // Centimetres and kilograms became metres and tonnes.
    EXPECT_FLOAT_EQ(modelo.NodoX[6], 8.0f);
    EXPECT_FLOAT_EQ(modelo.NodoY[6], 3.0f);
    // One kg/cm2 is 0.001 t over 0.0001 m2, or 10 t/m2, so 2.1e6 corresponds to 210000 kg/cm2.
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].E, 2.1e6f);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].G, 9e5f);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].Br, 1400.0f);
    EXPECT_EQ(modelo.Materiales.Mat[1].Tipo, 'H');
    EXPECT_NEAR(modelo.Secciones.Sec[1].J, 0.2 * 0.4 * 0.4 * 0.4 / 12, 1e-9);
    EXPECT_NEAR(modelo.Secciones.Sec[1].Jt, 0.000743333, 1e-8);
    EXPECT_EQ(modelo.Secciones.Sec[2].Tipo, 'T');
    // The code adds 4 for Z, 2 for YZ and 1 for XZ: 7 is a fixed support, 4 holds Z alone.
    EXPECT_EQ(modelo.ApoyoCod[1], 7);
    EXPECT_EQ(modelo.ApoyoCod[4], 4);
    ASSERT_EQ(tablas.CAR.size(), 2u);
    EXPECT_DOUBLE_EQ(tablas.CAR.at(1).Vqu1, 2.0);
    EXPECT_DOUBLE_EQ(tablas.CAR.at(1).Angulo, -std::numbers::pi);
    EXPECT_DOUBLE_EQ(tablas.CAR.at(2).Vqu1, 1.5);
    ASSERT_EQ(tablas.CANE.size(), 1u);
    EXPECT_DOUBLE_EQ(tablas.CANE[0].CARX, 0.5);
    EXPECT_EQ(modelo.NumHipotesis, 3);
    // The first index is the hypothesis and the second the load state, both counted from 1.
    EXPECT_FLOAT_EQ(modelo.FactorHip[3][2], 1.6f);

    testsupport::EntornoPrueba entorno;
    entorno.estado = shared::EstadoProyecto;
    SinProgreso progreso;
    shared::EjecutaCalculo(*gvx::ProgramaDeCalculo(calculo, tablas), entorno, progreso, ocupado);
    EXPECT_EQ(entorno.estado, shared::EstadoCalculado);
    EXPECT_TRUE(entorno.mensajes.empty());
    EXPECT_EQ(tablas.guardados, 1);
    // Vertical equilibrium: the reactions carry the loads of each hypothesis: 2 t/m on three bars
    // of 3 m and 1.5 t on bar 6, both of sense -Z, against 0.5 t along +Z on node 5.
    const double cargas[] = { 18.0, 18.0 + 1.5 - 0.5, 1.2 * 18.0 + 1.6 * (1.5 - 0.5) };
    // The expected totals are 18, 19 and 21.6 + 1.6 = 23.2 t. Hypotheses count from 1 but the
    // array from 0, hence h - 1.
    for (int h = 1; h <= 3; ++h) {
        double suma = 0;
        for (int r = 1; r <= modelo.NumApoyos; ++r)
            suma += modelo.Reacciones.RZ(h, r);
        // Only the size of the sum is compared, so the sign convention of the reactions is not
        // tested here.
        EXPECT_NEAR(std::fabs(suma), cargas[h - 1], 1e-5) << h;
    }
}

} // namespace
