#include "structure/data/tablas_motor.h"

#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "structure/data/tests/filas.h"
#include "testdata/support/files.h"
#include "testdata/support/motor_programa.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// A lot of rows appended by a filler that holds the table alone is stored as the same rows appended
// one by one, while no view follows the table, store them: the records, their count, the record the
// table stands on and the count of its changes. The rows appended one by one are the oracle.
namespace {

using shared::ClaseTabla;
using shared::CreaIndice;
using shared::EsquemaTabla;
using shared::Fila;
using datatest::Texto;

struct Disposicion {
    const char* nombre;
    ClaseTabla clase;
    bool conIndice;
};

void PrintTo(const Disposicion& d, std::ostream* os) { *os << d.nombre; }

// Numbers of every width with and without decimals, a text, a logical; "nodo" orders an ordered table.
EsquemaTabla Esquema(const std::string& componente, const Disposicion& d)
{
    using namespace shared::cortos;
    EsquemaTabla e = shared::NuevaTabla(componente.c_str(), "LOT", false, d.clase, CreaIndice::NoEncontrado,
        {N("nodo", 5), N("corx", 12, 5), N("ancho", 5, 2), C("nomb", 8), L("rele"), N("largo", 19), N("uno", 1)});
    if (d.clase == ClaseTabla::VirtualOrdenada)
        e.campoOrden = "nodo";
    return d.conIndice ? shared::ConIndice(e, "lotendx", "nodo") : e;
}

// Row k of a fill: its order number going down and up again so that an ordered table places rows
// all over, numbers with fractions, halves and negative values, empty numbers, long texts.
// Row k written over `f`, every field set.
void Rellena(Fila& f, int k)
{
    f.Pon("nodo", (k * 37) % 101 - 50).Pon("corx", k * -1.000015).Pon("ancho", (k % 7) * 0.125 - 0.5);
    f.Pon("nomb", std::string(static_cast<std::size_t>(k % 11), static_cast<char>('a' + k % 26)));
    f.Pon("rele", k % 3 == 0).Pon("largo", k * 1e12).Pon("uno", k % 10);
    if (k % 5 == 4)
        f.PonVacio("corx");
    if (k % 13 == 6)
        f.PonVacio("nodo");
}

Fila FilaNumero(const EsquemaTabla& e, int k)
{
    Fila f(e);
    Rellena(f, k);
    return f;
}

// What a table tells of itself after a fill, while its controls are still inactive and once they
// are active again.
struct Estado {
    int registros = 0;
    std::string actual;
    int recNo = 0;
    bool eof = false;
    bool bof = false;
    platform::TDataSetState estado = platform::TDataSetState::dsInactive;
    std::uint64_t cambios = 0;
    std::vector<std::string> leidas;

    bool operator==(const Estado&) const = default;
};

// The engine started for each test and stopped after it, whatever the test left behind.
class Lote : public ::testing::TestWithParam<Disposicion> {
protected:
    void SetUp() override { testsupport::ArrancaMotor(); }
    void TearDown() override
    {
        tablas.clear();
        tz::SetRaiseMode(false);
        tz::StopEngine();
        tz::ResetErrorState();
    }

    // A new table of the layout, open, its changes announced to `avisos`.
    shared::TablaMotor& Abierta(const std::string& nombre)
    {
        esquemas.push_back(std::make_unique<EsquemaTabla>(Esquema("TzLote" + nombre, GetParam())));
        auto& tabla = *tablas.emplace_back(std::make_unique<shared::TablaMotor>(*esquemas.back()));
        tabla.Nombra(carpeta.file(nombre + ".dbf"), GetParam().conIndice ? carpeta.file(nombre + ".ntx") : "");
        tabla.Abre();
        tabla.Vacia();
        tabla.AntesDeCambiar([this] {
            ++avisos;
            if (avisos == fallaEnAviso)
                throw std::runtime_error("aviso");
        });
        return tabla;
    }

