/*
 * Checks the conversion of an older project text to the current one, first line by line and then
 * as a whole project on disk. ConvertLine takes one line and a section state passed by reference,
 * so lines must be fed in file order with the same state variable. ConvierteProyecto finds its
 * files through the globals in shared, asks through the registered message box service and returns
 * whether it converted. The converted text is then checked and calculated with ProyectoCalculado,
 * so the conversion is judged by the structure it yields as well as by its wording.
 */
#include "frame/core/ktx_convertidor.h"

#include "platform/core/message_box.h"
#include "structure/lang/lineas.h"
#include "structure/lang/tests/proyecto_prueba.h"
#include "structure/lang/texto_generado.h"
#include "structure/util/project_context.h"
#include "testdata/support/files.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using langtest::ProyectoCalculado;

// Ten-character columns, as the converter writes data.
std::string Columnas(std::initializer_list<const char*> campos)
{
    // A field may have at most ten characters: the padding is an unsigned subtraction, and a
    // longer field would wrap it to a huge count and make append throw. A field of one character
    // gets nine blanks; one of ten gets none and would touch its neighbour. The last field is
    // padded too, so expected lines end in blanks.
    std::string linea;
    for (const char* c : campos) {
        linea += c;
        linea.append(10 - std::string(c).size(), ' ');
    }
    return linea;
}

// Each case starts from its own state, so the rows don't depend on one another. The states used
// are 0 outside the sections, 1 variables, 2 nodes, 3 bars and 4 restricted nodes. The same text
// can convert differently by state: 1 0 0 is a node row in state 2 and a comment in state 0. A row
// that doesn't fit its section is kept as a comment and leaves the state alone.
TEST(ConvertLine, EveryRule)
{
    struct Caso {
        int estado;
        const char* linea;
        std::string resultado;
        int estadoDespues;
    };
    // Letter codes come out as 1 and 0: RI, RF and RIF on a bar give 1 0, 0 1 and 1 1, while RI or
    // X on a node gives a single 1. The bar with an eleven-character number is spelled out because
    // Columnas can't pad it; two blanks separate that field from the next.
    const Caso casos[] = {
        // Lines copied as they are, without their "#" and with blanks for TABs.
        { 2, "", "", 2 },
        { 2, "   ", "   ", 2 },
        { 3, "* comentario # 1", "* comentario  1", 3 },
        { 3, "*\t1 2 3", "* 1 2 3", 3 },
        { 0, "// solo comentario", "// solo comentario", 0 },
        // Anything outside the sections becomes a comment.
        { 0, "1 0 0", "// 1 0 0", 0 },
        { 0, "MATERIAL\t1 210000", "// MATERIAL 1 210000", 0 },
        // Variables.
        { 1, "a 5", Columnas({ "A", "5" }), 1 },
        { 1, "#A 5", Columnas({ "A", "5" }), 1 },
        { 1, "A 5 6", "// A 5 6", 1 },
        { 1, "NUMERO 5", "// NUMERO 5", 1 },
        // Nodes.
        { 2, "1 0 0", Columnas({ "1", "0", "0" }), 2 },
        { 2, "2 5 0 RI", Columnas({ "2", "5", "0", "1" }), 2 },
        { 2, "2\t5\t0\tX", Columnas({ "2", "5", "0", "1" }), 2 },
        { 2, "1 0 0 0 0", "// 1 0 0 0 0", 2 },
        { 2, "1 0", "// 1 0", 2 },
        { 2, "NUMERO X Y", "// NUMERO X Y", 2 },
        { 2, "1 2.5 h // altura", Columnas({ "1", "2.5", "H" }), 2 },
        // Bars.
        { 3, "1 1 2", Columnas({ "1", "1", "2" }), 3 },
        { 3, "1 1 2 RI", Columnas({ "1", "1", "2", "1", "0" }), 3 },
        { 3, "1 1 2 rf", Columnas({ "1", "1", "2", "0", "1" }), 3 },
        { 3, "1 1 2 RIF", Columnas({ "1", "1", "2", "1", "1" }), 3 },
        { 3, "1 1 2 RX", "// 1 1 2 RX", 3 },
        { 3, "1 1 2 3 4", "// 1 1 2 3 4", 3 },
        { 3, "NODOS 1 2", "// NODOS 1 2", 3 },
        { 3, "12345678901 1 2", "12345678901  1         2         ", 3 },
        // Restricted nodes.
        { 4, "1 1 1 1", Columnas({ "1", "1", "1", "1" }), 4 },
        { 4, "1 1 1", "// 1 1 1", 4 },
        { 4, "NODOS 1 1 1", "// NODOS 1 1 1", 4 },
        // Loops, in any state.
        { 0, "DESDE I 1 HASTA 10", "Loop I 1 10", 0 },
        { 2, "desde i 1 hasta 10", "Loop I 1 10", 2 },
        { 4, "DESDE J 2 A 8", "Loop J 2 8", 4 },
        { 3, "DESDE I 1 HASTA", "// DESDE I 1 HASTA", 3 },
        // Section headers.
        { 0, "NUMERO DE VARIABLES 2", "Variables", 1 },
        { 3, "NUMERO DE NODOS 3", "Nodos", 2 },
        { 0, "Numero de nodos", "Nodos", 2 },
        { 1, "NUMERO DE NODOS RESTRINGIDOS 2", "// NUMERO DE NODOS RESTRINGIDOS 2", 1 },
        { 0, "NUMERO DE BARRAS 2", "Barras", 3 },
        { 0, "NODOS RESTRINGIDOS 2", "Restricciones", 4 },
        { 4, "NODOS CON CARGA", "// NODOS CON CARGA", 0 },
        { 2, "NODOS CON CARGA", "// NODOS CON CARGA", 0 },
        { 3, "NUMERO DE CARGAS 2", "// NUMERO DE CARGAS 2", 3 },
    };
    for (const Caso& c : casos) {
        // ConvertLine writes the new state into its argument, so it works on a copy and the case
        // keeps its starting value.
        int estado = c.estado;
        EXPECT_EQ(ktx::ConvertLine(c.linea, estado), c.resultado) << c.linea;
        EXPECT_EQ(estado, c.estadoDespues) << c.linea;
    }
}

