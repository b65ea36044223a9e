#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shared {

// Mechanics shared by the three programs' structure generators and older-release converters,
// which write a whole project text from a dialog's data or from an older release's input file.

// The three lines that open a generated or converted text: the program's first line, `rotulo`
// followed by the current date and time, and "* " with `guiones` dashes.
std::vector<std::string> CabeceraTexto(std::string_view primeraLinea, std::string_view rotulo, int guiones);

// Appends `nuevas` to `lineas`.
void Agrega(std::vector<std::string>& lineas, std::initializer_list<const char*> nuevas);

// Column comments of the sections the three programs' generated texts write alike.
inline constexpr const char* ComentarioAsignaM = "*  Barra  (Barra_Hasta) Nro_de_Material";
inline constexpr const char* ComentarioAsignaS = "*  Barra  (Barra_Hasta) Nro_de_Secci\xF3n";
inline constexpr const char* ComentarioCargasB = "*  Barra  (Barra_Hasta) Nro_de_Carga";
inline constexpr const char* ComentarioHipotesis = "* Nro (FE1) (FE2) (FE3) (FE4) (FE5) (FE6) (FE7) (FE8) (FE9)";

// A bar line of a generated plane structure: the number and nodes I and J in columns of 6, 9 and
// 9 characters.
std::string LineaBarra(int barra, int desde, int hasta);

// What a generated structure needs of the model, or what the model holds.
struct CuentasEstructura {
    long long nodos, barras, apoyos, semiBanda;
};

// Empty when a generated structure of `cuentas` fits `maximos`; otherwise why not, told of the
// structure `tamano` ("Un p\xF3rtico de 3 vanos y 2 pisos"); when only the band is too wide, that
// it has too many `demasiados` ("vanos") for the calculation.
std::string RechazoCapacidad(const std::string& tamano, const CuentasEstructura& cuentas,
    const CuentasEstructura& maximos, const char* demasiados);

// How a generated plane mesh writes its nodes and bars: the column comments of the two sections;
// under `rotuloFilas` the bars that join each row of nodes to the next, then under
// `rotuloColumnas` the bars along the rows from row `primeraFila` (0-based) on; the column comment
// of the restraints that follow.
struct Malla {
    const char* comentarioNodos;
    const char* comentarioBarras;
    int primeraFila;
    const char* rotuloFilas;
    const char* rotuloColumnas;
    const char* comentarioRestricciones;
};

// Empty when a generated structure of that many spans one way and the other fits the model, else
// why not.
using CapacidadMalla = std::string (*)(int vanos, int pisos);

// The opening lines of a plane mesh of spans `anchos` one way and `altos` the other: "Nodos" with
// a node at each edge of the spans, numbered row by row from 1, then "Barras" with the bars, the
// bars along the rows numbered after the others, and the header of "Restricciones ". Throws
// std::length_error with what `capacidad` says of that many spans when it is not empty.
std::vector<std::string> LineasMalla(
    CapacidadMalla capacidad, const std::vector<double>& anchos, const std::vector<double>& altos, const Malla& malla);

// The opening of a blank project text: the sections "Nodos" to "Asigna.S" under their column
// comments (those of nodes, bars, restraints, materials and sections given), without data, then a
// blank line.
std::vector<std::string> AbreBlanco(const char* nodos, const char* barras, const char* restricciones,
    const char* materiales, const char* secciones);

// The sections that give every bar material 1 and section 1 (`asignacion`, a line of both
// assignments), and the blank lines after them.
void AgregaAsignaciones(std::vector<std::string>& lineas, const std::string& asignacion);

// A restraint line of a generated text: node `nodo` held in its three directions.
std::string LineaApoyo(int nodo);

// Writes the project text (DirProyecto + NombreProyecto + the program's extension, replaced when
// it exists) with the generator's header under `primeraLinea` and the lines of `cuerpo`, and sets
// EstadoProyecto to 0. Throws std::runtime_error when the file cannot be written.
void GeneraTexto(std::string_view primeraLinea, const std::vector<std::string>& cuerpo);

// The numbers a generator's edit or grid cell takes, from `minimo` to `maximo`.
struct RangoDecimal {
    double minimo, maximo;
};

// A length the generators write (a span's width, a height): at least a hundredth of a metre, since
// the text gives coordinates two decimals and a shorter span would put two nodes at one point;
// at most a kilometre, so that the widest structure they make (60 spans) keeps its coordinates
// below 100000 m, within the nine characters of their columns, apart from the next field.
inline constexpr RangoDecimal RangoLongitud { 0.01, 1000.0 };

