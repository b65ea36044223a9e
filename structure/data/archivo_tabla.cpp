#include "structure/data/archivo_tabla.h"

#include "engine/dataset/tz_field_defs.h"
#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_date.h"
#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_workarea.h"
#include "platform/core/code_page.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/parallel_jobs.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace shared {


namespace {

constexpr std::size_t kPrologo = 32;
constexpr std::size_t kDescriptor = 32;
constexpr uint8_t kTerminador = 0x0D;
constexpr std::size_t kMaxCampos = 255;

// A field as the file declares it.
struct CampoArchivo {
    std::string nombre; // upper case
    char tipo = 'C';
    uint8_t largo = 0;
    uint8_t decimales = 0;
    std::size_t desplazamiento = 0; // inside the record; the deletion flag is byte 0
};

struct CabeceraArchivo {
    std::size_t largoCabecera = 0;
    std::size_t largoRegistro = 0;
    uint32_t registros = 0;
    std::vector<CampoArchivo> campos;

    const CampoArchivo* campo(std::string_view nombre) const
    {
        for (const CampoArchivo& c : campos)
            if (platform::sameNameIgnoringCase(c.nombre, nombre))
                return &c;
        return nullptr;
    }
};

// A value on its way into its new field: a number with decimals, a whole number, a text (a
// character field's OEM bytes, or a date as yyyymmdd), a logical, or an empty number.
using ValorConvertido = std::variant<double, int64_t, std::string, bool, std::monostate>;

struct RegistroConvertido {
    bool borrado = false;
    std::vector<ValorConvertido> valores; // in schema order
};

RevisionArchivo ilegible(std::string motivo) { return {EstadoArchivo::Ilegible, std::move(motivo)}; }
RevisionArchivo noConvertible(std::string motivo) { return {EstadoArchivo::NoConvertible, std::move(motivo)}; }

std::string mayusculas(std::string texto)
{
    std::transform(texto.begin(), texto.end(), texto.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return texto;
}

std::string definicion(char tipo, unsigned largo, unsigned decimales)
{
    std::string texto(1, tipo);
    texto += " " + std::to_string(largo);
    if (tipo == 'N' || tipo == 'F')
        texto += " " + std::to_string(decimales);
    return texto;
}

unsigned leeLe16(std::string_view b, std::size_t i)
{
    return static_cast<unsigned char>(b[i]) | (static_cast<unsigned char>(b[i + 1]) << 8);
}

uint32_t leeLe32(std::string_view b, std::size_t i)
{
    return static_cast<uint32_t>(leeLe16(b, i)) | (static_cast<uint32_t>(leeLe16(b, i + 2)) << 16);
}

char tipoDeLetra(char letra)
{
    // The letters of binary and picture fields are memo fields, as the engine reads them.
    switch (letra) {
    case 'B': case 'G': case 'P': case 'b': case 'g': case 'p':
        return 'M';
    default:
        return letra;
    }
}

// The header and descriptors of a table of 32-byte descriptors (the tables of every release of the
// programs), with every check the engine makes on opening and a few more: no file beside the
// table is wanted, the fields declared have no empty or repeated name and no length 0. A file
// that passes opens in the engine. `b` holds the header at least, and the file is `largoArchivo`
// bytes long.
std::optional<CabeceraArchivo> leeCabecera(std::string_view b, std::string& motivo, uint64_t largoArchivo)
{
    if (b.size() < kPrologo) {
        motivo = "no es una tabla (le falta la cabecera)";
        return std::nullopt;
    }
    const auto version = static_cast<unsigned char>(b[0]);
    // A version of the memo kinds has the engine open the memo file beside the table: no table of
    // the programs has memo fields, and no project archive carries a memo file.
    if (version == 0x83 || version == 0x8B || version == 0xF5) {
        motivo = "la cabecera pide un archivo de memos que las tablas del proyecto no tienen";
        return std::nullopt;
    }
    if (version != 0x03) {
        motivo = "no es una tabla de un formato conocido";
        return std::nullopt;
    }
    CabeceraArchivo h;
    h.registros = leeLe32(b, 4);
    h.largoCabecera = leeLe16(b, 8);
    h.largoRegistro = leeLe16(b, 10);
    // The engine counts the fields from the header's length, terminator or not.
    if (h.largoCabecera <= kPrologo || h.largoCabecera > b.size()
        || (h.largoCabecera - kPrologo) / kDescriptor > kMaxCampos) {
        motivo = "la cabecera est\xE1 da\xF1" "ada";
        return std::nullopt;
    }
    std::size_t suma = 1;
    for (std::size_t pos = kPrologo; pos + kDescriptor <= h.largoCabecera; pos += kDescriptor) {
        if (static_cast<uint8_t>(b[pos]) == kTerminador)
            break;
        CampoArchivo c;
        std::string_view nombre = b.substr(pos, 11);
        c.nombre = mayusculas(std::string(nombre.substr(0, std::min<std::size_t>(nombre.find('\0'), 10))));
        c.tipo = tipoDeLetra(b[pos + 11]);
        c.largo = static_cast<uint8_t>(b[pos + 16]);
        c.decimales = static_cast<uint8_t>(b[pos + 17]);
        c.desplazamiento = suma;
        const bool tipoValido = c.tipo == 'C' || c.tipo == 'D' || c.tipo == 'F' || c.tipo == 'L' || c.tipo == 'M'
                                || c.tipo == 'N';
        if (c.nombre.empty() || !tipoValido || c.largo == 0 || h.campos.size() == kMaxCampos || h.campo(c.nombre)) {
            motivo = "la cabecera est\xE1 da\xF1" "ada (campo " + std::to_string(h.campos.size() + 1) + ")";
            return std::nullopt;
        }
        suma += c.largo;
        h.campos.push_back(std::move(c));
    }
    if (h.campos.empty()) {
        motivo = "la cabecera no declara ning\xFAn campo";
        return std::nullopt;
    }
    if (h.largoRegistro != suma) {
        motivo = "el largo de sus registros (" + std::to_string(h.largoRegistro) + ") no es la suma de sus campos ("
                 + std::to_string(suma) + ")";
        return std::nullopt;
    }
    if (uint64_t(h.largoCabecera) + uint64_t(h.registros) * h.largoRegistro > largoArchivo) {
        motivo = "el archivo es m\xE1s corto que sus " + std::to_string(h.registros) + " registros";
        return std::nullopt;
    }
    return h;
}

bool mismoFormato(const CabeceraArchivo& h, const EsquemaTabla& e)
{
    if (h.campos.size() != e.campos.size())
        return false;
    for (std::size_t i = 0; i < h.campos.size(); ++i) {
        const CampoArchivo& a = h.campos[i];
        const Campo& b = e.campos[i];
        if (!platform::sameNameIgnoringCase(a.nombre, b.nombre) || a.tipo != b.tipo || a.largo != b.largo
            || a.decimales != b.decimales)
            return false;
    }
    return true;
}

bool esNumero(char tipo) { return tipo == 'N' || tipo == 'F'; }

bool tiposConvertibles(char desde, char hacia)
{
    if (esNumero(desde) || esNumero(hacia))
        return esNumero(desde) && esNumero(hacia);
    // A memo field's value lies in a memo file that goes with its own table.
    return desde == hacia && desde != 'M';
}

std::string sinBlancos(std::string_view texto)
{
    const std::size_t desde = texto.find_first_not_of(' ');
    if (desde == std::string_view::npos)
        return std::string();
    return std::string(texto.substr(desde, texto.find_last_not_of(' ') - desde + 1));
}

// The number a numeric field stores, or nothing when its text is no number (asterisks of a value
// that did not fit, say): such a value is lost and must not turn into 0.
std::optional<double> leeReal(const std::string& texto)
{
    double v = 0;
    const char* fin = texto.data() + texto.size();
    auto [ptr, ec] = std::from_chars(texto.data(), fin, v);
    if (ec != std::errc() || ptr != fin || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int64_t> leeEntero(const std::string& texto)
{
    // A whole number may carry a decimal point and zeros after it.
    const std::size_t punto = texto.find('.');
    if (punto != std::string::npos && texto.find_first_not_of('0', punto + 1) != std::string::npos)
        return std::nullopt;
    const std::string entero = texto.substr(0, punto);
    int64_t v = 0;
    const char* fin = entero.data() + entero.size();
    auto [ptr, ec] = std::from_chars(entero.data(), fin, v);
    if (ec != std::errc() || ptr != fin)
        return std::nullopt;
    return v;
}

// Whether a number field's stored text reads as the number it shows: blanks (an empty number), a
// plain number (a sign, digits and at most one point), or another form of a number read whole. The
// engine reads any other text as 0: a value that did not fit its field (asterisks), "nan", "inf",
// a number with blanks or letters inside.
bool numeroLegible(std::string_view texto, bool entero)
{
    // One pass over the text for the plain forms: blanks, a sign, digits with at most one point
    // among them, blanks. Most numbers are plain, and at most 255 characters long: finite.
    const auto esDigito = [](char c) { return static_cast<unsigned char>(c - '0') <= 9; };
    const std::size_t n = texto.size();
    std::size_t i = 0;
    while (i < n && texto[i] == ' ')
        ++i;
    if (i == n)
        return true;
    const std::size_t desde = i;
    if (texto[i] == '-')
        ++i;
    const std::size_t primerDigito = i;
    while (i < n && esDigito(texto[i]))
        ++i;
    const bool punto = i < n && texto[i] == '.';
    if (punto) {
        ++i;
        while (i < n && esDigito(texto[i]))
            ++i;
    }
    const bool digito = i - primerDigito > (punto ? 1u : 0u);
    std::size_t fin = i;
    while (i < n && texto[i] == ' ')
        ++i;
    if (i == n && digito && !(entero && punto))
        return true;
    if (i < n)
        fin = texto.find_last_not_of(' ') + 1;
    const std::string numero(texto.substr(desde, fin - desde));
    return entero ? leeEntero(numero).has_value() : leeReal(numero).has_value();
}

// The records a job of the check takes at a time, and the fewest worth a thread of their own.
constexpr std::size_t kRegistrosPorTanda = 512;
constexpr std::size_t kRegistrosPorTrabajo = 4096;

// The number fields of a table's records, looked at one record after another. Nearly every number
// is written as the engine writes it: blanks, a minus maybe, digits, and the point and the field's
// decimals when it has any. Each record's bytes are sorted once into blanks, minus signs, points and
// the bytes such a number may hold at all, one bit per byte, and every field of a record is told to
// hold such a number at once, a few operations on words of 64 bits; a record where any field holds
// another text (blanks alone, or another form of a number) has each of its fields looked at closely.
// A deleted record the schema hides is not looked at.
class RevisorNumeros {
public:
    RevisorNumeros(const CabeceraArchivo& h, const EsquemaTabla& esquema) : ocultaBorrados_(esquema.ocultaBorrados)
    {
        for (const CampoArchivo& c : h.campos)
            if (esNumero(c.tipo))
                numeros_.push_back(&c);
        for (const CampoArchivo* c : numeros_)
            hasta_ = std::max(hasta_, c->desplazamiento + c->largo);
        palabras_ = (hasta_ + kBits - 1) / kBits;
        bits_.resize(palabras_ * kClases);
        campos_.assign(palabras_ * kMarcas, 0);
        for (const CampoArchivo* c : numeros_) {
            const std::size_t fin = c->desplazamiento + c->largo;
            // No digit before the point fits: such a field is always looked at closely.
            if (c->decimales > 0 && std::size_t{c->decimales} + 2 > c->largo) {
                lentos_.push_back(c);
                continue;
            }
            marca(kEnNumero, c->desplazamiento, fin);
            marca(kInicio, c->desplazamiento, c->desplazamiento + 1);
            const std::size_t punto = fin - c->decimales - 1;
            if (c->decimales > 0)
                marca(kPunto, punto, punto + 1);
            // The last digit before the point, or of a whole number.
            const std::size_t unidades = c->decimales > 0 ? punto - 1 : fin - 1;
            marca(kUnidades, unidades, unidades + 1);
        }
    }

    bool SinNumeros() const { return numeros_.empty(); }

    // The number field of the record whose text does not read as a number; none when every one
    // does.
    const CampoArchivo* Ilegible(std::string_view registro)
    {
        if (numeros_.empty() || (registro[0] == '*' && ocultaBorrados_))
            return nullptr;
        clasifica(registro.substr(0, hasta_));
        const std::vector<const CampoArchivo*>& cercanos = comoElMotor() ? lentos_ : numeros_;
        for (const CampoArchivo* c : cercanos)
            if (!numeroLegible(registro.substr(c->desplazamiento, c->largo), c->decimales == 0))
                return c;
        return nullptr;
    }

private:
    static constexpr std::size_t kBits = 64;
    enum Clase : std::size_t { kBlancos, kMenos, kPuntos, kValidos, kClases };
    enum Marca : std::size_t { kEnNumero, kInicio, kPunto, kUnidades, kMarcas };

    void marca(Marca m, std::size_t desde, std::size_t hasta)
    {
        for (std::size_t i = desde; i < hasta; ++i)
            campos_[i / kBits * kMarcas + m] |= uint64_t{1} << (i % kBits);
    }

    void clasifica(std::string_view bytes)
    {
        std::fill(bits_.begin(), bits_.end(), 0);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const std::size_t n = bytes.size();
#if defined(__SSE2__)
        // Sixteen bytes at a time: i stays a multiple of 16, so their bits never straddle two words.
        // The last few bytes are taken from the sixteen that end with them, the bits of those
        // before them dropped; a record shorter than that from a copy padded with zeros, a byte of
        // no class. (Loading a copy just made, whose bytes were stored apart, waits for the stores.)
        const __m128i blanco = _mm_set1_epi8(' '), menos = _mm_set1_epi8('-'), punto = _mm_set1_epi8('.');
        const __m128i cero = _mm_set1_epi8('0'), nueve = _mm_set1_epi8('9');
        const auto pon = [&](std::size_t i, __m128i b, unsigned antes) {
            uint64_t* w = &bits_[i / kBits * kClases];
            const std::size_t s = i % kBits;
            const __m128i esBlanco = _mm_cmpeq_epi8(b, blanco), esMenos = _mm_cmpeq_epi8(b, menos);
            const __m128i esPunto = _mm_cmpeq_epi8(b, punto);
            const __m128i esDigito = _mm_cmpeq_epi8(_mm_min_epu8(_mm_max_epu8(b, cero), nueve), b);
            const __m128i valido = _mm_or_si128(_mm_or_si128(esBlanco, esMenos), _mm_or_si128(esPunto, esDigito));
            const auto bitsDe = [&](__m128i clase) {
                return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(clase)) >> antes) << s;
            };
            w[kBlancos] |= bitsDe(esBlanco);
            w[kMenos] |= bitsDe(esMenos);
            w[kPuntos] |= bitsDe(esPunto);
            w[kValidos] |= bitsDe(valido);
        };
        std::size_t i = 0;
        for (; i + 16 <= n; i += 16)
            pon(i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), 0);
        if (i < n && n >= 16) {
            pon(i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)), static_cast<unsigned>(16 - (n - i)));
        } else if (n > 0 && n < 16) {
            alignas(16) unsigned char resto[16] = {};
            std::memcpy(resto, p, n);
            pon(0, _mm_load_si128(reinterpret_cast<const __m128i*>(resto)), 0);
        }
#else
        for (std::size_t i = 0; i < n; ++i) {
            uint64_t* w = &bits_[i / kBits * kClases];
            const uint64_t bit = uint64_t{1} << (i % kBits);
            const unsigned char c = p[i];
            if (c == ' ')
                w[kBlancos] |= bit;
            else if (c == '-')
                w[kMenos] |= bit;
            else if (c == '.')
                w[kPuntos] |= bit;
            if (c == ' ' || c == '-' || c == '.' || static_cast<unsigned char>(c - '0') <= 9)
                w[kValidos] |= bit;
        }
#endif
    }

    // Whether every field (but the slow ones) holds a number as the engine writes it: only blanks,
    // minus signs, points and digits; no blank after what is no blank; a minus only where what is
    // no blank starts; a point only where the field's decimals start, and there; a digit just
    // before it, or last in a whole number. Such a text is a plain number, which the closer look
    // takes too.
    bool comoElMotor() const
    {
        uint64_t llenosAntes = 0; // the last byte of the word before is no blank
        for (std::size_t w = 0; w < palabras_; ++w) {
            const uint64_t* b = &bits_[w * kClases];
            const uint64_t* c = &campos_[w * kMarcas];
            const uint64_t llenos = ~b[kBlancos];
            const uint64_t trasLleno = (llenos << 1 | llenosAntes) & ~c[kInicio];
            llenosAntes = llenos >> (kBits - 1);
            const uint64_t digitos = b[kValidos] & llenos & ~b[kMenos] & ~b[kPuntos];
            const uint64_t en = c[kEnNumero];
            if ((en & ~b[kValidos]) != 0 || (en & b[kBlancos] & trasLleno) != 0 || (en & b[kMenos] & trasLleno) != 0
                || (en & b[kPuntos]) != c[kPunto] || (digitos & c[kUnidades]) != c[kUnidades])
                return false;
        }
        return true;
    }

    const bool ocultaBorrados_;
    std::vector<const CampoArchivo*> numeros_;
    // The fields too narrow for a digit before their point.
    std::vector<const CampoArchivo*> lentos_;
    std::size_t hasta_ = 0;
    std::size_t palabras_ = 0;
    std::vector<uint64_t> bits_;   // kClases words for every 64 bytes of the record
    std::vector<uint64_t> campos_; // kMarcas words for every 64 bytes of the record
};