TEST(ConvertLine, SectionsFollowTheHeaders)
{
    const std::vector<std::string> antiguo = { "NUMERO DE NODOS 3", "1 0 0", "2 5 0 RI", "3 5 3", "NUMERO DE BARRAS 2",
        "1 1 2 RF", "2 2 3", "NODOS CON CARGA 1", "3 1 0", "NODOS RESTRINGIDOS", "1 1 1 1" };
    const std::vector<std::string> esperado = { "Nodos", Columnas({ "1", "0", "0" }), Columnas({ "2", "5", "0", "1" }),
        Columnas({ "3", "5", "3" }), "Barras", Columnas({ "1", "1", "2", "0", "1" }), Columnas({ "2", "2", "3" }),
        "// NODOS CON CARGA 1", "// 3 1 0", "Restricciones", Columnas({ "1", "1", "1", "1" }) };
    // One state runs through the whole text, and that tells similar rows apart: 1 0 0 after NUMERO
    // DE NODOS becomes a node, while 3 1 0 after NODOS CON CARGA is met in state 0 and becomes a
    // comment. NODOS RESTRINGIDOS then opens a section again from there.
    int estado = 0;
    std::vector<std::string> convertido;
    for (const std::string& linea : antiguo)
        convertido.push_back(ktx::ConvertLine(linea, estado));
    EXPECT_EQ(convertido, esperado);
}

// An older project: a gable of two columns and a hinged rafter pair, its supports given by a loop.
const char* const kAntiguo = "PROYECTO EJEMPLO # 1\r\n"
                             "* porticos a dos aguas\r\n"
                             "NUMERO DE VARIABLES 2\r\n"
                             "H\t4\r\n"
                             "B 6\r\n"
                             "NUMERO DE NODOS 5\r\n"
                             "1 0 0\r\n"
                             "2 0 H\r\n"
                             "3 B/2 H+1.5 A\r\n"
                             "4 B H\r\n"
                             "5 B 0\r\n"
                             "NUMERO DE BARRAS 4\r\n"
                             "1 1 2\r\n"
                             "2 2 3 RF\r\n"
                             "3 3 4\r\n"
                             "4 4 5\r\n"
                             "NODOS RESTRINGIDOS 2\r\n"
                             "DESDE I 1 HASTA 2\r\n"
                             "4*I-3 1 1 1\r\n"
                             "NODOS CON CARGA 1\r\n"
                             "3 0 -2 0\r\n"
                             "MATERIALES 1\r\n"
                             "1 2100000 0.00001\r\n";

