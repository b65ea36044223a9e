/*
 * Designs one reinforced concrete section, rectangular or T, from forces held in the object's
 * fields: steel areas and strains first, then bars, then stirrups. Call the steps in that order,
 * because the bar choice reads the areas and strains and the stirrup spacing reads the chosen
 * diameters. The design scales M, N and Q in place, so they must be loaded again before another
 * design. The equilibrium methods return a residual and leave their trial state in members, and
 * the callers read the result from the last trial. Failures show as error codes, an Fq of -1 or no
 * legs, while invalid geometry throws.
 */
#include "design/concrete/dhor.h"

#include "structure/util/formatting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

namespace shared {

SeccionInvalida::SeccionInvalida()
    : std::domain_error("La secci\xF3n no puede dimensionarse")
{
}

namespace {

// Forces are designed with a global safety factor of 1.75, in kg and kgcm.
constexpr double kSeguridad = 1.75;
// 1 tm becomes 175000 kgcm, and 1 t becomes 1750 kg.
constexpr double kEscalaMomento = kSeguridad * 1000 * 100;
constexpr double kEscalaNormal = kSeguridad * 1000;
// Steel stress per per mille of strain (modulus 2.1e6 kg/cm2).
constexpr double kModuloAcero = 2100;

double Trunc(double x)
{
    return std::trunc(x);
}

// Halves to the even neighbour, as the spacing rounding has always done.
double Round(double x)
{
    double r = std::round(x);
    // 2.5 gives 2 x round(1.25) = 2 and 3.5 gives 2 x round(1.75) = 4.
    if (std::abs(x - std::trunc(x)) == 0.5)
        r = 2 * std::round(x / 2);
    return r;
}

// Next multiple of 5 counted from x - 1, and nearest multiple of 5 with the break 2.51 above it.
double Sube5(double x)
{
    // Less than 1 above a multiple is absorbed: 20.5 stays at 20, while 21 goes to 25.
    return 5 * (Trunc((x - 1) / 5) + 1);
}

double Cerca5(double x)
{
    // 32.4 gives 30 and 32.6 gives 35.
    return 5 * (Trunc((x - 2.51) / 5) + 1);
}

// A count or width as a whole number, cut toward zero; values beyond the 32-bit range stop at
// its ends and what is no number counts 0.
int32_t Entero(double x)
{
    // A NaN differs from itself. It has to be caught before the clamp, which would let it through
    // to an undefined conversion.
    if (!(x == x))
        return 0;
    constexpr double kMenor = std::numeric_limits<int32_t>::min();
    constexpr double kMayor = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(Trunc(x), kMenor, kMayor));
}

double ValorClase(double betaR)
{
    return 0.004 * betaR * betaR - 0.008 * betaR + 94.28;
}

bool Finitos(std::initializer_list<double> valores)
{
    return std::all_of(valores.begin(), valores.end(), [](double v) { return std::isfinite(v); });
}

// Concrete classes and their shear limits: without seismic rules tau012, tau02, tau03; with
// them the three seismic limits (multiplied by the seismic factor where they bound a zone).
struct ClaseCorte {
    double clase;
    double normal[3];
    double sismico[3];
};

constexpr ClaseCorte kClasesCorte[] = {
    {130, {5.0, 12, 20}, {3.7, 8.2, 19.6}},
    {170, {6.5, 15, 25}, {4.2, 9.4, 22.4}},
    {210, {7.5, 18, 30}, {5.2, 12.3, 24.9}},
    {300, {10.0, 24, 40}, {6.3, 14.7, 29.7}},
    {380, {11.0, 27, 45}, {7.0, 16.6, 33.5}},
    {470, {12.5, 30, 50}, {7.8, 18.4, 37.2}},
};

// The nearest class; a tie keeps the lower one. A class value farther than 1000 from every
// entry keeps the lowest class, whose limits are the strictest.
const ClaseCorte& ClaseDeCorte(double betaR)
{
    // For a betaR of 175 the value is 122.5 - 1.4 + 94.28 = 215.38, which selects class 210.
    const double c = ValorClase(betaR);
    const ClaseCorte* elegida = &kClasesCorte[0];
    double distancia = 1000;
    for (const ClaseCorte& clase : kClasesCorte) {
        if (std::abs(c - clase.clase) < distancia) {
            distancia = std::abs(c - clase.clase);
            elegida = &clase;
        }
    }
    return *elegida;
}

// Seismic class of the bar limits: 0 without seismic rules, else 4 (mildest factor) to 1.
int ClaseSismica(double factor)
{
    // The negated test also sends a NaN to 0. The thresholds below sit 0.001 above round factors,
    // so 1.05 with a rounding error still gives 3.
    if (!(factor > 0))
        return 0;
    if (factor <= 1.001)
        return 4;
    if (factor <= 1.051)
        return 3;
    if (factor <= 1.151)
        return 2;
    return 1;
}

// Bar tables as the searches read them (areas rounded); the empty entry ends each list.
struct Barra {
    int32_t diametro;
    double area;
};

// The searches pair each diameter with the next one in its list. Ending the list with this entry
// lets the thickest bar be tried alone, and Prueba refuses it as a second group.
constexpr Barra kVacia{0, 0};
constexpr Barra kLista1[] = {{8, 0.5}, {10, 0.79}, {12, 1.13}, {16, 2.01}, {20, 3.14}, kVacia};
constexpr Barra kLista2[] = {{10, 0.79}, {12, 1.13}, {16, 2.01}, {20, 3.14}, kVacia};
constexpr Barra kLista3[] = {{20, 3.14}, {25, 4.91}, kVacia};

struct Patron {
    int64_t n1, n2;
};

// n1 counts the thinner diameter of the pair and n2 the thicker one. The order matters, since the
// first arrangement wins a tie.
constexpr Patron kPatronesHasta4[] = {{2, 0}, {3, 0}, {1, 2}, {2, 1}, {4, 0}, {2, 2}};

// Count patterns of n bars: all of one diameter, then n - k of one and k of the next.
std::vector<Patron> PatronesDe(int64_t n)
{
    std::vector<Patron> patrones{{n, 0}};
    // From 8 bars on, just near-even splits are tried. For n = 8, k runs from 3 to 5 and 4 + 4
    // alone passes the parity test; n = 5 gives 3 + 2 and 2 + 3.
    const int64_t desde = n >= 8 ? static_cast<int64_t>(Trunc(n / 2.0 - 1)) : 2;
    const int64_t hasta = static_cast<int64_t>(Trunc((n + 1) / 2.0 + 0.6));
    for (int64_t k = desde; k <= hasta; ++k) {
        // At least one of the two groups must have an even count.
        if (k % 2 == 0 || (n - k) % 2 == 0)
            patrones.push_back({n - k, k});
    }
    return patrones;
}

// The arrangement with the least excess over the area, the first one on a tie.
class Busqueda {
public:
    Busqueda(double area, int64_t nMin, int64_t nMax)
        : area_(area), nMin_(nMin), nMax_(nMax)
    {
    }

