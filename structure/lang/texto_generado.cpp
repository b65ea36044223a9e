/*
 * Builds project texts as lists of lines and stores them: converted from an older layout,
 * generated as a mesh of nodes and bars, or left as blank section headings to fill in. A
 * conversion runs from LeeLineas through a line converter that carries the current section along,
 * and ends in EscribeTexto; a generated text takes the same last step. Both then set the shared
 * EstadoProyecto to 0, after the write, so a failed write leaves it alone. File failures are
 * thrown as runtime_error, while bad form input and exceeded capacity come back as a message,
 * empty when there is nothing to object to. The sketches at the end are fixed drawings made of
 * bars and supports.
 */
#include "structure/lang/texto_generado.h"

#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "structure/lang/campos.h"
#include "structure/lang/lineas.h"
#include "structure/util/awk_parser.h"
#include "structure/util/formatting.h"
#include "structure/util/project_context.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace shared {

namespace {

// Trims spaces but not tabs. The result is a view into the argument, so it must not outlive the
// text it was taken from.
std::string_view SinBlancos(std::string_view texto)
{
    const std::size_t inicio = texto.find_first_not_of(' ');
    if (inicio == std::string_view::npos)
        return {};
    const std::size_t fin = texto.find_last_not_of(' ');
    return texto.substr(inicio, fin - inicio + 1);
}

// A blank line, the given first line or a "* Creado : " stamp holds no work of the user. The "*
// Generado : " stamp that GeneraTexto writes is not in this list, so a generated text counts as
// one with content.
bool EsLineaNueva(std::string_view linea, std::string_view primeraLinea)
{
    const std::string_view limpia = SinBlancos(linea);
    return limpia.empty() || limpia == SinBlancos(primeraLinea) || limpia.starts_with("* Creado : ");
}

// Rewrites one data row of the section in `estado`, choosing by the number of fields. An empty
// result means that the row has no known shape there, and ConvierteLineaAntigua then keeps the
// line as a comment.
std::string DatosDeSeccion(const TAwkParser& p, int estado)
{
    const int nf = p.NF;
    const std::string f1 = p.Field(1);
    switch (estado) {
    case SeccionVariables:
        // A heading that starts with NUMERO can have as many fields as a data row, so the first
        // word has to rule it out here and in the nodes section.
        if (f1 != "NUMERO" && nf == 2)
            return JuntaColumnas({ f1, p.Field(2) });
        break;
    case SeccionNodos:
        if (f1 != "NUMERO" && nf == 3)
            return JuntaColumnas({ f1, p.Field(2), p.Field(3) });
        if (f1 != "NUMERO" && nf == 4) // any fourth field marks a hinged node
            return JuntaColumnas({ f1, p.Field(2), p.Field(3), "1" });
        break;
    case SeccionBarras:
        if (f1 == "NODOS")
            break;
        if (nf == 3)
            return JuntaColumnas({ f1, p.Field(2), p.Field(3) });
        // The mark becomes two flags: a row 5 1 2 RI gives the fields 5, 1, 2, 1, 0, and RIF sets
        // both flags. With any other mark the row falls through to the empty result and ends up as
        // a comment.
        if (nf == 4) {
            const std::string marca = p.Field(4);
            if (marca == "RI")
                return JuntaColumnas({ f1, p.Field(2), p.Field(3), "1", "0" });
            if (marca == "RF")
                return JuntaColumnas({ f1, p.Field(2), p.Field(3), "0", "1" });
            if (marca == "RIF")
                return JuntaColumnas({ f1, p.Field(2), p.Field(3), "1", "1" });
        }
        break;
    case SeccionRestringidos:
        if (f1 != "NODOS" && nf == 4)
            return JuntaColumnas({ f1, p.Field(2), p.Field(3), p.Field(4) });
        break;
    default:
        break;
    }
    return {};
}

} // namespace

// Uses the default form: tabs count as blanks, and a line starting NODOS CON closes the section.
std::string ConvierteLineaAntigua(std::string_view line, int& estado)
{
    return ConvierteLineaAntigua(line, estado, { DatosDeSeccion, "NODOS", "CON", true });
}

