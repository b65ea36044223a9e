#include "structure/data/tablas_motor.h"

#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"
#include "platform/core/file_io.h"
#include "platform/core/message_box.h"
#include "structure/data/tests/filas.h"
#include "testdata/support/files.h"
#include "testdata/support/motor_programa.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <variant>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using shared::ClaseTabla;
using shared::CreaIndice;
using shared::EsquemaTabla;
using shared::Fila;
using datatest::Texto;

// Numbers at the width of their fields, halves at the last decimal, negative zero, an integer
// field given fractions, texts with letters of the upper half and longer than their field, and
// numbers left empty.
std::vector<Fila> Casos(const EsquemaTabla& e)
{
    std::vector<Fila> filas;
    auto fila = [&]() -> Fila& { return filas.emplace_back(e); };
    fila().Pon("nodo", 99999).Pon("corx", 123456.12345).Pon("ancho", 99.99).Pon("nomb", "ABCDEFGH").Pon("rele", true);
    fila().Pon("nodo", -9999).Pon("corx", -12345.12345).Pon("ancho", -9.99).Pon("nomb", "a").Pon("rele", false);
    fila().Pon("nodo", 2.5).Pon("corx", -0.0).Pon("ancho", -0.0).Pon("nomb", "");
    fila().Pon("nodo", -2.5).Pon("corx", 0.000005).Pon("ancho", 0.125).Pon("nomb", "\xD1" "and\xFA" "es largos");
    fila().Pon("nodo", 0.49999999999999994).Pon("corx", 1.000015).Pon("ancho", 2.675).Pon("nomb", "\xC1rbol");
    fila().Pon("nodo", 7).Pon("corx", -0.000005).Pon("ancho", -0.005).Pon("rele", true);
    fila().Pon("nodo", 8).PonVacio("corx").Pon("ancho", 1.005).PonVacio("nodo");
    fila().PonVacio("nodo").PonVacio("corx").PonVacio("ancho").Pon("nomb", "vac\xEDo");
    return filas;
}

EsquemaTabla Esquema(const char* componente, ClaseTabla clase, bool conIndice)
{
    using namespace shared::cortos;
    EsquemaTabla e = shared::NuevaTabla(componente, "CAS", false, clase, CreaIndice::NoEncontrado,
        {N("nodo", 5), N("corx", 12, 5), N("ancho", 5, 2), C("nomb", 8), L("rele")});
    if (clase == ClaseTabla::VirtualOrdenada)
        e.campoOrden = "nodo";
    return conIndice ? shared::ConIndice(e, "casnodo", "nodo") : e;
}

struct Caso {
    const char* nombre;
    ClaseTabla clase;
    bool conIndice;
};

// The engine started for each test and stopped after it, whatever the test left behind.
template <class Prueba> class ConMotor : public Prueba {
protected:
    void SetUp() override { testsupport::ArrancaMotor(); }
    void TearDown() override
    {
        tz::SetRaiseMode(false);
        tz::StopEngine();
        tz::ResetErrorState();
    }
};

class AgregaDirecto : public ConMotor<::testing::TestWithParam<Caso>> {
protected:
    // The cases written into a new table, with its views held off (`sinVistas`) or not, and the
    // table left open.
    shared::TablaMotor& Escribe(const std::string& nombre, bool sinVistas)
    {
        const EsquemaTabla& esquema = sinVistas ? esquemaDirecta : esquemaPorFila;
        return EscribeFilas(nombre, esquema, Casos(esquema), sinVistas);
    }

    shared::TablaMotor& EscribeFilas(const std::string& nombre, const EsquemaTabla& esquema,
                                    const std::vector<Fila>& filas, bool sinVistas)
    {
        shared::TablaMotor& tabla = Abierta(nombre, esquema);
        if (sinVistas) {
            shared::ControlesInactivos inactivos(tabla);
            EXPECT_TRUE(static_cast<tz::TTzCDataSet&>(tabla.DataSet()).CanAppendDirect());
            for (const Fila& f : filas)
                tabla.Agrega(f);
        } else {
            EXPECT_FALSE(static_cast<tz::TTzCDataSet&>(tabla.DataSet()).CanAppendDirect());
            for (const Fila& f : filas)
                tabla.Agrega(f);
        }
        return tabla;
    }