    void Prueba(const Patron& p, const Barra& g1, const Barra& g2)
    {
        const int64_t total = p.n1 + p.n2;
        if (total < nMin_ || total > nMax_)
            return;
        if (p.n2 > 0 && g2.diametro == 0)
            return;
        // Just arrangements that reach the area compete, and the strict comparison keeps the
        // earlier of two equal ones.
        const double exceso = p.n1 * g1.area + p.n2 * g2.area - area_;
        if (exceso >= 0 && exceso < exceso_) {
            exceso_ = exceso;
            hallada_ = true;
            n1_ = p.n1;
            d1_ = g1.diametro;
            // Stored even when the pattern has no second group, so N2, not D2, tells whether there
            // is one.
            d2_ = g2.diametro;
            n2_ = g2.diametro == 0 ? 0 : p.n2;
        }
    }

    bool Hallada() const { return hallada_; }
    int64_t N1() const { return n1_; }
    int64_t N2() const { return n2_; }
    int32_t D1() const { return d1_; }
    int32_t D2() const { return d2_; }

private:
    double area_;
    int64_t nMin_, nMax_;
    double exceso_ = 10000;
    bool hallada_ = false;
    int64_t n1_ = 0, n2_ = 0;
    int32_t d1_ = 0, d2_ = 0;
};

} // namespace

TSecH::TSecH()
{
    Fi = 0;
    // A factor that is not positive means design without seismic rules.
    FactorSismico = -1.0;
}

double TSecH::AreaBarras(int32_t count1, int32_t diameter1, int32_t count2, int32_t diameter2)
{
    return AreaAcero(count1, diameter1, count2, diameter2);
}

double TSecH::AreaEstribos(int32_t legs, int32_t diameter, double spacing)
{
    return AreaAceroPorMetro(legs, diameter, spacing);
}

bool TSecH::CorteVerificado() const
{
    // Written as negations so that a NaN Fq fails as well.
    if (!(Zona >= 1 && Zona <= 3) || !(Fq >= 0))
        return false;
    // The design clears Ramas and the stirrup choice sets it, so a section that needs shear steel
    // does not verify until that choice has succeeded.
    return Fq <= 1e-8 || Ramas > 0;
}

bool TSecH::Verificada() const
{
    return ErrorSup == 0 && ErrorInf == 0 && CorteVerificado();
}

void TSecH::SinDiseno()
{
    LimpiaResultados();
    // Both face errors, the negative Fq and zone 4 make Verificada false, so results of an earlier
    // section cannot pass for this one.
    GuardaCaras(Cara{.Error = 1}, Cara{.Error = 1});
    Fq = -1;
    Zona = 4;
    Tau0 = TauP = 10000;
    TauD = 0;
    Ramas = DiamEstribo = 0;
    Separacion = 0;
}

// ---------------------------------------------------------------------------------------------
// Pre-dimensioning

void TSecH::Predimensiona()
{
    const double k = 10.55 - 0.025 * BetaR + 0.2;
    const double R = 10 * BetaR;
    const double S = 10 * BetaS;
    const double aM = std::abs(M);
    const double aN = std::abs(N);

    // With no dimension given, the whole section is proposed. Without appreciable moment it is
    // square: 20 x 20 under tension or no load, otherwise sized by the compression.
    if (b == 0 && d == 0 && h == 0) {
        if (aM < 0.1 && N >= 0) {
            b = 20;
            d = 20;
            h = 17;
            return;
        }
        if (aM < 0.1) {
            d = std::max(Sube5(100 * std::sqrt(2.1 * aN / (R + 0.008 * S))), 20.0);
            b = d;
            h = d - 3;
            return;
        }
        // Solves effective depth = k sqrt(100 M / b) with b taken as half the depth, hence the
        // cube root. For BetaR 175 and M = 10, k is 6.375 and the root 43.3; with 3 cm of cover
        // that is 46.3, raised to 50, and the width becomes 25.
        d = std::max(Sube5(std::exp(std::log(200 * k * k * aM + 0.01) / 3) + 3), 20.0);
        // With practically no normal force the eccentricity would divide by zero; ten depths send
        // the case to the bending branch.
        const double e = aN < 0.001 ? 10 * d : 100 * aM / aN;
        if (N > 0 || e / d >= 3.5) {
            b = std::max(Sube5(d / 2), 15.0);
        } else {
            // Compression at a small eccentricity governs the depth, so the bending estimate is
            // replaced. Anything under 35 becomes 30 x 30.
            d = 100 * std::sqrt(4.2 * aN * (1 + 2.6 * e / d) / (R + 0.008 * S));
            if (d < 35) {
                d = 30;
                b = 30;
            } else {
                d = Sube5(d);
                b = std::max(Sube5(d / 2), 20.0);
            }
        }
        h = d - 3;
        return;
    }
    if (d == 0 && h == 0) {
        // Only the width is known: the same bending relation gives the depth.
        d = std::max(Cerca5(k * std::sqrt(100 * aM / b) + 3), 30.0);
        h = d - 3;
        return;
    }
    // One of depth and effective depth given: the other follows with a 3 cm cover, so that no
    // design divides by an effective depth of 0.
    if (h == 0)
        h = d - 3;
    else if (d == 0)
        d = h + 3;
    // The bending relation solved for the width, which is why h must be settled by now.
    if (b == 0)
        b = std::max(Cerca5(100 * k * k * aM / (h * h)), 15.0);
}

