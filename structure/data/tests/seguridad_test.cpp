#include "platform/core/file_io.h"
#include "platform/core/message_box.h"
#include "structure/data/tests/ediciones_archivo.h"
#include "structure/data/tests/proyecto_fixture.h"
#include "testdata/support/archivo_empaquetado.h"
#include "testdata/support/estado_proyecto.h"
#include "testdata/support/proyectos_generados.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using ktx::TablaKtx;

std::string lee(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What is in the project folder, file by file.
std::map<std::string, std::string> contenido(const fs::path& p)
{
    std::map<std::string, std::string> c;
    for (const auto& f : fs::directory_iterator(p))
        c[f.path().filename().string()] = lee(f.path());
    return c;
}

// A calculated plane-frame project closed in its folder (text and archive), and its archive's
// entries as python's zip module reads and writes them.
class Seguridad : public datatest::Ediciones<datatest::Proyecto> {
protected:
    void SetUp() override
    {
        datatest::Proyecto::SetUp();
        std::ofstream(archivo("PORTICO.KTX"), std::ios::binary) << lee(textoProyecto);
        textoProyecto = archivo("PORTICO.KTX");
        testsupport::AbreProyecto(*dm);
        Calcula();
        testsupport::GuardaEstado(*dm);
        testsupport::CierraProyecto(*dm);
        Crea();
        mensajes.textos.clear();
        shared::EstadoProyecto = 0;
    }

    std::map<std::string, std::string> Entradas() { return testsupport::packedEntries(archivo("PORTICO.KRW")); }

    void Empaqueta(const std::map<std::string, std::string>& entradas)
    {
        testsupport::pack(archivo("PORTICO.KRW"), entradas);
    }

    void Abre() { AbreDeNuevo(); }
};

// Every way an archive can be unreadable: the project opens uncalculated with its text, the
// archive is kept byte for byte under a name that says so, and the user is told where.
TEST_F(Seguridad, AnUnreadableArchiveIsMovedAsideAndTheUserToldWhere)
{
    const auto buenas = Entradas();
    const std::string texto = lee(archivo("PORTICO.KTX"));
    const std::string krw = lee(archivo("PORTICO.KRW"));
    struct Caso {
        const char* nombre;
        std::function<void()> dana;
    };
    const std::vector<Caso> casos{
        {"truncated", [&] { std::ofstream(archivo("PORTICO.KRW"), std::ios::binary) << krw.substr(0, krw.size() / 2); }},
        {"crc error",
         [&] {
             std::string b = krw;
             // The first bytes of the table's data, after its local header, name and extra field.
             const auto p = b.find("PORTICO_SBN.DBF");
             ASSERT_NE(p, std::string::npos);
             const auto extra = static_cast<std::size_t>(static_cast<unsigned char>(b[p - 2]) | static_cast<unsigned char>(b[p - 1]) << 8);
             const std::size_t datos = p + 15 + extra;
             b[datos + 5] = static_cast<char>(b[datos + 5] ^ 0x55);
             std::ofstream(archivo("PORTICO.KRW"), std::ios::binary) << b;
         }},
        {"a table missing",
         [&] {
             auto e = buenas;
             e.erase("PORTICO_DEN.DBF");
             Empaqueta(e);
         }},
        {"a table header damaged",
         [&] {
             auto e = buenas;
             e["PORTICO_NOD.DBF"][8] = '\x07';
             e["PORTICO_NOD.DBF"][9] = '\x00';
             Empaqueta(e);
         }},
        // A value that did not fit its field: read as a number it would be 0.
        {"a number field holding no number",
         [&] {
             auto e = buenas;
             std::string& nod = e["PORTICO_NOD.DBF"];
             const auto cabecera = static_cast<std::size_t>(static_cast<unsigned char>(nod[8]) | static_cast<unsigned char>(nod[9]) << 8);
             nod.replace(cabecera + 1, 4, "****");
             Empaqueta(e);
         }},
        {"not an archive", [&] { std::ofstream(archivo("PORTICO.KRW")) << "PK\x03\x04 no es un archivo"; }},
        // The engine would look for a memo file beside the table, which no archive carries.
        {"a table of a memo kind",
         [&] {
             auto e = buenas;
             e["PORTICO_NOD.DBF"][0] = '\x83';
             Empaqueta(e);
         }},
    };
    int apartados = 0;
    for (const Caso& c : casos) {
        c.dana();
        const std::string danado = lee(archivo("PORTICO.KRW"));
        mensajes.textos.clear();
        Abre();
        EXPECT_EQ(shared::EstadoProyecto, 0) << c.nombre;
        EXPECT_EQ(dm->Tabla(TablaKtx::SBN).NumRegistros(), 0) << c.nombre;
        testsupport::CierraProyecto(*dm);
        EXPECT_EQ(lee(archivo("PORTICO.KTX")), texto) << c.nombre;
        EXPECT_FALSE(existe("PORTICO.KRW")) << c.nombre;
        // Never over an earlier one.
        const std::string aparte = "PORTICO.KRW.danado" + (apartados ? std::to_string(apartados) : std::string());
        ++apartados;
        EXPECT_EQ(lee(archivo(aparte)), danado) << c.nombre;
        ASSERT_EQ(mensajes.textos.size(), 1u) << c.nombre;
        EXPECT_NE(mensajes.textos[0].find(archivo(aparte)), std::string::npos) << c.nombre << ": " << mensajes.textos[0];
        EXPECT_NE(mensajes.textos[0].find("no se puede leer"), std::string::npos) << c.nombre;
    }
}

TEST_F(Seguridad, AnArchiveThatCannotBeUnpackedForWantOfRoomStaysWhereItIs)
{
    const std::string krw = lee(archivo("PORTICO.KRW"));
    {
        platform::FaultPlan plan;
        plan.OnlyFilesContaining("PORTICO.KRW.tmp");
        plan.FailFrom(3, ENOSPC);
        platform::ScopedFileFaults instalado(plan);
        Abre();
        EXPECT_EQ(shared::EstadoProyecto, 0);
        testsupport::CierraProyecto(*dm);
    }
    EXPECT_EQ(lee(archivo("PORTICO.KRW")), krw);
    ASSERT_FALSE(mensajes.textos.empty());
    EXPECT_NE(mensajes.textos.back().find("No hay lugar en el disco"), std::string::npos) << mensajes.textos.back();
    Abre();
    EXPECT_EQ(shared::EstadoProyecto, 10);
    testsupport::CierraProyecto(*dm);
}

// Loose tables left beside a good archive that cannot be trusted (a damaged header, another
// layout, a set without one of them): the project opens from the archive, and the archive stays
// good.
TEST_F(Seguridad, LooseTablesThatCannotBeTrustedFallBackToTheArchive)
{
    const auto buenas = Entradas();
    const std::vector<std::pair<const char*, std::function<void(std::map<std::string, std::string>&)>>> casos{
        {"damaged header", [](auto& e) { e["PORTICO_SBN.DBF"].resize(20); }},
        {"narrower numbers",
         [](auto& e) {
             std::string& den = e["PORTICO_DEN.DBF"];
             const auto campo = den.find(std::string("DEFX\0", 5));
             den[campo + 16] = 12;
         }},
        {"a table missing", [](auto& e) { e.erase("PORTICO_APOR.DBF"); }},
        {"a table of a memo kind", [](auto& e) { e["PORTICO_NOD.DBF"][0] = '\x83'; }},
        {"results of a hypothesis the project lacks",
         [](auto& e) { e["PORTICO_DEN.DBF"] = testsupport::withField(e["PORTICO_DEN.DBF"], 1, "hipo", "99"); }},
        {"another text's state",
         [](auto& e) {
             std::string& pro = e["PORTICO_PRO.DBF"];
             const auto h = static_cast<std::size_t>(static_cast<unsigned char>(pro[8]) | static_cast<unsigned char>(pro[9]) << 8);
             pro[h + 1 + 15 + 3] ^= 1;
         }},
    };
    for (const auto& [nombre, dana] : casos) {
        auto sueltas = buenas;
        dana(sueltas);
        for (const auto& [tabla, bytes] : sueltas)
            std::ofstream(archivo(tabla), std::ios::binary) << bytes;
        Abre();
        EXPECT_EQ(shared::EstadoProyecto, 10) << nombre;
        EXPECT_EQ(dm->Tabla(TablaKtx::DEN).NumRegistros(), 4 * 5) << nombre;
        testsupport::CierraProyecto(*dm);
        Abre();
        EXPECT_EQ(shared::EstadoProyecto, 10) << nombre;
        testsupport::CierraProyecto(*dm);
        EXPECT_FALSE(existe("PORTICO.KRW.danado")) << nombre;
    }
}

// An archive holding a table the engine cannot open, unpacked and left loose by a program that
// trusted it: both are set aside, and the next open has nothing more to tell.
TEST_F(Seguridad, ATableTheEngineCannotOpenIsNeverTrusted)
{
    auto e = Entradas();
    e["PORTICO_NOD.DBF"][0] = '\x83';
    Empaqueta(e);
    for (const auto& [tabla, bytes] : e)
        std::ofstream(archivo(tabla), std::ios::binary) << bytes;
    const std::string danado = lee(archivo("PORTICO.KRW"));
    Abre();
    EXPECT_EQ(shared::EstadoProyecto, 0);
    EXPECT_EQ(dm->Tabla(TablaKtx::NOD).NumRegistros(), 0);
    testsupport::CierraProyecto(*dm);
    EXPECT_EQ(lee(archivo("PORTICO.KRW.danado")), danado);
    // The loose tables, which say they hold the text's results, are kept aside too.
    ASSERT_EQ(mensajes.textos.size(), 2u);
    EXPECT_NE(mensajes.textos[0].find("El archivo de c\xE1lculo"), std::string::npos) << mensajes.textos[0];
    EXPECT_NE(mensajes.textos[0].find("no se puede leer"), std::string::npos) << mensajes.textos[0];
    EXPECT_NE(mensajes.textos[1].find("no se pueden leer"), std::string::npos) << mensajes.textos[1];
    EXPECT_EQ(lee(proyecto / "PORTICO.danado" / "PORTICO_NOD.DBF"), e["PORTICO_NOD.DBF"]);
    Abre();
    EXPECT_EQ(shared::EstadoProyecto, 0);
    testsupport::CierraProyecto(*dm);
    EXPECT_EQ(mensajes.textos.size(), 2u);
}

// Loose tables that say they hold the text's results but contradict each other, with no archive to
// fall back on: kept aside in a folder of their own, the user told why, the project uncalculated.
TEST_F(Seguridad, ContradictingLooseTablesWithoutAnArchiveAreKeptAside)
{
    auto e = Entradas();
    e["PORTICO_DEN.DBF"] = testsupport::withField(e["PORTICO_DEN.DBF"], 1, "hipo", "99");
    for (const auto& [tabla, bytes] : e)
        std::ofstream(archivo(tabla), std::ios::binary) << bytes;
    fs::remove(archivo("PORTICO.KRW"));
    Abre();
    EXPECT_EQ(shared::EstadoProyecto, 0);
    testsupport::CierraProyecto(*dm);
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_NE(mensajes.textos[0].find("se contradicen"), std::string::npos) << mensajes.textos[0];
    EXPECT_EQ(lee(proyecto / "PORTICO.danado" / "PORTICO_DEN.DBF"), e["PORTICO_DEN.DBF"]);
}

// One field of one record changed in a sound archive, of every kind of contradiction: between
// tables (a bar on a node they do not hold, results of a hypothesis or a node the model lacks, or
// twice, or none), within one (numbers out of order, an index field off its record), against what
// a calculation stores (a state no calculation leaves, no hypotheses), and numbers that are none.
TEST_F(Seguridad, AnArchiveWhoseTablesContradictEachOtherIsMovedAside)
{
    using datatest::kDanado;
    RevisaEdiciones("PORTICO.KRW",
        {{"PRO", 1, "par1", "99"}, {"PRO", 1, "par1", "11"}, {"PRO", 1, "par2", "0"}, {"PRO", 1, "par2", "-1"},
            {"PRO", 1, "par2", "9999"}, {"PRO", 1, "par2", "2"}, {"PRO", 1, "par2", "4"},
            {"HFA", 1, "fac1", "nan", kDanado}, {"NOD", 1, "nodo", "7"}, {"NOD", 2, "desc", "1"},
            {"NOD", 3, "desc", "1"}, {"NOD", 1, "corx", "nan", kDanado}, {"NOD", 4, "", "*"},
            {"BAR", 1, "barr", "3"}, {"BAR", 2, "desc", "1"}, {"BAR", 1, "nodi", "99"}, {"BAR", 1, "nodi", "-5"},
            {"BAR", 1, "nodi", "0"}, {"BAR", 2, "nodj", "2"}, {"BAR", 1, "desi", "7"}, {"BAR", 3, "desj", "1"},
            {"BAR", 1, "secc", "99"}, {"BAR", 1, "secc", "0"}, {"BAR", 1, "secc", "5"}, {"BAR", 1, "mate", "99"},
            {"BAR", 1, "mate", "0"}, {"BAR", 1, "mate", "3"}, {"APO", 1, "apoy", "2"}, {"APO", 1, "desc", "99"},
            {"APO", 2, "desc", "1"}, {"MAT", 2, "mate", "1"}, {"SEC", 3, "secc", "9"}, {"BACE", 1, "barr", "99"},
            {"BACE", 1, "desc", "3"}, {"BACE", 1, "esta", "0"}, {"CANE", 1, "nodo", "9"},
            {"CANE", 1, "desc", "3"}, {"CANE", 1, "esta", "0"}, {"DEN", 1, "hipo", "99"}, {"DEN", 1, "hipo", "0"},
            {"DEN", 1, "hipo", "2"}, {"DEN", 1, "nodo", "999"}, {"DEN", 1, "nodo", "0"},
            {"DEN", 1, "defx", "nan", kDanado}, {"DEN", 1, "defy", "inf", kDanado},
            {"DEN", 1, "defg", "******", kDanado}, {"SBN", 1, "hipo", "99"}, {"SBN", 1, "barr", "999"},
            {"SBN", 1, "mome", "F"}, {"SBN", 1, "cort", "T"}, {"SBN", 1, "pt05", "nan", kDanado},
            {"APOR", 1, "hipo", "99"}, {"APOR", 1, "apoy", "999"}, {"APOR", 1, "apoy", "2"},
            {"APOR", 1, "reax", "1 5", kDanado}});
}

// Entries that are not the project's tables, though their names end as one's (in a folder of the
// archive, or above it): the tables are the entries of their own names, whatever comes after. An
// archive that names a table twice cannot tell which is the table, and is set aside.
TEST_F(Seguridad, EntriesOutsideTheTablesNamesAreNeverTakenForATable)
{
    const auto buenas = Entradas();
    const std::string otroEstado = testsupport::withField(buenas.at("PORTICO_PRO.DBF"), 1, "par1", "5");
    for (const std::string& nombre : {"sub/PORTICO_PRO.DBF", "../PORTICO_PRO.DBF", "sub\\PORTICO_PRO.DBF"})
        for (const std::string& bytes : {std::string("basura"), otroEstado}) {
            SCOPED_TRACE(nombre + " " + bytes.substr(0, 6));
            testsupport::PackedEntries e(buenas.begin(), buenas.end());
            e.emplace_back(nombre, bytes);
            testsupport::pack(archivo("PORTICO.KRW"), e);
            mensajes.textos.clear();
            Abre();
            EXPECT_EQ(shared::EstadoProyecto, 10);
            EXPECT_EQ(dm->Tabla(TablaKtx::DEN).NumRegistros(), 4 * 5);
            testsupport::CierraProyecto(*dm);
            EXPECT_TRUE(mensajes.textos.empty());
            EXPECT_FALSE(existe("PORTICO.KRW.danado"));
            EXPECT_FALSE(existe("sub"));
        }
    testsupport::PackedEntries e(buenas.begin(), buenas.end());
    e.emplace_back("PORTICO_PRO.DBF", otroEstado);
    testsupport::pack(archivo("PORTICO.KRW"), e);
    Abre();
    EXPECT_EQ(shared::EstadoProyecto, 0);
    testsupport::CierraProyecto(*dm);
    EXPECT_TRUE(existe("PORTICO.KRW.danado"));
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_NE(mensajes.textos[0].find("no se puede leer"), std::string::npos) << mensajes.textos[0];
}

TEST_F(Seguridad, LeftoverTemporariesOfThisProjectAreRemovedAtOpen)
{
    const std::vector<std::string> nuestros{"PORTICO.KRW.new.Ab12Cd", "PORTICO.KRW.new", "PORTICO.KRW.~abc123",
                                            "PORTICO_SBN.DBF.$$$", "PORTICO_NOD.DBF.~Zz9Yy8", "PORTICO.KTX.~q1w2e3"};
    const std::vector<std::string> ajenos{"OTRO.KRW.~abc123", "PORTICO.KRW.viejo", "OTRO_SBN.DBF.$$$"};
    for (const auto& n : nuestros)
        std::ofstream(archivo(n)) << "x";
    for (const auto& n : ajenos)
        std::ofstream(archivo(n)) << "x";
    fs::create_directory(archivo("PORTICO.KRW.tmp"));
    Abre();
    EXPECT_EQ(shared::EstadoProyecto, 10);
    for (const auto& n : nuestros)
        EXPECT_FALSE(existe(n)) << n;
    for (const auto& n : ajenos)
        EXPECT_TRUE(existe(n)) << n;
    EXPECT_FALSE(existe("PORTICO.KRW.tmp"));
    testsupport::CierraProyecto(*dm);
}


// The second program, run by the test below as a process of its own in the folder it names.
class SegundoPrograma : public datatest::Proyecto {};

TEST_F(SegundoPrograma, OpensTheProjectOfAnotherReadOnly)
{
    const char* otra = std::getenv("KTX_SEGUNDO_PROGRAMA");
    if (!otra)
        GTEST_SKIP() << "run by ASecondProgramOnAnOpenProjectIsToldAndWritesNothingToIt";
    UsaCarpeta(otra);
    textoProyecto = archivo("PORTICO.KTX");
    Crea();
    const auto antes = contenido(proyecto);
    testsupport::AbreProyecto(*dm);
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_EQ(mensajes.textos[0], "El proyecto " + archivo("PORTICO.KTX") + " ya est\xE1 abierto en otro programa KTX. Se "
                                  "muestra s\xF3lo para lectura: ning\xFAn cambio se grabar\xE1 en \xE9l.");
    EXPECT_TRUE(dm->SoloLectura());
    EXPECT_EQ(shared::EstadoProyecto, 10);
    // It may check, calculate and close: none of it reaches the project.
    shared::EstadoProyecto = 0;
    Calcula();
    testsupport::GuardaEstado(*dm);
    testsupport::CierraProyecto(*dm);
    EXPECT_EQ(contenido(proyecto), antes);
}

TEST_F(Seguridad, ASecondProgramOnAnOpenProjectIsToldAndWritesNothingToIt)
{
    Abre();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    EXPECT_FALSE(dm->SoloLectura());
    const auto antes = contenido(proyecto);
    const std::string orden = "KTX_SEGUNDO_PROGRAMA='" + proyecto.string() + "' /proc/" + std::to_string(getpid())
                              + "/exe --gtest_filter=SegundoPrograma.OpensTheProjectOfAnotherReadOnly >/dev/null 2>&1";
    EXPECT_EQ(std::system(orden.c_str()), 0);
    EXPECT_EQ(contenido(proyecto), antes);

    shared::EstadoProyecto = 10;
    testsupport::CierraProyecto(*dm);
    Abre();
    EXPECT_FALSE(dm->SoloLectura());
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(dm->Tabla(TablaKtx::DEN).NumRegistros(), 4 * 5);
    testsupport::CierraProyecto(*dm);
}

// A second program that shows the project of another read-only and is killed, run by the test
// below as a process of its own in the folder it names.
class LecturaMatada : public datatest::Proyecto {};

TEST_F(LecturaMatada, ShowsTheProjectOfAnotherAndIsKilled)
{
    const char* otra = std::getenv("KTX_LECTURA_MATADA");
    if (!otra)
        GTEST_SKIP() << "run by TheCopyOfAKilledReadOnlyProgramGoesAtTheNextOpening";
    UsaCarpeta(otra);
    textoProyecto = archivo("PORTICO.KTX");
    Crea();
    testsupport::AbreProyecto(*dm);
    if (dm->SoloLectura() && shared::EstadoProyecto == 10)
        ::raise(SIGKILL);
}

// The private copy of a read-only program that was killed (the tables of a calculated project)
// goes at the next opening of a project; the copy of a read-only program that runs stays.
TEST_F(Seguridad, TheCopyOfAKilledReadOnlyProgramGoesAtTheNextOpening)
{
    testsupport::SystemTempDir temporal;
    Abre();
    ASSERT_FALSE(dm->SoloLectura());
    const std::string orden = "KTX_LECTURA_MATADA='" + proyecto.string() + "' /proc/" + std::to_string(getpid())
                              + "/exe --gtest_filter=LecturaMatada.ShowsTheProjectOfAnotherAndIsKilled >/dev/null 2>&1";
    const int estado = std::system(orden.c_str());
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 128 + SIGKILL) << estado;
    ASSERT_EQ(temporal.entries().size(), 1u);
    EXPECT_FALSE(fs::is_empty(temporal.path() / temporal.entries()[0]));

    testsupport::CierraProyecto(*dm);
    Abre();
    EXPECT_TRUE(temporal.entries().empty()) << temporal.entries()[0];
    EXPECT_FALSE(dm->SoloLectura());
    EXPECT_EQ(shared::EstadoProyecto, 10);
    testsupport::CierraProyecto(*dm);
}

