#include "structure/data/esquema.h"
#include "structure/data/esquemas_portico.h"
#include "structure/data/tabla.h"
#include "structure/data/tablas_motor.h"
#include "testdata/support/sorteo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using shared::Campo;
using ktx::EsquemaKtx;
using ktx::EsquemasKtx;
using ktx::TablaKtx;

TEST(EsquemasKtx, TwentyOneTablesWithTheirFieldCounts)
{
    ASSERT_EQ(EsquemasKtx().size(), 21u);
    struct Caso {
        TablaKtx tabla;
        std::size_t campos;
    };
    // PRO and MAT carry one field more than the original layout: the current load state and Filo.
    for (Caso c : {Caso{TablaKtx::PRO, 26}, {TablaKtx::HFA, 15}, {TablaKtx::NOD, 5}, {TablaKtx::BAR, 12},
                   {TablaKtx::APO, 11}, {TablaKtx::CAR, 8}, {TablaKtx::CAN, 4}, {TablaKtx::BAC, 3},
                   {TablaKtx::MAT, 9}, {TablaKtx::SEC, 13}, {TablaKtx::CANE, 6}, {TablaKtx::BACE, 4},
                   {TablaKtx::SBN, 19}, {TablaKtx::DEN, 5}, {TablaKtx::APOR, 5}, {TablaKtx::DIMH, 56},
                   {TablaKtx::DIMV, 56}, {TablaKtx::DIMC, 56}, {TablaKtx::DIMA, 29}, {TablaKtx::IMP, 79},
                   {TablaKtx::ACE, 18}})
        EXPECT_EQ(EsquemaKtx(c.tabla).campos.size(), c.campos) << EsquemaKtx(c.tabla).componente;
}

TEST(EsquemasKtx, FieldNamesAreUniqueAndFitTheDbfHeader)
{
    for (const auto& e : EsquemasKtx()) {
        std::set<std::string> nombres;
        for (const Campo& c : e.campos) {
            EXPECT_TRUE(nombres.insert(c.nombre).second) << e.componente << " " << c.nombre;
            EXPECT_LE(c.nombre.size(), 10u);
            if (c.tipo == 'N') {
                EXPECT_LE(c.largo, 20);
            }
        }
    }
}

TEST(EsquemasKtx, FieldLinesAsTheComponentsTakeThem)
{
    auto lineas = shared::LineasCampos(EsquemaKtx(TablaKtx::NOD));
    ASSERT_EQ(lineas.size(), 5u);
    EXPECT_EQ(lineas[0], "nodo, N, 4, 0");
    EXPECT_EQ(lineas[2], "corx, N, 12, 5");
    EXPECT_EQ(lineas[4], "rele, L, 1, 0");
    auto sbn = shared::LineasCampos(EsquemaKtx(TablaKtx::SBN));
    EXPECT_EQ(sbn[2], "pt01, N, 20, 6");
    EXPECT_EQ(sbn[12], "pt11, N, 20, 6");
}

TEST(EsquemasKtx, ArchivedTablesInPackingOrder)
{
    shared::NombresTrabajo n{"C:\\obras\\", "CASA", "C:\\ktx\\"};
    std::vector<std::string> esperados;
    for (const char* s : {"PRO", "HFA", "NOD", "BAR", "APO", "CAR", "CAN", "BAC", "MAT", "SEC", "CANE", "BACE", "SBN",
                          "DEN", "APOR", "DIMH", "DIMA"})
        esperados.push_back(std::string("CASA_") + s + ".DBF");
    EXPECT_EQ(n.NombresArchivados(EsquemasKtx()), esperados);
}

TEST(EsquemasKtx, IndexesAndKeys)
{
    struct Caso {
        TablaKtx tabla;
        const char* indice;
        const char* clave;
        shared::CreaIndice crea;
    };
    for (Caso c : {Caso{TablaKtx::CAR, "carcarg", "carg", shared::CreaIndice::VerificaCabecera},
                   {TablaKtx::MAT, "matmate", "mate", shared::CreaIndice::VerificaCabecera},
                   {TablaKtx::SEC, "secsecc", "secc", shared::CreaIndice::VerificaCabecera},
                   {TablaKtx::BACE, "bacebar", "barr", shared::CreaIndice::VerificaCabecera},
                   {TablaKtx::IMP, "impnro", "nro", shared::CreaIndice::VerificaCabecera},
                   {TablaKtx::ACE, "acerogn", "str(grupo,3)+str(nomb,3)", shared::CreaIndice::Siempre}}) {
        const auto& e = EsquemaKtx(c.tabla);
        EXPECT_EQ(e.indice, c.indice);
        EXPECT_EQ(e.claveIndice, c.clave);
        EXPECT_EQ(e.creaIndice, c.crea);
    }
    EXPECT_EQ(EsquemaKtx(TablaKtx::BAC).clase, shared::ClaseTabla::VirtualOrdenada);
    EXPECT_EQ(EsquemaKtx(TablaKtx::BAC).campoOrden, "barr");
    EXPECT_FALSE(EsquemaKtx(TablaKtx::APOR).ocultaBorrados);
    EXPECT_TRUE(EsquemaKtx(TablaKtx::NOD).ocultaBorrados);
    EXPECT_FALSE(EsquemaKtx(TablaKtx::DEN).ocultaBorrados);
}