// Converts one line. `estado` goes in as the section left by the previous lines and comes out as
// the one for the next, so lines must be passed in order with the same variable, starting from 0.
// The result is settled in layers: a data row or a comment first, then a loop or a section heading
// may replace it.
std::string ConvierteLineaAntigua(std::string_view line, int& estado, const FormaAntigua& forma)
{
    std::string limpia(line);
    if (forma.tabuladores)
        std::replace(limpia.begin(), limpia.end(), '\t', ' ');
    limpia = SacaNumerales(limpia);
    TAwkParser p;
    p.SetLine(limpia);
    // Blank lines and lines starting with an asterisk go through without becoming comments, and do
    // not touch `estado`. The field count is tested first so that front() is not called on an
    // empty string.
    if (p.NF == 0 || limpia.front() == '*')
        return limpia;

    const std::string comentario = "// " + limpia;
    // The row is read with the section in force before this line; a heading below changes `estado`
    // for the lines that follow.
    std::string resultado = forma.datos(p, estado);
    if (resultado.empty())
        resultado = comentario;

    const std::string f1 = p.Field(1);
    const std::string f2 = p.Field(2);
    // The fourth field is dropped, whatever it says: of DESDE I 1 x 5 remains "Loop I 1 5". This
    // applies in any section.
    if (f1 == "DESDE" && p.NF == 5)
        resultado = "Loop " + f2 + " " + p.Field(3) + " " + p.Field(5);

    if (f1 == "NUMERO" && f2 == "DE") {
        const std::string f3 = p.Field(3);
        if (f3 == "VARIABLES") {
            resultado = "Variables";
            // From here on, rows with two fields are taken as variables, until another heading
            // changes the section.
            estado = SeccionVariables;
        } else if (f3 == "NODOS" && p.NF < 5) {
            // A NUMERO DE NODOS line with five or more fields does not get here, so it opens no
            // section and the current one stays in force.
            resultado = "Nodos";
            estado = SeccionNodos;
        } else if (f3 == "BARRAS") {
            resultado = "Barras";
            estado = SeccionBarras;
        }
    } else if (f1 == "NODOS" && f2 == "RESTRINGIDOS") {
        resultado = "Restricciones";
        estado = SeccionRestringidos;
    } else if (f1 == forma.fin1 && f2 == forma.fin2) {
        // Ends the section; the line itself, even one shaped like the section's data, stays a comment.
        resultado = comentario;
        estado = SinSeccion;
    }
    return resultado;
}

// The three opening lines of a text: its first line, the label with the current date and time, and
// a rule of dashes. `guiones` must not be negative, because the cast would turn it into a huge
// length.
std::vector<std::string> CabeceraTexto(std::string_view primeraLinea, std::string_view rotulo, int guiones)
{
    return { std::string(primeraLinea), std::string(rotulo) + FechaHoraActual(),
        "* " + std::string(static_cast<std::size_t>(guiones), '-') };
}

// Each pointer becomes a std::string, so none may be null; this also binds the comment texts that
// callers pass through from their own parameters.
void Agrega(std::vector<std::string>& lineas, std::initializer_list<const char*> nuevas)
{
    for (const char* linea : nuevas)
        lineas.emplace_back(linea);
}

std::string LineaBarra(int barra, int desde, int hasta)
{
    return FormatoEntero("6", barra) + FormatoEntero("9", desde) + FormatoEntero("9", hasta);
}

// Returns the first limit exceeded, or an empty string when the structure fits. A count equal to
// its maximum is accepted. Nodes and bars are checked together and come first, so a structure that
// is too big in several ways is reported by its size.
std::string RechazoCapacidad(const std::string& tamano, const CuentasEstructura& cuentas,
    const CuentasEstructura& maximos, const char* demasiados)
{
    if (cuentas.nodos > maximos.nodos || cuentas.barras > maximos.barras)
        return tamano + " tiene " + std::to_string(cuentas.nodos) + " nodos y " + std::to_string(cuentas.barras)
            + " barras; la estructura admite hasta " + std::to_string(maximos.nodos) + " nodos y "
            + std::to_string(maximos.barras) + " barras";
    if (cuentas.apoyos > maximos.apoyos)
        return tamano + " tiene " + std::to_string(cuentas.apoyos) + " nodos restringidos; la estructura admite hasta "
            + std::to_string(maximos.apoyos);
    if (cuentas.semiBanda > maximos.semiBanda)
        return tamano + " tiene demasiados " + demasiados + " para el c\xE1lculo";
    return {};
}

