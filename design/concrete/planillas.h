#pragma once

// What the beam and column schedules and their worksheets say of the concrete design, without a
// page or a sheet: the templates of their tables, the cells of a beam (three rows: end I, span,
// end J) and of a column (one row) from the design tables DIMV and DIMC, the strengths of the
// listed bars' materials, and the design of a bar's station for the three cases that govern it
// (top steel, bottom steel, shear), which the eleven-section worksheet and the detailing export
// write.

#include "design/concrete/dimensionado_hormigon.h"
#include "structure/util/plantilla_tabla.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace shared {

// The printed tables: 141 and 135 characters.
const std::array<std::string, 4>& PlanillaVigas();
const std::array<std::string, 4>& PlanillaColumnas();
// The worksheets' tables, whose widths the sheet's columns take.
const std::array<std::string, 4>& PlanillaVigasWk1();
const std::array<std::string, 4>& PlanillaColumnasWk1();
const std::array<std::string, 4>& Planilla11Secciones();

// Printed units per model unit: forces x F, moments x F x L.
struct UnidadesSolicitaciones {
    double F = 1, L = 1;
};

// The cells k = 2.. of a beam's rows I, T and J (cell 1, its number and name, is the row J's and is
// laid out by the page or the sheet): geometry, forces, steel, bars, shear and stirrups of each
// position; the length only on row J.
std::array<std::vector<CeldaTabla>, 3> CeldasViga(const Fila& dimv, const UnidadesSolicitaciones& u);
// The cells k = 2.. of a column's one row, from its span.
std::vector<CeldaTabla> CeldasColumna(const Fila& dimc, const UnidadesSolicitaciones& u);
// The bar's number and name as a printed table lays them into its first cell (number in four
// places, the name cut to what is left of the cell) and as a worksheet does (both whole).
std::string BarraImpresa(const Fila& f, int32_t anchoCelda);
std::string BarraPlanilla(const Fila& f);

// The strengths (kg/cm2) of the materials of the bars a table lists: the smallest and the largest
// of each, over the bars' own materials.
struct ResistenciasBarras {
    bool Hay = false;
    double BetaRMin = 0, BetaRMax = 0, BetaSMin = 0, BetaSMax = 0;
    bool Distintas() const { return BetaRMin != BetaRMax || BetaSMin != BetaSMax; }
};
ResistenciasBarras Resistencias(TablaTrabajo& tabla, const ModeloHormigon& m);
// "Hormigón : Br  140.00 kg/cm2" and "Acero    : Bs 4200.00 kg/cm2"; bars of different
// materials give the range and say so.
std::string TextoHormigon(const ResistenciasBarras& r);
std::string TextoAcero(const ResistenciasBarras& r);
inline constexpr const char* kVariaPorBarra = "(var\xED" "a seg\xFAn la barra)";

// One face of a station designed for its governing case: the case's forces, the required steel
// (F) and that of the chosen bars (As), and the bars when they fit.
struct CaraEstacion {
    double M = 0, N = 0, F = 0, As = 0;
    bool Verifica = false;
    int32_t N1 = 0, D1 = 0, N2 = 0, D2 = 0;
};
// The shear of a station: its force, the shear steel and the stirrups when the shear is taken
// and stirrups were found.
struct CorteEstacion {
    double Q = 0, Fq = 0, Separacion = 0;
    bool Verifica = false;
    int32_t Ramas = 0, Diametro = 0;
};
struct DisenoEstacion {
    CaraEstacion Sup, Inf;
    CorteEstacion Corte;
};
// Designs the record's section (its geometry and its bar's material) for the three cases of the
// station block: the top face from (MSup, NSup, QCorte), the bottom face from (MInf, NInf,
// QCorte), the shear from (MCorte, NCorte, QCorte).
DisenoEstacion DisenaEstacion(TSecH& s, const Fila& dimh, const ModeloHormigon& m, const TEnvolventeEstacion& e);

// "4ø16": a count and a diameter in mm.
std::string TextoBarras(int32_t n, int32_t d);

} // namespace shared
