/*
 * Instantiates the grid's concrete design template and holds its window's global pointer.
 */
#include "grid/ui/gvx_dimensionado.h"

template class shared::DimensionadoHormigonDe<gvx::HormigonGvx>;

namespace gvx {

TFDimH* FDimH = nullptr;

TFDimH*& HormigonGvx::Global()
{
    return FDimH;
}

} // namespace gvx
