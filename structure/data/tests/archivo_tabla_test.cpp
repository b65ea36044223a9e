#include "structure/data/archivo_tabla.h"
#include "structure/data/tests/caidas.h"

#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr_services.h"
#include "engine/index/tz_index_open.h"
#include "engine/vfile/tz_vfile.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "structure/data/esquemas_portico.h"
#include "structure/data/tablas_motor.h"
#include "structure/data/tests/filas.h"
#include "testdata/support/files.h"
#include "testdata/support/motor_programa.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using shared::EstadoArchivo;
using testsupport::readFile;
using testsupport::writeFile;

struct CampoDbf {
    std::string nombre;
    char tipo = 'N';
    int largo = 0;
    int decimales = 0;
};

struct RegistroDbf {
    std::vector<std::string> valores;
    bool borrado = false;
};

void ponLe(std::string& b, std::size_t i, uint32_t v, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        b[i + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

// A table file written field by field from texts, as the format lays it out: a plain writer of
// its own, independent of the engine. Numbers stand right-aligned, everything else left-aligned.
std::string Dbf(const std::vector<CampoDbf>& campos, const std::vector<RegistroDbf>& registros)
{
    std::string b(32, '\0');
    b[0] = 0x03;
    b[1] = 99;
    b[2] = 7;
    b[3] = 15;
    uint32_t largo = 1;
    for (const CampoDbf& c : campos)
        largo += c.largo;
    ponLe(b, 4, static_cast<uint32_t>(registros.size()), 4);
    ponLe(b, 8, static_cast<uint32_t>(32 + 32 * campos.size() + 1), 2);
    ponLe(b, 10, largo, 2);
    for (const CampoDbf& c : campos) {
        std::string d(32, '\0');
        d.replace(0, c.nombre.size(), c.nombre);
        d[11] = c.tipo;
        d[16] = static_cast<char>(c.largo);
        d[17] = static_cast<char>(c.decimales);
        b += d;
    }
    b += '\r';
    for (const RegistroDbf& r : registros) {
        b += r.borrado ? '*' : ' ';
        for (std::size_t i = 0; i < campos.size(); ++i) {
            const std::string& v = r.valores.at(i);
            const auto largoCampo = static_cast<std::size_t>(campos[i].largo);
            if (v.size() > largoCampo)
                throw std::logic_error("fixture value too long: " + v);
            const std::string relleno(largoCampo - v.size(), ' ');
            b += campos[i].tipo == 'N' || campos[i].tipo == 'F' ? relleno + v : v + relleno;
        }
    }
    b += '\x1A';
    return b;
}

// A test schema with a field of every kind the tables use, and a field older tables lack.
const shared::EsquemaTabla& Esquema()
{
    static const shared::EsquemaTabla e = [] {
        shared::EsquemaTabla e;
        e.componente = "TzPrueba";
        e.sufijo = "PRU";
        e.campos = {shared::CampoN("nodo", 4),      shared::CampoN("desc", 5), shared::CampoN("corx", 12, 5),
                    shared::CampoC("tipo", 3),      shared::CampoL("rele"),    shared::Opcional(shared::CampoN("eact", 1))};
        return e;
    }();
    return e;
}

// The test schema's table, to be given other layouts field by field.
struct Tabla {
    std::vector<CampoDbf> campos{{"NODO", 'N', 4}, {"DESC", 'N', 5}, {"CORX", 'N', 12, 5},
                                 {"TIPO", 'C', 3}, {"RELE", 'L', 1}, {"EACT", 'N', 1}};
    std::vector<RegistroDbf> registros{{{"1", "12", "1.25000", "ab", "T", "1"}},
                                       {{"2", "9999", "-0.50000", "", "F", "0"}}};

    std::size_t indice(const std::string& nombre) const
    {
        for (std::size_t i = 0; i < campos.size(); ++i)
            if (campos[i].nombre == nombre)
                return i;
        throw std::logic_error("no field " + nombre);
    }
    Tabla& Campo(const std::string& nombre, CampoDbf nuevo)
    {
        campos[indice(nombre)] = std::move(nuevo);
        return *this;
    }
    Tabla& Quita(const std::string& nombre)
    {
        const std::size_t i = indice(nombre);
        campos.erase(campos.begin() + static_cast<long>(i));
        for (RegistroDbf& r : registros)
            r.valores.erase(r.valores.begin() + static_cast<long>(i));
        return *this;
    }
    Tabla& Agrega(CampoDbf c, const std::string& valor)
    {
        campos.push_back(std::move(c));
        for (RegistroDbf& r : registros)
            r.valores.push_back(valor);
        return *this;
    }
    Tabla& Valor(std::size_t registro, const std::string& campo, std::string texto)
    {
        registros.at(registro).valores[indice(campo)] = std::move(texto);
        return *this;
    }
    Tabla& Invierte()
    {
        std::reverse(campos.begin(), campos.end());
        for (RegistroDbf& r : registros)
            std::reverse(r.valores.begin(), r.valores.end());
        return *this;
    }
    Tabla& Borrado(std::vector<std::string> valores)
    {
        registros.push_back({std::move(valores), true});
        return *this;
    }
    std::string Bytes() const { return Dbf(campos, registros); }

    // The records a table of the schema holds after taking this one: each field by its name,
    // read from its text; a field the table lacks is empty.
    std::vector<std::vector<shared::Valor>> Esperados() const
    {
        std::vector<std::vector<shared::Valor>> filas;
        for (const RegistroDbf& r : registros) {
            if (r.borrado)
                continue;
            std::vector<shared::Valor> fila;
            for (const shared::Campo& c : Esquema().campos) {
                const auto it = std::find_if(campos.begin(), campos.end(), [&](const CampoDbf& d) {
                    return platform::sameNameIgnoringCase(d.nombre, c.nombre);
                });
                const std::string texto = it == campos.end() ? "" : r.valores[std::size_t(it - campos.begin())];
                if (c.tipo == 'N')
                    fila.emplace_back(texto.empty() ? 0.0 : std::stod(texto));
                else if (c.tipo == 'L')
                    fila.emplace_back(texto == "T");
                else
                    fila.emplace_back(texto);
            }
            filas.push_back(std::move(fila));
        }
        return filas;
    }
};

std::string Cambia(std::string b, std::size_t i, char valor)
{
    b.at(i) = valor;
    return b;
}

class ArchivoTabla : public ::testing::Test {
protected:
    testsupport::TempDir carpeta;

    void SetUp() override
    {
        testsupport::ArrancaMotor();
    }
    void TearDown() override
    {
        tz::SetRaiseMode(false);
        tz::StopEngine();
        tz::ResetErrorState();
    }

    std::string Archivo(const std::string& nombre, const std::string& bytes)
    {
        const std::string ruta = carpeta.file(nombre);
        writeFile(ruta, bytes);
        return ruta;
    }

    // The records of a table file as the data module's table component reads them.
    std::vector<shared::Fila> Lee(const shared::EsquemaTabla& esquema, const std::string& archivo)
    {
        shared::TablaMotor tabla(esquema);
        tabla.Nombra(archivo, "");
        tabla.Abre();
        std::vector<shared::Fila> filas = datatest::Filas(tabla);
        tabla.Cierra();
        return filas;
    }

    // The same records written by the table component into a new file.
    std::string Escribe(const shared::EsquemaTabla& esquema, const std::vector<shared::Fila>& filas, const std::string& nombre)
    {
        const std::string archivo = carpeta.file(nombre);
        shared::TablaMotor tabla(esquema);
        tabla.Nombra(archivo, "");
        tabla.Abre();
        for (const shared::Fila& f : filas)
            tabla.Agrega(f);
        tabla.Cierra();
        return archivo;
    }
};

struct Caso {
    const char* nombre;
    std::function<std::string()> bytes;
    EstadoArchivo estado;
    const char* motivo; // a part of the reason given
    Tabla tabla{};       // what the file holds, for a convertible case
};

std::vector<Caso> Casos()
{
    const std::string propia = Tabla().Bytes();
    std::vector<Caso> casos;
    auto convertible = [&](const char* nombre, Tabla t) {
        casos.push_back({nombre, [t] { return t.Bytes(); }, EstadoArchivo::Convertible, "", t});
    };
    auto otro = [&](const char* nombre, Tabla t, EstadoArchivo estado, const char* motivo) {
        casos.push_back({nombre, [t] { return t.Bytes(); }, estado, motivo});
    };
    auto editado = [&](const char* nombre, std::string bytes, const char* motivo) {
        casos.push_back({nombre, [bytes] { return bytes; }, EstadoArchivo::Ilegible, motivo});
    };
    casos.push_back({"the schema's own layout", [propia] { return propia; }, EstadoArchivo::Igual, ""});
    convertible("a narrower number", Tabla().Campo("DESC", {"DESC", 'N', 4}));
    convertible("a wider number", Tabla().Campo("DESC", {"DESC", 'N', 8}));
    otro("a wider number holding more digits than the schema's field", Tabla().Campo("DESC", {"DESC", 'N', 8}).Valor(1, "DESC", "123456"),
         EstadoArchivo::NoConvertible, "DESC");
    otro("a number stored as asterisks", Tabla().Campo("DESC", {"DESC", 'N', 4}).Valor(0, "DESC", "****"),
         EstadoArchivo::NoConvertible, "DESC");
    convertible("more decimals, none of them lost", Tabla().Campo("CORX", {"CORX", 'N', 12, 7}).Valor(0, "CORX", "1.2500000"));
    otro("more decimals, one of them lost", Tabla().Campo("CORX", {"CORX", 'N', 12, 7}).Valor(0, "CORX", "1.2345678"),
         EstadoArchivo::NoConvertible, "CORX");
    convertible("a float field for a number", Tabla().Campo("CORX", {"CORX", 'F', 12, 5}));
    convertible("a shorter text", Tabla().Campo("TIPO", {"TIPO", 'C', 2}));
    convertible("a longer text that fits", Tabla().Campo("TIPO", {"TIPO", 'C', 10}));
    otro("a longer text that does not fit", Tabla().Campo("TIPO", {"TIPO", 'C', 10}).Valor(1, "TIPO", "abcd"),
         EstadoArchivo::NoConvertible, "TIPO");
    otro("a number stored as text", Tabla().Campo("CORX", {"CORX", 'C', 12}), EstadoArchivo::NoConvertible, "CORX");
    otro("a field of the schema missing", Tabla().Quita("CORX"), EstadoArchivo::Ilegible, "CORX");
    otro("a field renamed", Tabla().Campo("CORX", {"CORZ", 'N', 12, 5}), EstadoArchivo::Ilegible, "CORX");
    convertible("without the field older tables lack", Tabla().Quita("EACT"));
    convertible("with a field the schema lacks", Tabla().Agrega({"NOTA", 'C', 8}, "x"));
    convertible("the fields in another order", Tabla().Invierte());
    convertible("a hidden deleted record holding anything",
                Tabla().Campo("DESC", {"DESC", 'N', 4}).Borrado({"3", "****", "x", "zzz", "?", "9"}));
    editado("a record length that is not the sum of the fields", Cambia(propia, 10, static_cast<char>(propia[10] + 1)),
            "suma");
    editado("more records counted than the file holds", Cambia(propia, 4, 3), "registros");
    editado("a file cut short", propia.substr(0, propia.size() - 10), "registros");
    editado("a header longer than the file", Cambia(propia, 9, 0x7F), "cabecera");
    editado("a field of an unknown type", Cambia(propia, 32 + 32 + 11, 'X'), "cabecera");
    editado("a field without a name", Cambia(propia, 32, '\0'), "cabecera");
    editado("a header without fields", Cambia(Cambia(propia, 8, 33), 32, '\r'), "campo");
    editado("an archive, not a table", "PK\x03\x04 this is no table at all, not even a header", "tabla");
    editado("an empty file", "", "tabla");
    return casos;
}

TEST_F(ArchivoTabla, EachLayoutIsFoundAndOnlyAConvertibleOneIsConvertedToTheSameRecords)
{
    for (const Caso& caso : Casos()) {
        SCOPED_TRACE(caso.nombre);
        const std::string bytes = caso.bytes();
        const std::string archivo = Archivo("PRUEBA_PRU.DBF", bytes);
        const shared::RevisionArchivo r = shared::RevisaArchivoTabla(Esquema(), archivo);
        EXPECT_EQ(r.estado, caso.estado) << r.motivo;
        EXPECT_EQ(r.Utilizable(), r.motivo.empty());
        EXPECT_NE(r.motivo.find(caso.motivo), std::string::npos) << r.motivo;

        const shared::RevisionArchivo a = shared::AdecuaArchivoTabla(Esquema(), archivo);
        EXPECT_EQ(a.estado, caso.estado) << a.motivo;
        EXPECT_FALSE(fs::exists(archivo + ".$$$"));
        if (caso.estado != EstadoArchivo::Convertible) {
            EXPECT_EQ(readFile(archivo), bytes);
            continue;
        }
        EXPECT_EQ(shared::RevisaArchivoTabla(Esquema(), archivo).estado, EstadoArchivo::Igual);
        const std::vector<shared::Fila> filas = Lee(Esquema(), archivo);
        const auto esperados = caso.tabla.Esperados();
        ASSERT_EQ(filas.size(), esperados.size());
        for (std::size_t i = 0; i < filas.size(); ++i)
            for (std::size_t k = 0; k < Esquema().campos.size(); ++k)
                EXPECT_EQ(filas[i].En(k), esperados[i][k]) << "record " << i << " field " << Esquema().campos[k].nombre;
    }
}

// A number left empty in a table of another layout stays empty once converted: the records are
// those a plain writer gives the schema's layout with blanks there, and those the table component
// writes with the numbers left empty.
TEST_F(ArchivoTabla, AnEmptyNumberStaysEmptyThroughAConversion)
{
    const Tabla vieja = Tabla().Campo("DESC", {"DESC", 'N', 4}).Valor(0, "CORX", "").Valor(1, "DESC", "");
    const std::string archivo = Archivo("PRUEBA_PRU.DBF", vieja.Bytes());
    ASSERT_EQ(shared::AdecuaArchivoTabla(Esquema(), archivo).estado, EstadoArchivo::Convertible);
    const std::string convertida = readFile(archivo);
    const std::string esperada = Tabla().Valor(0, "CORX", "").Valor(1, "DESC", "").Bytes();
    auto palabra = [&](std::size_t i) {
        return std::size_t(static_cast<unsigned char>(esperada[i]) | (static_cast<unsigned char>(esperada[i + 1]) << 8));
    };
    const std::size_t cabecera = palabra(8), registro = palabra(10);
    ASSERT_GE(convertida.size(), cabecera + 2 * registro);
    EXPECT_EQ(convertida.substr(cabecera, 2 * registro), esperada.substr(cabecera, 2 * registro));

    std::vector<shared::Fila> filas = Lee(Esquema(), archivo);
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].Num("corx"), 0);
    filas[0].PonVacio("corx");
    filas[1].PonVacio("desc");
    const std::string escrita = readFile(Escribe(Esquema(), filas, "PROPIO.DBF"));
    ASSERT_GE(escrita.size(), cabecera + 2 * registro);
    EXPECT_EQ(escrita.substr(cabecera, 2 * registro), esperada.substr(cabecera, 2 * registro));
}

