#include "platform/core/zip_engine.h"

#include "testdata/support/files.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(BareName, DropsFoldersOfEitherSeparator)
{
    EXPECT_EQ(platform::BareName("C:\\Obras\\CASA.KRW"), "CASA.KRW");
    EXPECT_EQ(platform::BareName("/tmp/x/CASA.KRW"), "CASA.KRW");
    EXPECT_EQ(platform::BareName("CASA.KRW"), "CASA.KRW");
}

// "Año_PRO.DBF" as the archives of each kind store it: marked UTF-8 (this engine, most tools), UTF-8
// unmarked (tools that do not mark it), the OEM code page of DOS and Windows zip programs; a plain
// ASCII name is the same in all of them.
TEST(EntryNameToAnsi, EachStoredFormReadsAsTheProgramsName)
{
    EXPECT_EQ(platform::EntryNameToAnsi("A\xC3\xB1o_PRO.DBF", true), "A\xF1o_PRO.DBF");
    EXPECT_EQ(platform::EntryNameToAnsi("A\xC3\xB1o_PRO.DBF", false), "A\xF1o_PRO.DBF");
    EXPECT_EQ(platform::EntryNameToAnsi("A\xA4o_PRO.DBF", false), "A\xF1o_PRO.DBF");
    EXPECT_EQ(platform::EntryNameToAnsi("CASA_PRO.DBF", false), "CASA_PRO.DBF");
    EXPECT_EQ(platform::EntryNameToAnsi("CASA_PRO.DBF", true), "CASA_PRO.DBF");
}

} // namespace

namespace {

// Writes, into `carpeta`, the contents of some tables in src/ and two archives of them: PY.ZIP by
// python's zip module, each entry in its own way (stored, deflated at its fastest and its
// smallest, in bzip2, empty or of a few bytes or of megabytes), and ZIP.ZIP by the zip program
// writing to a pipe, which puts each entry's sizes and check value after its data.
const char* const kArchivosDeOtros = R"(
import os, random, subprocess, sys, zipfile
carpeta = sys.argv[1]
src = os.path.join(carpeta, 'src')
os.makedirs(src)
azar = random.Random(5)
def tabla(largo):
    return bytes(azar.choice(b'   0123456789.-ABCDE') for _ in range(largo))
entradas = [
    ('VACIO_S.DBF', b'', zipfile.ZIP_STORED, None),
    ('CORTO_S.DBF', tabla(17), zipfile.ZIP_STORED, None),
    ('VACIO_D.DBF', b'', zipfile.ZIP_DEFLATED, 6),
    ('CORTO_D.DBF', tabla(15), zipfile.ZIP_DEFLATED, 1),
    ('MEDIO_D.DBF', tabla(100003), zipfile.ZIP_DEFLATED, 1),
    ('GRANDE_D.DBF', tabla(3 * 2**20 + 5), zipfile.ZIP_DEFLATED, 9),
    ('GRANDE_S.DBF', tabla(3 * 2**19 + 3), zipfile.ZIP_STORED, None),
    ('BZIP.DBF', tabla(5000), zipfile.ZIP_BZIP2, 9),
]
with zipfile.ZipFile(os.path.join(carpeta, 'PY.ZIP'), 'w') as z:
    for nombre, datos, metodo, nivel in entradas:
        with open(os.path.join(src, nombre), 'wb') as f:
            f.write(datos)
        z.writestr(nombre, datos, compress_type=metodo, compresslevel=nivel)
with open(os.path.join(carpeta, 'ZIP.ZIP'), 'wb') as salida:
    subprocess.run(['zip', '-q', '-X', '-', 'CORTO_S.DBF', 'MEDIO_D.DBF', 'GRANDE_D.DBF', 'VACIO_D.DBF'],
                   cwd=src, stdout=salida, check=True)
)";

constexpr uint32_t kBzip2 = 12;

uint32_t Le(const std::string& bytes, std::size_t at, std::size_t largo)
{
    uint32_t valor = 0;
    for (std::size_t i = largo; i-- > 0;)
        valor = valor << 8 | static_cast<unsigned char>(bytes[at + i]);
    return valor;
}