// Loose tables a killed program left (the results of the text on disk, no archive beside them)
// that cannot all be read: they are kept aside whole, in a folder of their own in the project's
// folder, the user is told why and where, and the project opens uncalculated with its text. Loose
// tables that hold no calculation go without a word.
TEST_F(Seguridad, DamagedLooseTablesWithResultsAreKeptAsideAndTheUserToldWhere)
{
    Abre();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    std::map<std::string, std::string> sueltas;
    for (const auto& [nombre, bytes] : contenido(proyecto))
        if (nombre.rfind("PORTICO_", 0) == 0)
            sueltas[nombre] = bytes;
    ASSERT_GT(sueltas.size(), 17u);
    testsupport::CierraProyecto(*dm);
    const std::string texto = lee(archivo("PORTICO.KTX"));
    const auto danaCabecera = [](std::string& tabla) {
        tabla[8] = '\x07';
        tabla[9] = '\x00';
    };
    // The state, the first field of the state table's first record.
    const auto estado = [](std::string& pro, const char* valor) {
        const auto h = static_cast<std::size_t>(static_cast<unsigned char>(pro[8]) | static_cast<unsigned char>(pro[9]) << 8);
        pro.replace(h + 1, 5, valor);
    };
    struct Caso {
        const char* nombre;
        std::function<void(std::map<std::string, std::string>&)> dana;
        bool apartadas;
    };
    const std::vector<Caso> casos{
        {"a table header damaged", [&](auto& t) { danaCabecera(t["PORTICO_NOD.DBF"]); }, true},
        {"a result table missing", [](auto& t) { t.erase("PORTICO_DEN.DBF"); }, true},
        {"the state table damaged", [&](auto& t) { danaCabecera(t["PORTICO_PRO.DBF"]); }, true},
        {"a table damaged, no calculation",
         [&](auto& t) {
             estado(t["PORTICO_PRO.DBF"], "    5");
             danaCabecera(t["PORTICO_NOD.DBF"]);
         },
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::remove(archivo("PORTICO.KRW"));
        auto dejadas = sueltas;
        c.dana(dejadas);
        for (const auto& [nombre, bytes] : dejadas)
            std::ofstream(archivo(nombre), std::ios::binary) << bytes;
        mensajes.textos.clear();
        Abre();
        EXPECT_EQ(shared::EstadoProyecto, 0);
        testsupport::CierraProyecto(*dm);
        EXPECT_EQ(lee(archivo("PORTICO.KTX")), texto);
        const fs::path aparte = proyecto / "PORTICO.danado";
        if (!c.apartadas) {
            EXPECT_TRUE(mensajes.textos.empty()) << mensajes.textos[0];
            EXPECT_FALSE(fs::exists(aparte));
            continue;
        }
        ASSERT_EQ(mensajes.textos.size(), 1u);
        EXPECT_NE(mensajes.textos[0].find("no se pueden leer"), std::string::npos) << mensajes.textos[0];
        EXPECT_NE(mensajes.textos[0].find("Se conservan en " + aparte.string() + "."), std::string::npos)
            << mensajes.textos[0];
        EXPECT_EQ(contenido(aparte), dejadas);
        // Told once: the next opening finds nothing left of them.
        mensajes.textos.clear();
        Abre();
        testsupport::CierraProyecto(*dm);
        EXPECT_TRUE(mensajes.textos.empty()) << mensajes.textos[0];
        fs::remove_all(aparte);
    }
}

// The main window stores the state each time it shows it: a state the disk holds already touches
// no file, one it does not hold is written (and synced when the disk said calculated), once.
TEST_F(Seguridad, StoringAStateTheDiskHoldsTouchesNoFile)
{
    Abre();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    struct Paso {
        int estado;
        bool escribe;
        bool sincroniza;
    };
    const std::vector<Paso> pasos{{10, false, false}, {10, false, false}, {1, true, true},
                                  {1, false, false},  {5, true, false},   {5, false, false}};
    struct Cuenta : platform::FileFaults {
        int pasos = 0;
        int syncs = 0;
        int Before(platform::FileStep step, std::string_view) override
        {
            ++pasos;
            syncs += step == platform::FileStep::Sync ? 1 : 0;
            return 0;
        }
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.estado);
        Cuenta cuenta;
        {
            platform::ScopedFileFaults seam(cuenta);
            shared::EstadoProyecto = p.estado;
            testsupport::GuardaEstado(*dm);
        }
        EXPECT_EQ(shared::EstadoProyecto, p.estado);
        EXPECT_EQ(cuenta.pasos > 0, p.escribe);
        EXPECT_EQ(cuenta.syncs > 0, p.sincroniza);
    }
    testsupport::CierraProyecto(*dm);
}

