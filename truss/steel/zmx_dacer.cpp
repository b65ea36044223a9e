/*
 * Checks one steel member and its bolted end connection through fields shared by all the steps.
 * The bearing stress is settled first, then the bolts are chosen or measured, which gives the net
 * area, and the member's capacities come last because tension uses that area. FactorHipotesis
 * selects the hypothesis and is switched between passes, so each result belongs to the factor set
 * before it was computed. A nonzero CodigoError ends the sequence and leaves later results unset
 * or stale.
 */
#include "truss/steel/zmx_dacer.h"

#include "design/steel/omega.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zmx {

namespace {

constexpr double kPi = std::numbers::pi;
// No connection holds more bolts than two faces of two lines of ten.
constexpr double kSinLugar = 1000;

} // namespace

std::string TextoErrorAcero(int32_t codigo)
{
    switch (codigo) {
    case ErrSinUnion: return "No se defini\xF3 el tipo de uni\xF3n";
    case ErrNorma: return "La Norma a utilizar puede ser 1=ASCE 2=DIN 3=CIRSOC";
    case ErrArea: return "El perfil no tiene \xE1rea";
    case ErrRadio: return "El perfil no tiene los momentos de inercia que requiere la esbeltez";
    // The literal is split because "d" is a hexadecimal digit and would otherwise be read as part
    // of the escape.
    case ErrMaterial: return "El m\xF3" "dulo de elasticidad y la tensi\xF3n de fluencia deben ser mayores a cero";
    case ErrFactor: return "Los factores de las Hip\xF3tesis de dimensionamiento deben ser mayores a cero";
    case ErrDatosUnion:
        return "Uni\xF3n mal definida: caras abulonadas y secciones de corte 1 o 2, Tau mayor a cero, "
               "holgura no negativa";
    case ErrPerfilUnion: return "El perfil no tiene espesor, ancho de cara abulonada o gramil para la uni\xF3n";
    case ErrLongitud: return "Las longitudes de pandeo no pueden ser negativas";
    default: return "";
    }
}

std::string TextoUnion(int32_t utip, bool veu, int32_t unbu, double ucc, double uca, double fuerza)
{
    if (veu || utip != 1)
        return "";
    if (unbu <= 0)
        return "Uni\xF3n no verificada: ning\xFAn bul\xF3n de la tabla de bulones sirve para este perfil y esta fuerza";
    // Capacity is tested before the last message, so that one is left for bolts strong enough but
    // not admitted. With 4 bolts, ucc 12, uca 9 and a force of 10, bearing falls short and this
    // text is returned.
    if (!(ucc > 0) || !(uca > 0) || ucc < fuerza || uca < fuerza)
        return "Uni\xF3n insuficiente: los bulones no resisten la fuerza de la barra";
    return "Uni\xF3n no verificada: los bulones dados no caben en el perfil";
}

// The data every formula divides by, before any of them runs.
bool TSecA::datosValidos()
{
    // Only the first failure is reported. The negated comparisons also reject NaN.
    if (UTIP < 0)
        CodigoError = ErrSinUnion;
    else if (NORM < 1 || NORM > 3)
        CodigoError = ErrNorma;
    else if (!(E > 0) || !(SFL > 0))
        CodigoError = ErrMaterial;
    else if (!(CONON > 0) || !(CONOP > 0))
        CodigoError = ErrFactor;
    else if (!(L >= 0) || !(L2 >= 0))
        CodigoError = ErrLongitud;
    return CodigoError == 0;
}

