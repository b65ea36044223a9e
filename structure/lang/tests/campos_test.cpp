#include "structure/lang/campos.h"
#include "structure/util/awk_parser.h"
#include "testdata/support/sorteo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using shared::EsNumeroSimple;

// Whether the plain number `texto` is written as the writers write its value, as a whole number
// (`entero`) or in the general format.
bool SeEscribeComoSuValor(const std::string& texto, bool entero)
{
    shared::NumeroLeido numero;
    return shared::LeeNumeroSimple(texto, numero) && (entero ? numero.comoEntero : numero.comoGeneral);
}

TEST(EsNumeroSimple, PlainNumbers)
{
    struct Caso {
        const char* texto;
        double valor;
    };
    for (const Caso& c : { Caso { "0", 0 }, Caso { "12", 12 }, Caso { "-3", -3 }, Caso { "+4", 4 },
             Caso { "2.5", 2.5 }, Caso { ".5", 0.5 }, Caso { "5.", 5 }, Caso { "1E5", 1e5 }, Caso { "1e-3", 1e-3 },
             Caso { "-2.5E+2", -250 }, Caso { "10000", 10000 } }) {
        double v = -1;
        EXPECT_TRUE(EsNumeroSimple(c.texto, &v)) << c.texto;
        EXPECT_DOUBLE_EQ(v, c.valor) << c.texto;
    }
}

// Every plain number reads, to the last bit, as the library reads it: numbers of few digits, of
// more digits than a double holds, with leading zeros, with or without a point, a sign or an
// exponent; and "-0" keeps its sign.
TEST(EsNumeroSimple, ReadsAsTheLibraryDoes)
{
    const auto biblioteca = [](const std::string& texto) {
        const std::size_t desde = !texto.empty() && texto[0] == '+' ? 1 : 0;
        double v = 0;
        std::from_chars(texto.data() + desde, texto.data() + texto.size(), v);
        return v;
    };
    std::vector<std::string> textos { "0", "-0", "+0", "-0.0", "0.1", "-.5", "5.", "296.98", "-0.0001", "0.3",
        "123456789012345", "-999999999999999", "99999999999999.9", "0.00000000000001", "0.000000000000001",
        "1234567890123456", "9007199254740993", "00000000000000000001", "0.1000000000000000055511151231257827",
        "1E5", "2.5e-3", "-7.85E+2", "179769313486231570000000000000000000000000000000000000000000000000000000000" };
    testsupport::Sorteo siguiente(31415);
    for (int k = 0; k < 20000; ++k) {
        std::string texto = siguiente() % 3 == 0 ? "-" : "";
        const std::size_t cifras = 1 + siguiente() % 18;
        const std::size_t punto = siguiente() % (cifras + 2);
        for (std::size_t i = 0; i < cifras; ++i) {
            if (i == punto)
                texto += '.';
            texto += static_cast<char>('0' + siguiente() % 10);
        }
        if (siguiente() % 8 == 0)
            texto += "E" + std::to_string(static_cast<int>(siguiente() % 40) - 20);
        textos.push_back(texto);
    }
    for (const std::string& texto : textos) {
        double v = 1;
        ASSERT_TRUE(EsNumeroSimple(texto, &v)) << texto;
        const double esperado = biblioteca(texto);
        EXPECT_EQ(std::memcmp(&v, &esperado, sizeof v), 0) << texto << " " << v << " " << esperado;
    }
}

TEST(EsNumeroSimple, NotPlainNumbers)
{
    for (const char* t : { "", "-", ".", "E5", "1E", "1E+", "A", "2A", "1.2.3", "2*3", "1,5", "1E999", "--1", "PI" })
        EXPECT_FALSE(EsNumeroSimple(t)) << t;
}

