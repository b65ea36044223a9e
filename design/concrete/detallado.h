#pragma once

// The detailing export: the concrete design of every bar of DIMH as two files of fixed-size
// records for the reinforcement-detailing program, under one name: name.DAT with the bar's
// internal forces (moment, normal force and shear of every hypothesis at the 11 stations, and its
// length) and name.PLA with its section designed at the 11 stations for the cases that govern
// them (top steel, bottom steel, shear) and its dimensions. Record k of both files describes the
// k-th record of DIMH. Numbers are six-byte reals; texts short strings of 6 characters.

#include "design/concrete/dimensionado_hormigon.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace shared {

// A value the six-byte real cannot hold (not a number, infinite, or beyond about 1.7e38).
class ERealFueraDeRango : public std::range_error {
public:
    explicit ERealFueraDeRango(double valor);
};

// Six bytes, little-endian: the exponent biased by 129 (0: the value 0), a 39-bit fraction and
// the sign in the top bit; value = (-1)^sign x 2^(e - 129) x (1 + f / 2^39). The nearest value is
// kept (halves away from zero); magnitudes below 2^-128 are 0.
using Real6 = std::array<uint8_t, 6>;
Real6 AReal6(double valor);

inline constexpr std::size_t TamanoRegistroDat = 1986;
inline constexpr std::size_t TamanoRegistroPla = 1116;
inline constexpr int HipotesisDat = 10;
using RegistroDat = std::array<uint8_t, TamanoRegistroDat>;
using RegistroPla = std::array<uint8_t, TamanoRegistroPla>;

// M, N and Q (tm, t) of hypothesis h at station j at 66 (h - 1) + 6 (j - 1) from 0, 660 and
// 1320, as the calculation left them (no support face, no seismic factor); the hypotheses the
// model does not have are 0; the length (m) at 1980.
RegistroDat ArmaRegistroDat(const ModeloHormigon& m, int barra, double largo);

// A number of a cell in at most `ancho` characters with "." as the decimal point: with up to
// `decimales` decimals, fewer when it does not fit, and in the exponent form ("1.2E7") when even
// the whole number does not.
std::string NumeroEnCelda(double valor, std::size_t ancho = 6, int decimales = 2);

// The record's user number (16 bits), the top, bottom and shear blocks of cells of the 11
// stations designed from the driver's station blocks, and b, d, h, Hp, b0, d0 (cm).
RegistroPla ArmaRegistroPla(TSecH& s, const Fila& dimh, const TDimensionadoHormigon& diseno);

// Writes carpeta + nombre + ".DAT" and ".PLA" for every record of DIMH in table order, with the
// table's views held; `avance` learns each bar of the second file before it is designed. Both
// files are written whole beside their names and replace the old ones only at the end; a file
// that cannot be created or written raises EWriteError and leaves the old files as they were.
void GeneraArchivos(TablaTrabajo& dimh, const TDimensionadoHormigon& diseno, const std::string& carpeta,
                    const std::string& nombre, const std::function<void(int barra)>& avance);

} // namespace shared
