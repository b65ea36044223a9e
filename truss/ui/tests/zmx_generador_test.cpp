#include "truss/core/zmx_generador.h"

#include "desktop/aplicacion.h"
#include "desktop/tests/generador_prueba.h"
#include "testdata/support/qt_application.h"

#include <gtest/gtest.h>

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

// Both spans, the depth and the rise: the depth must be above zero, the rise may be none or a sag.
TEST(GeneradorZmx, EveryNumberFieldReadsAsTheCheckDoes)
{
    const shared::DatosGenerador datos = zmx::GeneradorEstero();
    ASSERT_EQ(datos.entradas.size(), 2u);
    EXPECT_EQ(datos.entradas[0].rango.minimo, 0.01);
    EXPECT_EQ(datos.entradas[1].rango.minimo, -1000.0);
    prueba::CadaCampoLeeComoElCorrector(datos);
}

// Counts from 2 to 50 bays each way, lengths from a hundredth to a thousand metres, a rise up or
// down to a thousand: a number beyond is refused with the range, and nothing is written.
TEST(GeneradorZmx, EveryNumberFieldRefusesANumberBeyondItsRange)
{
    const std::string tramos = "escriba un n\xFAmero entero de 2 a 50";
    const std::string longitud = "escriba un n\xFAmero de 0.01 a 1000.00";
    const std::string flecha = "escriba un n\xFAmero de -1000.00 a 1000.00";
    prueba::CadaCampoRechazaLoQueSaleDeSuRango(zmx::GeneradorEstero(), {
        {"Nro Tramos X", "1", "Nro Tramos X \"1\": " + tramos},
        {"Nro Tramos X", "99", "Nro Tramos X \"99\": " + tramos},
        {"Nro Tramos Y", "51", "Nro Tramos Y \"51\": " + tramos},
        {"Nro Tramos Y", "0", "Nro Tramos Y \"0\": " + tramos},
        {"Tramo X", "0", "Tramo X \"0\": " + longitud},
        {"Tramo X", "1500", "Tramo X \"1500\": " + longitud},
        {"Tramo Y", "0.009", "Tramo Y \"0.009\": " + longitud},
        {"Altura Z", "0", "Altura Z \"0\": " + longitud},
        {"Altura Z", "1e4", "Altura Z \"1e4\": " + longitud},
        {"Flecha (X)", "-1000.01", "Flecha (X) \"-1000.01\": " + flecha},
        {"Flecha (X)", "2000", "Flecha (X) \"2000\": " + flecha},
        {"Ancho [m] del T-X 1", "-5", "Ancho [m] del T-X 1 \"-5\": " + longitud},
        {"Ancho [m] del T-Y 1", "1001", "Ancho [m] del T-Y 1 \"1001\": " + longitud},
    });
}

} // namespace