TEST(QuitaComas, ThousandsAndFieldSeparatorsGoOtherCommasStay)
{
    struct Caso {
        const char* linea;
        const char* resultado;
    };
    for (const Caso& c : {
             Caso { "1,500", "1500" },
             Caso { "2,100,000", "2100000" },
             Caso { "1,234,567.5", "1234567.5" },
             Caso { "1, 2.5, 0", "1 2.5 0" },
             Caso { "NODOS,", "NODOS" },
             Caso { "2,5", "2,5" },        // a decimal comma is never read as 25
             Caso { "1,2.5,0", "1,2.5,0" }, // nor fields run together into 12.50
             Caso { "1,5000", "1,5000" },
             Caso { "A,500", "A,500" },
         })
        EXPECT_EQ(shared::QuitaComas(c.linea), c.resultado) << c.linea;
}

// Any line of digits, commas, blanks and letters loses the commas a reader of one character at a
// time takes out, and only those.
TEST(QuitaComas, TakesOutWhatACharacterAtATimeReaderDoes)
{
    const auto unoAUno = [](const std::string& linea) {
        std::string resultado;
        for (std::size_t i = 0; i < linea.size(); ++i) {
            const char c = linea[i];
            if (c != ',') {
                resultado.push_back(c);
                continue;
            }
            const bool separaCampos = i + 1 == linea.size() || linea[i + 1] == ' ';
            bool separaMiles = i > 0 && std::isdigit(static_cast<unsigned char>(linea[i - 1]));
            if (separaMiles) {
                std::size_t digitos = 0;
                while (i + 1 + digitos < linea.size() && std::isdigit(static_cast<unsigned char>(linea[i + 1 + digitos])))
                    ++digitos;
                separaMiles = digitos == 3;
            }
            if (!separaCampos && !separaMiles)
                resultado.push_back(c);
        }
        return resultado;
    };
    const std::string letras = ",,, 1234.A";
    std::uint32_t semilla = 7;
    std::string reutilizada = "lo que la linea anterior dejo";
    for (int caso = 0; caso < 5000; ++caso) {
        std::string linea;
        for (int k = 0; k < caso % 24; ++k) {
            semilla = semilla * 1664525u + 1013904223u;
            linea.push_back(letras[(semilla >> 16) % letras.size()]);
        }
        EXPECT_EQ(shared::QuitaComas(linea), unoAUno(linea)) << linea;
        EXPECT_EQ(shared::QuitaComas(linea, reutilizada), unoAUno(linea)) << linea;
    }
}

// The fields of a line as the general splitter of blank-separated fields gives them.
std::vector<std::string> CamposPorSeparador(const std::string& linea)
{
    shared::TAwkParser separador;
    separador.SetLine(linea);
    std::vector<std::string> campos;
    for (int k = 1; k <= separador.NF; ++k)
        campos.push_back(separador.Field(static_cast<std::uint8_t>(k)));
    return campos;
}

TEST(CortaCampos, FieldsOfALine)
{
    struct Caso {
        std::string linea;
        std::vector<std::string> campos;
    };
    const std::string ancha = "x" + std::string(300, ' ') + "y";
    for (const Caso& c : {
             Caso { "", {} },
             Caso { "    ", {} },
             Caso { "// solo un comentario", {} },
             Caso { "nodos", { "NODOS" } },
             Caso { "1 2.5 -y // carga", { "1", "2.5", "-Y" } },
             Caso { "  a   b  ", { "A", "B" } },
             Caso { "a/b 1//2 3", { "A/B", "1" } },
             Caso { "1 2/ /3", { "1", "2/", "/3" } },
             Caso { "C\xE1lculo x\xF1 \xE9z", { "C\xE1LCULO", "X\xF1", "\xE9Z" } },
             Caso { "*  comentario", { "*", "COMENTARIO" } },
             Caso { "a\tb\x01" "c d", { "A\tB\x01" "C", "D" } },
             Caso { ancha, { "X", "Y" } },
             Caso { "{z}[a]`m` @n", { "{Z}[A]`M`", "@N" } },
         }) {
        std::vector<std::string> campos { "resto", "de", "otra", "linea", "mas", "larga", "aun" };
        EXPECT_EQ(shared::CortaCampos(c.linea, 11, campos), static_cast<int>(c.campos.size())) << c.linea;
        EXPECT_EQ(campos, c.campos) << c.linea;
    }
}