// ---------------------------------------------------------------------------------------------
// Rectangular section

TSecH::Bloque TSecH::BloqueTensiones(double e)
{
    // The first value is the mean stress of the block as a fraction of BetaR, the second the depth
    // of its resultant as a fraction of the compressed depth. The parabola alone applies below 2
    // per mille and a constant stretch joins it above. The two formulas meet at e = 2, with 0.667
    // and 0.375.
    if (e < 2)
        return {e * (6 - e) / 12, (8 - e) / (4 * (6 - e))};
    return {(3 * e - 2) / (3 * e), (e * (3 * e - 4) + 2) / (2 * e * (3 * e - 2))};
}

// Halves the interval at most five times, so the last trial on 0 to 3.5 lies within 3.5 / 32 =
// 0.11 of the root. It returns nothing: the result is what the last call of residuo left in the
// members. The caller must already know that the sign changes inside, and negativoMueve names the
// end that a negative residual replaces.
template <class Residuo>
void TSecH::Biseccion(double desde, double hasta, Extremo negativoMueve, Residuo residuo)
{
    for (int evaluacion = 0; evaluacion < 5; ++evaluacion) {
        const double medio = (desde + hasta) / 2;
        const double r = residuo(medio);
        if (r == 0)
            return;
        const bool mueveDesde = (r < 0) == (negativoMueve == Extremo::Desde);
        if (mueveDesde)
            desde = medio;
        else
            hasta = medio;
    }
}

// The solvers divide by h - Hp and by the steel stresses, so those must be positive. Call it after
// missing dimensions and Hp have been filled in.
void TSecH::ValidaRectangulo() const
{
    const bool valida = Finitos({b, d, h, Hp, BetaR, BetaS, BetaSp, M, N}) && b > 0 && d > 0 &&
                        h > 0 && h <= d && Hp >= 0 && Hp < h && BetaR > 0 && BetaS > 0 &&
                        BetaSp > 0;
    if (!valida)
        throw SeccionInvalida();
}

void TSecH::Voltea()
{
    const double hAnterior = h;
    // Mirrors the section top to bottom, and a second call undoes the first: d = 50, h = 47, Hp =
    // 4 becomes h = 46, Hp = 3, and then 47 and 4 again.
    h = d - Hp;
    Hp = d - hAnterior;
    std::swap(BetaS, BetaSp);
}

void TSecH::LimpiaResultados()
{
    Fi = Fs = Ei = Es = Xi = Zeta = Db = 0;
    z_ = r_ = 0;
}

void TSecH::DimensionaRect()
{
    if (b == 0 || d == 0 || h == 0)
        Predimensiona();
    // Keeps the later steps off a zero moment; tiny negative moments become positive ones here.
    if (std::abs(M) < 1e-4)
        M = 1e-4;
    if (Hp == 0)
        Hp = d - h;
    ValidaRectangulo();
    // Taken before the sign is dropped, because the bar choice of a T needs it later.
    momentoNegativo_ = M < 0;
    // Stirrups belong to one design: none until the choice runs for this one.
    Ramas = 0;
    DiamEstribo = 0;
    Separacion = 0;

    // The solvers know just positive moments, so a negative one is designed on the mirrored
    // section and the results are swapped back.
    const bool volteada = M < 0;
    if (volteada) {
        M = -M;
        Voltea();
    }
    M = M * kEscalaMomento;
    N = N * kEscalaNormal;
    // Moment about the tension steel, with tension positive in N. For d = 50, h = 47, M = 10 tm
    // and N = -20 t it is 1750000 + 22 x 35000 = 2520000 kgcm.
    ms_ = M - (h - d / 2) * N;
    LimpiaResultados();

    // Zero puts the normal force right on the lower steel, which takes it alone. Below zero the
    // pull acts between the two layers, and above zero the concrete works in compression.
    if (ms_ == 0)
        Fi = N / BetaS;
    else if (ms_ < 0)
        TraccionPocoExcentrica();
    else
        CasosFlexion();

    Db = Db / 1000;
    // While solving, a positive Es is a shortening. From here on positive strains stretch, which
    // is how the bar choice tells tension from compression.
    Es = -Es;
    if (volteada) {
        std::swap(Fi, Fs);
        std::swap(Ei, Es);
        Voltea();
    }
    // Runs after the section is turned back, with Xi, Zeta and the scaled N of the design just
    // made.
    CorteRect();
    F = b * d;
    G = d / 2;
    Jx = b * d * d * d / 12;
}

void TSecH::TraccionPocoExcentrica()
{
    const double brazo = h - Hp;
    // The two layers share the pull by the lever rule and the concrete takes none. A pull at
    // mid-depth with equal covers gives each layer half.
    Fs = std::abs(ms_) / (brazo * BetaSp);
    Fi = (N - std::abs(ms_) / brazo) / BetaS;
    // Nominal strains that mark both layers as stretched once Es changes sign. Xi stays 0, which
    // the shear check reads as a section wholly in tension.
    Ei = 2;
    Es = -2;
}

