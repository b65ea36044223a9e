// Reads arbitrary bytes as a device-independent bitmap of an AVI stream: the first byte gives the
// number of colour-table entries after the 40-byte header, the bytes after the table are the rows.
#include "output/dibitmap.h"

#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t tabla = 40 + 4 * std::size_t(data[0]);
    const std::size_t corte = tabla < size - 1 ? tabla : size - 1;
    const std::vector<std::uint8_t> informacion(data + 1, data + 1 + corte);
    const std::vector<std::uint8_t> pixeles(data + 1 + corte, data + size);
    const std::unique_ptr<platform::TBitmap> bitmap = shared::BitmapDeDIB(informacion, pixeles);
    if (bitmap) {
        std::vector<std::uint8_t> info, filas;
        shared::ObtieneDIB(*bitmap, nullptr, info, filas, 16);
    }
    return 0;
}