    shared::TablaMotor& Abierta(const std::string& nombre, const EsquemaTabla& esquema)
    {
        auto& tabla = *tablas.emplace_back(std::make_unique<shared::TablaMotor>(esquema));
        tabla.Nombra(carpeta.file(nombre + ".dbf"), GetParam().conIndice ? carpeta.file(nombre + ".ntx") : "");
        tabla.Abre();
        return tabla;
    }

    // A file's bytes without the date of the table's last update: the two tables may be written
    // on either side of midnight.
    std::string Guardado(const std::string& archivo)
    {
        std::string bytes = testsupport::readFile(carpeta.file(archivo));
        if (bytes.size() >= 4 && archivo.ends_with(".dbf"))
            bytes.replace(1, 3, 3, '\0');
        return bytes;
    }

    // The two tables' indexes, when they have one, hold the same bytes but for the name of their
    // table, which is of one length in both.
    void ComparaIndices()
    {
        if (!GetParam().conIndice)
            return;
        std::string indice = Guardado("directa.ntx");
        const std::size_t nombre = indice.find("directa.dbf");
        ASSERT_NE(nombre, std::string::npos);
        indice.replace(nombre, 7, "porfila");
        EXPECT_EQ(indice, Guardado("porfila.ntx"));
    }

    // Two tables open at once need two component names.
    const EsquemaTabla esquemaPorFila = Esquema("TzPorFila", GetParam().clase, GetParam().conIndice);
    const EsquemaTabla esquemaDirecta = Esquema("TzDirecta", GetParam().clase, GetParam().conIndice);
    testsupport::TempDir carpeta;
    std::vector<std::unique_ptr<shared::TablaMotor>> tablas;
};

TEST_P(AgregaDirecto, RecordsTakenWhileNoViewFollowsAreStoredAsTheRowsPostedOneByOne)
{
    shared::TablaMotor& porFila = Escribe("porfila", false);
    shared::TablaMotor& directa = Escribe("directa", true);
    // Where each table stands once its views follow it again.
    EXPECT_EQ(Texto(directa.Actual()), Texto(porFila.Actual()));
    EXPECT_EQ(directa.DataSet().RecNo(), porFila.DataSet().RecNo());
    EXPECT_EQ(directa.DataSet().Eof(), porFila.DataSet().Eof());
    EXPECT_EQ(directa.NumRegistros(), 8);
    if (GetParam().conIndice) {
        ASSERT_TRUE(directa.Busca("    7"));
        EXPECT_EQ(directa.Actual().Num("ancho"), -0.01);
    }
    porFila.Cierra();
    directa.Cierra();
    const std::string guardado = Guardado("porfila.dbf");
    EXPECT_GT(guardado.size(), 8u * 32);
    EXPECT_EQ(Guardado("directa.dbf"), guardado);
    ComparaIndices();
}

// The fields of every width and number of decimals, with "nodo" first as the record's number.
EsquemaTabla EsquemaAnchos(const char* componente, ClaseTabla clase, bool conIndice)
{
    using namespace shared::cortos;
    EsquemaTabla e = shared::NuevaTabla(componente, "ANC", false, clase, CreaIndice::NoEncontrado,
        {N("nodo", 5), N("uno", 1), N("dec", 3, 1), N("ancho", 5, 2), N("corx", 12, 5), N("largo", 19),
            N("fino", 20, 6), C("letra", 1), C("nomb", 10), L("rele")});
    if (clase == ClaseTabla::VirtualOrdenada)
        e.campoOrden = "nodo";
    return conIndice ? shared::ConIndice(e, "ancnodo", "nodo") : e;
}

