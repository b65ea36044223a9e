/*
 * Supplies the shared data views with the truss's area column and reaction sums.
 */
#include "truss/ui/zmx_vistas.h"

namespace zmx {

shared::SumasReacciones SumaReacciones(const TKantra& m)
{
    // Labels and values match by position: RX falls under "X [t]", so both lists must keep the
    // same order.
    return shared::SumasDeReacciones(m, {"X [t]", "Y [t]", "Z [t]"}, [&](int h, int r) -> std::array<double, 3> {
        return {m.Reacciones.RX(h, r), m.Reacciones.RY(h, r), m.Reacciones.RZ(h, r)};
    });
}

std::shared_ptr<shared::DatosVistas> DatosDeVistas(TDM1& dm, const TKantra& modelo)
{
    return shared::DatosDeVistasDe<TablaZmx>(dm, modelo, {{"F", "m2", shared::TablaVista::SEC, "valf", "0.0000"}}, {},
                                            SumaReacciones);
}

} // namespace zmx
