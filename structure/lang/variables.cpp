/*
 * Maps variable names of one or two characters to slots of two parallel arrays, values and given
 * flags, so reading, asking and assigning all go through the same name check and index.
 */
#include "structure/lang/variables.h"

#include <stdexcept>
#include <string>

namespace shared {

namespace {

bool EsLetra(char c) { return c >= 'A' && c <= 'Z'; }
bool EsDigito(char c) { return c >= '0' && c <= '9'; }

} // namespace

bool Variables::EsNombre(std::string_view nombre)
{
    // Lowercase letters are refused, and so is a leading digit.
    if (nombre.empty() || nombre.size() > 2 || !EsLetra(nombre[0]))
        return false;
    return nombre.size() == 1 || EsLetra(nombre[1]) || EsDigito(nombre[1]);
}

// Throws std::invalid_argument on a bad name, so no caller indexes the arrays with one.
std::size_t Variables::Posicion(std::string_view nombre)
{
    if (!EsNombre(nombre))
        throw std::invalid_argument("Nombre de variable incorrecto: " + std::string(nombre));
    const std::size_t letra = static_cast<std::size_t>(nombre[0] - 'A');
    std::size_t segundo = 0; // "X" is "X0"
    if (nombre.size() == 2)
        segundo = EsDigito(nombre[1]) ? static_cast<std::size_t>(nombre[1] - '0')
                                      : 10 + static_cast<std::size_t>(nombre[1] - 'A');
    // Each first letter owns 36 slots, digits before letters: "B3" is 36 + 3 = 39, "BA" 46, and
    // "ZZ" the highest, 935.
    return letra * 36 + segundo;
}

double Variables::Valor(std::string_view nombre) const { return valores_[Posicion(nombre)]; }

bool Variables::Dada(std::string_view nombre) const { return dadas_[Posicion(nombre)]; }

// Assigning "X" also marks "X0" as given, since both share a slot.
void Variables::Asigna(std::string_view nombre, double valor)
{
    const std::size_t i = Posicion(nombre);
    valores_[i] = valor;
    dadas_[i] = true;
}

} // namespace shared
