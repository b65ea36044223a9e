/*
 * Converts bitmaps to and from device-independent form: a packed header, a colour table for 1, 4
 * and 8 bits, and padded pixel rows. PreparaCabeceraDIB settles depth and sizes for both
 * MedidasDIB and ObtieneDIB, so a measured size and a conversion with the same arguments agree.
 * ObtieneDIB then writes the header through BytesCabecera, appends the table and fills the rows.
 * BitmapDeDIB goes the other way, reading the header through LeeCabecera and checking sizes before
 * it touches a pixel. Colours are stored blue, green, red in both directions.
 */
#include "output/dibitmap.h"

#include <cstdlib>
#include <limits>

namespace shared {

namespace {

using platform::TColor;

int BitsPorColores(int colores, int propios, int actuales)
{
    switch (colores) {
    case 0: return propios;
    case 2: return 1;
    case 16: return 4;
    case 256: return 8;
    default: return actuales;
    }
}

// Bytes of one row of `bits` per pixel, padded to whole 32-bit words.
std::int64_t BytesFila(std::int64_t ancho, int bits) { return (ancho * bits + 31) / 32 * 4; }

// The size is 2, 16 or 256 entries whatever the palette holds; a palette shorter than 256 leaves
// the remaining entries black.
std::vector<TColor> TablaDeColores(int bits, const platform::HPALETTE& paleta)
{
    if (bits == 1)
        return {platform::clBlack, platform::clWhite};
    if (bits == 4)
        return Colores16();
    std::vector<TColor> tabla(256, platform::clBlack);
    const platform::HPALETTE fuente = paleta ? paleta : platform::SystemPalette256();
    for (std::size_t i = 0; i < tabla.size() && i < fuente->size(); ++i) {
        const platform::TPaletteEntry& e = (*fuente)[i];
        tabla[i] = platform::RGB(e.peRed, e.peGreen, e.peBlue);
    }
    return tabla;
}

// The nearest entry by the sum of the channel differences; the first of equals wins.
std::uint8_t IndiceCercano(const std::vector<TColor>& tabla, TColor c)
{
    int mejor = std::numeric_limits<int>::max();
    std::uint8_t indice = 0;
    for (std::size_t i = 0; i < tabla.size(); ++i) {
        const int d = std::abs(platform::GetRValue(c) - platform::GetRValue(tabla[i]))
            + std::abs(platform::GetGValue(c) - platform::GetGValue(tabla[i]))
            + std::abs(platform::GetBValue(c) - platform::GetBValue(tabla[i]));
        if (d < mejor) {
            mejor = d;
            // The index fits a byte because the tables have at most 256 entries.
            indice = static_cast<std::uint8_t>(i);
        }
    }
    return indice;
}

// Writes by index, so b must already hold at + 2 bytes; 0x1234 is stored as 34 12.
void Pon16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v)
{
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
void Pon32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + k] = std::uint8_t(v >> (8 * k));
}
std::uint16_t Lee16(const std::vector<std::uint8_t>& b, std::size_t at) { return std::uint16_t(b[at] | b[at + 1] << 8); }
std::uint32_t Lee32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not
    // run into the sign bit of an int.
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16
        | std::uint32_t(b[at + 3]) << 24;
}

} // namespace

const std::vector<TColor>& Colores16()
{
    using platform::RGB;
    static const std::vector<TColor> tabla = {
        RGB(0, 0, 0),       RGB(0x80, 0, 0),    RGB(0, 0x80, 0),    RGB(0x80, 0x80, 0),
        RGB(0, 0, 0x80),    RGB(0x80, 0, 0x80), RGB(0, 0x80, 0x80), RGB(0xC0, 0xC0, 0xC0),
        RGB(0x80, 0x80, 0x80), RGB(0xFF, 0, 0), RGB(0, 0xFF, 0),    RGB(0xFF, 0xFF, 0),
        RGB(0, 0, 0xFF),    RGB(0xFF, 0, 0xFF), RGB(0, 0xFF, 0xFF), RGB(0xFF, 0xFF, 0xFF),
    };
    return tabla;
}

