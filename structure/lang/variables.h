#pragma once

#include <array>
#include <string_view>

namespace shared {

// The variable store of the project text: one value per name, a name being a capital letter
// followed by a capital letter or a digit (26 x 36 names); the one-letter name X is X0. A name
// never given a value reads 0, and says so: a text that reads it holds a typo, not a zero.
class Variables {
public:
    // True when `nombre` is a variable name (one or two characters as above).
    static bool EsNombre(std::string_view nombre);

    // Every value back to 0, and no variable given.
    void Limpia()
    {
        valores_.fill(0.0);
        dadas_.fill(false);
    }
    // Value of a variable; `nombre` must satisfy EsNombre.
    double Valor(std::string_view nombre) const;
    // Whether the variable was given a value since the store was emptied.
    bool Dada(std::string_view nombre) const;
    void Asigna(std::string_view nombre, double valor);

private:
    static std::size_t Posicion(std::string_view nombre);

    std::array<double, 26 * 36> valores_ {};
    std::array<bool, 26 * 36> dadas_ {};
};

} // namespace shared