// Every number field of every record the table keeps holds a number. A large table's records are
// looked at by every processor; the one told of is the first record that fails, as one pass from
// the top would find it.
bool numerosLegibles(const CabeceraArchivo& h, const EsquemaTabla& esquema, std::string_view b, std::string& motivo)
{
    const RevisorNumeros revisor(h, esquema);
    if (revisor.SinNumeros())
        return true;
    const auto registro = [&](std::size_t n) {
        return b.substr(h.largoCabecera + (n - 1) * h.largoRegistro, h.largoRegistro);
    };
    // Records after the first failure found so far are not looked at.
    std::atomic<std::size_t> primero{std::numeric_limits<std::size_t>::max()};
    const std::size_t trabajos = platform::JobsFor(h.registros, kRegistrosPorTrabajo);
    std::vector<RevisorNumeros> revisores(trabajos, revisor);
    platform::RunInRuns(h.registros, kRegistrosPorTanda, trabajos,
        [&](std::size_t trabajo, std::size_t desde, std::size_t hasta) {
            RevisorNumeros& propio = revisores[trabajo];
            for (std::size_t n = desde + 1; n <= hasta && n < primero.load(std::memory_order_relaxed); ++n) {
                if (propio.Ilegible(registro(n))) {
                    platform::LowerAtomically(primero, n);
                    return;
                }
            }
        });
    const std::size_t n = primero.load();
    if (n == std::numeric_limits<std::size_t>::max())
        return true;
    const CampoArchivo* c = revisores[0].Ilegible(registro(n));
    const std::string_view texto = registro(n).substr(c->desplazamiento, c->largo);
    motivo = "el campo " + c->nombre + " del registro " + std::to_string(n) + " no guarda un n\xFAmero (\""
             + platform::oemToAnsi(sinBlancos(texto)) + "\")";
    return false;
}

