/*
 * Supplies what the data views need from the plane-frame model: the reaction totals of each load
 * case, and the bar columns and results on offer.
 */
#include "frame/ui/kt_vistas.h"

namespace ktx {

frame::SumasReacciones SumaReacciones(const TKantra& m)
{
    const int i0 = m.ApoyoNodo[1];
    frame::SumasReacciones sumas;
    sumas.columnas = {"X [t]", "Y [t]", "M-" + std::to_string(m.NodoNro[i0]) + " [tm]"};
    // Moments are carried to the node of support 1, so at least one support must exist. A support
    // 4 m to its right at the same height, with RY = 10 and no moment of its own, contributes -(4
    // * 10) = -40.
    sumas.filas = frame::SumaPorHipotesis(m, [&](int h, int r) -> std::array<double, 3> {
        const int i = m.ApoyoNodo[r];
        const double rx = m.Reacciones.RX(h, r);
        const double ry = m.Reacciones.RY(h, r);
        return {rx, ry,
            m.Reacciones.RM(h, r) + (double(m.NodoY[i]) - m.NodoY[i0]) * rx - (double(m.NodoX[i]) - m.NodoX[i0]) * ry};
    });
    return sumas;
}

std::shared_ptr<frame::DatosVistas> DatosDeVistas(TDM1& dm, const TKantra& modelo)
{
    using frame::TablaVista;
    static const std::vector<frame::EdicionBarra> ediciones{
        {"E", "t/m2", TablaVista::MAT, "vale", "0."},
        {"F", "m2", TablaVista::SEC, "valf", "0.0000"},
        {"J", "m4", TablaVista::SEC, "valj", "0.00000000"},
    };
    static const std::vector<frame::ResultadoBarra> resultados{
        {"M[tm]", "MOME"}, {"N[t]", "NORM"}, {"Q[t]", "CORT"}, {"E[m]", "ELAS"}};
    return std::make_shared<frame::DatosVistasModelo<TDM1, TKantra, TablaKtx>>(dm, modelo, ediciones, resultados,
                                                                              SumaReacciones);
}

} // namespace ktx