double TSecH::Equilibrio(double e, double s)
{
    Es = e;
    Ei = s;
    const Bloque bloque = BloqueTensiones(e);
    // Plane sections: strains of 3.5 at the edge and 5 in the steel put the neutral axis at 3.5 /
    // 8.5 = 0.41 of h.
    Xi = e / (e + s);
    const double x = Xi * h;
    Zeta = 1 - bloque.k * Xi;
    z_ = Zeta * h;
    Db = b * x * bloque.a * BetaR;
    // Positive when the concrete block cannot carry the moment alone, negative when it has
    // capacity to spare.
    r_ = ms_ - Db * z_;
    return r_;
}

void TSecH::CasosFlexion()
{
    // Case 1: tension steel at 5 per mille, the concrete edge strain searched.
    if (Equilibrio(3.5, 5) <= 0) {
        // A lower edge strain shrinks the block and raises the residual, so a negative residual
        // brings the upper end down.
        Biseccion(0, 3.5, Extremo::Hasta, [this](double e) { return Equilibrio(e, 5); });
        Fi = (ms_ / z_ + N) / BetaS;
        // A negative area means that no tension steel is needed, so the plane assumed here does
        // not apply.
        if (Fi < 0)
            CompresionTotal();
        return;
    }
    // Case 2: concrete edge at 3.5, the steel strain searched between 3 and 5.
    const double r3 = Equilibrio(3.5, 3);
    if (r3 <= 0) {
        // More steel strain lifts the neutral axis and shrinks the block, so here a negative
        // residual moves the lower end.
        Biseccion(3, 5, Extremo::Desde, [this](double s) { return Equilibrio(3.5, s); });
        Fi = (ms_ / z_ + N) / BetaS;
        if (Fi < 0)
            CompresionTotal();
        return;
    }
    // Case 3: compression steel takes what the concrete cannot.
    const double brazo = h - Hp;
    // The moment left over becomes a couple: the same force X in the top steel and, on top of the
    // concrete's share, in the bottom steel.
    const double X = r3 / brazo;
    Fi = (N + Db + X) / BetaS;
    Fs = X / BetaSp;
    // More steel above than below means compression governs, and the symmetric cases take over.
    if (Fs < Fi)
        return;
    // Cases 4 and 5: the concrete force balances the compression; symmetric steel.
    const auto diferencia = [this] { return std::abs(N) - Db; };
    Equilibrio(3.5, 5);
    if (diferencia() <= 0) {
        Biseccion(0, 3.5, Extremo::Hasta, [&](double e) {
            Equilibrio(e, 5);
            return diferencia();
        });
        // r_ belongs to the last trial plane; steel is placed for the moment that plane leaves,
        // and none if it leaves nothing.
        Fs = std::max(r_ / (brazo * BetaSp), 0.0);
        Fi = Fs;
        return;
    }
    Equilibrio(3.5, 3);
    if (diferencia() <= 0) {
        Biseccion(3, 5, Extremo::Desde, [&](double s) {
            Equilibrio(3.5, s);
            return diferencia();
        });
        Fs = std::max(r_ / (brazo * BetaSp), 0.0);
        Fi = Fs;
        return;
    }
    // Case 6: the tension steel hardly strained, the safety factor rising towards 2.1.
    if (Residuo6(0) <= 0) {
        Biseccion(0, 3, Extremo::Desde, [this](double s) { return Residuo6(s); });
        Fs = std::max((ms_ * g_ - Db * z_) / (brazo * s2_), 0.0);
        Fi = Fs;
        return;
    }
    CompresionTotal();
}

double TSecH::Residuo6(double s)
{
    const double e = 3.5;
    Equilibrio(e, s);
    const double x = Xi * h;
    // Strain of the compression steel by similar triangles from the neutral axis; both steel
    // stresses stop at their limits.
    const double s2 = (x - Hp) * e / x;
    const double S1 = std::min(kModuloAcero * s, BetaS);
    s2_ = std::min(kModuloAcero * s2, BetaSp);
    // The forces already carry 1.75, so g_ adds just the rest: 1.2 at zero strain, falling to 1 at
    // 3 per mille.
    g_ = (2.1 - 0.35 * s / 3) / kSeguridad;
    // The moment equation fixes the common steel area, and what remains of the normal force
    // balance is the residual.
    return std::abs(N * g_) - Db - ((ms_ * g_ - Db * z_) / ((h - Hp) * s2_)) * (s2_ - S1);
}

// Case 7: the whole section compressed, symmetric steel, safety factor 2.1. Zeta keeps the
// value of the last plane evaluated before.
void TSecH::CompresionTotal()
{
    g_ = 2.1 / kSeguridad;
    Xi = 1;
    // A positive residual at 3.5 means the plane lies between uniform 2 per mille and 3.5 at the
    // edge; otherwise the edge stays at 3.5 and the neutral axis is sought between d and h.
    if (Forma1(3.5) > 0) {
        Ei = 0;
        if (Forma1(2) > 0) {
            AreaSimetrica();
        } else {
            Biseccion(2, 3.5, Extremo::Desde, [this](double e) { return Forma1(e); });
            AreaSimetrica();
            Es = 2;
        }
    } else {
        Es = 3.5;
        Ei = 0;
        if (Forma2(d) > 0) {
            AreaSimetrica();
        } else {
            // The interval runs downwards here, which works because Biseccion uses just the
            // midpoint and the named end.
            Biseccion(d, h, Extremo::Desde, [this](double x) { return Forma2(x); });
            AreaSimetrica();
        }
    }
    if (Ei > 0)
        Ei = -Ei;
    // With next to no steel required, a uniform shortening of 2 per mille is reported instead of
    // the plane found.
    if (Fs < 0.001) {
        Ei = -2;
        Es = 2;
        Xi = 1;
        Zeta = 0.5;
        Db = b * h * BetaR;
    }
}

