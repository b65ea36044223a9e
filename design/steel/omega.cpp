/*
 * Finds the buckling factor by choosing a table from the profile kind and yield stress, then
 * interpolating between the two nearest slendernesses. OmegaDin and OmegaCirsoc differ in their
 * bands for rolled profiles and share TablaTubo for tubes. The result 0 means that there is no
 * factor, so a caller must test for it before using it.
 */
#include "design/steel/omega.h"

#include <cmath>

namespace shared {

namespace {

// Omega by slenderness 0, 10, ..., 250.
using TablaOmega = double[26];

// DIN: rolled profiles, yield stress up to 24001 t/m2 and above.
constexpr TablaOmega kP1 = {1.00, 1.02, 1.04, 1.08, 1.14, 1.21, 1.30, 1.41, 1.55,
                            1.71, 1.90, 2.11, 2.43, 2.85, 3.31, 3.80, 4.32, 4.88,
                            5.47, 6.10, 6.75, 7.45, 8.17, 8.93, 9.73, 10.55};
constexpr TablaOmega kP2 = {1.00, 1.03, 1.06, 1.11, 1.19, 1.28, 1.41, 1.58,  1.79,
                            2.05, 2.53, 3.06, 3.65, 4.28, 4.96, 5.70, 6.48,  7.32,
                            8.21, 9.14, 10.13, 11.17, 12.26, 13.40, 14.59, 15.83};
// Tubes, both norms.
constexpr TablaOmega kR1 = {1.00, 1.00, 1.00, 1.03, 1.07, 1.12, 1.19, 1.28, 1.39,
                            1.53, 1.70, 2.05, 2.43, 2.85, 3.31, 3.80, 4.32, 4.88,
                            5.47, 6.10, 6.75, 7.45, 8.17, 8.93, 9.73, 10.55};
// From slenderness 90 on these values equal kP2, and kR1 equals kP1 from 120 on; a change there
// concerns both tables of the pair.
constexpr TablaOmega kR2 = {1.00, 1.01, 1.02, 1.05, 1.11, 1.18, 1.28, 1.42,  1.62,
                            2.05, 2.53, 3.06, 3.65, 4.28, 4.96, 5.70, 6.48,  7.32,
                            8.21, 9.14, 10.13, 11.17, 12.26, 13.40, 14.59, 15.83};
// CIRSOC: rolled profiles, yield stress up to 21000, 23000, 25000 t/m2 and above.
constexpr TablaOmega kB1 = {1.19, 1.19, 1.19, 1.24, 1.30, 1.37, 1.46, 1.57, 1.70,
                            1.85, 2.03, 2.24, 2.47, 2.72, 3.15, 3.62, 4.12, 4.65,
                            5.21, 5.81, 6.43, 7.09, 7.78, 8.51, 9.26, 10.05};
constexpr TablaOmega kB2 = {1.20, 1.20, 1.20, 1.24, 1.31, 1.38, 1.48, 1.60, 1.74,
                            1.91, 2.11, 2.33, 2.59, 2.99, 3.47, 3.98, 4.53, 5.11,
                            5.73, 6.39, 7.08, 7.80, 8.56, 9.36, 10.19, 11.06};
constexpr TablaOmega kB3 = {1.20, 1.20, 1.20, 1.25, 1.31, 1.39, 1.50, 1.62,  1.78,
                            1.96, 2.18, 2.43, 2.78, 3.26, 3.78, 4.34, 4.94,  5.58,
                            6.25, 6.97, 7.72, 8.51, 9.34, 10.21, 11.12, 11.97};
constexpr TablaOmega kB4 = {1.20, 1.20, 1.20, 1.25, 1.32, 1.40, 1.51, 1.65,  1.82,
                            2.02, 2.25, 2.53, 3.01, 3.53, 4.10, 4.70, 5.35,  6.04,
                            6.77, 7.55, 8.36, 9.22, 10.12, 11.06, 12.04, 12.96};

// The limit belongs to the lower band: exactly 24001 still takes the first table.
constexpr double kLimiteGrado = 24001;

// CIRSOC tubes use this limit too, not the CIRSOC bands: at 24500 a rolled profile reads kB3 but a
// tube kR2.
const double* TablaTubo(double sigmaF) { return sigmaF <= kLimiteGrado ? kR1 : kR2; }

// Linear between the tabulated slendernesses; 0 (no check) from 250 on and for a slenderness
// that is no number or negative.
double Interpola(const double* tabla, double lambda)
{
    // Written as a negated range because NaN fails every comparison and so ends up here. The
    // strict upper bound keeps k at 24 or less, so k + 1 stays within the 26 entries.
    if (tabla == nullptr || !(lambda >= 0 && lambda < 250))
        return 0;
    const int k = static_cast<int>(std::trunc(lambda / 10));
    // With kP1 and slenderness 87, k is 8 and the result is 1.55 + 7 * (1.71 - 1.55) / 10 = 1.662.
    return tabla[k] + (lambda - 10 * k) * (tabla[k + 1] - tabla[k]) / 10;
}

} // namespace

double OmegaDin(int tipo, double sigmaF, double lambda)
{
    if (tipo == 1)
        return Interpola(sigmaF <= kLimiteGrado ? kP1 : kP2, lambda);
    return tipo == 2 ? Interpola(TablaTubo(sigmaF), lambda) : 0;
}

double OmegaCirsoc(int tipo, double sigmaF, double lambda)
{
    // The bounds are tested in ascending order and each is inclusive: 21000 reads kB1, 23000 kB2,
    // 25000 kB3 and anything higher kB4.
    if (tipo == 1)
        return Interpola(sigmaF <= 21000 ? kB1 : sigmaF <= 23000 ? kB2 : sigmaF <= 25000 ? kB3 : kB4, lambda);
    return tipo == 2 ? Interpola(TablaTubo(sigmaF), lambda) : 0;
}

} // namespace shared