// Gives the body alone, with one comment line under each heading; the opening lines come from
// CabeceraTexto.
std::vector<std::string> AbreBlanco(const char* nodos, const char* barras, const char* restricciones,
    const char* materiales, const char* secciones)
{
    std::vector<std::string> lineas;
    Agrega(lineas, { "", "Nodos", nodos, "" });
    Agrega(lineas, { "Barras", barras, "" });
    Agrega(lineas, { "Restricciones ", restricciones, "" });
    Agrega(lineas, { "Materiales", materiales, "" });
    Agrega(lineas, { "Secciones", secciones, "" });
    Agrega(lineas, { "Asigna.M", ComentarioAsignaM, "" });
    Agrega(lineas, { "Asigna.S", ComentarioAsignaS, "", "" });
    return lineas;
}

// Writes a rectangular mesh, numbering nodes from 1 along each row and then row by row. Widths 5,
// 5, 5 and heights 3, 3 give 4 columns and 3 rows, so 12 nodes, with node 5 above node 1. The list
// stops inside the Restricciones section: the caller has to add its supports next, before any
// other section.
std::vector<std::string> LineasMalla(
    CapacidadMalla capacidad, const std::vector<double>& anchos, const std::vector<double>& altos, const Malla& malla)
{
    // The capacity is asked with the numbers of spans, not of nodes, and before any line is built,
    // so a mesh that is too large costs nothing but the exception.
    const std::string rechazo = capacidad(static_cast<int>(anchos.size()), static_cast<int>(altos.size()));
    if (!rechazo.empty())
        throw std::length_error(rechazo);
    const std::vector<double> x = Bordes(anchos);
    const std::vector<double> y = Bordes(altos);
    const int columnas = static_cast<int>(x.size());
    const int filas = static_cast<int>(y.size());
    std::vector<std::string> lineas;
    Agrega(lineas, { "", "Nodos", malla.comentarioNodos });
    for (int r = 1; r <= filas; ++r)
        for (int c = 1; c <= columnas; ++c)
            lineas.push_back(FormatoEntero("6", c + columnas * (r - 1)) + FormatoReal("9.2", x[c - 1])
                + FormatoReal("9.2", y[r - 1]));
    Agrega(lineas, { "", "Barras", malla.comentarioBarras, malla.rotuloFilas });
    for (int r = 1; r < filas; ++r)
        for (int c = 1; c <= columnas; ++c) {
            // A bar between rows takes the number of the node it starts from. With 4 columns, bar
            // 1 joins nodes 1 and 5, and 3 rows use up numbers 1 to 8.
            const int e = c + columnas * (r - 1);
            lineas.push_back(LineaBarra(e, e, e + columnas));
        }
    Agrega(lineas, { "", malla.rotuloColumnas });
    // Here r counts rows from 0, unlike the loops above. Starting at primeraFila = 1 leaves the
    // first row without bars along it, and 0 includes them.
    for (int r = malla.primeraFila; r < filas; ++r)
        for (int c = 1; c < columnas; ++c) {
            const int desde = columnas * r + c;
            // Numbering goes on after the bars between rows, without gaps whatever primeraFila is.
            // With 4 columns, 3 rows and primeraFila 1, the first bar is 4 * 2 + 0 + 1 = 9,
            // joining nodes 5 and 6, and the last is 8 + 3 + 3 = 14, joining 11 and 12.
            const int numero = columnas * (filas - 1) + (columnas - 1) * (r - malla.primeraFila) + c;
            lineas.push_back(LineaBarra(numero, desde, desde + 1));
        }
    Agrega(lineas, { "", "Restricciones ", malla.comentarioRestricciones });
    return lineas;
}

// The same line serves both sections, so it must be valid as an assignment of materials and of
// sections alike.
void AgregaAsignaciones(std::vector<std::string>& lineas, const std::string& asignacion)
{
    Agrega(lineas, { "Asigna.M", ComentarioAsignaM });
    lineas.push_back(asignacion);
    Agrega(lineas, { "", "Asigna.S", ComentarioAsignaS });
    lineas.push_back(asignacion);
    Agrega(lineas, { "", "" });
}

std::string LineaApoyo(int nodo)
{
    return FormatoEntero("7", nodo) + FormatoEntero("5", 1) + FormatoEntero("5", 1) + FormatoEntero("5", 1);
}

// Replaces the project text without asking, unlike ConvierteArchivo; any question to the user has
// to come before this call.
void GeneraTexto(std::string_view primeraLinea, const std::vector<std::string>& cuerpo)
{
    std::vector<std::string> texto = CabeceraTexto(primeraLinea, "* Generado : ", 36);
    texto.insert(texto.end(), cuerpo.begin(), cuerpo.end());
    EscribeTexto(ArchivoTextoProyecto(), texto);
    EstadoProyecto = 0;
}