// What the user completes by hand after the conversion.
const std::vector<std::string> kCompletado = { "Materiales", "1 2100000 0.00001 H 175 4200", "Secciones",
    "1 R 0.20 0.40", "Asigna.M", "1 4 1", "Asigna.S", "1 4 1", "Estado", "1", "Cargas.N", "3 0 -2 0", "Hipotesis",
    "1 1", "Calculo", "1" };

// The fixture is itself the message box service: it records each question and answers with
// respuesta. The default answer is no, so an unexpected question makes the conversion return false
// instead of passing unnoticed.
class ConvierteProyectoTest : public ::testing::Test, public platform::MessageBoxService {
protected:
    testsupport::TempDir dir;
    std::vector<std::string> preguntas;
    int respuesta = platform::IdNo;

    int show(const std::string& text, const std::string& caption, uint16_t flags) override
    {
        preguntas.push_back(text);
        EXPECT_EQ(caption, "Conversi\xF3n Kantra_I");
        // The low four bits of the flags select the buttons; the mask drops the other bits, which
        // the tests leave free.
        EXPECT_EQ(flags & 0x000F, platform::MbYesNo);
        return respuesta;
    }
    void SetUp() override
    {
        platform::setMessageBoxService(this);
        shared::ThisProgram = shared::kKtx;
        shared::DirProyecto = dir.str() + "/";
        shared::NombreProyecto = "Nave";
        // A value other than 0, so that both outcomes can be seen: a conversion sets 0, and a
        // refusal or a failure leaves 5.
        shared::EstadoProyecto = 5;
    }
    // The fixture is destroyed after the test, so the registered pointer has to be cleared or it
    // would dangle.
    void TearDown() override { platform::setMessageBoxService(nullptr); }

    std::filesystem::path Texto() const { return dir.path() / "Nave.KTX"; }
    std::vector<std::string> LineasTexto() const { return shared::LeeTextoProyecto(Texto().string()).Lineas(); }
};

TEST_F(ConvierteProyectoTest, AConvertedOlderFileChecksAndCalculatesOnceCompleted)
{
    // The file name is in lower case while the project is called Nave, so on a case-sensitive file
    // system the lookup has to ignore case.
    testsupport::writeFile(dir.path() / "nave.txt", kAntiguo);
    shared::CreaTextoProyecto(); // as the main window does before it shows the converter
    // Set again after the text is created, so that the 0 checked below can only come from the
    // conversion.
    shared::EstadoProyecto = 5;
    ASSERT_TRUE(ktx::ConvierteProyecto());
    EXPECT_TRUE(preguntas.empty()); // a new project's header is no project to keep
    EXPECT_EQ(shared::EstadoProyecto, 0);

    std::vector<std::string> texto = LineasTexto();
    // Three header lines come before the 23 lines of kAntiguo, with one output line for each input
    // line. Line n of the older text, counted from 1, is therefore texto[n + 2]: the ridge node is
    // its ninth line and is found at texto[11].
    ASSERT_EQ(texto.size(), 3u + 23u);
    EXPECT_EQ(texto[0], "* KTX-PORTICO");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test;
    // what follows the colon isn't compared.
    EXPECT_EQ(texto[1].rfind("* Convertido de Kantra_I : ", 0), 0u);
    EXPECT_EQ(texto[2], "* " + std::string(42, '-'));
    EXPECT_EQ(texto[3], "// PROYECTO EJEMPLO  1");
    EXPECT_EQ(texto[4], "* porticos a dos aguas");
    EXPECT_EQ(texto[11], Columnas({ "3", "B/2", "H+1.5", "1" }));
    EXPECT_EQ(texto[20], "Loop I 1 2");

    ProyectoCalculado p;
    // As converted, every line reads without a definition error; only what the older file kept
    // elsewhere is missing.
    EXPECT_EQ(p.Corrige(texto), 2);
    const auto textos = p.informe.Textos();
    EXPECT_NE(std::find(textos.begin(), textos.end(), "0 - Errores en la definici\xF3n"), textos.end());
    EXPECT_EQ(p.m.NumNodos, 5);
    EXPECT_EQ(p.m.NumBarras, 4);
    EXPECT_EQ(p.m.NumApoyos, 2);
    // Node 3 lies at H+1.5 with H = 4, so the variable and the expression both survived the
    // conversion.
    EXPECT_NEAR(p.m.NodoY[3], 5.5, 1e-6);
    EXPECT_EQ(p.m.NodoArt[3], 1);

    // The load and material rows of the older text arrive only as comments, so they are entered
    // again here under the current keywords.
    texto.insert(texto.end(), kCompletado.begin(), kCompletado.end());
    ASSERT_EQ(p.Corrige(texto), 5) << ::testing::PrintToString(p.Errores());
    EXPECT_EQ(p.Calcula(texto), ktx::EstadoCalculado) << ::testing::PrintToString(p.entorno.mensajes);
    // Symmetric frame, load at the ridge: each foot carries half of it.
    EXPECT_NEAR(p.m.Reacciones.RY(1, 1), 1.0, 1e-6);
    EXPECT_NEAR(p.m.Reacciones.RY(1, 2), 1.0, 1e-6);
}

