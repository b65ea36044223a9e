#pragma once

#include <cstdint>
#include <stdexcept>

namespace shared {

// Raised by the bending designs when the section's geometry or strengths leave no sound
// arithmetic (a zero or negative width, depth or strength, steel layers that coincide, values
// that are not numbers): the design would otherwise divide by zero and return garbage.
class SeccionInvalida : public std::domain_error {
public:
    SeccionInvalida();
};

// One reinforced-concrete cross-section, rectangular or T-shaped, under one set of internal
// forces: the inputs, every intermediate value the windows show, and the results. One object is
// reused for every bar, hypothesis and station; the designs overwrite M, N and Q (scaled), so a
// caller reloads all three before each design.
//
// Units: lengths cm, stresses kg/cm2, steel areas cm2, shear steel cm2/m, diameters whole mm,
// strains per mille. Forces enter as tm and t. A positive moment puts the bottom face in
// tension; a positive normal force is tension. Fi, Ei and the fields ending in Inf belong to the
// bottom face, Fs, Es and those ending in Sup to the top face, whatever the sign of the moment.
//
// Calling order for one case: geometry, Columna, FactorSismico and strengths (BetaSp = BetaS);
// M, N, Q; then DimensionaRect, ArmaduraRect and, when Fq is not negative, Estribos (a T:
// DimensionaT, ArmaduraT, EstribosT); then read the results.
class TSecH {
public:
    TSecH();

    double M = 0;  // tm; after the bending design kgcm x 1.75 (its absolute value)
    double N = 0;  // t, tension positive; after the bending design kg x 1.75
    double Q = 0;  // t; after the shear check abs(Q) x 1000 (kg)
    double b = 0;  // width; flange width of a T
    double d = 0;  // total depth; flange thickness of a T
    double h = 0;  // effective depth: top edge to the steel in tension under a positive moment
    double Hp = 0; // depth of the other steel layer below the top edge; 0: derived
    double BetaR = 0;
    double BetaS = 0;  // steel at depth h
    double BetaSp = 0; // steel at depth Hp
    double Fi = 0;     // required steel, bottom face
    double Fs = 0;     // required steel, top face
    double Fq = 0;     // required shear steel; -1 when the shear cannot be verified (zone 4)
    double Ei = 0;     // strain at the bottom steel
    double Es = 0;     // strain at the top
    double Xi = 0;     // neutral axis / effective depth; 0 no compression, 1 all compressed
    double Zeta = 0;   // lever arm / effective depth
    double Db = 0;     // concrete compression resultant, t
    double Tau0 = 0;   // nominal shear stress; 10000 when it does not apply
    double TauD = 0;   // shear stress the stirrups carry
    double TauP = 0;   // principal tensile stress; 10000 when it does not apply
    int32_t Zona = 0;  // shear zone 1 to 4
    uint8_t Columna = 0;

    double AsSup = 0, AsInf = 0; // required area on entry to the bar choice, provided on exit
    int32_t N1Sup = 0, N2Sup = 0, D1Sup = 0, D2Sup = 0;
    int32_t N1Inf = 0, N2Inf = 0, D1Inf = 0, D2Inf = 0;
    double AsMinSup = 0, AsMaxSup = 0, AsMinInf = 0, AsMaxInf = 0;
    int32_t NMinSup = 0, NMaxSup = 0, NMinInf = 0, NMaxInf = 0;
    uint8_t CapasSup = 0, CapasInf = 0; // bars in two layers
    int32_t ErrorSup = 0, ErrorInf = 0; // 0 done, 1 section too small, 2 more than the maximum

    int32_t Ramas = 0; // stirrup legs; 0 = no stirrup arrangement
    int32_t DiamEstribo = 0;
    double Separacion = 0;
    double SepMax = 0, SepMin = 0;
    int32_t RamasMax = 0;
    int32_t RamasAncho = 0;
    int32_t DiamMax = 0;

    double b0 = 0; // web width of a T
    double d0 = 0; // total depth of a T
    double G = 0;  // centroid above the bottom fibre
    double F = 0;  // gross concrete area
    double Jx = 0; // gross moment of inertia about the centroid
    double FactorSismico = -1; // 0 or negative: no seismic rules

    // Completes b, d, h that are 0 from M, N, BetaR and BetaS.
    void Predimensiona();
    // Rectangular design for M, N, then the shear check and F, G, Jx. Throws SeccionInvalida.
    void DimensionaRect();
    // T design (flange on top, shear on the web), F, G, Jx. Throws SeccionInvalida.
    void DimensionaT();
    // Shear zone, stresses and Fq; run by the bending designs.
    void CorteRect();
    void CorteT();
    // Bars of both faces from Fs and Fi.
    void ArmaduraRect();
    void ArmaduraT();
    // Stirrups for Fq (not negative: with Fq negative no arrangement is chosen, Ramas 0).
    void Estribos();
    void EstribosT();

    // The shear of the last design is taken: a zone below 4 and, when shear steel is needed,
    // a stirrup arrangement.
    bool CorteVerificado() const;
    // Both faces got their bars and the shear is taken.
    bool Verificada() const;
    // What a design that could not run leaves: no steel and no bars, both faces failed, the shear
    // not taken (zone 4) and no stirrups.
    void SinDiseno();

    static double AreaBarras(int32_t count1, int32_t diameter1, int32_t count2, int32_t diameter2);
    static double AreaEstribos(int32_t legs, int32_t diameter, double spacing);

private:
    // Bars of one face as the choice leaves them.
    struct Cara {
        double As = 0;
        int32_t N1 = 0, N2 = 0, D1 = 0, D2 = 0;
        double AsMin = 0, AsMax = 0;
        int32_t NMin = 0, NMax = 0;
        uint8_t Capas = 0;
        int32_t Error = 0;
    };

    struct Bloque {
        double a; // fullness of the parabola-rectangle block
        double k; // depth of its resultant over the compression depth
    };
    static Bloque BloqueTensiones(double e);

    enum class Extremo { Desde, Hasta };
    template <class Residuo>
    static void Biseccion(double desde, double hasta, Extremo negativoMueve, Residuo residuo);

    void ValidaRectangulo() const;
    void ValidaT() const;
    void Voltea();
    void LimpiaResultados();
    void TraccionPocoExcentrica();
    void CasosFlexion();
    double Equilibrio(double e, double s);
    double Residuo6(double s);
    void CompresionTotal();
    double Forma1(double e);
    double Forma2(double x);
    double Residuo7(double e, double x, double c);
    void AreaSimetrica();

    void FlexionT();
    double EquilibrioT(double e, double s);
    void FallaT();
    void DisenaAlma();

    void Corte(double w, double t);

    Cara ArmaduraCara(double area, double deformacion) const;
    Cara ArmaduraCaraT(double area, double deformacion) const;
    Cara EligeBarras(double area, double deformacion, double seccionLimites, double anchoCapa) const;
    void GuardaCaras(const Cara& sup, const Cara& inf);

    // Working values of one bending design.
    double ms_ = 0;  // moment about the tension steel, kgcm
    double z_ = 0;   // lever arm of the last plane evaluated, cm
    double r_ = 0;   // residual of the last plane evaluated
    double g_ = 0;   // safety factor over 1.75 of the last plane of the compressed cases
    double s2_ = 0;  // stress of the layer at Hp in the last plane of case 6
    double t7_ = 0, b7_ = 0; // steel stresses of the last wholly compressed plane
    bool momentoNegativo_ = false; // sign of the moment the last design was given
};

} // namespace shared