// The value of one field for a field of the schema; empty, with the reason, when it does not go
// into that field unchanged.
std::optional<ValorConvertido> conviertePara(const Campo& destino, const CampoArchivo& origen, std::string_view bytes,
                                             std::string& motivo)
{
    auto noCabe = [&](const std::string& valor) {
        motivo = "el valor " + valor + " del campo " + origen.nombre + " no cabe en " +
                 definicion(destino.tipo, destino.largo, destino.decimales);
        return std::nullopt;
    };
    switch (destino.tipo) {
    case 'N':
    case 'F': {
        const std::string texto = sinBlancos(bytes);
        // An empty number stays empty in its new field.
        if (texto.empty())
            return ValorConvertido(std::monostate{});
        if (destino.decimales == 0) {
            std::optional<int64_t> v = leeEntero(texto);
            if (!v || tz::IntegerFieldText(*v, destino.largo).find('*') != std::string::npos)
                return noCabe("\"" + texto + "\"");
            return ValorConvertido(*v);
        }
        std::optional<double> v = leeReal(texto);
        if (!v)
            return noCabe("\"" + texto + "\"");
        // Written in the new field and read back, the value must be the same number: no asterisks,
        // and no decimal that the field drops.
        const std::string nuevo = tz::NumberFieldText(*v, destino.largo, destino.decimales);
        if (nuevo.find('*') != std::string::npos || leeReal(nuevo) != v)
            return noCabe(texto);
        return ValorConvertido(*v);
    }
    case 'C': {
        std::string texto(bytes);
        texto.erase(texto.find_last_not_of(std::string_view(" \0", 2)) + 1);
        if (texto.size() > destino.largo)
            return noCabe("\"" + platform::oemToAnsi(texto) + "\"");
        return ValorConvertido(std::move(texto));
    }
    case 'L':
        return ValorConvertido(bytes[0] == 'T' || bytes[0] == 't' || bytes[0] == 'Y' || bytes[0] == 'y');
    case 'D': {
        std::string fecha(bytes.substr(0, 8));
        if (fecha.find_first_not_of(' ') == std::string::npos)
            return ValorConvertido(std::string());
        // Through the engine's date text and back: a date it could not write as it was is not taken.
        if (origen.largo != 8 || tz::DateToDtos(tz::JulianToDate(tz::DtosToJulian(fecha))) != fecha)
            return noCabe("\"" + fecha + "\"");
        return ValorConvertido(std::move(fecha));
    }
    default:
        motivo = "el campo " + origen.nombre + " es un campo memo";
        return std::nullopt;
    }
}