TEST_F(Seguridad, AFolderThatCannotBeWrittenToShowsTheProjectReadOnly)
{
    const auto antes = contenido(proyecto);
    {
        platform::FaultPlan plan;
        plan.OnlyFilesContaining(proyecto.string());
        plan.FailFrom(1, EROFS);
        platform::ScopedFileFaults instalado(plan);
        Abre();
        EXPECT_TRUE(dm->SoloLectura());
        EXPECT_EQ(shared::EstadoProyecto, 10);
        testsupport::CierraProyecto(*dm);
    }
    EXPECT_EQ(contenido(proyecto), antes);
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_NE(mensajes.textos[0].find("s\xF3lo lectura"), std::string::npos) << mensajes.textos[0];
    EXPECT_NE(mensajes.textos[0].find("No se puede escribir en la carpeta"), std::string::npos) << mensajes.textos[0];
}

// Loose tables a killed program left (the results of the text on disk, no archive beside them),
// opened while the disk is full for their indexes: the opening fails, saying why in the user's
// words, and lets go of what it took. The loose tables stay byte for byte: storing the state and
// closing write, pack and delete nothing. Once there is space the project opens calculated from
// them.
TEST_F(Seguridad, AFailedOpeningKeepsTheLooseResultsForTheNextOne)
{
    Abre();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    Crea();
    fs::remove(archivo("PORTICO.KRW"));
    for (const auto& [nombre, bytes] : contenido(proyecto))
        if (nombre.size() > 4 && nombre.substr(nombre.size() - 4) == ".NDX")
            fs::remove(archivo(nombre));
    const auto antes = contenido(proyecto);
    ASSERT_GT(antes.size(), 17u);
    {
        platform::FaultPlan plan;
        plan.OnlyFilesContaining(".NDX");
        plan.FailFrom(1, ENOSPC, platform::kEveryFileStep & ~unsigned(platform::FileStep::Remove));
        platform::ScopedFileFaults instalado(plan);
        try {
            testsupport::AbreProyecto(*dm);
            ADD_FAILURE() << "opened";
        } catch (const std::exception& e) {
            const std::string porque = platform::UserTextOf(e);
            EXPECT_EQ(porque.rfind("No se pudo abrir la tabla " + proyecto.string() + "/PORTICO_", 0), 0u) << e.what();
            EXPECT_NE(porque.find(": el disco est\xE1 lleno. Libere espacio en el disco"), std::string::npos) << porque;
        }
        EXPECT_TRUE(plan.Struck());
        EXPECT_TRUE(dm->AperturaFallida());
        EXPECT_EQ(shared::EstadoProyecto, 0);
        testsupport::GuardaEstado(*dm);
        testsupport::CierraProyecto(*dm);
    }
    EXPECT_EQ(contenido(proyecto), antes);
    EXPECT_TRUE(mensajes.textos.empty()) << mensajes.textos[0];
    Abre();
    EXPECT_FALSE(dm->AperturaFallida());
    EXPECT_EQ(shared::EstadoProyecto, 10);
    EXPECT_EQ(dm->Tabla(TablaKtx::DEN).NumRegistros(), 4 * 5);
    testsupport::CierraProyecto(*dm);
}

