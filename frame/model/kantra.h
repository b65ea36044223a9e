#pragma once

#include "frame/model/indexed_array.h"
#include "frame/model/model_errors.h"
#include "frame/model/model_records.h"
#include "frame/model/modelo_plano.h"
#include "frame/model/model_tables.h"
#include "frame/model/result_store.h"

#include <array>
#include <cstdint>
#include <string>

namespace ktx {

// Capacities of the plane-frame model.
inline constexpr int MaxNodos = 1000;
inline constexpr int MaxBarras = 1000;
inline constexpr int MaxApoyos = 150;
inline constexpr int MaxSecciones = 100;
inline constexpr int MaxMateriales = 10;
inline constexpr int MaxHipotesis = 10;
inline constexpr int MaxEstados = frame::MaxEstadosCarga;
inline constexpr int MaxCargasBarra = 2000;
inline constexpr int MaxResultados = MaxHipotesis + 2;
// Load numbers are stored in a four-digit table field.
inline constexpr int MaxNumeroCarga = frame::MaxNumeroCarga;

// Groups of a bar's station block.
inline constexpr int GrupoMomento = 1;
inline constexpr int GrupoCorte = 2;
inline constexpr int GrupoNormal = 3;
inline constexpr int GrupoGiro = 4;
inline constexpr int GrupoElastica = 5;

// Internal forces and deformations of one bar at 11 stations: moment, shear, axial force, rotation,
// elastic line. Station s lies at (s - 1) x 10 % of the length from end i.
using TResBarra = frame::StationBlock<5, 11>;

// End forces of one bar in its local axes.
struct TResExtremos {
    std::array<double, 6> values{};
    double& Mi() { return values[0]; }
    double& Ni() { return values[1]; }
    double& Qi() { return values[2]; }
    double& Mj() { return values[3]; }
    double& Nj() { return values[4]; }
    double& Qj() { return values[5]; }
    double Mi() const { return values[0]; }
    double Ni() const { return values[1]; }
    double Qi() const { return values[2]; }
    double Mj() const { return values[3]; }
    double Nj() const { return values[4]; }
    double Qj() const { return values[5]; }
};

// Displacements of one node: X, Y (m) and rotation (rad).
struct TResNodo {
    std::array<double, 3> values{};
    double& DX() { return values[0]; }
    double& DY() { return values[1]; }
    double& Giro() { return values[2]; }
    double DX() const { return values[0]; }
    double DY() const { return values[1]; }
    double Giro() const { return values[2]; }
};

using ResultadosKtx = frame::ResultLayout<TResBarra, TResExtremos, TResNodo, 3, MaxResultados, MaxBarras, MaxNodos,
    MaxApoyos>;

// Reactions RX, RY (t) and RM (tm) of slot s and restriction r.
struct TReacciones : frame::ReactionTable<3, MaxResultados, MaxApoyos> {
    double& RX(int s, int r) { return at(1, s, r); }
    double& RY(int s, int r) { return at(2, s, r); }
    double& RM(int s, int r) { return at(3, s, r); }
    double RX(int s, int r) const { return at(1, s, r); }
    double RY(int s, int r) const { return at(2, s, r); }
    double RM(int s, int r) const { return at(3, s, r); }
};

struct TCedimientos {
    std::uint16_t Num = 0;
    frame::Array1<std::uint16_t, MaxApoyos> Nodo;
    frame::Array1<float, MaxApoyos> CX, CY, CG;
};

struct TResortes {
    std::uint16_t Num = 0;
    frame::Array1<std::uint16_t, MaxApoyos> Nodo;
    frame::Array1<float, MaxApoyos> KX, KY, KG;
};

struct TSeccion {
    float F = 0, J = 0, b = 0, d = 0, b0 = 0, d0 = 0, h = 0, hp = 0;
    char Tipo = 0;
    std::int32_t Grupo = 0;  // steel profile group
    std::int32_t Codigo = 0; // steel profile code
    std::uint8_t Inv = 0;    // inverted profile
};

struct TSecciones {
    std::uint16_t Num = 0;
    frame::Array1<TSeccion, MaxSecciones> Sec;
};

struct TMaterial {
    float E = 0, cT = 0;
    float Br = 0; // concrete strength or steel yield
    float Bs = 0;
    char Tipo = 0;
    float CRP = 0;
    std::uint8_t Filo = 0;
    float SFl = 0; // copy of Br
};

struct TMateriales {
    std::uint16_t Num = 0;
    frame::Array1<TMaterial, MaxMateriales> Mat;
};

struct TSismo {
    frame::Array1<std::uint8_t, MaxHipotesis> Flag;
    float Z = 0;
    frame::Array1<float, MaxHipotesis> M_C, Q_C, M_V, Q_V;
};

using TCargaBarra = frame::TCargaBarra;
using TCargasBarra = frame::TCargasBarra<MaxCargasBarra>;

// The second-order settings of the CALCULO line; the iteration itself is judged by the run.
struct TConvergencia {
    double tolerance = 0; // fraction
    double FMC = 0;       // load amplification factor
};

using TError = frame::TError;
using TParAcero = frame::TParAcero;

using enum frame::ErroresModelo;

// The structure model of the plane-frame program with its results. Every add, assign, define and
// remove operation clears the error, checks its arguments and reports failure only through `Error`
// (read `TextoError` after each call); a failing operation stores nothing.
class TKantra : public frame::ResultStore<ResultadosKtx> {
public:
    explicit TKantra(ModelTables* tablas = nullptr);

