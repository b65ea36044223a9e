#pragma once

// Device-independent bitmaps: the bitmap information header, its sizes and the conversion of a
// bitmap into the header, colour table and bottom-up rows that an AVI stream stores, plus the
// way back for the players.

#include "platform/core/graphic.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace shared {

// The 40-byte bitmap information header, field by field.
struct TBitmapInfoHeader {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

inline constexpr int TamanoCabeceraDIB = 40;

// The system's standard table of 16 colours, in the order of a 4-bit colour table.
const std::vector<platform::TColor>& Colores16();

// Fills the header for the bitmap at the colour depth of `colores` (0: the bitmap's own; 2, 16,
// 256: 1, 4, 8 bits; any other value keeps the header's bits per pixel).
void PreparaCabeceraDIB(const platform::TBitmap& bitmap, TBitmapInfoHeader& cabecera, int colores);

// The size of the header with its colour table and the size of the pixel rows.
void MedidasDIB(const platform::TBitmap& bitmap, int& tamCabecera, int& tamImagen, int colores);

// Converts the bitmap: `informacion` receives the header and colour table, `pixeles` the rows,
// bottom row first, each padded to whole 32-bit words; both are sized here. A paletted depth takes
// each pixel to the nearest colour of the table (for 8 bits the palette given, else the system
// palette). False for a depth that has no conversion (15 bits) or an empty bitmap.
bool ObtieneDIB(const platform::TBitmap& bitmap, const platform::HPALETTE& paleta, std::vector<std::uint8_t>& informacion,
                std::vector<std::uint8_t>& pixeles, int colores);

// The header as stored in a file (little-endian) and read back from one.
std::vector<std::uint8_t> BytesCabecera(const TBitmapInfoHeader& cabecera);
std::optional<TBitmapInfoHeader> LeeCabecera(const std::vector<std::uint8_t>& bytes);

// The bitmap (24-bit colour) that a header with its colour table and one image of rows describe;
// nothing when the header is not an uncompressed one of 1, 4, 8, 24 or 32 bits or the rows are short.
std::unique_ptr<platform::TBitmap> BitmapDeDIB(const std::vector<std::uint8_t>& informacion,
                                               const std::vector<std::uint8_t>& pixeles);

} // namespace shared
