/*
 * Feeds the shared data views from the truss model: reaction sums, and the modulus and area as
 * editable bar values.
 */
#include "truss/ui/zm_vistas.h"

namespace zmx {

frame::SumasReacciones SumaReacciones(const TKantra& m)
{
    frame::SumasReacciones sumas;
    sumas.columnas = {"X [t]", "Y [t]", "Z [t]"};
    // For load case h the lambda gives the three reaction components of support r, in the order of
    // the column titles above.
    sumas.filas = frame::SumaPorHipotesis(m, [&](int h, int r) -> std::array<double, 3> {
        return {m.Reacciones.RX(h, r), m.Reacciones.RY(h, r), m.Reacciones.RZ(h, r)};
    });
    return sumas;
}

std::shared_ptr<frame::DatosVistas> DatosDeVistas(TDM1& dm, const TKantra& modelo)
{
    using frame::TablaVista;
    // Both lists are static, so they outlive this call and the object it returns.
    static const std::vector<frame::EdicionBarra> ediciones{
        {"E", "t/m2", TablaVista::MAT, "vale", "0."},
        {"F", "m2", TablaVista::SEC, "valf", "0.0000"},
    };
    static const std::vector<frame::ResultadoBarra> ninguno;
    return std::make_shared<frame::DatosVistasModelo<TDM1, TKantra, TablaZmx>>(dm, modelo, ediciones, ninguno,
                                                                              SumaReacciones);
}

} // namespace zmx