TEST_F(ArchivoTabla, AConvertedTableHasTheBytesTheEngineWritesForTheSchema)
{
    const Tabla vieja = Tabla().Campo("DESC", {"DESC", 'N', 4}).Quita("EACT").Agrega({"NOTA", 'C', 8}, "x").Invierte();
    const std::string archivo = Archivo("PRUEBA_PRU.DBF", vieja.Bytes());
    ASSERT_EQ(shared::AdecuaArchivoTabla(Esquema(), archivo).estado, EstadoArchivo::Convertible);
    const std::string propio = Escribe(Esquema(), Lee(Esquema(), archivo), "PROPIO.DBF");
    std::string convertida = readFile(archivo);
    std::string escrita = readFile(propio);
    ASSERT_GT(convertida.size(), 4u);
    // The date of last update aside, as two tables written across midnight differ there.
    convertida.replace(1, 3, 3, '\0');
    escrita.replace(1, 3, 3, '\0');
    EXPECT_EQ(convertida, escrita);
}

TEST_F(ArchivoTabla, DeletedRecordsKeepTheirMarkWhereTheTableShowsThem)
{
    // The reactions of an older release: results of twelve characters, and a record marked deleted.
    const std::vector<CampoDbf> campos{{"HIPO", 'N', 2}, {"APOY", 'N', 4}, {"REAX", 'N', 12, 6}, {"REAY", 'N', 12, 6},
                                       {"REAG", 'N', 12, 6}};
    const std::string archivo =
        Archivo("PORTICO_APOR.DBF", Dbf(campos, {{{"1", "1", "2.500000", "-1.250000", "0.000000"}},
                                                 {{"1", "2", "-2.500000", "1.250000", "0.100000"}, true},
                                                 {{"2", "1", "3.000000", "0.000000", "-7.000001"}}}));
    const shared::EsquemaTabla& apor = ktx::EsquemaKtx(ktx::TablaKtx::APOR);
    ASSERT_FALSE(apor.ocultaBorrados);
    ASSERT_EQ(shared::AdecuaArchivoTabla(apor, archivo).estado, EstadoArchivo::Convertible);
    const std::string b = readFile(archivo);
    const std::size_t largo = 1 + 2 + 4 + 3 * 20;
    const std::size_t cabecera = 32 + 32 * 5 + 1;
    ASSERT_EQ(b.size(), cabecera + 3 * largo + 1);
    EXPECT_EQ(b.substr(cabecera + largo, 1), "*");
    EXPECT_EQ(b.substr(cabecera + largo + 7, 20), "           -2.500000");
    EXPECT_EQ(b.substr(cabecera + 2 * largo, 1), " ");
    EXPECT_EQ(b.substr(cabecera + 2 * largo + 7 + 40, 20), "           -7.000001");

    // A table that hides deleted records takes only the others.
    const Tabla conBorrado = Tabla().Campo("DESC", {"DESC", 'N', 4}).Borrado({"3", "7", "0.00000", "z", "F", "0"});
    const std::string otro = Archivo("PRUEBA_PRU.DBF", conBorrado.Bytes());
    ASSERT_EQ(shared::AdecuaArchivoTabla(Esquema(), otro).estado, EstadoArchivo::Convertible);
    EXPECT_EQ(static_cast<unsigned char>(readFile(otro)[4]), 2u);
}

