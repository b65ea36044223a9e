/*
 * Checks a complete example project from file to model. One test compares the full report, its
 * styles, progress steps and line colours; another follows the same text into the model and load
 * tables, where user units have become tonnes, metres and radians. The remaining two read the
 * example again as UTF-8, which must change nothing, and read a faulty variant that must end in
 * the error state. The fixture supplies the checker, model, tables and report that they share.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "platform/core/code_page.h"
#include "structure/lang/tests/corrector_fixture.h"
#include "testdata/support/temp_dir.h"

namespace {

using langtest::ChequeoKtx;
using testsupport::Numero;

// Read straight from the examples folder, so an edit to that example also changes what these tests
// must expect.
const std::string Ejemplo = std::string(KTX_SOURCE_DIR) + "/examples/PORTICO.KTX";

// The report of examples/PORTICO.KTX line by line, as the message pane shows it.
std::vector<std::string> InformePortico()
{
    // Entry i describes text line i + 1, and an empty string still stands for a report line that
    // carries its number. A line inserted in the example needs an entry at the same place here, or
    // the lines after it are compared under the wrong number.
    const std::vector<std::string> porLinea = {
        "", "", "", "", "",                                // 1-5 header comments and a blank line
        "\"UNIDADES\" ", "\"F\" [1000] ", "\"L\" [100] ", "", // 6-9
        "\"VARIABLES\" ", "", "\"H\" [400] ", "\"B\" [600] ", "", // 10-14
        "\"NODOS\" ", "", "[1] [0] [0] ", "[2] [0] [400] ", "[3] [600] [400] ", "[4] [600] [0] ", "", // 15-21
        "\"BARRAS\" ", "", "[1] [1] [2] ", "[2] [2] [3] ", "[3] [3] [4] ", "", // 22-27
        "\"RESTRICCIONES\" ", "", "\"LOOP\" \"I\" [1] [4] [3] ", "@31", "", // 28-32
        "\"MATERIALES\" ", "", "[1] [210000] [1E-5] \"H\" [140] [4200] ", // 33-35
        "[2] [2100000] [1.2E-5] \"A\" [2400] ", "", // 36-37
        "\"SECCIONES\" ", "", "[1] \"R\" [20] [30] ", "[2] \"R\" [20] [50] ", "", "[3] [60] [4500] [2] [0] ", "", // 38-44
        "\"ASIGNA.S\" ", "", "[1] [3] [1] ", "[2] [2] ", "[3] [3] ", "", // 45-50
        "\"ASIGNA.M\" ", "", "[1] [3] [1] ", "[3] [2] ", "", // 51-55
        "\"CARGAS\" ", "", "[1] [1] [20] [180] ", "[2] [1] [5] [270] ", "", // 56-60
        "\"ESTADO\" ", "[1] ", "\"CARGAS.B\" ", "[2] [1] ", "\"ESTADO\" ", "[2] ", "\"CARGAS.B\" ", "[1] [2] ", // 61-68
        "\"CARGAS.N\" ", "", "[2] [1000] [0] [0] ", "", // 69-72
        "\"HIPOTESIS\" ", "", "[1] [1] ", "[2] [1] [1] ", "[3] [1] [-1] ", "", // 73-78
        "\"HIPOTESIS.A\" ", "", "[1] [1] [2] [2] ", "", // 79-82
        "\"C\xE1LCULO\" ", "", "[1] ", // 83-85
    };
    std::vector<std::string> lineas;
    for (std::size_t i = 0; i < porLinea.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        if (porLinea[i] == "@31") { // the restriction line, once per loop value
            lineas.push_back(Numero(n) + "[1] [1] [1] [1] ");
            lineas.push_back(Numero(n) + "[4] [1] [1] [1] ");
        } else {
            lineas.push_back(Numero(n) + porLinea[i]);
        }
    }
    // These eleven summary lines carry no line number. The style checks below count back from the
    // end of the report and depend on this number and order.
    for (const char* s : { "", "", "RESUMEN", "Nodos              : 4", "Barras             : 3",
             "Nodos Restringidos : 2", "", "0 - Errores en la definici\xF3n", "0 - Errores l\xF3gicos", "",
             "SIN ERRORES, Puede calcular la estructura" })
        lineas.push_back(s);
    return lineas;
}

TEST_F(ChequeoKtx, PorticoExampleChecksWithoutErrors)
{
    const shared::TextoLineas texto = shared::LeeTextoProyecto(Ejemplo);
    ASSERT_EQ(texto.NumLineas(), 85u);
    // Linea counts from 0, while the report numbers lines from 1.
    EXPECT_EQ(texto.Linea(0), "* KTX-PORTICO");

    // The result is optional, so it is tested for a value before it is read; 5 is the state of a
    // text without errors.
    const auto estado = corrector.Corregir(ocupado, texto, informe);
    ASSERT_TRUE(estado.has_value());
    EXPECT_EQ(*estado, 5);
    EXPECT_EQ(shared::EstadoProyecto, 5);
    EXPECT_EQ(informe.Textos(), InformePortico());
    // The copy callback must run once per check, and the busy flag must be released by the time
    // Corregir returns.
    EXPECT_EQ(copias, 1);
    EXPECT_FALSE(ocupado.Activo());

    // Styles: every line of the text is plain; the summary's counts are bold and its verdict green.
    const auto& m = informe.mensajes;
    // Written as i + 11 < size() because size() - 11 is unsigned and would wrap round to a huge
    // number for a report shorter than the summary.
    for (std::size_t i = 0; i + 11 < m.size(); ++i)
        EXPECT_EQ(m[i].estilo, shared::EstiloNormal) << m[i].texto;
    EXPECT_EQ(m.back().estilo, (shared::EstiloMensaje { shared::ColorMensaje::Verde, true, false }));
    // Third from the end is the count of logical errors; ninth from the end is the RESUMEN title,
    // which stays plain.
    EXPECT_EQ(m[m.size() - 3].estilo, (shared::EstiloMensaje { shared::ColorMensaje::Negro, true, false }));
    EXPECT_EQ(m[m.size() - 9].estilo, shared::EstiloNormal); // RESUMEN

    // Progress: every 20 lines, then the summary and the copy.
    EXPECT_EQ(informe.titulo, "Corrigiendo ...");
    EXPECT_EQ(informe.pasos,
        (std::vector<std::string> { "Corrigiendo Linea 0 de 85", "Corrigiendo Linea 20 de 85",
            "Corrigiendo Linea 40 de 85", "Corrigiendo Linea 60 de 85", "Corrigiendo Linea 80 de 85",
            "Analiza el proyecto", "Copia" }));
    EXPECT_FALSE(informe.abierto);

    // Colours: comments, keyword and LOOP lines, data lines with their "//" comment.
    using shared::ClaseLinea;
    EXPECT_EQ(informe.colores.at(0).clase, ClaseLinea::Comentario);
    EXPECT_EQ(informe.colores.at(3).clase, ClaseLinea::Comentario);
    // count() is used because at() would throw for a line that has no entry.
    EXPECT_EQ(informe.colores.count(4), 0u); // an empty line takes no colour
    EXPECT_EQ(informe.colores.at(5).clase, ClaseLinea::Estado);
    EXPECT_EQ(informe.colores.at(6).clase, ClaseLinea::Texto);
    EXPECT_EQ(informe.colores.at(6).comentario, 15u);
    EXPECT_EQ(informe.colores.at(16).comentario, shared::InformeCorreccion::SinComentario);
    EXPECT_EQ(informe.colores.at(29).clase, ClaseLinea::Estado);
    EXPECT_EQ(informe.colores.at(35).comentario, 40u); // the steel's comment, past its fields
    EXPECT_EQ(informe.colores.at(78).clase, ClaseLinea::Estado);
    EXPECT_EQ(informe.colores.at(82).clase, ClaseLinea::Estado);
}

TEST_F(ChequeoKtx, PorticoExampleBuildsTheModel)
{
    ASSERT_EQ(corrector.Corregir(ocupado, shared::LeeTextoProyecto(Ejemplo), informe), 5);
    // Counts are asserted before the arrays are read. The arrays are indexed by node or bar number
    // from 1, so NodoX[3] is node 3, at 600 cm or 6 m.
    ASSERT_EQ(modelo.NumNodos, 4);
    EXPECT_FLOAT_EQ(modelo.NodoX[3], 6.0f);
    EXPECT_FLOAT_EQ(modelo.NodoY[3], 4.0f);
    ASSERT_EQ(modelo.NumBarras, 3);
    EXPECT_EQ(modelo.BarraI[3], 3);
    EXPECT_EQ(modelo.BarraJ[3], 4);
    // Later assignments override earlier ones. "1 3 1" gives bars 1 to 3 section 1, then "2 2" and
    // "3 3" change bars 2 and 3. For materials, "1 3 1" followed by "3 2" leaves bar 2 with
    // material 1.
    EXPECT_EQ(modelo.BarraSec[1], 1);
    EXPECT_EQ(modelo.BarraSec[2], 2);
    EXPECT_EQ(modelo.BarraSec[3], 3);
    EXPECT_EQ(modelo.BarraMat[2], 1);
    EXPECT_EQ(modelo.BarraMat[3], 2);
    ASSERT_EQ(modelo.NumApoyos, 2);
    // Supports are numbered in the order they are read, so the second pass of the loop makes node
    // 4 support 2. Code 7 means all three movements are held.
    EXPECT_EQ(modelo.ApoyoNodo[1], 1);
    EXPECT_EQ(modelo.ApoyoNodo[2], 4);
    EXPECT_EQ(modelo.ApoyoCod[2], 7);
    // 210000 kg/cm2 is 2 100 000 t/m2; 140 and 4200 kg/cm2 are 1400 and 42000 t/m2.
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].E, 2.1e6f);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].Br, 1400.0f);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[1].Bs, 42000.0f);
    EXPECT_EQ(modelo.Materiales.Mat[1].Tipo, 'H');
    // The right column: a steel of 2400 kg/cm2 (24000 t/m2) and 2 100 000 kg/cm2, its section an
    // IPE to be chosen, 60 cm2 and 4500 cm4 for the calculation: a tenth of the concrete column's
    // 600 cm2 and 45 000 cm4 against ten times its E, so the frame is as stiff as in concrete.
    EXPECT_EQ(modelo.Materiales.Mat[2].Tipo, 'A');
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[2].E, 2.1e7f);
    EXPECT_FLOAT_EQ(modelo.Materiales.Mat[2].SFl, 24000.0f);
    const ktx::TSeccion& acero = modelo.Secciones.Sec[3];
    EXPECT_EQ(acero.Tipo, 'A');
    EXPECT_EQ(acero.Grupo, 2);
    EXPECT_EQ(acero.Codigo, 0);
    // Areas are divided by 100 squared and inertias by 100 to the fourth: 60 cm2 is 0.006 m2 and
    // 4500 cm4 is 4.5e-5 m4.
    EXPECT_FLOAT_EQ(acero.F, 0.006f);
    EXPECT_FLOAT_EQ(acero.J, 4.5e-5f);
    // Both columns give EA = 126000 t and EI = 945 t m2. The tolerance is a millionth of the
    // value, since the model stores floats of about seven digits.
    const double ea = 2.1e6 * 0.2 * 0.3, ei = 2.1e6 * 0.2 * 0.3 * 0.3 * 0.3 / 12;
    EXPECT_NEAR(double(modelo.Materiales.Mat[2].E) * acero.F, ea, ea * 1e-6);
    EXPECT_NEAR(double(modelo.Materiales.Mat[2].E) * acero.J, ei, ei * 1e-6);
    // Checked in steel by the first rule set: hypothesis 1 as load case H, the two with wind Hz.
    EXPECT_EQ(modelo.ParAcero.NORM, 1);
    // The line "1 1 2 2" holds the norm first and then one factor for each of the three
    // hypotheses.
    EXPECT_FLOAT_EQ(modelo.FactorHipAcero[1], 1.0f);
    EXPECT_FLOAT_EQ(modelo.FactorHipAcero[2], 2.0f);
    EXPECT_FLOAT_EQ(modelo.FactorHipAcero[3], 2.0f);
    // A 20 x 50 cm beam.
    EXPECT_FLOAT_EQ(modelo.Secciones.Sec[2].F, 0.1f);
    EXPECT_FLOAT_EQ(modelo.Secciones.Sec[2].J, static_cast<float>(0.2 * 0.5 * 0.5 * 0.5 / 12));
    // The example gives no h for this section, so it is set 3 cm below the full depth: 0.50 - 0.03
    // = 0.47 m.
    EXPECT_FLOAT_EQ(modelo.Secciones.Sec[2].h, 0.47f);
    // 20 kg/cm downwards and 5 kg/cm along +X.
    ASSERT_EQ(tablas.CAR.size(), 2u);
    // 20 kg/cm times 100 and divided by 1000 is 2 t/m; the angles 180 and 270 become pi and 1.5
    // pi.
    EXPECT_DOUBLE_EQ(tablas.CAR.at(1).Vqu1, 2.0);
    EXPECT_NEAR(tablas.CAR.at(1).Angulo, std::numbers::pi, 1e-12);
    EXPECT_DOUBLE_EQ(tablas.CAR.at(2).Vqu2, 0.5);
    EXPECT_NEAR(tablas.CAR.at(2).Angulo, 1.5 * std::numbers::pi, 1e-12);
    ASSERT_EQ(modelo.CargasBarra.Num, 2);
    EXPECT_EQ(modelo.CargasBarra.Item[1].Barra, 2);
    EXPECT_EQ(modelo.CargasBarra.Item[1].Estado, 1);
    EXPECT_EQ(modelo.CargasBarra.Item[2].Carga, 2);
    EXPECT_EQ(modelo.CargasBarra.Item[2].Estado, 2);
    ASSERT_EQ(tablas.CANE.size(), 1u);
    // CANE is indexed from 0, unlike the bar loads above, whose items start at 1.
    EXPECT_EQ(tablas.CANE[0].NODO, 2);
    EXPECT_EQ(tablas.CANE[0].ESTA, 2);
    EXPECT_DOUBLE_EQ(tablas.CANE[0].CARX, 1.0);
    EXPECT_EQ(modelo.NumHipotesis, 3);
    EXPECT_FLOAT_EQ(modelo.FactorHip[3][2], -1.0f);
    EXPECT_EQ(modelo.EstadoActual, 2);
    // The line under Cálculo is just "1": no iterations, with tolerance and FMC at their defaults.
    EXPECT_EQ(modelo.MaxIteraciones, 0);
    EXPECT_DOUBLE_EQ(modelo.Convergencia.tolerance, 0.01);
    EXPECT_DOUBLE_EQ(modelo.Convergencia.FMC, 1.0);
}

// The example as another editor saves it, in UTF-8: it reads and checks exactly as the program's
// own text, its accented keyword "C\xE1lculo" included.
TEST_F(ChequeoKtx, TheExampleWrittenInUtf8ChecksAsTheOriginal)
{
    const shared::TextoLineas original = shared::LeeTextoProyecto(Ejemplo);
    ASSERT_EQ(corrector.Corregir(ocupado, original, informe), 5);
    // Kept as a copy because the second check writes to the same report object.
    const std::vector<std::string> informeOriginal = informe.Textos();

    std::ifstream entrada(Ejemplo, std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration. Binary mode keeps the line ends as they are in the file.
    const std::string bytes((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
    // Without this one-byte accent the file would be plain ASCII at that keyword, and its
    // conversion to UTF-8 would prove nothing.
    ASSERT_NE(bytes.find("C\xE1lculo"), std::string::npos);
    testsupport::TempDir dir;
    {
        // The inner block closes the stream, so the file is completely written before it is read
        // back.
        std::ofstream salida(dir.file("PORTICO.KTX"), std::ios::binary);
        salida << platform::ansiToUtf8(bytes);
    }
    shared::ConversionTexto conversion;
    const shared::TextoLineas convertido = shared::LeeTextoProyecto(dir.file("PORTICO.KTX"), &conversion);
    EXPECT_TRUE(conversion.desdeUtf8);
    EXPECT_TRUE(conversion.perdidos.empty());
    EXPECT_EQ(convertido.Lineas(), original.Lineas());
    ASSERT_EQ(corrector.Corregir(ocupado, convertido, informe), 5);
    EXPECT_EQ(informe.Textos(), informeOriginal);
}

TEST_F(ChequeoKtx, ExampleWithErrorsEndsInStateTwo)
{
    const auto texto = shared::LeeTextoProyecto(std::string(KTX_SOURCE_DIR) + "/testdata/lang/PORTICO_ERRORES.KTX");
    ASSERT_EQ(corrector.Corregir(ocupado, texto, informe), 2);
    EXPECT_EQ(shared::EstadoProyecto, 2);
    EXPECT_EQ(DeLinea(43), (std::vector<std::string> { "[1] [2] [1] " }));
    EXPECT_EQ(DeLinea(60), (std::vector<std::string> { "[3] ", "Los Estados deben ser >0 y <10 y correlativos" }));
    // A decimal comma fails its field instead of reading -5.
    EXPECT_EQ(DeLinea(71),
        (std::vector<std::string> { "[3] [1] [???] ", "Campo 3 \"-0,5\": la coma no separa decimales, escriba \"-0.5\"" }));
    // Hypothesis 3 has the field with the comma, so it is rejected and the model keeps the first
    // two.
    EXPECT_EQ(modelo.NumHipotesis, 2);
    const std::vector<std::string> resumen = { "", Numero(1) + "La Barra 3 NO tiene una secci\xF3n asignada", "",
        "RESUMEN", "Nodos              : 4", "Barras             : 3", "Nodos Restringidos : 2", "",
        "2 - Errores en la definici\xF3n", "1 - Errores l\xF3gicos", "",
        "Debe corregir los Errores para calcular la estructura" };
    EXPECT_EQ(Resumen(), resumen);
    const auto& m = informe.mensajes;
    EXPECT_EQ(m.back().estilo, (shared::EstiloMensaje { shared::ColorMensaje::Rojo, true, false }));
    // Eleventh from the end is the logical error: red and bold like the verdict, but not
    // underlined as faulty text lines are.
    EXPECT_EQ(m[m.size() - 11].estilo, (shared::EstiloMensaje { shared::ColorMensaje::Rojo, true, false }));
    // Error lines are red, bold and underlined.
    for (const auto& linea : m) {
        if (linea.texto == Numero(71) + "[3] [1] [???] ") {
            EXPECT_EQ(linea.estilo, shared::EstiloError);
        }
    }
    // The copy is made even when the text has errors.
    EXPECT_EQ(copias, 1);
}

} // namespace