// For each number field, values at the edge of what it holds from both sides by a few steps of the
// last bit, a little inside and outside, halves at its last decimal, negative zero, the smallest
// numbers and what is no number; one record for each value its field takes, the others refused,
// and one with the field left empty.
std::vector<Fila> CasosAnchos(const EsquemaTabla& e, int& rechazados)
{
    std::vector<Fila> filas;
    rechazados = 0;
    for (std::size_t i = 1; i < e.campos.size(); ++i) {
        const shared::Campo& c = e.campos[i];
        if (c.tipo != 'N')
            continue;
        const int vacio = static_cast<int>(filas.size());
        filas.emplace_back(e).Pon("nodo", vacio).PonVacio(c.nombre);
        const double ultimo = std::pow(10.0, -c.decimales);
        std::vector<double> valores{-0.0, 0.5 * ultimo, -0.5 * ultimo, 1.5 * ultimo, -2.5 * ultimo, 1e-300, -1e-300,
            std::nan(""), INFINITY, -INFINITY};
        for (int signo : {1, -1}) {
            const int enteras = c.largo - (signo < 0 ? 1 : 0) - (c.decimales > 0 ? c.decimales + 1 : 0);
            double v = std::pow(10.0, enteras) - 0.5 * ultimo;
            for (int k = 0; k < 3; ++k)
                v = std::nextafter(v, 0.0);
            for (int k = 0; k < 7; ++k, v = std::nextafter(v, INFINITY))
                valores.push_back(signo * v);
            valores.push_back(signo * v * 0.999);
            valores.push_back(signo * v * 1.001);
        }
        for (double valor : valores) {
            Fila f(e);
            f.Pon("nodo", static_cast<int>(filas.size())).Pon("nomb", c.nombre).Pon("letra", "xy").Pon("rele", true);
            try {
                f.Pon(c.nombre, valor);
            } catch (const shared::EValorNoCabe&) {
                ++rechazados;
                continue;
            }
            filas.push_back(f);
        }
    }
    return filas;
}

TEST_P(AgregaDirecto, ValuesAtTheEdgeOfEveryWidthAreStoredAsTheRowsPostedOneByOne)
{
    const EsquemaTabla porFila = EsquemaAnchos("TzAnchoFila", GetParam().clase, GetParam().conIndice);
    const EsquemaTabla directa = EsquemaAnchos("TzAnchoDirecta", GetParam().clase, GetParam().conIndice);
    int rechazados = 0;
    const std::vector<Fila> filas = CasosAnchos(directa, rechazados);
    // Beyond the bound of each sign, and what is no number, in each of the six number fields.
    EXPECT_GE(rechazados, 6 * 3);
    shared::TablaMotor& tablaPorFila = EscribeFilas("porfila", porFila, CasosAnchos(porFila, rechazados), false);
    shared::TablaMotor& tablaDirecta = EscribeFilas("directa", directa, filas, true);
    EXPECT_EQ(tablaDirecta.NumRegistros(), static_cast<int>(filas.size()));
    std::vector<std::string> leidasPorFila;
    std::vector<std::string> leidasDirecta;
    tablaPorFila.Recorre([&](const Fila& f) { leidasPorFila.push_back(Texto(f)); });
    tablaDirecta.Recorre([&](const Fila& f) { leidasDirecta.push_back(Texto(f)); });
    EXPECT_EQ(leidasDirecta, leidasPorFila);
    if (GetParam().conIndice) {
        for (int nodo : {0, 7, static_cast<int>(filas.size()) - 1}) {
            char clave[8];
            std::snprintf(clave, sizeof clave, "%5d", nodo);
            ASSERT_TRUE(tablaDirecta.Busca(clave)) << nodo;
            ASSERT_TRUE(tablaPorFila.Busca(clave)) << nodo;
            EXPECT_EQ(Texto(tablaDirecta.Actual()), Texto(tablaPorFila.Actual()));
        }
    }
    tablaPorFila.Cierra();
    tablaDirecta.Cierra();
    EXPECT_EQ(Guardado("directa.dbf"), Guardado("porfila.dbf"));
    ComparaIndices();
}

// Fields of every way a value is written in, interleaved, so that no way's fields follow one another
// in the record.
EsquemaTabla EsquemaMezclado(const char* componente, ClaseTabla clase, bool conIndice)
{
    using namespace shared::cortos;
    EsquemaTabla e = shared::NuevaTabla(componente, "MEZ", false, clase, CreaIndice::NoEncontrado,
        {L("lg1"), N("ent1", 5), N("rea1", 12, 5), C("txt", 6), N("rea2", 8, 2), L("lg2"), N("ent2", 3),
            N("rea3", 10, 3)});
    if (clase == ClaseTabla::VirtualOrdenada)
        e.campoOrden = "ent1";
    return conIndice ? shared::ConIndice(e, "meznodo", "ent1") : e;
}

