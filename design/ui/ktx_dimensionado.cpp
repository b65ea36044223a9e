/*
 * Joins the concrete and steel window handling of two frame templates in one object, which gives
 * the main window one set of links and passes closing and bar picking to both halves.
 */
#include "design/ui/ktx_dimensionado.h"

#include "design/ui/ktx_dima.h"
#include "design/ui/ktx_per.h"

template class frame::DimensionadoHormigonDe<ktx::HormigonKtx>;
template class frame::DimensionadoAceroDe<ktx::AceroKtx>;

namespace ktx {

TFDimA*& AceroKtx::Global()
{
    return FDimA;
}

DimensionadoKtx::DimensionadoKtx(TFMain& principal, TDM1& dm)
    : DimensionadoHormigonDe(principal, dm), DimensionadoAceroDe(principal, dm)
{
    EnlacesDimensionado enlaces = DimensionadoAceroDe::Enlaces();
    const EnlacesDimensionado hormigon = DimensionadoHormigonDe::Enlaces();
    enlaces.Hormigon = hormigon.Hormigon;
    // The capture copies the steel function before this assignment replaces it. Concrete is asked
    // first, steel only when that returns null.
    enlaces.Abierta = [hormigon = hormigon.Abierta, acero = enlaces.Abierta](QAction* accion) -> QWidget* {
        QWidget* ventana = hormigon(accion);
        return ventana ? ventana : acero(accion);
    };
    principal.ConectaDimensionado(std::move(enlaces));
}

void DimensionadoKtx::Cierra()
{
    DimensionadoHormigonDe::Cierra();
    DimensionadoAceroDe::Cierra();
}

void DimensionadoKtx::BarraElegida(int barra)
{
    DimensionadoHormigonDe::BarraElegida(barra);
    DimensionadoAceroDe::BarraElegida(barra);
}

} // namespace ktx