// Fields are found without regard to case, the others keep their order and everything they carry.
TEST(SinCampos, DropsTheNamedFieldsKeepsTheRest)
{
    using namespace shared::cortos;
    shared::EsquemaTabla e = shared::NuevaTabla("TzX", "X", true, dbf, nunca,
        {N("a", 4), L("b"), C("c", 10), N("d", 12, 5), L("e")});
    shared::Rotula(e, "d", "D [m]", "0.00");
    e.campos[3].tag = 7;
    const shared::EsquemaTabla r = shared::SinCampos(e, {"B", "e"});
    ASSERT_EQ(r.campos.size(), 3u);
    EXPECT_EQ(r.campos[0].nombre, "a");
    EXPECT_EQ(r.campos[1].nombre, "c");
    EXPECT_EQ(r.campos[2].nombre, "d");
    EXPECT_EQ(r.campos[2].etiqueta, "D [m]");
    EXPECT_EQ(r.campos[2].tag, 7);
    EXPECT_EQ(r.campos[2].decimales, 5);
    EXPECT_EQ(r.componente, "TzX");
    EXPECT_EQ(e.campos.size(), 5u);
    EXPECT_THROW(shared::SinCampos(e, {"a", "zz"}), std::logic_error);
}

TEST(NombresTrabajo, ProjectFilesCarryTheProjectNameSharedOnesLieInTheProgramFolder)
{
    shared::NombresTrabajo n{"/p/", "Casa", "/k/"};
    EXPECT_EQ(n.Tabla(EsquemaKtx(TablaKtx::NOD)), "/p/Casa_NOD.DBF");
    EXPECT_EQ(n.Indice(EsquemaKtx(TablaKtx::CAR)), "/p/Casa_CARCARG.NDX");
    EXPECT_EQ(n.Indice(EsquemaKtx(TablaKtx::NOD)), "");
    EXPECT_EQ(n.Tabla(EsquemaKtx(TablaKtx::IMP)), "/k/IMPRE.DBF");
    EXPECT_EQ(n.Tabla(EsquemaKtx(TablaKtx::ACE)), "/k/ACEROKTX.DBF");
    EXPECT_EQ(n.Indice(EsquemaKtx(TablaKtx::ACE)), "/k/ACEROGN.NDX");
    auto archivos = n.ArchivosProyecto(EsquemasKtx());
    // 19 project tables and the four indexes of CAR, MAT, SEC, BACE; nothing of the program folder.
    EXPECT_EQ(archivos.size(), 23u);
    for (const auto& a : archivos)
        EXPECT_EQ(a.rfind("/p/Casa_", 0), 0u) << a;
}

TEST(TextoNumero, ValuesThatDoNotFitAreRefusedNeverStarred)
{
    struct Caso {
        double valor;
        uint8_t largo, decimales;
        const char* texto;
    };
    for (Caso c : {Caso{9999, 4, 0, "9999"}, {10000, 4, 0, ""}, {10000, 5, 0, "10000"}, {65535, 5, 0, "65535"},
                   {-9999.999999, 12, 6, "-9999.999999"}, {-10000, 12, 6, ""}, {-10000, 20, 6, "       -10000.000000"},
                   {1.5, 12, 5, "     1.50000"}, {-0.25, 8, 3, "  -0.250"}, {1e300, 20, 6, ""}}) {
        EXPECT_EQ(shared::TextoNumero(c.valor, c.largo, c.decimales), c.texto) << c.valor;
    }
}

TEST(EsquemasKtx, UserNumbersAndResultsFitTheirFields)
{
    auto cabe = [](TablaKtx t, const char* campo, double v) {
        const Campo* c = EsquemaKtx(t).campo(campo);
        return c && shared::CabeEnCampo(v, *c);
    };
    for (TablaKtx t : {TablaKtx::NOD, TablaKtx::BAR, TablaKtx::APO, TablaKtx::CANE, TablaKtx::BACE, TablaKtx::DIMH,
                       TablaKtx::DIMA})
        EXPECT_TRUE(cabe(t, "desc", 65535)) << EsquemaKtx(t).componente;
    EXPECT_TRUE(cabe(TablaKtx::BAR, "desi", 65535));
    EXPECT_TRUE(cabe(TablaKtx::BAR, "desj", 12345));
    for (const char* c : {"defx", "defy", "defg"})
        EXPECT_TRUE(cabe(TablaKtx::DEN, c, -123456.5));
    for (const char* c : {"reax", "reay", "reag"})
        EXPECT_TRUE(cabe(TablaKtx::APOR, c, -10000.25));
    EXPECT_TRUE(cabe(TablaKtx::SBN, "pt06", -987654.125));
}