// Record k written over `f`, every field set: three records running each number field is a number
// or empty alike, then another of them is left empty, so that the ways of the fields' values change
// every few records and stay between.
void RellenaMezclada(Fila& f, int k)
{
    const int tanda = k / 3;
    f.Pon("lg1", k % 2 == 0).Pon("lg2", k % 3 == 1).Pon("txt", std::string(static_cast<std::size_t>(k % 7), 'm'));
    const char* numeros[] = {"ent1", "rea1", "rea2", "ent2", "rea3"};
    const double valores[] = {k * 7.0 - 40, k * -1.000015, k * 0.25 - 3, double(k % 13), k * 0.001};
    for (std::size_t i = 0; i < std::size(numeros); ++i) {
        if ((tanda + static_cast<int>(i)) % 4 == 0)
            f.PonVacio(numeros[i]);
        else
            f.Pon(numeros[i], valores[i]);
    }
}

// One row refilled record after record, whose fields' values change their way (a number, an empty
// number) every few records, is stored as a new row for every record posted through the dataset.
TEST_P(AgregaDirecto, ARowWhoseValuesChangeTheirWayIsStoredAsTheRowsPostedOneByOne)
{
    const EsquemaTabla porFila = EsquemaMezclado("TzMezclaFila", GetParam().clase, GetParam().conIndice);
    const EsquemaTabla directa = EsquemaMezclado("TzMezclaDirecta", GetParam().clase, GetParam().conIndice);
    constexpr int kRegistros = 40;
    std::vector<Fila> filas;
    for (int k = 0; k < kRegistros; ++k)
        RellenaMezclada(filas.emplace_back(porFila), k);
    shared::TablaMotor& tablaPorFila = EscribeFilas("porfila", porFila, filas, false);
    shared::TablaMotor& tablaDirecta = Abierta("directa", directa);
    {
        shared::ControlesInactivos inactivos(tablaDirecta);
        Fila usada(directa);
        for (int k = 0; k < kRegistros; ++k) {
            RellenaMezclada(usada, k);
            tablaDirecta.Agrega(usada);
        }
    }
    EXPECT_EQ(Texto(tablaDirecta.Actual()), Texto(tablaPorFila.Actual()));
    tablaPorFila.Cierra();
    tablaDirecta.Cierra();
    EXPECT_EQ(Guardado("directa.dbf"), Guardado("porfila.dbf"));
    ComparaIndices();
}

// A table read on several threads at once (an in-memory table has each record read where it lies)
// gives every row a walk through the table gives, to the bit, once: numbers whole and with decimals,
// at the width of their fields, negative zero, empty numbers, logicals, and texts empty, cut to their
// field, or with letters of the upper half.
TEST_P(AgregaDirecto, ATableReadAtOnceGivesTheRowsAWalkGives)
{
    shared::TablaMotor& casos = Escribe("directa", true);
    const EsquemaTabla mezclado = EsquemaMezclado("TzMezclaFila", GetParam().clase, GetParam().conIndice);
    std::vector<Fila> filas;
    for (int k = 0; k < 40; ++k)
        RellenaMezclada(filas.emplace_back(mezclado), k);
    shared::TablaMotor& mezclada = EscribeFilas("porfila", mezclado, filas, true);
    for (shared::TablaMotor* tabla : {&casos, &mezclada}) {
        SCOPED_TRACE(tabla->Esquema().componente);
        std::vector<std::string> recorridas = datatest::Registros(*tabla);
        std::vector<std::pair<std::int64_t, std::string>> leidas;
        std::mutex mutex;
        tabla->RecorreALaVez([&]() -> shared::TablaTrabajo::VisitaALaVez {
            return [&](const Fila& f, std::int64_t orden) {
                const std::lock_guard<std::mutex> candado(mutex);
                leidas.emplace_back(orden, datatest::TextoExacto(f));
            };
        });
        std::sort(leidas.begin(), leidas.end());
        std::vector<std::string> aLaVez;
        for (const auto& [orden, texto] : leidas)
            aLaVez.push_back(texto);
        EXPECT_EQ(aLaVez, recorridas);
        tabla->Cierra();
    }
}