    // Two new tables filled by `llena(tabla, oraculo, enLote)`, in two rounds: the oracle's, whose
    // rows go in one by one, and the other's, whose rows go in one by one in the first round and as a
    // lot in the second; each round, both end as the same table, seen by views and stored.
    template <class Llena>
    void ComoElOraculo(Llena llena)
    {
        for (bool enLote : {false, true}) {
            SCOPED_TRACE(enLote);
            shared::TablaMotor& porFila = Abierta("porfila");
            shared::TablaMotor& porLote = Abierta("porlote");
            for (shared::TablaMotor* tabla : {&porFila, &porLote})
                llena(tabla, tabla == &porFila, enLote);
            EXPECT_EQ(EstadoConVistas(porLote), EstadoConVistas(porFila));
            ComparaGuardados(porLote, porFila);
            tablas.clear();
        }
    }

    // The rows 0..n-1 appended one by one or as a lot, with the table's controls inactive, until
    // row `rechazada` is refused by its field.
    void Llena(shared::TablaMotor& tabla, int n, bool enLote, int rechazada = -1)
    {
        shared::ControlesInactivos inactivos(tabla);
        std::unique_ptr<shared::TablaTrabajo::Lote> lote = enLote ? tabla.AbreLote() : nullptr;
        for (int k = 0; k < n; ++k) {
            Fila f = FilaNumero(tabla.Esquema(), k);
            if (k == rechazada)
                f.Pon("uno", 10);
            if (lote)
                lote->Agrega(f);
            else
                tabla.Agrega(f);
        }
    }

    static Estado EstadoDe(shared::TablaMotor& tabla)
    {
        Estado e;
        e.registros = tabla.NumRegistros();
        e.recNo = tabla.DataSet().RecNo();
        e.eof = tabla.DataSet().Eof();
        e.bof = tabla.DataSet().Bof();
        e.estado = tabla.DataSet().State();
        e.actual = e.registros > 0 ? Texto(tabla.Actual()) : "";
        e.cambios = *tabla.Cambios();
        return e;
    }

    // The state once the table's views follow it again, and every record read back.
    static Estado EstadoConVistas(shared::TablaMotor& tabla)
    {
        Estado e = EstadoDe(tabla);
        for (const Fila& f : datatest::Filas(tabla))
            e.leidas.push_back(Texto(f));
        return e;
    }

    // A file's bytes without the date of the table's last update.
    std::string Guardado(const std::string& archivo)
    {
        std::string bytes = testsupport::readFile(carpeta.file(archivo));
        if (bytes.size() >= 4)
            bytes.replace(1, 3, 3, '\0');
        return bytes;
    }

    // The two tables written back, compared byte for byte; a table's component name stands in
    // neither file, and the index names its table, which is of one length in both.
    void ComparaGuardados(shared::TablaMotor& uno, shared::TablaMotor& otro)
    {
        uno.Cierra();
        otro.Cierra();
        EXPECT_EQ(Guardado("porlote.dbf"), Guardado("porfila.dbf"));
        if (GetParam().conIndice) {
            std::string indice = Guardado("porlote.ntx");
            const std::size_t nombre = indice.find("porlote.dbf");
            ASSERT_NE(nombre, std::string::npos);
            indice.replace(nombre, 7, "porfila");
            EXPECT_EQ(indice, Guardado("porfila.ntx"));
        }
    }

    bool EsVirtual() const { return GetParam().clase != ClaseTabla::Dbf; }