// The plane turning about the point 3/7 d below the top at 2 per mille.
double TSecH::Forma1(double e)
{
    // At exactly 2 the neutral axis lies at infinity and x would divide by zero.
    if (e == 2)
        e = 1.999;
    Es = e;
    // Mean stress over the whole depth: 1 at e = 2 and 153 / 189 = 0.81 at 3.5, where it meets the
    // block used by Forma2. c is the distance of the resultant from mid-depth, 0 at e = 2.
    const double a7 = (64 * e + 125 - 16 * e * e) / 189;
    const double c = d * 40 * (e - 2) * (e - 2) / (7 * 189 * a7);
    Db = b * d * a7 * BetaR;
    const double x = 3 * d * e / (7 * (e - 2));
    Ei = (x - h) * e / x;
    return Residuo7(e, x, c);
}

// The edge at 3.5 per mille with the neutral axis between h and d.
double TSecH::Forma2(double x)
{
    const double e = 3.5;
    const double a = (3 * e - 2) / (3 * e);
    const double c = d * 40 * (e - 2) * (e - 2) / (7 * 189 * a);
    Db = b * x * a * BetaR;
    return Residuo7(e, x, c);
}

double TSecH::Residuo7(double e, double x, double c)
{
    t7_ = kModuloAcero * (1 - Hp / x) * e;
    if (t7_ > BetaS - 1)
        t7_ = BetaS;
    b7_ = kModuloAcero * (1 - h / x) * e;
    if (b7_ > BetaSp - 1)
        b7_ = BetaSp;
    const double a1 = d / 2 - Hp;
    const double a2 = h - d / 2;
    // Normal force balance gives the common area as -(N g_ + Db) / (t7_ + b7_). Putting it into
    // the moment balance about mid-depth and multiplying by t7_ + b7_ gives this residual, free of
    // the unknown area.
    return (t7_ + b7_) * (Db * c - M * g_) + (b7_ * a2 - t7_ * a1) * (N * g_ + Db);
}

void TSecH::AreaSimetrica()
{
    Fs = -(N * g_ + Db) / (t7_ + b7_);
    // Also turns a NaN into no steel.
    if (!(Fs > 0))
        Fs = 0;
    Fi = Fs;
}

// ---------------------------------------------------------------------------------------------
// T section

void TSecH::ValidaT() const
{
    // In a T, d is the flange thickness and d0 the whole depth, so d0 must exceed d for a web to
    // exist.
    const bool valida = Finitos({b, d, b0, d0, h, Hp, BetaR, BetaS, BetaSp, M, N}) && b > 0 &&
                        d > 0 && b0 > 0 && d0 > d && h > 0 && h <= d0 && Hp >= 0 && Hp < h &&
                        BetaR > 0 && BetaS > 0 && BetaSp > 0;
    if (!valida)
        throw SeccionInvalida();
}

void TSecH::DimensionaT()
{
    if (std::abs(M) < 1e-4)
        M = 1e-4;
    // The same cover at both faces, as the rectangle derives it: the compression steel of a
    // positive moment lies as far below the top as the tension steel lies above the bottom.
    if (Hp == 0)
        Hp = d0 - h;
    ValidaT();
    momentoNegativo_ = M < 0;
    Ramas = 0;
    DiamEstribo = 0;
    Separacion = 0;
    // A negative moment stretches the flange, so just the web works, as a rectangle of b0 by d0.
    if (M < 0) {
        DisenaAlma();
        return;
    }
    // The flange solver scales all three forces, the shear check included; a failed run gives
    // the web the forces as the caller gave them.
    const double momento = M, normal = N, corte = Q;
    FlexionT();
    // Negative areas are the failure mark left by FallaT.
    if (Fi < 0 || Fs < 0) {
        M = momento;
        N = normal;
        Q = corte;
        DisenaAlma();
    }
}

void TSecH::DisenaAlma()
{
    const double ala = b;
    const double espesor = d;
    b = b0;
    d = d0;
    // b and d are lent to the rectangle design and must return to the flange's values even when it
    // throws.
    try {
        DimensionaRect();
    } catch (...) {
        b = ala;
        d = espesor;
        throw;
    }
    b = ala;
    d = espesor;
}

void TSecH::FlexionT()
{
    const double A1 = b * d;
    const double A2 = b0 * (d0 - d);
    // Height of the centroid above the bottom. A 100 x 10 flange on a 20 wide web, 50 deep in all,
    // gives (1000 x 45 + 800 x 20) / 1800 = 33.9.
    G = (A1 * (d0 - d / 2) + A2 * (d0 - d) / 2) / (A1 + A2);
    Jx = A1 * std::pow(d0 - d / 2 - G, 2) + b * d * d * d / 12 + b0 * std::pow(d0 - d, 3) / 12 +
         A2 * std::pow((d0 - d) / 2 - G, 2);
    F = A1 + A2;

    M = M * kEscalaMomento;
    N = N * kEscalaNormal;
    // The tension steel lies h - (d0 - G) below the centroid.
    ms_ = M - (G - d0 + h) * N;
    LimpiaResultados();

    if (ms_ == 0) {
        Fi = N / BetaS;
    } else if (ms_ < 0) {
        // The branches follow the first three cases of the rectangle, but a result dominated by
        // compression is given up here and left to the web alone.
        TraccionPocoExcentrica();
    } else if (EquilibrioT(3.5, 5) <= 0) {
        Biseccion(0, 3.5, Extremo::Hasta, [this](double e) { return EquilibrioT(e, 5); });
        Fi = (ms_ / z_ + N) / BetaS;
        if (Fi < 0)
            FallaT();
    } else if (const double r3 = EquilibrioT(3.5, 3); r3 <= 0) {
        Biseccion(3, 5, Extremo::Desde, [this](double s) { return EquilibrioT(3.5, s); });
        Fi = (ms_ / z_ + N) / BetaS;
        if (Fi < 0)
            FallaT();
    } else {
        const double X = r3 / (h - Hp);
        Fi = (N + Db + X) / BetaS;
        Fs = X / BetaSp;
        if (!(Fs < Fi))
            FallaT();
    }
    Db = Db / 1000;
    Es = -Es;
    CorteT();
}

