#pragma once

#include "frame/model/indexed_array.h"
#include "frame/model/model_errors.h"
#include "frame/model/modelo_plano.h"
#include "frame/model/model_tables.h"
#include "frame/model/modelo_base.h"
#include "frame/model/result_store.h"

#include <array>
#include <cstdint>
#include <string>

namespace gvx {

// Capacities of the plane-grid model and the station groups of its own: those of every plane
// program and these.
using namespace frame::plano;
inline constexpr int MaxApoyos = 500;
inline constexpr int GrupoTorsor = 3; // torsion moment
inline constexpr int GrupoFlecha = 5; // deflection along Z

// Bending moment, shear, torsion moment, rotation of the bar axis in its bending plane and
// deflection along Z of one bar at 11 stations; station s lies at (s - 1) x 10 % of the length
// from end i.
using TResBarra = frame::StationBlock<5, 11>;

// Bending moment, torsion moment and shear at end i and at end j.
struct TResExtremos {
    std::array<double, 6> values{};
    double& Mi() { return values[0]; }
    double& Ti() { return values[1]; }
    double& Vi() { return values[2]; }
    double& Mj() { return values[3]; }
    double& Tj() { return values[4]; }
    double& Vj() { return values[5]; }
    double Mi() const { return values[0]; }
    double Ti() const { return values[1]; }
    double Vi() const { return values[2]; }
    double Mj() const { return values[3]; }
    double Tj() const { return values[4]; }
    double Vj() const { return values[5]; }
};

// Displacement w along Z (m), rotation in plane YZ and rotation in plane XZ (rad) of one node.
struct TResNodo {
    std::array<double, 3> values{};
    double& W() { return values[0]; }
    double& GiroYZ() { return values[1]; }
    double& GiroXZ() { return values[2]; }
    double W() const { return values[0]; }
    double GiroYZ() const { return values[1]; }
    double GiroXZ() const { return values[2]; }
};

using ResultadosGvx = frame::ResultLayout<TResBarra, TResExtremos, TResNodo, 3, MaxResultados, MaxBarras, MaxNodos,
    MaxApoyos>;

// Reaction force along Z (t) and reaction moments in planes YZ and XZ (tm) of slot s and
// restriction r.
struct TReacciones : frame::ReactionTable<3, MaxResultados, MaxApoyos> {
    double& RZ(int s, int r) { return at(1, s, r); }
    double& RYZ(int s, int r) { return at(2, s, r); }
    double& RXZ(int s, int r) { return at(3, s, r); }
    double RZ(int s, int r) const { return at(1, s, r); }
    double RYZ(int s, int r) const { return at(2, s, r); }
    double RXZ(int s, int r) const { return at(3, s, r); }
};

struct TCedimientos : frame::ListaPorApoyo<MaxApoyos> {
    frame::Array1<float, MaxApoyos> CZ, CYZ, CXZ;
};

struct TResortes : frame::ListaPorApoyo<MaxApoyos> {
    frame::Array1<float, MaxApoyos> KZ, KYZ, KXZ;
};

// A grid section adds its torsion constant, a grid material its shear modulus.
struct TSeccion : frame::SeccionPlana {
    float Jt = 0;
};

using TSecciones = frame::SeccionesPlanas<TSeccion>;

struct TMaterial : frame::MaterialPlano {
    float G = 0;
};

using TMateriales = frame::MaterialesPlanos<TMaterial>;

// Seismic data of the hypotheses: never set by the grid program, carried to the tables and the
// dimensioning as they are.
using TSismo = frame::TSismo<MaxHipotesis>;

using TCargaBarra = frame::TCargaBarra;
using TCargasBarra = frame::TCargasBarra<MaxCargasBarra>;

using TError = frame::TError;

using enum frame::ErroresModelo;
using enum frame::ErroresPlanos;

// The plane grid as a kind of structure: degrees of freedom w, rotation YZ and rotation XZ per node.
struct Emparrillado : frame::TipoEstructura<ResultadosGvx, TReacciones, TCedimientos, TResortes, TSecciones,
                          TMateriales, frame::ModelTables, std::uint8_t> {
    static constexpr std::array Cedimiento{&TCedimientos::CZ, &TCedimientos::CYZ, &TCedimientos::CXZ};
    static constexpr std::array Resorte{&TResortes::KZ, &TResortes::KYZ, &TResortes::KXZ};
};

// The structure model of the plane-grid program with its results: bars in the plane XY loaded
// along Z, three degrees of freedom per node (w, rotation YZ, rotation XZ). Every add, assign,
// define and remove operation clears the error, checks its arguments and reports failure only
// through `Error` (read `TextoError` after each call); a failing operation stores nothing. The
// station group of the torsion moment takes the place of the plane frame's axial force
// (ValoresNormal).
class TKantra : public frame::ModeloPlano<Emparrillado> {
public:
    explicit TKantra(frame::ModelTables* tablas = nullptr);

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