TEST_F(ConvierteProyectoTest, AMissingOlderFileLeavesTheProjectTextAlone)
{
    testsupport::writeFile(Texto(), "* KTX-PORTICO\r\nNodos\r\n1 0 0\r\n");
    // The text holds a node, so replacing it would need the user's consent. No question is
    // recorded, which shows that the older file is looked for before anything is asked or written.
    EXPECT_THROW(ktx::ConvierteProyecto(), std::runtime_error);
    EXPECT_EQ(testsupport::readFile(Texto()), "* KTX-PORTICO\r\nNodos\r\n1 0 0\r\n");
    EXPECT_EQ(shared::EstadoProyecto, 5);
    EXPECT_TRUE(preguntas.empty());
}

TEST_F(ConvierteProyectoTest, AnExistingProjectIsReplacedOnlyWhenTheUserAgrees)
{
    // The Nodos section makes this more than a new project's header, so the converter has to ask
    // before replacing it.
    const std::string proyecto = "* KTX-PORTICO\r\n* Creado : 01/01/2026 10:00:00\r\nNodos\r\n1 0 0\r\n";
    testsupport::writeFile(dir.path() / "Nave.TXT", kAntiguo);
    testsupport::writeFile(Texto(), proyecto);

    respuesta = platform::IdNo;
    // A refusal is not an error: the call returns false without throwing, and the text and the
    // state stay as they were.
    EXPECT_FALSE(ktx::ConvierteProyecto());
    ASSERT_EQ(preguntas.size(), 1u);
    EXPECT_NE(preguntas[0].find("Nave.KTX"), std::string::npos);
    EXPECT_EQ(testsupport::readFile(Texto()), proyecto);
    EXPECT_EQ(shared::EstadoProyecto, 5);

    respuesta = platform::IdYes;
    EXPECT_TRUE(ktx::ConvierteProyecto());
    // The list isn't cleared between the runs, so 2 means that the second run asked once more.
    EXPECT_EQ(preguntas.size(), 2u);
    EXPECT_EQ(LineasTexto().size(), 3u + 23u);
    EXPECT_EQ(shared::EstadoProyecto, 0);
}

// A text counts as new when it is empty or holds just the given first line, a creation line and
// blank lines; trailing blanks don't matter. One comment of the user's own, or a generation line
// in place of the creation line, is enough to make it a text worth keeping.
TEST(EsTextoNuevo, OnlyTheLinesOfANewProject)
{
    const std::string primera = "* KTX-PORTICO";
    EXPECT_TRUE(shared::EsTextoNuevo({}, primera));
    EXPECT_TRUE(shared::EsTextoNuevo({ "* KTX-PORTICO", "* Creado : 12/12/2026 10:00:00" }, primera));
    EXPECT_TRUE(shared::EsTextoNuevo({ "* KTX-PORTICO ", "", "   " }, primera));
    EXPECT_FALSE(shared::EsTextoNuevo({ "* KTX-PORTICO", "* Generado : 12/12/2026 10:00:00" }, primera));
    EXPECT_FALSE(shared::EsTextoNuevo({ "* KTX-PORTICO", "* mis notas" }, primera));
    EXPECT_FALSE(shared::EsTextoNuevo({ "Nodos" }, primera));
}

TEST(ConvertidorKantra, TheDialogNamesTheOlderReleaseAndTheProgram)
{
    const shared::DatosConvertidor datos = ktx::ConvertidorKantra();
    // The title is the same string the fixture above expects as the caption of the question.
    // Accented letters are written as single-byte escapes, so the comparison doesn't depend on the
    // encoding of the source.
    EXPECT_EQ(datos.titulo, "Conversi\xF3n Kantra_I");
    EXPECT_EQ(datos.rotulo, "Conversi\xF3n archivos Kantra_I  a Kantra Windows");
    EXPECT_TRUE(datos.convierte);
}

} // namespace
