#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zmx {

// Codes of TSecA::CodigoError: the check refuses data it cannot use rather than divide by zero
// or report a member it could not check.
enum ErroresAcero : int32_t {
    ErrAceroNinguno = 0,
    ErrSinUnion = 1,        // UTIP negative: no connection type was loaded
    ErrNorma = 2,           // NORM not 1, 2 or 3
    ErrArea = 3,            // F not positive
    ErrRadio = 4,           // a radius of gyration the slenderness needs is not positive
    ErrMaterial = 5,        // E or SFL not positive
    ErrFactor = 6,          // a hypothesis factor not positive
    ErrDatosUnion = 7,      // bolted faces or shear planes other than 1 or 2, TAUB not positive, HOLG negative
    ErrPerfilUnion = 8,     // T, or the gauges g or w the net area divides by, not positive
    ErrLongitud = 9,        // a buckling length negative
};

// The message the steel window shows for a code (empty for 0).
std::string TextoErrorAcero(int32_t codigo);

// Why a checked member's connection did not pass (empty when it passed, or when the project bolts
// no connection), from what its record keeps: the connection type, the verdict, the bolts and
// their capacities, and the larger force.
std::string TextoUnion(int32_t utip, bool veu, int32_t unbu, double ucc, double uca, double fuerza);

// Check of one steel member of the space truss for the largest compression and tension over the
// design hypotheses, with its bolted end connection: allowed stresses by norm (1 effective-
// slenderness curves, 2 DIN omega, 3 CIRSOC omega), the bolts of the connection chosen from the
// project's list or given, their shear and bearing capacity, the net area at the holes, the
// compression and tension capacities and the smallest safety coefficient.
//
// Each force is checked against the allowed stresses of its own hypothesis (compression with
// CONON, tension with CONOP), and the connection against the larger force whether its bolts were
// chosen or given (given bolts must also fit the profile). VEU is the bar's one connection
// verdict, which the steel window, the report, the worksheet and the automatic choice all read: a
// bolted connection passes only when its bolts were verified and hold; a project that bolts no
// connection needs none, so its bars pass. CSMIN is the member's own coefficient, of compression
// and tension; a bolted connection that does not hold is the bar's failure all the same, read
// beside it. Units: t, m, t/m2; profile and bolt dimensions in cm, net area in cm2.
class TSecA {
public:
    TSecA() = default;

    // The member.
    double E = 0, SFL = 0;
    int32_t STIP = 0; // 1 profile, 2 tube
    double F = 0;     // m2
    double JMAX = 0, JMIN = 0, JMED = 0; // m4
    double T = 0, B = 0, GR = 0, SDMI = 0, SDMA = 0; // cm
    double L = 0, L2 = 0; // m
    bool LM = false;

    // The design.
    int32_t NORM = 0, VEXT = 0;
    int32_t UTIP = -1; // 1 bolted; another value not negative: no connection design
    int32_t CARB = 0, SECC = 0;
    double TAUB = 0;                    // t/m2
    double UDMI = 0, UDMA = 0, HOLG = 0; // cm
    // Candidate bolt diameters (cm) in the order of the bolts table, every one of them.
    std::vector<double> Diametros;

    // The forces: NN the largest compression (negative, 0 when never compressed), NP the largest
    // tension; CONON and CONOP the steel factors of their hypotheses.
    double NN = 0, NP = 0, CONON = 0, CONOP = 0;

    // The connection: given on entry when UNBU > 0, chosen when UNBU = 0.
    double UDBU = 0; // cm
    int32_t UNBU = 0;
    double UCC = 0, UCA = 0; // t

    double FactorHipotesis = 0;
    double FuerzaUnion = 0; // t
    int32_t CodigoError = 0;

    // Results.
    double SAPL = 0; // t/m2
    double FN = 0;   // cm2
    double LR = 0, KLR = 0;
    int32_t CLR = 0;
    double CC = 0, CT = 0; // t, CC negative
    bool VEC = false, VET = false, VEU = false;
    double CSMIN = 0;

    // One complete check; read the results only when CodigoError is 0.
    void VerificaReticulado();
    // Allowed bearing stress for FactorHipotesis, into SAPL.
    void TensionAdmisible();
    // Slenderness, compression and tension capacity for FactorHipotesis.
    void Verifica();
    // Chooses UDBU and UNBU for FuerzaUnion from Diametros and sets VEU.
    void UbicaBulones();
    void CapacidadBulones();
    void AreaNeta();

    // Bolts a diameter d (cm) needs for FuerzaUnion, beyond any count that could fit (1000) when
    // more.
    int32_t BulonesNecesarios(double d) const;
    // Bolt lines of a hole h (cm) on the bolted face: 1 or 2.
    int32_t Lineas(double h) const;
    // Whether the profile and the project admit a bolt of diameter D (both bounds exclusive).
    bool DiametroAdmitido(double D) const;
    // The bolts the faces hold in the lines of a hole h: five a line on one face, ten on two.
    int32_t BulonesQueCaben(double h) const;

private:
    bool datosValidos();
    void verificaUnion();
    void verificaNorma1();
    void verificaOmega(double omega, double divisorC, double divisorT);
    void coeficiente();
};

} // namespace zmx