TEST_F(ArchivoTabla, TextsKeepTheirStoredBytes)
{
    // An "ñ" as the tables store it (OEM).
    const Tabla vieja = Tabla().Campo("DESC", {"DESC", 'N', 4}).Valor(0, "TIPO", "a\xA4");
    const std::string archivo = Archivo("PRUEBA_PRU.DBF", vieja.Bytes());
    ASSERT_EQ(shared::AdecuaArchivoTabla(Esquema(), archivo).estado, EstadoArchivo::Convertible);
    const std::string b = readFile(archivo);
    const std::size_t tipo = 32 + 32 * 6 + 1 + 1 + 4 + 5 + 12;
    EXPECT_EQ(b.substr(tipo, 3), "a\xA4 ");
    EXPECT_EQ(Lee(Esquema(), archivo)[0].Txt("tipo"), "a\xF1");
}

TEST_F(ArchivoTabla, DatesAreConvertedAsStored)
{
    shared::EsquemaTabla e;
    e.componente = "TzFechas";
    e.campos = {shared::CampoN("nume", 5), shared::CampoDe("fech", 'D', 8, 0)};
    const std::string archivo =
        Archivo("FECHAS.DBF", Dbf({{"NUME", 'N', 3}, {"FECH", 'D', 8}}, {{{"1", "20210224"}}, {{"2", ""}}}));
    ASSERT_EQ(shared::AdecuaArchivoTabla(e, archivo).estado, EstadoArchivo::Convertible);
    const std::string b = readFile(archivo);
    const std::size_t cabecera = 32 + 32 * 2 + 1;
    EXPECT_EQ(b.substr(cabecera, 14), "     120210224");
    EXPECT_EQ(b.substr(cabecera + 14, 14), "     2        ");
}