// The value a field the file lacks takes: the schema marks the fields whose empty value is what
// the releases without them did.
ValorConvertido valorVacio(const Campo& c)
{
    switch (c.tipo) {
    case 'N':
    case 'F':
        return c.decimales == 0 ? ValorConvertido(int64_t(0)) : ValorConvertido(0.0);
    case 'L':
        return false;
    default:
        return std::string();
    }
}

RevisionArchivo revisa(const EsquemaTabla& esquema, std::string_view b, std::vector<RegistroConvertido>* registros)
{
    std::string motivo;
    std::optional<CabeceraArchivo> h = leeCabecera(b, motivo, b.size());
    if (!h)
        return ilegible(motivo);
    if (mismoFormato(*h, esquema))
        return numerosLegibles(*h, esquema, b, motivo) ? RevisionArchivo{EstadoArchivo::Igual, {}} : ilegible(motivo);
    std::vector<const CampoArchivo*> origen;
    for (const Campo& c : esquema.campos) {
        const CampoArchivo* a = h->campo(c.nombre);
        if (!a && !c.opcional)
            return ilegible("falta el campo " + mayusculas(c.nombre));
        if (a && !tiposConvertibles(a->tipo, c.tipo))
            return noConvertible("el campo " + a->nombre + " es " + definicion(a->tipo, a->largo, a->decimales)
                                 + " y debe ser " + definicion(c.tipo, c.largo, c.decimales));
        origen.push_back(a);
    }
    for (uint32_t n = 1; n <= h->registros; ++n) {
        const std::string_view registro = b.substr(h->largoCabecera + std::size_t(n - 1) * h->largoRegistro,
                                                   h->largoRegistro);
        RegistroConvertido r;
        r.borrado = registro[0] == '*';
        if (r.borrado && esquema.ocultaBorrados)
            continue;
        for (std::size_t i = 0; i < esquema.campos.size(); ++i) {
            const Campo& c = esquema.campos[i];
            if (!origen[i]) {
                r.valores.push_back(valorVacio(c));
                continue;
            }
            std::optional<ValorConvertido> v =
                conviertePara(c, *origen[i], registro.substr(origen[i]->desplazamiento, origen[i]->largo), motivo);
            if (!v)
                return noConvertible(motivo + " (registro " + std::to_string(n) + ")");
            r.valores.push_back(std::move(*v));
        }
        if (registros)
            registros->push_back(std::move(r));
    }
    return {EstadoArchivo::Convertible, {}};
}