// Fills in the form data shared by the plane generators; what differs between them comes in
// through the callbacks and `rotulos`.
DatosGenerador GeneradorPlano(std::function<std::vector<std::string>()> blanco,
    std::function<void(const std::vector<std::string>& lineas)> genera, CapacidadMalla capacidad, EscribeMalla malla,
    RotulosMalla rotulos)
{
    DatosGenerador d;
    d.tipoEstructura = rotulos.tipoEstructura;
    d.boceto = std::move(rotulos.boceto);
    d.paginaDatos = rotulos.paginaDatos;
    d.rotuloVanos = rotulos.cuentas[0];
    d.rotuloPisos = rotulos.cuentas[1];
    d.rotuloAncho = rotulos.anchos[0];
    d.rotuloAlto = rotulos.anchos[1];
    d.cabeceraVanos[0] = rotulos.cabeceras[0];
    d.cabeceraPisos[0] = rotulos.cabeceras[1];
    d.cabeceraPisos[1] = rotulos.cabeceras[2];
    // Limits on each count by itself. A LineasMalla mesh at both limits would have 26 * 61 = 1586
    // nodes, so `capacidad` is still needed to judge the combination.
    d.maxVanos = 25;
    d.maxPisos = 60;
    d.vanosInicial = 3;
    d.pisosInicial = 10;
    d.anchoInicial = "5.00";
    d.altoInicial = "3.00";
    d.cabeceraVanos[1] = "Ancho [m]";
    d.capacidad = capacidad;
    d.blanco = std::move(blanco);
    // The third list is ignored, since a plane mesh needs just widths and heights. `malla` is
    // captured by value because the callback outlives this call.
    d.estructura = [malla](const std::vector<double>& anchos, const std::vector<double>& altos,
                       const std::vector<double>&) { return malla(anchos, altos); };
    d.genera = std::move(genera);
    return d;
}

// Returns an empty string and sets `valor` on success; otherwise returns the message for the user
// and leaves `valor` as it was.
std::string LeeDecimal(std::string_view nombre, std::string_view texto, RangoDecimal rango, double& valor)
{
    const std::string_view campo = SinBlancos(texto);
    if (campo.empty())
        return std::string(nombre) + ": escriba un n\xFAmero";
    // The check reads its fields with their commas between thousands taken out and in upper case.
    std::string numero = QuitaComas(campo);
    for (char& c : numero)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    const std::string citado = std::string(nombre) + " \"" + std::string(campo) + "\": ";
    double leido = 0.0;
    // A comma still present here did not separate thousands: "1,500" has become 1500, but "1,5"
    // keeps its comma and gets the specific reason from MotivoComa.
    if (!EsNumeroSimple(numero, &leido))
        return citado + (numero.find(',') != std::string::npos ? MotivoComa(numero) : "no es un n\xFAmero");
    // Both limits are accepted. Written as a negation so that a NaN, for which both comparisons
    // are false, would be refused too.
    if (!(leido >= rango.minimo && leido <= rango.maximo))
        return citado + "escriba un n\xFAmero de " + FormatoDosDecimales(rango.minimo) + " a "
            + FormatoDosDecimales(rango.maximo);
    valor = leido;
    return {};
}

// Same contract as LeeDecimal, but strict about form: "5.0" is refused because reading stops at
// the point. One message, naming the range, covers every kind of error.
std::string LeeEntero(std::string_view nombre, std::string_view texto, int minimo, int maximo, int& valor)
{
    const std::string_view campo = SinBlancos(texto);
    const std::string rango
        = "escriba un n\xFAmero entero de " + std::to_string(minimo) + " a " + std::to_string(maximo);
    if (campo.empty())
        return std::string(nombre) + ": " + rango;
    std::string_view cifras = campo;
    if (cifras.starts_with('+'))
        cifras.remove_prefix(1); // from_chars takes a minus sign only
    // Read in a wider type than the result, so that 3000000000 is compared with the range instead
    // of being cut to an int. Numbers too long even for this type come back as an error from
    // from_chars.
    long long leido = 0;
    const auto [fin, error] = std::from_chars(cifras.data(), cifras.data() + cifras.size(), leido);
    // The last condition refuses "+-7", which would read as -7 once its plus sign has been
    // removed.
    const bool entero = error == std::errc() && fin == cifras.data() + cifras.size()
        && !(campo.starts_with('+') && cifras.starts_with('-'));
    if (!entero || leido < minimo || leido > maximo)
        return std::string(nombre) + " \"" + std::string(campo) + "\": " + rango;
    valor = static_cast<int>(leido);
    return {};
}