// Every field of every table answers as the schema's own field does, whatever the case of the name
// asked for, on values that fit, that reach the edge and that do not.
TEST(CapacidadEsquemas, EveryFieldAnswersAsItsSchemaField)
{
    const shared::CapacidadEsquemas capacidad(EsquemasKtx());
    const auto mixto = [](std::string nombre) {
        for (std::size_t i = 0; i < nombre.size(); i += 2)
            nombre[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(nombre[i])));
        return nombre;
    };
    int preguntas = 0;
    for (const shared::EsquemaTabla& e : EsquemasKtx())
        for (const Campo& c : e.campos)
            for (const std::string& nombre : {c.nombre, mixto(c.nombre)})
                for (double v : {0.0, -1.0, 65535.0, 99999.5, -9999.4999, 1e6, -1e12, 1.25e19, std::nan("")}) {
                    EXPECT_EQ(capacidad.Cabe(e.componente, nombre, v), shared::CabeEnCampo(v, *e.campo(c.nombre)))
                        << e.componente << "." << nombre << " " << v;
                    ++preguntas;
                }
    EXPECT_GT(preguntas, 5000);
}

TEST(CapacidadEsquemas, AnUnknownTableOrFieldIsAProgrammingError)
{
    const shared::CapacidadEsquemas capacidad(EsquemasKtx());
    EXPECT_THROW(capacidad.Cabe("TzNada", "desc", 1), std::logic_error);
    EXPECT_THROW(capacidad.Cabe(EsquemaKtx(TablaKtx::NOD).componente, "nada", 1), std::logic_error);
    EXPECT_THROW(capacidad.Cabe(EsquemaKtx(TablaKtx::NOD).componente, "", 1), std::logic_error);
    EXPECT_THROW(capacidad.Cabe("", "desc", 1), std::logic_error);
}

// Where two tables go by one component name, or two fields by one name, the first one answers.
TEST(CapacidadEsquemas, TheFirstOfTwoNamesakesAnswers)
{
    std::vector<shared::EsquemaTabla> esquemas(2);
    esquemas[0].componente = esquemas[1].componente = "TzDos";
    esquemas[0].campos = {shared::CampoN("valor", 3), shared::CampoN("VALOR", 8), shared::CampoN("otro", 8)};
    esquemas[1].campos = {shared::CampoN("valor", 8), shared::CampoN("solo", 8)};
    const shared::CapacidadEsquemas capacidad(esquemas);
    EXPECT_TRUE(capacidad.Cabe("TzDos", "Valor", 999));
    EXPECT_FALSE(capacidad.Cabe("TzDos", "valor", 1000));
    EXPECT_TRUE(capacidad.Cabe("TzDos", "OTRO", 1000));
    EXPECT_THROW(capacidad.Cabe("TzDos", "solo", 1), std::logic_error);
}

// Whether a number fits its field is what printf's fixed text of it says, around every power of
// ten a field's width can reach and on both sides of the rounding that carries into a new digit.
TEST(CabeEnCampo, AgreesWithTheLengthOfThePrintedNumber)
{
    for (uint8_t largo = 1; largo <= 20; ++largo)
        for (uint8_t decimales = 0; decimales + 2 <= largo && decimales <= 8; ++decimales) {
            shared::Campo campo = shared::CampoDe("valor", 'N', largo, decimales);
            for (int e = 0; e <= 17; ++e)
                for (double delta : {-1.0, -0.5, -0.004, -1e-9, 0.0, 1e-9, 0.004, 0.5}) {
                    for (double signo : {1.0, -1.0}) {
                        const double v = signo * (std::pow(10.0, e) + delta);
                        char texto[64];
                        const int n = std::snprintf(texto, sizeof texto, "%.*f", static_cast<int>(decimales), v);
                        EXPECT_EQ(shared::CabeEnCampo(v, campo), n <= largo)
                            << v << " N(" << int(largo) << "," << int(decimales) << ") " << texto;
                    }
                }
        }
    shared::Campo campo = shared::CampoDe("valor", 'N', 12, 3);
    EXPECT_FALSE(shared::CabeEnCampo(std::nan(""), campo));
    EXPECT_FALSE(shared::CabeEnCampo(-INFINITY, campo));
}