std::optional<std::string> leeArchivo(const std::string& archivo)
{
    std::string contenido;
    if (!platform::ReadWholeFile(platform::systemPath(archivo), contenido))
        return std::nullopt;
    return contenido;
}

// Puts one value into the engine's record buffer of its field.
void ponEnBuffer(uint8_t* p, const Campo& c, const ValorConvertido& v)
{
    switch (c.tipo) {
    case 'N':
    case 'F':
        // An empty number goes into the record as 0 and is blanked in the file once written.
        if (std::holds_alternative<std::monostate>(v)) {
            std::memset(p, 0, c.decimales == 0 ? sizeof(int64_t) : sizeof(double));
        } else if (c.decimales == 0) {
            const int64_t entero = std::get<int64_t>(v);
            std::memcpy(p, &entero, sizeof entero);
        } else {
            const double real = std::get<double>(v);
            std::memcpy(p, &real, sizeof real);
        }
        break;
    case 'L':
        p[0] = std::get<bool>(v) ? 1 : 0;
        break;
    case 'C': {
        // The record buffer holds the text as the program reads it; the engine writes it back in
        // the table's OEM bytes, so the stored bytes come out as they were.
        std::string texto = platform::oemToAnsi(std::get<std::string>(v));
        texto.resize(c.largo, ' ');
        p[0] = c.largo;
        std::memcpy(p + 1, texto.data(), texto.size());
        break;
    }
    case 'D': {
        const std::string& fecha = std::get<std::string>(v);
        const std::string texto =
            fecha.empty() ? tz::BlankDate(tz::TzDateStyle) : tz::JulianToDate(tz::DtosToJulian(fecha));
        p[0] = static_cast<uint8_t>(texto.size());
        std::memcpy(p + 1, texto.data(), texto.size());
        break;
    }
    default:
        break;
    }
}