// Turns a form label into the name used in messages: "Ancho :" gives "Ancho". The second trim
// removes blanks that stood before the colon.
std::string NombreCampo(std::string_view rotulo)
{
    std::string_view nombre = SinBlancos(rotulo);
    if (nombre.ends_with(':'))
        nombre = SinBlancos(nombre.substr(0, nombre.size() - 1));
    return std::string(nombre);
}

// Running sums from 0, one more than the widths: 5, 5, 4 gives 0, 5, 10, 14. An empty list gives
// the single edge 0.
std::vector<double> Bordes(const std::vector<double>& anchos)
{
    std::vector<double> bordes { 0.0 };
    for (double ancho : anchos)
        bordes.push_back(bordes.back() + ancho);
    return bordes;
}

// The whole text is put together first and handed over in one call. The last line also ends in CR
// LF.
void EscribeTexto(const std::string& ruta, const std::vector<std::string>& lineas)
{
    std::string texto;
    for (const std::string& linea : lineas)
        texto += linea + "\r\n";
    if (const int err = platform::ReplaceFile(platform::resolvePath(ruta), texto))
        throw std::runtime_error(platform::FileFailureText("No se puede crear el archivo "
            + platform::displayPath(ruta), err));
}

// Opened in binary so that line ends and accented bytes reach TextoLineas unchanged.
std::vector<std::string> LeeLineas(const std::string& ruta)
{
    std::ifstream entrada(platform::systemPath(ruta), std::ios::binary);
    if (!entrada)
        throw std::runtime_error("No se encuentra el archivo " + platform::displayPath(ruta));
    std::string bytes((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
    if (entrada.bad())
        throw std::runtime_error("No se puede leer el archivo " + platform::displayPath(ruta));
    return TextoLineas(bytes).Lineas();
}

// True for an empty list as well. A single line with content is enough to make it false.
bool EsTextoNuevo(const std::vector<std::string>& lineas, std::string_view primeraLinea)
{
    for (const std::string& linea : lineas)
        if (!EsLineaNueva(linea, primeraLinea))
            return false;
    return true;
}

// `estado` is declared outside the loop because a heading decides how the rows after it are read.
// Each input line gives one output element, placed after the header.
std::vector<std::string> ConvierteLineas(const Conversion& conversion, const std::vector<std::string>& entrada)
{
    std::vector<std::string> salida = conversion.cabecera;
    int estado = 0;
    for (const std::string& linea : entrada)
        salida.push_back(conversion.convierteLinea(linea, estado));
    return salida;
}

// Reads the .TXT file with the project's name and writes to the project text, so DirProyecto and
// NombreProyecto must be set beforehand. Returns false if the user declines to replace an existing
// text.
bool ConvierteProyectoAntiguo(std::string_view primeraLinea, std::string_view rotulo,
    ConvierteLineaFn convierteLinea, std::string titulo)
{
    Conversion conversion;
    conversion.origen = DirProyecto + NombreProyecto + ".TXT";
    conversion.destino = ArchivoTextoProyecto();
    conversion.cabecera = CabeceraTexto(primeraLinea, rotulo, 42);
    conversion.convierteLinea = std::move(convierteLinea);
    conversion.primeraLinea = std::string(primeraLinea);
    conversion.titulo = std::move(titulo);
    return ConvierteArchivo(conversion);
}

namespace {

std::string TituloConversionPlano(std::string_view programa)
{
    return "Conversi\xF3n " + std::string(programa) + "_I";
}

} // namespace

bool ConvierteProyectoPlano(std::string_view primeraLinea, std::string_view programa)
{
    const std::string rotulo = "* Convertido de " + std::string(programa) + "_I : ";
    // The lambda selects the overload with the default form.
    const auto convierteLinea = [](std::string_view linea, int& estado) { return ConvierteLineaAntigua(linea, estado); };
    return ConvierteProyectoAntiguo(primeraLinea, rotulo, convierteLinea, TituloConversionPlano(programa));
}

DatosConvertidor ConvertidorPlano(std::string_view programa, std::function<bool()> convierte)
{
    const std::string nombre(programa);
    return { TituloConversionPlano(programa), "Conversi\xF3n archivos " + nombre + "_I  a " + nombre + " Windows",
        std::move(convierte) };
}

// Returns false, with the destination and EstadoProyecto untouched, when the user does not
// confirm; file failures are thrown.
bool ConvierteArchivo(const Conversion& conversion)
{
    // The source is read before the question, so that nobody is asked to replace a project when
    // there is nothing to convert.
    const std::vector<std::string> entrada = LeeLineas(conversion.origen);
    std::error_code ec;
    // With the error code overload, a failed query counts as no existing file instead of throwing.
    // An existing text that is still new is replaced without asking.
    if (std::filesystem::exists(platform::systemPath(conversion.destino), ec)
        && !EsTextoNuevo(LeeLineas(conversion.destino), conversion.primeraLinea)) {
        const int respuesta = platform::messageBoxService().show(
            "Ya existe el proyecto " + platform::displayPath(conversion.destino)
                + ".\n\xBF" "Desea reemplazarlo por el convertido?",
            conversion.titulo, platform::MbYesNo | platform::MbIconQuestion);
        if (respuesta != platform::IdYes)
            return false;
    }
    EscribeTexto(conversion.destino, ConvierteLineas(conversion, entrada));
    EstadoProyecto = 0;
    return true;
}

// Elevation of a frame in the XZ plane: 4 columns and 3 beams, each drawn as one line over its
// full length, with a support under each column.
Boceto BocetoPortico()
{
    constexpr int vanos = 3, pisos = 3;
    Boceto b;
    for (int i = 0; i <= vanos; ++i) {
        b.barras.push_back({{double(i), 0, 0}, {double(i), 0, double(pisos)}});
        b.apoyos.push_back({double(i), 0, 0});
    }
    for (int k = 1; k <= pisos; ++k)
        b.barras.push_back({{0, 0, double(k)}, {double(vanos), 0, double(k)}});
    return b;
}

// Plan of a grillage at height 0: 4 lines along X and 5 along Y. Of the 20 crossings, the 14 on
// the edge get a support and the 6 inside do not.
Boceto BocetoEmparrillado()
{
    constexpr int tramosX = 4, tramosY = 3;
    Boceto b;
    for (int j = 0; j <= tramosY; ++j)
        b.barras.push_back({{0, double(j), 0}, {double(tramosX), double(j), 0}});
    for (int i = 0; i <= tramosX; ++i)
        b.barras.push_back({{double(i), 0, 0}, {double(i), double(tramosY), 0}});
    for (int j = 0; j <= tramosY; ++j)
        for (int i = 0; i <= tramosX; ++i)
            if (i == 0 || j == 0 || i == tramosX || j == tramosY)
                b.apoyos.push_back({double(i), double(j), 0});
    return b;
}

// Two square grids joined by diagonals: 8 lines below, 6 lines above shifted half a cell, and 9 *
// 4 = 36 diagonals. Supports go on the 12 edge crossings of the lower grid.
Boceto BocetoEstero()
{
    constexpr int tramos = 3;
    constexpr double altura = 0.8;
    Boceto b;
    for (int k = 0; k <= tramos; ++k) {
        b.barras.push_back({{0, double(k), 0}, {double(tramos), double(k), 0}});
        b.barras.push_back({{double(k), 0, 0}, {double(k), double(tramos), 0}});
    }
    for (int k = 0; k < tramos; ++k) {
        const double c = k + 0.5;
        b.barras.push_back({{0.5, c, altura}, {tramos - 0.5, c, altura}});
        b.barras.push_back({{c, 0.5, altura}, {c, tramos - 0.5, altura}});
    }
    for (int j = 0; j < tramos; ++j)
        for (int i = 0; i < tramos; ++i) {
            // Each upper node stands over the centre of a lower cell and is joined to its four
            // corners: the one at (0.5, 0.5) goes to (0, 0), (1, 0), (0, 1) and (1, 1).
            const Boceto::Punto arriba{i + 0.5, j + 0.5, altura};
            for (const auto& [di, dj] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
                b.barras.push_back({arriba, {double(i + di), double(j + dj), 0}});
        }
    for (int j = 0; j <= tramos; ++j)
        for (int i = 0; i <= tramos; ++i)
            if (i == 0 || j == 0 || i == tramos || j == tramos)
                b.apoyos.push_back({double(i), double(j), 0});
    return b;
}

} // namespace shared