// The printed length again, now at the places a shortcut could get wrong: exact ties of the
// rounding (9.5 rounds to 10), the neighbouring doubles of every limit, a negative zero and a
// negative rounded to zero (both keep their sign), subnormals, widths beyond what a double's
// powers of ten hold exactly, and the extremes. A plain printf is the oracle.
TEST(CabeEnCampo, AgreesWithThePrintedNumberAtTheEdges)
{
    auto impreso = [](double v, int largo, int decimales) {
        if (!std::isfinite(v))
            return false;
        std::vector<char> texto(1000);
        const int n = std::snprintf(texto.data(), texto.size(), "%.*f", decimales, v);
        return n > 0 && n <= largo;
    };
    struct Ancho {
        int largo, decimales;
    };
    std::vector<double> valores{0.0, -0.0, 5e-324, -5e-324, 1e-300, -1e-300, 0.004, -0.004, 0.005, -0.005, 0.5,
        -0.5, 1.5, 2.5, 9.4999999999, 9.5, -9.5, 99.5, 999.5, 9.95, 9.949999999, 9.05, 0.95, 1e15 - 0.5, 1e16,
        1e22, 1e23, 1e250, 1e308, -1e308, std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), std::nan("")};
    const std::vector<Ancho> anchos{{1, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {4, 0}, {5, 0}, {8, 3}, {12, 4},
        {12, 8}, {14, 11}, {20, 0}, {20, 6}, {24, 0}, {30, 3}, {40, 10}, {255, 0}, {255, 20}, {255, 250}};
    for (const Ancho& a : anchos)
        for (int signo : {1, -1}) {
            // The limit of the field and its neighbours: 10^enteras less half a unit of the last decimal.
            const int enteras = a.largo - (signo < 0 ? 1 : 0) - (a.decimales > 0 ? a.decimales + 1 : 0);
            if (enteras < 1 || enteras > 300)
                continue;
            const double limite = std::pow(10.0, enteras) - 0.5 * std::pow(10.0, -a.decimales);
            double v = limite;
            for (int k = 0; k < 4; ++k)
                v = std::nextafter(v, 0.0);
            for (int k = 0; k < 9; ++k, v = std::nextafter(v, INFINITY))
                valores.push_back(signo * v);
        }
    for (const Ancho& a : anchos) {
        const shared::Campo campo = shared::CampoDe("valor", 'N', static_cast<uint8_t>(a.largo),
            static_cast<uint8_t>(a.decimales));
        for (double v : valores)
            EXPECT_EQ(shared::CabeEnCampo(v, campo), impreso(v, a.largo, a.decimales))
                << v << " N(" << a.largo << "," << a.decimales << ")";
    }
    // Logical and text fields take any number, as they never print it.
    EXPECT_TRUE(shared::CabeEnCampo(1e300, shared::CampoL("l")));
    EXPECT_TRUE(shared::CabeEnCampo(-1e300, shared::CampoC("c", 1)));
}

// Numbers of every magnitude a field meets, drawn by a fixed sequence, on every width and number
// of decimals the tables use or could.
TEST(CabeEnCampo, AgreesWithThePrintedNumberOnManyNumbers)
{
    testsupport::Sorteo sorteo(12345);
    const auto siguiente = [&] { return sorteo.Paso() >> 11; };
    for (int largo = 1; largo <= 24; ++largo)
        for (int decimales = 0; decimales + 2 <= largo || (decimales == 0 && largo == 1); ++decimales) {
            const shared::Campo campo = shared::CampoDe("valor", 'N', static_cast<uint8_t>(largo),
                static_cast<uint8_t>(decimales));
            for (int k = 0; k < 300; ++k) {
                const double mantisa = static_cast<double>(siguiente() % 100000000) / 1e8;
                const int exponente = static_cast<int>(siguiente() % 30) - 8;
                const double v = (siguiente() % 2 ? -1 : 1) * mantisa * std::pow(10.0, exponente);
                char texto[400];
                const int n = std::snprintf(texto, sizeof texto, "%.*f", decimales, v);
                EXPECT_EQ(shared::CabeEnCampo(v, campo), n <= largo) << v << " N(" << largo << "," << decimales << ")";
            }
        }
}

