#include "grid/ui/gvx_vistas.h"

#include <string>

namespace gvx {

frame::SumasReacciones SumaReacciones(const TKantra& m)
{
    frame::SumasReacciones sumas;
    if (m.NumApoyos == 0)
        return sumas;
    const std::string nodo = std::to_string(m.NodoNro[m.ApoyoNodo[1]]);
    sumas.columnas = {"Z [t]", "M-YZ" + nodo + " [tm]", "M-XZ" + nodo + " [tm]"};
    sumas.filas = frame::SumaPorHipotesis(m, [&](int h, int r) { return m.AporteReaccion(h, r); });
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