// A line holding more fields than are kept counts them all, up to the most a line is counted to
// have, and keeps the first ones only.
TEST(CortaCampos, CountsBeyondWhatItKeeps)
{
    struct Caso {
        int campos;
        std::size_t guardados;
        int contados;
    };
    for (const Caso& c : { Caso { 14, 11, 14 }, Caso { 11, 11, 11 }, Caso { 3, 0, 3 }, Caso { 254, 11, 254 },
             Caso { 255, 11, 255 }, Caso { 256, 11, 255 }, Caso { 400, 300, 255 } }) {
        std::string linea;
        for (int k = 1; k <= c.campos; ++k)
            linea += "c" + std::to_string(k) + " ";
        std::vector<std::string> campos;
        EXPECT_EQ(shared::CortaCampos(linea, c.guardados, campos), c.contados) << c.campos;
        ASSERT_EQ(campos.size(), std::min<std::size_t>(c.guardados, static_cast<std::size_t>(c.contados)));
        for (std::size_t k = 0; k < campos.size(); ++k)
            EXPECT_EQ(campos[k], "C" + std::to_string(k + 1));
    }
}

// Any line splits as the general splitter splits it: lines of blanks, slashes, letters of both
// cases, digits and bytes beyond ASCII, some long enough to hold more fields than are counted, cut
// into a list that held the fields of the line before.
TEST(CortaCampos, SplitsAsTheGeneralSplitter)
{
    const std::string letras = "  /aZz1.*-,\xF1\xD1\t";
    testsupport::Sorteo siguiente(2718);
    std::vector<std::string> campos;
    for (int k = 0; k < 3000; ++k) {
        const std::size_t largo = siguiente() % (k % 10 == 0 ? 700 : 40);
        std::string linea;
        for (std::size_t i = 0; i < largo; ++i)
            linea += letras[siguiente() % letras.size()];
        const std::vector<std::string> esperados = CamposPorSeparador(linea);
        const std::size_t guardados = siguiente() % 20;
        EXPECT_EQ(shared::CortaCampos(linea, guardados, campos), static_cast<int>(esperados.size())) << linea;
        const std::vector<std::string> primeros(
            esperados.begin(), esperados.begin() + static_cast<std::ptrdiff_t>(std::min(guardados, esperados.size())));
        EXPECT_EQ(campos, primeros) << linea;
    }
}

// Whole numbers small and large are written as printf writes the truncated value, on both sides of
// 2^53, where the exact integer path gives way to the general one.
TEST(TextoNumeros, WholeNumbersAsPrintfWritesThem)
{
    for (const double v : { 0.0, -0.0, 7.0, -7.9, 65535.0, 123456789012345.9, -123456789012345.9,
             9007199254740991.0, -9007199254740991.0, 9007199254740992.0, -9007199254740992.0, 9007199254740994.0,
             1.8446744073709552e19, -9.3e18, 1e300 }) {
        char esperado[400];
        std::snprintf(esperado, sizeof esperado, "%.0f", std::trunc(v) + 0.0);
        EXPECT_EQ(shared::TextoEntero(v), esperado) << v;
    }
}

