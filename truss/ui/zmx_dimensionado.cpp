#include "truss/ui/zmx_dimensionado.h"

#include "truss/ui/zmx_bul.h"
#include "truss/ui/zmx_dima.h"
#include "truss/ui/zmx_per.h"

template class shared::DimensionadoAceroDe<zmx::AceroZmx>;

namespace zmx {

TFDimA*& AceroZmx::Global()
{
    return FDimA;
}

DimensionadoZmx::DimensionadoZmx(TFMain& principal, TDM1& dm) : DimensionadoAceroDe(principal, dm)
{
    shared::EnlacesDimensionado enlaces = Enlaces();
    enlaces.Bulones = [this] { EdBulExecute(); };
    principal_.ConectaDimensionado(std::move(enlaces));
}

void DimensionadoZmx::EdBulExecute()
{
    shared::MuestraModal<TFBul>(&principal_, dm_);
    // The next check of a bar in the open steel window chooses among the bolts as they now are.
    if (FDimA)
        FDimA->Dimensiona.CargaBulones();
}

} // namespace zmx