// A project of its text alone opened while the disk is full for its tables: the opening fails and
// removes the empty tables it had made; nothing else is written for the project until an opening
// succeeds.
TEST_F(Seguridad, AFailedOpeningOfAnUncalculatedProjectLeavesOnlyItsText)
{
    fs::remove(archivo("PORTICO.KRW"));
    const auto antes = contenido(proyecto);
    ASSERT_EQ(antes.size(), 1u);
    for (const int desde : {1, 5, 20}) {
        SCOPED_TRACE(desde);
        platform::FaultPlan plan;
        plan.OnlyFilesContaining((proyecto / "PORTICO_").string());
        // A full disk refuses what writes, not what removes.
        plan.FailFrom(desde, ENOSPC, platform::kEveryFileStep & ~unsigned(platform::FileStep::Remove));
        platform::ScopedFileFaults instalado(plan);
        EXPECT_THROW(testsupport::AbreProyecto(*dm), std::exception);
        EXPECT_TRUE(plan.Struck());
        EXPECT_TRUE(dm->AperturaFallida());
        testsupport::GuardaEstado(*dm);
        testsupport::CierraProyecto(*dm);
        EXPECT_EQ(contenido(proyecto), antes);
    }
    Abre();
    EXPECT_FALSE(dm->AperturaFallida());
    EXPECT_EQ(shared::EstadoProyecto, 0);
    testsupport::CierraProyecto(*dm);
    EXPECT_EQ(contenido(proyecto), antes);
}