TEST_F(ArchivoTabla, AConversionThatCannotBeWrittenLeavesTheFileAsItWas)
{
    const std::string bytes = Tabla().Campo("DESC", {"DESC", 'N', 4}).Bytes();
    const std::string archivo = Archivo("PRUEBA_PRU.DBF", bytes);
    // The disk is full once the converted table's records are written.
    platform::FaultPlan lleno;
    lleno.FailFrom(1, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
    {
        platform::ScopedFileFaults disco(lleno);
        const shared::RevisionArchivo r = shared::AdecuaArchivoTabla(Esquema(), archivo);
        EXPECT_EQ(r.estado, EstadoArchivo::NoEscrito);
        EXPECT_FALSE(r.Utilizable());
        EXPECT_FALSE(r.motivo.empty());
    }
    EXPECT_TRUE(lleno.Struck());
    EXPECT_EQ(readFile(archivo), bytes);
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(archivo).parent_path()), fs::directory_iterator()), 1)
        << "no temporary file is left";
    // The engine is left as it was: the next table opens and reads.
    EXPECT_EQ(shared::AdecuaArchivoTabla(Esquema(), archivo).estado, EstadoArchivo::Convertible);
    EXPECT_EQ(Lee(Esquema(), archivo).size(), 2u);
}

class LooseTable : public ArchivoTabla {
protected:
    struct Halted : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    void SetUp() override
    {
        ArchivoTabla::SetUp();
        // As the program runs: an engine error halts it.
        tz::SetRaiseMode(false);
        platform::setHaltHandler([this](const std::string& text, const std::string&, int) {
            halts.push_back(text);
            throw Halted(text);
        });
    }
    void TearDown() override
    {
        platform::setHaltHandler(nullptr);
        ArchivoTabla::TearDown();
    }
    std::vector<std::string> halts;
};

