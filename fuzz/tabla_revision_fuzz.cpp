// Checks arbitrary bytes, taken as a table file lying in a project folder, against the schemas of
// a table that hides its deleted records and of one that shows them.
#include "structure/data/archivo_tabla.h"
#include "structure/data/esquemas_portico.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (ktx::TablaKtx tabla : {ktx::TablaKtx::NOD, ktx::TablaKtx::APOR})
        shared::RevisaContenidoTabla(ktx::EsquemaKtx(tabla), bytes);
    return 0;
}