// An archive without a fingerprint, as the original programs wrote it: trusted while the text is
// not newer than the archive.
TEST_F(Seguridad, AnArchiveWithoutAFingerprintIsTrustedOnlyWhileTheTextIsNotNewer)
{
    auto e = Entradas();
    std::string& pro = e["PORTICO_PRO.DBF"];
    const auto h = static_cast<std::size_t>(static_cast<unsigned char>(pro[8]) | static_cast<unsigned char>(pro[9]) << 8);
    // par4 follows par1..par3 (N 5 each) after the deletion mark.
    pro.replace(h + 1 + 15, 20, std::string(20, ' '));
    Empaqueta(e);
    const auto archivoKrw = fs::path(archivo("PORTICO.KRW"));
    fs::last_write_time(archivo("PORTICO.KTX"), fs::last_write_time(archivoKrw) - std::chrono::hours(1));
    Abre();
    EXPECT_EQ(shared::EstadoProyecto, 10);
    testsupport::CierraProyecto(*dm);
    // The close gave it its fingerprint: a later change of the text is seen however the times lie.
    std::ofstream(archivo("PORTICO.KTX"), std::ios::app) << "* cambio\r\n";
    fs::last_write_time(archivo("PORTICO.KTX"), fs::last_write_time(archivoKrw) - std::chrono::hours(1));
    Abre();
    EXPECT_EQ(shared::EstadoProyecto, 0);
    testsupport::CierraProyecto(*dm);

    Empaqueta(e);
    fs::last_write_time(archivo("PORTICO.KTX"), fs::last_write_time(archivoKrw) + std::chrono::hours(1));
    Abre();
    EXPECT_EQ(shared::EstadoProyecto, 0);
    testsupport::CierraProyecto(*dm);
}