// A row takes a number as its field's printed text fits, by the bound it works out for the field
// the first time: the edges of each width of both signs, rows filled by the thousand putting
// number after number into the same fields. A number refused leaves the field as it was.
TEST(Fila, TakesANumberWhenItsPrintedTextFitsItsField)
{
    auto impreso = [](double v, int largo, int decimales) {
        if (!std::isfinite(v))
            return false;
        std::vector<char> texto(1000);
        const int n = std::snprintf(texto.data(), texto.size(), "%.*f", decimales, v);
        return n > 0 && n <= largo;
    };
    struct Ancho {
        int largo, decimales;
    };
    const std::vector<Ancho> anchos{{1, 0}, {2, 0}, {2, 1}, {3, 2}, {4, 0}, {5, 2}, {12, 5}, {20, 6}, {20, 0},
        {30, 3}};
    shared::EsquemaTabla esquema;
    esquema.componente = "TzAnchos";
    std::vector<double> valores{0.0, -0.0, 0.5, -0.5, 9.5, -9.5, 1e300, -1e300, std::nan(""), INFINITY, -INFINITY};
    for (const Ancho& a : anchos) {
        esquema.campos.push_back(shared::CampoDe("n" + std::to_string(esquema.campos.size()), 'N',
            static_cast<uint8_t>(a.largo), static_cast<uint8_t>(a.decimales)));
        for (int signo : {1, -1}) {
            const int enteras = a.largo - (signo < 0 ? 1 : 0) - (a.decimales > 0 ? a.decimales + 1 : 0);
            if (enteras < 1)
                continue;
            double v = std::pow(10.0, enteras) - 0.5 * std::pow(10.0, -a.decimales);
            for (int k = 0; k < 4; ++k)
                v = std::nextafter(v, 0.0);
            for (int k = 0; k < 9; ++k, v = std::nextafter(v, INFINITY))
                valores.push_back(signo * v);
            valores.push_back(signo * v * 0.999);
            valores.push_back(signo * v * 1.001);
        }
    }
    shared::Fila fila(esquema);
    for (double v : valores)
        for (std::size_t i = 0; i < anchos.size(); ++i) {
            if (impreso(0.25, anchos[i].largo, anchos[i].decimales))
                fila.PonEn(i, 0.25);
            const shared::Valor anterior = fila.En(i);
            bool tomado = true;
            try {
                fila.PonEn(i, v);
            } catch (const shared::EValorNoCabe&) {
                tomado = false;
            }
            const std::string campo = " N(" + std::to_string(anchos[i].largo) + "," + std::to_string(anchos[i].decimales) + ")";
            EXPECT_EQ(tomado, impreso(v, anchos[i].largo, anchos[i].decimales)) << v << campo;
            const shared::Valor esperado = tomado ? shared::Valor(v) : anterior;
            if (!std::isnan(v))
                EXPECT_EQ(fila.En(i), esperado) << v << campo;
        }
}

// Numbers set together go in as each set alone at its place would, one after another: taken, or
// refused with the ones before it taken and the rest left as they were, the kinds' mark moving as it
// would. Generated runs over fields of every width, their edges and numbers no field holds, on rows
// whose fields hold numbers, logicals and emptied numbers, against a row given each number alone.
TEST(Fila, NumbersSetTogetherGoInAsEachSetAlone)
{
    shared::EsquemaTabla esquema;
    esquema.componente = "TzJuntos";
    for (int largo : {1, 2, 3, 5, 8, 12})
        for (int decimales : {0, 1, 3})
            if (decimales == 0 || decimales + 2 <= largo)
                esquema.campos.push_back(shared::CampoDe("n" + std::to_string(esquema.campos.size()), 'N',
                    static_cast<uint8_t>(largo), static_cast<uint8_t>(decimales)));
    esquema.campos.push_back(shared::CampoDe("f", 'F', 20, 6));
    const std::vector<double> numeros{0.0, -0.0, 0.4, -0.4, 9.0, -9.0, 9.5, -9.5, 99.94, -99.96, 123.456, -1234.5,
        99999.0, 1e7, -1e7, 1e11, -1e11, 1e300, std::nan(""), INFINITY, -INFINITY};
    testsupport::Sorteo sorteo(47);
    shared::Fila juntos(esquema);
    shared::Fila solos(esquema);
    for (int corrida = 0; corrida < 3000; ++corrida) {
        if (corrida % 7 == 0) {
            const std::size_t i = sorteo() % esquema.campos.size();
            juntos.PonVacioEn(i);
            solos.PonVacioEn(i);
        }
        if (corrida % 11 == 0) {
            const std::size_t i = sorteo() % esquema.campos.size();
            juntos.En(i) = true;
            solos.En(i) = true;
        }
        std::vector<std::size_t> lugares(sorteo() % 12);
        std::vector<double> valores(lugares.size());
        for (std::size_t k = 0; k < lugares.size(); ++k) {
            lugares[k] = sorteo() % esquema.campos.size();
            valores[k] = numeros[sorteo() % numeros.size()] * (sorteo() % 4 == 0 ? 1.0 : 0.001 * (sorteo() % 1000));
        }
        const std::uint64_t marcaSolos = solos.MarcaDeClases();
        const std::uint64_t marcaJuntos = juntos.MarcaDeClases();
        bool tomadosSolos = true;
        try {
            for (std::size_t k = 0; k < lugares.size(); ++k)
                solos.PonEn(lugares[k], valores[k]);
        } catch (const shared::EValorNoCabe&) {
            tomadosSolos = false;
        }
        bool tomadosJuntos = true;
        try {
            juntos.PonNumerosEn(lugares, valores);
        } catch (const shared::EValorNoCabe&) {
            tomadosJuntos = false;
        }
        ASSERT_EQ(tomadosJuntos, tomadosSolos) << "run " << corrida;
        ASSERT_EQ(juntos.MarcaDeClases() != marcaJuntos, solos.MarcaDeClases() != marcaSolos) << "run " << corrida;
        for (std::size_t i = 0; i < esquema.campos.size(); ++i) {
            const shared::Valor& a = std::as_const(juntos).En(i);
            ASSERT_EQ(a.index(), solos.Valores()[i].index()) << "run " << corrida << " field " << i;
            if (const double* d = std::get_if<double>(&a); d && !std::isnan(*d))
                ASSERT_EQ(std::bit_cast<std::uint64_t>(*d), std::bit_cast<std::uint64_t>(std::get<double>(solos.Valores()[i])))
                    << "run " << corrida << " field " << i;
        }
    }
    const std::vector<std::size_t> dos{0, 1};
    const std::vector<double> uno{1.0};
    EXPECT_THROW(juntos.PonNumerosEn(dos, uno), std::logic_error);
    const std::vector<std::size_t> fuera{esquema.campos.size()};
    EXPECT_THROW(juntos.PonNumerosEn(fuera, uno), std::out_of_range);
}

