#include "grid/ui/gvx_vistas.h"

#include <string>

namespace gvx {

frame::SumasReacciones SumaReacciones(const TKantra& m)
{
    frame::SumasReacciones sumas;
    if (m.NumApoyos == 0)
        return sumas;
    const int ref = m.ApoyoNodo[1];
    const std::string nodo = std::to_string(m.NodoNro[ref]);
    sumas.columnas = {"Z [t]", "M-YZ" + nodo + " [tm]", "M-XZ" + nodo + " [tm]"};
    sumas.filas = frame::SumaPorHipotesis(m, [&](int h, int r) -> std::array<double, 3> {
        const int n = m.ApoyoNodo[r];
        const double rz = m.Reacciones.RZ(h, r);
        return {rz, m.Reacciones.RYZ(h, r) + (double(m.NodoY[n]) - m.NodoY[ref]) * rz,
            m.Reacciones.RXZ(h, r) + (double(m.NodoX[n]) - m.NodoX[ref]) * rz};
    });
    return sumas;
}

std::shared_ptr<frame::DatosVistas> DatosDeVistas(TDM1& dm, const TKantra& modelo)
{
    using frame::TablaVista;
    static const std::vector<frame::EdicionBarra> ediciones{
        {"E", "t/m2", TablaVista::MAT, "vale", "0."},
        {"Jt", "m4", TablaVista::SEC, "valf", "0.00000000"},
        {"J", "m4", TablaVista::SEC, "valj", "0.00000000"},
    };
    static const std::vector<frame::ResultadoBarra> resultados{{"Mf[tm]", "MOME"}, {"Mt[t]", "NORM"}, {"Q[t]", "CORT"}};
    return std::make_shared<frame::DatosVistasModelo<TDM1, TKantra, TablaGvx>>(dm, modelo, ediciones, resultados,
                                                                              SumaReacciones);
}

} // namespace gvx