TEST_F(LooseTable, ADamagedHeaderIsReportedUnreadableWithoutAnyHalt)
{
    const shared::EsquemaTabla& nod = ktx::EsquemaKtx(ktx::TablaKtx::NOD);
    shared::TablaMotor tabla(nod);
    const std::string sano = Dbf({{"NODO", 'N', 4}, {"DESC", 'N', 5}, {"CORX", 'N', 12, 5}, {"CORY", 'N', 12, 5},
                                  {"RELE", 'L', 1}},
                                 {{{"1", "10", "0.00000", "4.00000", "F"}}});
    // The record length no longer the sum of the fields: the engine would refuse it with error 210.
    const std::string archivo = Archivo("PORTICO_NOD.DBF", Cambia(sano, 10, 40));
    for (const shared::RevisionArchivo& r : {tabla.RevisaArchivo(archivo), tabla.AdecuaArchivo(archivo)}) {
        EXPECT_EQ(r.estado, EstadoArchivo::Ilegible);
        EXPECT_FALSE(r.motivo.empty());
    }
    EXPECT_TRUE(halts.empty());
    EXPECT_EQ(tz::TzErrorCode, 0);
}

TEST_F(LooseTable, ALooseTableOfAnotherLayoutIsConvertedInPlaceAndOpens)
{
    const shared::EsquemaTabla& nod = ktx::EsquemaKtx(ktx::TablaKtx::NOD);
    shared::TablaMotor tabla(nod);
    const std::string archivo =
        Archivo("PORTICO_NOD.DBF", Dbf({{"NODO", 'N', 4}, {"DESC", 'N', 4}, {"CORX", 'N', 12, 5}, {"CORY", 'N', 12, 5},
                                        {"RELE", 'L', 1}},
                                       {{{"1", "10", "0.00000", "4.00000", "F"}}, {{"2", "9999", "6.50000", "4.00000", "T"}}}));
    EXPECT_EQ(tabla.RevisaArchivo(archivo).estado, EstadoArchivo::Convertible);
    EXPECT_EQ(tabla.AdecuaArchivo(archivo).estado, EstadoArchivo::Convertible);
    EXPECT_EQ(tabla.RevisaArchivo(archivo).estado, EstadoArchivo::Igual);
    EXPECT_FALSE(fs::exists(archivo + ".$$$"));
    tabla.Nombra(archivo, "");
    tabla.Abre();
    const auto filas = datatest::Filas(tabla);
    tabla.Cierra();
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[1].Ent("desc"), 9999);
    EXPECT_EQ(filas[1].Num("corx"), 6.5);
    EXPECT_TRUE(filas[1].Log("rele"));
    EXPECT_TRUE(halts.empty());
}

// Every header the check takes opens in the engine. Sound tables of each kind the data module
// opens (a table file, one with an index, a virtual table kept in order and one that is not) have
// their headers damaged byte by byte with the values that tell apart what the engine looks at
// (versions, lengths, counts, type letters, the terminator); every file the check leaves usable
// is opened as the data module opens it and read to its end. The engine is the judge: no file the
// check takes may fail to open.
TEST_F(LooseTable, EveryDamagedHeaderTheCheckTakesOpensInTheEngine)
{
    struct Sana {
        ktx::TablaKtx tabla;
        std::vector<std::pair<const char*, double>> valores;
    };
    const std::vector<Sana> sanas{{ktx::TablaKtx::NOD, {{"nodo", 1}, {"desc", 10}, {"corx", 2.5}, {"cory", -4}}},
                                  {ktx::TablaKtx::MAT, {{"mate", 1}, {"vale", 2.1e6}, {"par1", 1400}}},
                                  {ktx::TablaKtx::DEN, {{"hipo", 1}, {"nodo", 3}, {"defx", 0.001}}},
                                  {ktx::TablaKtx::BAC, {{"barr", 2}, {"carg", 7}, {"fact", 1.5}}}};
    // Every version byte the engine knows, and a few more, in the first byte.
    const std::vector<unsigned char> versiones{0x00, 0x02, 0x03, 0x04, 0x13, 0x30, 0x83, 0x8B, 0x8C, 0xF5, 0xFF};
    const std::vector<unsigned char> valores{0x00, 0x01, 0x03, 0x0D, 0x20, 0x43, 0x4D, 0x4E, 0x83, 0xFF};
    // The files go where the system keeps them in memory: converting one syncs it.
    const caidas::CarpetaRapida rapida;
    int tomados = 0;
    int rechazados = 0;
    for (const Sana& sana : sanas) {
        const shared::EsquemaTabla& esquema = ktx::EsquemaKtx(sana.tabla);
        std::vector<shared::Fila> filas;
        for (int k = 1; k <= 2; ++k) {
            shared::Fila f(esquema);
            for (const auto& [campo, valor] : sana.valores)
                f.Pon(campo, valor * k);
            filas.push_back(f);
        }
        const std::string bytes = readFile(Escribe(esquema, filas, esquema.componente + ".DBF"));
        const std::size_t cabecera = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
        std::vector<std::pair<std::string, std::string>> casos;
        for (std::size_t i = 0; i < cabecera; ++i)
            for (unsigned char v : i == 0 ? versiones : valores)
                if (static_cast<unsigned char>(bytes[i]) != v)
                    casos.emplace_back("byte " + std::to_string(i) + " = " + std::to_string(v), Cambia(bytes, i, static_cast<char>(v)));
        // The engine counts the fields from the header's length, terminator or not: 255 at most.
        for (const std::size_t largo : {std::size_t(32 + 32 * 255), std::size_t(32 + 32 * 256)}) {
            std::string b = bytes.substr(0, cabecera) + std::string(largo - cabecera, '\0') + bytes.substr(cabecera);
            ponLe(b, 8, static_cast<uint32_t>(largo), 2);
            casos.emplace_back("header of " + std::to_string(largo) + " bytes", b);
        }
        for (const auto& [caso, danada] : casos) {
            SCOPED_TRACE(esquema.componente + ": " + caso);
            const std::string archivo = (rapida.path() / "PRUEBA.DBF").string();
            writeFile(archivo, danada);
            const std::string indice =
                esquema.indice.empty() ? std::string() : (rapida.path() / (esquema.indice + ".NDX")).string();
            if (!indice.empty())
                fs::remove(indice);
            shared::TablaMotor tabla(esquema);
            if (!tabla.AdecuaArchivo(archivo).Utilizable()) {
                ++rechazados;
                continue;
            }
            ++tomados;
            try {
                tabla.Nombra(archivo, indice);
                tabla.Abre();
                datatest::Filas(tabla);
                tabla.Cierra();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the check took a file the engine cannot open: " << e.what();
                tz::TzErrorCode = 0;
            }
        }
    }
    EXPECT_TRUE(halts.empty());
    // Both ways are taken: damage in the reserved bytes and the date passes, damage elsewhere not.
    EXPECT_GT(tomados, 100);
    EXPECT_GT(rechazados, 100);
}