// A row used again for the next record: after Limpia every field holds what a new row's does, text,
// logical, number and an emptied number alike, and the fields are found by name again from the start.
TEST(Fila, ClearedRowHoldsWhatANewRowHolds)
{
    const shared::EsquemaTabla& dimh = EsquemaKtx(TablaKtx::DIMH);
    shared::Fila usada(dimh);
    for (std::size_t i = 0; i < dimh.campos.size(); ++i) {
        const Campo& c = dimh.campos[i];
        if (c.tipo == 'C')
            usada.Pon(c.nombre, std::string(c.largo, 'x'));
        else if (c.tipo == 'L')
            usada.Pon(c.nombre, true);
        else if (i % 2 == 0)
            usada.PonVacio(c.nombre);
        else
            usada.Pon(c.nombre, 1.0);
    }
    usada.Limpia();
    const shared::Fila nueva(dimh);
    ASSERT_EQ(usada.Tamano(), nueva.Tamano());
    for (std::size_t i = 0; i < nueva.Tamano(); ++i)
        EXPECT_EQ(usada.En(i), nueva.En(i)) << dimh.campos[i].nombre;
    usada.Pon("barr", 7).Pon("desc", 8);
    EXPECT_EQ(usada.Ent("barr"), 7);
    EXPECT_EQ(usada.Ent("desc"), 8);
}

// A field's place reaches the field its name does, and a value set there is refused or taken as
// setting it by name would.
TEST(Fila, PlacesReachTheFieldsTheirNamesDo)
{
    const shared::EsquemaTabla& cane = EsquemaKtx(TablaKtx::CANE);
    shared::Fila porLugar(cane);
    shared::Fila porNombre(cane);
    double valor = 0.5;
    for (const char* nombre : {"nodo", "carg", "desc", "CARX", "esta", "cary"}) {
        porLugar.PonEn(porLugar.Lugar(nombre), valor);
        porNombre.Pon(nombre, valor);
        valor += 1;
    }
    for (std::size_t i = 0; i < cane.campos.size(); ++i)
        EXPECT_EQ(porLugar.En(i), porNombre.En(i)) << cane.campos[i].nombre;
    EXPECT_THROW(porLugar.Lugar("nada"), std::logic_error);
    EXPECT_THROW(porLugar.PonEn(porLugar.Lugar("esta"), 10), shared::EValorNoCabe);
    EXPECT_THROW(porLugar.PonEn(porLugar.Lugar("carx"), -1e9), shared::EValorNoCabe);
    EXPECT_EQ(porLugar.Ent("esta"), porNombre.Ent("esta"));
}

// The kinds of a row's values field by field, as the places of their alternatives.
std::vector<std::size_t> Clases(const shared::Fila& f)
{
    std::vector<std::size_t> clases;
    for (const shared::Valor& v : f.Valores())
        clases.push_back(v.index());
    return clases;
}

