#pragma once

// The concrete design of a program's bars over its calculated model: one record of the design
// table DIMH per concrete bar (its bar index BARR, section TIPO and PAR1..PAR6 in m, class VICO),
// checked or pre-dimensioned, classified as beam or column and designed over every hypothesis and
// every one of the bar's 11 stations. For each station the design keeps what governs the top
// steel, the bottom steel and the shear; for the bar it writes the governing results of its two
// ends and its span into the record. The plane frame and the plane grid differ only in what their
// models hand over (the grid has no axial force, no support faces and no seismic hypotheses) and
// in how a bar is classified.

#include "design/concrete/dhor.h"
#include "structure/data/tabla.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace shared {

// Station 1..11 lies at (s - 1) x 10 % of the bar from end i.
inline constexpr int EstacionesBarra = 11;

// What governs one station, as the section was designed for it (the end moments moved to the
// support faces, moment and shear of a seismic hypothesis scaled; the axial force never is): the
// moment, axial force and hypothesis of the case that needs the most top steel, of the one that
// needs the most bottom steel, and of the governing shear case. A reader designs the top face again
// from (MSup, NSup, QCorte), the bottom face from (MInf, NInf, QCorte), the shear from (MCorte,
// NCorte, QCorte).
struct TEnvolventeEstacion {
    double MSup = 0, NSup = 0, MInf = 0, NInf = 0, QCorte = 0, MCorte = 0, NCorte = 0;
    int32_t HipSup = 0, HipInf = 0, HipCorte = 0;
};

struct FactoresSismicos {
    double M = 1, Q = 1;
};

// What the concrete design reads of a program's calculated model. Bars are model indices,
// hypotheses 1..NumHipotesis, stations 1..11.
class ModeloHormigon {
public:
    virtual ~ModeloHormigon() = default;
    virtual int NumBarras() const = 0;
    virtual int NumHipotesis() const = 0;
    virtual double Momento(int h, int b, int s) const = 0; // tm
    virtual double Normal(int h, int b, int s) const = 0;  // t, tension positive
    virtual double Corte(int h, int b, int s) const = 0;   // t
    // Concrete and reinforcing-steel strengths of the bar's material, t/m2; 0 without a material.
    virtual double Br(int b) const = 0;
    virtual double Bs(int b) const = 0;
    // The project's seismic factor (0 or negative: no seismic rules).
    virtual double FactorSismico() const = 0;
    virtual bool Sismica(int h) const = 0;
    // The factors of moment and shear of a seismic hypothesis, for a column or for any other bar.
    virtual FactoresSismicos Factores(int h, bool columna) const = 0;
    // Distances of the support faces from ends i and j (m); 0 where the bar is designed at its node.
    virtual void ZonasExtremas(int b, double& zi, double& zj) const = 0;
    virtual double LongBarra(int b) const = 0;
};

// Whether the record's TIPO and PAR fields describe a section the design can work with.
bool ValidaGeometria(const Fila& dimh);
// The record's geometry (m into cm), its class and the project's seismic factor into the section.
void CargaDimensiones(TSecH& s, const Fila& dimh, const ModeloHormigon& m);
// The strengths of the bar's material (t/m2 into kg/cm2) into the section.
void CargaMaterial(TSecH& s, int barra, const ModeloHormigon& m);

// When a design chooses stirrups: only where shear steel is needed (what the design writes), or
// wherever the shear can be reinforced at all (what the windows show).
enum class Estribos { SiHacenFalta, Siempre };

// Designs the loaded section of type `tipo` ("T" a T-section, anything else a rectangle) for M, N
// and Q: bending, bars of both faces and stirrups. False when its geometry or strengths admit no
// design; the section then holds no steel, both faces failed and the shear is not taken.
bool DisenaSeccion(TSecH& s, const std::string& tipo, double M, double N, double Q, Estribos estribos);

// Whether the top face's steel governs a design. Every path that picks one face takes the top face
// on equal areas, so the bars stored do not depend on which path stored them.
bool GobiernaSuperior(const TSecH& s);

// The station 2..10 whose moment in hypothesis h differs most from the moment at either end of
// bar b; the first of equal differences.
int SeccionMaxTramo(const ModeloHormigon& m, int h, int b);

// The design's bars and stirrups of one position of the record (x = "i", "t" or "j") become its
// stored reinforcement N1x..D2x, NQx, DQx, CQx: the bars of the governing face.
void AdoptaArmadura(Fila& dimh, const std::string& x, const TSecH& s);

// The design driver. One object serves one open design window: it owns the section every design
// runs through and the station blocks of every bar.
class TDimensionadoHormigon {
public:
    explicit TDimensionadoHormigon(const ModeloHormigon& modelo);
    virtual ~TDimensionadoHormigon() = default;
    TDimensionadoHormigon(const TDimensionadoHormigon&) = delete;
    TDimensionadoHormigon& operator=(const TDimensionadoHormigon&) = delete;

    TSecH Seccion;
    // 1 while every record is designed or loaded: the views of the table do not refresh.
    uint8_t Ocupado = 0;
    // Any hypothesis seismic, as the last run over every record found.
    uint8_t Sismica = 0;

    const ModeloHormigon& Modelo() const { return m_; }
    // The block of bar b at station s; all zero until a design or load of the bar governed it.
    const TEnvolventeEstacion& Envolvente(int b, int s) const;

    bool HaySismo() const;
    // The record's geometry and class, and its bar's strengths, into Seccion.
    void CargaSeccion(const Fila& dimh);
    // A rectangle big enough for the raw forces of every hypothesis and station.
    void PredimensionaBarra(Fila& dimh);
    // A bar with a web is a beam; otherwise a column when in some hypothesis all 11 stations are
    // compressed.
    virtual void ClasificaVigaColumna(Fila& dimh);
    // The bar's station blocks and the record's results.
    void DimensionaBarra(Fila& dimh);
    // Pre-dimensioned when its geometry is unusable, then classified and designed.
    void DimensionaUna(Fila& dimh);
    // The bar's station blocks only, at the node moments; the record is not changed.
    void CargaBarra(const Fila& dimh);
    // Every record of the table in table order, each written back, with the table's views held
    // and Ocupado set; the table returns to its first record however the run ends.
    void DimensionaTodas(TablaTrabajo& dimh);
    void CargaTodas(TablaTrabajo& dimh);

private:
    using Bloques = std::array<TEnvolventeEstacion, EstacionesBarra + 1>;

    int barraDe(const Fila& dimh) const;
    Bloques& bloquesLimpios(int b);
    // Designs every station of every hypothesis of the record's bar, keeps its station blocks and
    // hands each designed case to `caso` (hypothesis, station, M, N, Q).
    template <class Caso>
    void recorre(const Fila& dimh, bool carasDeApoyo, Caso&& caso);
    template <class Paso>
    void todas(TablaTrabajo& dimh, Paso&& paso);

    const ModeloHormigon& m_;
    std::vector<Bloques> envolvente_;
};

// Runs a step on the record the table stands on and writes the record back.
template <class Paso>
void EnActual(TablaTrabajo& tabla, Paso&& paso)
{
    Fila f = tabla.Actual();
    paso(f);
    tabla.ReemplazaActual(f);
}

} // namespace shared
