/*
 * Cuts a report template into columns at each "!" of its mask row and prints cell values with the
 * formats derived from that mask.
 */
#include "structure/util/plantilla_tabla.h"

#include "structure/util/formatting.h"

namespace shared {

PlantillaTabla MascaraColumnas(const std::array<std::string, 4>& filas)
{
    PlantillaTabla t;
    t.filas = filas;
    t.p.push_back(0);
    const std::string& mascara = filas[3];
    // The 1-based position of a "!" is also the 0-based index of the character after it:
    // "!###.##!" gives p = {0, 1, 8}, so cell 1 is "###.##".
    for (std::size_t i = 0; i < mascara.size(); ++i)
        if (mascara[i] == '!')
            t.p.push_back(static_cast<int32_t>(i + 1));
    t.formatos.assign(t.p.size(), "");
    for (int k = 1; k < t.Cuenta(); ++k)
        t.formatos[static_cast<std::size_t>(k)] = MascaraAFormato(t.Texto(3, k));
    return t;
}

std::string PlantillaTabla::Texto(int fila, int k) const
{
    const std::string& f = filas.at(static_cast<std::size_t>(fila));
    const auto desde = static_cast<std::size_t>(p.at(static_cast<std::size_t>(k)));
    const auto hasta = static_cast<std::size_t>(p.at(static_cast<std::size_t>(k) + 1)) - 1;
    // A row shorter than the mask yields a cut or empty text.
    return desde < f.size() ? f.substr(desde, hasta - desde) : std::string();
}

std::string TextoImpreso(const CeldaTabla& celda, const std::string& formatoColumna)
{
    switch (celda.clase) {
    case CeldaTabla::Texto: return celda.texto;
    case CeldaTabla::Vacia: return "";
    // Integers come here too, so they take the column's decimals.
    default: return FormatoReal(celda.formato.empty() ? formatoColumna : celda.formato, celda.valor);
    }
}

} // namespace shared
