#pragma once

// The release corrections of a plane bar's fixed-end quantities, alike for every plane element.
namespace shared {

// Carries the end moments Mi, Mj of a fixed-end load over to the shears Vi, Vj (as the element
// counts them at each end) where the bar is released: 1 releases end j, 2 end i, 3 both. A bar
// fixed at both ends moves the part (1 - crp) of its moment difference over its length L.
inline void CorrigePorLiberacion(int liberacion, double L, double crp, double& Vi, double& Vj, double& Mi,
    double& Mj)
{
    switch (liberacion) {
    case 1:
        Vi -= 3 * Mj / (2 * L);
        Vj -= 3 * Mj / (2 * L);
        Mi += Mj / 2;
        Mj = 0;
        break;
    case 2:
    case 3:
        Vi += 3 * Mi / (2 * L);
        Vj += 3 * Mi / (2 * L);
        Mj += Mi / 2;
        Mi = 0;
        if (liberacion == 3) {
            Vi -= Mj / L;
            Vj -= Mj / L;
            Mj = 0;
        }
        break;
    default: {
        const double B = -(Mi - Mj) / L;
        Vi -= (1 - crp) * B;
        Vj -= (1 - crp) * B;
        break;
    }
    }
}

} // namespace shared