// Every record taken is announced before it is stored and moves the count of changes once, with
// views or without; a row that cannot become the engine's record (a value of another kind than its
// field takes, fewer fields than the schema's) is refused before anything is announced or stored.
TEST_P(AgregaDirecto, EachRecordIsAnnouncedOnceAndARowOfAnotherKindIsRefusedBeforeAnyAnnouncement)
{
    const EsquemaTabla unCampo = shared::NuevaTabla("TzCorta", "COR", false, ClaseTabla::Virtual,
        CreaIndice::NoEncontrado, {shared::cortos::N("nodo", 5)});
    const Fila corta(unCampo);
    for (bool sinVistas : {false, true}) {
        SCOPED_TRACE(sinVistas);
        const EsquemaTabla& esquema = sinVistas ? esquemaDirecta : esquemaPorFila;
        shared::TablaMotor& tabla = Abierta(sinVistas ? "directa" : "porfila", esquema);
        int avisos = 0;
        tabla.AntesDeCambiar([&] { ++avisos; });
        std::optional<shared::ControlesInactivos> inactivos;
        if (sinVistas)
            inactivos.emplace(tabla);
        const std::uint64_t antes = *tabla.Cambios();
        for (const Fila& f : Casos(esquema))
            tabla.Agrega(f);
        EXPECT_EQ(avisos, 8);
        EXPECT_EQ(*tabla.Cambios(), antes + 8);
        std::vector<Fila> rechazadas(4, Fila(esquema));
        rechazadas[0].PonEn(rechazadas[0].Lugar("nodo"), true);
        rechazadas[1].En(rechazadas[1].Lugar("rele")) = 1.0;
        rechazadas[2].En(rechazadas[2].Lugar("nomb")) = 2.0;
        rechazadas[3].En(rechazadas[3].Lugar("corx")) = std::string("3");
        for (const Fila& f : rechazadas)
            EXPECT_THROW(tabla.Agrega(f), std::bad_variant_access);
        EXPECT_THROW(tabla.Agrega(corta), std::out_of_range);
        EXPECT_EQ(avisos, 8);
        EXPECT_EQ(*tabla.Cambios(), antes + 8);
        EXPECT_EQ(tabla.DataSet().State(), platform::TDataSetState::dsBrowse);
        inactivos.reset();
        EXPECT_EQ(tabla.NumRegistros(), 8);
        tabla.Cierra();
    }
}