// A number typed into a generator's edit or grid cell, read as the check reads a plain number of
// the project text: "." the decimal point whatever the locale, a comma only between thousands
// ("1,500"), blanks around it. Empty when `texto` is such a number within `rango`, which goes to
// `valor`; else the Spanish message that refuses the field named `nombre`: a decimal comma told as
// the check tells it, a number out of the range with the range. `valor` is left as it was then:
// no value the user did not type ever takes its place.
std::string LeeDecimal(std::string_view nombre, std::string_view texto, RangoDecimal rango, double& valor);

// A whole number typed into a generator's count, read likewise: empty when `texto` is one from
// `minimo` to `maximo` (a sign before it and blanks around it allowed), which goes to `valor`;
// else the Spanish message that refuses the field named `nombre` and gives its range, whatever was
// typed. `valor` is left as it was then.
std::string LeeEntero(std::string_view nombre, std::string_view texto, int minimo, int maximo, int& valor);

// The name a message gives a field of a dialog: its label without the colon after it
// ("Ancho Vanos :" is "Ancho Vanos").
std::string NombreCampo(std::string_view rotulo);

// The edges of consecutive spans: 0, then each edge the one before plus the span's width.
std::vector<double> Bordes(const std::vector<double>& anchos);

// Writes the lines, each ended by CR LF, as the whole content of the file. The old content stays
// whole until the new one is complete: the text goes to a temporary file of the same folder that
// then replaces the file. Throws std::runtime_error with a Spanish message when it cannot.
void EscribeTexto(const std::string& ruta, const std::vector<std::string>& lineas);

// The lines of a text file as the editor loads them; throws std::runtime_error with a Spanish
// message when the file is missing or cannot be read.
std::vector<std::string> LeeLineas(const std::string& ruta);

// Whether a project text holds no more than a new project's: blank lines, the program's first
// line and the line with the date of creation.
bool EsTextoNuevo(const std::vector<std::string>& lineas, std::string_view primeraLinea);

// A sketch of the kind of structure a generator makes, as the dialog pictures it: its members as
// segments and its supports as points, in model coordinates (Z upwards; a plane structure lies in
// Y = 0 or Z = 0).
struct Boceto {
    struct Punto {
        double x = 0, y = 0, z = 0;
    };
    std::vector<std::pair<Punto, Punto>> barras;
    std::vector<Punto> apoyos;
};

// The sketches of the three kinds: a plane frame of three bays and three storeys on fixed feet, a
// plane grid of beams both ways on its border, and a double-layer space truss whose upper mesh is
// offset by half a bay and joined to the lower by diagonals, on the border of the lower mesh.
Boceto BocetoPortico();
Boceto BocetoEmparrillado();
Boceto BocetoEstero();

// What a program's structure generator dialog shows and does: a blank project or one kind of
// regular structure of n spans one way and m the other, each span's width editable.
struct DatosGenerador {
    std::string tipoEstructura;                  // the second choice, after "Proyecto en Blanco"
    Boceto boceto;                               // pictured while that choice is made
    std::string paginaDatos;                     // caption of the data page
    std::string rotuloVanos, rotuloPisos;        // the two counts
    int minVanos = 1, minPisos = 1;
    int maxVanos = 1, maxPisos = 1;
    int vanosInicial = 1, pisosInicial = 1;
    std::string rotuloAncho, rotuloAlto;         // the two default widths, RangoLongitud as the grids'
    std::string anchoInicial, altoInicial;       // as the edits show them first
    std::string cabeceraVanos[2], cabeceraPisos[2]; // header cells of the two width grids
    // Further numbers of the data page (in a group box when `grupo` is given), handed to the
    // writer in this order; refused out of `rango`.
    struct Entrada {
        std::string rotulo;
        std::string inicial;
        RangoDecimal rango;
        std::string grupo;
    };
    std::vector<Entrada> entradas;
    // Empty when the structure of that many spans fits the model, else why not (Spanish).
    std::function<std::string(int vanos, int pisos)> capacidad;
    std::function<std::vector<std::string>()> blanco;
    std::function<std::vector<std::string>(
        const std::vector<double>& anchos, const std::vector<double>& altos, const std::vector<double>& entradas)>
        estructura;
    // Writes the project text with the generator's header and the lines; sets the project state.
    std::function<void(const std::vector<std::string>& lineas)> genera;
};

// The lines of a generated plane mesh of spans `anchos` one way and `altos` the other.
using EscribeMalla = std::vector<std::string> (*)(const std::vector<double>& anchos, const std::vector<double>& altos);

