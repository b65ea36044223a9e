/*
 * Turns the raw bytes of a project text into lines in the program's code page and keeps account of
 * what that changed. LeeTextoProyecto reads the file and passes its bytes to DecodificaTexto,
 * which splits them directly unless they are multibyte UTF-8; in that case it converts line by
 * line and notes each lost character in a ConversionTexto. AvisosConversion later turns that
 * record into messages for the user.
 */
#include "frame/lang/lineas.h"

#include "platform/core/code_page.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace frame {

// A line is cut whole at its end and made once; only a line that holds a tab is gone over again.
TextoLineas::TextoLineas(std::string_view bytes)
{
    // Room for one line per LF and a last one without an end. Lone CRs also end lines, so this is
    // a first guess and not a limit.
    lineas_.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    std::size_t inicio = 0;
    while (inicio < bytes.size()) {
        std::size_t fin = inicio;
        bool tabulada = false;
        for (; fin < bytes.size() && bytes[fin] != '\r' && bytes[fin] != '\n'; ++fin)
            tabulada |= bytes[fin] == '\t';
        std::string& linea = lineas_.emplace_back(bytes.substr(inicio, fin - inicio));
        if (tabulada)
            std::replace(linea.begin(), linea.end(), '\t', ' ');
        // CR LF is one line end, a lone CR or LF another: "e\r\n\r\nf" gives "e", "" and "f". An
        // end on the last bytes opens no further line, so "x\r\n" is one line.
        const bool crlf = fin + 1 < bytes.size() && bytes[fin] == '\r' && bytes[fin + 1] == '\n';
        inicio = fin + (crlf ? 2 : 1);
    }
}

TextoLineas::TextoLineas(std::vector<std::string> lineas) : lineas_(std::move(lineas))
{
    for (auto& linea : lineas_)
        for (auto& c : linea)
            if (c == '\t')
                c = ' ';
}

TextoLineas DecodificaTexto(std::string_view bytes, ConversionTexto& conversion)
{
    // A record reused from an earlier text must not keep its lost characters.
    conversion = ConversionTexto();
    if (!platform::isMultibyteUtf8(bytes))
        return TextoLineas(bytes);
    conversion.desdeUtf8 = true;
    constexpr std::string_view MarcaOrden = "\xEF\xBB\xBF";
    // The mark is no part of the text; left in, it would be converted as the start of the first
    // line.
    if (bytes.starts_with(MarcaOrden))
        bytes.remove_prefix(MarcaOrden.size());
    // Line ends are single bytes in both encodings: the lines are cut first, then converted.
    std::vector<std::string> lineas = TextoLineas(bytes).Lineas();
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        std::vector<char32_t> faltan;
        lineas[i] = platform::utf8ToAnsi(lineas[i], faltan);
        // Lines are counted from 1 here, as the messages print them.
        for (const char32_t c : faltan)
            conversion.perdidos.push_back({ i + 1, c });
    }
    return TextoLineas(std::move(lineas));
}

std::vector<std::string> AvisosConversion(const ConversionTexto& conversion)
{
    std::vector<std::string> avisos;
    if (!conversion.desdeUtf8)
        return avisos;
    avisos.push_back("El texto estaba escrito en UTF-8: se convirti\xF3 al juego de caracteres del programa "
                     "(Windows-1252) y as\xED se grabar\xE1.");
    for (const ConversionTexto::Perdido& p : conversion.perdidos) {
        char codigo[16];
        std::snprintf(codigo, sizeof codigo, "U+%04X", static_cast<unsigned>(p.caracter));
        avisos.push_back("L\xEDnea " + std::to_string(p.linea) + ": el car\xE1" "cter " + codigo
            + " no existe en ese juego y qued\xF3 como \"?\"");
    }
    return avisos;
}

TextoLineas LeeTextoProyecto(const std::string& ruta, ConversionTexto* conversion)
{
    // Binary mode keeps line ends and bytes above 0x7F as they are on disk; the splitter deals
    // with CR and LF itself.
    std::ifstream archivo(ruta, std::ios::binary);
    if (!archivo)
        throw std::runtime_error("No se puede leer " + ruta);
    // Read in blocks, not a character at a time.
    std::ostringstream leidos;
    leidos << archivo.rdbuf();
    if (archivo.bad())
        throw std::runtime_error("No se puede leer " + ruta);
    const std::string bytes = std::move(leidos).str();
    ConversionTexto hecha;
    TextoLineas texto = DecodificaTexto(bytes, hecha);
    if (conversion)
        *conversion = std::move(hecha);
    return texto;
}

} // namespace frame