INSTANTIATE_TEST_SUITE_P(Tablas, AgregaDirecto,
    ::testing::Values(Caso{"archivo", ClaseTabla::Dbf, false}, Caso{"indexada", ClaseTabla::Dbf, true},
        Caso{"virtual", ClaseTabla::Virtual, false}, Caso{"ordenada", ClaseTabla::VirtualOrdenada, false}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// One use of a table by the data module; `conIndice`: only for a table with an index.
struct Uso {
    const char* nombre;
    bool conIndice;
    std::function<void(shared::TablaMotor&, const Fila&)> usa;
};

const std::vector<Uso>& Usos()
{
    static const std::vector<Uso> usos = {
        {"Agrega", false, [](shared::TablaMotor& t, const Fila& f) { t.Agrega(f); }},
        {"AbreLote", false,
         [](shared::TablaMotor& t, const Fila& f) {
             shared::ControlesInactivos inactivos(t);
             const std::unique_ptr<shared::TablaTrabajo::Lote> lote = t.AbreLote();
             lote->Agrega(f);
             lote->Termina();
         }},
        {"Recorre", false, [](shared::TablaMotor& t, const Fila&) { t.Recorre([](const Fila&) {}); }},
        {"Filtra", false, [](shared::TablaMotor& t, const Fila&) { t.Filtra("NODO > 0"); }},
        {"Busca", true, [](shared::TablaMotor& t, const Fila&) { t.Busca("    7"); }},
        {"ReemplazaActual", false, [](shared::TablaMotor& t, const Fila& f) { t.ReemplazaActual(f); }},
        {"NumRegistros", false, [](shared::TablaMotor& t, const Fila&) { t.NumRegistros(); }},
        {"Asegura", false, [](shared::TablaMotor& t, const Fila&) { t.Asegura(); }},
        {"Vacia", false, [](shared::TablaMotor& t, const Fila&) { t.Vacia(); }},
    };
    return usos;
}

// A table whose emptying the disk refused from some step on, used again by the data module while
// the disk is still full and once it has room again.
class VaciadaSinDisco : public ConMotor<::testing::TestWithParam<Caso>> {
protected:
    // The table opened afresh with the cases in it.
    shared::TablaMotor& Llena()
    {
        tabla.reset();
        tabla = std::make_unique<shared::TablaMotor>(esquema);
        tabla->Nombra(carpeta.file("vacia.dbf"), GetParam().conIndice ? carpeta.file("vacia.ntx") : "");
        tabla->Abre();
        tabla->Vacia();
        for (const Fila& f : Casos(esquema))
            tabla->Agrega(f);
        return *tabla;
    }

    // What the user is shown of an error that reaches the window: in Spanish, of the table's files.
    static void EsFallaDelDisco(const std::exception& e, const std::string& donde)
    {
        const auto* falla = dynamic_cast<const platform::UserFault*>(&e);
        ASSERT_NE(falla, nullptr) << donde << ": " << e.what();
        const std::string texto = falla->UserText();
        EXPECT_EQ(texto.rfind("No se pudo ", 0), 0u) << donde << ": " << texto;
        EXPECT_NE(texto.find("vacia."), std::string::npos) << donde << ": " << texto;
    }

    // As the program's tables with an index, whose index is made again when it does not match the
    // table's header.
    static EsquemaTabla EsquemaVerificado()
    {
        EsquemaTabla e = Esquema("TzVacia", GetParam().clase, GetParam().conIndice);
        e.creaIndice = CreaIndice::VerificaCabecera;
        return e;
    }

    const EsquemaTabla esquema = EsquemaVerificado();
    testsupport::TempDir carpeta;
    std::unique_ptr<shared::TablaMotor> tabla;
};

// Each use of the table under the fault works or tells the user in Spanish of the table's files,
// never the engine's text of a closed dataset; once the disk has room again each works, and the
// table emptied and filled then holds what a table filled afresh holds.
TEST_P(VaciadaSinDisco, EveryUseTellsOfTheFileInSpanishAndWorksOnceTheDiskHasRoom)
{
    const std::vector<std::string> llena = datatest::Registros(Llena());
    platform::FaultPlan cuenta;
    {
        platform::ScopedFileFaults disco(cuenta);
        tabla->Vacia();
    }
    ASSERT_GT(cuenta.Steps(), 0);
    int cerradas = 0;
    for (int paso = 1; paso <= cuenta.Steps(); ++paso) {
        for (const Uso& uso : Usos()) {
            if (uso.conIndice && !GetParam().conIndice)
                continue;
            const std::string donde = std::string(uso.nombre) + " after a full disk from step " + std::to_string(paso);
            shared::TablaMotor& t = Llena();
            const Fila fila = Casos(esquema)[0];
            platform::FaultPlan lleno;
            lleno.FailFrom(paso, ENOSPC);
            {
                platform::ScopedFileFaults disco(lleno);
                try {
                    t.Vacia();
                } catch (const std::exception& e) {
                    EsFallaDelDisco(e, donde + ", the emptying");
                }
                cerradas += t.DataSet().Active() ? 0 : 1;
                try {
                    uso.usa(t, fila);
                } catch (const std::exception& e) {
                    EsFallaDelDisco(e, donde);
                }
            }
            try {
                uso.usa(t, fila);
                t.Vacia();
                for (const Fila& f : Casos(esquema))
                    t.Agrega(f);
                EXPECT_EQ(datatest::Registros(t), llena) << donde;
            } catch (const std::exception& e) {
                ADD_FAILURE() << donde << ", once the disk has room: " << e.what();
            }
            if (::testing::Test::HasFailure())
                return;
        }
    }
    // Some steps leave the table closed: those are the ones at stake.
    EXPECT_GT(cerradas, 0);
}

// A virtual table is emptied in memory, where the disk cannot refuse it.
INSTANTIATE_TEST_SUITE_P(Tablas, VaciadaSinDisco,
    ::testing::Values(Caso{"archivo", ClaseTabla::Dbf, false}, Caso{"indexada", ClaseTabla::Dbf, true}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

using RecorridoEnBloques = ConMotor<::testing::Test>;

// A table file walked in its own order is read ahead of the visits: a visit that uses the table it
// walks, in any way the data module uses a table, or closes or names it, is refused at once, and
// the table holds and gives every record afterwards.
TEST_F(RecorridoEnBloques, AVisitThatUsesTheTableItWalksIsRefused)
{
    const EsquemaTabla e = Esquema("TzBloques", ClaseTabla::Dbf, false);
    testsupport::TempDir carpeta;
    const std::string archivo = carpeta.file("bloques.dbf");
    shared::TablaMotor tabla(e);
    tabla.Nombra(archivo, "");
    tabla.Abre();
    std::vector<std::string> escritas;
    for (const Fila& f : Casos(e)) {
        tabla.Agrega(f);
        escritas.push_back(Texto(f));
    }
    const auto leidas = [&] {
        std::vector<std::string> filas;
        tabla.Recorre([&](const Fila& f) { filas.push_back(Texto(f)); });
        return filas;
    };
    const std::vector<std::string> antes = leidas();
    ASSERT_EQ(antes.size(), escritas.size());
    std::vector<Uso> usos;
    for (const Uso& uso : Usos())
        if (!uso.conIndice)
            usos.push_back(uso);
    usos.push_back({"Cierra", false, [](shared::TablaMotor& t, const Fila&) { t.Cierra(); }});
    usos.push_back({"Nombra", false, [&](shared::TablaMotor& t, const Fila&) { t.Nombra(archivo, ""); }});
    for (const Uso& uso : usos) {
        SCOPED_TRACE(uso.nombre);
        int visitas = 0;
        EXPECT_THROW(tabla.Recorre([&](const Fila& f) {
            ++visitas;
            uso.usa(tabla, f);
        }),
            std::logic_error);
        EXPECT_EQ(visitas, 1);
        EXPECT_EQ(leidas(), antes);
        EXPECT_EQ(tabla.NumRegistros(), static_cast<int>(antes.size()));
    }
    tabla.Cierra();
}

using TablaOrdenada = ConMotor<::testing::Test>;

// A table ordered by a field other than its first holds its records in the numeric order of that
// field, not in the order they came in, and still does once closed and opened again.
TEST_F(TablaOrdenada, HoldsItsRecordsInTheOrderOfItsOrderField)
{
    using namespace shared::cortos;
    EsquemaTabla e = shared::NuevaTabla("TzOrdenada", "ORD", false, ClaseTabla::VirtualOrdenada,
        CreaIndice::NoEncontrado, {N("lleg", 4), C("nomb", 8), N("barr", 5), N("fact", 12, 6)});
    e.campoOrden = "barr";
    testsupport::TempDir carpeta;
    shared::TablaMotor tabla(e);
    tabla.Nombra(carpeta.file("ordenada.dbf"), "");
    tabla.Abre();
    std::vector<int> esperadas;
    const auto agrega = [&](std::initializer_list<int> barras) {
        for (int barra : barras) {
            Fila f(e);
            f.Pon("lleg", static_cast<int>(esperadas.size())).Pon("nomb", "x").Pon("barr", barra).Pon("fact", 0.5);
            tabla.Agrega(f);
            esperadas.push_back(barra);
        }
        std::sort(esperadas.begin(), esperadas.end());
    };
    const auto leidas = [&] {
        std::vector<int> barras;
        tabla.Recorre([&](const Fila& f) { barras.push_back(f.Ent("barr")); });
        return barras;
    };
    agrega({70, 3, 1000, 12, 5, 99999, 0});
    EXPECT_EQ(leidas(), esperadas);
    tabla.Cierra();
    tabla.Abre();
    agrega({4, 500, 1, 100000 - 2});
    EXPECT_EQ(leidas(), esperadas);
    tabla.Cierra();
}

} // namespace
