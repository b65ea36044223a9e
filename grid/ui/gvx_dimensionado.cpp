#include "grid/ui/gvx_dimensionado.h"

template class frame::DimensionadoHormigonDe<gvx::HormigonGvx>;

namespace gvx {

TFDimH* FDimH = nullptr;

TFDimH*& HormigonGvx::Global()
{
    return FDimH;
}

DimensionadoGvx::DimensionadoGvx(TFMain& principal, TDM1& dm) : DimensionadoHormigonDe(principal, dm)
{
    principal.ConectaDimensionado(Enlaces());
}

} // namespace gvx
