/*
 * Holds the concrete window's global pointer and hands it out by reference.
 */
#include "frame/ui/ktx_dimh.h"

namespace ktx {

TFDimH* FDimH = nullptr;

TFDimH*& HormigonKtx::Global()
{
    return FDimH;
}

} // namespace ktx
