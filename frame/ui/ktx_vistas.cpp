/*
 * Gives the shared data views the frame's own units, bar fields, diagrams and reaction sums.
 */
#include "frame/ui/ktx_vistas.h"

namespace ktx {

shared::SumasReacciones SumaReacciones(const TKantra& m)
{
    // The node of restriction 1 is the reference point for all moments.
    const int i0 = m.ApoyoNodo[1];
    return shared::SumasDeReacciones(m, {"X [t]", "Y [t]", "M-" + std::to_string(m.NodoNro[i0]) + " [tm]"},
                                    [&](int h, int r) -> std::array<double, 3> {
        const int i = m.ApoyoNodo[r];
        const double rx = m.Reacciones.RX(h, r);
        const double ry = m.Reacciones.RY(h, r);
        // Each reaction's moment is carried over to the reference node: RY = 10 t at 4 m to its
        // right and at equal height adds -40 tm to its RM.
        return {rx, ry,
            m.Reacciones.RM(h, r) + (double(m.NodoY[i]) - m.NodoY[i0]) * rx - (double(m.NodoX[i]) - m.NodoX[i0]) * ry};
    });
}

std::shared_ptr<shared::DatosVistas> DatosDeVistas(TDM1& dm, const TKantra& modelo)
{
    using shared::TablaVista;
    return shared::DatosDeVistasDe<TablaKtx>(dm, modelo,
        {{"F", "m2", TablaVista::SEC, "valf", "0.0000"}, {"J", "m4", TablaVista::SEC, "valj", "0.00000000"}},
        {{"M[tm]", "MOME"}, {"N[t]", "NORM"}, {"Q[t]", "CORT"}, {"E[m]", "ELAS"}}, SumaReacciones);
}

} // namespace ktx