void PonLe(std::string& bytes, std::size_t at, uint32_t valor)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(valor >> (8 * i) & 0xFF);
}

// The entries of an archive by name: where each one's record in the central directory lies.
std::map<std::string, std::size_t> RegistrosCentrales(const std::string& archivo)
{
    std::map<std::string, std::size_t> registros;
    const std::string firma("PK\x01\x02", 4);
    for (std::size_t at = archivo.find(firma); at != std::string::npos; at = archivo.find(firma, at + 4))
        registros[archivo.substr(at + 46, Le(archivo, at + 28, 2))] = at;
    return registros;
}

// An entry's check value, or its compressed size, stated wrongly in the central directory and in
// its local header (where the header states it rather than the data's end).
enum class Dano { Ninguno, ValorDeComprobacion, TamanoComprimido };

std::string Dana(std::string archivo, std::size_t central, Dano dano)
{
    const std::size_t local = Le(archivo, central + 42, 4);
    const bool alFinal = (Le(archivo, local + 6, 2) & 0x08) != 0;
    const auto cambia = [&](std::size_t enCentral, std::size_t enLocal, auto nuevo) {
        PonLe(archivo, central + enCentral, nuevo(Le(archivo, central + enCentral, 4)));
        if (!alFinal)
            PonLe(archivo, local + enLocal, nuevo(Le(archivo, local + enLocal, 4)));
    };
    if (dano == Dano::ValorDeComprobacion)
        cambia(16, 14, [](uint32_t crc) { return crc ^ 0x00010000u; });
    else if (dano == Dano::TamanoComprimido)
        cambia(20, 18, [](uint32_t tamano) { return tamano - std::min<uint32_t>(tamano, 9); });
    return archivo;
}

// Every table of the archive extracted into `salida`, emptied first, and each handed on piece by
// piece into `porPartes` when it is large enough for that; what the engine said in `mensajes`.
int ExtraePorPartes(const std::string& archivo, const fs::path& salida, std::map<std::string, std::string>& porPartes,
                    std::vector<std::string>& mensajes)
{
    fs::remove_all(salida);
    fs::create_directory(salida);
    platform::UnzRequest unz;
    unz.archive = archivo;
    unz.specs = {"*.DBF"};
    unz.baseDir = salida.string();
    unz.sync = false;
    std::mutex mutex;
    unz.onPieces = [&](const std::string& nombre) -> platform::ZipEntryPieces {
        return [&, nombre](std::string_view parte, bool) {
            const std::lock_guard lock(mutex);
            porPartes[nombre] += parte;
        };
    };
    return platform::UnzEngExec(unz, [&](const platform::ZipEngineEvent& e) {
        if (e.action == platform::ZipAction::Message)
            mensajes.push_back(e.text);
        return true;
    });
}

// Archives other tools wrote: every entry comes out as it went in, read whole or (large) piece by
// piece, however it was stored; an entry whose check value or compressed size the archive states
// wrongly is refused, whatever its way, the others still coming out whole.
TEST(ZipEngine, EntriesOtherToolsWroteAreReadAndCheckedAsTheyStand)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("make.py"), kArchivosDeOtros);
    int status = -1;
    testsupport::runCommand("/usr/bin/python3 '" + dir.file("make.py") + "' '" + dir.str() + "'", &status);
    ASSERT_EQ(status, 0);
    for (const char* nombreArchivo : {"PY.ZIP", "ZIP.ZIP"}) {
        const std::string bueno = testsupport::readFile(dir.file(nombreArchivo));
        const std::map<std::string, std::size_t> registros = RegistrosCentrales(bueno);
        ASSERT_GE(registros.size(), 4u) << nombreArchivo;
        std::vector<std::pair<std::string, Dano>> casos{{"", Dano::Ninguno}};
        // Empty entries are taken as empty; a bzip2 stream is read by libzip, which ends it where
        // its last block does.
        for (const auto& [nombre, registro] : registros) {
            if (Le(bueno, registro + 24, 4) == 0)
                continue;
            casos.emplace_back(nombre, Dano::ValorDeComprobacion);
            if (Le(bueno, registro + 10, 2) != kBzip2)
                casos.emplace_back(nombre, Dano::TamanoComprimido);
        }
        for (const auto& [danada, dano] : casos) {
            SCOPED_TRACE(std::string(nombreArchivo) + " " + danada + " " + std::to_string(static_cast<int>(dano)));
            const std::string archivo = dir.file("DANADO.ZIP");
            testsupport::writeFile(archivo, danada.empty() ? bueno : Dana(bueno, registros.at(danada), dano));
            const fs::path salida = dir.path() / "out";
            std::map<std::string, std::string> porPartes;
            std::vector<std::string> mensajes;
            const int extraidos = ExtraePorPartes(archivo, salida, porPartes, mensajes);
            std::vector<std::string> esperados;
            if (!danada.empty())
                esperados.push_back("Damaged entry: " + danada);
            EXPECT_EQ(mensajes, esperados);
            EXPECT_EQ(extraidos, static_cast<int>(registros.size()) - (danada.empty() ? 0 : 1));
            for (const auto& [nombre, registro] : registros) {
                const fs::path escrito = salida / nombre;
                if (nombre == danada) {
                    EXPECT_FALSE(fs::exists(escrito)) << nombre;
                    continue;
                }
                const std::string contenido = testsupport::readFile(dir.path() / "src" / nombre);
                EXPECT_EQ(testsupport::readFile(escrito), contenido) << nombre;
                if (contenido.size() > (std::size_t{1} << 20)) {
                    EXPECT_EQ(porPartes[nombre], contenido) << nombre;
                }
            }
        }
    }
}