    // The data module the operations that reach tables write through.
    void UsaTablas(ModelTables* tablas) { tablas_ = tablas; }

    // Nodes
    std::uint16_t NumNodos = 0;
    frame::Array1<float, MaxNodos> NodoX, NodoY;
    frame::Array1<std::uint16_t, MaxNodos> NodoNro;
    frame::Array1<std::uint8_t, MaxNodos> NodoArt;

    // Bars
    std::uint16_t NumBarras = 0;
    frame::Array1<std::uint16_t, MaxBarras> BarraI, BarraJ;
    frame::Array1<std::uint16_t, MaxBarras> BarraNro;
    frame::Array1<std::uint8_t, MaxBarras> BarraSec;
    frame::Array1<std::uint8_t, MaxBarras> BarraMat;
    frame::Array1<std::uint8_t, MaxBarras> BarraRel; // 2 = hinge at i, 1 = hinge at j, 3 = both
    frame::Array1<float, MaxBarras> BarraDimr;

    // Restrictions
    std::uint16_t NumApoyos = 0;
    frame::Array1<std::uint16_t, MaxApoyos> ApoyoNodo;
    frame::Array1<std::uint8_t, MaxApoyos> ApoyoCod; // 4 = X, 2 = Y, 1 = rotation
    TReacciones Reacciones;
    TCedimientos Cedimientos;
    TResortes Resortes;

    TSecciones Secciones;
    TMateriales Materiales;

    // Loads
    std::uint16_t EstadoActual = 0;
    std::uint16_t NumHipotesis = 0;
    frame::Array1<frame::Array1<float, MaxEstados>, MaxHipotesis> FactorHip;
    TSismo Sismo;
    frame::Array1<float, MaxHipotesis> FactorHipAcero;
    TCargasBarra CargasBarra;

    // Calculation
    std::int32_t Iteracion = 0;
    std::int32_t MaxIteraciones = 0;
    frame::Array1<float, MaxNodos> NodoX0, NodoY0;
    TConvergencia Convergencia;

    TError Error;
    TParAcero ParAcero;

    // Distance under which two nodes coincide (the project context's value).
    double ToleranciaNodos = 0.001;

    std::string TextoError() const;

    void Limpia();
    void AgregaNodo(double Nro, double X, double Y, double Art);
    void AgregaBarra(double Nro, double NodoI, double NodoJ, double ArtI, double ArtJ, double Dimr);
    void SacaBarra(double Nro);
    void SacaNodo(double Nro);
    void AgregaRestriccion(double Nodo, double RX, double RY, double RG, double CX, double CY, double CG, double KX,
        double KY, double KG);
    void AgregaMaterial(char Tipo, double Nro, double E, double cT, double Br, double Bs, double CRP, double Filo);
    void AgregaSeccion(char Tipo, std::uint8_t Inv, double Nro, double F, double J, double b, double d, double b0,
        double d0, double h, double hp);
    void AsignaSeccion(double Desde, double Hasta, double Sec);
    void AsignaMaterial(double Desde, double Hasta, double Mat);
    void DefineCarga(double Nro, double Tipo, bool Local, double L1, double L2, double q1, double q2, double Angulo);
    void AsignaCargas(int Estado, double Desde, double Hasta, double Carga);
    void CargasNodos(int Estado, double Desde, double Hasta, double FX, double FY, double M);
    void AgregaHipotesis(double Nro, const std::array<double, MaxEstados>& FE);
    void AgregaSismo(double Hipotesis, double Z, double M_C, double Q_C, double M_V, double Q_V);

    // Index of the node (bar) with that user number, 0 when there is none.
    int BuscaNodo(std::uint16_t Nro) const;
    int BuscaBarra(std::uint16_t Nro) const;

    // Results (slots 1..n hypotheses, n+1 minimum, n+2 maximum).
    int HipEnvolventeMin() const { return NumHipotesis + 1; }
    int HipEnvolventeMax() const { return NumHipotesis + 2; }
    // False when the blocks could not be allocated: then none are, and no calculation may start.
    bool ReservaResultados();
    void LiberaResultados();
    void Envolvente();
    void CalculaReacciones(int h);

    // Geometry and result queries; bar and node arguments are indices.
    double LongBarra(int b) const;
    double AnguloBarra(int b) const;
    double LongBarraInicial(int b) const;
    double AnguloBarraInicial(int b) const;
    bool EsHorizontal(int b) const;
    void Extremos(double& XMin, double& YMin, double& XMax, double& YMax) const;
    int BarraDelNodo(int n) const;
    void ZonasExtremas(int b, double& zi, double& zj) const;
    void ValoresMomento(int slot, int b, double& Vi, double& Vmax, double& Vj) const;
    void ValoresCorte(int slot, int b, double& Vi, double& Vmax, double& Vj) const;
    void ValoresNormal(int slot, int b, double& Vi, double& Vmax, double& Vj) const;
    void ValoresGiro(int slot, int b, double& Vi, double& Vmax, double& Vj) const;

private:
    ModelTables& tablas() const;
    void valoresDelGrupo(int group, int slot, int b, double& Vi, double& Vmax, double& Vj) const;
    void sacaApoyo(int r);

    ModelTables* tablas_ = nullptr;
};

} // namespace ktx
