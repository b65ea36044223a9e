#include "frame/lang/lineas.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace frame {

TextoLineas::TextoLineas(std::string_view bytes)
{
    std::string linea;
    bool pendiente = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lineas_.push_back(std::move(linea));
            linea.clear();
            pendiente = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        linea.push_back(c == '\t' ? ' ' : c);
        pendiente = true;
    }
    if (pendiente)
        lineas_.push_back(std::move(linea));
}

TextoLineas::TextoLineas(std::vector<std::string> lineas) : lineas_(std::move(lineas))
{
    for (auto& linea : lineas_)
        for (auto& c : linea)
            if (c == '\t')
                c = ' ';
}

TextoLineas LeeTextoProyecto(const std::string& ruta)
{
    std::ifstream archivo(ruta, std::ios::binary);
    if (!archivo)
        throw std::runtime_error("No se puede leer " + ruta);
    std::string bytes((std::istreambuf_iterator<char>(archivo)), std::istreambuf_iterator<char>());
    if (archivo.bad())
        throw std::runtime_error("No se puede leer " + ruta);
    return TextoLineas(bytes);
}

} // namespace frame