void TSecA::VerificaReticulado()
{
    // The object is reused from bar to bar, so an earlier error must not stop this check.
    CodigoError = 0;
    if (!datosValidos())
        return;
    FactorHipotesis = CONON;
    TensionAdmisible();
    const double bearingN = SAPL;
    FactorHipotesis = CONOP;
    TensionAdmisible();
    // The connection carries the larger of both forces, so it takes the lower bearing stress.
    // Under norm 3 with SFL 24000, factors 1.6 and 1.4 give 30000 and about 34286; 30000 is kept.
    SAPL = std::min(bearingN, SAPL);
    // Must come before Verifica, which reads the net area FN.
    verificaUnion();
    if (CodigoError != 0)
        return;
    // Tension with the factor of the tension's hypothesis, compression with its own.
    FactorHipotesis = CONOP;
    Verifica();
    if (CodigoError != 0)
        return;
    // The second pass overwrites CT, so the tension capacity is saved here and put back
    // afterwards. CC, LR, KLR and VEC stay from the compression pass.
    const double traccion = CT;
    FactorHipotesis = CONON;
    Verifica();
    if (CodigoError != 0)
        return;
    CT = traccion;
    // Both values are negative: NN -12 against CC -10 fails, while equal values pass.
    if (NN < CC)
        VEC = false;
    if (NP > CT)
        VET = false;
    coeficiente();
}

void TSecA::verificaUnion()
{
    FuerzaUnion = std::max(std::abs(NN), NP);
    if (UTIP != 1) {
        VEU = true;
        UNBU = 0;
        UDBU = UCC = UCA = 0;
        // Without bolts there are no holes, so the net area is the gross one, turned from m2 to
        // cm2.
        FN = F * 1e4;
        return;
    }
    if ((CARB != 1 && CARB != 2) || (SECC != 1 && SECC != 2) || !(TAUB > 0) || !(HOLG >= 0)) {
        CodigoError = ErrDatosUnion;
        return;
    }
    // Clearing the old values keeps a failed choice from showing the capacities of earlier bolts.
    if (UNBU <= 0) {
        UNBU = 0;
        UDBU = UCC = UCA = 0;
        if (!(T > 0)) {
            CodigoError = ErrPerfilUnion;
            return;
        }
        UbicaBulones();
    }
    if (UNBU > 0)
        CapacidadBulones();
    // With no bolts found this still gives the gross area, so the member can be checked while VEU
    // stays false.
    AreaNeta();
    // Given bolts are held to the profile and to the force as chosen ones are; bolts without a
    // diameter carry nothing, whatever the force.
    VEU = UNBU > 0 && DiametroAdmitido(UDBU) && UNBU <= BulonesQueCaben(UDBU + HOLG) && UCC > 0 && UCA > 0 &&
          UCC >= FuerzaUnion && UCA >= FuerzaUnion;
}

void TSecA::coeficiente()
{
    CSMIN = 0;
    if (!VEC || !VET)
        return;
    // A force near zero counts as 100, which is also the cap. CC -10 with NN -8 and CT 15 with NP
    // 5 give 1.25 and 3, so CSMIN is 1.25.
    const double c = std::abs(NN) <= 1e-8 ? 100 : std::abs(CC / NN);
    const double t = std::abs(NP) <= 1e-8 ? 100 : std::abs(CT / NP);
    CSMIN = std::min({c, t, 100.0});
}

void TSecA::TensionAdmisible()
{
    const double f = FactorHipotesis;
    switch (NORM) {
    case 1: SAPL = 1.5 * SFL; break;
    // Only a factor of exactly 1 takes the lower value: with SFL 24000, 28080 against 31920.
    case 2: SAPL = (f == 1 ? 1.17 : 1.33) * SFL; break;
    case 3: SAPL = 2 * SFL / f; break;
    default: CodigoError = ErrNorma; break;
    }
}