// A number field whose text is no number the engine reads as 0: the check refuses the table
// rather than have its value taken for 0.
TEST_F(ArchivoTabla, ANumberFieldThatHoldsNoNumberMakesTheTableUnreadable)
{
    const shared::EsquemaTabla& nod = ktx::EsquemaKtx(ktx::TablaKtx::NOD);
    const std::string sano = Dbf({{"NODO", 'N', 4}, {"DESC", 'N', 5}, {"CORX", 'N', 12, 5}, {"CORY", 'N', 12, 5},
                                  {"RELE", 'L', 1}},
                                 {{{"1", "10", "0.00000", "4.00000", "F"}}, {{"2", "12", "", "-4.5", "T"}}});
    EXPECT_EQ(shared::RevisaContenidoTabla(nod, sano).estado, EstadoArchivo::Igual);
    for (const char* corx : {"nan", "inf", "-inf", "*****", "1 5", "1.5x", "--1", "1e999", ".", "-", "1.2.3", "1..5",
             "1-", "- 1", "-.", "1 .5", "1. 5", ".-5", "1.5-"}) {
        const shared::RevisionArchivo r =
            shared::RevisaContenidoTabla(nod, Dbf({{"NODO", 'N', 4}, {"DESC", 'N', 5}, {"CORX", 'N', 12, 5},
                                                  {"CORY", 'N', 12, 5}, {"RELE", 'L', 1}},
                                                 {{{"1", "10", corx, "4.00000", "F"}}}));
        EXPECT_EQ(r.estado, EstadoArchivo::Ilegible) << corx;
        EXPECT_NE(r.motivo.find("CORX"), std::string::npos) << r.motivo;
    }
    // A whole number read with its decimals would be another number.
    for (const char* desc : {"1.5", "1e3", "+3", "12.50", "-.5", ".", "-", "1.0.0"}) {
        const shared::RevisionArchivo r =
            shared::RevisaContenidoTabla(nod, Dbf({{"NODO", 'N', 4}, {"DESC", 'N', 5}, {"CORX", 'N', 12, 5},
                                                  {"CORY", 'N', 12, 5}, {"RELE", 'L', 1}},
                                                 {{{"1", desc, "1", "4.00000", "F"}}}));
        EXPECT_EQ(r.estado, EstadoArchivo::Ilegible) << desc;
    }
    for (const char* corx : {"-0.5", "12", "1.", ".5", "1e3", "-1.25E-2", "000012.50000", "-.5", "-12.", "-0",
             "12345678901", "0.123456789"}) {
        EXPECT_EQ(shared::RevisaContenidoTabla(nod, Dbf({{"NODO", 'N', 4}, {"DESC", 'N', 5}, {"CORX", 'N', 12, 5},
                                                        {"CORY", 'N', 12, 5}, {"RELE", 'L', 1}},
                                                       {{{"1", "12.0", corx, "4.00000", "F"}}}))
                      .estado,
                  EstadoArchivo::Igual)
            << corx;
    }
    // A whole number may carry a point and zeros after it.
    for (const char* desc : {"12.00", "-3", "3.", "007"}) {
        EXPECT_EQ(shared::RevisaContenidoTabla(nod, Dbf({{"NODO", 'N', 4}, {"DESC", 'N', 5}, {"CORX", 'N', 12, 5},
                                                        {"CORY", 'N', 12, 5}, {"RELE", 'L', 1}},
                                                       {{{"1", desc, "1", "4.00000", "F"}}}))
                      .estado,
                  EstadoArchivo::Igual)
            << desc;
    }
}

// A large table is checked by every processor: the record told of is still the first that fails.
TEST_F(ArchivoTabla, TheFirstRecordWithoutANumberIsTheOneToldOfInALargeTable)
{
    const shared::EsquemaTabla& nod = ktx::EsquemaKtx(ktx::TablaKtx::NOD);
    struct Caso {
        std::vector<std::pair<int, const char*>> danados; // record (from 1) and field made "nan"
        const char* motivo;
    };
    const std::vector<Caso> casos = {
        {{}, ""},
        {{{30000, "CORX"}}, "el campo CORX del registro 30000 no"},
        {{{29000, "CORX"}, {9001, "CORY"}, {17000, "CORX"}}, "el campo CORY del registro 9001 no"},
        {{{2, "CORX"}, {1, "CORY"}}, "el campo CORY del registro 1 no"},
    };
    for (const Caso& caso : casos) {
        std::vector<RegistroDbf> filas;
        for (int n = 1; n <= 30000; ++n)
            filas.push_back({{std::to_string(n % 10000), "10", "1.50000", "-2.25000", "F"}});
        for (const auto& [n, campo] : caso.danados)
            filas[static_cast<std::size_t>(n - 1)].valores[std::string(campo) == "CORX" ? 2 : 3] = "nan";
        const shared::RevisionArchivo r = shared::RevisaContenidoTabla(
            nod, Dbf({{"NODO", 'N', 4}, {"DESC", 'N', 5}, {"CORX", 'N', 12, 5}, {"CORY", 'N', 12, 5}, {"RELE", 'L', 1}},
                     filas));
        SCOPED_TRACE(caso.motivo);
        EXPECT_EQ(r.estado, caso.danados.empty() ? EstadoArchivo::Igual : EstadoArchivo::Ilegible);
        EXPECT_EQ(r.motivo.rfind(caso.motivo, 0), 0u) << r.motivo;
    }
}

