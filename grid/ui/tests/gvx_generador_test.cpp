#include "grid/core/gvx_generador.h"

#include "desktop/aplicacion.h"
#include "desktop/tests/generador_prueba.h"
#include "testdata/support/qt_application.h"

#include <gtest/gtest.h>

namespace {

const auto* const environment = testsupport::kQtApplication<shared::TAplicacion>;

TEST(GeneradorGvx, EveryNumberFieldReadsAsTheCheckDoes)
{
    prueba::CadaCampoLeeComoElCorrector(gvx::GeneradorEmparrillado());
}

// Counts from 1 to 25 spans along X and 60 along Y, lengths from a hundredth to a thousand metres:
// a number beyond is refused with the range, and nothing is written.
TEST(GeneradorGvx, EveryNumberFieldRefusesANumberBeyondItsRange)
{
    const std::string longitud = "escriba un n\xFAmero de 0.01 a 1000.00";
    prueba::CadaCampoRechazaLoQueSaleDeSuRango(gvx::GeneradorEmparrillado(), {
        {"Nro de Tramos X", "99", "Nro de Tramos X \"99\": escriba un n\xFAmero entero de 1 a 25"},
        {"Nro de Tramos X", "0", "Nro de Tramos X \"0\": escriba un n\xFAmero entero de 1 a 25"},
        {"Nro de Tramos Y", "61", "Nro de Tramos Y \"61\": escriba un n\xFAmero entero de 1 a 60"},
        {"Nro de Tramos Y", "-1", "Nro de Tramos Y \"-1\": escriba un n\xFAmero entero de 1 a 60"},
        {"Tramo X", "0", "Tramo X \"0\": " + longitud},
        {"Tramo X", "1000.01", "Tramo X \"1000.01\": " + longitud},
        {"Tramo Y", "0.001", "Tramo Y \"0.001\": " + longitud},
        {"Tramo Y", "3000", "Tramo Y \"3000\": " + longitud},
        {"Ancho [m] del T-X 1", "0", "Ancho [m] del T-X 1 \"0\": " + longitud},
        {"Ancho [m] del T-Y 1", "12345", "Ancho [m] del T-Y 1 \"12345\": " + longitud},
    });
}

} // namespace
