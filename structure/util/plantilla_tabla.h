#pragma once

// The fixed text templates of the design reports' tables: three header rows and a mask row of
// equal length, "!" at every column boundary of the mask, the mask's text between two "!" giving
// the column's width and decimals ("-0000.00" is 8 wide with 2 decimals). And what a row puts in
// its columns.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace shared {

// A template read: its rows, the positions of the mask's "!" (1-based, p[1]..p[count]) and the
// format ("8.2") of every cell k = 1..count - 1, from the mask's text between p[k] and p[k + 1].
struct PlantillaTabla {
    std::array<std::string, 4> filas;
    std::vector<int32_t> p; // p[0] unused
    std::vector<std::string> formatos; // formatos[k] of cell k, 1-based
    int Cuenta() const { return static_cast<int>(p.size()) - 1; }
    // The text of cell k in a row (without its "!").
    std::string Texto(int fila, int k) const;
};
PlantillaTabla MascaraColumnas(const std::array<std::string, 4>& filas);

// One value of a row: a number printed by its column's format (or its own), an integer (a
// rounded number in a worksheet), a text, or nothing.
struct CeldaTabla {
    enum Clase { Numero, Entero, Texto, Vacia };
    Clase clase = Vacia;
    double valor = 0;
    std::string texto;
    std::string formato;
};
inline CeldaTabla Numero(double v, std::string formato = "") { return {CeldaTabla::Numero, v, "", std::move(formato)}; }
inline CeldaTabla Entero(double v) { return {CeldaTabla::Entero, v, "", ""}; }
inline CeldaTabla TextoCelda(std::string t) { return {CeldaTabla::Texto, 0, std::move(t), ""}; }

// The text a cell prints in its column of the template (nothing for an empty cell).
std::string TextoImpreso(const CeldaTabla& celda, const std::string& formatoColumna);

} // namespace shared
