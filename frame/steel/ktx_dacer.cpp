/*
 * Checks a steel section under axial force N and moment M with the omega buckling method. Verifica
 * drives the run: it clears old results, derives radii, section moduli and the larger slenderness,
 * then lets Norma pick the admissible stresses. Comprueba computes the extreme stresses, which
 * Cocientes turns into safety ratios. An Error or a zero Calculado leaves those ratios at 0.
 */
#include "frame/steel/ktx_dacer.h"

#include "design/steel/omega.h"

#include <cfloat>
#include <cmath>

namespace shared {

namespace {

// A ratio that the single-precision result can hold, else nothing.
bool Representable(double x)
{
    return std::isfinite(x) && std::abs(x) <= FLT_MAX;
}

} // namespace

TSecA::TSecA()
{
    LimpiaResultados();
}

void TSecA::LimpiaResultados()
{
    SigmaMax = SigmaMin = 0;
    SigmaAdmT = SigmaAdmC = 0;
    Lambda = Omega = 0;
    Calculado = 0;
    Verificado = 0;
    CS = CST = CSC = 0;
    Error = 0;
}

void TSecA::Verifica()
{
    LimpiaResultados();
    double i1 = 0;
    double i2 = 0;
    if (F <= 1e-8 || !(F == F)) {
        Error = 1;
    } else {
        // A moment of inertia that is not positive gives no radius (error 4 below).
        if (Jmax / F > 0)
            i1 = std::sqrt(Jmax / F);
        if (Jmin / F > 0)
            i2 = std::sqrt(Jmin / F);
    }
    // The moduli get opposite signs so that M stresses the two faces oppositely. An error set here
    // replaces an earlier 1.
    if (Ys > 0 && Yi > 0) {
        w1_ = -Jmax / Ys;
        w2_ = Jmax / Yi;
        if (!(std::abs(1000 * w1_) >= 1e-8) || !(std::abs(1000 * w2_) >= 1e-8))
            Error = 3;
    } else {
        Error = 4;
    }
    if (Error == 0) {
        if (!(i1 > 1e-8) || !(i2 > 1e-8)) {
            Error = 4;
        } else {
            Lambda = L / i1;
            if (L2 / i2 > Lambda)
                Lambda = L2 / i2;
        }
    }
    if (Error == 0) {
        if (Norma == 1)
            VerificaNorma1();
        else if (Norma == 2)
            VerificaNorma2();
        else
            Error = 2;
    }
    CS = 0;
    Verificado = 0;
    if (Calculado == 1 && Error == 0)
        Cocientes();
    Verificado = CS > 1 ? 1 : 0;
    // Comprueba stores this limit as positive; the sign turns here, after the ratios, to match
    // compression being negative.
    SigmaAdmC = -SigmaAdmC;
}

void TSecA::Cocientes()
{
    const double csc = std::abs(SigmaMin) <= 1e-8 ? 99 : std::abs(SigmaAdmC / SigmaMin);
    const double cst = std::abs(SigmaMax) <= 1e-8 ? 99 : std::abs(SigmaAdmT / SigmaMax);
    // Leaving here keeps CS at 0, so Verificado stays 0.
    if (!Representable(csc) || !Representable(cst))
        return;
    CSC = static_cast<float>(csc);
    CST = static_cast<float>(cst);
    CS = CSC < CST ? CSC : CST;
}

void TSecA::VerificaNorma1()
{
    // A hypothesis without a load case (factor 0 or less) is not a steel hypothesis.
    if (!(FactorCaso > 0))
        return;
    // Factors from 0.5 to just under 1.5 round to 1: SigmaF 2400 then admits 1600 in tension,
    // otherwise about 1805.
    const bool casoH = std::round(FactorCaso) == 1;
    Comprueba(OmegaDin(Tipo, SigmaF, Lambda), SigmaF / (casoH ? 1.71 : 1.5), SigmaF / (casoH ? 1.5 : 1.33));
}

void TSecA::VerificaNorma2()
{
    // The factor divides the yield stress: without a positive one there is no admissible stress.
    if (!(FactorCaso > 0))
        return;
    const double admisible = SigmaF / FactorCaso;
    Comprueba(OmegaCirsoc(Tipo, SigmaF, Lambda), admisible, admisible);
}

void TSecA::Comprueba(double omega, double admisibleC, double admisibleT)
{
    Omega = omega;
    if (!(Omega > 1e-8))
        return;
    Calculado = 1;
    SigmaAdmC = admisibleC;
    // Omega enlarges compression only: N -10, F 20, Omega 1.5, M 30 and moduli -60 and 60 give
    // -0.25 and -1.25, so SigmaMax ends at 0.
    const double f = N <= 1e-8 ? Omega : 1;
    SigmaAdmT = admisibleT;
    const double s1 = f * N / F + M / w2_;
    const double s2 = f * N / F + M / w1_;
    SigmaMax = s1 >= s2 ? s1 : s2;
    SigmaMin = s1 >= s2 ? s2 : s1;
    if (SigmaMin > 0)
        SigmaMin = 0;
    if (SigmaMax < 0)
        SigmaMax = 0;
}

} // namespace shared
