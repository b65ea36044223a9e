#pragma once

#include <cstdint>

namespace shared {

// Check of one steel member section for a normal force and a bending moment by the omega
// method: slenderness from both radii of gyration and buckling lengths, a buckling factor omega
// by slenderness, steel grade and profile kind, the stresses of both extreme fibres with the
// compression multiplied by omega, admissible stresses by rule set and load case, and the
// governing safety ratio. Units t, m, t/m2.
class TSecA {
public:
    TSecA();

    // Filled by the caller.
    double SigmaF = 0;     // yield stress
    int32_t Tipo = 0;      // 1 rolled profile, 2 tube
    double L = 0;          // buckling length for the major axis
    double L2 = 0;         // buckling length for the minor axis
    double F = 0;          // area, m2
    double Jmax = 0;       // major moment of inertia, m4
    double Jmin = 0;       // minor moment of inertia, m4
    double Ys = 0, Yi = 0; // centroid to the two extreme fibres of the bending plane
    int32_t Norma = 0;     // rule set: 1 DIN, 2 CIRSOC
    // Rule set 1: the load case, rounded (1 = H, any other = Hz); rule set 2: the divisor of
    // the yield stress. 0 or less: the hypothesis is not checked in steel.
    double FactorCaso = 0;
    double N = 0; // t, tension positive
    double M = 0; // tm, about the major axis

    // Results of Verifica.
    double SigmaMax = 0;  // larger fibre stress, never negative
    double SigmaMin = 0;  // smaller fibre stress, never positive
    double SigmaAdmT = 0; // admissible tension stress
    double SigmaAdmC = 0; // admissible compression stress, negative
    double Lambda = 0;    // slenderness
    double Omega = 0;     // buckling factor; 0 = none found
    uint8_t Calculado = 0;  // omega and admissible stresses were found
    uint8_t Verificado = 0; // the member passes (the check's "Verifica" flag)
    float CS = 0;           // governing safety ratio; 0 when no check was possible
    float CST = 0, CSC = 0; // safety ratios in tension and in compression
    // 0 none; 1 area not positive; 2 rule set other than 1 and 2; 3 section modulus zero;
    // 4 a fibre distance or a radius of gyration not positive; 5 is the steel window's own
    // (no hypothesis checked).
    int32_t Error = 0;

    void Verifica();

private:
    void LimpiaResultados();
    void VerificaNorma1();
    void VerificaNorma2();
    // Admissible stresses and fibre stresses from omega and the two admissible stresses the
    // rule set gives.
    void Comprueba(double omega, double admisibleC, double admisibleT);
    void Cocientes();

    double w1_ = 0, w2_ = 0; // section moduli of the fibres at Ys (negative) and at Yi
};

} // namespace shared
