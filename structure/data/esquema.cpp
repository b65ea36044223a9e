/*
 * Builds table schemas, tests whether numbers fit their fields, and derives table and index file
 * names. NuevaTabla makes a schema; functions taking one by value return an altered copy and can
 * be nested, while those taking a reference edit it in place, mostly finding fields by name
 * through BuscaCampo. A number is compared with a limit worked out from the field's width, and is
 * written out as text only when it lies close to that limit. CapacidadEsquemas puts the same test
 * behind a hash lookup by table and field, holding pointers into the schemas, so these must be
 * finished before it is built and must outlive it.
 */
#include "structure/data/esquema.h"

#include "engine/dbf/tz_dbf.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace shared {

namespace {

// Field names are matched without regard to the case of their ASCII letters.
char minuscula(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

// The pointer leads into campos, so adding or erasing fields can leave it dangling. Calculated
// fields are not searched.
const Campo* EsquemaTabla::campo(std::string_view nombre) const
{
    for (const Campo& c : campos) {
        // Equal sizes are a precondition of the comparison below, which takes no end for nombre
        // and would otherwise read past it.
        if (c.nombre.size() != nombre.size())
            continue;
        bool igual = std::equal(c.nombre.begin(), c.nombre.end(), nombre.begin(),
            [](char a, char b) { return minuscula(a) == minuscula(b); });
        if (igual)
            return &c;
    }
    return nullptr;
}

// Both ends are included: with dosCifras, prefix "x" from 9 to 10 gives x09 and x10. The model
// must not be an element of campos, because push_back may move the elements while it is still
// being read.
void AgregaSerie(std::vector<Campo>& campos, const std::string& prefijo, int desde, int hasta, const Campo& modelo,
                 bool dosCifras)
{
    for (int k = desde; k <= hasta; ++k) {
        Campo c = modelo;
        c.nombre = prefijo + (dosCifras && k < 10 ? "0" : "") + std::to_string(k);
        campos.push_back(c);
    }
}

EsquemaTabla NuevaTabla(const char* componente, const char* sufijo, bool archivada, ClaseTabla clase,
    CreaIndice creaIndice, std::vector<Campo> campos)
{
    EsquemaTabla e;
    e.componente = componente;
    e.sufijo = sufijo;
    e.archivada = archivada;
    e.clase = clase;
    // Dbf tables hide deleted records from the start; ConBorrados undoes that and so has to be
    // applied afterwards.
    e.ocultaBorrados = clase == ClaseTabla::Dbf;
    e.creaIndice = creaIndice;
    e.campos = std::move(campos);
    return e;
}

EsquemaTabla ConIndice(EsquemaTabla e, const char* indice, const char* clave)
{
    e.indice = indice;
    e.claveIndice = clave;
    return e;
}

// Clearing archivada keeps the table out of NombresArchivados; the file name given here is used by
// Tabla as it stands, extension included.
EsquemaTabla Comun(EsquemaTabla e, const char* archivo)
{
    e.sufijo.clear();
    e.archivada = false;
    e.archivoComun = archivo;
    return e;
}

EsquemaTabla ConBorrados(EsquemaTabla e)
{
    e.ocultaBorrados = false;
    return e;
}

EsquemaTabla ConProgreso(EsquemaTabla e)
{
    e.muestraProgreso = true;
    return e;
}

Campo& BuscaCampo(EsquemaTabla& esquema, std::string_view nombre)
{
    // The cast is sound because the schema itself arrives non-const; campo merely returns a const
    // view of it.
    if (const Campo* c = esquema.campo(nombre))
        return const_cast<Campo&>(*c);
    throw std::logic_error("field " + std::string(nombre) + " not in " + esquema.componente);
}

// Each name is looked up afresh, since an erase shifts the later fields and invalidates references
// to them. A name absent from the schema throws.
EsquemaTabla SinCampos(EsquemaTabla e, std::initializer_list<const char*> nombres)
{
    for (const char* n : nombres) {
        const Campo& c = BuscaCampo(e, n);
        e.campos.erase(e.campos.begin() + (&c - e.campos.data()));
    }
    return e;
}

// All three properties are overwritten, so a picture set earlier by Formatea is lost: call
// Formatea after Rotula.
void Rotula(EsquemaTabla& esquema, std::string_view nombre, const char* etiqueta, const char* formato,
            const char* logicos)
{
    Campo& c = BuscaCampo(esquema, nombre);
    c.etiqueta = etiqueta;
    c.formato = formato;
    c.valoresLogicos = logicos;
}

void Formatea(EsquemaTabla& esquema, std::initializer_list<const char*> nombres, const char* picture)
{
    for (const char* n : nombres)
        BuscaCampo(esquema, n).formato = picture;
}

// Tags count from 1 in the order of the list, and fields left out keep the tag they had.
// Calculated fields are tried first, by exact case; a name found there does not reach a table
// field of the same name.
void Ordena(EsquemaTabla& esquema, std::initializer_list<const char*> nombres)
{
    int tag = 0;
    for (const char* n : nombres) {
        ++tag;
        bool hecho = false;
        for (Campo& c : esquema.calculados)
            if (c.nombre == n) {
                c.tag = tag;
                hecho = true;
            }
        if (!hecho)
            BuscaCampo(esquema, n).tag = tag;
    }
}

void Oculta(EsquemaTabla& esquema, std::initializer_list<const char*> nombres)
{
    for (const char* n : nombres)
        BuscaCampo(esquema, n).visible = false;
}

// giros chooses the units axis by axis: for axis "X" without rotation the labels are "Ced. X [m]"
// and "Resorte X [t/m]", with rotation [rad] and [tm/rad].
void RotulaApoyos(EsquemaTabla& esquema, const CamposNodo& campos, const std::array<const char*, 3>& ejes,
    const std::array<bool, 3>& giros)
{
    for (std::size_t k = 0; k < 3; ++k) {
        const std::string eje = ejes[k];
        Rotula(esquema, campos.restricciones[k], ("R. " + eje).c_str(), "", "Si;No");
        Rotula(esquema, campos.cedimientos[k], ("Ced. " + eje + (giros[k] ? " [rad]" : " [m]")).c_str(), "0.000");
        Rotula(esquema, campos.resortes[k], ("Resorte " + eje + (giros[k] ? " [tm/rad]" : " [t/m]")).c_str(), "0.00");
    }
}

void RotulaDimensiones(EsquemaTabla& esquema)
{
    Rotula(esquema, "par1", "b [m]", "0.00");
    Rotula(esquema, "par2", "d [m]", "0.00");
    Rotula(esquema, "par3", "b0 [m]", "0.00");
    Rotula(esquema, "par4", "d0 [m]", "0.00");
    Rotula(esquema, "par5", "H [m]", "0.00");
    Rotula(esquema, "par6", "H\" [m]", "0.00");
}

// The field goes into calculados, not campos, so LineasCampos does not list it and BuscaCampo does
// not find it, though Ordena does. Calling this twice adds it twice.
void AgregaEtiquetaHipotesis(EsquemaTabla& esquema)
{
    Campo hips = CampoDe("hips", 'C', 8, 0);
    hips.etiqueta = "Hip.";
    esquema.calculados.push_back(hips);
}

// Sets visibility both ways, so a labelled field hidden by Oculta shows again. Label first, then
// call this, then hide.
void MuestraSoloRotulados(EsquemaTabla& esquema)
{
    for (Campo& c : esquema.campos)
        c.visible = !c.etiqueta.empty();
}

void RotulaNumeroHipotesis(EsquemaTabla& esquema) { Rotula(esquema, "hipo", "Hip. Nro"); }

std::vector<std::string> LineasCampos(const EsquemaTabla& esquema)
{
    std::vector<std::string> lineas;
    for (const Campo& c : esquema.campos)
        lineas.push_back(c.nombre + ", " + c.tipo + ", " + std::to_string(c.largo) + ", "
                         + std::to_string(c.decimales));
    return lineas;
}

// Right-aligned text of exactly largo characters, or an empty string when the value is not finite
// or does not fit. With largo 8 and 2 decimals, 12.5 gives three spaces and "12.50", while
// 1234567.5 needs ten characters and gives the empty string. Even a width of 0 cannot be mistaken
// for success, as a number takes at least one character.
std::string TextoNumero(double valor, uint8_t largo, uint8_t decimales)
{
    if (!std::isfinite(valor))
        return std::string();
    std::array<char, 400> buffer{};
    auto r = std::to_chars(buffer.data(), buffer.data() + buffer.size(), valor, std::chars_format::fixed,
                           static_cast<int>(decimales));
    if (r.ec != std::errc())
        return std::string();
    std::string texto(buffer.data(), r.ptr);
    if (texto.size() > largo)
        return std::string();
    return std::string(largo - texto.size(), ' ') + texto;
}

namespace {

double potenciaDeDiez(int e)
{
    // Powers of ten up to 1e22 are exact as doubles; larger ones are rounded anyway, so std::pow
    // serves for them.
    static constexpr double kExactas[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12,
        1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (e >= 0 && e < static_cast<int>(std::size(kExactas)))
        return kExactas[e];
    return std::pow(10.0, e);
}

// Half a unit of the last of `decimales` decimals.
double mediaUnidad(int decimales)
{
    static constexpr double kMedias[] = {5e-1, 5e-2, 5e-3, 5e-4, 5e-5, 5e-6, 5e-7, 5e-8, 5e-9, 5e-10, 5e-11, 5e-12,
        5e-13, 5e-14, 5e-15, 5e-16, 5e-17, 5e-18, 5e-19, 5e-20, 5e-21, 5e-22, 5e-23};
    if (decimales >= 0 && decimales < static_cast<int>(std::size(kMedias)))
        return kMedias[decimales];
    return 0.5 / potenciaDeDiez(decimales);
}

} // namespace

namespace {

// A number in the field of `campo` is the sign (a negative zero and a negative rounded to zero keep
// theirs), at least one integer digit and the decimals with their point: it fits when, rounded to
// the decimals, it stays below 10^enteras, that is when it lies below that power less half a unit
// of the last decimal. 0 when the field has no room for an integer digit.
double limiteDe(const Campo& campo, bool negativo)
{
    const int decimales = campo.decimales;
    // Width 8 with 2 decimals leaves 5 integer digits for a positive number (limit 99999.995) and
    // 4 for a negative one (limit 9999.995).
    const int enteras = campo.largo - (negativo ? 1 : 0) - (decimales > 0 ? decimales + 1 : 0);
    if (enteras < 1)
        return 0;
    return potenciaDeDiez(enteras) - mediaUnidad(decimales);
}

// Only a number within rounding error of the limit needs its text to tell.
constexpr double kHolgura = 1e-12;

} // namespace

// Two comparisons settle nearly every value without formatting it. Within the narrow band around
// the limit, where rounding error could mislead them, the text that TextoNumero produces decides.
// Fields of a type other than 'N' accept any number.
bool CabeEnCampo(double valor, const Campo& campo)
{
    if (campo.tipo != 'N')
        return true;
    if (!std::isfinite(valor))
        return false;
    const double limite = limiteDe(campo, std::signbit(valor));
    if (limite == 0)
        return false;
    const double absoluto = std::fabs(valor);
    if (absoluto < limite * (1 - kHolgura))
        return true;
    if (absoluto > limite * (1 + kHolgura))
        return false;
    return !TextoNumero(valor, campo.largo, campo.decimales).empty();
}

// Bounds on the absolute value, for positive numbers first and negative ones second. Anything
// strictly below its bound fits; a value at or above it may still fit, which CabeEnCampo can tell.
// A field with no room for a digit gets 0, so nothing lies below it.
CotaCampo CotaDe(const Campo& campo)
{
    if (campo.tipo != 'N')
        return {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    return {limiteDe(campo, false) * (1 - kHolgura), limiteDe(campo, true) * (1 - kHolgura)};
}

double ValorGuardado(double valor, const Campo& campo)
{
    // llround takes halves away from zero, 2.5 to 3 and -2.5 to -3. The value must be finite and
    // within the range of long long, which is not checked here.
    if (campo.decimales == 0)
        return static_cast<double>(std::llround(valor));
    return tz::RoundedToDecimals(valor, campo.decimales);
}

namespace {

// A hash of the bytes of a table name, a zero byte and a field name in lower case.
constexpr std::size_t BaseHash = 14695981039346656037ull;
// This and the base above are the 64-bit FNV-1a constants, which assume a std::size_t of 64 bits.
constexpr std::size_t PrimoHash = 1099511628211ull;

template <bool EnMinusculas>
std::size_t hashBytes(std::size_t h, std::string_view bytes)
{
    // The cast to unsigned char keeps bytes above 127 from being sign-extended over the upper bits
    // of the hash.
    for (const char c : bytes)
        h = (h ^ static_cast<unsigned char>(EnMinusculas ? minuscula(c) : c)) * PrimoHash;
    return h;
}

// The zero byte keeps the table and field apart, so "ab" with "c" and "a" with "bc" feed different
// bytes. The view of length 1 over "" is the literal's own terminator.
std::size_t hashCampo(std::string_view tabla, std::string_view campo)
{
    return hashBytes<true>(hashBytes<false>(hashBytes<false>(BaseHash, tabla), std::string_view("", 1)), campo);
}

} // namespace

std::size_t CapacidadEsquemas::HashCampo::operator()(const Nombrado& n) const { return hashCampo(n.tabla, n.campo); }

// Must give the same hash as the overload for Nombrado, or lookups would miss stored keys.
// Splitting at the first zero byte recovers the two names.
std::size_t CapacidadEsquemas::HashCampo::operator()(const std::string& clave) const
{
    const std::size_t cero = clave.find('\0');
    return hashCampo(std::string_view(clave).substr(0, cero), std::string_view(clave).substr(cero + 1));
}

bool CapacidadEsquemas::IgualCampo::operator()(const Nombrado& n, const std::string& clave) const
{
    const std::string_view k = clave;
    const std::size_t t = n.tabla.size();
    // The size test comes first, so that k[t] and the field's range stay within the key. Just the
    // searched name is lowered, as stored keys already hold the field in lower case; table names
    // must match in case.
    return k.size() == t + 1 + n.campo.size() && k.substr(0, t) == n.tabla && k[t] == '\0'
        && std::equal(n.campo.begin(), n.campo.end(), k.begin() + static_cast<std::ptrdiff_t>(t + 1),
            [](char a, char b) { return minuscula(a) == b; });
}

CapacidadEsquemas::CapacidadEsquemas(const std::vector<EsquemaTabla>& esquemas)
{
    std::vector<std::string_view> vistas;
    for (const EsquemaTabla& e : esquemas) {
        // Of several schemas with the same componente, the first one counts and the rest are
        // skipped.
        if (std::find(vistas.begin(), vistas.end(), e.componente) != vistas.end())
            continue;
        vistas.push_back(e.componente);
        for (const Campo& c : e.campos) {
            std::string clave = e.componente;
            clave += '\0';
            std::transform(c.nombre.begin(), c.nombre.end(), std::back_inserter(clave), minuscula);
            // Stores the address of a field inside the caller's vector. A repeated field name
            // keeps its first entry.
            campos_.emplace(std::move(clave), &c);
        }
    }
}

// An unknown table or field throws instead of answering false, so false means the value itself
// does not fit.
bool CapacidadEsquemas::Cabe(std::string_view tabla, std::string_view campo, double valor) const
{
    const auto c = campos_.find(Nombrado { tabla, campo });
    if (c == campos_.end())
        throw std::logic_error("no field " + std::string(campo) + " in " + std::string(tabla));
    return CabeEnCampo(valor, *c->second);
}

namespace {

// Converts ASCII letters alone, whatever the locale; other bytes, such as those of accented
// letters, pass unchanged.
std::string mayusculas(std::string texto)
{
    std::transform(texto.begin(), texto.end(), texto.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return texto;
}

} // namespace

// Folder and name are joined as they are, so a folder must end in its separator. Project "P1" and
// suffix "NUD" give "P1_NUD.DBF" in the project folder.
std::string NombresTrabajo::Tabla(const EsquemaTabla& esquema) const
{
    if (esquema.comun())
        return carpetaPrograma + esquema.archivoComun;
    return carpetaProyecto + proyecto + "_" + esquema.sufijo + ".DBF";
}

// An empty result means the table has no index. Two schemas of one project with the same index
// name, even in different case, would get the same path.
std::string NombresTrabajo::Indice(const EsquemaTabla& esquema) const
{
    if (esquema.indice.empty())
        return std::string();
    // A project's indexes carry its name: two projects in one folder never rebuild each other's.
    if (esquema.comun())
        return carpetaPrograma + mayusculas(esquema.indice) + ".NDX";
    return carpetaProyecto + proyecto + "_" + mayusculas(esquema.indice) + ".NDX";
}

// Full paths, each table followed by its index if it has one; tables that are not archived are
// included.
std::vector<std::string> NombresTrabajo::ArchivosProyecto(const std::vector<EsquemaTabla>& esquemas) const
{
    std::vector<std::string> archivos;
    for (const EsquemaTabla& e : esquemas) {
        if (e.comun())
            continue;
        archivos.push_back(Tabla(e));
        if (!e.indice.empty())
            archivos.push_back(Indice(e));
    }
    return archivos;
}

std::vector<std::string> NombresTrabajo::NombresArchivados(const std::vector<EsquemaTabla>& esquemas) const
{
    std::vector<std::string> nombres;
    for (const EsquemaTabla& e : esquemas)
        if (e.archivada && !e.comun())
            nombres.push_back(proyecto + "_" + e.sufijo + ".DBF");
    return nombres;
}

} // namespace shared
