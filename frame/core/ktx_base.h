#pragma once

#include "structure/model/indexed_array.h"
#include "structure/model/model_errors.h"
#include "structure/model/model_records.h"
#include "structure/model/model_tables.h"
#include "structure/model/modelo_base.h"
#include "structure/model/modelo_plano.h"
#include "structure/model/result_store.h"

#include <array>
#include <cstdint>
#include <string>

namespace ktx {

using TablaModelo = shared::TablaModelo;
using CargaNodo = shared::CargaNodo;

// The plane frame's data module also gives steel sections their area and inertia.
class ModelTables : public shared::ModelTables {
public:
    // Area (cm^2) and inertia (cm^4) of profile `codigo` of group `grupo`; 0 when not in the table.
    virtual double AreaPerfil(int grupo, int codigo) = 0;
    virtual double InerciaPerfil(int grupo, int codigo) = 0;
};

// Capacities of the plane-frame model and the station groups of its own: those of every plane
// program and these.
using namespace shared::plano;
inline constexpr int MaxApoyos = 150;
inline constexpr int GrupoNormal = 3; // axial force
inline constexpr int GrupoElastica = 5; // elastic line

// End forces of one bar in its local axes, end i then end j.
struct TResExtremos : shared::ValueBlock<6> {
    double& Mi() { return values[0]; } // moment at end i (tm)
    double& Ni() { return values[1]; } // axial force at end i (t)
    double& Qi() { return values[2]; } // shear at end i (t)
    double& Mj() { return values[3]; } // moment at end j (tm)
    double& Nj() { return values[4]; } // axial force at end j (t)
    double& Qj() { return values[5]; } // shear at end j (t)
    double Mi() const { return values[0]; }
    double Ni() const { return values[1]; }
    double Qi() const { return values[2]; }
    double Mj() const { return values[3]; }
    double Nj() const { return values[4]; }
    double Qj() const { return values[5]; }
};

// Displacements of one node.
struct TResNodo : shared::ValueBlock<3> {
    double& DX() { return values[0]; }   // along X (m)
    double& DY() { return values[1]; }   // along Y (m)
    double& Giro() { return values[2]; } // rotation (rad)
    double DX() const { return values[0]; }
    double DY() const { return values[1]; }
    double Giro() const { return values[2]; }
};

// Reactions of slot s and restriction r.
struct TReacciones : shared::ReactionTable<3, MaxResultados, MaxApoyos> {
    double& RX(int s, int r) { return at(1, s, r); } // force along X (t)
    double& RY(int s, int r) { return at(2, s, r); } // force along Y (t)
    double& RM(int s, int r) { return at(3, s, r); } // moment (tm)
    double RX(int s, int r) const { return at(1, s, r); }
    double RY(int s, int r) const { return at(2, s, r); }
    double RM(int s, int r) const { return at(3, s, r); }
};

// Settlements of a restriction along X and Y (m) and of its rotation (rad).
struct TCedimientos : shared::ListaPorApoyo<MaxApoyos> { shared::Array1<float, MaxApoyos> CX, CY, CG; };
// Springs of a restriction along X and Y (t/m) and of its rotation (tm/rad).
struct TResortes : shared::ListaPorApoyo<MaxApoyos> { shared::Array1<float, MaxApoyos> KX, KY, KG; };

// A frame section adds its area and, for a steel profile, the profile it was taken from.
struct TSeccion : shared::SeccionPlana {
    float F = 0;
    std::int32_t Grupo = 0;  // steel profile group
    std::int32_t Codigo = 0; // steel profile code
    std::uint8_t Inv = 0;    // inverted profile
};

using TSecciones = shared::SeccionesPlanas<TSeccion>;

struct TMaterial : shared::MaterialPlano {
    std::uint8_t Filo = 0;
    float SFl = 0; // copy of Br
};

using TMateriales = shared::MaterialesPlanos<TMaterial>;

// The second-order settings of the CALCULO line; the iteration itself is judged by the run.
struct TConvergencia {
    double tolerance = 0; // fraction
    double FMC = 0;       // load amplification factor
};

// The plane frame as a kind of structure: degrees of freedom X, Y and rotation per node.
struct Portico : shared::TipoEstructura<
                     shared::ResultLayout<TResBarra, TResExtremos, TResNodo, 3, MaxResultados, MaxBarras, MaxNodos,
                         MaxApoyos>,
                     TReacciones, TCedimientos, TResortes, TSecciones, TMateriales, ModelTables, std::uint8_t> {
    static constexpr std::array Cedimiento{&TCedimientos::CX, &TCedimientos::CY, &TCedimientos::CG};
    static constexpr std::array Resorte{&TResortes::KX, &TResortes::KY, &TResortes::KG};
};

using TParAcero = shared::TParAcero;

// The structure model of the plane-frame program with its results. Every add, assign, define and
// remove operation clears the error, checks its arguments and reports failure only through `Error`
// (read `TextoError` after each call); a failing operation stores nothing.
class TKantra : public shared::ModeloPlano<Portico> {
public:
    explicit TKantra(ModelTables* tablas = nullptr);

    shared::Array1<float, MaxBarras> BarraDimr;

    // Loads
    shared::Array1<float, MaxHipotesis> FactorHipAcero;

    // Calculation
    std::int32_t Iteracion = 0;
    std::int32_t MaxIteraciones = 0;
    shared::Array1<float, MaxNodos> NodoX0, NodoY0;
    TConvergencia Convergencia;

    TParAcero ParAcero;

    void Limpia();
    void AgregaBarra(double Nro, double NodoI, double NodoJ, double ArtI, double ArtJ, double Dimr);
    void SacaBarra(double Nro);
    void AgregaRestriccion(double Nodo, double RX, double RY, double RG, double CX, double CY, double CG, double KX,
        double KY, double KG);
    void AgregaMaterial(char Tipo, double Nro, double E, double cT, double Br, double Bs, double CRP, double Filo);
    void AgregaSeccion(char Tipo, std::uint8_t Inv, double Nro, double F, double J, double b, double d, double b0,
        double d0, double h, double hp);
    void DefineCarga(double Nro, double Tipo, bool Local, double L1, double L2, double q1, double q2, double Angulo);
    void AgregaHipotesis(double Nro, const std::array<double, MaxEstados>& FE);
    void AgregaSismo(double Hipotesis, double Z, double M_C, double Q_C, double M_V, double Q_V);

    void CalculaReacciones(int h);

    // Geometry on the coordinates before the second-order iteration moved the nodes.
    double LongBarraInicial(int b) const;
    double AnguloBarraInicial(int b) const;
    void ZonasExtremas(int b, double& zi, double& zj) const;
};

} // namespace ktx