double TSecH::EquilibrioT(double e, double s)
{
    Es = e;
    Ei = s;
    const Bloque bloque = BloqueTensiones(e);
    Xi = e / (e + s);
    const double x = Xi * h;
    // Strain at the underside of the flange: with d = 10, x = 20 and e = 3.5 it is 1.75. It is 0
    // when the neutral axis stays inside the flange, and the section then works as a rectangle of
    // width b.
    const double ef = std::max((x - d) * e / x, 0.0);
    const Bloque ala = BloqueTensiones(ef);
    // A block of full width b, less the parts beside the web below the flange, which form a block
    // of their own with edge strain ef.
    Db = BetaR * (bloque.a * b * x - (b - b0) * ala.a * (x - d));
    const double A = ala.a * (1 - b0 / b) * (1 - d / x);
    // Depth of the resultant of that difference, as a fraction of x: first moments subtracted,
    // then divided by the net force.
    const double kT = (bloque.a * bloque.k - A * (d / x + (1 - d / x) * ala.k)) / (bloque.a - A);
    z_ = h - kT * x;
    Zeta = z_ / h;
    r_ = ms_ - Db * z_;
    return r_;
}

void TSecH::FallaT()
{
    Fi = -1;
    Fs = -1;
    Ei = Es = Xi = Zeta = Db = 0;
}

// ---------------------------------------------------------------------------------------------
// Shear

void TSecH::CorteRect()
{
    Corte(b, d);
}

void TSecH::CorteT()
{
    Corte(b0, d0);
}

void TSecH::Corte(double w, double t)
{
    // Q stays in kg and without sign after this.
    Q = std::abs(Q * 1000);
    TauP = 10000;
    TauD = 0;
    const bool parcial = Xi > 0 && Xi < 1;
    if (parcial) {
        Tau0 = Q / (w * Zeta * h);
    } else {
        // Without a neutral axis inside the section, the peak shear stress is combined with the
        // normal stress into a principal stress. The value 10000 marks the stress that does not
        // apply, so that bajo is decided by the other.
        Tau0 = 3 * Q / (2 * h * w);
        const double s = N / (w * t);
        TauP = s / 2 + std::sqrt(s * s / 4 + Tau0 * Tau0);
        Tau0 = 10000;
    }

    const ClaseCorte& clase = ClaseDeCorte(BetaR);
    const bool sismico = FactorSismico > 0;
    double limite[3];
    for (int i = 0; i < 3; ++i)
        limite[i] = sismico ? FactorSismico * clase.sismico[i] : clase.normal[i];
    const double d2 = sismico ? clase.sismico[1] : clase.normal[1];

    const auto bajo = [&](double limite) { return TauP <= limite || Tau0 <= limite; };
    // A NaN stress passes none of these tests and falls to zone 4.
    if (bajo(limite[0]))
        Zona = 1;
    else if (bajo(limite[1]))
        Zona = 2;
    else if (bajo(limite[2]))
        Zona = 3;
    else
        Zona = 4;

    // The governing stress: Tau0 with a partial compression zone, the principal stress of a
    // wholly compressed section; a section wholly in tension by the steel's lever arm.
    const bool traccionada = !parcial && !(Xi >= 1);
    const double tau = parcial ? Tau0 : TauP;
    const double tauTraccion = Q / ((h - Hp) * w);
    switch (Zona) {
    case 1:
        TauD = traccionada ? 0.4 * tauTraccion : 0.4 * tau;
        break;
    case 2:
        // The reduced stress is never under 40 percent. With a limit of 18, a stress of 12 gives
        // 144 / 18 = 8 against 4.8.
        TauD = traccionada ? tauTraccion : std::max(tau * tau / d2, 0.4 * tau);
        break;
    case 3:
        // Zone 3 is refused to a section wholly in tension.
        if (traccionada)
            Zona = 4;
        else
            TauD = tau;
        break;
    default:
        break;
    }

    if (Zona < 4) {
        const double admisible = std::min(BetaS / kSeguridad, 2400.0);
        // Steel per metre in cm2: a TauD of 8 on a width of 20 at 2400 kg/cm2 needs 8 x 20 x 100 /
        // 2400 = 6.67.
        Fq = std::max(TauD * w * 100 / admisible, 0.0);
        if (!std::isfinite(Fq))
            Fq = -1;
    } else {
        Fq = -1;
    }
}

// ---------------------------------------------------------------------------------------------
// Bars

void TSecH::ArmaduraRect()
{
    AsSup = Fs;
    AsInf = Fi;
    // AsSup and AsInf enter as required areas and are overwritten with the provided ones.
    GuardaCaras(ArmaduraCara(AsSup, Es), ArmaduraCara(AsInf, Ei));
}

void TSecH::ArmaduraT()
{
    AsSup = Fs;
    AsInf = Fi;
    GuardaCaras(ArmaduraCaraT(AsSup, Es), ArmaduraCaraT(AsInf, Ei));
}