// A frame of eight bays and eight storeys, calculated and closed as the portal of Seguridad: its
// bar results (SBN) are records enough to be read on several threads at once.
class SeguridadGrande : public Seguridad {
protected:
    void SetUp() override
    {
        std::ofstream(texto_.file("PORTICO.KTX"), std::ios::binary) << generados::TextoPortico(8, 8);
        textoProyecto = texto_.file("PORTICO.KTX");
        Seguridad::SetUp();
    }

    // Each SBN record's slot, bar and group flags, in table order.
    struct Resultado {
        int hipo, barr;
        std::string grupos;
    };
    std::vector<Resultado> Resultados()
    {
        std::vector<Resultado> r;
        dm->Tabla(TablaKtx::SBN).Recorre([&](const shared::Fila& f) {
            std::string grupos;
            for (const auto& g : shared::EstructuraDatos<ktx::TKantra>::gruposSbn)
                grupos += f.Log(g.bandera) ? 'T' : 'F';
            r.push_back({f.Ent("hipo"), f.Ent("barr"), grupos});
        });
        return r;
    }

    testsupport::TempDir texto_;
};

// Every station of every group of every bar result is where its record says, as read back by
// walking the table record by record.
TEST_F(SeguridadGrande, EveryBarResultReadsBackWhereItsRecordPutsIt)
{
    Abre();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    const auto& m = modelo();
    int registros = 0, valores = 0;
    dm->Tabla(TablaKtx::SBN).Recorre([&](const shared::Fila& f) {
        ++registros;
        for (const auto& g : shared::EstructuraDatos<ktx::TKantra>::gruposSbn)
            if (f.Log(g.bandera))
                for (int st = 1; st <= 11; ++st) {
                    ++valores;
                    ASSERT_EQ(m.ResBarra(f.Ent("hipo"), f.Ent("barr")).at(g.grupo, st), f.Num(shared::CampoEstacion(st)))
                        << "record " << registros << ", station " << st;
                }
    });
    EXPECT_GT(registros, 3 * 2048);
    EXPECT_EQ(valores, registros * 11);
    testsupport::CierraProyecto(*dm);
}

