/*
 * Adapts the grid's model and tables to the shared data views, passing the reaction sums as a
 * function.
 */
#include "grid/ui/gvx_vistas.h"

#include <string>

namespace gvx {

shared::SumasReacciones SumaReacciones(const TKantra& m)
{
    // Without restrictions there is no reference node, and ApoyoNodo[1] must not be read.
    if (m.NumApoyos == 0)
        return {};
    // The headings name the reference node by its number: node 12 gives "M-YZ12 [tm]".
    const std::string nodo = std::to_string(m.NodoNro[m.ApoyoNodo[1]]);
    return shared::SumasDeReacciones(m, {"Z [t]", "M-YZ" + nodo + " [tm]", "M-XZ" + nodo + " [tm]"},
                                    [&](int h, int r) { return m.AporteReaccion(h, r); });
}

std::shared_ptr<shared::DatosVistas> DatosDeVistas(TDM1& dm, const TKantra& modelo)
{
    using shared::TablaVista;
    return shared::DatosDeVistasDe<TablaGvx>(dm, modelo,
        {{"Jt", "m4", TablaVista::SEC, "valf", "0.00000000"}, {"J", "m4", TablaVista::SEC, "valj", "0.00000000"}},
        {{"Mf[tm]", "MOME"}, {"Mt[t]", "NORM"}, {"Q[t]", "CORT"}}, SumaReacciones);
}

} // namespace gvx