// Whether a number field's text reads as the number it shows, written here without the check's
// code: blanks, or after the blanks around it a decimal number (a whole one for a field without
// decimals: digits alone, however many, or digits the C library reads as a 64-bit number followed
// by a point and zeros) that the C library reads whole and finite.
bool LegibleSegunLaPrueba(const std::string& texto, bool entero)
{
    const std::size_t desde = texto.find_first_not_of(' ');
    if (desde == std::string::npos)
        return true;
    const std::string numero = texto.substr(desde, texto.find_last_not_of(' ') + 1 - desde);
    if (entero) {
        static const std::regex digitos("-?[0-9]+");
        static const std::regex forma("-?[0-9]+\\.0*");
        if (std::regex_match(numero, digitos))
            return true;
        if (!std::regex_match(numero, forma))
            return false;
        errno = 0;
        std::strtoll(numero.c_str(), nullptr, 10);
        return errno == 0;
    }
    static const std::regex forma("-?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?");
    if (!std::regex_match(numero, forma))
        return false;
    errno = 0;
    const double v = std::strtod(numero.c_str(), nullptr);
    return errno == 0 && std::isfinite(v);
}

// Every number field, wherever it lies in its record (inside a 64-byte stretch, across two, wider
// than one, too narrow for a digit before its point), is taken or refused by what its text is: the
// number as the engine writes it, another form of a number, blanks, or no number, beside fields
// that hold numbers as the engine writes them.
TEST_F(ArchivoTabla, EveryNumberFieldIsTakenByItsTextWhereverItLiesInTheRecord)
{
    const std::vector<CampoDbf> campos = {{"HIPO", 'N', 2, 0},   {"BARR", 'N', 4, 0},   {"PT01", 'N', 20, 6},
                                          {"MARCA", 'L', 1, 0},  {"PT02", 'N', 20, 6},  {"PT03", 'N', 20, 6},
                                          {"ANCHO", 'N', 70, 9}, {"PT04", 'F', 20, 6},  {"ESTRE", 'N', 2, 1},
                                          {"UNO", 'N', 1, 0},    {"TRES", 'N', 3, 1},   {"NOMBRE", 'C', 5, 0},
                                          {"LARGO", 'N', 19, 0}, {"FIN", 'N', 11, 3}};
    shared::EsquemaTabla esquema;
    esquema.componente = "TzPrueba";
    esquema.sufijo = "PRU";
    for (const CampoDbf& c : campos) {
        std::string nombre = c.nombre;
        std::transform(nombre.begin(), nombre.end(), nombre.begin(), [](unsigned char l) { return std::tolower(l); });
        esquema.campos.push_back(shared::Campo{.nombre = nombre, .tipo = c.tipo, .largo = static_cast<uint8_t>(c.largo),
                                               .decimales = static_cast<uint8_t>(c.decimales)});
    }
    // A number as the engine writes it in the field: its decimals after the point, right-aligned.
    const auto comoElMotor = [](const CampoDbf& c, double v) {
        char texto[300];
        std::snprintf(texto, sizeof texto, "%*.*f", c.largo, c.decimales, v);
        return std::string(texto);
    };
    // The other fields' values: a number as the engine writes it, negative where one fits, else
    // blanks (only in a field too narrow for a digit before its point).
    const auto sano = [&](const CampoDbf& c) {
        if (c.tipo == 'L' || c.tipo == 'C')
            return std::string(c.tipo == 'L' ? "T" : "abc");
        for (double v : {-1.0, 1.0})
            if (const std::string numero = comoElMotor(c, v); numero.size() == static_cast<std::size_t>(c.largo))
                return numero;
        return std::string();
    };
    const std::vector<std::string> formas = {"", "0", "7", "-7", "12", "-12", "12.", "-12.", ".5", "-.5", "1.5",
        "-1.5", "12.00", "12.50", "1e3", "-1.25E-2", "+3", "--1", "1-", "- 1", "1 5", "1 .5", "1. 5", "1..5",
        "1.2.3", ".", "-", "-.", ".-5", "nan", "inf", "1e999", "1x", "x1", "*", "**", "***", "*****",
        "99999999999999999999", "-9223372036854775808", "9223372036854775808", "9223372036854775808.0",
        "-9223372036854775808.00"};
    int llanos = 0, otros = 0;
    for (std::size_t k = 0; k < campos.size(); ++k) {
        const CampoDbf& c = campos[k];
        if (c.tipo != 'N' && c.tipo != 'F')
            continue;
        std::vector<std::string> textos;
        for (const std::string& forma : formas) {
            if (forma.size() > static_cast<std::size_t>(c.largo))
                continue;
            const std::string blancos(static_cast<std::size_t>(c.largo) - forma.size(), ' ');
            textos.push_back(blancos + forma);
            textos.push_back(forma + blancos);
            if (blancos.size() >= 2)
                textos.push_back(blancos.substr(1) + forma + " ");
        }
        for (double v : {0.0, 1.0, -1.0, 3.25, -0.5, 123.456})
            if (const std::string t = comoElMotor(c, v); t.size() == static_cast<std::size_t>(c.largo)) {
                textos.push_back(t);
                ++llanos;
                // The point a place away from the field's decimals, and a blank for a digit.
                if (const std::size_t punto = t.find('.'); punto != std::string::npos && punto > 0 && t[punto - 1] != ' ') {
                    std::string corrido = t;
                    std::swap(corrido[punto], corrido[punto - 1]);
                    textos.push_back(corrido);
                }
                // A blank, a minus or a point at each place in turn: the gaps and signs fall on
                // every byte, those where the record's bytes pass from one stretch of 64 to the next
                // among them.
                if (v == -1.0)
                    for (std::size_t i = 0; i < t.size(); ++i)
                        for (const char otro : {' ', '-', '.'})
                            if (t[i] != otro) {
                                std::string cambiado = t;
                                cambiado[i] = otro;
                                textos.push_back(cambiado);
                            }
                if (const std::size_t ultimo = t.size() - 1; t[ultimo] != ' ') {
                    std::string hueco = t;
                    hueco[ultimo] = ' ';
                    textos.push_back(hueco);
                    std::string antes = t;
                    antes[antes.find_first_not_of(' ')] = ' ';
                    textos.push_back(antes);
                }
            }
        for (const std::string& texto : textos) {
            SCOPED_TRACE(c.nombre + " \"" + texto + "\"");
            std::vector<RegistroDbf> filas(3);
            for (RegistroDbf& fila : filas)
                for (const CampoDbf& otro : campos)
                    fila.valores.push_back(sano(otro));
            filas[1].valores[k] = texto;
            const bool legible = LegibleSegunLaPrueba(texto, c.decimales == 0);
            ++otros;
            const shared::RevisionArchivo r = shared::RevisaContenidoTabla(esquema, Dbf(campos, filas));
            EXPECT_EQ(r.estado, legible ? EstadoArchivo::Igual : EstadoArchivo::Ilegible) << r.motivo;
            if (!legible)
                EXPECT_EQ(r.motivo.rfind("el campo " + c.nombre + " del registro 2 no", 0), 0u) << r.motivo;
        }
    }
    EXPECT_GT(llanos, 40);
    EXPECT_GT(otros, 1000);
}

