#include "structure/lang/lineas.h"

#include "platform/core/code_page.h"
#include "platform/core/file_paths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace shared {

// A line is cut whole at its end, the nearer of the next CR and the next LF: each is searched for
// on its own, and again only once the lines have gone past it. The list of ends grows as lines
// come, where counting them first went over every byte of the text once more.
TextoLineas::TextoLineas(std::string_view bytes)
{
    texto_.reserve(bytes.size());
    const std::size_t largo = bytes.size();
    const auto siguiente = [&](char fin, std::size_t desde) {
        const void* hallado = desde < largo ? std::memchr(bytes.data() + desde, fin, largo - desde) : nullptr;
        return hallado ? static_cast<std::size_t>(static_cast<const char*>(hallado) - bytes.data()) : largo;
    };
    std::size_t cr = siguiente('\r', 0);
    std::size_t lf = siguiente('\n', 0);
    std::size_t inicio = 0;
    while (inicio < largo) {
        if (cr < inicio)
            cr = siguiente('\r', inicio);
        if (lf < inicio)
            lf = siguiente('\n', inicio);
        const std::size_t fin = std::min(cr, lf);
        Agrega(bytes.substr(inicio, fin - inicio));
        const bool crlf = fin + 1 < largo && bytes[fin] == '\r' && bytes[fin + 1] == '\n';
        inicio = fin + (crlf ? 2 : 1);
    }
    CambiaTabulaciones();
}

TextoLineas::TextoLineas(const std::vector<std::string>& lineas)
{
    fines_.reserve(lineas.size());
    for (const std::string& linea : lineas)
        Agrega(linea);
    CambiaTabulaciones();
}

void TextoLineas::Agrega(std::string_view linea)
{
    texto_.append(linea);
    fines_.push_back(texto_.size());
}

// The lines lie one after another without their ends: a tab of any of them is found and made a
// blank in one search of the whole, which most texts pass without finding one.
void TextoLineas::CambiaTabulaciones()
{
    const std::size_t primera = texto_.find('\t');
    if (primera != std::string::npos)
        std::replace(texto_.begin() + static_cast<std::ptrdiff_t>(primera), texto_.end(), '\t', ' ');
}

std::string_view TextoLineas::Vista(std::size_t i) const
{
    const std::size_t fin = fines_.at(i);
    const std::size_t inicio = i == 0 ? 0 : fines_[i - 1];
    return std::string_view(texto_).substr(inicio, fin - inicio);
}

std::vector<std::string> TextoLineas::Lineas() const
{
    std::vector<std::string> lineas;
    lineas.reserve(fines_.size());
    for (std::size_t i = 0; i < fines_.size(); ++i)
        lineas.emplace_back(Vista(i));
    return lineas;
}

TextoLineas DecodificaTexto(std::string_view bytes, ConversionTexto& conversion)
{
    conversion = ConversionTexto();
    if (!platform::isMultibyteUtf8(bytes))
        return TextoLineas(bytes);
    conversion.desdeUtf8 = true;
    constexpr std::string_view MarcaOrden = "\xEF\xBB\xBF";
    if (bytes.starts_with(MarcaOrden))
        bytes.remove_prefix(MarcaOrden.size());
    // Line ends are single bytes in both encodings: the lines are cut first, then converted.
    std::vector<std::string> lineas = TextoLineas(bytes).Lineas();
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        std::vector<char32_t> faltan;
        lineas[i] = platform::utf8ToAnsi(lineas[i], faltan);
        for (const char32_t c : faltan)
            conversion.perdidos.push_back({ i + 1, c });
    }
    return TextoLineas(lineas);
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
    std::ifstream archivo(ruta, std::ios::binary);
    if (!archivo)
        throw std::runtime_error("No se puede leer " + platform::fromNativePath(ruta));
    // Read in blocks, not a character at a time.
    std::ostringstream leidos;
    leidos << archivo.rdbuf();
    if (archivo.bad())
        throw std::runtime_error("No se puede leer " + platform::fromNativePath(ruta));
    const std::string bytes = std::move(leidos).str();
    ConversionTexto hecha;
    TextoLineas texto = DecodificaTexto(bytes, hecha);
    if (conversion)
        *conversion = std::move(hecha);
    return texto;
}

} // namespace shared
