#pragma once

#include "structure/util/capacidad_tablas.h"
#include "structure/util/ultimo_calculo.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The description of one work table of a data module: its fields, its index, where its file lies
// and whether it goes into the project archive. The three programs describe their own tables with
// it; opening, emptying, packing and deleting work from these descriptions alone.
namespace shared {

struct Campo {
    std::string nombre; // lower case, as the table definitions write it
    char tipo = 'N';    // C N L
    uint8_t largo = 0;
    uint8_t decimales = 0;
    // How the grids show it.
    std::string etiqueta;
    std::string formato;        // picture of a number ("0.00")
    std::string valoresLogicos; // texts of true and false ("Si;No")
    int tag = 0;
    bool visible = true;
    // Tables of older releases lack it, and its empty value (0, false, blanks) is what those
    // releases did: such a table is still taken, the field empty. A field without this mark that
    // a table lacks makes the table unusable.
    bool opcional = false;
};

inline Campo CampoDe(std::string nombre, char tipo, uint8_t largo, uint8_t decimales)
{
    Campo c;
    c.nombre = std::move(nombre);
    c.tipo = tipo;
    c.largo = largo;
    c.decimales = decimales;
    return c;
}

inline Campo CampoN(std::string nombre, uint8_t largo, uint8_t decimales = 0)
{
    return CampoDe(std::move(nombre), 'N', largo, decimales);
}
inline Campo CampoC(std::string nombre, uint8_t largo) { return CampoDe(std::move(nombre), 'C', largo, 0); }
inline Campo CampoL(std::string nombre) { return CampoDe(std::move(nombre), 'L', 1, 0); }
// A user number reaches 65535: five digits, so a number of 10000 or more is never refused by its
// field nor written as asterisks. Results get the widest numeric field for the same reason.
inline constexpr uint8_t kNumeroUsuario = 5;
inline constexpr uint8_t kResultado = 20;

// The short names the programs' table definitions write their fields with.
namespace cortos {
inline Campo N(std::string nombre, uint8_t largo, uint8_t decimales = 0)
{
    return CampoN(std::move(nombre), largo, decimales);
}
inline Campo C(std::string nombre, uint8_t largo) { return CampoC(std::move(nombre), largo); }
inline Campo L(std::string nombre) { return CampoL(std::move(nombre)); }
} // namespace cortos

inline Campo Opcional(Campo c)
{
    c.opcional = true;
    return c;
}

// Fields named from..to after a prefix ("fac1".."fac9"; "pt01".."pt11" with two digits), all of
// one type.
void AgregaSerie(std::vector<Campo>& campos, const std::string& prefijo, int desde, int hasta, const Campo& modelo,
                 bool dosCifras = false);

// The names of a node's three values in one table, in the order the model keeps them.
using TresCampos = std::array<const char*, 3>;

struct CamposNodo {
    TresCampos restricciones, cedimientos, resortes, desplazamientos, reacciones;
};

// The plane programs name the third value after the frame's rotation, whatever it means to them.
inline constexpr CamposNodo kCamposPlanos{{"resx", "resy", "resg"}, {"cedx", "cedy", "cedg"},
    {"elax", "elay", "elag"}, {"defx", "defy", "defg"}, {"reax", "reay", "reag"}};
inline constexpr CamposNodo kCamposEspaciales{{"resx", "resy", "resz"}, {"cedx", "cedy", "cedz"},
    {"elax", "elay", "elaz"}, {"defx", "defy", "defz"}, {"reax", "reay", "reaz"}};

// When an index file is rebuilt on open.
enum class CreaIndice { NoEncontrado, Siempre, VerificaCabecera, Nunca };

// How a table keeps its records.
enum class ClaseTabla {
    Dbf,            // a table file, edited in place
    Virtual,        // held in memory, loaded from its file on open, written back on close after a change
    VirtualOrdenada // the same, kept in ascending order of a key
};

// The short names the programs' table definitions write their tables' kinds with.
namespace cortos {
inline constexpr ClaseTabla dbf = ClaseTabla::Dbf;
inline constexpr ClaseTabla vf = ClaseTabla::Virtual;
inline constexpr CreaIndice nunca = CreaIndice::Nunca;
inline constexpr CreaIndice verifica = CreaIndice::VerificaCabecera;
inline constexpr CreaIndice noEncontrado = CreaIndice::NoEncontrado;
} // namespace cortos

struct EsquemaTabla {
    std::string componente; // the data module's component name (TzNod)
    // Per-project tables: the file is <project>_<sufijo>.DBF in the project folder. Shared tables
    // (empty sufijo) lie in the program folder under archivoComun.
    std::string sufijo;
    std::string archivoComun;
    bool archivada = false;
    ClaseTabla clase = ClaseTabla::Dbf;
    bool ocultaBorrados = true;
    bool muestraProgreso = false; // the engine's progress window while the table is indexed or loaded
    CreaIndice creaIndice = CreaIndice::Nunca;
    std::string indice;      // index name without extension and folder ("CARCARG"); empty: none
    std::string claveIndice; // its key expression
    // A sorted virtual table keeps its records in ascending order of this field's stored text
    // (right-aligned numbers, so the byte order is the numeric order).
    std::string campoOrden;
    std::vector<Campo> campos;
    // Text fields computed for each record shown (their width is `largo`); not stored.
    std::vector<Campo> calculados;