// What a plane program's generator dialog names its own way: the kind of structure, its data
// page and its sketch; the two counts and the two default widths; the first header cells of the
// two width grids and the second one of the other.
struct RotulosMalla {
    const char* tipoEstructura;
    const char* paginaDatos;
    Boceto boceto;
    std::array<const char*, 2> cuentas;
    std::array<const char*, 2> anchos;
    std::array<const char*, 3> cabeceras;
};

// The generator dialog of the plane programs as far as they show it alike: up to 25 spans one way
// and 60 the other, 3 by 10 at first, 5.00 and 3.00 m wide, the blank project of `blanco`, the
// mesh that `capacidad` allows and `malla` writes (a plane mesh takes no further numbers), the
// project text written by `genera`, and the program's own `rotulos`.
DatosGenerador GeneradorPlano(std::function<std::vector<std::string>()> blanco,
    std::function<void(const std::vector<std::string>& lineas)> genera, CapacidadMalla capacidad, EscribeMalla malla,
    RotulosMalla rotulos);

// What a program's older-release converter dialog shows and does.
struct DatosConvertidor {
    std::string titulo; // caption
    std::string rotulo; // what is converted into what
    // Converts the project's older file into its text: false when the user kept the text.
    std::function<bool()> convierte;
};

// One line of an older-release text in the current language; `estado` is the section of the
// older text the converter stands in, 0 at the start, read and changed line by line.
using ConvierteLineaFn = std::function<std::string(std::string_view linea, int& estado)>;

// Sections of an older-release text (the programs' older releases shared one text form: counted
// sections headed NUMERO DE NODOS and a count, hinge marks after the bar data, loops written DESDE
// variable from HASTA to).
enum SeccionAntigua : int { SinSeccion = 0, SeccionVariables = 1, SeccionNodos = 2, SeccionBarras = 3, SeccionRestringidos = 4 };

// One line of an older-release text in the current language: variables, nodes, bars, restricted
// nodes and loops are written anew, section headers become keywords (`estado`, a SeccionAntigua,
// follows them), every other line becomes a "// " comment for the user to complete.
std::string ConvierteLineaAntigua(std::string_view line, int& estado);

class TAwkParser;

// How one program's older release wrote its text where the others differ: the data line of the
// current section in the current language (empty when the line is none), the two words of the
// line that ends a section, and whether tabs are blanks.
struct FormaAntigua {
    std::function<std::string(const TAwkParser& p, int estado)> datos;
    const char* fin1;
    const char* fin2;
    bool tabuladores;
};

// ConvierteLineaAntigua for an older text of that form.
std::string ConvierteLineaAntigua(std::string_view line, int& estado, const FormaAntigua& forma);

// What a converter needs: the files, the header of the converted text, the line conversion, and
// the first line of a new project text (a target holding only a new project's lines is replaced
// without asking).
struct Conversion {
    std::string origen;
    std::string destino;
    std::vector<std::string> cabecera;
    ConvierteLineaFn convierteLinea;
    std::string primeraLinea;
    std::string titulo; // caption of the question
};

// The converted text: the header, then one line per input line, the state starting at 0.
std::vector<std::string> ConvierteLineas(const Conversion& conversion, const std::vector<std::string>& entrada);

// Converts the older-release file into the project text and sets EstadoProyecto to 0. The source
// is read whole before the target is touched, so a missing or unreadable source throws
// std::runtime_error (a Spanish message) and leaves the target as it was. A target that already
// holds a project is replaced only when the user answers Yes to the question; false, with nothing
// written and the state unchanged, when the user answers No.
bool ConvierteArchivo(const Conversion& conversion);

// Converts the project's older-release file (DirProyecto + NombreProyecto + ".TXT") into the
// project text as ConvierteArchivo does, line by line through `convierteLinea`, under the header
// of a converted text: `primeraLinea` (also the first line of a new project text) and `rotulo`
// with the date. `titulo` is the caption of the question.
bool ConvierteProyectoAntiguo(std::string_view primeraLinea, std::string_view rotulo,
    ConvierteLineaFn convierteLinea, std::string titulo);

// The converter of a plane program named `programa` ("Kantra"), whose older release
// (`programa` + "_I") wrote the older text form as ConvierteLineaAntigua reads it: converts the
// project's older file into a project text whose first line is `primeraLinea`, as
// ConvierteProyectoAntiguo does.
bool ConvierteProyectoPlano(std::string_view primeraLinea, std::string_view programa);

// The converter dialog of that plane program, converting through `convierte`.
DatosConvertidor ConvertidorPlano(std::string_view programa, std::function<bool()> convierte);

} // namespace shared
