#pragma once

#include "structure/model/indexed_array.h"
#include "structure/model/model_errors.h"
#include "structure/model/model_tables.h"
#include "structure/model/modelo_base.h"
#include "structure/model/modelo_plano.h"
#include "structure/model/result_store.h"

#include <array>
#include <cstdint>
#include <string>

namespace gvx {

// Capacities of the plane-grid model and the station groups of its own: those of every plane
// program and these.
using namespace shared::plano;
inline constexpr int MaxApoyos = 500;
inline constexpr int GrupoTorsor = 3; // torsion moment
inline constexpr int GrupoFlecha = 5; // deflection along Z

// End forces of one bar, end i then end j.
struct TResExtremos : shared::ValueBlock<6> {
    double& Mi() { return values[0]; } // bending moment at end i (tm)
    double& Ti() { return values[1]; } // torsion moment at end i (tm)
    double& Vi() { return values[2]; } // shear at end i (t)
    double& Mj() { return values[3]; } // bending moment at end j (tm)
    double& Tj() { return values[4]; } // torsion moment at end j (tm)
    double& Vj() { return values[5]; } // shear at end j (t)
    double Mi() const { return values[0]; }
    double Ti() const { return values[1]; }
    double Vi() const { return values[2]; }
    double Mj() const { return values[3]; }
    double Tj() const { return values[4]; }
    double Vj() const { return values[5]; }
};

// Displacements of one node.
struct TResNodo : shared::ValueBlock<3> {
    double& W() { return values[0]; }      // along Z (m)
    double& GiroYZ() { return values[1]; } // rotation in the plane YZ (rad)
    double& GiroXZ() { return values[2]; } // rotation in the plane XZ (rad)
    double W() const { return values[0]; }
    double GiroYZ() const { return values[1]; }
    double GiroXZ() const { return values[2]; }
};

// Reactions of slot s and restriction r.
struct TReacciones : shared::ReactionTable<3, MaxResultados, MaxApoyos> {
    double& RZ(int s, int r) { return at(1, s, r); }  // force along Z (t)
    double& RYZ(int s, int r) { return at(2, s, r); } // moment in the plane YZ (tm)
    double& RXZ(int s, int r) { return at(3, s, r); } // moment in the plane XZ (tm)
    double RZ(int s, int r) const { return at(1, s, r); }
    double RYZ(int s, int r) const { return at(2, s, r); }
    double RXZ(int s, int r) const { return at(3, s, r); }
};

// Settlements of a restriction along Z (m) and of its rotations in the planes YZ and XZ (rad).
struct TCedimientos : shared::ListaPorApoyo<MaxApoyos> { shared::Array1<float, MaxApoyos> CZ, CYZ, CXZ; };
// Springs of a restriction along Z (t/m) and of its rotations in the planes YZ and XZ (tm/rad).
struct TResortes : shared::ListaPorApoyo<MaxApoyos> { shared::Array1<float, MaxApoyos> KZ, KYZ, KXZ; };

// A grid section adds its torsion constant, a grid material its shear modulus.
struct TSeccion : shared::SeccionPlana {
    float Jt = 0;
};

using TSecciones = shared::SeccionesPlanas<TSeccion>;

struct TMaterial : shared::MaterialPlano {
    float G = 0;
};

using TMateriales = shared::MaterialesPlanos<TMaterial>;

// The plane grid as a kind of structure: degrees of freedom w, rotation YZ and rotation XZ per node.
struct Emparrillado : shared::TipoEstructura<
                          shared::ResultLayout<TResBarra, TResExtremos, TResNodo, 3, MaxResultados, MaxBarras,
                              MaxNodos, MaxApoyos>,
                          TReacciones, TCedimientos, TResortes, TSecciones, TMateriales, shared::ModelTables,
                          std::uint8_t> {
    static constexpr std::array Cedimiento{&TCedimientos::CZ, &TCedimientos::CYZ, &TCedimientos::CXZ};
    static constexpr std::array Resorte{&TResortes::KZ, &TResortes::KYZ, &TResortes::KXZ};
};

// The structure model of the plane-grid program with its results: bars in the plane XY loaded
// along Z, three degrees of freedom per node (w, rotation YZ, rotation XZ). Every add, assign,
// define and remove operation clears the error, checks its arguments and reports failure only
// through `Error` (read `TextoError` after each call); a failing operation stores nothing. The
// station group of the torsion moment takes the place of the plane frame's axial force
// (ValoresNormal).
class TKantra : public shared::ModeloPlano<Emparrillado> {
public:
    explicit TKantra(shared::ModelTables* tablas = nullptr);

    void Limpia();
    void AgregaBarra(double Nro, double NodoI, double NodoJ, double ArtI, double ArtJ);
    void AgregaRestriccion(double Nodo, double RZ, double RYZ, double RXZ, double CZ, double CYZ, double CXZ,
        double KZ, double KYZ, double KXZ);
    // The type letter comes first, typed, so that it cannot be taken for one of the numbers.
    void AgregaMaterial(char Tipo, double Nro, double E, double G, double cT, double Br, double Bs, double CRP);
    void AgregaSeccion(char Tipo, double Nro, double Jt, double J, double b, double d, double b0, double d0,
        double h, double hp);
    void DefineCarga(double Nro, double Tipo, double L1, double L2, double Q1, double Q2, double Ang, bool Local);

    void CalculaReacciones(int h);
    // What restriction r adds in slot `slot` to the sums of the reactions about the node of the
    // first restriction: the force Z, the moment in plane YZ (about the X axis) and the one in
    // plane XZ (about the Y axis, counted in the sense opposite to the axis, as the loads CARG).
    std::array<double, 3> AporteReaccion(int slot, int r) const;
};

// Depth of a section for a temperature load: the total depth of a T section, the depth of any
// other; 0 for a section given only by its constants.
double CantoSeccion(const TSeccion& s);

} // namespace gvx
