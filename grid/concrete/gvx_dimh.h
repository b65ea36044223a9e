#pragma once

#include "design/concrete/dhor.h"
#include "frame/data/tabla.h"
#include "grid/core/gv_base.h"

#include <array>
#include <vector>

// The concrete design of the plane grid's bars. A grid carries no axial force: every station is
// designed for the bending moment and the shear of each hypothesis with N = 0, no hypothesis is
// seismic, and every bar is a beam unless the user marks it a column by hand.
namespace gvx {

// What governs one station of a bar: the moment, axial force and hypothesis of the top steel, of
// the bottom steel and of the shear.
struct TEnvolventeEstacion {
    double MSup = 0, NSup = 0, MInf = 0, NInf = 0, QCorte = 0, MCorte = 0, NCorte = 0;
    int HipSup = 0, HipInf = 0, HipCorte = 0;
};

// Station 1..11 lies at (s - 1) x 10 % of the bar from end i.
inline constexpr int EstacionesBarra = 11;

// The station 2..10 whose bending moment in hypothesis h differs most from the moment at either
// end of bar b; the first of equal differences.
int SeccionMaxTramo(const TKantra& m, int h, int b);

// Works on one record of the design table DIMH (its bar index `barr`, its section `tipo`,
// `par1`..`par6` in m, its class `vico`) and on the calculated model. The record is changed in
// the Fila given; the caller writes it back.
class TDimensionadoGrilla {
public:
    explicit TDimensionadoGrilla(const TKantra& modelo);

    frame::TSecH Sec;

    // The station blocks of bar b (index), station s; zero until a design or reload of the bar.
    const TEnvolventeEstacion& Envolvente(int b, int s) const;

    // A rectangular section large enough for the largest moment of every hypothesis and station.
    void PredimensionaBarra(frame::Fila& dimh);
    // Every bar of a grid is a beam: with no axial force no column criterion is ever met. A bar
    // the user made a column stays one.
    void ClasificaVigaColumna(frame::Fila& dimh);
    // Designs the three bending zones (ends i and j, span) and three shear zones of the bar and
    // fills its station blocks.
    void DimensionaBarra(frame::Fila& dimh);
    // Fills the station blocks of the bar only (the record is not changed).
    void CargaBarra(const frame::Fila& dimh);

private:
    using Bloques = std::array<TEnvolventeEstacion, EstacionesBarra + 1>;

    int barraDe(const frame::Fila& dimh) const;
    void CargaDimensiones(const frame::Fila& dimh);
    void CargaMaterial(int b);
    // Designs the loaded section; false when its geometry or strengths allow no design (then both
    // faces count as failed).
    bool disena(const frame::Fila& dimh, double M, double Q);
    Bloques& bloques(int b);
    // Designs every station of every hypothesis, keeps the station blocks of the bar and hands each
    // design to `zonas` (hypothesis, station, moment, shear, whether the section admitted a
    // design, whether a face failed).
    template <class Zonas>
    void recorre(const frame::Fila& dimh, Zonas&& zonas);

    const TKantra& m_;
    std::vector<Bloques> envolvente_;
};

} // namespace gvx
