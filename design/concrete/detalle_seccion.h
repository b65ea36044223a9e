#pragma once

// The texts of the section detail window that are worked from a design: the bars of a face, the
// stirrups, the safety factor of the bending design and the effective depth the neutral axis and
// the lever arm are measured on.

#include <cstdint>
#include <string>

namespace shared {

// "2ø12 + 1ø10 [3.05 cm2]": the first group, then " (en capas)" for bars in two layers or else
// the second group when it has bars, then the face's area (cm2).
std::string TextoBarras(int32_t n1, int32_t d1, int32_t n2, int32_t d2, bool capas, double area);
// "2ø6 c/10.0 [5.65 cm2/m]": legs, diameter (mm), spacing (cm) and their steel per metre.
std::string TextoEstribos(int32_t ramas, int32_t diametro, double separacion);
// 1.75 where the steel yields (a strain of 3 per mille or more), 2.1 where it is not stretched,
// between them in proportion. The steel in tension is the bottom one under a moment that is not
// negative.
double CoeficienteSeguridad(double momento, double Ei, double Es);
// The depth the neutral axis and the lever arm are fractions of: h under a moment that is not
// negative, otherwise the total depth (d, or d0 of a T) less the depth c of the top steel.
double ProfundidadUtil(bool esT, double momento, double d, double d0, double h, double c);

} // namespace shared
