#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "structure/lang/campos.h"
#include "structure/lang/tests/corrector_fixture.h"

namespace {

using langtest::ChequeoKtx;
using testsupport::Numero;

// A field that does not read as exactly what was typed fails, and a line of its own says which
// field and why, in words a user can act on.
TEST_F(ChequeoKtx, AFieldThatIsNotWhatWasTypedSaysWhy)
{
    struct Caso {
        std::vector<std::string> antes;
        const char* linea;
        std::vector<std::string> informe;
    };
    const std::vector<Caso> casos = {
        // A typo: letters after a number read as a variable that has no value.
        { { "Nodos", "1 0 0" }, "2 6a 0", { "[2] [???] [0] ", "Campo 2 \"6A\": la variable A no tiene valor" } },
        { { "Nodos" }, "1 1,5 0", { "[1] [???] [0] ", "Campo 2 \"1,5\": la coma no separa decimales, escriba \"1.5\"" } },
        { { "Nodos" }, "1 1,2.5 0",
            { "[1] [???] [0] ", "Campo 2 \"1,2.5\": la coma no separa decimales ni campos, use un punto o un blanco" } },
        { { "Nodos" }, "1 7% 0", { "[1] [???] [0] ", "Campo 2 \"7%\": el signo \"%\" no se conoce" } },
        { { "Nodos" }, "1 $A 0", { "[1] [???] [0] ", "Campo 2 \"$A\": el signo \"$\" no se conoce" } },
        { { "Nodos" }, "1 LARGO 0", { "[1] [???] [0] ", "Campo 2 \"LARGO\": el nombre \"LARGO\" no se conoce" } },
        { { "Nodos" }, "1 (1+2 0", { "[1] [???] [0] ", "Campo 2 \"(1+2\": falta cerrar un par\xE9ntesis" } },
        { { "Nodos" }, "1 2* 0", { "[1] [???] [0] ", "Campo 2 \"2*\": la expresi\xF3n est\xE1 incompleta" } },
        { { "Nodos" }, "1 1.5.2 0", { "[1] [???] [0] ", "Campo 2 \"1.5.2\": no se entiende desde \".2\"" } },
        { { "Nodos" }, "1 1E+ 0", { "[1] [???] [0] ", "Campo 2 \"1E+\": n\xFAmero mal escrito" } },
        { { "Nodos" }, "1 1/0 0", { "[1] [???] [0] ", "Campo 2 \"1/0\": divisi\xF3n por cero" } },
        { { "Nodos" }, "1 1E400 0", { "[1] [???] [0] ", "Campo 2 \"1E400\": el valor es demasiado grande" } },
        { { "Nodos" }, "1 2.5! 0",
            { "[1] [???] [0] ", "Campo 2 \"2.5!\": factorial de un n\xFAmero negativo o con decimales" } },
        { { "Nodos" }, "1 SQRT(0-4) 0",
            { "[1] [???] [0] ",
                "Campo 2 \"SQRT(0-4)\": operaci\xF3n imposible (ra\xEDz o logaritmo de un negativo, potencia de cero o "
                "de un negativo)" } },
        { { "Nodos" }, "2.5 0 0", { "[entero>0] [0] [0] ", "Campo 1 \"2.5\": debe ser un n\xFAmero entero" } },
        // A fraction below zero is no whole number either: -1.5 never reads as -1.
        { { "Nodos" }, "LOOP I -1.5 2", { "\"LOOP\" \"I\" [entero>0] [2] ", "Campo 3 \"-1.5\": debe ser un n\xFAmero entero" } },
        { { "Nodos" }, "1 0 0 2", { "[1] [0] [0] [0/1] ", "Campo 4 \"2\": debe ser 0 o 1" } },
        { { "Materiales" }, "1 2E6 0 5 100",
            { "[1] [2000000] [0] [???] [100] ", "Campo 4 \"5\": debe ser un texto, no un n\xFAmero" } },
        // Every failed field of the line has its reason, in the order of the fields.
        { { "Nodos" }, "X 1,5 Q",
            { "[entero>0] [???] [???] ", "Campo 1 \"X\": la variable X no tiene valor",
                "Campo 2 \"1,5\": la coma no separa decimales, escriba \"1.5\"",
                "Campo 3 \"Q\": la variable Q no tiene valor" } },
    };
    for (const Caso& c : casos) {
        std::vector<std::string> texto = c.antes;
        texto.push_back(c.linea);
        EXPECT_EQ(Corrige(texto), 2) << c.linea;
        const int n = static_cast<int>(texto.size());
        EXPECT_EQ(DeLinea(n), c.informe) << c.linea;
        // The field failed: nothing of the line reached the model, so no unrelated error follows.
        EXPECT_EQ(modelo.NumNodos, c.antes.size() == 2 ? 1 : 0) << c.linea;
        // One error for the line, however many reasons it has; every reason is an error line.
        const auto textos = informe.Textos();
        EXPECT_NE(std::find(textos.begin(), textos.end(), "1 - Errores en la definici\xF3n"), textos.end()) << c.linea;
        for (const auto& m : informe.mensajes)
            if (m.texto.starts_with(Numero(n) + "Campo"))
                EXPECT_EQ(m.estilo, shared::EstiloError) << m.texto;
    }
}

// What a valid text writes reads as it did before: expressions, units, variables and loops.
TEST_F(ChequeoKtx, WhatWasTypedAndDefinedStillReads)
{
    ASSERT_EQ(Corrige({ "Variables", "A 2", "Nodos", "LOOP I 1 2", "I 6A*I 0", "3 5CM 2PI", "4 -1,500 SQRT(16)" }), 2);
    ASSERT_EQ(modelo.NumNodos, 4);
    EXPECT_FLOAT_EQ(modelo.NodoX[1], 12.0f);
    EXPECT_FLOAT_EQ(modelo.NodoX[2], 24.0f);
    EXPECT_FLOAT_EQ(modelo.NodoX[3], 0.05f);
    EXPECT_FLOAT_EQ(modelo.NodoY[3], static_cast<float>(2 * 3.141592653589793));
    EXPECT_FLOAT_EQ(modelo.NodoX[4], -1500.0f);
    EXPECT_FLOAT_EQ(modelo.NodoY[4], 4.0f);
    // The nodes without bars are the only errors.
    const auto textos = informe.Textos();
    EXPECT_NE(std::find(textos.begin(), textos.end(), "0 - Errores en la definici\xF3n"), textos.end());
}

// Each field of a line is reported as the writers write its value, and kept as that value, however
// it was typed: plain, signed, with zeros before it or after its point, with an exponent; in each
// type of field a node line has (a whole number, two values and a flag).
TEST_F(ChequeoKtx, EveryFieldIsReportedAsItsValueIsWritten)
{
    const std::vector<std::string> numeros { "7", "007", "+7", "7.0", "7E0", "70E-1" };
    const std::vector<std::string> valores { "0", "-0", "00", "-12", "+5", "2.50", "2.5", "1E2", "0.5", "-0.001", "300",
        "-242.71", "1234.5678", "-07" };
    const std::vector<std::string> banderas { "0", "1", "-0", "00", "01", "+1", "1.0", "1E0" };
    const auto valor = [](const std::string& texto) {
        double v = 0;
        EXPECT_TRUE(shared::EsNumeroSimple(texto, &v)) << texto;
        return v;
    };
    for (std::size_t i = 0; i < valores.size(); ++i) {
        const std::string& numero = numeros[i % numeros.size()];
        const std::string& x = valores[i];
        const std::string& y = valores[(i + 3) % valores.size()];
        const std::string& bandera = banderas[i % banderas.size()];
        const std::string linea = numero + " " + x + " " + y + " " + bandera;
        Corrige({ "Nodos", linea });
        const std::string esperado = "[" + shared::TextoEntero(valor(numero)) + "] [" + shared::TextoGeneral(valor(x))
            + "] [" + shared::TextoGeneral(valor(y)) + "] [" + shared::TextoEntero(valor(bandera)) + "] ";
        EXPECT_EQ(DeLinea(2), std::vector<std::string> { esperado }) << linea;
        ASSERT_EQ(modelo.NumNodos, 1) << linea;
        EXPECT_EQ(modelo.NodoNro[1], 7) << linea;
        EXPECT_EQ(modelo.NodoX[1], static_cast<float>(valor(x))) << linea;
        EXPECT_EQ(modelo.NodoY[1], static_cast<float>(valor(y))) << linea;
    }
}

// A value the tables cannot keep is refused on its line, in the user's words; the check then ends
// as any check with errors, and the tables never see it.
TEST_F(ChequeoKtx, AValueTheTablesCannotHoldIsRefusedOnItsLine)
{
    struct Caso {
        std::vector<std::string> texto;
        std::string mensaje;
    };
    const std::vector<Caso> casos = {
        { { "Unidades", "L 100", "Nodos", "3 1E8 0" }, "La coordenada X del nodo 3 es demasiado grande" },
        { { "Nodos", "3 0 -1E6" }, "La coordenada Y del nodo 3 es demasiado grande" },
        { { "Materiales", "1 1E30 0" }, "El m\xF3" "dulo E del material 1 es demasiado grande" },
        { { "Materiales", "1 2E6 1E6" }, "El coeficiente t\xE9rmico del material 1 es demasiado grande" },
        { { "Materiales", "1 2E6 0 H 1E7 4200" }, "El valor Br del material 1 es demasiado grande" },
        { { "Secciones", "2 R 1E5 2" }, "El \xE1rea F de la secci\xF3n 2 es demasiado grande" },
        { { "Nodos", "1 0 0", "Barras", "1 1 1 1E9" }, "El coeficiente de longitud de la barra 1 es demasiado grande" },
        { { "Nodos", "1 0 0", "Restricciones", "1 1 1 1 0 0 0 1E20 0 0" },
            "El resorte X del nodo 1 es demasiado grande" },
        { { "Nodos", "1 0 0", "Restricciones", "1 1 1 1 1E20 0 0" }, "El cedimiento X del nodo 1 es demasiado grande" },
        { { "Nodos", "1 0 0", "Restricciones", "1 1 1 1 0 0 1E20" }, "El cedimiento G del nodo 1 es demasiado grande" },
        { { "Nodos", "1 0 0", "Restricciones", "1 1 1 1 0 0 0 0 0 1E20" },
            "El resorte G del nodo 1 es demasiado grande" },
        { { "Cargas", "4 1 1E20 -Y" }, "El valor q1 de la carga 4 es demasiado grande" },
        { { "Cargas", "4 3 50 1 1E9" }, "La direcci\xF3n de la carga 4 es demasiado grande" },
        { { "Nodos", "1 0 0", "Estado", "1", "Cargas.N", "1 1E20 0 0" }, "La fuerza X del nodo 1 es demasiado grande" },
        // A value that only its units make infinite.
        { { "Unidades", "F 1E-8", "Nodos", "1 0 0", "Estado", "1", "Cargas.N", "1 0 0 1E301" },
            "El momento del nodo 1 es demasiado grande" },
        { { "Hipotesis", "1 1 1E9" }, "El factor del estado 2 en la hip\xF3tesis 1 es demasiado grande" },
        { { "Hipotesis", "1 1", "Sismo", "1 1E6 1 1 1 1" },
            "El valor Z del sismo de la hip\xF3tesis 1 es demasiado grande" },
        { { "Hipotesis", "1 1", "Hipotesis.A", "2 1E9" },
            "El factor del acero de la hip\xF3tesis 1 es demasiado grande" },
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Corrige(c.texto), 2) << c.mensaje;
        const int n = static_cast<int>(c.texto.size());
        const std::vector<std::string> lineas = DeLinea(n);
        ASSERT_EQ(lineas.size(), 2u) << c.mensaje;
        EXPECT_EQ(lineas[1], c.mensaje);
        for (const auto& m : informe.mensajes)
            if (m.texto == Numero(n) + c.mensaje)
                EXPECT_EQ(m.estilo, shared::EstiloError);
    }
    // Nothing of a refused line reaches the model or the load tables.
    Corrige({ "Nodos", "1 0 0", "2 1E7 0", "Cargas", "4 1 1E20 -Y", "Estado", "1", "Cargas.N", "1 1E20 0 0" });
    EXPECT_EQ(modelo.NumNodos, 1);
    EXPECT_TRUE(tablas.CAR.empty());
    EXPECT_TRUE(tablas.CANE.empty());
    // Values at the edge of their fields still pass, as the model keeps them (in single precision).
    EXPECT_EQ(Corrige({ "Nodos", "1 999999.5 -99999.5", "2 0 0", "Barras", "1 1 2", "Materiales", "1 2E8 0",
                  "Secciones", "1 R 0.2 0.4", "Asigna.S", "1 1", "Asigna.M", "1 1", "Restricciones", "1 1 1 1",
                  "Hipotesis", "1 1", "Calculo", "1" }),
        5);
}

// A modulus E of zero or less would leave every bar of the material without stiffness; the line
// that gives it says so, naming the material.
TEST_F(ChequeoKtx, AMaterialWithoutStiffnessIsRefusedByName)
{
    struct Caso {
        const char* linea;
        std::string mensaje;
    };
    for (const Caso& c : {
             Caso { "1 0 0.00001", "El m\xF3" "dulo E del material 1 debe ser mayor que cero" },
             Caso { "1 -2E6 0.00001 A 24000", "El m\xF3" "dulo E del material 1 debe ser mayor que cero" },
             Caso { "1 2E6 0.00001 A 24000 0 0", ktx::MensajesCorreccion().at(45) },
         }) {
        EXPECT_EQ(Corrige({ "Materiales", c.linea }), 2) << c.linea;
        const std::vector<std::string> lineas = DeLinea(2);
        ASSERT_EQ(lineas.size(), 2u) << c.linea;
        EXPECT_EQ(lineas[1], c.mensaje);
        EXPECT_EQ(modelo.Materiales.Num, 0) << c.linea;
    }
}

} // namespace
