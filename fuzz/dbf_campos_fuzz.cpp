// Reads the field descriptors of arbitrary bytes taken as the header of an unpacked table.
#include "structure/data/tablas_motor.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    shared::CamposDeCabecera(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