    bool comun() const { return sufijo.empty(); }
    const Campo* campo(std::string_view nombre) const;
};

// A per-project table of a program; a table file (Dbf) hides its deleted records.
EsquemaTabla NuevaTabla(const char* componente, const char* sufijo, bool archivada, ClaseTabla clase,
    CreaIndice creaIndice, std::vector<Campo> campos);
EsquemaTabla ConIndice(EsquemaTabla e, const char* indice, const char* clave);
// A shared table of the program folder, never archived with a project.
EsquemaTabla Comun(EsquemaTabla e, const char* archivo);
// A table that shows its deleted records too.
EsquemaTabla ConBorrados(EsquemaTabla e);
// A table whose indexing or loading shows the engine's progress window.
EsquemaTabla ConProgreso(EsquemaTabla e);
// The same table without the named fields, for a program whose records lack them. Naming a field
// the schema lacks is a programming error (std::logic_error).
EsquemaTabla SinCampos(EsquemaTabla e, std::initializer_list<const char*> nombres);

// How the grids show the fields of a table. Naming a field the schema lacks is a programming
// error (std::logic_error).
Campo& BuscaCampo(EsquemaTabla& esquema, std::string_view nombre);
void Rotula(EsquemaTabla& esquema, std::string_view nombre, const char* etiqueta, const char* formato = "",
            const char* logicos = "");
void Formatea(EsquemaTabla& esquema, std::initializer_list<const char*> nombres, const char* picture);
// Tags 1, 2, ... in the order given: the default column order; a calculated field among them is
// named by its name too.
void Ordena(EsquemaTabla& esquema, std::initializer_list<const char*> nombres);
// Hides the fields from the grids.
void Oculta(EsquemaTabla& esquema, std::initializer_list<const char*> nombres);
// The restrictions, settlements and springs of a support table: the axes of the three values
// ("X", "Y", "G") and which of them are rotations.
void RotulaApoyos(EsquemaTabla& esquema, const CamposNodo& campos, const std::array<const char*, 3>& ejes,
    const std::array<bool, 3>& giros);
// The six dimensions of a concrete section (PAR1..PAR6), in metres.
void RotulaDimensiones(EsquemaTabla& esquema);
// The calculated label "Hip." of the result slot a record belongs to.
void AgregaEtiquetaHipotesis(EsquemaTabla& esquema);
// Only the fields with a caption are columns of a grid (the profile tables' list shows the type,
// the code and the description; the rest is its window's).
void MuestraSoloRotulados(EsquemaTabla& esquema);
// The caption of the slot's number itself (field HIPO).
void RotulaNumeroHipotesis(EsquemaTabla& esquema);

// The schemas of a program's tables, by the program's enumeration of them: all of them, one
// table's, and what they can hold. They are built once, on first use, by the program's
// ConstruyeEsquemas(Tabla), declared beside the enumeration.
template <class Tabla>
struct EsquemasDe {
    static const std::vector<EsquemaTabla>& Todos()
    {
        static const std::vector<EsquemaTabla> esquemas = ConstruyeEsquemas(Tabla{});
        return esquemas;
    }
    static const EsquemaTabla& De(Tabla tabla) { return Todos().at(static_cast<std::size_t>(tabla)); }
    static const CapacidadTablas& Capacidad();
};

// Field lines as the table components take them: "nodo, N, 4, 0".
std::vector<std::string> LineasCampos(const EsquemaTabla& esquema);

// The text a number takes in a field of that width and decimals ("." as decimal point, right
// aligned); empty when it does not fit, so that it is never written as asterisks.
std::string TextoNumero(double valor, uint8_t largo, uint8_t decimales);
bool CabeEnCampo(double valor, const Campo& campo);
// The magnitudes below which a number surely fits a field, by its sign, worked out once for rows
// filled by the thousand: a number below its bound fits, one at or above it (or not a number) is
// for CabeEnCampo to decide.
struct CotaCampo {
    double positivos = 0;
    double negativos = 0;
    // Both bounds are asked, which takes fewer steps than choosing one by the sign: a number of
    // either sign is always within the bound of the other, but a zero of a field whose bound of one
    // sign is 0, which is then decided exactly.
    bool Cabe(double valor) const { return valor < positivos && -valor < negativos; }
};
CotaCampo CotaDe(const Campo& campo);
// The number a number field gives back once `valor` (which fits it) is stored: rounded to its
// decimals as its text is, a whole number when it has none.
double ValorGuardado(double valor, const Campo& campo);
// ValorGuardado of one field, remembered for the last number asked: the loads of a hypothesis
// repeat their numbers from node to node, and rounding one costs far more than telling it from
// the last.
class GuardadoRecordado {
public:
    explicit GuardadoRecordado(const Campo& campo) : campo_(campo) {}
    double operator()(double valor)
    {
        return ultimo_.De({valor}, [&] { return ValorGuardado(valor, campo_); });
    }

private:
    const Campo& campo_;
    UltimoCalculo<double> ultimo_;
};

// What a program's tables can hold, as their schemas say. Naming a table or a field the schemas
// lack is a programming error (std::logic_error). A check asks for every value it reads: the
// fields are found through an index made once, not by passing over the schemas each time.
class CapacidadEsquemas : public CapacidadTablas {
public:
    explicit CapacidadEsquemas(const std::vector<EsquemaTabla>& esquemas);
    bool Cabe(std::string_view tabla, std::string_view campo, double valor) const override;

private:
    // A field as a check names it, its name in any case.
    struct Nombrado {
        std::string_view tabla;
        std::string_view campo;
    };
    // A field is kept under its table's component name, a zero byte and its name in lower case,
    // and found by the two names as asked, with no key made for each question.
    struct HashCampo {
        using is_transparent = void;
        std::size_t operator()(const Nombrado& n) const;
        std::size_t operator()(const std::string& clave) const;
    };
    struct IgualCampo {
        using is_transparent = void;
        bool operator()(const std::string& a, const std::string& b) const { return a == b; }
        bool operator()(const Nombrado& n, const std::string& clave) const;
        bool operator()(const std::string& clave, const Nombrado& n) const { return (*this)(n, clave); }
    };

    // The fields of the first table of each component name, the first field of each name.
    std::unordered_map<std::string, const Campo*, HashCampo, IgualCampo> campos_;
};

template <class Tabla>
const CapacidadTablas& EsquemasDe<Tabla>::Capacidad()
{
    static const CapacidadEsquemas capacidad(Todos());
    return capacidad;
}

// File names of one project's work files, always in full: <folder><project>_<suffix>.DBF and the
// project's own index files <folder><project>_<index>.NDX. Shared tables and their indexes lie in
// the program folder.
struct NombresTrabajo {
    std::string carpetaProyecto; // ends in "\" or "/"
    std::string proyecto;
    std::string carpetaPrograma;

    std::string Tabla(const EsquemaTabla& esquema) const;
    std::string Indice(const EsquemaTabla& esquema) const; // empty when the table has no index
    // Every file of this project that the tables of `esquemas` may leave behind: tables and indexes
    // of the per-project tables only.
    std::vector<std::string> ArchivosProyecto(const std::vector<EsquemaTabla>& esquemas) const;
    // The bare names of the archived tables, in table order.
    std::vector<std::string> NombresArchivados(const std::vector<EsquemaTabla>& esquemas) const;
};

} // namespace shared