void TSecH::GuardaCaras(const Cara& sup, const Cara& inf)
{
    AsSup = sup.As;
    N1Sup = sup.N1;
    N2Sup = sup.N2;
    D1Sup = sup.D1;
    D2Sup = sup.D2;
    AsMinSup = sup.AsMin;
    AsMaxSup = sup.AsMax;
    NMinSup = sup.NMin;
    NMaxSup = sup.NMax;
    CapasSup = sup.Capas;
    ErrorSup = sup.Error;
    AsInf = inf.As;
    N1Inf = inf.N1;
    N2Inf = inf.N2;
    D1Inf = inf.D1;
    D2Inf = inf.D2;
    AsMinInf = inf.AsMin;
    AsMaxInf = inf.AsMax;
    NMinInf = inf.NMin;
    NMaxInf = inf.NMax;
    CapasInf = inf.Capas;
    ErrorInf = inf.Error;
}

TSecH::Cara TSecH::ArmaduraCara(double area, double deformacion) const
{
    if (b < 10 || d < 10) {
        Cara cara;
        cara.Error = 1;
        return cara;
    }
    return EligeBarras(area, deformacion, b * d, b);
}

TSecH::Cara TSecH::ArmaduraCaraT(double area, double deformacion) const
{
    if (b0 < 8 || d < 7) {
        Cara cara;
        cara.Error = 1;
        return cara;
    }
    // Compressed under a positive moment or stretched under a negative one, the face lies in the
    // flange and may spread its bars over half of b.
    const bool enAla = momentoNegativo_ ? deformacion >= 0 : deformacion < 0;
    return EligeBarras(area, deformacion, b0 * d0, enAla ? b / 2 : b0);
}

TSecH::Cara TSecH::EligeBarras(double area, double deformacion, double seccion,
                               double anchoCapa) const
{
    Cara cara;
    const double C = ValorClase(BetaR);
    const int v = ClaseSismica(FactorSismico);
    if (Columna) {
        cara.AsMin = (v == 0 ? 0.004 : 0.005) * seccion;
        cara.AsMax = (v == 0 ? 0.045 : 0.03) * seccion;
    } else if (deformacion >= 0) {
        if (v == 0) {
            // With 1000 cm2 of section, C = 215.38 and BetaS = 4200 the formula gives 1.36, so the
            // floor of 1.57 applies.
            cara.AsMin = std::max(seccion * 0.0265 * C / BetaS, 1.57);
            cara.AsMax = 0.045 * seccion;
        } else {
            cara.AsMin = std::max(seccion * 0.05 * C / BetaS, v == 4 ? 2.26 : 1.57);
            cara.AsMax = 0.05 * seccion;
        }
    } else {
        cara.AsMin = v == 4 ? 2.26 : (v == 2 || v == 3) ? 1.57 : 1.0;
        cara.AsMax = 0.01 * seccion;
    }

    // A shortfall of 5 percent is accepted: 3.2 required is searched as 3.04.
    double A = 0.95 * area;
    if (A < cara.AsMin)
        A = cara.AsMin;
    // A required area that is no number cannot be provided either.
    if (A > cara.AsMax || !std::isfinite(A)) {
        cara.Error = 2;
        return cara;
    }

    // Bars per layer for a width of 20: at least 0 + 2 = 2 and at most 20 / 5 = 4. A width of 40
    // needs at least 3.
    cara.NMin = Entero(Trunc((anchoCapa - 6) / 30) + 2);
    cara.NMax = std::max(Entero(anchoCapa / 5), 2);
    int64_t n = cara.NMax;
    // Bars of 20 mm that would cover the area, at least 2; this count chooses the search below.
    const double k = std::max(Trunc(A / 3.141) + 1, 2.0);

    Busqueda busqueda(A, cara.NMin, n);
    const auto buscaHasta4 = [&] {
        // Lowers n for good, so a later buscaNMax tries at most four bars as well.
        n = std::min<int64_t>(n, 4);
        busqueda = Busqueda(A, cara.NMin, n);
        // Columns start at 12 mm.
        const int desde = Columna ? 2 : 0;
        for (const Patron& p : kPatronesHasta4) {
            for (int i = desde; i < 5; ++i)
                busqueda.Prueba(p, kLista1[i], kLista1[i + 1]);
        }
    };
    const auto buscaNMin = [&] {
        const int desde = Columna ? 1 : 0;
        for (const Patron& p : PatronesDe(cara.NMin)) {
            for (int j = desde; j < 4; ++j)
                busqueda.Prueba(p, kLista2[j], kLista2[j + 1]);
        }
    };
    const auto buscaNMax = [&] {
        busqueda = Busqueda(A, cara.NMin, n);
        for (const Patron& p : PatronesDe(n)) {
            for (int j = 0; j < 2; ++j)
                busqueda.Prueba(p, kLista3[j], kLista3[j + 1]);
        }
    };

    bool en20 = false;
    // For 3.04 on a width of 20, k is 2 and the search up to four bars runs: one 10 with two 12
    // gives 3.05, closer than three 12 (3.39) or four 10 (3.16).
    if (k < cara.NMin) {
        if (k <= 4 && cara.NMin <= 4)
            buscaHasta4();
        else
            buscaNMin();
    } else if (k <= n) {
        if (k <= 4)
            buscaHasta4();
        else
            en20 = true;
    }

    constexpr double kMaximo = std::numeric_limits<int32_t>::max();
    if (en20) {
        cara.N1 = Entero(k);
        cara.D1 = 20;
    } else if (!busqueda.Hallada()) {
        // Too many bars for one layer, or (for an area a hair above a table combination) no
        // arrangement of the small searches: thicker bars, and failing those two layers of 25.
        buscaNMax();
        if (!busqueda.Hallada()) {
            // 40 cm2 gives 8 + 1 = 9 bars of 25. The count is compared with the 32-bit limit
            // before the conversion.
            const double capas = Trunc(A / 4.911) + 1;
            if (!(capas <= kMaximo)) {
                cara.Error = 2;
                return cara;
            }
            cara.N1 = static_cast<int32_t>(capas);
            cara.D1 = 25;
            cara.Capas = 1;
        }
    }
    if (busqueda.Hallada()) {
        cara.N1 = static_cast<int32_t>(busqueda.N1());
        cara.N2 = static_cast<int32_t>(busqueda.N2());
        cara.D1 = busqueda.D1();
        cara.D2 = busqueda.D2();
    }

    cara.As = AreaBarras(cara.N1, cara.D1, cara.N2, cara.D2);
    // The thicker group goes first, unless it is a single bar beside several: one 16 and two 12
    // are listed as two 12 and one 16.
    if (cara.N2 > 0 && cara.D2 > cara.D1) {
        std::swap(cara.N1, cara.N2);
        std::swap(cara.D1, cara.D2);
    }
    if (cara.N1 == 1 && cara.N2 > 1) {
        std::swap(cara.N1, cara.N2);
        std::swap(cara.D1, cara.D2);
    }
    return cara;
}