// A row's mark of its kinds, asked after every store of a long generated run: a store that leaves
// every kind as it was (told here by the kinds themselves) keeps the mark, any other gives one never
// seen before; a value reached for writing, a cleared row and nothing else do too. A copy shares it.
TEST(Fila, TheMarkOfItsKindsMovesExactlyWhenAKindDoes)
{
    const shared::EsquemaTabla& dimh = EsquemaKtx(TablaKtx::DIMH);
    shared::Fila f(dimh);
    std::set<std::uint64_t> vistas{f.MarcaDeClases()};
    testsupport::Sorteo sorteo(46);
    for (int paso = 0; paso < 4000; ++paso) {
        const std::size_t i = sorteo() % dimh.campos.size();
        const Campo& c = dimh.campos[i];
        const std::vector<std::size_t> antes = Clases(f);
        const std::uint64_t marca = f.MarcaDeClases();
        const bool numero = c.tipo == 'N';
        bool alcanzado = false;
        switch (sorteo() % 7) {
        case 0: f.PonEn(i, numero ? double(sorteo() % 10) : 1.0); break;
        case 1: f.Pon(c.nombre, numero ? 2.0 : 0.0); break;
        case 2: f.PonEn(i, sorteo() % 2 == 0); break;
        case 3: f.Pon(c.nombre, std::string(1, 'a')); break;
        case 4:
            if (numero)
                f.PonVacioEn(i);
            break;
        case 5:
            f.En(i) = shared::Vacio{};
            alcanzado = true;
            break;
        default:
            if (sorteo() % 20 == 0) {
                f.Limpia();
                alcanzado = true;
            }
        }
        const std::uint64_t despues = f.MarcaDeClases();
        EXPECT_EQ(despues, f.MarcaDeClases());
        if (Clases(f) == antes && !alcanzado) {
            EXPECT_EQ(despues, marca) << paso << c.nombre;
            continue;
        }
        EXPECT_TRUE(vistas.insert(despues).second) << paso << c.nombre;
        const shared::Fila copia = f;
        EXPECT_EQ(copia.MarcaDeClases(), despues);
    }
    EXPECT_NE(shared::Fila(dimh).MarcaDeClases(), shared::Fila(dimh).MarcaDeClases());
}

TEST(Fila, RefusesAValueItsFieldCannotHold)
{
    shared::Fila f(EsquemaKtx(TablaKtx::CANE));
    EXPECT_THROW(f.Pon("carx", -1e9), shared::EValorNoCabe);
    EXPECT_THROW(f.Pon("nada", 1.0), std::logic_error);
    f.Pon("CARX", -5.5).Pon("esta", 3);
    EXPECT_EQ(f.Num("carx"), -5.5);
    EXPECT_EQ(f.Ent("esta"), 3);
    EXPECT_EQ(f.Num("cary"), 0.0);
}

// Whatever order a row's fields are named in (schema order, backwards, one field again and again,
// a name it lacks in between, any letter case), each name reaches its own field: the position of
// the field in the schema, found here by a plain search of its own.
TEST(Fila, EveryNameReachesItsOwnFieldInAnyOrder)
{
    const shared::EsquemaTabla& sbn = EsquemaKtx(TablaKtx::SBN);
    std::vector<std::size_t> numeros;
    for (std::size_t i = 0; i < sbn.campos.size(); ++i)
        if (sbn.campos[i].tipo == 'N')
            numeros.push_back(i);
    auto posicion = [&](const std::string& nombre) {
        for (std::size_t i = 0; i < sbn.campos.size(); ++i)
            if (sbn.campos[i].nombre == nombre)
                return i;
        return sbn.campos.size();
    };
    auto mayusculas = [](std::string t) {
        for (char& c : t)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return t;
    };
    const std::vector<std::size_t> alReves(numeros.rbegin(), numeros.rend());
    std::vector<std::size_t> salteados;
    for (std::size_t k = 0; k < numeros.size(); k += 2)
        salteados.push_back(numeros[k]);
    for (std::size_t k = 1; k < numeros.size(); k += 2)
        salteados.push_back(numeros[k]);
    const struct {
        const char* caso;
        std::vector<std::size_t> orden;
        bool conAjeno;
        bool enMayusculas;
    } casos[] = {
        {"schema order", numeros, false, false},
        {"backwards", alReves, false, false},
        {"every other, then the rest", salteados, false, true},
        {"the same field again", {numeros[3], numeros[3], numeros[3], numeros[4]}, false, false},
        {"a name it lacks in between", numeros, true, true},
    };
    for (const auto& c : casos) {
        shared::Fila f(sbn);
        double valor = 0;
        std::vector<double> esperado(sbn.campos.size(), 0.0);
        for (std::size_t i : c.orden) {
            const std::string& nombre = sbn.campos[i].nombre;
            valor += 1;
            f.Pon(c.enMayusculas ? mayusculas(nombre) : nombre, valor);
            esperado[posicion(nombre)] = valor;
            if (c.conAjeno)
                EXPECT_THROW(f.Pon("pt12", 1.0), std::logic_error) << c.caso;
        }
        for (std::size_t i : numeros) {
            EXPECT_EQ(std::get<double>(f.En(i)), esperado[i]) << c.caso << " " << sbn.campos[i].nombre;
            EXPECT_EQ(f.Num(sbn.campos[i].nombre), esperado[i]) << c.caso << " " << sbn.campos[i].nombre;
        }
    }
}