    testsupport::TempDir carpeta;
    std::vector<std::unique_ptr<EsquemaTabla>> esquemas;
    std::vector<std::unique_ptr<shared::TablaMotor>> tablas;
    int avisos = 0;
    int fallaEnAviso = 0;
};

TEST_P(Lote, StoresEveryCountOfRowsAsTheRowsAppendedOneByOne)
{
    for (int n : {0, 1, 2, 700}) {
        SCOPED_TRACE(n);
        shared::TablaMotor& porFila = Abierta("porfila");
        shared::TablaMotor& porLote = Abierta("porlote");
        // Both begin with records of their own, so that the lot comes after others.
        Llena(porFila, 3, false);
        Llena(porLote, 3, false);
        const std::uint64_t antesFila = *porFila.Cambios();
        const std::uint64_t antesLote = *porLote.Cambios();
        avisos = 0;
        Llena(porFila, n, false);
        const int avisosFila = avisos;
        avisos = 0;
        Llena(porLote, n, true);
        // A virtual table announces the lot once, before its first record; a table file each record.
        EXPECT_EQ(avisos, EsVirtual() ? std::min(n, 1) : n);
        EXPECT_EQ(avisosFila, n);
        EXPECT_EQ(*porLote.Cambios() - antesLote, *porFila.Cambios() - antesFila);
        Estado fila = EstadoConVistas(porFila);
        Estado lote = EstadoConVistas(porLote);
        fila.cambios -= antesFila;
        lote.cambios -= antesLote;
        EXPECT_EQ(lote, fila);
        EXPECT_EQ(lote.registros, n + 3);
        ComparaGuardados(porLote, porFila);
        tablas.clear();
    }
}

// The record the table stands on and the count of changes are those of the rows appended one by one
// while the controls are still inactive, not only once views follow the table again.
TEST_P(Lote, StandsOnTheLastRecordAsSoonAsTheLotIsDropped)
{
    shared::TablaMotor& porFila = Abierta("porfila");
    shared::TablaMotor& porLote = Abierta("porlote");
    std::optional<Estado> fila;
    std::optional<Estado> lote;
    {
        shared::ControlesInactivos inactivos(porFila);
        for (int k = 0; k < 40; ++k)
            porFila.Agrega(FilaNumero(porFila.Esquema(), k));
        fila = EstadoDe(porFila);
    }
    {
        shared::ControlesInactivos inactivos(porLote);
        {
            const std::unique_ptr<shared::TablaTrabajo::Lote> l = porLote.AbreLote();
            for (int k = 0; k < 40; ++k)
                l->Agrega(FilaNumero(porLote.Esquema(), k));
        }
        lote = EstadoDe(porLote);
    }
    EXPECT_EQ(*lote, *fila);
    ComparaGuardados(porLote, porFila);
}

// A row refused by its field stops the fill: the rows before it stay stored, as the rows appended
// one by one before it do, and nothing of it is.
TEST_P(Lote, ARowRefusedInTheMiddleLeavesTheRowsBeforeItStored)
{
    shared::TablaMotor& porFila = Abierta("porfila");
    shared::TablaMotor& porLote = Abierta("porlote");
    EXPECT_THROW(Llena(porFila, 30, false, 17), shared::EValorNoCabe);
    EXPECT_THROW(Llena(porLote, 30, true, 17), shared::EValorNoCabe);
    const Estado fila = EstadoConVistas(porFila);
    const Estado lote = EstadoConVistas(porLote);
    EXPECT_EQ(lote, fila);
    EXPECT_EQ(lote.registros, 17);
    ComparaGuardados(porLote, porFila);
}

// A row the engine's record cannot take (a value of another kind than its field's) is refused by
// the lot before anything of it is announced or stored, and the lot goes on after it.
TEST_P(Lote, ARowOfAnotherKindIsRefusedAndTheLotGoesOn)
{
    shared::TablaMotor& porFila = Abierta("porfila");
    shared::TablaMotor& porLote = Abierta("porlote");
    for (shared::TablaMotor* tabla : {&porFila, &porLote}) {
        shared::ControlesInactivos inactivos(*tabla);
        std::unique_ptr<shared::TablaTrabajo::Lote> lote = tabla == &porLote ? tabla->AbreLote() : nullptr;
        auto agrega = [&](const Fila& f) { lote ? lote->Agrega(f) : tabla->Agrega(f); };
        for (int k = 0; k < 12; ++k) {
            Fila f = FilaNumero(tabla->Esquema(), k);
            if (k == 0 || k == 5) {
                Fila otra = f;
                otra.En(otra.Lugar("nomb")) = 2.0;
                EXPECT_THROW(agrega(otra), std::bad_variant_access);
            }
            agrega(f);
        }
    }
    EXPECT_EQ(EstadoConVistas(porLote), EstadoConVistas(porFila));
    ComparaGuardados(porLote, porFila);
}

// The ways a row's value comes to be of another kind than its field takes.
struct CambioDeClase {
    const char* nombre;
    void (*cambia)(Fila& f);
};

const CambioDeClase kCambiosDeClase[] = {
    {"number into a text by its place", [](Fila& f) { f.PonEn(f.Lugar("nomb"), 2.0); }},
    {"number into a text by its name", [](Fila& f) { f.Pon("nomb", 2.0); }},
    {"logical into a number", [](Fila& f) { f.PonEn(f.Lugar("corx"), true); }},
    {"text into a logical", [](Fila& f) { f.Pon("rele", "si"); }},
    {"text into a number", [](Fila& f) { f.Pon("largo", std::string("1")); }},
    {"value reached for writing", [](Fila& f) { f.En(f.Lugar("uno")) = false; }},
};

// One row refilled in place record after record, as the fillers do, is refused as soon as one of
// its values takes another kind, however it came to, each time it does and as often as it is
// appended so; it is taken again once its values are of their kinds again. The oracle is a new row
// for every record.
TEST_P(Lote, ARowRefilledInPlaceIsRefusedEachTimeAValueTakesAnotherKind)
{
    ComoElOraculo([&](shared::TablaMotor* tabla, bool oraculo, bool enLote) {
        shared::ControlesInactivos inactivos(*tabla);
        std::unique_ptr<shared::TablaTrabajo::Lote> lote = enLote && !oraculo ? tabla->AbreLote() : nullptr;
        auto agrega = [&](const Fila& f) { lote ? lote->Agrega(f) : tabla->Agrega(f); };
        Fila usada(tabla->Esquema());
        // Row k as the test appends it: the one row refilled, or a new one for the oracle.
        auto fila = [&](int k) -> Fila& {
            if (oraculo)
                usada = Fila(tabla->Esquema());
            Rellena(usada, k);
            return usada;
        };
        // Rows without an empty number, whose values are all of the kinds of the row before.
        int k = 0;
        auto siguiente = [&] {
            do
                ++k;
            while (k % 5 == 4 || k % 13 == 6);
            return k;
        };
        for (const CambioDeClase& cambio : kCambiosDeClase)
            for (int vez = 0; vez < 2; ++vez) {
                SCOPED_TRACE(cambio.nombre);
                agrega(fila(siguiente()));
                Fila& otra = fila(siguiente());
                cambio.cambia(otra);
                EXPECT_THROW(agrega(otra), std::bad_variant_access);
                EXPECT_THROW(agrega(otra), std::bad_variant_access);
            }
        agrega(fila(siguiente()));
    });
}

// What runs before a change that raises stops the lot before anything is stored; the count of
// changes moves as it moves for the row appended alone, and the next row is announced again.
TEST_P(Lote, AnAnnouncementThatRaisesStopsTheLotWithNothingStored)
{
    shared::TablaMotor& porFila = Abierta("porfila");
    shared::TablaMotor& porLote = Abierta("porlote");
    Llena(porFila, 2, false);
    Llena(porLote, 2, false);
    for (shared::TablaMotor* tabla : {&porFila, &porLote}) {
        avisos = 0;
        fallaEnAviso = 1;
        shared::ControlesInactivos inactivos(*tabla);
        std::unique_ptr<shared::TablaTrabajo::Lote> lote = tabla == &porLote ? tabla->AbreLote() : nullptr;
        auto agrega = [&](const Fila& f) { lote ? lote->Agrega(f) : tabla->Agrega(f); };
        EXPECT_THROW(agrega(FilaNumero(tabla->Esquema(), 7)), std::runtime_error);
        EXPECT_EQ(tabla->NumRegistros(), 2);
        fallaEnAviso = 0;
        agrega(FilaNumero(tabla->Esquema(), 8));
        agrega(FilaNumero(tabla->Esquema(), 9));
        EXPECT_EQ(avisos, tabla == &porLote && EsVirtual() ? 2 : 3);
    }
    EXPECT_EQ(EstadoConVistas(porLote), EstadoConVistas(porFila));
    ComparaGuardados(porLote, porFila);
}

// A table a view follows (its controls active) or seen through a filter takes each row of a lot as
// a row appended alone: each is announced, and the table ends as the rows appended one by one
// leave it.
TEST_P(Lote, ATableFollowedByAViewOrFilteredTakesEachRowAlone)
{
    for (bool filtrada : {false, true}) {
        SCOPED_TRACE(filtrada);
        shared::TablaMotor& porFila = Abierta("porfila");
        shared::TablaMotor& porLote = Abierta("porlote");
        for (shared::TablaMotor* tabla : {&porFila, &porLote}) {
            avisos = 0;
            if (filtrada)
                tabla->Filtra("NODO > 0");
            std::optional<shared::ControlesInactivos> inactivos;
            if (filtrada)
                inactivos.emplace(*tabla);
            std::unique_ptr<shared::TablaTrabajo::Lote> lote = tabla == &porLote ? tabla->AbreLote() : nullptr;
            for (int k = 0; k < 25; ++k)
                lote ? lote->Agrega(FilaNumero(tabla->Esquema(), k)) : tabla->Agrega(FilaNumero(tabla->Esquema(), k));
            lote.reset();
            EXPECT_EQ(avisos, 25);
            const Estado estado = EstadoDe(*tabla);
            inactivos.reset();
            EXPECT_EQ(estado.registros, 25);
        }
        EXPECT_EQ(EstadoDe(porLote), EstadoDe(porFila));
        ComparaGuardados(porLote, porFila);
        tablas.clear();
    }
}

// One row refilled in place and appended before and after the table is closed and opened again,
// or emptied, goes into the table opened anew as it went before: the table's fields, found again
// for the new opening, take its values. The oracle is a new row for every record.
TEST_P(Lote, ARowRefilledAcrossAnOpeningIsStoredAsANewRowWouldBe)
{
    ComoElOraculo([&](shared::TablaMotor* tabla, bool oraculo, bool enLote) {
        Fila usada(tabla->Esquema());
        int k = 0;
        auto agregaVarias = [&] {
            shared::ControlesInactivos inactivos(*tabla);
            std::unique_ptr<shared::TablaTrabajo::Lote> lote = enLote && !oraculo ? tabla->AbreLote() : nullptr;
            for (int n = 0; n < 6; ++n, ++k) {
                if (oraculo)
                    usada = Fila(tabla->Esquema());
                Rellena(usada, k % 4);
                lote ? lote->Agrega(usada) : tabla->Agrega(usada);
            }
        };
        agregaVarias();
        tabla->Cierra();
        tabla->Abre();
        agregaVarias();
        tabla->Vacia();
        agregaVarias();
    });
}

// A lot ended with Termina stores its rows as the rows appended one by one; should the disk be full
// when it ends, Termina raises the engine's error for the table, which keeps none of the lot's rows,
// and once the disk has room again a new lot goes in as it would have.
TEST_P(Lote, TerminaStoresTheLotOrRaisesAndKeepsNoneOfIt)
{
    shared::TablaMotor& porFila = Abierta("porfila");
    shared::TablaMotor& porLote = Abierta("porlote");
    const auto llenaYTermina = [&](int n) {
        shared::ControlesInactivos inactivos(porLote);
        const std::unique_ptr<shared::TablaTrabajo::Lote> lote = porLote.AbreLote();
        for (int k = 0; k < n; ++k)
            lote->Agrega(FilaNumero(porLote.Esquema(), k));
        lote->Termina();
    };
    if (!EsVirtual() && !GetParam().conIndice) {
        platform::FaultPlan lleno;
        lleno.OnlyFilesContaining(platform::toNativePath(carpeta.file("porlote.dbf")));
        lleno.FailFrom(1, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
        {
            platform::ScopedFileFaults disco(lleno);
            try {
                llenaYTermina(3000);
                ADD_FAILURE() << "the failed write went unreported";
            } catch (const tz::ETzError& error) {
                EXPECT_EQ(error.code(), 101);
                EXPECT_EQ(error.file(), carpeta.file("porlote.dbf"));
            }
        }
        EXPECT_TRUE(lleno.Struck());
        EXPECT_EQ(EstadoConVistas(porLote).registros, 0);
    }
    const std::uint64_t antesFila = *porFila.Cambios();
    const std::uint64_t antesLote = *porLote.Cambios();
    Llena(porFila, 40, false);
    llenaYTermina(40);
    Estado fila = EstadoConVistas(porFila);
    Estado lote = EstadoConVistas(porLote);
    fila.cambios -= antesFila;
    lote.cambios -= antesLote;
    EXPECT_EQ(lote, fila);
    ComparaGuardados(porLote, porFila);
}

INSTANTIATE_TEST_SUITE_P(Tablas, Lote,
    ::testing::Values(Disposicion{"archivo", ClaseTabla::Dbf, false}, Disposicion{"indexada", ClaseTabla::Dbf, true},
        Disposicion{"virtual", ClaseTabla::Virtual, false},
        Disposicion{"ordenada", ClaseTabla::VirtualOrdenada, false}),
    [](const ::testing::TestParamInfo<Disposicion>& i) { return std::string(i.param.nombre); });

} // namespace