void TSecA::Verifica()
{
    if (!(F > 1e-8)) {
        CodigoError = ErrArea;
        return;
    }
    // A second moment that is not positive gives no radius.
    auto radio = [this](double j) { return j / F > 0 ? std::sqrt(j / F) : 0.0; };
    if (LM) {
        const double r = radio(JMED);
        if (r > 1e-8)
            LR = L / r;
        else
            CodigoError = ErrRadio;
    } else {
        // Each radius goes with its own length. Radii of 0.04 and 0.02 m with L 4 and L2 3 give
        // 100 and 150, so LR is 150.
        const double rMax = radio(JMAX), rMin = radio(JMIN);
        if (rMax > 1e-8 && rMin > 1e-8)
            LR = std::max(L / rMax, L2 / rMin);
        else
            CodigoError = ErrRadio;
    }
    if (CodigoError != 0)
        return;
    const double f = FactorHipotesis;
    switch (NORM) {
    case 1: verificaNorma1(); break;
    case 2:
        // Set before the call as the value to keep when LR is 250 or more; verificaOmega replaces
        // it below that.
        KLR = 1;
        verificaOmega(shared::OmegaDin(STIP, SFL, LR), f == 1 ? 1.71 : 1.5, f == 1 ? 1.5 : 1.33);
        break;
    case 3:
        KLR = LR;
        verificaOmega(shared::OmegaCirsoc(STIP, SFL, LR), f, f);
        break;
    default: CodigoError = ErrNorma; break;
    }
    // The norm methods give a positive capacity; the sign is turned here to match NN.
    CC = -CC;
}

void TSecA::verificaNorma1()
{
    VEC = false;
    CLR = 0;
    KLR = LR;
    CC = 0;
    if (CARB == 2) {
        if (LR <= 150) {
            VEC = true;
            CLR = 1;
        }
    } else if (LR <= 120) {
        VEC = true;
        switch (VEXT) {
        case 11: CLR = 1; break;
        case 12:
        // Example: LR 100 gives 30 + 75 = 105.
        case 21: KLR = 30 + 0.75 * LR; CLR = 2; break;
        case 22: KLR = 60 + 0.5 * LR; CLR = 3; break;
        default: break;
        }
    } else {
        struct Curva {
            double limite, klr;
            int32_t clr;
        };
        // The limit of -1 makes an unlisted VEXT fail, since LR is not negative.
        Curva curva{-1, LR, 0};
        switch (VEXT) {
        case 11: curva = {250, 46.2 + 0.615 * LR, 6}; break;
        case 12:
        case 21: curva = {225, 28.6 + 0.762 * LR, 5}; break;
        case 22: curva = {200, LR, 4}; break;
        default: break;
        }
        if (LR <= curva.limite) {
            VEC = true;
            KLR = curva.klr;
            CLR = curva.clr;
        }
    }
    if (VEC) {
        const double cc = kPi * std::sqrt(2 * E / SFL);
        // The two branches meet at KLR equal to cc, where both give half of SFL.
        const double fa = KLR > cc ? kPi * kPi * E / (KLR * KLR) : (1 - 0.5 * (KLR / cc) * (KLR / cc)) * SFL;
        CC = fa * F;
    }
    CT = SFL * FN / 1e4;
    // Provisional: VerificaReticulado clears it when the tension exceeds CT.
    VET = true;
}

// KLR holds the norm's value for a slenderness beyond the tables; within them it takes omega.
void TSecA::verificaOmega(double omega, double divisorC, double divisorT)
{
    VEC = false;
    CLR = 0;
    CC = 0;
    if (LR < 250)
        KLR = omega;
    // An omega of zero means no usable value, so compression fails with zero capacity. With F
    // 0.002, SFL 24000, divisor 1.5 and omega 2, CC is 16 t.
    if (omega > 1e-8) {
        VEC = true;
        CC = F * SFL / divisorC / omega;
    }
    VET = true;
    CT = FN / 1e4 * SFL / divisorT;
}

int32_t TSecA::BulonesNecesarios(double d) const
{
    const double N = std::abs(FuerzaUnion);
    const double corte = SECC * TAUB * kPi * (d / 100) * (d / 100) / 4;
    const double aplastamiento = SECC * SAPL * (T / 100) * (d / 100);
    if (!(corte > 0) || !(aplastamiento > 0))
        return static_cast<int32_t>(kSinLugar);
    // Truncating and adding one leaves a margin: ratios 3.3 and 2.5 give 4 bolts, an exact 4 gives
    // 5, and no force still gives 1. The limit is applied before the cast, so a huge ratio cannot
    // overflow.
    const double n = std::max(std::trunc(N / corte), std::trunc(N / aplastamiento)) + 1;
    return n < kSinLugar ? static_cast<int32_t>(n) : static_cast<int32_t>(kSinLugar);
}