// A field read through CampoLeido reads what the row reads by its name, row after row, when rows of
// tables that keep the field in other places, or not at all, come one after another.
TEST(CampoLeido, ReadsWhatTheNameReadsInEveryTableItMeets)
{
    struct Tabla {
        TablaKtx tabla;
        std::vector<shared::Fila> filas;
    };
    std::vector<Tabla> tablas;
    for (TablaKtx t : {TablaKtx::NOD, TablaKtx::CANE, TablaKtx::DEN, TablaKtx::BAR, TablaKtx::APO})
        tablas.push_back({t, {}});
    double valor = 0;
    for (Tabla& t : tablas) {
        const shared::EsquemaTabla& esquema = EsquemaKtx(t.tabla);
        for (int k = 0; k < 3; ++k) {
            shared::Fila f(esquema);
            for (std::size_t i = 0; i < esquema.campos.size(); ++i) {
                const char tipo = esquema.campos[i].tipo;
                valor += 1;
                if (tipo == 'L')
                    f.PonEn(i, (k + static_cast<int>(i)) % 2 == 0);
                else if (tipo == 'N' && k == 2)
                    f.PonVacioEn(i);
                else if (tipo == 'N')
                    f.PonEn(i, valor / 8);
            }
            t.filas.push_back(f);
        }
    }
    // Each table's rows in turn, then the tables taken in turns row by row.
    std::vector<const shared::Fila*> orden;
    for (const Tabla& t : tablas)
        for (const shared::Fila& f : t.filas)
            orden.push_back(&f);
    for (std::size_t k = 0; k < 3; ++k)
        for (const Tabla& t : tablas)
            orden.push_back(&t.filas[k]);
    const struct {
        const char* nombre;
        bool logico;
    } campos[] = {{"nodo", false}, {"DESC", false}, {"rele", true}, {"resy", true}, {"nodi", false}};
    for (const auto& c : campos) {
        const shared::CampoLeido leido(c.nombre);
        for (const shared::Fila* f : orden) {
            if (!f->Esquema().campo(c.nombre)) {
                EXPECT_THROW(leido.Lugar(*f), std::logic_error) << c.nombre;
                continue;
            }
            EXPECT_EQ(leido.Lugar(*f), f->Lugar(c.nombre)) << c.nombre;
            if (c.logico) {
                EXPECT_EQ(leido.Log(*f), f->Log(c.nombre)) << c.nombre;
            } else {
                EXPECT_EQ(leido.Num(*f), f->Num(c.nombre)) << c.nombre;
                EXPECT_EQ(leido.Ent(*f), f->Ent(c.nombre)) << c.nombre;
            }
        }
    }
}

} // namespace

namespace {

std::string cabecera(const std::vector<shared::Campo>& campos, bool terminada)
{
    std::string h(32, '\0');
    h[0] = 3;
    const std::size_t largo = 32 + 32 * campos.size() + 1;
    h[8] = static_cast<char>(largo & 0xFF);
    h[9] = static_cast<char>(largo >> 8);
    for (const auto& c : campos) {
        std::string d(32, '\0');
        d.replace(0, c.nombre.size(), c.nombre);
        d[11] = c.tipo;
        d[16] = static_cast<char>(c.largo);
        d[17] = static_cast<char>(c.decimales);
        h += d;
    }
    if (terminada)
        h += '\r';
    return h;
}

TEST(CamposDeCabecera, DescriptorsUntilTheTerminatorNothingFromBrokenBytes)
{
    std::vector<shared::Campo> campos{shared::CampoDe("NODO", 'N', 4, 0), shared::CampoDe("CORX", 'N', 12, 5),
                                     shared::CampoDe("RELE", 'L', 1, 0)};
    auto leidos = shared::CamposDeCabecera(cabecera(campos, true));
    ASSERT_EQ(leidos.size(), 3u);
    EXPECT_EQ(leidos[1].nombre, "corx");
    EXPECT_EQ(leidos[1].largo, 12);
    EXPECT_EQ(leidos[1].decimales, 5);
    EXPECT_EQ(leidos[2].tipo, 'L');
    EXPECT_TRUE(shared::CamposDeCabecera(cabecera(campos, true).substr(0, 80)).empty());
    EXPECT_TRUE(shared::CamposDeCabecera("PK\x03\x04").empty());
    EXPECT_EQ(shared::CamposDeCabecera(cabecera(campos, false)).size(), 3u);
}

} // namespace