TEST(TextoNumeros, WholeGeneralAndExact)
{
    EXPECT_EQ(shared::TextoEntero(2.9), "2");
    EXPECT_EQ(shared::TextoEntero(-2.9), "-2");
    EXPECT_EQ(shared::TextoEntero(-0.5), "0");
    EXPECT_EQ(shared::TextoEntero(1e20), "100000000000000000000");
    EXPECT_EQ(shared::TextoGeneral(2.5), "2.5");
    EXPECT_EQ(shared::TextoGeneral(0.2), "0.2");
    EXPECT_EQ(shared::TextoGeneral(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(shared::TextoGeneral(1e20), "1E20");
    EXPECT_EQ(shared::TextoGeneral(2.5e-7), "2.5E-7");
    EXPECT_EQ(shared::TextoExacto(1.0667e-3), "0.0010667");
    EXPECT_EQ(shared::TextoExacto(-3), "-3");
    EXPECT_EQ(std::stod(shared::TextoExacto(0.1 + 0.2)), 0.1 + 0.2);
}

// Whole numbers read in the general format as printf's "%.15g" writes them: plain digits below
// 10^15, the exponent from there on.
TEST(TextoNumeros, WholeNumbersInTheGeneralFormat)
{
    std::vector<double> valores { 0.0, -0.0, 1, -1, 7, 300, -4500, 65535, 123456789012345.0, -999999999999999.0,
        999999999999999.0, 1e15, -1e15, 1e16, 9007199254740992.0, 1e20 };
    testsupport::Sorteo sorteo(99);
    for (int k = 0; k < 2000; ++k) {
        const std::uint64_t semilla = sorteo.Paso();
        const auto digitos = static_cast<int>(semilla >> 60); // 0..15
        const double v = std::trunc(static_cast<double>(semilla >> 11) / 9007199254740992.0 * std::pow(10.0, digitos));
        valores.push_back(k % 2 ? v : -v);
    }
    for (const double v : valores) {
        char impreso[64];
        std::snprintf(impreso, sizeof impreso, "%.15g", v + 0.0);
        std::string esperado = impreso;
        if (const auto e = esperado.find('e'); e != std::string::npos) {
            std::string exponente = esperado.substr(e + 2);
            exponente.erase(0, std::min(exponente.find_first_not_of('0'), exponente.size() - 1));
            esperado = esperado.substr(0, e) + "E" + (esperado[e + 1] == '-' ? "-" : "") + exponente;
        }
        EXPECT_EQ(shared::TextoGeneral(v), esperado) << v;
    }
}

// Any number reads in the general format as printf's "%.15g" writes it, the exponent as the report
// writes it: numbers of few digits as a text gives them, numbers of every digit a double holds, at
// every magnitude.
TEST(TextoNumeros, AnyNumberInTheGeneralFormat)
{
    const auto impreso = [](double v) {
        char texto[64];
        std::snprintf(texto, sizeof texto, "%.15g", v + 0.0);
        std::string esperado = texto;
        if (const auto e = esperado.find('e'); e != std::string::npos) {
            std::string exponente = esperado.substr(e + 2);
            exponente.erase(0, std::min(exponente.find_first_not_of('0'), exponente.size() - 1));
            esperado = esperado.substr(0, e) + "E" + (esperado[e + 1] == '-' ? "-" : "") + exponente;
        }
        return esperado;
    };
    std::vector<double> valores { 0.1, -0.1, 259.81, -150.25, 2.5e-7, 1e-4, 1.5e-5, 0.00012, 1e15 + 0.5, 1.0 / 3.0,
        2.0 / 3.0, 0.1 + 0.2, 123456789012.345, 99999999999999.9, 999999999999999.9, 1.7976931348623157e308,
        4.9e-324, -2.2250738585072014e-308, 7.85, 2100000.5, 0.000099999999999999991 };
    testsupport::Sorteo sorteo(4242);
    const auto siguiente = [&] { return sorteo.Paso(); };
    for (int k = 0; k < 20000; ++k) {
        const int exponente = static_cast<int>(siguiente() % 40) - 20;
        const int decimales = static_cast<int>(siguiente() % 18);
        const double mantisa = static_cast<double>(siguiente() >> 11) / 9007199254740992.0;
        // A number as a text writes it (few decimals), or one of every digit.
        const double redondo = std::round(mantisa * std::pow(10.0, decimales)) / std::pow(10.0, decimales);
        const double v = (k % 2 ? redondo : mantisa) * std::pow(10.0, exponente);
        valores.push_back(k % 3 ? v : -v);
    }
    for (const double v : valores)
        EXPECT_EQ(shared::TextoGeneral(v), impreso(v)) << v;
}

// Numbers as a text writes them, of up to 15 digits with the point anywhere among them or before
// them, read in the general format as printf's "%.15g" writes them: plain digits from 1E-4 on, the
// exponent below.
TEST(TextoNumeros, NumbersOfFewDigitsInTheGeneralFormat)
{
    std::vector<std::string> textos { "0.0001", "0.00012", "0.000123456789012", "0.00001", "0.0000999", "-0.00015",
        "0.1", "0.7", "296.98", "-150.25", "99999999999999.9", "0.999999999999999", "12345678901.2345",
        "100000000000000.5", "7.85", "2100000.5" };
    testsupport::Sorteo siguiente(1618);
    for (int k = 0; k < 20000; ++k) {
        const std::size_t cifras = 1 + siguiente() % 15;
        const std::size_t ceros = siguiente() % 7;
        std::string texto = (k % 2 ? "-" : "") + std::string("0.") + std::string(ceros, '0');
        for (std::size_t i = 0; i < cifras; ++i)
            texto += static_cast<char>('0' + siguiente() % 10);
        textos.push_back(texto);
        std::string conPunto;
        const std::size_t punto = siguiente() % cifras;
        for (std::size_t i = 0; i < cifras; ++i) {
            conPunto += static_cast<char>('0' + siguiente() % 10);
            if (i == punto)
                conPunto += '.';
        }
        textos.push_back(conPunto);
    }
    for (const std::string& texto : textos) {
        const double v = std::stod(texto);
        char impreso[64];
        std::snprintf(impreso, sizeof impreso, "%.15G", v + 0.0);
        std::string esperado = impreso;
        if (const auto e = esperado.find('E'); e != std::string::npos) {
            std::string exponente = esperado.substr(e + 2);
            exponente.erase(0, std::min(exponente.find_first_not_of('0'), exponente.size() - 1));
            esperado = esperado.substr(0, e) + "E" + (esperado[e + 1] == '-' ? "-" : "") + exponente;
        }
        EXPECT_EQ(shared::TextoGeneral(v), esperado) << texto;
    }
}

// A plain number said to be written as the writers write its value is so, byte for byte, as a
// whole number and in the general format; the common ways of writing a coordinate or a count are
// among them, and the writings of another text than the writers' are not.
TEST(TextoNumeros, ATextSaidToBeWrittenAsItsValueIsWhatTheWritersWrite)
{
    for (const char* texto : { "0", "7", "1500", "-3", "123456789012345" })
        EXPECT_TRUE(SeEscribeComoSuValor(texto, true)) << texto;
    for (const char* texto : { "0", "1500", "150.25", "-0.5", "0.0001", "-0.00015", "7.85", "99999999999999.9",
             "0.999999999999999" })
        EXPECT_TRUE(SeEscribeComoSuValor(texto, false)) << texto;
    for (const char* texto : { "-0", "01", "+1", "1.5", "1E5", "1234567890123456", "" })
        EXPECT_FALSE(SeEscribeComoSuValor(texto, true)) << texto;
    for (const char* texto : { "-0", "-0.0", "1.50", "0.00001", ".5", "5.", "00.5", "+2.5", "2.5E3",
             "1234567890123.456", "1234567890123456" })
        EXPECT_FALSE(SeEscribeComoSuValor(texto, false)) << texto;
    testsupport::Sorteo siguiente(46);
    int copiados = 0;
    for (int k = 0; k < 100000; ++k) {
        std::string texto = siguiente() % 3 == 0 ? "-" : "";
        const std::size_t cifras = 1 + siguiente() % 17;
        const std::size_t punto = siguiente() % 3 == 0 ? cifras : siguiente() % (cifras + 1);
        for (std::size_t i = 0; i < cifras; ++i) {
            if (i == punto)
                texto += '.';
            // Zeros are drawn often, so that they lead, trail and follow the point.
            texto += static_cast<char>('0' + (siguiente() % 2 == 0 ? 0 : siguiente() % 10));
        }
        double v = 0;
        if (!EsNumeroSimple(texto, &v))
            continue;
        for (const bool entero : { true, false }) {
            if (!SeEscribeComoSuValor(texto, entero))
                continue;
            ++copiados;
            EXPECT_EQ(texto, entero ? shared::TextoEntero(v) : shared::TextoGeneral(v)) << texto << " " << entero;
        }
    }
    EXPECT_GT(copiados, 10000);
}

// How a number is written, told character by character apart from its reading: a sign only "-",
// digits without a leading zero, and either no point, or a point and decimals, no trailing zero,
// at most 15 digits besides the 0 of a number below 1, which has no more than three zeros after
// its point.
bool SeEscribeComoSuValorSencillo(const std::string& t, bool entero)
{
    const std::size_t primera = !t.empty() && t[0] == '-' ? 1 : 0;
    const std::size_t punto = t.find('.');
    const std::string enteras = t.substr(primera, punto == std::string::npos ? std::string::npos : punto - primera);
    const std::string decimales = punto == std::string::npos ? "" : t.substr(punto + 1);
    const auto cifras = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (enteras.empty() || !cifras(enteras) || !cifras(decimales) || (enteras.size() > 1 && enteras[0] == '0'))
        return false;
    if (punto == std::string::npos)
        return enteras.size() <= 15 && t != "-0";
    if (entero || decimales.empty() || decimales.back() == '0')
        return false;
    if (enteras == "0")
        return decimales.size() <= 15 && decimales.find_first_not_of('0') <= 3;
    return enteras.size() + decimales.size() <= 15;
}

// Texts of signs, digits, points and exponents are told written as their value just where the plain
// telling says so, and read as plain numbers just where the library reads them whole.
TEST(TextoNumeros, HowANumberIsWrittenIsToldWithItsReading)
{
    const std::string signos = "+-0000123456789..Ee";
    testsupport::Sorteo siguiente(4711);
    int escritos = 0;
    for (int k = 0; k < 200000; ++k) {
        std::string texto;
        const std::size_t largo = 1 + siguiente() % 19;
        for (std::size_t i = 0; i < largo; ++i)
            texto += signos[siguiente() % signos.size()];
        shared::NumeroLeido numero;
        const bool simple = shared::LeeNumeroSimple(texto, numero);
        double v = 0;
        ASSERT_EQ(simple, EsNumeroSimple(texto, &v)) << texto;
        for (const bool entero : { true, false }) {
            const bool esperado = SeEscribeComoSuValorSencillo(texto, entero);
            ASSERT_EQ(SeEscribeComoSuValor(texto, entero), esperado) << texto << " " << entero;
            escritos += esperado ? 1 : 0;
        }
        if (simple) {
            ASSERT_EQ(std::memcmp(&numero.valor, &v, sizeof v), 0) << texto;
        }
    }
    EXPECT_GT(escritos, 20000);
}

// The whole numbers of the fields that the report copies as written are read apart from the general
// reading: just those texts, to the value the library reads.
TEST(LeeEnteroEscrito, ReadsJustTheWholeNumbersWrittenAsTheReportWrites)
{
    struct Caso {
        const char* texto;
        bool leido;
        double valor;
    };
    for (const Caso& c : { Caso { "0", true, 0 }, Caso { "7", true, 7 }, Caso { "-12", true, -12 },
             Caso { "300", true, 300 }, Caso { "123456789012345", true, 123456789012345.0 },
             Caso { "-999999999999999", true, -999999999999999.0 }, Caso { "1234567890123456", false, 0 },
             Caso { "-0", false, 0 }, Caso { "00", false, 0 }, Caso { "007", false, 0 }, Caso { "-07", false, 0 },
             Caso { "+5", false, 0 }, Caso { "", false, 0 }, Caso { "-", false, 0 }, Caso { "--1", false, 0 },
             Caso { "1.0", false, 0 }, Caso { "5.", false, 0 }, Caso { "1E5", false, 0 }, Caso { "12A", false, 0 },
             Caso { " 1", false, 0 }, Caso { "1 ", false, 0 }, Caso { "1-", false, 0 }, Caso { "1,5", false, 0 } }) {
        double v = -1;
        EXPECT_EQ(shared::LeeEnteroEscrito(c.texto, v), c.leido) << c.texto;
        EXPECT_EQ(v, c.leido ? c.valor : -1) << c.texto;
    }
}

// Texts of signs and digits read apart just where the plain telling says they are written as a whole
// number, to the last bit of the library's reading.
TEST(LeeEnteroEscrito, AgreesWithThePlainTellingAndTheLibrary)
{
    const std::string signos = "+--0000123456789.E";
    testsupport::Sorteo siguiente(2718);
    int leidos = 0;
    for (int k = 0; k < 200000; ++k) {
        std::string texto;
        const std::size_t largo = siguiente() % 18;
        for (std::size_t i = 0; i < largo; ++i)
            texto += signos[siguiente() % signos.size()];
        double v = 0;
        const bool leido = shared::LeeEnteroEscrito(texto, v);
        ASSERT_EQ(leido, SeEscribeComoSuValorSencillo(texto, true)) << texto;
        if (!leido)
            continue;
        ++leidos;
        const double biblioteca = std::strtod(texto.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&v, &biblioteca, sizeof v), 0) << texto;
    }
    EXPECT_GT(leidos, 5000);
}

// The writers a line's report uses add to what it holds and write what the texts hold.
TEST(TextoNumeros, WritersAddToTheText)
{
    for (const double v : { 0.0, -3.0, 2.5, 296.98, -0.00015, 1e-7, 1.0 / 3.0, 1e20, 123456789012345.0 }) {
        std::string entero = "[";
        shared::AgregaEntero(entero, v);
        EXPECT_EQ(entero, "[" + shared::TextoEntero(v)) << v;
        std::string general = "[";
        shared::AgregaGeneral(general, v);
        EXPECT_EQ(general, "[" + shared::TextoGeneral(v)) << v;
    }
}

TEST(MarcaVariables, NamesNumbersAndEvaluatorWords)
{
    shared::Variables v;
    v.Asigna("A", 2);
    v.Asigna("R", -3);
    v.Asigna("AB", 1.0667e-3);
    struct Caso {
        const char* texto;
        const char* marcado;
        const char* sustituido;
    };
    for (const Caso& c : {
             Caso { "3A", "3$A0", "3(2)" },
             Caso { "A^2", "$A0^2", "(2)^2" },
             Caso { "R^2", "$R0^2", "(-3)^2" },
             Caso { "AB*2", "$AB*2", "(0.0010667)*2" },
             Caso { "2*PI*R", "2*PI*$R0", "2*PI*(-3)" },
             Caso { "L*100CM", "$L0*100CM", "(0)*100CM" },
             Caso { "A*1E5", "$A0*1E5", "(2)*1E5" },
             Caso { "A*2.5E-3", "$A0*2.5E-3", "(2)*2.5E-3" },
             Caso { "2EXP(A)", "2EXP($A0)", "2EXP((2))" },
             Caso { "5T+2KG+3M+MM", "5T+2KG+3M+MM", "5T+2KG+3M+MM" },
             Caso { "SQRT(X3)", "SQRT($X3)", "SQRT((0))" },
             Caso { "ABC+A", "ABC+$A0", "ABC+(2)" },
         }) {
        const shared::TextoMarcado t = shared::MarcaVariables(c.texto, v);
        EXPECT_EQ(t.marcado, c.marcado) << c.texto;
        EXPECT_EQ(t.sustituido, c.sustituido) << c.texto;
    }
}

TEST(Variables, NamesAndStore)
{
    shared::Variables v;
    EXPECT_TRUE(shared::Variables::EsNombre("X"));
    EXPECT_TRUE(shared::Variables::EsNombre("X9"));
    EXPECT_TRUE(shared::Variables::EsNombre("ZZ"));
    EXPECT_FALSE(shared::Variables::EsNombre(""));
    EXPECT_FALSE(shared::Variables::EsNombre("1A"));
    EXPECT_FALSE(shared::Variables::EsNombre("ABC"));
    EXPECT_FALSE(shared::Variables::EsNombre("A$"));
    EXPECT_EQ(v.Valor("Q"), 0.0);
    v.Asigna("X", 4);
    EXPECT_EQ(v.Valor("X0"), 4.0);
    v.Asigna("Z9", 1);
    v.Asigna("ZZ", 2);
    EXPECT_EQ(v.Valor("Z9"), 1.0);
    EXPECT_EQ(v.Valor("ZZ"), 2.0);
    v.Limpia();
    EXPECT_EQ(v.Valor("ZZ"), 0.0);
    EXPECT_THROW(v.Valor("abc"), std::invalid_argument);
}

} // namespace