void PreparaCabeceraDIB(const platform::TBitmap& bitmap, TBitmapInfoHeader& cabecera, int colores)
{
    cabecera.biSize = TamanoCabeceraDIB;
    cabecera.biWidth = bitmap.GetWidth();
    cabecera.biHeight = bitmap.GetHeight();
    // The header's incoming depth is an input here, so this must come before the depth is changed.
    // ObtieneDIB passes a fresh header, where an unlisted `colores` leaves 0 bits and the
    // conversion is refused.
    cabecera.biBitCount = static_cast<std::uint16_t>(BitsPorColores(colores, bitmap.BitsPerPixel(), cabecera.biBitCount));
    cabecera.biPlanes = 1;
    cabecera.biXPelsPerMeter = 0;
    cabecera.biYPelsPerMeter = 0;
    cabecera.biClrUsed = cabecera.biBitCount <= 8 ? static_cast<std::uint32_t>(colores) : 0;
    cabecera.biClrImportant = 0;
    cabecera.biCompression = 0;
    // Depths of 16 and 32 are stored as 24, three bytes per pixel. This has to precede the image
    // size: a bitmap 10 wide and 5 high takes 30 bytes per row, padded to 32, hence 160 in all.
    if (cabecera.biBitCount == 16 || cabecera.biBitCount == 32)
        cabecera.biBitCount = 24;
    cabecera.biSizeImage = static_cast<std::uint32_t>(BytesFila(cabecera.biWidth, cabecera.biBitCount) * cabecera.biHeight);
}

void MedidasDIB(const platform::TBitmap& bitmap, int& tamCabecera, int& tamImagen, int colores)
{
    TBitmapInfoHeader cabecera;
    PreparaCabeceraDIB(bitmap, cabecera, colores);
    // A table entry takes 4 bytes: 4 bits give 40 + 4 * 16 = 104, 8 bits give 40 + 4 * 256 = 1064.
    // At 24 bits there is no table.
    tamCabecera = cabecera.biBitCount == 24 ? TamanoCabeceraDIB : TamanoCabeceraDIB + 4 * (1 << cabecera.biBitCount);
    tamImagen = static_cast<int>(cabecera.biSizeImage);
}

bool ObtieneDIB(const platform::TBitmap& bitmap, const platform::HPALETTE& paleta, std::vector<std::uint8_t>& informacion,
                std::vector<std::uint8_t>& pixeles, int colores)
{
    TBitmapInfoHeader cabecera;
    PreparaCabeceraDIB(bitmap, cabecera, colores);
    const int bits = cabecera.biBitCount;
    // Returns before either output vector is written, so on false the caller's vectors keep their
    // old contents.
    if ((bits != 1 && bits != 4 && bits != 8 && bits != 24) || bitmap.GetEmpty())
        return false;
    const std::vector<TColor> tabla = bits == 24 ? std::vector<TColor>{} : TablaDeColores(bits, paleta);
    informacion = BytesCabecera(cabecera);
    for (TColor c : tabla) {
        informacion.push_back(platform::GetBValue(c));
        informacion.push_back(platform::GetGValue(c));
        informacion.push_back(platform::GetRValue(c));
        informacion.push_back(0);
    }
    const int ancho = cabecera.biWidth, alto = cabecera.biHeight;
    const std::size_t fila = static_cast<std::size_t>(BytesFila(ancho, bits));
    // The zero fill also matters to the paletted depths, whose pixels are merged into their byte
    // with OR; it leaves the row padding at 0 too.
    pixeles.assign(cabecera.biSizeImage, 0);
    for (int y = 0; y < alto; ++y) {
        // Picture row 0 goes to the last stored row: with alto = 3, y = 0 lands in row 2 and y = 2
        // in row 0.
        std::uint8_t* destino = pixeles.data() + std::size_t(alto - 1 - y) * fila;
        for (int x = 0; x < ancho; ++x) {
            const TColor c = bitmap.Pixel(x, y);
            if (bits == 24) {
                destino[3 * x] = platform::GetBValue(c);
                destino[3 * x + 1] = platform::GetGValue(c);
                destino[3 * x + 2] = platform::GetRValue(c);
                continue;
            }
            const std::uint8_t i = IndiceCercano(tabla, c);
            const int porByte = 8 / bits;
            // The leftmost pixel takes the highest bits of its byte. At 4 bits x = 0 shifts by 4
            // and x = 1 by 0; at 1 bit the shifts run from 7 down to 0.
            const int desplazamiento = 8 - bits * (x % porByte + 1);
            destino[x / porByte] |= std::uint8_t(i << desplazamiento);
        }
    }
    return true;
}

// The offsets are written out, so the bytes depend neither on struct padding nor on the host's
// byte order. LeeCabecera must keep the same offsets.
std::vector<std::uint8_t> BytesCabecera(const TBitmapInfoHeader& c)
{
    std::vector<std::uint8_t> b(TamanoCabeceraDIB, 0);
    Pon32(b, 0, c.biSize);
    Pon32(b, 4, std::uint32_t(c.biWidth));
    Pon32(b, 8, std::uint32_t(c.biHeight));
    Pon16(b, 12, c.biPlanes);
    Pon16(b, 14, c.biBitCount);
    Pon32(b, 16, c.biCompression);
    Pon32(b, 20, c.biSizeImage);
    Pon32(b, 24, std::uint32_t(c.biXPelsPerMeter));
    Pon32(b, 28, std::uint32_t(c.biYPelsPerMeter));
    Pon32(b, 32, c.biClrUsed);
    Pon32(b, 36, c.biClrImportant);
    return b;
}