// The engine's state around a conversion: errors are reported, never handled by halting; the
// caller's work area and the table language of the next open are restored however it ends.
class SesionMotor {
public:
    SesionMotor()
        : area_(tz::CurrentArea()), ansi_(tz::TzAnsiTables), manejo_(tz::SetAutoHandling(false))
    {
    }
    ~SesionMotor()
    {
        try {
            if (abierta_ != 0) {
                tz::Select(abierta_);
                tz::Use("");
            }
            tz::Select(area_);
        } catch (const std::exception&) {
            // The table is closed as far as the engine could; the converted file is dropped anyway.
        }
        tz::TzAnsiTables = ansi_;
        // A failure has been reported through the conversion's result; nothing of it stays pending.
        tz::TzErrorCode = 0;
        tz::TakeErrorMsg();
        tz::SetAutoHandling(manejo_);
    }
    SesionMotor(const SesionMotor&) = delete;
    SesionMotor& operator=(const SesionMotor&) = delete;

    bool Abre(const std::string& archivo)
    {
        tz::Select(0);
        if (tz::TzErrorCode != 0)
            return false;
        const uint8_t area = tz::CurrentArea();
        tz::TzAnsiTables = false;
        tz::Use(archivo + " EXCLUSIVE ALIAS CONVERSION");
        tz::TzAnsiTables = ansi_;
        if (tz::TzErrorCode != 0 || !tz::CurrentWorkArea())
            return false;
        abierta_ = area;
        return true;
    }
    bool Cierra()
    {
        tz::Select(abierta_);
        tz::DbfTable& tabla = tz::CurrentWorkArea()->table;
        // Header, end mark and flush after appends; a table without records is flushed as created.
        const bool conRegistros = tabla.state == tz::DbfAppended;
        tz::FlushDbfHeader(tabla);
        bool escrita = tz::TzErrorCode == 0;
        if (escrita && !conRegistros)
            escrita = tz::FlushFile(tabla.file) == 0;
        tz::Use("");
        abierta_ = 0;
        return escrita && tz::TzErrorCode == 0;
    }

private:
    uint8_t area_;
    bool ansi_;
    bool manejo_;
    uint8_t abierta_ = 0;
};