int32_t TSecA::Lineas(double h) const
{
    // What is left of the face beyond the first line and an edge of 1.25 h. With B 10 and GR 5.5,
    // a 1.4 hole leaves 2.75 against 1.75, so two lines; a 2.2 hole leaves 1.75 against 2.75, so
    // one.
    const double g = B - GR - 1.25 * h;
    return 1.25 * h > g ? 1 : 2;
}

bool TSecA::DiametroAdmitido(double D) const
{
    return D - SDMI > 1e-8 && D - UDMI > 1e-8 && SDMA - D > 1e-8 && UDMA - D > 1e-8;
}

int32_t TSecA::BulonesQueCaben(double h) const
{
    return (CARB >= 2 ? 10 : 5) * Lineas(h);
}

void TSecA::UbicaBulones()
{
    UNBU = 0;
    // The first diameter that fits wins, even if a later one needs fewer bolts, so the order of
    // Diametros decides. An empty list ends with no bolts.
    for (const double D : Diametros) {
        if (!DiametroAdmitido(D))
            continue;
        const int32_t n = BulonesNecesarios(D);
        if (n <= BulonesQueCaben(D + HOLG)) {
            UDBU = D;
            UNBU = n;
            VEU = true;
            return;
        }
    }
    UNBU = 0;
    UDBU = 0;
    VEU = false;
}

void TSecA::CapacidadBulones()
{
    const double d = UDBU / 100;
    UCC = UNBU * SECC * TAUB * kPi * d * d / 4;
    UCA = UNBU * SECC * SAPL * (T / 100) * d;
}

void TSecA::AreaNeta()
{
    const double Ag = F * 1e4;
    const int32_t n = UNBU;
    if (n <= 0) {
        FN = Ag;
        return;
    }
    const double t = T;
    const double h = UDBU + HOLG;
    const double g = B - GR - 1.25 * h;
    const double w = 2 * GR - t;
    const int32_t lineas = Lineas(h);
    const double paso = 2.5 * h;
    // Two lines are staggered just enough to keep bolts 2.5 h apart on the diagonal: h 2 and g 3
    // give a pitch of 5 and s 4. Lines already further apart than that need no stagger.
    const double s = lineas == 1 ? paso : g <= paso ? std::sqrt(paso * paso - g * g) : 0;
    const bool dosCaras = CARB >= 2;
    const bool norma1 = NORM == 1;
    // The stagger terms of norm 1 divide by the gauges.
    auto escalon = [&](double gramil) {
        if (!(gramil > 1e-8)) {
            CodigoError = ErrPerfilUnion;
            return 0.0;
        }
        return s * s * t / (4 * gramil);
    };
    if (dosCaras && lineas == 2) {
        if (n >= 4)
            FN = Ag - 4 * h * t + (norma1 ? 2 * escalon(g) + escalon(w) : 0);
        else if (n == 3)
            FN = Ag - 3 * h * t + (norma1 ? escalon(g) + escalon(w) : 0);
        else
            FN = Ag - 2 * h * t;
    } else if (dosCaras) {
        FN = Ag - 2 * h * t + (norma1 && n >= 3 ? escalon(w) : 0);
    } else if (lineas == 2) {
        if (n >= 2)
            FN = Ag - 2 * h * t + (norma1 ? escalon(g) : 0);
        else
            FN = norma1 ? Ag / 2 - h * t : Ag - h * t;
    } else if (!norma1) {
        FN = Ag - h * t;
    } else if (n >= 4) {
        // With Ag 20, h 2 and t 1, four bolts give 16.2, two give 14.4 and a single one 8.
        FN = 0.9 * (Ag - h * t);
    } else if (n >= 2) {
        FN = 0.8 * (Ag - h * t);
    } else {
        FN = Ag / 2 - h * t;
    }
}

} // namespace zmx