std::optional<TBitmapInfoHeader> LeeCabecera(const std::vector<std::uint8_t>& b)
{
    // The length test comes first so that no read below passes the end of the buffer. A biSize
    // above 40 is accepted and its extra fields are ignored.
    if (b.size() < TamanoCabeceraDIB || Lee32(b, 0) < TamanoCabeceraDIB)
        return std::nullopt;
    TBitmapInfoHeader c;
    c.biSize = Lee32(b, 0);
    c.biWidth = std::int32_t(Lee32(b, 4));
    c.biHeight = std::int32_t(Lee32(b, 8));
    c.biPlanes = Lee16(b, 12);
    c.biBitCount = Lee16(b, 14);
    c.biCompression = Lee32(b, 16);
    c.biSizeImage = Lee32(b, 20);
    c.biXPelsPerMeter = std::int32_t(Lee32(b, 24));
    c.biYPelsPerMeter = std::int32_t(Lee32(b, 28));
    c.biClrUsed = Lee32(b, 32);
    c.biClrImportant = Lee32(b, 36);
    return c;
}

std::unique_ptr<platform::TBitmap> BitmapDeDIB(const std::vector<std::uint8_t>& informacion,
                                               const std::vector<std::uint8_t>& pixeles)
{
    const std::optional<TBitmapInfoHeader> c = LeeCabecera(informacion);
    if (!c || c->biCompression != 0)
        return nullptr;
    const int bits = c->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        return nullptr;
    const std::int64_t ancho = c->biWidth;
    // A negative height marks rows stored top first. It is widened before the negation because the
    // lowest 32-bit value has no positive counterpart.
    const std::int64_t alto = c->biHeight < 0 ? -std::int64_t(c->biHeight) : c->biHeight;
    constexpr std::int64_t Limite = 1 << 14;
    // With each side at most 16384, the largest image is 16384 * 16384 * 4 bytes, and the later
    // casts to int lose nothing.
    if (ancho <= 0 || alto <= 0 || ancho > Limite || alto > Limite)
        return nullptr;
    const std::int64_t fila = BytesFila(ancho, bits);
    if (std::int64_t(pixeles.size()) < fila * alto)
        return nullptr;
    std::vector<TColor> tabla;
    if (bits <= 8) {
        // A count of 0, or one not below the depth's maximum, means the full table: at 4 bits a
        // biClrUsed of 10 reads 10 entries, while 0 or 300 reads 16.
        const std::size_t entradas = c->biClrUsed != 0 && c->biClrUsed < (1u << bits) ? c->biClrUsed : (1u << bits);
        for (std::size_t i = 0; i < entradas; ++i) {
            // The table starts after biSize bytes rather than after 40, which skips the extra
            // fields of a longer header.
            const std::size_t at = c->biSize + 4 * i;
            if (at + 3 >= informacion.size())
                return nullptr;
            tabla.push_back(platform::RGB(informacion[at + 2], informacion[at + 1], informacion[at]));
        }
    }
    auto bitmap = std::make_unique<platform::TBitmap>();
    bitmap->SetPixelFormat(platform::TPixelFormat::pf24bit);
    bitmap->SetSize(int(ancho), int(alto));
    for (std::int64_t y = 0; y < alto; ++y) {
        const std::int64_t filaArchivo = c->biHeight < 0 ? y : alto - 1 - y;
        const std::uint8_t* origen = pixeles.data() + filaArchivo * fila;
        TColor* destino = bitmap->ColorLine(int(y));
        for (std::int64_t x = 0; x < ancho; ++x) {
            if (bits >= 24) {
                // The step is 3 or 4 bytes; the fourth byte of a 32-bit pixel is ignored.
                const std::uint8_t* p = origen + x * (bits / 8);
                destino[x] = platform::RGB(p[2], p[1], p[0]);
                continue;
            }
            const int porByte = 8 / bits;
            const int desplazamiento = 8 - bits * int(x % porByte + 1);
            const std::size_t i = (origen[x / porByte] >> desplazamiento) & ((1 << bits) - 1);
            // A shortened table can be smaller than the indices the pixels hold: with 10 entries,
            // index 12 becomes black instead of reading past the end.
            destino[x] = i < tabla.size() ? tabla[i] : platform::clBlack;
        }
    }
    return bitmap;
}

} // namespace shared