bool escribeTabla(const EsquemaTabla& esquema, const std::vector<RegistroConvertido>& registros,
                  const std::string& archivo)
{
    SesionMotor sesion;
    if (!tz::CreateTable(LineasCampos(esquema), archivo, false, esquema.componente) || !sesion.Abre(archivo))
        return false;
    for (const RegistroConvertido& r : registros) {
        tz::ClearRecord();
        uint8_t* buffer = tz::FieldAddress(0);
        buffer[0] = r.borrado ? 1 : 0;
        for (std::size_t i = 0; i < esquema.campos.size(); ++i)
            ponEnBuffer(tz::FieldAddress(static_cast<uint8_t>(i + 1)), esquema.campos[i], r.valores[i]);
        tz::Append();
        if (tz::TzErrorCode != 0)
            return false;
        for (std::size_t i = 0; i < esquema.campos.size(); ++i) {
            if (!std::holds_alternative<std::monostate>(r.valores[i]))
                continue;
            tz::Poke(std::string(esquema.campos[i].largo, ' '), static_cast<uint8_t>(i + 1), tz::RecCount());
            if (tz::TzErrorCode != 0)
                return false;
        }
    }
    return sesion.Cierra();
}

} // namespace

RevisionArchivo RevisaContenidoTabla(const EsquemaTabla& esquema, std::string_view contenido)
{
    return revisa(esquema, contenido, nullptr);
}

struct RevisionPorPartes::Estado {
    explicit Estado(const EsquemaTabla& e) : esquema(e) {}

    // One record more, while the header's records last: bytes after them are none of the table's.
    void revisaRegistro(std::string_view r)
    {
        ++registros;
        if (revisor->Ilegible(r))
            descartada = true;
    }