// Records that contradict each other far apart in the table: the one told is the one a walk in
// table order meets first, whichever thread reads it. A second record of a bar's results in a
// hypothesis is told on the later of the two.
TEST_F(SeguridadGrande, OfSeveralContradictionsTheFirstInTableOrderIsTold)
{
    const auto buenas = Entradas();
    Abre();
    ASSERT_EQ(shared::EstadoProyecto, 10);
    const std::vector<Resultado> r = Resultados();
    const auto& m = modelo();
    const auto nro = [&](int b) { return std::to_string(m.BarraNro[b]); };
    testsupport::CierraProyecto(*dm);
    const int n = static_cast<int>(r.size());
    // The record numbered `desde` or before it of the groups of record `como` and another place.
    const auto otroLugarComo = [&](int como, int desde) {
        for (int k = desde; k > como; --k) {
            const Resultado& a = r[static_cast<std::size_t>(k - 1)];
            const Resultado& b = r[static_cast<std::size_t>(como - 1)];
            if (a.grupos == b.grupos && (a.barr != b.barr || a.hipo != b.hipo))
                return k;
        }
        throw std::logic_error("no such record");
    };
    const Resultado& primero = r[0];
    int segundaBarra = 1;
    while (r[static_cast<std::size_t>(segundaBarra - 1)].barr == primero.barr)
        ++segundaBarra;
    const Resultado& otro = r[static_cast<std::size_t>(segundaBarra - 1)];
    const int tarde = otroLugarComo(1, n - 3);
    const int medio = otroLugarComo(segundaBarra, n / 2);
    ASSERT_LT(medio, tarde);
    const std::string dosVecesPrimero = "los resultados de la barra " + nro(primero.barr) + " en la hip\xF3tesis "
        + std::to_string(primero.hipo) + " est\xE1n dos veces";
    const std::string dosVecesOtro = "los resultados de la barra " + nro(otro.barr) + " en la hip\xF3tesis "
        + std::to_string(otro.hipo) + " est\xE1n dos veces";
    const std::string sinBarra = "el n\xFAmero de barra de un resultado (999) no existe";
    struct Cambio {
        int registro;
        const char* campo;
        std::string texto;
    };
    const auto comoPrimero = [&](int k) {
        return std::vector<Cambio>{{k, "barr", std::to_string(primero.barr)}, {k, "hipo", std::to_string(primero.hipo)}};
    };
    const auto comoOtro = [&](int k) {
        return std::vector<Cambio>{{k, "barr", std::to_string(otro.barr)}, {k, "hipo", std::to_string(otro.hipo)}};
    };
    const auto junta = [](std::vector<Cambio> a, const std::vector<Cambio>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Caso {
        std::vector<Cambio> cambios;
        std::string motivo;
    };
    const std::vector<Caso> casos{
        {comoPrimero(tarde), dosVecesPrimero},
        {junta(comoPrimero(tarde), comoOtro(medio)), dosVecesOtro},
        {junta(comoPrimero(tarde), {{tarde - 1, "barr", "999"}}), sinBarra},
        {junta(comoPrimero(tarde), {{tarde + 1, "barr", "999"}}), dosVecesPrimero},
        {junta(comoOtro(medio), {{2, "barr", "999"}}), sinBarra},
        {{{tarde, "mome", "F"}, {tarde, "cort", "F"}, {tarde, "norm", "F"}, {tarde, "elas", "F"}, {tarde, "giro", "F"},
             {n, "barr", "999"}},
            "un resultado de la barra " + nro(r[static_cast<std::size_t>(tarde - 1)].barr) + " no dice qu\xE9 guarda"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo);
        auto editadas = buenas;
        std::string& sbn = editadas.at("PORTICO_SBN.DBF");
        for (const Cambio& cambio : c.cambios)
            sbn = testsupport::withField(sbn, cambio.registro, cambio.campo, cambio.texto);
        Empaqueta(editadas);
        mensajes.textos.clear();
        Abre();
        EXPECT_EQ(shared::EstadoProyecto, 0);
        testsupport::CierraProyecto(*dm);
        ASSERT_EQ(mensajes.textos.size(), 1u);
        EXPECT_NE(mensajes.textos[0].find("se contradicen: " + c.motivo + ")"), std::string::npos) << mensajes.textos[0];
        fs::remove(archivo("PORTICO.KRW.danado"));
    }
}

} // namespace
