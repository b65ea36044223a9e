#pragma once

// Lotus 1-2-3 worksheet files (WK1, release 2 records), written cell by cell. One worksheet is
// open at a time. Columns and rows are 0-based as the format counts them.

#include <cstdint>
#include <string>

namespace shared {

// Starts name + ".WK1" and writes its beginning record. The sheet is written beside that name
// and replaces an existing file only when it is closed complete; write failures raise the
// platform's EWriteError, in Spanish.
void Wk1Abre(const std::string& name);
// Writes the end record and puts the sheet in place.
void Wk1Cierra();
// Drops the sheet being written; a file of that name stays as it was.
void Wk1Descarta();
void Wk1AnchoColumna(uint16_t column, uint8_t width);
// A whole number; one outside the 16-bit range of the integer cell is written as a number cell
// with no decimals, so that the sheet shows the value itself.
void Wk1Entero(uint16_t column, uint16_t row, int32_t value);
// A number shown fixed with Wk1DecimalesNumero decimals.
void Wk1Numero(uint16_t column, uint16_t row, double value);
inline constexpr int Wk1DecimalesNumero = 2;
// A label with its alignment prefix: "'" left, "^" centred, '"' right. An empty text is written
// as "-"; a text is cut to 230 characters. Its characters are written in code page 437, in which
// spreadsheet programs read the labels of a WK1 file.
void Wk1Rotulo(uint16_t column, uint16_t row, const std::string& text, char prefix);
void Wk1RotuloIzquierda(uint16_t column, uint16_t row, const std::string& text);
void Wk1RotuloCentro(uint16_t column, uint16_t row, const std::string& text);
void Wk1RotuloDerecha(uint16_t column, uint16_t row, const std::string& text);

// The worksheet open for the length of a scope. Cierra ends it and puts it in place; a scope left
// by an error drops it, so no half-written sheet is left under the user's name.
class Wk1Hoja {
public:
    explicit Wk1Hoja(const std::string& name) { Wk1Abre(name); }
    ~Wk1Hoja();
    Wk1Hoja(const Wk1Hoja&) = delete;
    Wk1Hoja& operator=(const Wk1Hoja&) = delete;
    void Cierra();

private:
    bool cerrada_ = false;
};

} // namespace shared
