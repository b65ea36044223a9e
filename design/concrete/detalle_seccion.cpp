/*
 * Composes the detail texts of a design and works out the two values shown with them, from the
 * arguments alone and with no state kept between calls.
 */
#include "design/concrete/detalle_seccion.h"

#include "structure/util/formatting.h"

namespace shared {

namespace {

// The diameter sign of the code page.
const std::string kDiametro = "\xF8";

std::string Grupo(int32_t n, int32_t d) { return std::to_string(n) + kDiametro + std::to_string(d); }

} // namespace

std::string TextoBarras(int32_t n1, int32_t d1, int32_t n2, int32_t d2, bool capas, double area)
{
    std::string t = Grupo(n1, d1);
    if (capas)
        t += " (en capas)";
    else if (n2 > 0)
        t += " + " + Grupo(n2, d2);
    return t + " [" + FormatoDosDecimales(area) + " cm2]";
}

std::string TextoEstribos(int32_t ramas, int32_t diametro, double separacion)
{
    // Area of one leg (diameter in cm) times the legs times the 100 / separacion stirrups in a
    // metre, so the spacing must not be 0.
    const double area = (diametro / 10.0) * (diametro / 10.0) * ramas * 3.14 / 4 * 100 / separacion;
    return Grupo(ramas, diametro) + " c/" + FormatoUnDecimal(separacion) + " [" + FormatoDosDecimales(area) +
           " cm2/m]";
}

double CoeficienteSeguridad(double momento, double Ei, double Es)
{
    const double deformacion = momento >= 0 ? Ei : Es;
    if (deformacion <= 0)
        return 2.1;
    if (deformacion >= 3)
        return 1.75;
    // Linear between the two ends: a strain of 1.5 gives 1.75 + 0.35 x 0.5 = 1.925.
    return 1.75 + 0.35 * (3 - deformacion) / 3;
}

double ProfundidadUtil(bool esT, double momento, double d, double d0, double h, double c)
{
    if (momento >= 0)
        return h;
    return (esT ? d0 : d) - c;
}

} // namespace shared