    void tomaRegistros(std::string_view b)
    {
        const std::size_t largo = cabecera->largoRegistro;
        if (!pendiente.empty()) {
            const std::size_t falta = std::min(largo - pendiente.size(), b.size());
            pendiente.append(b.substr(0, falta));
            b.remove_prefix(falta);
            if (pendiente.size() < largo)
                return;
            revisaRegistro(pendiente);
            pendiente.clear();
        }
        for (; registros < cabecera->registros && b.size() >= largo && !descartada; b.remove_prefix(largo))
            revisaRegistro(b.substr(0, largo));
        if (registros < cabecera->registros && !descartada)
            pendiente.assign(b);
    }

    // Up to `largo` bytes held in `pendiente`, taken from the front of `parte`; whether it holds them.
    bool completa(std::size_t largo, std::string_view& parte)
    {
        const std::size_t falta = std::min(largo - pendiente.size(), parte.size());
        pendiente.append(parte.substr(0, falta));
        parte.remove_prefix(falta);
        return pendiente.size() == largo;
    }

    // Only the header's bytes are held: the records after it in the same part are looked at where
    // they lie, as those of the parts after it are.
    void tomaCabecera(std::string_view parte)
    {
        if (!completa(std::max(pendiente.size(), kPrologo), parte))
            return;
        const std::size_t largo = leeLe16(pendiente, 8);
        if (largo <= kPrologo) {
            descartada = true;
            return;
        }
        if (!completa(largo, parte))
            return;
        std::string motivo;
        // The file's length is known at its end: the records are counted as they come.
        cabecera = leeCabecera(pendiente, motivo, std::numeric_limits<uint64_t>::max());
        if (!cabecera || !mismoFormato(*cabecera, esquema)) {
            descartada = true;
            return;
        }
        revisor.emplace(*cabecera, esquema);
        pendiente.clear();
        tomaRegistros(parte);
    }

    const EsquemaTabla& esquema;
    // The header, or a record, not yet whole.
    std::string pendiente;
    std::optional<CabeceraArchivo> cabecera;
    std::optional<RevisorNumeros> revisor;
    uint64_t registros = 0; // the records taken
    bool descartada = false;
};

RevisionPorPartes::RevisionPorPartes(const EsquemaTabla& esquema) : estado_(std::make_unique<Estado>(esquema)) {}

RevisionPorPartes::~RevisionPorPartes() = default;

void RevisionPorPartes::Toma(std::string_view parte)
{
    if (estado_->descartada)
        return;
    if (!estado_->cabecera)
        estado_->tomaCabecera(parte);
    else
        estado_->tomaRegistros(parte);
}

std::optional<RevisionArchivo> RevisionPorPartes::Termina() const
{
    const Estado& e = *estado_;
    if (e.descartada || !e.cabecera || e.registros < e.cabecera->registros)
        return std::nullopt;
    return RevisionArchivo{EstadoArchivo::Igual, {}};
}

RevisionArchivo RevisaArchivoTabla(const EsquemaTabla& esquema, const std::string& archivo)
{
    std::optional<std::string> contenido = leeArchivo(archivo);
    if (!contenido)
        return ilegible("no se puede leer");
    return RevisaContenidoTabla(esquema, *contenido);
}

RevisionArchivo AdecuaArchivoTabla(const EsquemaTabla& esquema, const std::string& archivo)
{
    std::optional<std::string> contenido = leeArchivo(archivo);
    if (!contenido)
        return ilegible("no se puede leer");
    std::vector<RegistroConvertido> registros;
    RevisionArchivo r = revisa(esquema, *contenido, &registros);
    if (r.estado != EstadoArchivo::Convertible)
        return r;
    // Written beside the file under the seam's temporary name, so that one left by a crash is
    // recognised and removed at the next open.
    const std::string destino = platform::resolvePath(archivo);
    const std::string temporal = platform::TemporaryNameFor(archivo);
    bool escrito = false;
    try {
        escrito = escribeTabla(esquema, registros, temporal);
    } catch (const std::exception&) {
        escrito = false;
    }
    if (!escrito || platform::RenameFile(platform::resolvePath(temporal), destino) != 0) {
        platform::RemoveFile(platform::resolvePath(temporal));
        return {EstadoArchivo::NoEscrito, "no se pudo escribir la tabla convertida"};
    }
    return r;
}

} // namespace shared