// ---------------------------------------------------------------------------------------------
// Stirrups

void TSecH::EstribosT()
{
    const double ala = b;
    const double espesor = d;
    // Stirrups enclose the web, so b0 and d0 stand in for b and d during the choice.
    b = b0;
    d = d0;
    Estribos();
    b = ala;
    d = espesor;
}

void TSecH::Estribos()
{
    // A shear that no stirrup can take (Fq -1) gets no arrangement.
    if (!(Fq >= 0) || !Finitos({Fq, b, d})) {
        Ramas = 0;
        return;
    }
    // One more leg for each full w of width, at least two; a beam 20 wide and 50 deep gets 2.
    const double w = d <= 40 ? 40 : d < 80 ? d : 80;
    RamasAncho = Entero(Trunc((b - 6) / w) + 2);
    // The same 5 percent tolerance as for the bars, taken back before returning so that Fq keeps
    // its value.
    Fq = 0.95 * Fq;
    RamasMax = Entero(std::max(2 * Trunc((b - 2) / 18), 3.0));

    const bool sismico = FactorSismico > 0;
    if (Columna) {
        SepMax = b;
        // Twelve bar diameters, from mm to cm: 16 mm bars allow 19.2, rounded to 20. The diameters
        // must already be chosen.
        SepMax = std::min(SepMax, 12.0 * D1Sup / 10);
        SepMax = std::min(SepMax, 12.0 * D1Inf / 10);
        SepMax = Round(SepMax / 2.5) * 2.5;
        if (sismico)
            SepMax = 10;
    } else if (sismico) {
        SepMax = d / 4;
        // The diameter in mm read as cm is ten diameters: 12 mm bars allow 12 cm.
        SepMax = std::min<double>(SepMax, D1Sup);
        SepMax = std::min<double>(SepMax, D1Inf);
        SepMax = std::min(SepMax, 20.0);
        SepMax = Round(SepMax / 2.5) * 2.5;
    } else if (Zona >= 1 && Zona <= 3) {
        constexpr double kTope[] = {30, 25, 20};
        constexpr double kFactor[] = {0.8, 0.6, 0.3};
        const double tope = kTope[Zona - 1];
        const double f = kFactor[Zona - 1];
        SepMax = tope;
        // For d = 50 in zone 3, 0.3 x 50 = 15 is below the cap of 20 and becomes the limit; in
        // zone 2, 30 exceeds 25 and the cap stays.
        if (Round(f * d / 2.5) * 2.5 < tope)
            SepMax = Round(f * d / 2.5 + 0.01) * 2.5;
    }
    SepMin = 10;
    // Keeps at least one spacing to try, as the search goes down from SepMax to SepMin.
    if (SepMax < 10)
        SepMax = 10;
    DiamMax = 25;

    const bool barrasGruesas = D1Sup > 20 || D1Inf > 20;
    const bool empiezaEn8 = (Columna && sismico) || ((Columna || sismico) && barrasGruesas);

    // Tightens the spacing in steps of 2.5 first, then changes the diameter, then adds a leg, so
    // fewer legs are preferred to wider spacing. On success the members hold the arrangement
    // found.
    const auto pasada = [this](int32_t diametroInicial, auto siguienteDiametro) {
        Ramas = RamasAncho;
        DiamEstribo = diametroInicial;
        Separacion = SepMax;
        for (;;) {
            const double necesario = Fq / Ramas;
            const double provisto = DiamEstribo * DiamEstribo * 3.14 / 400 * 100 / Separacion;
            // Steel per metre of one leg, 2.83 for 6 mm at 10 cm. Strictly greater, so a zero Fq
            // accepts the first arrangement tried.
            if (provisto > necesario)
                return true;
            Separacion -= 2.5;
            if (Separacion < SepMin) {
                Separacion = SepMax;
                if (!siguienteDiametro(DiamEstribo)) {
                    if (Ramas >= RamasMax)
                        return false;
                    ++Ramas;
                }
            }
        }
    };
    // Each returns false when the diameters of one leg count are exhausted (and restarts them).
    const auto finos = [](int32_t& diametro) {
        diametro += 2;
        if (diametro > 12) {
            diametro = 6;
            return false;
        }
        return true;
    };
    const auto gruesos = [](int32_t& diametro) {
        diametro = diametro == 16 ? 20 : diametro == 20 ? 25 : 16;
        return diametro != 16;
    };

    // Diameters from 16 up are tried just after the fine ones have failed with the largest number
    // of legs. Zero legs is the failure CorteVerificado looks for.
    if (!pasada(empiezaEn8 ? 8 : 6, finos) && !pasada(16, gruesos))
        Ramas = 0;
    Fq = Fq / 0.95;
}

} // namespace shared