// An entry of the most bytes inflated whole, and one a byte larger, inflated piece by piece: each
// comes out as it went in, handed on piece by piece too, and is refused when the archive states
// its check value or its compressed size wrongly.
TEST(ZipEngine, EntriesAtTheMostInflatedWholeAndBeyondComeOutTheSame)
{
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("make.py"), R"(
import os, random, sys, zipfile
carpeta = sys.argv[1]
azar = random.Random(7)
registro = bytes(azar.choice(b'   0123456789.-ABCDE') for _ in range(4093))
for nombre, largo in (('JUSTO.DBF', 32 << 20), ('MAS.DBF', (32 << 20) + 1)):
    datos = (registro * (largo // len(registro) + 1))[:largo]
    with open(os.path.join(carpeta, nombre), 'wb') as f:
        f.write(datos)
    with zipfile.ZipFile(os.path.join(carpeta, nombre + '.ZIP'), 'w') as z:
        z.writestr(nombre, datos, compress_type=zipfile.ZIP_DEFLATED, compresslevel=1)
)");
    int status = -1;
    testsupport::runCommand("/usr/bin/python3 '" + dir.file("make.py") + "' '" + dir.str() + "'", &status);
    ASSERT_EQ(status, 0);
    for (const std::string nombre : {"JUSTO.DBF", "MAS.DBF"}) {
        const std::string contenido = testsupport::readFile(dir.file(nombre));
        const std::string bueno = testsupport::readFile(dir.file(nombre + ".ZIP"));
        for (const Dano dano : {Dano::Ninguno, Dano::ValorDeComprobacion, Dano::TamanoComprimido}) {
            SCOPED_TRACE(nombre + " " + std::to_string(static_cast<int>(dano)));
            const std::string archivo = dir.file("DANADO.ZIP");
            testsupport::writeFile(archivo, Dana(bueno, RegistrosCentrales(bueno).at(nombre), dano));
            const fs::path salida = dir.path() / "out";
            std::map<std::string, std::string> porPartes;
            std::vector<std::string> mensajes;
            const int extraidos = ExtraePorPartes(archivo, salida, porPartes, mensajes);
            if (dano != Dano::Ninguno) {
                EXPECT_EQ(extraidos, 0);
                EXPECT_EQ(mensajes, std::vector<std::string>{"Damaged entry: " + nombre});
                EXPECT_FALSE(fs::exists(salida / nombre));
                continue;
            }
            EXPECT_EQ(extraidos, 1);
            EXPECT_EQ(mensajes, std::vector<std::string>{});
            EXPECT_TRUE(testsupport::readFile(salida / nombre) == contenido);
            EXPECT_TRUE(porPartes[nombre] == contenido);
        }
    }
}

} // namespace