// A file's bytes looked at as they arrive, in pieces of any size, are found sound exactly when the
// whole file is; of a file that is not, nothing is told.
TEST_F(ArchivoTabla, AFileLookedAtPieceByPieceIsSoundExactlyWhenTheWholeFileIs)
{
    const shared::EsquemaTabla& nod = ktx::EsquemaKtx(ktx::TablaKtx::NOD);
    const std::vector<CampoDbf> campos = {{"NODO", 'N', 4}, {"DESC", 'N', 5}, {"CORX", 'N', 12, 5}, {"CORY", 'N', 12, 5},
                                          {"RELE", 'L', 1}};
    std::vector<RegistroDbf> filas;
    for (int n = 1; n <= 300; ++n)
        filas.push_back({{std::to_string(n), "10", "1.50000", "-2.25000", n % 2 ? "F" : "T"}});
    std::vector<RegistroDbf> conNan = filas;
    conNan[250].valores[2] = "nan";
    std::vector<RegistroDbf> borradoConNan = conNan;
    borradoConNan[250].borrado = true;
    const std::string sano = Dbf(campos, filas);
    std::string corto = sano.substr(0, sano.size() - 40);
    std::string cabeceraDanada = sano;
    cabeceraDanada[10] = 7;
    const std::vector<std::pair<const char*, std::string>> archivos = {
        {"sound", sano},
        {"sound, no records", Dbf(campos, {})},
        {"a number that is none", Dbf(campos, conNan)},
        {"a number that is none in a deleted record", Dbf(campos, borradoConNan)},
        {"records missing", corto},
        {"a damaged header", cabeceraDanada},
        {"too short for a header", sano.substr(0, 20)},
        {"another layout", Dbf({{"NODO", 'N', 5}, {"DESC", 'N', 5}, {"CORX", 'N', 12, 5}, {"CORY", 'N', 12, 5},
                                {"RELE", 'L', 1}},
                               {{{"1", "10", "1.5", "2", "F"}}})},
    };
    const std::size_t registro = 1 + 4 + 5 + 12 + 12 + 1;
    const std::size_t cabecera = 32 + 32 * campos.size() + 1;
    for (const auto& [nombre, contenido] : archivos) {
        const bool igual = shared::RevisaContenidoTabla(nod, contenido).estado == EstadoArchivo::Igual;
        for (const std::size_t parte : {std::size_t{1}, std::size_t{5}, std::size_t{31}, std::size_t{32}, std::size_t{33},
                 cabecera, cabecera + 1, registro - 1, registro, registro + 1, std::size_t{4096}, contenido.size()}) {
            SCOPED_TRACE(std::string(nombre) + ", pieces of " + std::to_string(parte));
            shared::RevisionPorPartes revision(nod);
            for (std::size_t desde = 0; desde < contenido.size(); desde += parte)
                revision.Toma(std::string_view(contenido).substr(desde, parte));
            const std::optional<shared::RevisionArchivo> r = revision.Termina();
            EXPECT_EQ(r.has_value(), igual);
            if (r)
                EXPECT_EQ(r->estado, EstadoArchivo::Igual);
        }
    }
    EXPECT_EQ(shared::RevisaContenidoTabla(nod, sano).estado, EstadoArchivo::Igual);
}

} // namespace
