/*
 * Turns a chosen path into the two project globals, DirProyecto and NombreProyecto, and copies a
 * project text with uniform line ends. The copy is built in memory: the source's bytes are cut
 * into lines, joined again with CR LF and handed to platform::ReplaceFile in one piece. One suffix
 * test serves both the project name and the recognition of an older text.
 */
#include "structure/util/archivo_proyecto.h"

#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "structure/util/project_context.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace shared {

namespace {

// The name has to be longer than the extension, so a file called just ".TXT" does not match and
// cutting the extension never leaves an empty project name.
bool TerminaCon(std::string_view nombre, std::string_view extension)
{
    return nombre.size() > extension.size() &&
           platform::sameNameIgnoringCase(nombre.substr(nombre.size() - extension.size()), extension);
}

// Lines end at CR LF, LF or CR; a final line end opens no further line.
std::vector<std::string> Lineas(const std::string& bytes)
{
    std::vector<std::string> lineas;
    std::string actual;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lineas.push_back(std::move(actual));
            actual.clear();
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            actual += c;
        }
    }
    // Only a last line without a line end is still pending here; "a\r\n\r\nb" gives "a", "" and
    // "b", and empty input gives no lines.
    if (!actual.empty())
        lineas.push_back(std::move(actual));
    return lineas;
}

} // namespace

bool EsTextoAnterior(std::string_view path)
{
    return TerminaCon(path.substr(path.find_last_of("\\/") + 1), ".TXT");
}

void TomaArchivoProyecto(std::string_view path)
{
    const std::size_t corte = path.find_last_of("\\/");
    std::string nombre(corte == std::string_view::npos ? path : path.substr(corte + 1));
    std::string carpeta(corte == std::string_view::npos ? std::string_view() : path.substr(0, corte + 1));
    for (char& c : carpeta)
        if (c == '/')
            c = '\\';
    // Both extensions are cut by the length of textExtension, which therefore has to be as long as
    // ".TXT".
    if (TerminaCon(nombre, ".TXT") || TerminaCon(nombre, ThisProgram.textExtension))
        nombre.erase(nombre.size() - ThisProgram.textExtension.size());
    DirProyecto = carpeta;
    NombreProyecto = nombre;
}

bool CopiaTexto(const std::string& origen, const std::string& destino, std::string* error)
{
    std::string bytes;
    {
        // The stream lives only in this block, so the source is closed before ReplaceFile writes,
        // which matters when both paths name the same file.
        std::ifstream in(platform::systemPath(origen), std::ios::binary);
        if (in)
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.is_open() || in.bad()) {
            if (error)
                *error = "No se pudo leer el texto del proyecto " + platform::displayPath(origen);
            return false;
        }
    }
    std::string copia;
    for (const std::string& linea : Lineas(bytes))
        copia += linea + "\r\n";
    if (const int err = platform::ReplaceFile(platform::resolvePath(destino), copia)) {
        if (error)
            *error = platform::FileFailureText("No se pudo copiar el texto del proyecto en "
                + platform::displayPath(destino), err);
        return false;
    }
    return true;
}

} // namespace shared
